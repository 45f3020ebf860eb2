#pragma once
// The round-robin turn of the AIs: one AI has its turn per 180 ms, so the costly range checks
// (perception, the master's range events) are spread over time. The queue rotates once per
// frame, after every character has updated, skipping AIs that cannot act (blocked, dead,
// invisible or zoned out).
#include "zadTypes.h"

#include <deque>

class IAITurnMember
{
public:
	virtual ~IAITurnMember() {}
	//! Not blocked, alive, visible and active: the AI can use a turn.
	virtual bool IsTurnEligible() const = 0;
};

class AIUpdateQueue
{
public:
	static constexpr zad::s32 k_turnMs = 180;

	//! timer: the milliseconds left of the current turn, kept outside the queue (the game's
	//! queue counts in CharAI::s_updateTimer).
	explicit AIUpdateQueue(zad::s32& timer) : m_timer(timer) {}
	AIUpdateQueue(const AIUpdateQueue&) = delete;
	AIUpdateQueue& operator=(const AIUpdateQueue&) = delete;

	//! Appends at the back; every AI joins when it is built.
	void Add(IAITurnMember* member) { m_queue.push_back(member); }
	//! Removes the first occurrence; nothing when absent.
	void Remove(IAITurnMember* member);
	//! The turn has run out and the member is at the front.
	bool IsMyTurn(const IAITurnMember* member) const;
	//! Once per frame after all updates: counts the turn down, or starts the next turn and
	//! rotates to the next eligible member (at most one full round).
	void IncUpdateQueue(zad::s32 dtMs);

	zad::s32 GetTimer() const { return m_timer; }
	const std::deque<IAITurnMember*>& GetQueue() const { return m_queue; }
	void Clear()
	{
		m_queue.clear();
		m_timer = 0;
	}

private:
	std::deque<IAITurnMember*> m_queue;
	zad::s32& m_timer;
};
