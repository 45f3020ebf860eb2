/*
 * Checks a character's inventory and equipment rules against small item, power and loot tables
 * built in the test. SetUp makes five item rows and two power rows, and Add turns a row into an
 * instance in the inventory. The tests cover the gold paid for transmuting items, the cascade of
 * unequips when requirements stop being met, and requirement checks on fixed-point totals. They
 * also cover trophies once all nine slots are filled, the first equipment taken from a loot table,
 * and the skin modules chosen for filled and empty slots. Amounts are fixed point with 256 per
 * whole unit.
 */
#include "CharacterTestSupport.h"

#include "Random.h"
#include "RenderObject.h"

#include <cstring>

using namespace chartest;

namespace
{
// Items: 0 ring +5 strength (power 0), 1 armour needing 5 strength and giving +3 dexterity
// (power 1), 2 boots needing 3 dexterity, 3 a sword, 4 a gem.
class Equipment : public CharacterRules
{
protected:
	// Runs after CharacterRules::SetUp so the rows it makes replace that fixture's tables for
	// every test below.
	void SetUp() override
	{
		CharacterRules::SetUp();
		Structs::Item* items = rulestest::MakeRows<Arrays::ItemTable>(5);
		// Each row gives the item type and the equip slot; the third column is never read.
		const int rows[5][3] = {{7, 5, 0}, {5, 0, 0}, {5, 3, 0}, {0, -3, 0}, {9, -1, 0}};
		for (int i = 0; i < 5; ++i)
		{
			// A string id of -1 means the item has no name or qualifier text.
			items[i].nameStringId = items[i].qualifierStringId = -1;
			items[i].itemType = rows[i][0];
			items[i].equipSlot = rows[i][1];
		}
		items[1].requiredStrength = 5;
		items[2].requiredDexterity = 3;
		Structs::ItemPowerRef* powers = rulestest::MakeRows<Arrays::ItemPowerTable>(2);
		for (int p = 0; p < 2; ++p)
		{
			powers[p].descStringId = -1;
			// Each power holds one bonus of whole units times 256: power 0 gives kind 1 by 5 and
			// power 1 gives kind 2 by 3. The tests read them back on properties 97 and 98.
			rulestest::FillList(powers[p].bonuses, 1, [p](Structs::AttrBonusEntry& b, zad::u32) {
				b.bonusKind = p == 0 ? 1 : 2;
				b.amount = p == 0 ? 5 * 256 : 3 * 256;
			});
		}
	}

	// Returns the inventory index that _AddItemInstance gives the new instance, which the tests
	// then pass to the equip calls.
	static int Add(Character& c, int row, int power = -1)
	{
		ItemInstance* item = new ItemInstance(row, 1);
		if (power >= 0)
			item->AddPower(power);
		return c._AddItemInstance(item, true, false);
	}
};
} // namespace

TEST_F(Equipment, TransmutationPrice)
{
	// Zero and small values still pay 1 gold, and efficiency 128 raises the price of value 1000
	// from 97 to 146. The two-billion case requires the result to stay exact at the top of the s32
	// range.
	const struct
	{
		zad::s32 value, efficiency, gold;
	} cases[] = {{10, 0, 1}, {1000, 128, 146}, {0, 0, 1}, {2000000000, 256, 390625000}};
	for (const auto& c : cases)
	{
		RecordingCharacter ch;
		// Property 138 holds the transmute efficiency.
		ch.Set(138, c.efficiency);
		ItemInstance item(4, 1);
		item.SetValue(c.value);
		// Passing true only prices the item, so the character's gold stays at 0.
		EXPECT_EQ(ch.INV_TransmuteItem(&item, true), c.gold) << c.value;
		EXPECT_EQ(ch.GetGold(), 0);
	}
}

TEST_F(Equipment, TransmutingTakesOneUnitForGold)
{
	RecordingCharacter ch;
	ItemInstance* stack = new ItemInstance(4, 2);
	stack->SetValue(1000);
	ch._AddItemInstance(stack, true, false);
	// Each call takes one unit of the two-unit stack and pays 97 for value 1000 at efficiency 0.
	EXPECT_EQ(ch.INV_TransmuteItem(0u, false), 97);
	EXPECT_EQ(ch.GetItem(0)->GetQty(), 1);
	EXPECT_EQ(ch.INV_TransmuteItem(0u, false), 97);
	// Taking the last unit removes the item, so the gold totals 2 × 97 = 194.
	EXPECT_EQ(ch.GetNumItems(), 0);
	EXPECT_EQ(ch.GetGold(), 194);
	// An index past the end and a null item both pay nothing.
	EXPECT_EQ(ch.INV_TransmuteItem(5u, false), 0);
	EXPECT_EQ(ch.INV_TransmuteItem(static_cast<ItemInstance*>(nullptr), false), 0);
}

