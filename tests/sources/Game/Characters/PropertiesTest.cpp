/*
 * Checks how CharProperties builds each property's total from its sheets: base, saved, gear,
 * skill, faery, and any extra registered sheets. The rule word in character table row 1 chooses
 * the combination, and row 0 holds the defaults. It also covers how adds and sets follow that rule
 * word, and how ids out of range behave. Class functions (linear, clamp, nested groups) are
 * applied to sheets from class table rows. Further tests cover gear and item powers filling the
 * gear sheet, the property names file and its damaged forms, weapon bonuses chosen by what the
 * hands hold, and magic to-hit from the current faery.
 */
#include "CharacterTestSupport.h"

#include <fstream>
#include <iterator>

using namespace chartest;

namespace
{
// Rule and Default write straight into the shared character table, so each test sets the rows it
// relies on before building a CharProperties.
class Properties : public CharacterRules
{
protected:
	//! Sets the rule word of property id in row 1.
	static void Rule(zad::s32 id, zad::s32 rule) { Arrays::CharacterTable::members[1].properties[id] = rule; }
	static void Default(zad::s32 id, zad::s32 value) { Arrays::CharacterTable::members[0].properties[id] = value; }
};

// An arbitrary property id used by the tests that only need one property.
const zad::s32 k_id = 40;
} // namespace

TEST_F(Properties, CombinationByRuleWord)
{
	// A sheet value equal to the default counts as not set, so the cases use D for "unset".
	const zad::s32 D = 0x7FFF; // a default no sheet below uses by accident
	// Rule bits: 0x4 sums the set sheets, 0x20 takes base or else the first sheet that differs,
	// 0x2 adds base and saved, 0x1 keeps base, and -1 is fixed. With 0x2, an unset base adds
	// nothing, so D and 20 give 20.
	const struct
	{
		zad::s32 rule;
		zad::s32 base, saved, gear, skill, faery;
		zad::s32 total;
	} cases[] = {
		// Sum: the default counts only while no sheet sets the property.
		{0x4, D, D, 5 * 256, 3 * 256, D, 8 * 256},
		{0x4, 10, D, D, D, D, 10},
		{0x4, D, D, D, D, D, D},
		{0x4, 1, 2, 3, 4, 5, 15},
		// First set: base when it is set, else the first sheet that differs.
		{0x20, D, 7, 9, D, D, 7},
		{0x20, D, D, 9, 4, D, 9},
		{0x20, 3, 7, 9, D, D, 3},
		{0x20, D, D, D, D, D, D},
		// Base and saved.
		{0x2, D, 20, D, D, D, 20},
		{0x2, 100, 0, D, D, D, 100},
		{0x2, 100, 20, D, D, D, 120},
		// Base only; fixed.
		{0x1, 11, 20, 30, D, D, 11},
		{-1, 12, 20, 30, D, D, 12},
		// Sum wins over first set and base-and-saved.
		{0x4 | 0x20 | 0x2, 1, 2, D, D, D, 3},
	};
	// The default is set once for all cases; the loop then changes only the rule word.
	Default(k_id, D);
	for (const auto& c : cases)
	{
		Rule(k_id, c.rule);
		CharProperties p;
		p.BaseSheet().properties[k_id] = c.base;
		p.SavedSheet().properties[k_id] = c.saved;
		p.GearSheet().properties[k_id] = c.gear;
		p.SkillSheet().properties[k_id] = c.skill;
		p.FaerySheet().properties[k_id] = c.faery;
		// For example, rule 0x4 with sheets 1, 2, 3, 4 and 5 totals 15.
		EXPECT_EQ(p.RecalcProperty(k_id), c.total) << "rule " << c.rule << " base " << c.base;
	}
}

TEST_F(Properties, UnchangedRuleKeepsTheTotal)
{
	// Under rule 0x8 recalculation leaves whatever the total sheet holds, here 77, and ignores
	// base 5.
	Rule(k_id, 0x8);
	CharProperties p;
	p.TotalSheet().properties[k_id] = 77;
	p.BaseSheet().properties[k_id] = 5;
	EXPECT_EQ(p.RecalcProperty(k_id), 77);
}

