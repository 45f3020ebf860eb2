/*
 * Checks Character's static attack path. _F_CalculateResult turns two characters' properties and
 * the global Random::s_seed into an AttackResult, and F_ApplyResult and F_ApplyScrollingCombatText
 * then act on that result. Tests write base properties through RecordingCharacter::Set, which
 * recombines them under CharacterRules' rule words. Values are in 256ths, so 10 * 256 is 10
 * points. Rolls are made repeatable by seeding s_seed, often through SeedFor, and outcomes are
 * read from the result, the recorded hook calls, the texts and the rules' trophy list. TearDown
 * resets the seed to 0 so no seed leaks into the next test.
 */
#include "CharacterTestSupport.h"

#include "Random.h"

#include <climits>

using namespace chartest;

namespace
{
struct Prop
{
	zad::s32 id, value;
};
struct GoldenRoll
{
	zad::s32 seed;
	zad::u32 flags;
	zad::s32 element, fixed;
	std::vector<Prop> attacker, victim;
	zad::s32 damage, dotDuration, dotDamage;
	zad::u32 outcome, slow;
	zad::s32 resultElement, seedAfter;
};
// Computed by combat_model.py.
const GoldenRoll k_golden[] = {
#include "CombatGolden.inc"
};

class Combat : public CharacterRules
{
protected:
	void TearDown() override
	{
		Random::s_seed = 0;
		CharacterRules::TearDown();
	}

	// The first seed whose first two percentage draws are h and d.
	static zad::s32 SeedFor(int h, int d)
	{
		// Brute force: each trial resets s_seed and then draws twice. When no seed below
		// 20,000,000 gives the pair, the result is -1.
		for (zad::s32 seed = 0; seed < 20000000; ++seed)
		{
			Random::s_seed = seed;
			if (Random::GetRandom(100) == h && Random::GetRandom(100) == d)
				return seed;
		}
		return -1;
	}

	// Outcome of a melee roll with equal ratings, the attacker `levels` above the victim.
	zad::u8 Melee(int h, int d, int levels, zad::s32 victimDodge = 0)
	{
		RecordingCharacter a, v;
		// Property 15 holds the level here. With levels 10 the attacker gets 20 * 256 against the
		// victim's 10 * 256.
		a.Set(15, (10 + levels) * 256);
		v.Set(15, 10 * 256);
		v.Set(43, victimDodge);
		a.Set(55, 256);
		a.Set(56, 256);
		Random::s_seed = SeedFor(h, d);
		Character::AttackResult r;
		Character::_F_CalculateResult(r, &a, &v, Character::k_meleeFlags, -1, -1, 0);
		return r.outcome;
	}
};
} // namespace

TEST_F(Combat, RollsMatchTheIndependentModel)
{
	for (const GoldenRoll& g : k_golden)
	{
		RecordingCharacter a, v;
		for (const Prop& p : g.attacker)
			a.Set(p.id, p.value);
		for (const Prop& p : g.victim)
			v.Set(p.id, p.value);
		Random::s_seed = g.seed;
		Character::AttackResult r;
		Character::_F_CalculateResult(r, &a, &v, g.flags, -1, g.element, g.fixed);
		EXPECT_EQ(r.damage, g.damage) << "seed " << g.seed;
		EXPECT_EQ(r.dotDuration, g.dotDuration) << "seed " << g.seed;
		EXPECT_EQ(r.dotDamage, g.dotDamage) << "seed " << g.seed;
		EXPECT_EQ(r.outcome, g.outcome) << "seed " << g.seed;
		EXPECT_EQ(r.slow, g.slow) << "seed " << g.seed;
		EXPECT_EQ(r.element, g.resultElement) << "seed " << g.seed;
		EXPECT_EQ(r.flags, g.flags);
		EXPECT_EQ(Random::s_seed, g.seedAfter) << "seed " << g.seed;
	}
}

TEST_F(Combat, HitChanceByLevelDifference)
{
	// h is the first draw and d the second. In the first six rows d is 99, so no dodge interferes.
	// At equal levels, draws 0 to 74 hit, which is 75 of 100. At 30 levels below, 49 still hits
	// and 50 misses.
	const struct
	{
		int h, d, levels;
		bool hit;
	} cases[] = {
		{74, 99, 0, true},   {75, 99, 0, false},  // 75 per cent at equal levels
		{94, 99, 10, true},  {95, 99, 10, false}, // 95 per cent ten levels above
		{97, 99, 20, true},  {98, 99, 20, false}, // past the cap: 98 and 99 always miss
		{99, 0, 40, false},  {49, 0, -30, true},  // below 50 always hits
		{50, 0, -30, false},
	};
	for (const auto& c : cases)
	{
		const zad::u8 outcome = Melee(c.h, c.d, c.levels);
		EXPECT_EQ((outcome & (Character::k_miss | Character::k_dodge)) == 0, c.hit)
			<< "h " << c.h << " levels " << c.levels;
	}
}

