#pragma once
// The ten general-purpose timers of a character. The AI and the state machine start them for
// attack delays, stun and fear durations, despawn and respawn delays and script timers; an
// expired timer raises an AI event on its character. They count the frame time and stand still
// while the character's controller may not act.
#include "zadTypes.h"

class Character;

class CharTimers
{
public:
	static constexpr int k_count = 10;
	//! The event of a timer started without one; its data is the timer slot.
	static constexpr int k_timerEvent = 29;

	class Timer
	{
	public:
		virtual ~Timer() {}
		virtual int GetID() const = 0;
	};

	class _Timer : public Timer
	{
	public:
		_Timer() : m_id(0), m_repeats(0), m_period(0), m_elapsed(0), m_active(false), m_event(-1) {}
		int GetID() const override { return m_id; }

		zad::s32 m_id;
		//! -1 repeats forever, 0 fires once, n > 0 fires n more times after the first.
		zad::s32 m_repeats;
		zad::u32 m_period;
		zad::u32 m_elapsed;
		bool m_active;
		//! The AI event to raise; -1 raises the timer event with the slot as data.
		zad::s32 m_event;
	};

	CharTimers();
	virtual ~CharTimers() {}

	void SetCharacter(Character* character) { m_timersCharacter = character; }
	//! Takes the first free slot and returns its id; -1 (nothing changed) when all ten run. A
	//! period below 1 ms is taken as 1 ms, so a repeating timer cannot fire without end.
	int TMR_Start(unsigned int period, int repeats, int event);
	//! Frees slot id; ids of 10 and above are ignored.
	void TMR_Stop(unsigned int id);
	bool TMR_IsActive(unsigned int id) const { return id < k_count && m_timers[id].m_active; }
	const _Timer& TMR_Get(unsigned int id) const { return m_timers[id < k_count ? id : 0]; }
	//! Advances the running timers by the frame time and raises the events of the expired ones.
	void Update();

protected:
	_Timer* _findTimerSlot();

	Character* m_timersCharacter;
	_Timer m_timers[k_count];
};
