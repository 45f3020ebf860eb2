/*
 * Drives the skill and faery rules of Character against small rule tables. The tests cover
 * learning skills with points and a level requirement, binding shortcut slots, passive bonuses,
 * usability from mana and dual wielding, sneak cancelling, and faery unlocking, levelling and
 * switching. SetUp builds six skills, two class-function rows, five faeries and two spells. Hero
 * must run first: it makes a level-1 player with the given skill points and loads skills and
 * faeries, and a fresh load puts skill 0 at level 1 in slot 0, spending one point and saving once.
 */
#include "CharacterTestSupport.h"

using namespace chartest;

namespace
{
// Six skills (skill 3 passive, skill 4 needs level 5, skill 5 needs dual wielding and sneaks),
// class rows for mana costs, five faeries with spells up to level 3.
class Skills : public CharacterRules
{
protected:
	void SetUp() override
	{
		CharacterRules::SetUp();
		Structs::Skill* skills = rulestest::MakeRows<Arrays::SkillTable>(6);
		for (int i = 0; i < 6; ++i)
		{
			skills[i].classRow = 0;
			skills[i].levelClassRow = -1;
			skills[i].skillType = i == 3 ? 3 : 0;
			skills[i].requiredLevel = i == 4 ? 5 : 0;
			skills[i].attackFlags = i == 5 ? 0x3000000u : 0u;
		}
		// Only skill 3 takes its per-level bonus from class row 1; the others have no level class
		// row.
		skills[3].levelClassRow = 1;
		Structs::SkillList* lists = rulestest::MakeRows<Arrays::SkillListTable>(1);
		rulestest::SetList(lists[0].skills, {0, 1, 2, 3, 4, 5});
		// Class 0: mana cost = 4 x skill level; class 1: +1 strength per passive level.
		Structs::ClassFuncList* classes = rulestest::MakeRows<Arrays::ClassTable>(2);
		// paramC is in 1/256 units, so 4 * 256 multiplies the level in property 116 by 4.
		rulestest::FillList(classes[0].functions, 1, [](Structs::ClassFunc& f, zad::u32) {
			f.targetProperty = 117;
			f.operation = 1;
			f.paramA = 0;
			f.paramB = 116;
			f.paramC = 4 * 256;
		});
		rulestest::FillList(classes[1].functions, 1, [](Structs::ClassFunc& f, zad::u32) {
			f.targetProperty = 97;
			f.operation = 1;
			f.paramA = 0;
			f.paramB = 116;
			f.paramC = 256;
		});
		Structs::Faery* faeries = rulestest::MakeRows<Arrays::FaeryTable>(5);
		for (int i = 0; i < 5; ++i)
		{
			faeries[i].element = i;
			// Four entries per faery, so faery levels run from 0 to 3, as the levelling test
			// shows.
			rulestest::SetList(faeries[i].spellsByLevel, {0, 0, 1, 1});
		}
		Structs::FaeryList* faeryLists = rulestest::MakeRows<Arrays::FaeryListTable>(1);
		rulestest::SetList(faeryLists[0].faeries, {0, 1, 2, 3, 4});
		// Both spells use class row 0, so a spell costs 4 mana per level of property 116.
		Structs::FaerySpell* spells = rulestest::MakeRows<Arrays::FaerySpellTable>(2);
		spells[0].spellClass = 0;
		spells[1].spellClass = 0;
	}

	void Hero(RecordingCharacter& c, int skillPoints = 1)
	{
		c.SetKind(Character::k_kindPlayer);
		// Set before LoadSkills, because loading a fresh hero spends one of these points.
		c.PROPS_SetInt(15, 1);
		c.PROPS_SetInt(101, skillPoints);
		c.LoadSkills();
		c.LoadFaeries();
	}
};
} // namespace

TEST_F(Skills, NewHeroStartsWithTheFirstSkillInSlotZero)
{
	RecordingCharacter c;
	Hero(c);
	EXPECT_EQ(c.GetNumSkillEntries(), 6);
	EXPECT_EQ(c.GetSkillLevel(0), 1);
	EXPECT_EQ(c.GetSkillInSlot(0), 0);
	EXPECT_EQ(c.PROPS_GetInt(101), 0);
	EXPECT_EQ(m_rules.saves, 1);
}

// Binding a skill to a second slot frees its first slot, and binding over a taken slot sets the
// previous skill's slot back to 255. -1 clears a slot, and an out-of-range slot or skill id
// changes nothing.
TEST_F(Skills, BindingShortcuts)
{
	RecordingCharacter c;
	Hero(c);
	c.SetSkillInSlot(0, 2);
	c.SetSkillInSlot(1, 2);
	EXPECT_EQ(c.GetSkillInSlot(0), -1);
	EXPECT_EQ(c.GetSkillInSlot(1), 2);
	EXPECT_EQ(c.m_skills[2].slot, 1);
	c.SetSkillInSlot(1, 3);
	EXPECT_EQ(c.m_skills[2].slot, 255);
	EXPECT_EQ(c.GetSkillInSlot(1), 3);
	c.SetSkillInSlot(1, -1);
	EXPECT_EQ(c.GetSkillInSlot(1), -1);
	EXPECT_EQ(c.m_skills[3].slot, 255);
	c.SetSkillInSlot(-1, 4);
	c.SetSkillInSlot(2, 99);
	EXPECT_EQ(c.GetSkillInSlot(2), -1);
}