TEST_F(Combat, RollsBelowFiftyCannotBeDodged)
{
	// Property 43 at 100 * 256 is the victim's dodge. A first draw of 60 is dodged, but 49 is not.
	EXPECT_EQ(Melee(49, 0, 0, 100 * 256) & Character::k_dodge, 0);
	EXPECT_NE(Melee(60, 0, 0, 100 * 256) & Character::k_dodge, 0);
}

TEST_F(Combat, MissUsesTwoDrawsHitEightPlusDamage)
{
	RecordingCharacter a, v;
	a.Set(55, 256);
	a.Set(56, 256); // no damage draw
	for (int h : {98, 10})
	{
		// The number of draws is checked by replaying them. The seed after the attack must equal
		// the seed after 2 draws for a miss at 98, or after 8 draws for a hit at 10.
		const zad::s32 seed = SeedFor(h, 0);
		Random::s_seed = seed;
		Character::AttackResult r;
		Character::_F_CalculateResult(r, &a, &v, Character::k_meleeFlags, -1, -1, 0);
		const zad::s32 after = Random::s_seed;
		Random::s_seed = seed;
		for (int i = 0; i < (h == 98 ? 2 : 8); ++i)
			Random::GetRandom(100);
		EXPECT_EQ(after, Random::s_seed) << "h " << h;
	}
}

TEST_F(Combat, SpellRollsHitBelowTheCapWhateverTheRatings)
{
	RecordingCharacter a, v;
	// The victim's property 108 is 200 * 256, yet with spell flags, draws of 0, 50 and 97 never
	// miss.
	v.Set(108, 200 * 256);
	for (int h : {0, 50, 97})
	{
		Random::s_seed = SeedFor(h, 99);
		Character::AttackResult r;
		Character::_F_CalculateResult(r, &a, &v, Character::k_spellFlags, -1, 0, 0);
		EXPECT_EQ(r.outcome & Character::k_miss, 0) << h;
	}
}

TEST_F(Combat, ArmourFloorAndFullResistance)
{
	RecordingCharacter a, v;
	a.Set(55, 10 * 256);
	a.Set(56, 10 * 256);
	a.Set(70, 5 * 256);
	a.Set(71, 5 * 256);
	a.Set(72, 0); // fire
	v.Set(47, 500 * 256);
	v.Set(50, 150 * 256);
	Random::s_seed = SeedFor(10, 99);
	Character::AttackResult r;
	Character::_F_CalculateResult(r, &a, &v, Character::k_meleeFlags, -1, -1, 0);
	ASSERT_EQ(r.outcome & Character::k_miss, 0);
	// Weapon part at the 1-point floor, elemental part max(-armour, 256): 2 points.
	EXPECT_EQ(r.damage, 512);
	EXPECT_EQ(r.element, 0);
}

TEST_F(Combat, DifficultyScalingKeepsNoDamageAndAvoidsOverflow)
{
	const struct
	{
		zad::s32 damage, factor, expected;
	} cases[] = {
		{-1, 256, -1}, {-1, 384, -1}, {-1, 1, -1}, {1000, 384, 1500}, {1000, 128, 500},
		{9999 * 65536, 384, 982941696}, {9999 * 65536, 1024, INT_MAX},
	};
	// A factor of 256 is 1.0, so 1000 × 384 / 256 = 1500. 9999 × 65536 = 655,294,464, and times
	// 384 that is past 32 bits, so 982,941,696 only comes from a wider product. Times 1024 it
	// gives 2,621,177,856, which is clamped to INT_MAX. -1 stays -1 at every factor.
	for (const auto& c : cases)
		EXPECT_EQ(Character::_ScaleDamage(c.damage, c.factor), c.expected) << c.damage << " x " << c.factor;
}

