/*
 * Tests loot generation through ItemInventory::AddLoot and its helpers against small hand-built
 * design tables: count probability lists, items, item lists, powers with their exclusion rows,
 * power lists, and loot rows with weighted, guaranteed and sub-table entries. The first test
 * replays golden cases from LootGolden.inc, computed by loot_model.py from the same tables, and
 * checks each item and the Random::s_seed left after all draws. The other tests change single rows
 * to pin down edge cases: zero weight sums, rows outside a table, repeated attributes, a
 * self-naming sub-table and the drop-all mode. Random::s_seed is set before each roll and reset in
 * setup and teardown, so the number of draws can be observed.
 */
#include "ItemInventory.h"

#include "Random.h"
#include "RulesTestSupport.h"

#include <gtest/gtest.h>

#include <array>

using namespace rulestest;

namespace
{
struct GoldenItem
{
	// The expected row, quantity, value and power count of one item; only the first four power ids
	// are compared.
	int row, qty, value, powerCount;
	int powers[4];
};
struct GoldenCase
{
	// seed goes into Random::s_seed before AddLoot(lootRow, goldBonus, magicBonus), and finalSeed
	// is the seed expected after every draw.
	int seed, lootRow, goldBonus, magicBonus, finalSeed;
	std::vector<GoldenItem> items;
};
// Computed by loot_model.py from the same tables as LootTables below.
const GoldenCase k_golden[] = {
#include "LootGolden.inc"
};

struct EntryDef
{
	// One loot entry: item list row, power list row, probability row for the power count, and
	// weight.
	int list, powers, count, weight;
};

// The design rows that loot_model.py models.
class LootTables : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Random::s_seed = 0;
		// Each row holds {value, weight} pairs: row 0 gives 1, 2 or 3 with weights 1, 1 and 2; row
		// 2 has a zero weight sum; row 3 has only the value 2.
		const std::vector<std::vector<std::pair<int, int>>> numProb = {
			{{1, 1}, {2, 1}, {3, 2}}, {{0, 3}, {1, 2}, {2, 1}, {3, 1}}, {{0, 0}}, {{2, 1}}};
		Structs::NumProbList* np = MakeRows<Arrays::NumProbArray>(static_cast<zad::u32>(numProb.size()));
		for (size_t r = 0; r < numProb.size(); ++r)
			FillList(np[r].entries, static_cast<zad::u32>(numProb[r].size()), [&](Structs::NumProb& e, zad::u32 i) {
				e.value = static_cast<zad::s16>(numProb[r][i].first);
				e.weight = static_cast<zad::s16>(numProb[r][i].second);
			});

		// Columns are {itemType, valueBase, valueScale}; row 2 is the gold row with type 11, and
		// row 3 has type 12.
		const int items[][3] = {{0, 10, 3}, {5, 7, 4}, {11, 5, 60}, {12, 1, 1}, {7, 2, 9}};
		Structs::Item* it = MakeRows<Arrays::ItemTable>(5);
		for (int i = 0; i < 5; ++i)
		{
			it[i].nameStringId = -1;
			it[i].qualifierStringId = -1;
			it[i].itemType = items[i][0];
			it[i].valueBase = items[i][1];
			it[i].valueScale = items[i][2];
			it[i].equipSlot = -1;
		}

		// Each entry is {itemRow, weight, quantity}; every weight in list 3 is zero.
		const std::vector<std::vector<std::array<int, 3>>> lists = {
			{{0, 5, 1}, {1, 3, 1}, {4, 2, 1}}, {{2, 1, 1}}, {{3, 1, -2}}, {{0, 0, 2}, {1, 0, 1}}};
		Structs::ItemListEntryList* il = MakeRows<Arrays::ItemList>(static_cast<zad::u32>(lists.size()));
		for (size_t r = 0; r < lists.size(); ++r)
			FillList(il[r].entries, static_cast<zad::u32>(lists[r].size()), [&](Structs::ItemListEntry& e, zad::u32 i) {
				e.itemRow = lists[r][i][0];
				e.weight = static_cast<zad::s16>(lists[r][i][1]);
				e.quantity = static_cast<zad::s8>(lists[r][i][2]);
			});

