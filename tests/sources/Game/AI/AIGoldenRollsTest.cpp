// Golden random sequences of the AI's actions on real characters of a level of the harness: an
// area and a cone skill, both-hands skills, a trap's scan, the damage-over-time tick and the
// blows of an attack animation. Every blow a character takes, the combat sounds played and the
// seed afterwards must be what ai_rolls_model.py computes from the same seed and characters, so
// the order and the count of the draws each action causes are pinned.
#include "AICharacter.h"
#include "AILevelTestSupport.h"
#include "AISFollower.h"
#include "AISMonster.h"
#include "AISPlayer.h"
#include "LevelHarness.h"
#include "Random.h"
#include "RulesTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace
{
struct Prop
{
	zad::s32 id, value;
};
struct Blow
{
	zad::s32 damage;
	zad::u32 outcome, slow;
	zad::s32 hpAfter;
};
bool operator==(const Blow& a, const Blow& b)
{
	return a.damage == b.damage && a.outcome == b.outcome && a.slow == b.slow && a.hpAfter == b.hpAfter;
}
std::ostream& operator<<(std::ostream& out, const Blow& b)
{
	return out << "{damage " << b.damage << ", outcome 0x" << std::hex << b.outcome << ", slow 0x" << b.slow
			   << std::dec << ", hp " << b.hpAfter << "}";
}
struct Person
{
	const char* name;
	zad::s32 faction;
	bool player;
	float x, y;
	//! Weapon families in hand, -1 for an empty hand.
	zad::s32 mainFamily, offFamily;
	bool twoHanded;
	//! A shield in the off hand (which then holds no weapon).
	bool shield;
	std::vector<Prop> props;
	//! The blows the character takes, in order.
	std::vector<Blow> blows;
};
struct DotEntry
{
	int source;
	zad::s32 ms, damage, element;
};
struct GoldenCase
{
	const char* action;
	zad::s32 seed;
	zad::u32 skillFlags;
	zad::s32 element;
	//! The first acts (the skill's user, the trap, the attacker) or, for "dot", is hit.
	std::vector<Person> people;
	std::vector<DotEntry> dots;
	std::vector<int> sounds;
	zad::s32 seedAfter;
};
struct SoundRow
{
	std::vector<zad::s32> death, hurt, strikeA, strikeB;
	zad::u8 takesStrikeA, takesStrikeB;
};
// Computed by ai_rolls_model.py.
#include "AIGoldenRolls.inc"

const zad::s32 k_aiRow = 2;
// Skill lists 1, 2 and 3 hold the area, cone and single-target skill rows 0, 1 and 2.
const char* const k_shapes[] = {"aoe", "cone", "single"};
// Item rows: 0-6 main-hand weapons of families 0-6, 7-13 off-hand weapons, 14-20 two-handed,
// 21 a shield.
const zad::s32 k_families = 7, k_shieldRow = 3 * k_families;
// Properties.
const zad::s32 k_faction = 0, k_ai = 1, k_hp = 25, k_mp = 29, k_skillTree = 20, k_faeryList = 21, k_snsMin = 118,
			   k_snsMax = 119;
// AI events and texts.
const zad::s32 k_sectionEnd = 23, k_animationEvent = 28;
const int k_missText = 16392, k_dodgeText = 16394;

//! A character that keeps every blow the combat formulas hand it: the damage (the aggro it adds
//! is the damage), the outcome bits its reactions and floating texts show, and its hit points
//! once the blow's texts are shown.
class Watched : public AICharacter
{
public:
	void AI_AddAggro(Character* from, zad::s32 amount) override
	{
		m_open.damage = amount;
		AICharacter::AI_AddAggro(from, amount);
	}
	void SM_SetDodgingState(Character* from, bool force) override
	{
		m_open.outcome |= k_dodge;
		AICharacter::SM_SetDodgingState(from, force);
	}
	void SM_SetBlockingState(Character* from, bool force) override
	{
		m_open.outcome |= k_block;
		AICharacter::SM_SetBlockingState(from, force);
	}
	void SM_SetInjureState(Character* from, bool force) override
	{
		m_open.outcome |= k_hurt;
		AICharacter::SM_SetInjureState(from, force);
	}
	void SM_SetKnockBackState(bool down, Character* from, bool force) override
	{
		m_open.outcome |= k_knockBack;
		AICharacter::SM_SetKnockBackState(down, from, force);
	}
	void SM_SetStunState(int ms, Character* from, bool force) override
	{
		m_open.outcome |= k_stun;
		AICharacter::SM_SetStunState(ms, from, force);
	}
	void SM_SetScareState(int ms, Character* from, bool force) override
	{
		m_open.outcome |= k_fear;
		AICharacter::SM_SetScareState(ms, from, force);
	}
	void AI_SetSpeed(int ms, float factor) override
	{
		m_open.slow |= k_slowed;
		AICharacter::AI_SetSpeed(ms, factor);
	}
	void ShowScrollingCombatText(const char* style, int id, int value, zad::u32) override
	{
		if (id == k_missText)
			m_open.outcome |= k_miss;
		if (value != -1 && std::strstr(style, "crit"))
			m_open.outcome |= k_critical;
		// A miss, a dodge or the damage value is the last text of a blow.
		if (id != k_missText && id != k_dodgeText && value == -1)
			return;
		m_open.hpAfter = PROPS_GetRaw(k_hp);
		blows.push_back(m_open);
		m_open = Blow{-1, 0, 0, 0};
	}

	std::vector<Blow> blows;

private:
	Blow m_open{-1, 0, 0, 0};
};

//! Sets a property on the base and the total sheet, so it holds whatever its rule.
void Put(Character& c, zad::s32 id, zad::s32 raw)
{
	c.BaseSheet().properties[id] = raw;
	c.TotalSheet().properties[id] = raw;
}

class GoldenRolls : public ::testing::Test
{
protected:
	GoldenRolls() : level(false)
	{
		Structs::AIProps* ai = rulestest::MakeRows<Arrays::AITable>(8);
		ai[k_aiRow].sightRadius = 500.0f;
		ai[k_aiRow].bodyRadius = 40.0f;
		aitest::MakeHostileFactions();
		// Property rules: every property fixed to its base, but the hit points, the mana and the
		// skill damage, which play and the trap write on the total sheet.
		Structs::CharacterProperties* rules = rulestest::MakeRows<Arrays::CharacterTable>(2);
		for (zad::s32 id = 0; id < CharProperties::k_count; ++id)
			rules[1].properties[id] = CharProperties::k_ruleFixed;
		for (zad::s32 id : {k_hp, k_mp, k_snsMin, k_snsMax})
			rules[1].properties[id] = CharProperties::k_ruleDirectTotal;
		skills = rulestest::MakeRows<Arrays::SkillTable>(3);
		Structs::SkillList* lists = rulestest::MakeRows<Arrays::SkillListTable>(4);
		for (int i = 0; i < 3; ++i)
		{
			const std::string shape = std::string("__") + k_shapes[i] + "__";
			rulestest::SetText(skills[i].shapeName, shape.c_str());
			skills[i].reach = 300.0f;
			skills[i].shapeParam = 90;
			skills[i].classRow = -1;
			rulestest::SetList(lists[i + 1].skills, {i});
		}
		Structs::Item* items = rulestest::MakeRows<Arrays::ItemTable>(k_shieldRow + 1);
		for (zad::s32 i = 0; i < 3 * k_families; ++i)
		{
			const zad::s32 kind = i / k_families;
			items[i].nameStringId = items[i].qualifierStringId = -1;
			items[i].itemType = kind == 1 ? 1 : 0;
			items[i].equipSlot = kind == 0 ? 1 : (kind == 1 ? 2 : -4);
			items[i].weaponFamily = i % k_families;
		}
		items[k_shieldRow].nameStringId = items[k_shieldRow].qualifierStringId = -1;
		items[k_shieldRow].itemType = ItemInventory::k_itemTypeShield;
		items[k_shieldRow].equipSlot = 2;
		items[k_shieldRow].weaponFamily = -1;
		const zad::u32 soundRows = sizeof(k_soundRows) / sizeof(k_soundRows[0]);
		Structs::CharSounds* sounds = rulestest::MakeRows<Arrays::CharSoundsTable>(soundRows);
		for (zad::u32 i = 0; i < soundRows; ++i)
		{
			rulestest::SetList(sounds[i].deathSounds, k_soundRows[i].death);
			rulestest::SetList(sounds[i].hurtSounds, k_soundRows[i].hurt);
			rulestest::SetList(sounds[i].strikeSoundsA, k_soundRows[i].strikeA);
			rulestest::SetList(sounds[i].strikeSoundsB, k_soundRows[i].strikeB);
			sounds[i].receivesStrikeA = k_soundRows[i].takesStrikeA;
			sounds[i].receivesStrikeB = k_soundRows[i].takesStrikeB;
		}
		// Faery row e has element e; faery list 0 holds the five.
		Structs::Faery* faeries = rulestest::MakeRows<Arrays::FaeryTable>(5);
		for (int e = 0; e < 5; ++e)
			faeries[e].element = e;
		rulestest::SetList(rulestest::MakeRows<Arrays::FaeryListTable>(1)->faeries, {0, 1, 2, 3, 4});
		m_rules.hasDifficulty = true;
		m_rules.difficulty.damageToPlayer = k_damageToPlayer;
		m_rules.difficulty.damageToOthers = k_damageToOthers;
		level.addFloor(aabb<float>(0, 0, 0, 2000, 2000, 0), 0.0f);
		level.generateTiles();
		level.host().camera.m_viewBox = aabb<float>(0, 0, -500, 2000, 2000, 500);
		level.onFrame([this](zad::u32) {
			if (ticking)
				ticking->Update();
		});
	}
	~GoldenRolls() override
	{
		Random::s_seed = 0;
		level.objects().Flush();
		PropertyMap::DestroyPropertyMaps();
		rulestest::FreeRows<Arrays::AITable>();
		rulestest::FreeRows<Arrays::AIFactionTable>();
		rulestest::FreeRows<Arrays::CharSoundsTable>();
		rulestest::FreeAllRuleTables();
	}

	//! The character of a case where the case puts it, with its properties and weapons.
	Watched* Place(const Person& p)
	{
		Watched* c = new Watched();
		level.objects().Add(c, p.name, "Character");
		c->SetVisible(true);
		c->SetKind(p.player ? Character::k_kindPlayer : Character::k_kindMonster);
		Put(*c, k_faction, p.faction);
		Put(*c, k_ai, k_aiRow);
		for (const Prop& q : p.props)
			Put(*c, q.id, q.value);
		c->SetPosition(Point3D<float>(p.x, p.y, 0));
		c->SetRotation(Point3D<float>(0, 0, 0)); // looks along (0, -1)
		if (p.mainFamily != -1)
			Hold(*c, (p.twoHanded ? 2 * k_families : 0) + p.mainFamily, 1);
		if (p.offFamily != -1)
			Hold(*c, k_families + p.offFamily, 2);
		if (p.shield)
			Hold(*c, k_shieldRow, 2);
		if (p.player)
			c->Brain().SetScript(std::make_unique<AISPlayer>());
		else
			c->Brain().SetScript(std::make_unique<AISDefault>());
		return c;
	}
	static void Hold(Character& c, zad::s32 itemRow, int slot)
	{
		c.EquipItemToSlot(slot, c._AddItemInstance(new ItemInstance(itemRow, 1), true, false));
	}

	//! The user begins the case's skill; its section end applies it.
	void UseSkill(const GoldenCase& c, const std::vector<Watched*>& cast)
	{
		int row = 0;
		while (std::strcmp(k_shapes[row], c.action) != 0)
			++row;
		skills[row].attackFlags = c.skillFlags;
		skills[row].element = c.element;
		Watched* user = cast[0];
		Put(*user, k_skillTree, row + 1);
		user->AI_SetSkills();
		user->SM_SetIdleState(false, nullptr);
		if (row == 2)
			user->AI_SetTarget(cast[1]);
		Random::s_seed = c.seed;
		user->AI_BeginSkill(0);
		ASSERT_TRUE(user->SM_IsUsingSkill()) << c.seed;
		user->RaiseAIEvent(k_sectionEnd, nullptr);
	}

	//! One update of the trap with every enemy in its sight as the case places them; before it,
	//! with a master, an update with everyone else out of sight teaches it its element.
	void SpringTrap(const GoldenCase& c, const std::vector<Watched*>& cast)
	{
		Watched* trap = cast[0];
		trap->SetKind(Character::k_kindTrap);
		trap->Brain().SetScript(std::make_unique<AISFollower_Trap>());
		const auto& script = static_cast<const AISFollower_Trap&>(*trap->Brain().GetScript());
		CharAI::s_updateQueue.Clear();
		CharAI::s_updateQueue.Add(&trap->Brain());
		Random::s_seed = c.seed;
		if (c.element != -1)
		{
			Watched* master = cast[1];
			Put(*master, k_faeryList, 0);
			master->m_faeryId = c.element;
			trap->AI_SetMaster(master);
			for (size_t i = 2; i < cast.size(); ++i)
				cast[i]->SetPosition(Point3D<float>(1900, 100 + 100 * static_cast<float>(i), 0));
			trap->Update();
			ASSERT_EQ(script.GetElement(), c.element) << c.seed;
			for (size_t i = 2; i < cast.size(); ++i)
				cast[i]->SetPosition(Point3D<float>(c.people[i].x, c.people[i].y, 0));
		}
		trap->Update();
		EXPECT_EQ(script.GetState(), AISFollower_Trap::Spent) << c.seed;
	}

	//! The entries arrive in the case's order; the victim's own clock brings the tick.
	void TickDots(const GoldenCase& c, const std::vector<Watched*>& cast)
	{
		Watched* victim = cast[0];
		for (const DotEntry& d : c.dots)
			victim->AI_AddDot(d.ms, d.damage, d.element, cast[static_cast<size_t>(d.source) + 1]);
		ticking = victim;
		Random::s_seed = c.seed;
		// 74 frames of 40 ms: 2960 ms, no tick yet.
		level.stepFrames(74);
		EXPECT_TRUE(victim->blows.empty()) << c.seed;
		EXPECT_EQ(Random::s_seed, c.seed);
		level.step(40);
		ticking = nullptr;
	}

	//! The attack animation's blow events: the main hand, then the off hand when it holds a weapon.
	void Strike(const GoldenCase& c, const std::vector<Watched*>& cast)
	{
		Watched* attacker = cast[0];
		if (!c.people[0].player)
			attacker->Brain().SetScript(std::make_unique<AISMonster>());
		attacker->AI_SetTarget(cast[1]);
		attacker->_SetMiscState(CharStateMachine::CS_ATTACK);
		Random::s_seed = c.seed;
		attacker->RaiseAIEvent(k_animationEvent, const_cast<char*>("attack_mainhand"));
		if (c.people[0].offFamily != -1)
			attacker->RaiseAIEvent(k_animationEvent, const_cast<char*>("attack_offhand"));
	}

	void Run(const GoldenCase& c)
	{
		std::vector<Watched*> cast;
		for (const Person& p : c.people)
			cast.push_back(Place(p));
		m_rules.sounds.clear();
		const std::string action = c.action;
		if (action == "trap")
			SpringTrap(c, cast);
		else if (action == "dot")
			TickDots(c, cast);
		else if (action == "melee")
			Strike(c, cast);
		else
			UseSkill(c, cast);
		for (size_t i = 0; i < cast.size(); ++i)
			EXPECT_EQ(cast[i]->blows, c.people[i].blows) << c.action << " seed " << c.seed << " " << c.people[i].name;
		EXPECT_EQ(m_rules.sounds, c.sounds) << c.action << " seed " << c.seed;
		EXPECT_EQ(Random::s_seed, c.seedAfter) << c.action << " seed " << c.seed;
		level.objects().Flush();
	}

	//! Runs every case of the action; there must be some.
	void RunAll(const char* action)
	{
		int n = 0;
		for (const GoldenCase& c : k_cases)
		{
			if (std::strcmp(c.action, action) != 0)
				continue;
			Run(c);
			++n;
		}
		EXPECT_GT(n, 0) << action;
	}

	rulestest::RecordingRules m_rules;
	levelharness::LevelHarness level;
	Structs::Skill* skills = nullptr;
	Watched* ticking = nullptr;
};
} // namespace

TEST_F(GoldenRolls, AreaSkillRollsOncePerEnemyInReachInListOrder)
{
	RunAll("aoe");
}

TEST_F(GoldenRolls, ConeSkillRollsOncePerEnemyInFrontInListOrder)
{
	RunAll("cone");
}

TEST_F(GoldenRolls, BothHandsSkillRollsOncePerHeldWeaponMainHandFirst)
{
	RunAll("single");
}

TEST_F(GoldenRolls, TrapHitsEveryEnemyOfItsScanWithOneSpellRollEach)
{
	RunAll("trap");
}

TEST_F(GoldenRolls, DamageOverTimeTickRollsEveryEntryInArrivalOrder)
{
	RunAll("dot");
}

TEST_F(GoldenRolls, AttackAnimationBlowsRollOneMeleeAttackEach)
{
	RunAll("melee");
}
