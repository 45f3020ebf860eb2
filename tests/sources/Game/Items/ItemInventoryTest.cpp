/*
 * Exercises ItemInventory against a nine-row item table built by the fixture. It covers potion and
 * gold handling, the gold cap and its trophies, stack merging, the rules of the equipment slots,
 * transfers between inventories, picking the best item for a slot, and clearing. Each test adds
 * heap-made ItemInstance objects with _AddItemInstance: its second flag forces a new entry instead
 * of merging into an equal stack, and its third lets gold go into the purse. The entry indices
 * that adding returns are then used to equip, transfer and inspect. Merges can shift those
 * indices, and the shared RecordingRules collects the trophies that gold changes fire.
 */
#include "ItemInventory.h"

#include "IItemWearer.h"
#include "RulesTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

using namespace rulestest;

namespace
{
// The enumerators index the item table rows in the order SetUp fills them, and k_rowCount sizes
// that table.
enum Row
{
	k_sword,     // one-handed, either hand
	k_twoHander, // two-handed
	k_shield,    // off hand, type 4
	k_gold,      // type 11
	k_potion,    // type 12
	k_ring,      // slot 5 or 6
	k_helmet,    // slot 8
	k_dagger,    // off hand only, column 2
	k_gem,       // not equippable
	k_rowCount
};

class Inventory : public ::testing::Test
{
protected:
	void SetUp() override
	{
		Structs::Item* items = MakeRows<Arrays::ItemTable>(k_rowCount);
		const struct
		{
			// Columns per row are item type, equip slot code, valueBase, valueScale and
			// weaponFamily. Slot code -3 means either hand, -4 only slot 1, -2 slot 5 or 6 and -1
			// none, while a plain number names one slot; EquipSlotTableOfColumns checks these
			// mappings.
			zad::s32 type, slot, base, scale, weapon;
		} rows[k_rowCount] = {{0, -3, 10, 2, 0}, {2, -4, 20, 3, 1}, {4, 2, 5, 5, -1}, {11, -1, 10, 10, -1},
							  {12, -1, 1, 1, -1}, {7, -2, 3, 3, -1}, {8, 8, 4, 4, -1}, {1, 2, 6, 2, 3},
							  {9, -1, 50, 1, -1}};
		for (int i = 0; i < k_rowCount; ++i)
		{
			items[i].nameStringId = -1;
			items[i].qualifierStringId = -1;
			items[i].itemType = rows[i].type;
			items[i].equipSlot = rows[i].slot;
			items[i].valueBase = rows[i].base;
			items[i].valueScale = rows[i].scale;
			items[i].weaponFamily = rows[i].weapon;
		}
		Structs::ItemPowerRef* powers = MakeRows<Arrays::ItemPowerTable>(3);
		for (int i = 0; i < 3; ++i)
		{
			powers[i].descStringId = -1;
			// The keys fall as the row rises, and exclusionRow is -1 for every power, so no power
			// here refers to an exclusion row.
			powers[i].displayOrder = 10 - i;
			powers[i].exclusionRow = -1;
		}
	}
	void TearDown() override { FreeAllRuleTables(); }

	// The tests pass every pointer made here to _AddItemInstance and never delete it themselves.
	static ItemInstance* Make(int row, int qty = 1) { return new ItemInstance(row, static_cast<unsigned int>(qty)); }

	RecordingRules m_rules;
	ItemInventory m_inv;
};

struct Wearer : IItemWearer
{
	zad::s32 values[5] = {0, 0, 0, 0, 0};
	zad::s32 GetWearerProperty(zad::s32 id) const override
	{
		// Maps the five property ids, in this order, onto values, so values[1] is strength; any
		// other id gives -1.
		const zad::s32 ids[5] = {k_propLevel, k_propStrength, k_propDexterity, k_propEndurance, k_propEnergy};
		for (int i = 0; i < 5; ++i)
			if (ids[i] == id)
				return values[i];
		return -1;
	}
};
} // namespace

