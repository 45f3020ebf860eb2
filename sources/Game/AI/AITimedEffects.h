#pragma once
// The small timed mechanisms of an AI: the timed slow, the damage-over-time list rolled on the
// 3-second tick, and the life timer of summoned characters. Timers run in the character's
// timer slots, reached through IAITimerHost; a timer that cannot start yields -1.
#include "zadTypes.h"

#include <functional>
#include <list>

class Character;

class IAITimerHost
{
public:
	virtual ~IAITimerHost() {}
	//! Starts a timer raising the AI event when it runs out; -1 when no slot is free.
	virtual zad::s32 StartAITimer(zad::u32 ms, zad::s32 event, bool repeat) = 0;
	virtual void StopAITimer(zad::s32 id) = 0;
};

class AISlow
{
public:
	static constexpr zad::s32 k_slowEndEvent = 36;

	//! A running slow is replaced only by a stronger one (a smaller factor).
	void Apply(IAITimerHost& timers, zad::u32 ms, float factor);
	//! The slow's timer ran out (AI event 36).
	void OnEnded()
	{
		m_timerId = -1;
		m_speedFactor = 1.0f;
	}
	float GetSpeedFactor() const { return m_speedFactor; }
	zad::s32 GetTimerId() const { return m_timerId; }

private:
	float m_speedFactor = 1.0f;
	zad::s32 m_timerId = -1;
};

class AIDotList
{
public:
	static constexpr zad::s32 k_tickMs = 3000;

	struct Dot
	{
		zad::s32 remaining;
		zad::s32 element;
		zad::s32 damage;
		Character* source;
	};
	//! One damage-over-time hit of an entry (the combat roll and its application).
	using HitFn = std::function<void(const Dot&)>;

	//! Ignored for a dead character.
	void Add(bool ownerDead, zad::s32 remainingMs, zad::s32 damage, zad::s32 element, Character* source);
	//! Every entry hits once in arrival order, then loses one tick; spent entries are removed.
	void Tick(const HitFn& hit);
	//! Drops the entries of a source that goes away, so no hit names a freed character.
	void ForgetSource(const Character* source);
	void Clear() { m_dots.clear(); }
	const std::list<Dot>& GetDots() const { return m_dots; }

private:
	std::list<Dot> m_dots;
};

//! Counts a life timer down; true when the character must kill itself this update. A timer of
//! 0 or less is unlimited.
bool AIStepLifeTimer(zad::s32& lifeTimerMs, zad::s32 dtMs);
