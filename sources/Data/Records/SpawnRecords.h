/*
 * Spawn entries, the groups that list them, and trophies. Each visits its fields by name in row
 * order, with m_dataOffsets defined with the other offset tables.
 */
#pragma once
// Spawn groups (file "spawn_groups") and trophies (file "trophies").
#include "DataRecord.h"

namespace Structs
{
using namespace data;

struct SpawnInfo : Record<SpawnInfo>
{
	s32 characterRow = 0;
	s32 weight = 0;
	s32 count = 0;

	// Three s32 at 0, 4 and 8, a 12-byte row.
	static const s32 m_dataOffsets[3];

	template <class V>
	void visit(V& v)
	{
		v("characterRow", characterRow);
		v("weight", weight);
		v("count", count);
	}
};

struct SpawnGroup : Record<SpawnGroup>
{
	u8 activeSpotsOnly = 0;
	//! Milliseconds between two waves.
	s32 spawnPeriod = 0;
	// This list gives SpawnGroup all three offsets as -1.
	DataList<SpawnInfo> spawns;

	static const s32 m_dataOffsets[3];

	template <class V>
	void visit(V& v)
	{
		v("activeSpotsOnly", activeSpotsOnly);
		v("spawnPeriod", spawnPeriod);
		v("spawns", spawns);
	}
};

struct Trophy : Record<Trophy>
{
	s32 descStringId = 0;
	s32 nameStringId = 0;
	s32 trophyType = 0;

	static const s32 m_dataOffsets[3];

	template <class V>
	void visit(V& v)
	{
		v("descStringId", descStringId);
		v("nameStringId", nameStringId);
		v("trophyType", trophyType);
	}
};
} // namespace Structs