// With cap 0 the potion is refused with -1 and no entry is made. With cap 10, adding 8 and then 5
// merges into the one entry 0 and stops at 10, so the other 3 are dropped.
TEST_F(Inventory, PotionsRefusedWithoutCapAndMergedUpToCap)
{
	m_inv.SetPotionCap(0);
	EXPECT_EQ(m_inv._AddItemInstance(Make(k_potion, 3), false, true), -1);
	EXPECT_EQ(m_inv.GetNumItems(), 0);
	EXPECT_EQ(m_inv.GetNumPotions(), 0);

	m_inv.SetPotionCap(10);
	EXPECT_EQ(m_inv._AddItemInstance(Make(k_potion, 8), false, true), 0);
	EXPECT_EQ(m_inv.GetNumPotions(), 8);
	EXPECT_EQ(m_inv._AddItemInstance(Make(k_potion, 5), false, true), 0);
	EXPECT_EQ(m_inv.GetNumPotions(), 10);
	EXPECT_EQ(m_inv.GetNumItems(), 1);
	m_inv.RemoveOnePotion();
	EXPECT_EQ(m_inv.GetNumPotions(), 9);
}

// The gem is entry 0 and the potion entry 1. Taking the only potion deletes its entry, and a
// second RemoveOnePotion with no potions left changes nothing.
TEST_F(Inventory, LastPotionTakenRemovesTheEntry)
{
	m_inv._AddItemInstance(Make(k_gem), false, true);
	m_inv._AddItemInstance(Make(k_potion, 1), false, true);
	m_inv.RemoveOnePotion();
	EXPECT_EQ(m_inv.GetNumItems(), 1);
	EXPECT_EQ(m_inv.GetPotionStack(), nullptr);
	m_inv.RemoveOnePotion();
	EXPECT_EQ(m_inv.GetNumItems(), 1);
}

// With the purse flag the 40 goes into gold and the call returns -1 because no entry is made.
// Without it the gold item stays an item at index 0 and the purse is untouched.
TEST_F(Inventory, GoldJoinsThePurseOnlyWithThePurseFlag)
{
	ItemInstance* gold = Make(k_gold);
	gold->SetValue(40);
	EXPECT_EQ(m_inv._AddItemInstance(gold, true, true), -1);
	EXPECT_EQ(m_inv.GetGold(), 40);
	EXPECT_EQ(m_inv.GetNumItems(), 0);
	ItemInstance* kept = Make(k_gold);
	kept->SetValue(7);
	EXPECT_EQ(m_inv._AddItemInstance(kept, true, false), 0);
	EXPECT_EQ(m_inv.GetGold(), 40);
	EXPECT_EQ(m_inv.GetNumItems(), 1);
}

// Gold never drops below 0 or passes the cap, and adding never wraps: INT_MAX-1 plus INT_MAX ends
// at INT_MAX, and 5 plus INT_MIN ends at 0. 10000 plus 0 still fires trophy 13, 999999 fires 13
// and 14, and 1,000,000 fires 15 as well; 5 plus INT_MAX capped at 100 fires none.
TEST_F(Inventory, GoldBoundsAndTrophies)
{
	const struct
	{
		zad::s32 start, cap, add, gold;
		std::vector<int> trophies;
	} cases[] = {
		{30, INT_MAX, -50, 0, {}},
		{999950, 999999, 100, 999999, {13, 14}},
		{0, 1000000000, 1000000, 1000000, {13, 14, 15}},
		{10000, INT_MAX, 0, 10000, {13}},
		{5, 100, INT_MAX, 100, {}},
		{INT_MAX - 1, INT_MAX, INT_MAX, INT_MAX, {13, 14, 15}},
		{5, INT_MAX, INT_MIN, 0, {}},
	};
	for (const auto& c : cases)
	{
		ItemInventory inv;
		inv.SetGoldCap(c.cap);
		inv.m_gold = c.start;
		// m_rules is shared by every case, so its trophies are cleared before each AddGold.
		m_rules.trophies.clear();
		inv.AddGold(c.add);
		EXPECT_EQ(inv.GetGold(), c.gold) << c.start << " + " << c.add;
		EXPECT_EQ(m_rules.trophies, c.trophies) << c.start << " + " << c.add;
	}
}

// The receiver's cap of 50 clamps 40 + 30 to 50, while the sender still loses all 30, so 20 gold
// goes nowhere.
TEST_F(Inventory, GoldTransferClampsEachSideOnItsOwn)
{
	ItemInventory other;
	other.SetGoldCap(50);
	other.m_gold = 40;
	m_inv.m_gold = 30;
	m_inv.TransferGoldTo(30, &other);
	EXPECT_EQ(other.GetGold(), 50);
	EXPECT_EQ(m_inv.GetGold(), 0);
}