		// Columns are {bonusKind, valueFactorA, valueFactorB, displayOrder, exclusionRow}. Powers
		// 0 and 1 both raise kind 1 and point at exclusion row 0, whose exclusive kind is 1.
		const int powers[][5] = {{1, 3, 4, 2, 0}, {1, 5, 2, 1, 0}, {2, 1, 7, 3, 1}, {5, 2, 2, 0, -1}, {6, 4, 1, 5, 2}};
		Structs::ItemPowerRef* pw = MakeRows<Arrays::ItemPowerTable>(5);
		for (int i = 0; i < 5; ++i)
		{
			FillList(pw[i].bonuses, 1, [&](Structs::AttrBonusEntry& b, zad::u32) {
				b.bonusKind = powers[i][0];
				b.amount = 256;
			});
			pw[i].valueFactorA = powers[i][1];
			pw[i].valueFactorB = powers[i][2];
			pw[i].displayOrder = powers[i][3];
			pw[i].exclusionRow = powers[i][4];
			pw[i].descStringId = -1;
		}
		Structs::ItemBonusAttrList* mono = MakeRows<Arrays::ItemBonusAttrMonopoly>(3);
		SetList(mono[0].exclusiveKinds, {1});
		SetList(mono[1].exclusiveKinds, {2});
		SetList(mono[2].exclusiveKinds, {6});

		// List 1 names power 1 twice, so all three of its entries raise kind 1.
		const std::vector<std::vector<std::pair<int, int>>> powerLists = {{{0, 3}, {1, 2}, {2, 4}, {3, 1}, {4, 2}},
																		  {{0, 1}, {1, 1}, {1, 2}}};
		Structs::ItemPowerEntryList* pl = MakeRows<Arrays::ItemPowerList>(2);
		for (size_t r = 0; r < powerLists.size(); ++r)
			FillList(pl[r].entries, static_cast<zad::u32>(powerLists[r].size()),
					 [&](Structs::ItemPowerEntry& e, zad::u32 i) {
						 e.powerRow = powerLists[r][i].first;
						 e.weight = static_cast<zad::s8>(powerLists[r][i].second);
					 });

		struct LootDef
		{
			int picks;
			std::vector<EntryDef> candidates, guaranteed;
			std::vector<zad::s32> subs;
		};
		// Each row is {pick count row, weighted candidates, guaranteed entries, sub-tables}. Row 1
		// has no candidates, only a guaranteed entry and sub-tables 2 and 3; row 3 nests row 4;
		// and row 5 names itself.
		const std::vector<LootDef> loot = {
			{0, {{0, 0, 1, 4}, {1, -1, 2, 1}, {2, -1, 2, 1}}, {}, {}},
			{3, {}, {{1, -1, 2, 0}}, {2, 3}},
			{0, {{0, 0, 1, 2}, {3, -1, 2, 1}}, {{2, -1, 2, 0}}, {}},
			{0, {{0, 1, 3, 1}}, {}, {4}},
			{0, {{1, -1, 2, 3}}, {}, {}},
			{3, {{0, -1, 2, 1}}, {}, {5}},
		};
		Structs::Loot* lt = MakeRows<Arrays::LootTable>(static_cast<zad::u32>(loot.size()));
		auto fillEntries = [](data::DataList<Structs::LootEntry>& list, const std::vector<EntryDef>& defs) {
			FillList(list, static_cast<zad::u32>(defs.size()), [&](Structs::LootEntry& e, zad::u32 i) {
				e.itemListRow = defs[i].list;
				e.powerListRow = defs[i].powers;
				e.powerCountRow = defs[i].count;
				e.weight = defs[i].weight;
			});
		};
		for (size_t r = 0; r < loot.size(); ++r)
		{
			lt[r].pickCountRow = loot[r].picks;
			fillEntries(lt[r].weightedEntries, loot[r].candidates);
			fillEntries(lt[r].guaranteedEntries, loot[r].guaranteed);
			SetList(lt[r].subTables, loot[r].subs);
		}
	}
	void TearDown() override
	{
		FreeAllRuleTables();
		Random::s_seed = 0;
	}

	RecordingRules m_rules;
};
} // namespace