TEST_F(Properties, AddAndSetRoutedByRule)
{
	// PROPS_AddInt adds whole units, so adding 1 stores 256 raw.
	const struct
	{
		zad::s32 rule;
		zad::s32 savedAfter, totalAfter;
	} cases[] = {
		{0x2, 256, 256},  // saved sheet, recalculated at once
		{0x8, 0, 256},    // total directly, nothing recalculates it
		{-1, 0, 0},       // fixed: ignored
		{0x4, 0, 0},      // neither 0x2 nor 0x8: ignored
	};
	for (const auto& c : cases)
	{
		Rule(k_id, c.rule);
		CharProperties p;
		p.PROPS_AddInt(k_id, 1);
		EXPECT_EQ(p.SavedSheet().properties[k_id], c.savedAfter) << c.rule;
		EXPECT_EQ(p.PROPS_GetRaw(k_id), c.totalAfter) << c.rule;
	}
	Rule(k_id, -1);
	CharProperties fixed;
	// A fixed property ignores a direct set as well as an add.
	fixed.PROPS_Set(k_id, 999);
	EXPECT_EQ(fixed.PROPS_GetRaw(k_id), 0);
}

TEST_F(Properties, BadIdsAreIgnoredOrReadMinusOne)
{
	CharProperties p;
	for (zad::s32 id : {-1, 145, 1000})
	{
		EXPECT_EQ(p.RecalcProperty(id), -1);
		EXPECT_EQ(p.PROPS_GetInt(id), -1);
		EXPECT_EQ(CharProperties::_GetDefault(id), -1);
		EXPECT_EQ(CharProperties::_GetType(id), 1);
		EXPECT_FALSE(p.PROPS_IsBonus(id));
		p.PROPS_Add(id, 5);
		EXPECT_STREQ(CharProperties::DBG_PROPS_GetName(id), "???");
	}
	EXPECT_STREQ(CharProperties::DBG_PROPS_GetName(26), "Max_HP");
	// Id 144 is the last one with a name.
	EXPECT_STREQ(CharProperties::DBG_PROPS_GetName(144), "Menu_Melee_Damage_Reduction");
}

namespace
{
// Class rows: 0 = linear keeping the current value, 1 = clamp, 2 = a group of 0 and 1 nested in
// itself, 3 = adds a value (not idempotent).
void MakeClasses()
{
	// Builds four class rows, each with a single function: a target property, an operation and
	// three parameters.
	Structs::ClassFuncList* rows = rulestest::MakeRows<Arrays::ClassTable>(4);
	auto set = [](Structs::ClassFunc& f, zad::s32 t, zad::s32 op, zad::s32 a, zad::s32 b, zad::s32 c) {
		f.targetProperty = t;
		f.operation = op;
		f.paramA = a;
		f.paramB = b;
		f.paramC = c;
	};
	// Linear on 26: -666 keeps the current value, then adds 3 × the whole-unit value of property
	// 99.
	rulestest::FillList(rows[0].functions, 1, [&](Structs::ClassFunc& f, zad::u32) { set(f, 26, 1, -666, 99, 3); });
	// Clamps property 43 to the range 0 to 25600.
	rulestest::FillList(rows[1].functions, 1, [&](Structs::ClassFunc& f, zad::u32) { set(f, 43, 2, 0, 25600, 0); });
	// A group that lists rows 0, 1 and 2, so it contains itself.
	rulestest::FillList(rows[2].functions, 1, [&](Structs::ClassFunc& f, zad::u32) { set(f, 0, 0, 0, 1, 2); });
	// Adds 100 to property 30 each time it runs.
	rulestest::FillList(rows[3].functions, 1, [&](Structs::ClassFunc& f, zad::u32) { set(f, 30, 6, 100, 0, 0); });
}
} // namespace

TEST_F(Properties, LinearWithMinus666KeepsTheCurrentValue)
{
	MakeClasses();
	CharProperties p;
	p.BaseSheet().properties[26] = 1000;
	p.BaseSheet().properties[99] = 10 * 256;
	// Recalculates 99 so its total holds the 10 units that the linear function reads.
	p.RecalcProperty(99);
	p.PROPS_ApplyClassToCustomSheet(0, p.BaseSheet());
	// 1000 + 3 × 10 = 1030.
	EXPECT_EQ(p.BaseSheet().properties[26], 1000 + 3 * 10);
}

