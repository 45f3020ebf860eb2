/*
 * Row types for loot tables and the weighted lists they point to. A Loot row holds two LootEntry
 * lists and a list of s32 sub-table values. LootEntry, ItemListEntry, NumProb,
 * MerchandiseListEntry and TileOffset are fixed rows, which their list wrappers collect. Each type
 * visits its fields by name in row order.
 */
#pragma once
// Loot tables, item lists, number distributions, merchants and the two tables nothing reads
// (file "loot_table").
#include "DataRecord.h"

namespace Structs
{
using namespace data;

struct LootEntry : Record<LootEntry>
{
	s32 itemListRow = 0;
	s32 powerListRow = 0;
	s32 powerCountRow = 0;
	// Four s32 fields at 0, 4, 8 and 12, so an entry is 16 bytes.
	s32 weight = 0;

	static const s32 m_dataOffsets[4];

	template <class V>
	void visit(V& v)
	{
		v("itemListRow", itemListRow);
		v("powerListRow", powerListRow);
		v("powerCountRow", powerCountRow);
		v("weight", weight);
	}
};

struct Loot : Record<Loot>
{
	s32 pickCountRow = 0;
	// The two lists hold the same entry type and differ only by field. Holding any list makes all
	// four of Loot's offsets -1.
	DataList<LootEntry> weightedEntries;
	DataList<LootEntry> guaranteedEntries;
	DataList<s32> subTables;

	static const s32 m_dataOffsets[4];

	template <class V>
	void visit(V& v)
	{
		v("pickCountRow", pickCountRow);
		v("weightedEntries", weightedEntries);
		v("guaranteedEntries", guaranteedEntries);
		v("subTables", subTables);
	}
};

struct ItemListEntry : Record<ItemListEntry>
{
	s32 itemRow = 0;
	// Offsets 0, 4 and 6: this s16 follows the s32, and the s8 follows at 6, giving a 7-byte row.
	s16 weight = 0;
	//! -2 stands for 99.
	s8 quantity = 0;

	static const s32 m_dataOffsets[3];

	template <class V>
	void visit(V& v)
	{
		v("itemRow", itemRow);
		v("weight", weight);
		v("quantity", quantity);
	}
};

struct ItemListEntryList : Record<ItemListEntryList>
{
	DataList<ItemListEntry> entries;

	static const s32 m_dataOffsets[1];

	template <class V>
	void visit(V& v)
	{
		v("entries", entries);
	}
};

struct NumProb : Record<NumProb>
{
	s16 value = 0;
	// Two s16 values at 0 and 2.
	s16 weight = 0;

	static const s32 m_dataOffsets[2];

	template <class V>
	void visit(V& v)
	{
		v("value", value);
		v("weight", weight);
	}
};

struct NumProbList : Record<NumProbList>
{
	DataList<NumProb> entries;

	static const s32 m_dataOffsets[1];

	template <class V>
	void visit(V& v)
	{
		v("entries", entries);
	}
};

struct MerchandiseListEntry : Record<MerchandiseListEntry>
{
	u32 merchParam1 = 0;
	s32 lootRow = 0;

	static const s32 m_dataOffsets[2];

	template <class V>
	void visit(V& v)
	{
		v("merchParam1", merchParam1);
		v("lootRow", lootRow);
	}
};

struct Merchant : Record<Merchant>
{
	s32 sellPercent = 0;
	s32 buyPercent = 0;
	// The stock list gives Merchant all three offsets as -1.
	DataList<MerchandiseListEntry> stock;

	static const s32 m_dataOffsets[3];

	template <class V>
	void visit(V& v)
	{
		v("sellPercent", sellPercent);
		v("buyPercent", buyPercent);
		v("stock", stock);
	}
};

struct Inventory : Record<Inventory>
{
	s16 inventoryParam = 0;

	static const s32 m_dataOffsets[1];

	template <class V>
	void visit(V& v)
	{
		v("inventoryParam", inventoryParam);
	}
};

struct TileOffset : Record<TileOffset>
{
	s16 tileOffsetA = 0;
	// Two s16 values at 0 and 2, like NumProb.
	s16 tileOffsetB = 0;

	static const s32 m_dataOffsets[2];

	template <class V>
	void visit(V& v)
	{
		v("tileOffsetA", tileOffsetA);
		v("tileOffsetB", tileOffsetB);
	}
};

struct TileOffsetList : Record<TileOffsetList>
{
	DataList<TileOffset> offsets;

	static const s32 m_dataOffsets[1];

	template <class V>
	void visit(V& v)
	{
		v("offsets", offsets);
	}
};
} // namespace Structs
