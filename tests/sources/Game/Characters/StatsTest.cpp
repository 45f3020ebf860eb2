/*
 * Checks the hit-point, mana and experience rules of Character: regeneration capped at the
 * maximum, regen ticks in and out of combat, experience scaled by difficulty with level ups and a
 * level cap, trophies every ten levels, spending mana, stat points and clamping. SetUp fills
 * template row 2 with level 1 and maxima of 100 XP, 100 HP and 50 MP, all in 1/256 units, and each
 * test applies it with SetTemplate(2) before touching properties.
 */
#include "CharacterTestSupport.h"

using namespace chartest;

namespace
{
class Stats : public CharacterRules
{
protected:
	void SetUp() override
	{
		CharacterRules::SetUp();
		Structs::CharacterProperties& tpl = Arrays::CharacterTable::members[2];
		tpl.properties[15] = 256;       // level 1
		tpl.properties[23] = 100 * 256; // Max_XP
		tpl.properties[26] = 100 * 256; // Max_HP
		tpl.properties[30] = 50 * 256;  // Max_MP
	}
};
} // namespace

TEST_F(Stats, RegenerationStopsAtTheMaximum)
{
	const struct
	{
		zad::s32 hp, amount, after;
	} cases[] = {{40, -1, 100}, {95, 10, 100}, {105, 10, 105}, {50, 10, 60}, {50, 0, 50}};
	for (const auto& c : cases)
	{
		RecordingCharacter ch;
		ch.SetTemplate(2);
		ch.PROPS_SetInt(25, c.hp);
		ch.RegenHP(c.amount == -1 ? -1 : c.amount * 256);
		EXPECT_EQ(ch.GetHP(), c.after) << c.hp << " + " << c.amount;
	}
}

TEST_F(Stats, RegenTickUsesCombatRatesAndNegativeMeansFull)
{
	RecordingCharacter ch;
	ch.SetTemplate(2);
	ch.PROPS_SetInt(25, 10);
	// Property 28 is the rate used when RegenTick is passed true and property 27 the rate when
	// passed false. 27 adds one HP (10 to 11), while 28 is negative and refills to 100.
	ch.Set(28, -256);
	ch.Set(27, 256);
	ch.RegenTick(false);
	EXPECT_EQ(ch.GetHP(), 11);
	ch.RegenTick(true);
	EXPECT_EQ(ch.GetHP(), 100);
}

TEST_F(Stats, ExperienceWithDifficultyAndLevelUps)
{
	m_rules.hasDifficulty = true;
	// 384 / 256 = 1.5, so 50 XP becomes 75 XP, which is 19200 raw.
	m_rules.difficulty.xpScale = 384;
	RecordingCharacter ch;
	ch.SetKind(Character::k_kindPlayer);
	ch.SetTemplate(2);
	ch.GiveXP(50 * 256);
	EXPECT_EQ(ch.PROPS_GetRaw(22), 19200);
	// 100 XP scaled is 38400 raw, and 19200 + 38400 = 57600 passes Max_XP (25600). The hero gains
	// one level, XP resets to 0, HP and MP are refilled, and the "levelup" call is made.
	ch.GiveXP(100 * 256); // 38400 more: above Max_XP, one level, the rest lost
	EXPECT_EQ(ch.GetLevel(), 2);
	EXPECT_EQ(ch.PROPS_GetRaw(22), 0);
	EXPECT_EQ(ch.GetHP(), 100);
	EXPECT_EQ(ch.GetMP(), 50);
	EXPECT_TRUE(m_rules.tutorial[7]);
	EXPECT_TRUE(m_rules.tutorial[0]);
	EXPECT_TRUE(m_rules.tutorial[5]);
	EXPECT_EQ(ch.calls, (std::vector<std::string>{"levelup"}));

	RecordingCharacter monster;
	monster.SetTemplate(2);
	// A character not set to the player kind gains no levels from XP.
	monster.GiveXP(500 * 256);
	EXPECT_EQ(monster.GetLevel(), 1);
}

