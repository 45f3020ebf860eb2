/*
 * Implements the slow, damage-over-time and life-timer steps. They keep only their state and act
 * when the caller's timer event, 3-second tick or update calls them.
 */
#include "AITimedEffects.h"

void AISlow::Apply(IAITimerHost& timers, zad::u32 ms, float factor)
{
	if (m_timerId != -1)
	{
		// An equal or weaker factor keeps the running slow and its timer. A stronger one stops the
		// old timer first, so only one end event is pending.
		if (!(factor < m_speedFactor))
			return;
		timers.StopAITimer(m_timerId);
	}
	m_speedFactor = factor;
	m_timerId = timers.StartAITimer(ms, k_slowEndEvent, false);
}

void AIDotList::Add(bool ownerDead, zad::s32 remainingMs, zad::s32 damage, zad::s32 element, Character* source)
{
	if (ownerDead)
		return;
	m_dots.push_back(Dot{remainingMs, element, damage, source});
}

void AIDotList::Tick(const HitFn& hit)
{
	for (auto it = m_dots.begin(); it != m_dots.end();)
	{
		if (hit)
			hit(*it);
		// 64-bit so that a hostile huge negative duration cannot wrap.
		const zad::s64 left = static_cast<zad::s64>(it->remaining) - k_tickMs;
		// Example: 4000 ms hits now, keeps 1000, hits at the next tick and is then removed. An
		// entry added with 0 still hits once.
		if (left <= 0)
		{
			it = m_dots.erase(it);
			continue;
		}
		it->remaining = static_cast<zad::s32>(left);
		++it;
	}
}

void AIDotList::ForgetSource(const Character* source)
{
	for (Dot& d : m_dots)
	{
		if (d.source == source)
			d.source = nullptr;
	}
}

bool AIStepLifeTimer(zad::s32& lifeTimerMs, zad::s32 dtMs)
{
	if (lifeTimerMs <= 0)
		return false;
	lifeTimerMs -= dtMs;
	return lifeTimerMs <= 0;
}
