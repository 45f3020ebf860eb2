#pragma once
// Level-script hooks of a character: for eleven moments of its life the level may hold a
// script named "AI_" + hook set + "_" + moment. Hook scripts of all characters run one at a
// time through a shared call queue whose front names the character whose hook runs. A
// character leaving the game takes its queued calls with it, and the queue empties when a
// level ends, so no call outlives the character or the level's scripts it names.
#include "zadTypes.h"

#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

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

class AIHookSet
{
public:
	static const char* const k_hookNames[11];
	static constexpr zad::u32 k_hpBits = 0xF;
	static constexpr zad::u32 k_timerBits = 0xF000;
	//! Longest "AI_<set>_<hook>" name; longer names bind nothing.
	static constexpr size_t k_maxScriptName = 128;

	//! Bounded "AI_%s_%s"; false (and an empty name) when it does not fit.
	static bool FormatScriptName(char* out, size_t outSize, const char* set, const char* hook);

	//! Binds every hook of the set; reset clears the one-shot bits and the timer first.
	void SetExternalScript(IAIScriptHost& host, const char* setName, bool reset);
	void ResetData()
	{
		m_bits = 0;
		m_timer = 0;
		m_timerOn = false;
	}
	//! The hook's script id; -1 when unbound.
	zad::s32 GetHook(const char* hook) const;

	//! The HP and timer moments of one update; returns the hooks to call, in order.
	void Update(float hpFraction, zad::s32 dtMs, std::vector<const char*>& fire);

	// The level-script commands.
	void CmdEnableTimer(bool on) { m_timerOn = on; }
	void CmdResetTimer()
	{
		m_timer = 0;
		m_bits &= ~k_timerBits;
	}
	void RearmHP() { m_bits &= ~k_hpBits; }

	zad::u32 GetBits() const { return m_bits; }
	zad::u32 GetTimer() const { return m_timer; }
	bool IsTimerOn() const { return m_timerOn; }
	const std::map<std::string, zad::s32>& GetHooks() const { return m_hooks; }

private:
	std::map<std::string, zad::s32> m_hooks;
	zad::u32 m_bits = 0;
	zad::u32 m_timer = 0;
	bool m_timerOn = false;
};

//! AISetHP: the HP a percentage of the total gives (integer arithmetic in 64 bits).
zad::s32 AIPercentOfHP(zad::s32 percent, zad::s32 totalHP);
