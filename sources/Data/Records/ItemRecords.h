/*
 * Row types for items, their drop sound and node data, and lists of item-type bytes. Each visits
 * its fields by name in row order, and each has an m_dataOffsets table defined with the other
 * offset tables.
 */
#pragma once
// Items, item drops on the ground and item-type lists (files "loot_table" and
// "loot_audiovisual").
#include "DataRecord.h"

namespace Structs
{
using namespace data;

struct Item : Record<Item>
{
	s32 nameStringId = 0;
	s32 qualifierStringId = 0;
	// Every shown record with a DataString field, Item included, has all of its offsets set to -1.
	DataString skinModuleName;
	s32 audioVisualRow = 0;
	s32 itemType = 0;
	s32 equipSlot = 0;
	s32 valueBase = 0;
	s32 valueScale = 0;
	s32 requiredLevel = 0;
	s32 requiredStrength = 0;
	s32 requiredDexterity = 0;
	s32 requiredEndurance = 0;
	s32 requiredEnergy = 0;
	u32 itemParam14 = 0;
	//! 8.8 values; their meaning depends on itemType.
	s32 statValue1 = 0;
	s32 statValue2 = 0;
	s32 weaponFamily = 0;

	// 17 entries, one per visited field, all -1.
	static const s32 m_dataOffsets[17];

	template <class V>
	void visit(V& v)
	{
		v("nameStringId", nameStringId);
		v("qualifierStringId", qualifierStringId);
		v("skinModuleName", skinModuleName);
		v("audioVisualRow", audioVisualRow);
		v("itemType", itemType);
		v("equipSlot", equipSlot);
		v("valueBase", valueBase);
		v("valueScale", valueScale);
		v("requiredLevel", requiredLevel);
		v("requiredStrength", requiredStrength);
		v("requiredDexterity", requiredDexterity);
		v("requiredEndurance", requiredEndurance);
		v("requiredEnergy", requiredEnergy);
		v("itemParam14", itemParam14);
		v("statValue1", statValue1);
		v("statValue2", statValue2);
		v("weaponFamily", weaponFamily);
	}
};

struct ItemAudioVisual : Record<ItemAudioVisual>
{
	s32 dropSound = 0;
	s32 pickUpSound = 0;
	// The string gives this row all three offsets as -1 as well.
	DataString dropNodeName;

	static const s32 m_dataOffsets[3];

	template <class V>
	void visit(V& v)
	{
		v("dropSound", dropSound);
		v("pickUpSound", pickUpSound);
		v("dropNodeName", dropNodeName);
	}
};

struct ItemTypeListList : Record<ItemTypeListList>
{
	// One byte per item type. The list is the row's only field, so its single offset is -1.
	DataList<u8> itemTypes;

	static const s32 m_dataOffsets[1];

	template <class V>
	void visit(V& v)
	{
		v("itemTypes", itemTypes);
	}
};
} // namespace Structs
