#include "ItemBlockCache.h"
#include "ItemInventory.h"

#include "RulesTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

using namespace rulestest;

namespace
{
struct Probe
{
	unsigned char bytes[24];
};
} // namespace

TEST(ItemBlockCache, FreedBlockServesTheNextObjectOfItsSize)
{
	void* const first = ItemBlockCache<Probe>::take(sizeof(Probe));
	ASSERT_NE(first, nullptr);
	std::memset(first, 0xab, sizeof(Probe));
	ItemBlockCache<Probe>::give(first, sizeof(Probe));
	void* const second = ItemBlockCache<Probe>::take(sizeof(Probe));
	ASSERT_NE(second, nullptr);
	// Without the sanitizer the freed block comes back; with it every block is the heap's.
	if (ZAD_ITEM_BLOCKS_CACHED)
	{
		EXPECT_EQ(second, first);
	}
	ItemBlockCache<Probe>::give(second, sizeof(Probe));
	// Another size (a larger derived object) never takes a cached block.
	void* const larger = ItemBlockCache<Probe>::take(2 * sizeof(Probe));
	ASSERT_NE(larger, nullptr);
	std::memset(larger, 0xcd, 2 * sizeof(Probe));
	ItemBlockCache<Probe>::give(larger, 2 * sizeof(Probe));
	ItemBlockCache<Probe>::give(nullptr, sizeof(Probe));
}

TEST(ItemBlockCache, ABurstPastTheBoundGoesBackToTheHeap)
{
	// More blocks than the cache keeps: all are distinct and usable, and the ones past the
	// bound return to the heap (the leak checker sees none left behind).
	std::vector<void*> blocks;
	for (int i = 0; i < 1000; ++i)
	{
		blocks.push_back(ItemBlockCache<Probe>::take(sizeof(Probe)));
		std::memset(blocks.back(), i & 0xff, sizeof(Probe));
	}
	EXPECT_EQ(std::set<void*>(blocks.begin(), blocks.end()).size(), blocks.size());
	for (void* b : blocks)
		ItemBlockCache<Probe>::give(b, sizeof(Probe));
	blocks.clear();
	for (int i = 0; i < 1000; ++i)
		blocks.push_back(ItemBlockCache<Probe>::take(sizeof(Probe)));
	for (void* b : blocks)
		ItemBlockCache<Probe>::give(b, sizeof(Probe));
}

namespace
{
class ReusedBlocks : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Structs::Item* items = MakeRows<Arrays::ItemTable>(2);
		for (int i = 0; i < 2; ++i)
		{
			items[i].nameStringId = -1;
			items[i].qualifierStringId = -1;
			// Row 0 goes into slot 0; row 1 into none.
			items[i].equipSlot = i == 0 ? 0 : -1;
			items[i].itemType = 3;
		}
		Structs::ItemPowerRef* powers = MakeRows<Arrays::ItemPowerTable>(6);
		for (int p = 0; p < 6; ++p)
		{
			powers[p].descStringId = -1;
			powers[p].displayOrder = 6 - p;
		}
	}
	void TearDown() override { FreeAllRuleTables(); }
	RecordingRules m_rules;
};
} // namespace

TEST_F(ReusedBlocks, ItemsAndEntriesStartFreshInFreedBlocks)
{
	// Items and entries of one inventory are freed; the next ones (likely in the same blocks)
	// show nothing of them, and power lists of every length keep their order.
	{
		ItemInventory bag;
		for (int i = 0; i < 40; ++i)
		{
			ItemInstance* item = new ItemInstance(i % 2, 3);
			item->SetValue(100 + i);
			item->m_isNew = 0;
			for (int p = 0; p < i % 7; ++p)
				item->AddPower(p % 6);
			bag._AddItemInstance(item, true, false);
		}
		ASSERT_EQ(bag.GetNumItems(), 40);
		bag._EquipItemToSlot(0, 0);
		ASSERT_TRUE(bag.IsItemEquippedInSlot(0, 0));
	}
	ItemInventory bag;
	for (int i = 0; i < 40; ++i)
	{
		ItemInstance* item = new ItemInstance(1, 1);
		EXPECT_EQ(item->GetNumPowers(), 0);
		EXPECT_EQ(item->GetValue(), 0);
		EXPECT_EQ(item->GetQty(), 1);
		EXPECT_EQ(item->m_isNew, 1);
		for (int p = 0; p < i % 7; ++p)
			item->AddPower(p);
		// Keys fall with the row, so the rows come out in descending order.
		for (int p = 0; p < item->GetNumPowers(); ++p)
			EXPECT_EQ(item->GetPowerId(p), item->GetNumPowers() - 1 - p) << i;
		EXPECT_EQ(bag._AddItemInstance(item, true, false), i);
		EXPECT_FALSE(bag.IsItemEquipped(i));
	}
	for (int s = 0; s < ItemInventory::k_numEquipmentSlots; ++s)
		EXPECT_EQ(bag.GetEquippedItem(s), nullptr);
}