TEST_F(Stats, AtTheCapExperienceStopsAtTheThreshold)
{
	RecordingCharacter ch;
	ch.SetKind(Character::k_kindPlayer);
	ch.SetTemplate(2);
	ch.PROPS_SetInt(15, 49); // saved 49 + base 1
	ch.GiveXP(300 * 256);
	EXPECT_EQ(ch.GetLevel(), 50);
	ch.GiveXP(300 * 256);
	EXPECT_EQ(ch.GetLevel(), 50);
	// At level 50 extra XP stops at the threshold, with raw XP equal to Max_XP.
	EXPECT_EQ(ch.PROPS_GetRaw(22), ch.PROPS_GetRaw(23));
}

TEST_F(Stats, LevelTrophies)
{
	const struct
	{
		int from;
		std::vector<int> trophies;
	} cases[] = {{8, {}}, {9, {0}}, {19, {1, 0}}, {29, {2, 1, 0}}, {39, {3, 2, 1, 0}}, {49, {4, 3, 2, 1, 0}}};
	for (const auto& c : cases)
	{
		RecordingCharacter ch;
		ch.SetKind(Character::k_kindPlayer);
		ch.SetTemplate(2);
		// Saved levels add to the template's base level 1, so from - 1 gives a level of from.
		ch.PROPS_SetInt(15, c.from - 1);
		m_rules.trophies.clear();
		ch.LevelUp();
		EXPECT_EQ(ch.GetLevel(), c.from + 1);
		EXPECT_EQ(m_rules.trophies, c.trophies) << c.from;
	}
}

TEST_F(Stats, ManaUseAndGodMana)
{
	RecordingCharacter ch;
	ch.SetTemplate(2);
	ch.PROPS_SetInt(29, 20);
	// Asking for more than the current MP (21 against 20) fails and spends nothing. A spend that
	// succeeds marks skills dirty, while GOD_MANA succeeds without spending or marking.
	EXPECT_FALSE(ch.UseMana(21 * 256));
	EXPECT_TRUE(ch.UseMana(5 * 256));
	EXPECT_EQ(ch.GetMP(), 15);
	EXPECT_TRUE(ch.m_skillsDirty);
	ch.m_skillsDirty = false;
	m_rules.options["GOD_MANA"] = true;
	EXPECT_TRUE(ch.UseMana(1000 * 256));
	EXPECT_EQ(ch.GetMP(), 15);
	EXPECT_FALSE(ch.m_skillsDirty);
}

TEST_F(Stats, StatPointsRaiseStatsAndSave)
{
	RecordingCharacter ch;
	ch.SetTemplate(2);
	// With no stat points in property 96 nothing changes and nothing is saved. Each spent point
	// then raises one stat and saves once.
	ch.IncStatStr();
	EXPECT_EQ(ch.PROPS_GetInt(97), 0);
	EXPECT_EQ(m_rules.saves, 0);
	ch.PROPS_AddInt(96, 2);
	ch.IncStatStr();
	ch.IncStatNrg();
	EXPECT_EQ(ch.PROPS_GetInt(97), 1);
	EXPECT_EQ(ch.PROPS_GetInt(100), 1);
	EXPECT_EQ(ch.PROPS_GetInt(96), 0);
	EXPECT_EQ(m_rules.saves, 2);
}

TEST_F(Stats, ValidateClampsToTheMaxima)
{
	RecordingCharacter ch;
	ch.SetTemplate(2);
	ch.PROPS_SetInt(25, 150);
	ch.PROPS_SetInt(29, 10);
	// HP 150 is clamped to 100, and MP 10 stays below its maximum of 50, which gives 10 / 50 =
	// 0.2.
	ch.ValidateHPMP();
	EXPECT_EQ(ch.GetHP(), 100);
	EXPECT_EQ(ch.GetMP(), 10);
	EXPECT_FLOAT_EQ(ch.GetHPPercent(), 1.0f);
	EXPECT_FLOAT_EQ(ch.GetMPPercent(), 0.2f);
}
