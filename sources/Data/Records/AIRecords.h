/*
 * Records of the two AI files. AIProps is a flat profile of numbers and two strings, and
 * AIFactions holds a list of AIFaction pairs. Each visit hands every field to the visitor in the
 * order the packed row holds them, so moving a line shifts every later field.
 */
#pragma once
// AI profiles and faction relations (files "ai" and "ai_factions").
#include "DataRecord.h"

namespace Structs
{
using namespace data;

struct AIProps : Record<AIProps>
{
	f32 attackAnimSpeed = 0;
	s32 attackDelay = 0;
	s32 combatBeat = 0;
	s32 combatMusic = 0;
	DataString externalScript;
	s32 flags = 0;
	f32 interactionRange = 0;
	f32 homeRadius = 0;
	f32 maxAttackRange = 0;
	f32 bodyRadius = 0;
	f32 minAttackRange = 0;
	DataString behaviourScript;
	s32 attachedEffect = 0;
	s32 killTrophy = 0;
	f32 sightRadius = 0;
	f32 walkAnimSpeed = 0;
	f32 walkSpeed = 0;

	// One entry per field that visit names, 17 in all; the count must follow any field added to
	// visit.
	static const s32 m_dataOffsets[17];

	template <class V>
	void visit(V& v)
	{
		v("attackAnimSpeed", attackAnimSpeed);
		v("attackDelay", attackDelay);
		v("combatBeat", combatBeat);
		v("combatMusic", combatMusic);
		v("externalScript", externalScript);
		v("flags", flags);
		v("interactionRange", interactionRange);
		v("homeRadius", homeRadius);
		v("maxAttackRange", maxAttackRange);
		v("bodyRadius", bodyRadius);
		v("minAttackRange", minAttackRange);
		v("behaviourScript", behaviourScript);
		v("attachedEffect", attachedEffect);
		v("killTrophy", killTrophy);
		v("sightRadius", sightRadius);
		v("walkAnimSpeed", walkAnimSpeed);
		v("walkSpeed", walkSpeed);
	}
};

struct AIFaction : Record<AIFaction>
{
	s32 faction = 0;
	//! Below 0 enemy, above 0 friend, 0 neutral.
	s32 relation = 0;

	static const s32 m_dataOffsets[2];

	template <class V>
	void visit(V& v)
	{
		v("faction", faction);
		v("relation", relation);
	}
};

struct AIFactions : Record<AIFactions>
{
	// Read as a nested list of AIFaction records whose storage comes from the pool the reader
	// carries, so it lives only as long as the table's rows.
	DataList<AIFaction> relations;

	static const s32 m_dataOffsets[1];

	template <class V>
	void visit(V& v)
	{
		v("relations", relations);
	}
};
} // namespace Structs
