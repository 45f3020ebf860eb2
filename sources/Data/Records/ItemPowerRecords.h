/*
 * Row types for weighted power entries, lists of them, attribute bonuses and records that carry a
 * bonus list. Each type has a visit that passes its fields by name in row order, and an
 * m_dataOffsets table defined with the other offset tables.
 */
#pragma once
// Item powers, weighted power lists and bonus exclusion groups (files "item_powers" and
// "item_powers_monopoly").
#include "DataRecord.h"

namespace Structs
{
using namespace data;

struct ItemPowerEntry : Record<ItemPowerEntry>
{
	s32 powerRow = 0;
	// This byte is packed right after the s32 at offset 4, so an entry takes five bytes.
	s8 weight = 0;

	static const s32 m_dataOffsets[2];

	template <class V>
	void visit(V& v)
	{
		v("powerRow", powerRow);
		v("weight", weight);
	}
};

struct ItemPowerEntryList : Record<ItemPowerEntryList>
{
	DataList<ItemPowerEntry> entries;

	static const s32 m_dataOffsets[1];

	template <class V>
	void visit(V& v)
	{
		v("entries", entries);
	}
};

struct AttrBonusEntry : Record<AttrBonusEntry>
{
	//! 0 to 38.
	s32 bonusKind = 0;
	//! 8.8.
	s32 amount = 0;
	u32 bonusParam3 = 0;

	// Three 4-byte values at 0, 4 and 8. In 8.8 form, an amount of 384 means 1.5.
	static const s32 m_dataOffsets[3];

	template <class V>
	void visit(V& v)
	{
		v("bonusKind", bonusKind);
		v("amount", amount);
		v("bonusParam3", bonusParam3);
	}
};

struct ItemPowerRef : Record<ItemPowerRef>
{
	u8 powerParam1 = 0;
	u32 powerParam2 = 0;
	DataList<AttrBonusEntry> bonuses;
	s32 descStringId = 0;
	s32 valueFactorA = 0;
	s32 displayOrder = 0;
	s32 valueFactorB = 0;
	s32 exclusionRow = 0;

	// All eight offsets are -1, as for each shown record that holds a DataList or DataString.
	static const s32 m_dataOffsets[8];

	template <class V>
	void visit(V& v)
	{
		v("powerParam1", powerParam1);
		v("powerParam2", powerParam2);
		v("bonuses", bonuses);
		v("descStringId", descStringId);
		v("valueFactorA", valueFactorA);
		v("displayOrder", displayOrder);
		v("valueFactorB", valueFactorB);
		v("exclusionRow", exclusionRow);
	}
};

struct ItemBonusAttrList : Record<ItemBonusAttrList>
{
	DataList<s32> exclusiveKinds;

	static const s32 m_dataOffsets[1];

	template <class V>
	void visit(V& v)
	{
		v("exclusiveKinds", exclusiveKinds);
	}
};
} // namespace Structs