TEST_F(LootTables, RollsMatchTheIndependentModel)
{
	for (const GoldenCase& c : k_golden)
	{
		Random::s_seed = c.seed;
		ItemInventory inv;
		inv.AddLoot(c.lootRow, c.goldBonus, c.magicBonus);
		// The seed is checked before the items, so a number of draws that differs from the model
		// fails even when the items happen to match.
		EXPECT_EQ(Random::s_seed, c.finalSeed) << "seed " << c.seed;
		ASSERT_EQ(inv.GetNumItems(), static_cast<int>(c.items.size())) << "seed " << c.seed;
		for (size_t i = 0; i < c.items.size(); ++i)
		{
			const ItemInstance* item = inv.GetItem(static_cast<int>(i));
			const GoldenItem& g = c.items[i];
			EXPECT_EQ(item->GetItemId(), g.row) << "seed " << c.seed << " item " << i;
			EXPECT_EQ(item->GetQty(), g.qty) << "seed " << c.seed << " item " << i;
			EXPECT_EQ(item->GetValue(), g.value) << "seed " << c.seed << " item " << i;
			ASSERT_EQ(item->GetNumPowers(), g.powerCount) << "seed " << c.seed << " item " << i;
			for (int p = 0; p < g.powerCount && p < 4; ++p)
				EXPECT_EQ(item->GetPowerId(p), g.powers[p]) << "seed " << c.seed << " item " << i;
		}
	}
}

TEST_F(LootTables, GuaranteedOnlyRowDrawsNothingForTheTable)
{
	// Row 4 as guaranteed-only: one gold item; its amount is the only draw.
	Structs::Loot& row = Arrays::LootTable::members[4];
	row.weightedEntries.clear();
	FillList(row.guaranteedEntries, 1, [](Structs::LootEntry& e, zad::u32) {
		e.itemListRow = 1;
		e.powerListRow = -1;
		e.powerCountRow = 2;
		e.weight = 0;
	});
	// A zero weight sum picks the list's first item without a draw.
	Arrays::ItemList::members[1].entries[0].weight = 0;
	Structs::Item& gold = Arrays::ItemTable::members[2];
	gold.valueBase = 10;
	gold.valueScale = 10;
	// The value rises with the gold bonus: 10, 15 and 20 for bonuses 0, 50*256 and 100*256, with
	// base and scale both 10.
	const struct
	{
		int bonus, value;
	} cases[] = {{0, 10}, {50 * 256, 15}, {100 * 256, 20}};
	for (const auto& c : cases)
	{
		Random::s_seed = 3;
		ItemInventory inv;
		inv.AddLoot(4, c.bonus, 0);
		ASSERT_EQ(inv.GetNumItems(), 1);
		EXPECT_EQ(inv.GetItem(0)->GetValue(), c.value);
		EXPECT_EQ(inv.GetGold(), 0) << "generated gold stays an item";
		// Finds the seed left after exactly one GetRandom(1) from seed 3, then compares it with a
		// second AddLoot from the same seed.
		Random::s_seed = 3;
		Random::GetRandom(1);
		const zad::s32 afterOne = Random::s_seed;
		Random::s_seed = 3;
		ItemInventory again;
		again.AddLoot(4, c.bonus, 0);
		EXPECT_EQ(Random::s_seed, afterOne) << "exactly one draw";
	}
}

TEST_F(LootTables, ZeroWeightCandidatesYieldTheFirstNTimes)
{
	Structs::Loot& row = Arrays::LootTable::members[0];
	for (zad::u32 i = 0; i < row.weightedEntries.count; ++i)
		row.weightedEntries[i].weight = 0;
	row.pickCountRow = 3; // always 2 picks
	Random::s_seed = 11;
	ItemInventory inv;
	inv.AddLoot(0, 0, 0);
	// Both picks are candidate 0 (item list 0, a weighted item each).
	EXPECT_EQ(inv.GetNumItems(), 2);
	// List 0 holds rows 0, 1 and 4, never the gold row 2, which only list 1 supplies.
	for (int i = 0; i < inv.GetNumItems(); ++i)
		EXPECT_NE(inv.GetItem(i)->GetItemId(), 2);
}