TEST_F(Properties, ClampOperation)
{
	MakeClasses();
	const struct
	{
		zad::s32 in, out;
	} cases[] = {{-5, 0}, {30000, 25600}, {100, 100}};
	for (const auto& c : cases)
	{
		CharProperties p;
		p.TotalSheet().properties[43] = c.in;
		p.PROPS_ApplyClass(1);
		EXPECT_EQ(p.PROPS_GetRaw(43), c.out);
	}
}

TEST_F(Properties, SelfNamingClassGroupIsCut)
{
	MakeClasses();
	rulestest::LogLines log;
	CharProperties p;
	p.TotalSheet().properties[43] = 30000;
	p.PROPS_ApplyClass(2); // returns instead of recursing without end
	EXPECT_EQ(p.PROPS_GetRaw(43), 25600);
	// The nesting limit logs "nest too deep" once, and the clamp from row 1 has still run.
	EXPECT_EQ(log.count("nest too deep"), 1);
}

TEST_F(Properties, ClassRunsOnTheTemplateRowNotOnItsLastResult)
{
	MakeClasses();
	Structs::CharacterProperties& tpl = Arrays::CharacterTable::members[2];
	// Property 18 of the template row names the class row to apply.
	tpl.properties[18] = 3; // class row 3 adds 100 to property 30
	tpl.properties[30] = 1000;
	CharProperties p;
	p.UpdateBaseProperties(2);
	EXPECT_EQ(p.PROPS_GetRaw(30), 1100);
	p.RecalcProperties(true);
	p.UpdateGearsProperties();
	p.UpdateSkillProperties();
	// Later recalculations reapply the class to the template value 1000, so the total stays 1100
	// rather than rising to 1200.
	EXPECT_EQ(p.PROPS_GetRaw(30), 1100);
}

TEST_F(Properties, RegisteredSheetCountsTwiceAndUnregistersAtOnce)
{
	CharProperties p;
	CharProperties::Sheet extra;
	CharProperties::_ResetProperties(extra);
	extra.properties[k_id] = 5;
	p.PROPS_RegisterSheet(&extra);
	// Registering the same sheet twice counts it twice, 5 + 5 = 10, yet one unregister removes
	// both.
	p.PROPS_RegisterSheet(&extra);
	EXPECT_TRUE(p.PROPS_IsSheetRegistered(&extra));
	EXPECT_EQ(p.PROPS_GetRaw(k_id), 10);
	p.PROPS_UnRegisterSheet(&extra);
	EXPECT_FALSE(p.PROPS_IsSheetRegistered(&extra));
	EXPECT_EQ(p.PROPS_GetRaw(k_id), 0);
	// A null sheet is never reported as registered.
	EXPECT_FALSE(p.PROPS_IsSheetRegistered(nullptr));
}