TEST_F(Combat, GodModeRunsReactionsButAppliesNoDamage)
{
	m_rules.options["GOD"] = true;
	RecordingCharacter a, v;
	v.SetKind(Character::k_kindPlayer);
	v.Set(25, 100 * 256);
	Character::AttackResult r;
	Character::_F_ResetResult(r);
	r.damage = 50 * 256;
	r.outcome = Character::k_block | Character::k_hurt | Character::k_knockBack | Character::k_stun | Character::k_fear;
	r.slow = Character::k_slowed;
	Character::F_ApplyResult(r, &a, &v);
	// In GOD mode the player's property 25 is unchanged, yet each reaction hook still runs in
	// order. The stun, fear and slow lengths come out 0 from the reset result.
	EXPECT_EQ(v.PROPS_GetRaw(25), 100 * 256);
	EXPECT_EQ(v.calls, (std::vector<std::string>{"block", "hurt", "knockback", "stun 0", "fear 0", "slow 0"}));
}

TEST_F(Combat, KillingBlowClearsStunAndRunsNoReaction)
{
	RecordingCharacter a, v;
	v.Set(25, 10 * 256);
	Character::AttackResult r;
	Character::_F_ResetResult(r);
	r.damage = 20 * 256;
	r.outcome = Character::k_stun | Character::k_hurt;
	Character::F_ApplyResult(r, &a, &v);
	EXPECT_TRUE(v.IsDead());
	EXPECT_EQ(v.PROPS_GetRaw(25), 0);
	// The 20 * 256 blow takes the 10 * 256 that is left down to 0. Aggro gets the full 5120, not
	// the 2560 actually removed, and no hurt or stun hook follows.
	EXPECT_EQ(v.calls, (std::vector<std::string>{"aggro 5120"}));
	EXPECT_EQ(a.GetComboCounter(), 1);
}

TEST_F(Combat, GoldPaidDamageIsBoundedByThePurseIn64Bits)
{
	const struct
	{
		zad::s32 gold, damage, applied, goldLeft;
	} cases[] = {
		{10, 20 * 256, 10 * 256, 0},
		{100, 20 * 256, 20 * 256, 80},
		// Above 8,388,607 gold, gold x 256 no longer fits 32 bits.
		{999999999, 50 * 256, 50 * 256, 999999949},
		{0, 20 * 256, 0, 0},
	};
	// Applied damage is the smaller of gold × 256 and the damage. 10 gold buys 2560 of the 5120
	// and empties the purse, 100 gold covers all of it and keeps 80, and 0 gold applies nothing.
	for (const auto& c : cases)
	{
		RecordingCharacter a, v;
		a.m_gold = c.gold;
		v.Set(25, 1000000 * 256);
		Character::AttackResult r;
		Character::_F_ResetResult(r);
		r.flags = Character::k_flagGoldPaid;
		r.damage = c.damage;
		Character::F_ApplyResult(r, &a, &v);
		EXPECT_EQ(v.PROPS_GetRaw(25), 1000000 * 256 - c.applied) << c.gold;
		EXPECT_EQ(a.GetGold(), c.goldLeft) << c.gold;
	}
}

TEST_F(Combat, BigBlowsOfThePlayerUnlockTrophies)
{
	RecordingCharacter player, v;
	player.SetKind(Character::k_kindPlayer);
	v.Set(26, 1000 * 256);
	v.Set(25, 1000 * 256);
	// 38400 is 150 points against victim properties 25 and 26 at 1000 points. 60000 against a
	// victim with 40 points unlocks trophies 8 and 9 as well.
	v.HitFor(38400, &player);
	EXPECT_EQ(m_rules.trophies, (std::vector<int>{5, 6, 7}));
	m_rules.trophies.clear();
	RecordingCharacter fresh;
	fresh.Set(26, 40 * 256);
	fresh.Set(25, 40 * 256);
	fresh.HitFor(60000, &player);
	EXPECT_EQ(m_rules.trophies, (std::vector<int>{5, 6, 7, 8, 9}));
}

TEST_F(Combat, CombatTextStylesAndColours)
{
	RecordingCharacter a, v;
	Character::AttackResult r;
	Character::_F_ResetResult(r);
	r.outcome = Character::k_miss;
	Character::F_ApplyScrollingCombatText(r, &a, &v);
	r.outcome = Character::k_block | Character::k_critical | Character::k_fear;
	r.damage = 3 * 256;
	Character::F_ApplyScrollingCombatText(r, &a, &v);
	// A miss shows in the block style with id 16392. The fear shows in the stun style. The
	// critical shows its damage as 3, which is 768 / 256, with -1 in place of an id.
	EXPECT_EQ(v.texts, (std::vector<std::string>{"anim_sct_block 16392 -1 4294934272", "anim_sct_block 16393 -1 4294934272",
												 "anim_sct_stun 16398 -1 4294934272", "anim_sct_crit -1 3 4294967040"}));
}