TEST_F(Equipment, RequirementCascadeUnequipsEverythingThatNoLongerFits)
{
	// Moves the boots to slot 8, away from the ring's slot 5 and the armour's slot 0.
	Arrays::ItemTable::members[2].equipSlot = 8;
	RecordingCharacter ch;
	const int ring = Add(ch, 0, 0);
	const int armour = Add(ch, 1, 1);
	const int boots = Add(ch, 2);
	ch.EquipItemAuto(ring);
	ch.EquipItemAuto(armour);
	ch.EquipItemAuto(boots);
	EXPECT_TRUE(ch.IsEquipmentSlotTaken(8));
	// The armour's power has put 3 dexterity on property 98, which is what lets the boots be worn.
	EXPECT_EQ(ch.PROPS_GetRaw(98), 3 * 256);
	ch.UnEquipItemFromSlot(5); // the ring: strength drops, the armour goes, then the boots
	EXPECT_FALSE(ch.IsEquipmentSlotTaken(5));
	// Slot 0 may end up empty; the check fails only if the armour (row 1) is still in it.
	EXPECT_FALSE(ch.IsEquipmentSlotTaken(0) && ch.GetEquippedItem(0)->GetItemId() == 1);
	EXPECT_FALSE(ch.IsEquipmentSlotTaken(8));
	// Both bonuses are gone, so nothing kept the armour or the boots on.
	EXPECT_EQ(ch.PROPS_GetRaw(97), 0);
	EXPECT_EQ(ch.PROPS_GetRaw(98), 0);
}

TEST_F(Equipment, RequirementsUseIntegerTotals)
{
	RecordingCharacter ch;
	ItemInstance armour(1, 1);
	EXPECT_TRUE(ch.INV_DoesMeetRequirements(nullptr));
	EXPECT_FALSE(ch.INV_DoesMeetRequirements(&armour));
	// Just under five whole units of strength does not meet the armour's requirement of 5.
	ch.Set(97, 5 * 256 - 1);
	EXPECT_FALSE(ch.INV_DoesMeetRequirements(&armour));
	ch.Set(97, 5 * 256);
	EXPECT_TRUE(ch.INV_DoesMeetRequirements(&armour));
	EXPECT_TRUE(armour.IsEquippableBy(&ch));
}

TEST_F(Equipment, AllSlotsFilledUnlockTrophiesByPowers)
{
	// Replaces the fixture's items with nine rows, one for each slot 0 to 8, and every item gets
	// both powers below.
	Structs::Item* items = rulestest::MakeRows<Arrays::ItemTable>(9);
	for (int s = 0; s < 9; ++s)
	{
		items[s].nameStringId = items[s].qualifierStringId = -1;
		items[s].equipSlot = s;
		items[s].itemType = 9;
	}
	RecordingCharacter ch;
	ch.SetKind(Character::k_kindPlayer);
	for (int s = 0; s < 9; ++s)
	{
		ItemInstance* item = new ItemInstance(s, 1);
		item->AddPower(0);
		item->AddPower(1);
		ch._AddItemInstance(item, true, false);
	}
	for (int s = 0; s < 8; ++s)
		ch.EquipItemAuto(s);
	// With eight slots filled no trophy is unlocked yet; the ninth one unlocks 27, 28 and 29
	// together.
	EXPECT_TRUE(m_rules.trophies.empty());
	ch.EquipItemAuto(8);
	EXPECT_EQ(m_rules.trophies, (std::vector<int>{27, 28, 29}));
}

