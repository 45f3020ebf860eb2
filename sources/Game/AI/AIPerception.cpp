/*
 * Implements the perception steps: the faction lookup, the scan gate, the scan, the nearest-enemy
 * choice and the condition transitions. AIShouldScan decides whether AIPerceptionScan runs in this
 * update. The scan and AITargetNearest apply the same self, interactable and sneak filters and the
 * same strict sight test. AIRunTransitions keeps the last alive and in-sight flags in storage the
 * caller provides, so each change is raised once.
 */
#include "AIPerception.h"

AIRelation AIFactionRelation(const std::vector<AIFactionEntry>& rowOfA, zad::u32 factionB)
{
	for (const AIFactionEntry& e : rowOfA)
	{
		if (e.faction != factionB)
			continue;
		// Any negative relation means enemy, any positive one friend, and zero neutral.
		if (e.relation < 0)
			return AIRelation::Enemy;
		return e.relation > 0 ? AIRelation::Friend : AIRelation::Neutral;
	}
	return AIRelation::Neutral;
}

bool AIShouldScan(AIScanState& state, zad::s32 dtMs, bool isMyTurn, zad::s32 kind, bool hasTarget, bool hasMaster)
{
	static constexpr zad::s32 k_player = 1, k_faery = 3, k_monster = 4, k_merchant = 7, k_villager = 8;
	// The scan runs on this character's turn, once 500 ms have passed, or every update for players
	// and faeries; otherwise dtMs is added to the wait.
	if (!(isMyTurn || state.perceptionTimer >= k_perceptionIntervalMs || kind == k_player || kind == k_faery))
	{
		state.perceptionTimer += dtMs;
		return false;
	}
	// The timer restarts even when the kind filter below then refuses the scan.
	state.perceptionTimer = 0;
	if (kind == k_merchant || kind == k_villager)
		return false;
	if (kind == k_monster && hasTarget)
		return false;
	if (kind == k_faery && hasMaster)
		return false;
	return true;
}

void AIPerceptionScan(const AIPerceiver& me, const std::vector<AIPerceived>& others,
					  const std::function<void(zad::s32, size_t)>& raise)
{
	for (size_t i = 0; i < others.size(); ++i)
	{
		const AIPerceived& o = others[i];
		if (o.who == me.self || !o.interactable || !AICanDetect(me.sneakDetection, o.sneak))
			continue;
		if (!AIIsInSightSq((o.position - me.position).lengthSQ(), me.radii))
			continue;
		const zad::s32 event = o.relation == AIRelation::Enemy ? 7 : (o.relation == AIRelation::Friend ? 5 : 6);
		raise(event, i);
	}
}

int AITargetNearest(const AIPerceiver& me, const Point3D<float>& origin, const std::vector<AIPerceived>& others)
{
	// Because best starts at the squared sight radius, nobody at or beyond sight range of the
	// origin can be chosen.
	float best = me.radii.sightRadius * me.radii.sightRadius;
	int found = -1;
	for (size_t i = 0; i < others.size(); ++i)
	{
		const AIPerceived& o = others[i];
		if (o.who == me.self || o.relation != AIRelation::Enemy || !o.interactable ||
			!AICanDetect(me.sneakDetection, o.sneak))
			continue;
		const float d1 = (o.position - origin).lengthSQ();
		// The origin distance is checked before the sight test. The strict less-than keeps the
		// earlier of two equally near candidates.
		if (!(d1 < best))
			continue;
		if (!AIIsInSightSq((o.position - me.position).lengthSQ(), me.radii))
			continue;
		found = static_cast<int>(i);
		best = d1;
	}
	return found;
}

void AIRunTransitions(bool& lastAlive, bool& lastInSight, const AIObservation& now, const AIRadii& radii,
					  const AITransitionIds& ids, bool rangeStep, const std::function<bool(zad::s32)>& raise)
{
	const bool wasAlive = lastAlive;
	lastAlive = now.alive;
	// lastAlive is stored before anything is raised, so a death or revival is raised only once
	// even when its handler ends the steps.
	if (wasAlive && !now.alive && !raise(ids.died))
		return;
	if (!wasAlive && now.alive && !raise(ids.revived))
		return;
	const bool inSight = AIIsInSightSq(now.distanceSq, radii);
	const bool wasInSight = lastInSight;
	lastInSight = inSight;
	if (wasInSight && !inSight && !raise(ids.leftSight))
		return;
	if (!wasInSight && inSight && !raise(ids.cameIntoSight))
		return;
	// Range events come on every update while the target is alive and in sight, not only when
	// something changes; melee wins over ranged, and ranged wins over out of range.
	if (!rangeStep || !now.alive || !inSight)
		return;
	if (now.inMelee)
		raise(ids.inMelee);
	else if (now.inRanged)
		raise(ids.inRangedBand);
	else
		raise(ids.outOfRange);
}