// IsInventoryFull turns true only at the hundredth entry, yet the 101st add still succeeds and
// returns its index, 100.
TEST_F(Inventory, FullAtExactlyOneHundredEntriesButAddingNeverRefuses)
{
	for (int i = 0; i < 99; ++i)
		m_inv._AddItemInstance(Make(k_gem), true, false);
	EXPECT_FALSE(m_inv.IsInventoryFull());
	m_inv._AddItemInstance(Make(k_gem), true, false);
	EXPECT_TRUE(m_inv.IsInventoryFull());
	EXPECT_EQ(m_inv._AddItemInstance(Make(k_gem), true, false), 100);
}

// Gem a (qty 2, power 0) is entry 0, and b, equal to it, merges for a quantity of 5 and returns 0.
// A gem without powers is unequal and becomes entry 1, and c, equal to a, still becomes entry 2
// because its new-entry flag is set.
TEST_F(Inventory, EqualStacksMergeOnlyWithoutNewEntryFlagAndWithSamePowers)
{
	ItemInstance* a = Make(k_gem, 2);
	a->AddPower(0);
	m_inv._AddItemInstance(a, false, false);
	ItemInstance* b = Make(k_gem, 3);
	b->AddPower(0);
	EXPECT_EQ(m_inv._AddItemInstance(b, false, false), 0);
	EXPECT_EQ(m_inv.GetItem(0)->GetQty(), 5);
	EXPECT_EQ(m_inv._AddItemInstance(Make(k_gem, 1), false, false), 1);
	ItemInstance* c = Make(k_gem, 1);
	c->AddPower(0);
	EXPECT_EQ(m_inv._AddItemInstance(c, true, false), 2);
}

TEST_F(Inventory, EquipRulesOfTheSlots)
{
	// Both hands taken: a one-handed weapon is not equipped and nothing changes.
	m_inv._AddItemInstance(Make(k_sword), true, false);
	m_inv._AddItemInstance(Make(k_sword), true, false);
	m_inv._AddItemInstance(Make(k_sword), true, false);
	// Entry 0 fills the main hand (slot 1) and entry 1 the off hand (slot 2), which counts as dual
	// wielding, so entry 2 finds no free hand.
	EXPECT_TRUE(m_inv.EquipItemAuto(0));
	EXPECT_TRUE(m_inv.EquipItemAuto(1));
	EXPECT_TRUE(m_inv.IsItemEquippedInSlot(0, 1));
	EXPECT_TRUE(m_inv.IsItemEquippedInSlot(1, 2));
	EXPECT_TRUE(m_inv.IsDualWielding());
	EXPECT_FALSE(m_inv.EquipItemAuto(2));
	EXPECT_FALSE(m_inv.IsItemEquipped(2));

	// A two-hander empties the off hand; the swords merge back into one stack.
	const int twoHander = m_inv._AddItemInstance(Make(k_twoHander), true, false);
	EXPECT_TRUE(m_inv.EquipItemAuto(twoHander));
	EXPECT_TRUE(m_inv.HasTwoHander());
	EXPECT_FALSE(m_inv.IsEquipmentSlotTaken(2));
	// Before, there are three separate sword entries and the two-hander at index 3. After, the
	// swords are entry 0 with quantity 3 and the two-hander is entry 1.
	EXPECT_EQ(m_inv.GetNumItems(), 2);
	EXPECT_EQ(m_inv.GetItem(0)->GetQty(), 3);

	// An off-hand item empties a main-hand two-hander.
	const int shield = m_inv._AddItemInstance(Make(k_shield), true, false);
	// The shield's row names slot 2, so it takes the off hand and unequips the two-hander from
	// slot 1, leaving no main-hand weapon.
	EXPECT_TRUE(m_inv.EquipItemAuto(shield));
	EXPECT_FALSE(m_inv.HasMainHandWeapon());
	EXPECT_TRUE(m_inv.HasShield());
	EXPECT_FALSE(m_inv.IsDualWielding());
	EXPECT_FALSE(m_inv.HasOffHandWeapon());
}

