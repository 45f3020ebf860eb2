#pragma once
// The shared call queue of the characters' level-script hooks: hook scripts of all characters
// run one at a time, and the front of the queue names the character whose hook runs. A
// character leaving the game takes its queued calls with it, and the queue empties when a
// level ends.
#include "zadTypes.h"

#include <deque>
#include <utility>

class Character;

class IAIScriptHost
{
public:
	virtual ~IAIScriptHost() {}
	//! The current level's own script of that name (letter case ignored); -1 when none.
	virtual zad::s32 GetIDFromName(const char* name) = 0;
	virtual bool IsScriptRunning(zad::s32 id) = 0;
	virtual void StartScript(zad::s32 id) = 0;
};

class AIExternScriptCallQueue
{
public:
	//! Starts at once when nothing waits, then queues (script id, character).
	void Call(IAIScriptHost& host, zad::s32 scriptId, Character* character);
	//! When the front script has finished: drops it and starts the next one.
	void Advance(IAIScriptHost& host);
	//! The character whose hook runs; null when none.
	Character* GetRunningCharacter() const { return m_queue.empty() ? nullptr : m_queue.front().second; }
	//! Removes every call of a character that goes away. When its call was running, the next
	//! one starts on the following Advance, as if the script had finished.
	void Purge(const Character* character);
	//! Level teardown: no call survives into the next level.
	void Clear()
	{
		m_queue.clear();
		m_frontPending = false;
	}
	size_t GetSize() const { return m_queue.size(); }
	const std::deque<std::pair<zad::s32, Character*>>& GetQueue() const { return m_queue; }

private:
	std::deque<std::pair<zad::s32, Character*>> m_queue;
	//! The running front was purged: the new front has not been started yet.
	bool m_frontPending = false;
};