TEST_F(Equipment, FirstEquipmentWearsTheLootTable)
{
	// Item list 0 gives one sword (row 3) and list 1 gives one gem (row 4), each with quantity 1.
	Structs::ItemListEntryList* lists = rulestest::MakeRows<Arrays::ItemList>(2);
	rulestest::FillList(lists[0].entries, 1, [](Structs::ItemListEntry& e, zad::u32) {
		e.itemRow = 3;
		e.weight = 0;
		e.quantity = 1;
	});
	rulestest::FillList(lists[1].entries, 1, [](Structs::ItemListEntry& e, zad::u32) {
		e.itemRow = 4;
		e.weight = 0;
		e.quantity = 1;
	});
	Structs::Loot* loot = rulestest::MakeRows<Arrays::LootTable>(1);
	// Both lists are guaranteed loot entries, and -1 gives them no power list and no power count.
	rulestest::FillList(loot[0].guaranteedEntries, 2, [](Structs::LootEntry& e, zad::u32 i) {
		e.itemListRow = static_cast<zad::s32>(i);
		e.powerListRow = -1;
		e.powerCountRow = -1;
		e.weight = 0;
	});
	RecordingCharacter ch;
	ch.Set(8, 0);
	ch.InitEquipment();
	ASSERT_EQ(ch.GetNumItems(), 2);
	// The sword is worn, while the gem, whose equip slot is -1, stays unequipped.
	EXPECT_TRUE(ch.IsItemEquippedInSlot(0, 1));
	EXPECT_FALSE(ch.IsItemEquipped(1));
	ch.InitEquipment(); // not empty any more: nothing is added
	EXPECT_EQ(ch.GetNumItems(), 2);
}

namespace
{
// A modular skin that knows the categories and the modules named below, and records skins.
class SkinRecorder : public RenderObject
{
public:
	SkinRecorder() : RenderObject(nullptr) {}
	// Returns the index of the name in k_categories, or -1 for any other name.
	int GetModularCategoryId(const char* name) const override
	{
		const std::string n(name);
		for (int i = 0; i < 6; ++i)
			if (n == k_categories[i])
				return i;
		return -1;
	}
	// Accepts only the two sword names and any name containing "__". Its id is category × 100 +
	// name length, so the recorded pair shows which name was asked for.
	int GetModularModuleId(int category, const char* module) const override
	{
		const std::string m(module);
		if (m == "Sword_RWeapon" || m == "Sword_LWeapon" || m.find("__") != std::string::npos)
			return category * 100 + static_cast<int>(m.size());
		return -1;
	}
	// Records every skin that is set, in call order.
	void SetModularSkin(int category, int module) override { skins.push_back({category, module}); }

	static const char* const k_categories[6];
	std::vector<std::pair<int, int>> skins;
};
const char* const SkinRecorder::k_categories[6] = {"MC_Torso", "MC_RWeapon", "MC_LWeapon", "MC_Feet", "MC_Hands", "MC_Head"};
} // namespace

TEST_F(Equipment, SkinShowsModulesPlaceholdersAndNakedSlots)
{
	// The module name is written into the table by hand; its length leaves out the terminating
	// zero that the 14-byte copy includes.
	data::DataString& sword = Arrays::ItemTable::members[3].skinModuleName;
	sword.text = static_cast<zad::c8*>(GameAlloc(14));
	std::memcpy(sword.text, "Sword_RWeapon", 14);
	sword.length = 13;
	RecordingCharacter ch;
	SkinRecorder skin;
	ch.m_renderObject = &skin;
	Add(ch, 3);
	Add(ch, 3);
	Add(ch, 1); // armour without a module of its name: the placeholder
	// The two swords fill the weapon slots 1 and 2, and the armour fills slot 0.
	ch.ItemInventory::EquipItemToSlot(1, 0);
	ch.ItemInventory::EquipItemToSlot(2, 1);
	ch.ItemInventory::EquipItemToSlot(0, 2);
	ch.INV_UpdateSkin();
	// Each of the six categories is set once. The weapon in the left slot asks for
	// "Sword_LWeapon", and the three empty slots ask for their "__naked" modules.
	const std::vector<std::pair<int, int>> expected = {
		{0, 0 * 100 + 21},  // "MC_Torso__placeholder"
		{1, 1 * 100 + 13},  // "Sword_RWeapon"
		{2, 2 * 100 + 13},  // "Sword_LWeapon"
		{3, 3 * 100 + 14},  // "MC_Feet__naked"
		{4, 4 * 100 + 15},  // "MC_Hands__naked"
		{5, 5 * 100 + 14},  // "MC_Head__naked"
	};
	EXPECT_EQ(skin.skins, expected);
	// Detaches the recorder before it goes out of scope, so the character does not keep pointing
	// at it.
	ch.m_renderObject = nullptr;
}
