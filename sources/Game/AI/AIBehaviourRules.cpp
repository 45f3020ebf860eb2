/*
 * Implements the behaviour rules that need no character: a combat-music holder list fed by aggro
 * notifications, a per-character blockage counter checked against a shared collision count, and
 * two position helpers.
 */
#include "AIBehaviourRules.h"

#include <algorithm>
#include <cmath>

zad::s32 AIBlockage::s_collisionCount = 0;

void AICombatMusic::OnAggro(const Hater& hater, IPlayer& player)
{
	const bool big = hater.boss || hater.miniBoss;
	if (m_holders.empty())
	{
		if (m_aggressorCount > 0 && !big)
		{
			++m_aggressorCount;
			return;
		}
	}
	else
	{
		const bool holdersSmall = std::none_of(m_holders.begin(), m_holders.end(),
											   [](const Hater& h) { return h.boss || h.miniBoss; });
		// The first aggressor always takes the music; later ones take over only as a boss, or as a
		// mini-boss while no holder is big, e.g. small A plays, small B only counts, mini-boss C
		// replaces A.
		const bool takesOver = hater.boss || (hater.miniBoss && holdersSmall);
		if (!takesOver)
		{
			++m_aggressorCount;
			return;
		}
		// The same music and beat joins the holders without restarting the track.
		if (hater.music == m_holders.front().music && hater.beat == m_holders.front().beat)
		{
			m_holders.push_back(hater);
			++m_aggressorCount;
			return;
		}
	}
	m_holders.assign(1, hater);
	player.PlayCombatMusic(hater.music, hater.beat);
	++m_aggressorCount;
}

void AICombatMusic::OnDeAggro(const void* who, IPlayer& player)
{
	--m_aggressorCount;
	if (!m_holders.empty())
	{
		m_holders.erase(std::remove_if(m_holders.begin(), m_holders.end(), [who](const Hater& h) { return h.who == who; }),
						m_holders.end());
		// Music stops when the last holder leaves, even while smaller aggressors are still
		// counted.
		if (!m_holders.empty() && m_aggressorCount != 0)
			return;
	}
	player.StopCombatMusic();
	m_holders.clear();
}

bool AIBlockage::Count(const Point3D<float>& position)
{
	const bool first = m_count == 0;
	if (first)
		m_position = position;
	++m_count;
	return first;
}

AIBlockage::GiveUp AIBlockage::Update(const Point3D<float>& position, bool targetSeeking)
{
	GiveUp result = GiveUp::No;
	// e.g. count 20 with the character moved since the first contact gives up; count 15 does not.
	if (m_count != 0 && targetSeeking && m_count % 10 == 0 && position != m_position)
	{
		result = GiveUp::Yes;
		m_count = 0;
	}
	if (s_collisionCount == 0)
		m_count = 0;
	return result;
}

bool AIShouldReturnHome(const aabb<float>& worldBox, const Point3D<float>& position, const Point3D<float>& home,
						float homeRadius)
{
	if (worldBox.grown(100.0f).contains(home))
		return false;
	return (home - position).lengthSQ() > homeRadius * homeRadius;
}

Point3D<float> AIBehind(const Point3D<float>& position, const Point3D<float>& look)
{
	return position - look * 200.0f;
}
