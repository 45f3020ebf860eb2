/*
 * Quest rows, plus the reward rows and reward lists they refer to. Each visits its fields by name
 * in row order.
 */
#pragma once
// Quests and quest rewards (file "quests").
#include "DataRecord.h"

namespace Structs
{
using namespace data;

struct Quest : Record<Quest>
{
	s32 nameStringId = 0;
	s32 dialogStringId = 0;
	s32 logStringId = 0;
	//! 0 or negative: primary quest.
	s8 questKind = 0;
	// The s8 before this field is packed, so it starts at 13 rather than 16. The row ends with the
	// u8 at 25, 26 bytes in all.
	s32 rewardRow = 0;
	u32 questParam6 = 0;
	u32 questParam7 = 0;
	u8 countsForAllQuests = 0;

	static const s32 m_dataOffsets[8];

	template <class V>
	void visit(V& v)
	{
		v("nameStringId", nameStringId);
		v("dialogStringId", dialogStringId);
		v("logStringId", logStringId);
		v("questKind", questKind);
		v("rewardRow", rewardRow);
		v("questParam6", questParam6);
		v("questParam7", questParam7);
		v("countsForAllQuests", countsForAllQuests);
	}
};

struct QuestReward_Ref : Record<QuestReward_Ref>
{
	s32 amount = 0;
	s32 propertyIndex = 0;
	u32 rewardParam3 = 0;
	s32 lootRow = 0;
	//! 0 gold, 1 loot, 2 property increase, 3 level up.
	s32 rewardKind = 0;

	// Five 4-byte fields at 0 to 16, making a 20-byte row.
	static const s32 m_dataOffsets[5];

	template <class V>
	void visit(V& v)
	{
		v("amount", amount);
		v("propertyIndex", propertyIndex);
		v("rewardParam3", rewardParam3);
		v("lootRow", lootRow);
		v("rewardKind", rewardKind);
	}
};

struct QuestRewardList : Record<QuestRewardList>
{
	DataList<QuestReward_Ref> rewards;

	static const s32 m_dataOffsets[1];

	template <class V>
	void visit(V& v)
	{
		v("rewards", rewards);
	}
};
} // namespace Structs
