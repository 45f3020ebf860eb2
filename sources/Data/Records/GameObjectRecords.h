/*
 * Each struct describes one row type as plain fields, a visit template that hands every field with
 * its column name to a visitor v in row order, and a static m_dataOffsets table, defined with the
 * other offset tables, that gives each visited value's byte offset in the packed row. The visitor
 * must accept s32, u8 and fixed-size s32 arrays, since all three are passed to it. The two
 * container kinds share one template, which fixes both their fields and their visit order.
 */
#pragma once
// Containers, doors, traps, trigger objects and trap damage (file "game_objects").
#include "DataRecord.h"

namespace Structs
{
using namespace data;

//! The two container kinds hold the same fields and differ only in how many unused columns
//! follow the loot table.
template <class D, u32 UnusedColumns>
struct ContainerRecord : Record<D>
{
	s32 visualRow = 0;
	s32 unused2 = 0;
	s32 lootTable = 0;
	// UnusedColumns sets this array's length and so where the last two fields sit: keepPhysics
	// lands at 12 + 4 × UnusedColumns (48 for 9, 20 for 2), and openSound follows one byte later
	// with no padding.
	s32 unused4[UnusedColumns] = {};
	u8 keepPhysics = 0;
	s32 openSound = 0;

	template <class V>
	void visit(V& v)
	{
		v("visualRow", visualRow);
		v("unused2", unused2);
		v("lootTable", lootTable);
		// The whole array goes to the visitor in one call, while m_dataOffsets lists one offset
		// per element.
		v("unused4", unused4);
		v("keepPhysics", keepPhysics);
		v("openSound", openSound);
	}
};

struct DestructibleContainer : ContainerRecord<DestructibleContainer, 9>
{
	// 14 = three leading fields, nine unused4 elements, then keepPhysics and openSound.
	static const s32 m_dataOffsets[14];
};

struct OpenableContainer : ContainerRecord<OpenableContainer, 2>
{
	// 7 = three leading fields, two unused4 elements, then the last two fields.
	static const s32 m_dataOffsets[7];
};

struct Door : Record<Door>
{
	s32 closeSound = 0;
	s32 openSound = 0;
	s32 model = 0;

	static const s32 m_dataOffsets[3];

	template <class V>
	void visit(V& v)
	{
		v("closeSound", closeSound);
		v("openSound", openSound);
		v("model", model);
	}
};

struct ExplosiveTrap : Record<ExplosiveTrap>
{
	s32 trapValueA = 0;
	s32 trapValueB = 0;
	s32 trapValueC = 0;

	static const s32 m_dataOffsets[3];

	template <class V>
	void visit(V& v)
	{
		v("trapValueA", trapValueA);
		v("trapValueB", trapValueB);
		v("trapValueC", trapValueC);
	}
};

struct GameObjectDamage : Record<GameObjectDamage>
{
	s32 maxDamage = 0;
	s32 minDamage = 0;
	s32 spareValue = 0;

	static const s32 m_dataOffsets[3];

	template <class V>
	void visit(V& v)
	{
		v("maxDamage", maxDamage);
		v("minDamage", minDamage);
		v("spareValue", spareValue);
	}
};

struct GameObjectVisual : Record<GameObjectVisual>
{
	// Seven values are visited as one array, with offsets 0 to 24 in 4-byte steps.
	s32 visualValues[7] = {};

	static const s32 m_dataOffsets[7];

	template <class V>
	void visit(V& v)
	{
		v("visualValues", visualValues);
	}
};

struct TimerTrap : Record<TimerTrap>
{
	s32 damager = 0;
	//! Milliseconds between two firings.
	s32 period = 0;
	s32 sound = 0;
	s32 model = 0;

	static const s32 m_dataOffsets[4];

	template <class V>
	void visit(V& v)
	{
		v("damager", damager);
		v("period", period);
		v("sound", sound);
		v("model", model);
	}
};

struct TriggerObject : Record<TriggerObject>
{
	s32 interactionType = 0;
	s32 sound = 0;
	s32 model = 0;

	static const s32 m_dataOffsets[3];

	template <class V>
	void visit(V& v)
	{
		v("interactionType", interactionType);
		v("sound", sound);
		v("model", model);
	}
};

struct TriggerTrap : Record<TriggerTrap>
{
	s32 damager = 0;
	s32 sound = 0;
	s32 model = 0;

	static const s32 m_dataOffsets[3];

	template <class V>
	void visit(V& v)
	{
		v("damager", damager);
		v("sound", sound);
		v("model", model);
	}
};
} // namespace Structs
