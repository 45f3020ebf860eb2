/*
 * Keeps a fixed pool of timers per character, turning frame time into events raised on that
 * character.
 */
#include "CharTimers.h"

#include "Character.h"
#include "ObjectHost.h"

CharTimers::CharTimers() : m_timersCharacter(nullptr)
{
	for (int i = 0; i < k_count; ++i)
		m_timers[i].m_id = i;
}

CharTimers::_Timer* CharTimers::_findTimerSlot()
{
	for (_Timer& timer : m_timers)
		if (!timer.m_active)
			return &timer;
	return nullptr;
}

int CharTimers::TMR_Start(unsigned int period, int repeats, int event)
{
	_Timer* timer = _findTimerSlot();
	if (!timer)
		return -1;
	timer->m_repeats = repeats;
	// A zero period becomes 1 so the loop in Update always ends.
	timer->m_period = period < 1 ? 1 : period;
	timer->m_event = event;
	timer->m_elapsed = 0;
	timer->m_active = true;
	return timer->m_id;
}

void CharTimers::TMR_Stop(unsigned int id)
{
	if (id < static_cast<unsigned int>(k_count))
		m_timers[id].m_active = false;
}

void CharTimers::Update()
{
	// Timers pause, gaining no time, while the character may not act.
	if (m_timersCharacter && !m_timersCharacter->CTRLMayAct())
		return;
	IObjectHost* host = GetObjectHost();
	const zad::u32 dt = host ? host->GetDt() : 0;
	for (_Timer& timer : m_timers)
	{
		if (!timer.m_active)
			continue;
		timer.m_elapsed += dt;
		// Repeats 0 fires once, 2 fires three times, a negative count never stops; a large dt can
		// fire several times in one Update.
		while (timer.m_active && timer.m_elapsed >= timer.m_period)
		{
			if (timer.m_repeats == 0)
				timer.m_active = false;
			else
			{
				timer.m_elapsed -= timer.m_period;
				if (timer.m_repeats > 0)
					--timer.m_repeats;
			}
			if (!m_timersCharacter)
				continue;
			if (timer.m_event == -1)
				m_timersCharacter->RaiseEvent(k_timerEvent, static_cast<void*>(&timer));
			else
				m_timersCharacter->RaiseEvent(timer.m_event);
		}
	}
}