TEST_F(Properties, GearStatsAndPowersFillTheGearSheet)
{
	Structs::Item* items = rulestest::MakeRows<Arrays::ItemTable>(2);
	// The shield's two stat values land on 47 and 44, and the either-hand item's land on 55 and 56
	// once it is in slot 1.
	items[0].itemType = 4; // shield
	items[0].equipSlot = 2;
	items[0].statValue1 = 7 * 256;
	items[0].statValue2 = 3 * 256;
	items[0].nameStringId = items[0].qualifierStringId = -1;
	items[1].itemType = 3; // either hand
	items[1].equipSlot = -3;
	items[1].statValue1 = 2 * 256;
	items[1].statValue2 = 6 * 256;
	items[1].nameStringId = items[1].qualifierStringId = -1;
	Structs::ItemPowerRef* powers = rulestest::MakeRows<Arrays::ItemPowerTable>(1);
	powers[0].descStringId = -1;
	// The power's three bonus kinds, 0, 26 and 18, each of one unit, together raise the eleven
	// properties checked below by 256 each.
	rulestest::FillList(powers[0].bonuses, 3, [](Structs::AttrBonusEntry& b, zad::u32 i) {
		const zad::s32 kinds[3] = {0, 26, 18};
		b.bonusKind = kinds[i];
		b.amount = 256;
	});
	Character c;
	ItemInstance* shield = new ItemInstance(0, 1);
	shield->AddPower(0);
	c._AddItemInstance(shield, true, false);
	c._AddItemInstance(new ItemInstance(1, 1), true, false);
	c.ItemInventory::EquipItemToSlot(2, 0);
	c.ItemInventory::EquipItemToSlot(1, 1);
	c.UpdateGearsProperties();
	EXPECT_EQ(c.PROPS_GetRaw(47), 7 * 256);
	EXPECT_EQ(c.PROPS_GetRaw(44), 3 * 256);
	EXPECT_EQ(c.PROPS_GetRaw(55), 2 * 256);
	EXPECT_EQ(c.PROPS_GetRaw(56), 6 * 256);
	for (zad::s32 id : {97, 98, 99, 100, 50, 51, 52, 53, 54, 57, 58})
		EXPECT_EQ(c.PROPS_GetRaw(id), 256) << id;
	// Property 97 counts as a bonus and 26 does not.
	EXPECT_TRUE(c.PROPS_IsBonus(97));
	EXPECT_FALSE(c.PROPS_IsBonus(26));
}

TEST_F(Properties, NamesFileWrittenByPythonMapsNamesToIds)
{
	CharProperties::UnLoadPropNames();
	// Reads the golden names file from the test binary directory; an empty read fails the test
	// before anything is loaded.
	std::ifstream in(std::string(ZAD_TEST_BINARY_DIR) + "/golden/names/character_properties_pystructnames.bin",
					 std::ios::binary);
	const std::vector<zad::u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	ASSERT_FALSE(bytes.empty());
	CharProperties::LoadPropNamesFromBytes(bytes.data(), bytes.size());
	// Name lookup ignores case but needs the whole name, so a longer name and a null name both
	// give -1.
	EXPECT_EQ(CharProperties::GetPropIDFromName("max_hp"), 26);
	EXPECT_EQ(CharProperties::GetPropIDFromName("MAX_HP"), 26);
	EXPECT_EQ(CharProperties::GetPropIDFromName("Menu_Melee_Damage_Reduction"), 144);
	EXPECT_EQ(CharProperties::GetPropIDFromName("Max_HPs"), -1);
	EXPECT_EQ(CharProperties::GetPropIDFromName(nullptr), -1);
	EXPECT_STREQ(CharProperties::GetNameFromPropID(15), "Level");
	// Ids out of range have no name and return null.
	EXPECT_EQ(CharProperties::GetNameFromPropID(145), nullptr);
	EXPECT_EQ(CharProperties::GetNameFromPropID(-1), nullptr);
	CharProperties::UnLoadPropNames();
}

TEST_F(Properties, DamagedNamesFilesKeepWhatIsValid)
{
	// Judging by the cases, the format is a four-byte little-endian count followed by, for each
	// name, a four-byte length and that many bytes. Loading stops at the first field that does not
	// fit and keeps the names read before it.
	const struct
	{
		std::vector<zad::u8> bytes;
		size_t names;
	} cases[] = {
		{{}, 0},
		{{2, 0, 0}, 0},
		{{0xFF, 0xFF, 0xFF, 0x7F}, 0},                                   // count far beyond the bytes
		{{2, 0, 0, 0, 1, 0, 0, 0, 'A', 0xFF, 0xFF, 0xFF, 0xFF, 'B'}, 1}, // second length beyond the end
		{{1, 0, 0, 0, 3, 0, 0, 0, 'X', 'P', 'S'}, 1},
		{{0xFE, 0xFF, 0xFF, 0xFF}, 0},                                   // negative count
	};
	for (const auto& c : cases)
	{
		// Clears the names before each case so the count reflects only that load.
		CharProperties::UnLoadPropNames();
		CharProperties::LoadPropNamesFromBytes(c.bytes.data(), c.bytes.size());
		EXPECT_EQ(CharProperties::s_propNames.size(), c.names);
	}
	CharProperties::UnLoadPropNames();
}