// Of 30 points, one goes to the load and ten take skill 1 from 0 to 10, so 19 remain. The two
// extra calls at level 10 and the refused skill 4 spend nothing, and a single trophy 26 is granted
// over these calls.
TEST_F(Skills, LearningNeedsPointsLevelAndStopsAtTen)
{
	RecordingCharacter c;
	Hero(c, 30);
	c.IncSkill(4); // needs level 5
	EXPECT_EQ(c.GetSkillLevel(4), 0);
	for (int i = 0; i < 12; ++i)
		c.IncSkill(1);
	EXPECT_EQ(c.GetSkillLevel(1), 10);
	EXPECT_EQ(c.PROPS_GetInt(101), 30 - 1 - 10);
	EXPECT_EQ(m_rules.trophies, (std::vector<int>{26}));
	// Out-of-range skill ids are ignored.
	c.IncSkill(-1);
	c.IncSkill(6);
}

TEST_F(Skills, PassiveSkillRaisesItsBonusesThroughTheSkillSheet)
{
	RecordingCharacter c;
	Hero(c, 5);
	c.IncSkill(3);
	c.IncSkill(3);
	// Two levels through class row 1 at 256 each give a raw 2 * 256.
	EXPECT_EQ(c.PROPS_GetRaw(97), 2 * 256);
}

// Skill 0 reaches level 2, so class 0 asks 8 mana. UpdateSkills has to run after each mana change
// for IsSkillUsable to see it, and skill 5 stays unusable even when bound.
TEST_F(Skills, UsabilityFollowsManaAndDualWielding)
{
	RecordingCharacter c;
	Hero(c, 5);
	c.IncSkill(0);
	c.IncSkill(5);
	c.SetSkillInSlot(1, 5);
	c.PROPS_SetInt(29, 8); // level 2 costs 8 mana
	c.UpdateSkills();
	EXPECT_TRUE(c.IsSkillUsable(0));
	EXPECT_FALSE(c.IsSkillUsable(5)) << "needs dual wielding";
	c.PROPS_SetInt(29, 7);
	c.UpdateSkills();
	EXPECT_FALSE(c.IsSkillUsable(0));
	EXPECT_FALSE(c.IsSkillUsable(-1));
	EXPECT_FALSE(c.IsSkillUsable(6));
	EXPECT_TRUE(c.IsSkillEquippable(0));
	EXPECT_FALSE(c.IsSkillEquippable(3));
	EXPECT_FALSE(c.IsSkillAvailable(4));
}

TEST_F(Skills, SneakingIsCancelledOnTheFirstSneakSkill)
{
	RecordingCharacter c;
	Hero(c);
	c.CancelSneaking();
	EXPECT_TRUE(c.calls.empty());
	// 256 is one whole unit. Once property 139 is set, skill 5 is cancelled because it is the
	// first skill with the sneak flags.
	c.Set(139, 256);
	c.CancelSneaking();
	EXPECT_EQ(c.calls, (std::vector<std::string>{"cancel 5"}));
}

TEST_F(Skills, FaeriesUnlockLevelAndSwitch)
{
	RecordingCharacter c;
	Hero(c);
	// Faery id 9 is out of range and is ignored. Unlocking ids 1 and 3 records trophies 17 and 19,
	// while the AllFaeries option unlocks every valid id but not 5.
	EXPECT_FALSE(c.IsFaeryUnlocked(1));
	c.SetFaeryState(1, 1);
	c.SetFaeryState(3, 1);
	c.SetFaeryState(9, 1);
	EXPECT_TRUE(c.IsFaeryUnlocked(1));
	EXPECT_TRUE(m_rules.tutorial[3]);
	EXPECT_EQ(m_rules.trophies, (std::vector<int>{17, 19}));
	m_rules.options["AllFaeries"] = true;
	EXPECT_TRUE(c.IsFaeryUnlocked(4));
	EXPECT_FALSE(c.IsFaeryUnlocked(5));

	c.ChangeFaery(2);
	EXPECT_EQ(c.GetFaeryId(), 2);
	// Each faery's element equals its id, as set in SetUp, and ChangeFaery to an unknown id keeps
	// the current faery.
	EXPECT_EQ(c.GetFaeryElement(), 2);
	c.ChangeFaery(7);
	EXPECT_EQ(c.GetFaeryId(), 2);

	m_rules.trophies.clear();
	for (int s = 0; s < 4; ++s)
		c.IncFaeryLevel(s);
	EXPECT_TRUE(m_rules.trophies.empty());
	c.IncFaeryLevel(4);
	// Trophy 21 arrives only with the fifth faery's first level.
	EXPECT_EQ(m_rules.trophies, (std::vector<int>{21}));
	// Levels stop where the spell list ends.
	for (int i = 0; i < 10; ++i)
		c.IncFaeryLevel(0);
	// 3 is the last index of the four-entry spell list, and a spell lookup out of range gives
	// null.
	EXPECT_EQ(c.GetFaeryLevel(0), 3);
	EXPECT_NE(c.GetCharFaerySpell(0), nullptr);
	EXPECT_EQ(c.GetCharFaerySpell(9), nullptr);
}

TEST_F(Skills, CastingNeedsTheSpellsMana)
{
	RecordingCharacter c;
	Hero(c);
	// One level in the skill sheet makes class 0 ask 4 mana, so 3 MP is one short and 4 is enough.
	CharProperties::s_temp.properties[116] = 256;
	c.PROPS_SetInt(29, 3);
	EXPECT_FALSE(c.IsCastingPossible());
	c.PROPS_SetInt(29, 4);
	EXPECT_TRUE(c.IsCastingPossible());
}