TEST_F(Inventory, EquipSlotTableOfColumns)
{
	const struct
	{
		int row;
		int slots[9];
	} cases[] = {
		{k_sword, {0, 1, 1, 0, 0, 0, 0, 0, 0}},  {k_twoHander, {0, 1, 0, 0, 0, 0, 0, 0, 0}},
		{k_shield, {0, 0, 1, 0, 0, 0, 0, 0, 0}}, {k_ring, {0, 0, 0, 0, 0, 1, 1, 0, 0}},
		{k_helmet, {0, 0, 0, 0, 0, 0, 0, 0, 1}}, {k_gem, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
	};
	for (const auto& c : cases)
	{
		ItemInventory inv;
		inv._AddItemInstance(Make(c.row), true, false);
		for (int s = 0; s < 9; ++s)
			EXPECT_EQ(inv.IsItemEquippable(0, s), c.slots[s] != 0) << "row " << c.row << " slot " << s;
		// With a null list GetItemListForSlot only counts; with one item added, the count for slot
		// 1 is 1 for the sword and the two-hander and 0 otherwise.
		EXPECT_EQ(inv.GetItemListForSlot(1, nullptr), c.slots[1]);
	}
	// Only some slots have a category name: slot 6 has none, and 9 lies past the nine slots the
	// table above checks.
	EXPECT_STREQ(ItemInventory::GetModularCategoryName(0), "MC_Torso");
	EXPECT_STREQ(ItemInventory::GetModularCategoryName(2), "MC_LWeapon");
	EXPECT_EQ(ItemInventory::GetModularCategoryName(6), nullptr);
	EXPECT_STREQ(ItemInventory::GetModularCategoryName(8), "MC_Head");
	EXPECT_EQ(ItemInventory::GetModularCategoryName(9), nullptr);
}

TEST_F(Inventory, RingsTakeSlotFiveThenSix)
{
	for (int i = 0; i < 3; ++i)
		m_inv._AddItemInstance(Make(k_ring), true, false);
	// Two rings fill slot 5 and then slot 6; the third finds no free ring slot and is refused.
	EXPECT_TRUE(m_inv.EquipItemAuto(0));
	EXPECT_TRUE(m_inv.EquipItemAuto(1));
	EXPECT_FALSE(m_inv.EquipItemAuto(2));
	EXPECT_TRUE(m_inv.IsItemEquippedInSlot(0, 5));
	EXPECT_TRUE(m_inv.IsItemEquippedInSlot(1, 6));
}

TEST_F(Inventory, EquippingAStackSplitsOffTheRest)
{
	m_inv._AddItemInstance(Make(k_helmet, 3), true, false);
	// Equipping takes one helmet out of the stack of 3: entry 0 keeps quantity 1 in slot 8 and the
	// other 2 become entry 1.
	EXPECT_TRUE(m_inv.EquipItemAuto(0));
	ASSERT_EQ(m_inv.GetNumItems(), 2);
	EXPECT_EQ(m_inv.GetItem(0)->GetQty(), 1);
	EXPECT_TRUE(m_inv.IsItemEquippedInSlot(0, 8));
	EXPECT_EQ(m_inv.GetItem(1)->GetQty(), 2);
	EXPECT_FALSE(m_inv.IsItemEquipped(1));

	// Unequipping merges it into the like stack: one entry fewer.
	m_inv.UnEquipItemFromSlot(8);
	ASSERT_EQ(m_inv.GetNumItems(), 1);
	EXPECT_EQ(m_inv.GetItem(0)->GetQty(), 3);
	EXPECT_FALSE(m_inv.IsEquipmentSlotTaken(8));
}

TEST_F(Inventory, TransfersMoveSplitsAndWholeEntries)
{
	ItemInventory bag;
	m_inv._AddItemInstance(Make(k_helmet, 4), true, false);
	// Moving a quantity of 0 is refused with -1; moving 1 of 4 splits it into the bag's entry 0
	// and leaves 3.
	EXPECT_EQ(m_inv.TransferItemTo(0, &bag, 0, true, false), -1);
	EXPECT_EQ(m_inv.TransferItemTo(0, &bag, 1, true, false), 0);
	EXPECT_EQ(m_inv.GetItem(0)->GetQty(), 3);
	EXPECT_EQ(bag.GetItem(0)->GetQty(), 1);

	m_inv._AddItemInstance(Make(k_helmet, 1), true, false);
	ASSERT_TRUE(m_inv.EquipItemAuto(1));
	// The whole equipped entry moves: unequipped first, without merging into entry 0.
	EXPECT_EQ(m_inv.TransferItemTo(1, &bag, 1, true, false), 1);
	EXPECT_EQ(m_inv.GetNumItems(), 1);
	EXPECT_FALSE(m_inv.IsEquipmentSlotTaken(8));
	// The bag holds the split helmet and the moved one as separate entries because the new-entry
	// flag was set.
	EXPECT_EQ(bag.GetNumItems(), 2);

	m_inv.m_gold = 25;
	// With the new-entry flag clear, the remaining 3 helmets merge into the bag's entry 0 (1 + 3 =
	// 4), and the 25 gold moves with them.
	m_inv.TransferInventoryTo(&bag, false, true);
	EXPECT_EQ(m_inv.GetNumItems(), 0);
	EXPECT_EQ(m_inv.GetGold(), 0);
	EXPECT_EQ(bag.GetGold(), 25);
	EXPECT_EQ(bag.GetItem(0)->GetQty(), 4);
	EXPECT_EQ(bag.GetItem(1)->GetQty(), 1);
}

TEST_F(Inventory, BestItemForASlotByValueAndRequirements)
{
	// Only the helmet row demands strength 10; the strong wearer below reports 10*256 as its
	// strength, which is enough for both helmets, and the weak one reports 0.
	Structs::Item& helmet = Arrays::ItemTable::members[k_helmet];
	helmet.requiredStrength = 10;
	ItemInstance* cheap = Make(k_helmet);
	cheap->SetValue(5);
	ItemInstance* dear = Make(k_helmet);
	dear->SetValue(50);
	dear->AddPower(1);
	m_inv._AddItemInstance(cheap, true, false);
	m_inv._AddItemInstance(dear, true, false);
	Wearer weak;
	// A wearer whose properties are all 0 meets neither helmet's requirement, so nothing is
	// equipped.
	EXPECT_FALSE(m_inv.EquipSlotAuto(8, &weak));
	Wearer strong;
	strong.values[1] = 10 * 256;
	EXPECT_TRUE(m_inv.EquipSlotAuto(8, &strong));
	EXPECT_EQ(m_inv.GetEquippedItem(8), dear);
	// With no wearer the pick differs from the strong wearer's: the cheap helmet replaces the dear
	// one in slot 8.
	EXPECT_TRUE(m_inv.EquipSlotAuto(8, nullptr));
	EXPECT_EQ(m_inv.GetEquippedItem(8), cheap);
}

TEST_F(Inventory, ValuableItemsAreTheUnequippableOnes)
{
	m_inv._AddItemInstance(Make(k_gem), true, false);
	m_inv._AddItemInstance(Make(k_sword), true, false);
	m_inv._AddItemInstance(Make(k_gold), true, false);
	std::vector<ItemInventory::Item> list;
	// The sword is equippable and is left out, while the gem and the gold item count, listed by
	// their entry indices 0 and 2.
	EXPECT_EQ(m_inv.GetValuableItems(&list), 2);
	ASSERT_EQ(list.size(), 2u);
	EXPECT_EQ(list[0].index, 0);
	EXPECT_EQ(list[1].index, 2);
}

TEST_F(Inventory, RemoveAllItemsEmptiesEverything)
{
	m_inv._AddItemInstance(Make(k_helmet), true, false);
	m_inv._AddItemInstance(Make(k_potion, 2), true, false);
	// The helmet is equipped and gold is set so that clearing is seen to empty the slot and the
	// purse as well.
	m_inv.EquipItemAuto(0);
	m_inv.m_gold = 10;
	m_inv.RemoveAllItems();
	EXPECT_EQ(m_inv.GetNumItems(), 0);
	EXPECT_EQ(m_inv.GetNumPotions(), 0);
	EXPECT_FALSE(m_inv.IsEquipmentSlotTaken(8));
	EXPECT_EQ(m_inv.GetGold(), 0);
}