TEST_F(LootTables, PowerCountFromAZeroSumRowIsZero)
{
	Random::s_seed = 5;
	// Row 2's weights sum to 0, so the result is 0 with no draw, and the seed stays at 5.
	EXPECT_EQ(ItemInventory::_GetProbQuantity(2, 0), 0);
	EXPECT_EQ(Random::s_seed, 5);
	EXPECT_EQ(ItemInventory::_GetProbQuantity(-1, 0), 0);
	// Rows -1 and 99 lie outside the four-row table and also give 0.
	EXPECT_EQ(ItemInventory::_GetProbQuantity(99, 0), 0);
	// A large bonus reaches the last weighted value, never past it.
	for (int seed : {1, 2, 3, 4})
	{
		Random::s_seed = seed;
		// Row 1 spans values 0 to 3, and a bonus of 1000 lands on 3 for every seed tried.
		EXPECT_EQ(ItemInventory::_GetProbQuantity(1, 1000), 3);
	}
}

TEST_F(LootTables, PowersRaisingOneAttributeAreGivenOnce)
{
	// Power list 1 holds three powers of attribute 1, each excluding it: two are wanted.
	Structs::LootEntry entry;
	entry.itemListRow = 1;
	entry.powerListRow = 1;
	// Count row 3 always yields 2, yet every power in list 1 raises kind 1, so only one power is
	// kept.
	entry.powerCountRow = 3;
	entry.weight = 1;
	for (int seed : {1, 2, 3, 10, 400})
	{
		Random::s_seed = seed;
		ItemInstance item(0, 1);
		ItemInventory::_AddLootItemPowers(&entry, &item, 0);
		EXPECT_EQ(item.GetNumPowers(), 1) << "seed " << seed;
	}
}

TEST_F(LootTables, RowsOutsideTheTableAddNothing)
{
	Random::s_seed = 9;
	ItemInventory inv;
	// The loot table has rows 0 to 5, so -1 and 6 add nothing and draw nothing, and the seed stays
	// at 9.
	inv.AddLoot(-1, 0, 0);
	inv.AddLoot(6, 0, 0);
	EXPECT_EQ(inv.GetNumItems(), 0);
	EXPECT_EQ(Random::s_seed, 9);
}

TEST_F(LootTables, SelfNamingSubTableIsCutWithALogLine)
{
	// Row 5 names itself: the walk stops at the depth limit instead of overflowing the stack.
	rulestest::LogLines log;
	Random::s_seed = 8;
	ItemInventory inv;
	// The walk logs the cut exactly once and keeps the items already rolled.
	inv.AddLoot(5, 0, 0);
	EXPECT_GT(inv.GetNumItems(), 0);
	EXPECT_EQ(log.count("loot tables nest too deep"), 1);
}

TEST_F(LootTables, DropAllTakesEveryItemOfEveryChosenList)
{
	// Row 0 of the table: its picks, then every item of each chosen list.
	Structs::Loot& row = Arrays::LootTable::members[0];
	row.weightedEntries.clear();
	FillList(row.guaranteedEntries, 1, [](Structs::LootEntry& e, zad::u32) {
		e.itemListRow = 0;
		e.powerListRow = -1;
		e.powerCountRow = 2;
		e.weight = 0;
	});
	Random::s_seed = 4;
	ItemInventory inv;
	// The guaranteed entry names list 0, whose rows 0, 1 and 4 all come out in list order without
	// a draw, and the drop-all flag is clear again afterwards.
	inv.DBG_DropAllLoots();
	ASSERT_EQ(inv.GetNumItems(), 3);
	EXPECT_EQ(inv.GetItem(0)->GetItemId(), 0);
	EXPECT_EQ(inv.GetItem(1)->GetItemId(), 1);
	EXPECT_EQ(inv.GetItem(2)->GetItemId(), 4);
	EXPECT_EQ(inv.m_dropAllItems, 0);
	EXPECT_EQ(Random::s_seed, 4);
}