TEST_F(Properties, WeaponBonusesFollowTheHands)
{
	Structs::Item* items = rulestest::MakeRows<Arrays::ItemTable>(3);
	// Each row gives type, equip slot and weapon family.
	const int rows[3][3] = {{0, -3, 0}, {1, 2, 3}, {2, -4, 1}}; // sword, dagger (off hand), two-handed axe
	for (int i = 0; i < 3; ++i)
	{
		items[i].nameStringId = items[i].qualifierStringId = -1;
		items[i].itemType = rows[i][0];
		items[i].equipSlot = rows[i][1];
		items[i].weaponFamily = rows[i][2];
	}
	RecordingCharacter c;
	c.Set(33, 10 * 256);
	c.Set(34, 2 * 256);  // sword attack bonus
	c.Set(41, 3 * 256);  // dual wielding
	c.Set(55, 4 * 256);
	c.Set(57, 1 * 256);
	c.Set(59, 5 * 256);  // sword damage bonus
	c.Set(60, 6 * 256);  // axe damage bonus
	c.Set(62, 7 * 256);  // dagger damage bonus
	c.Set(66, 8 * 256);  // two-handed
	// With no weapon held there is no attack bonus.
	EXPECT_EQ(c.PROPS_GetBonusAttackRating(false), 0) << "no weapon";
	c._AddItemInstance(new ItemInstance(0, 1), true, false);
	c._AddItemInstance(new ItemInstance(1, 1), true, false);
	c.ItemInventory::EquipItemToSlot(1, 0);
	// The sword alone gives 10 + 2 from the sword attack bonus; PROPS_GetIntWithBonus reads whole
	// units.
	EXPECT_EQ(c.PROPS_GetIntWithBonus(33), 12);
	c.ItemInventory::EquipItemToSlot(2, 1);
	// With the dagger in the off hand the attack bonus becomes 2 + 3 for dual wielding = 5 units.
	EXPECT_EQ(c.PROPS_GetBonusAttackRating(false), 5 * 256);
	EXPECT_EQ(c.PROPS_GetIntWithBonus(33), 15);
	// 55 reads 4 + 5 from the sword damage bonus, and 57 reads 1 + 7 from the dagger damage bonus.
	EXPECT_EQ(c.PROPS_GetIntWithBonus(55), 9);
	EXPECT_EQ(c.PROPS_GetIntWithBonus(57), 8);
	c._AddItemInstance(new ItemInstance(2, 1), true, false);
	c.ItemInventory::EquipItemToSlot(1, 2);
	// The axe in slot 1 gives 6 from the axe damage bonus + 8 from the two-handed bonus = 14 units
	// in the main hand.
	EXPECT_EQ(c.PROPS_GetBonusDamage(false), 14 * 256);
	EXPECT_EQ(c.PROPS_GetBonusDamage(true), 0) << "the off hand was emptied";
}

TEST_F(Properties, MagicToHitFollowsTheCurrentFaery)
{
	Structs::Faery* faeries = rulestest::MakeRows<Arrays::FaeryTable>(1);
	faeries[0].element = 2;
	Structs::FaeryList* lists = rulestest::MakeRows<Arrays::FaeryListTable>(1);
	rulestest::SetList(lists[0].faeries, {0});
	RecordingCharacter c;
	// Without a current faery, to-hit is 19200 and there is no magic damage bonus.
	EXPECT_EQ(c.PROPS_GetMagicToHit(), 19200);
	EXPECT_EQ(c.PROPS_GetMagicDamageBonus(), 0);
	c.m_faeries.assign(1, Character::FaeryEntry{1, 0});
	c.Set(105, 3 * 256);
	c.Set(112, 4 * 256);
	// With a faery, property 105 adds to the to-hit and property 112 becomes the damage bonus.
	EXPECT_EQ(c.PROPS_GetMagicToHit(), 19200 + 3 * 256);
	EXPECT_EQ(c.PROPS_GetMagicDamageBonus(), 4 * 256);
}
