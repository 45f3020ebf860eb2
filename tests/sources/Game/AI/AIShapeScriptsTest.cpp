// Skill shapes used by real characters of a level of the harness: whom single, dual, cone and
// area skills reach (against scenes computed by an independent numpy model), seen through the
// projectiles the skill fires at each victim, and where summons appear.
#include "AICharacter.h"
#include "AISDefault.h"
#include "AIShapeScripts.h"
#include "AIShapes.h"
#include "LevelHarness.h"
#include "ProjectileManager.h"
#include "RulesTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
const zad::s32 k_monsters = 1, k_heroes = 2;
const zad::s32 k_row = 2;
// The skill-tree property that names a character's skill list.
const zad::s32 k_skillTree = 20;

struct Person
{
	float x, y;
	bool enemy;
	bool inCone;
	bool inAoe;
};
struct Scene
{
	float lookAngle;
	float cone;
	float reach;
	std::vector<Person> people;
};
const Scene k_scenes[] = {
#include "ShapeScenes.inc"
};

class ShapeLevel : public ::testing::Test
{
protected:
	ShapeLevel() : level(false), pool(&level.objects())
	{
		ProjectileManager::RegisterFactory();
		AICharacter::RegisterFactory();
		Structs::AIProps* ai = rulestest::MakeRows<Arrays::AITable>(8);
		ai[k_row].sightRadius = 2000.0f;
		ai[k_row].bodyRadius = 40.0f;
		Structs::AIFactions* f = rulestest::MakeRows<Arrays::AIFactionTable>(5);
		rulestest::FillList(f[k_monsters].relations, 2, [](Structs::AIFaction& e, zad::u32 i) {
			e.faction = i == 0 ? k_heroes : k_monsters;
			e.relation = i == 0 ? -1 : 1;
		});
		skill = rulestest::MakeRows<Arrays::SkillTable>(1);
		skill->usesProjectile = 1;
		skill->projectileRow = 0;
		Structs::SkillList* lists = rulestest::MakeRows<Arrays::SkillListTable>(2);
		rulestest::SetList(lists[1].skills, {0});
		Structs::Projectile* p = rulestest::MakeRows<Arrays::ProjectileTable>(1);
		p->speed = 100.0f;
		p->lifetime = 5000;
		p->range = -1.0f;
		level.addFloor(aabb<float>(0, 0, 0, 2000, 2000, 0), 0.0f);
		level.generateTiles();
		level.host().camera.m_viewBox = aabb<float>(0, 0, -500, 2000, 2000, 500);
		CharAISkillScript::s_projectiles = &pool;
	}
	~ShapeLevel() override
	{
		CharAISkillScript::s_projectiles = nullptr;
		pool.Flush();
		level.objects().Flush();
		PropertyMap::DestroyPropertyMaps();
		rulestest::FreeRows<Arrays::AITable>();
		rulestest::FreeRows<Arrays::AIFactionTable>();
		rulestest::FreeRows<Arrays::SkillTable>();
		rulestest::FreeRows<Arrays::SkillListTable>();
		rulestest::FreeRows<Arrays::ProjectileTable>();
	}
	AICharacter* at(const std::string& name, zad::s32 faction, float x, float y)
	{
		AICharacter* c = new AICharacter();
		level.objects().Add(c, name.c_str(), "Character");
		c->SetVisible(true);
		c->TotalSheet().properties[0] = faction;
		c->TotalSheet().properties[1] = k_row;
		c->SetKind(4);
		c->SetPosition(Point3D<float>(x, y, 0));
		c->Brain().SetScript(std::make_unique<AISDefault>());
		return c;
	}
	//! The user of the skill: its skill list holds the skill at entry 0, which it uses.
	AICharacter* user(float x, float y, float lookAngle)
	{
		AICharacter* u = at("User", k_monsters, x, y);
		u->TotalSheet().properties[k_skillTree] = 1;
		u->BaseSheet().properties[k_skillTree] = 1; // kept when the total sheet is computed again
		u->SetRotation(Point3D<float>(0, 0, lookAngle));
		u->Brain().m_skillIndex = 0;
		return u;
	}
	//! The targets of the projectiles fired so far, in firing order ("-": straight ahead).
	std::vector<std::string> Fired() const
	{
		std::vector<std::string> names;
		for (const ProjectileManager::Entry& e : pool.GetPool())
		{
			if (!e.inUse)
				continue;
			GameObject* t = e.projectile->GetTarget();
			names.push_back(t ? t->GetName() : std::string("-"));
		}
		return names;
	}

	levelharness::LevelHarness level;
	ProjectileManager pool;
	Structs::Skill* skill = nullptr;
};
} // namespace

TEST_F(ShapeLevel, ConeAndAreaReachWhomTheModelSays)
{
	ASSERT_GT(sizeof(k_scenes) / sizeof(k_scenes[0]), 0u);
	int scene = 0;
	for (const Scene& s : k_scenes)
	{
		skill->reach = s.reach;
		skill->shapeParam = static_cast<zad::s32>(s.cone);
		AICharacter* u = user(1000, 1000, s.lookAngle);
		std::vector<std::string> cone, aoe;
		for (size_t i = 0; i < s.people.size(); ++i)
		{
			const Person& p = s.people[i];
			const std::string name = "P" + std::to_string(i);
			at(name, p.enemy ? k_heroes : k_monsters, p.x, p.y);
			if (p.inCone)
				cone.push_back(name);
			if (p.inAoe)
				aoe.push_back(name);
		}
		AISSCone::Inst().OnSkill(u);
		EXPECT_EQ(Fired(), cone) << "scene " << scene;
		pool.Flush();
		AISSAoe::Inst().OnSkill(u);
		EXPECT_EQ(Fired(), aoe) << "scene " << scene;
		pool.Flush();
		level.objects().Flush();
		++scene;
	}
}

TEST_F(ShapeLevel, NinetyDegreeConeHitsAt44AndMissesAt46)
{
	skill->reach = 400.0f;
	skill->shapeParam = 90;
	AICharacter* u = user(1000, 1000, 0.0f); // looks along (0, -1)
	const float r = 200.0f, rad = 0.017453292f;
	at("At44", k_heroes, 1000 + r * std::sin(44 * rad), 1000 - r * std::cos(44 * rad));
	at("At46", k_heroes, 1000 - r * std::sin(46 * rad), 1000 - r * std::cos(46 * rad));
	AISSCone::Inst().OnSkill(u);
	EXPECT_EQ(Fired(), (std::vector<std::string>{"At44"}));
}

TEST_F(ShapeLevel, SingleSkillWithoutEnemyInReachFiresStraightAhead)
{
	skill->reach = 100.0f;
	AICharacter* u = user(1000, 1000, 0.0f);
	AICharacter* far = at("Far", k_heroes, 1000, 1500);
	u->AI_SetTarget(far);
	EXPECT_TRUE(AISSSingle::Inst().OnPreSkill(u));
	EXPECT_FALSE(u->Brain().m_shapeHasTarget);
	EXPECT_EQ(u->AI_GetTarget(), far); // the previous target again
	AISSSingle::Inst().OnSkill(u);
	EXPECT_EQ(Fired(), (std::vector<std::string>{"-"}));
	// Firing lets the target go.
	EXPECT_EQ(u->AI_GetTarget(), nullptr);

	// An enemy comes within reach: the nearest is chosen and hit.
	pool.Flush();
	at("Near", k_heroes, 1000, 1150);
	EXPECT_TRUE(AISSSingle::Inst().OnPreSkill(u));
	EXPECT_TRUE(u->Brain().m_shapeHasTarget);
	AISSSingle::Inst().OnSkill(u);
	EXPECT_EQ(Fired(), (std::vector<std::string>{"Near"}));
}

TEST_F(ShapeLevel, DualSkillHitsASurvivingFirstTargetTwiceAndElseTheNearestWithinItsDistance)
{
	skill->reach = 100.0f;
	skill->shapeParam = 300; // the distance of the second hit
	AICharacter* u = user(1000, 1000, 0.0f);
	AICharacter* first = at("First", k_heroes, 1000, 1150);
	at("Close", k_heroes, 1000, 1400);
	at("Beyond", k_heroes, 1000, 1800);
	u->AI_SetTarget(first);
	ASSERT_TRUE(AISSDual::Inst().OnPreSkill(u));
	AISSDual::Inst().OnSkill(u);
	EXPECT_EQ(Fired(), (std::vector<std::string>{"First", "First"}));
	EXPECT_EQ(u->AI_GetTarget(), first);

	pool.Flush();
	first->m_dead = true; // died of the first hit: the nearest other enemy within 300 units
	u->Brain().m_shapeHasTarget = true;
	u->AI_SetTarget(first);
	AISSDual::Inst().OnSkill(u);
	EXPECT_EQ(Fired(), (std::vector<std::string>{"First", "Close"}));
	first->m_dead = false;
}

TEST_F(ShapeLevel, SummonsReplaceTheMinionOfTheSameSkillAndAvoidWalls)
{
	skill->usesProjectile = 0;
	// The user stands 100 units from the floor's west edge and looks west (-1, 0).
	AICharacter* u = user(100, 1000, -1.5707964f);
	const zad::u32 counter = AIGetMinionCounter();
	ASSERT_TRUE(AISSSummon::Inst().OnPreSkill(u));
	AISSSummon::Inst().OnSkill(u);
	Character* first = u->Brain().GetMinion(0);
	ASSERT_NE(first, nullptr);
	// Ahead is off the floor: the look turned by 90 degrees gives (0, -1), 200 units south.
	EXPECT_NEAR(first->GetPosition().x, 100.0f, 0.01f);
	EXPECT_NEAR(first->GetPosition().y, 800.0f, 0.01f);
	EXPECT_EQ(first->AI_GetMaster(), u);
	EXPECT_EQ(first->m_summoner, u);
	AISSSummon::Inst().OnSkill(u);
	Character* second = u->Brain().GetMinion(0);
	ASSERT_NE(second, nullptr);
	EXPECT_NE(second, first);
	EXPECT_TRUE(first->IsDead());
	EXPECT_FALSE(second->IsDead());
	EXPECT_EQ(AIGetMinionCounter(), counter + 2);
	char name[32];
	std::snprintf(name, sizeof(name), "Minion_%05u", counter + 1);
	EXPECT_EQ(second->GetName(), name);
}

namespace
{
const zad::s32 k_mp = 29, k_snsManaCost = 117;
// Skill entries of the user's list.
const int k_aoeInstant = 0, k_coneChannelled = 1, k_toggle = 2, k_unknownShape = 3, k_passive = 4, k_dualWield = 5;

//! The user's skill list holds an instant area skill, a channelled cone, a toggle, an instant
//! skill of an unknown shape, a passive skill and an instant one that needs two weapons.
class SkillUse : public ShapeLevel
{
protected:
	SkillUse()
	{
		skills = rulestest::MakeRows<Arrays::SkillTable>(6);
		auto set = [](Structs::Skill& s, const char* shape, zad::s32 type) {
			rulestest::SetText(s.shapeName, shape);
			s.skillType = type;
			s.usesProjectile = 1;
			s.projectileRow = 0;
			s.reach = 300.0f;
			s.classRow = -1;
		};
		set(skills[k_aoeInstant], "__aoe__", 0);
		set(skills[k_coneChannelled], "__cone__", 1);
		set(skills[k_toggle], "", 2);
		set(skills[k_unknownShape], "__square__", 0);
		set(skills[k_passive], "__aoe__", 3);
		set(skills[k_dualWield], "__aoe__", 0);
		skills[k_dualWield].attackFlags = 0x1000000;
		Structs::SkillList* lists = rulestest::MakeRows<Arrays::SkillListTable>(2);
		rulestest::SetList(lists[1].skills, {0, 1, 2, 3, 4, 5});
		// Property rules: every property fixed to its base, but mana, kept on the total sheet.
		Structs::CharacterProperties* rules = rulestest::MakeRows<Arrays::CharacterTable>(2);
		for (zad::s32 id = 0; id < CharProperties::k_count; ++id)
			rules[1].properties[id] = CharProperties::k_ruleFixed;
		rules[1].properties[k_mp] = CharProperties::k_ruleDirectTotal;
	}
	~SkillUse() override { rulestest::FreeRows<Arrays::CharacterTable>(); }
	//! A user with mana and a skill cost on its total sheet, its skills bound.
	AICharacter* caster(zad::s32 mana, zad::s32 cost)
	{
		AICharacter* u = user(1000, 1000, 0.0f);
		u->SM_SetIdleState(false, nullptr);
		u->TotalSheet().properties[k_mp] = mana << 8;
		u->TotalSheet().properties[k_snsManaCost] = cost << 8;
		u->AI_SetSkills();
		return u;
	}
	Structs::Skill* skills = nullptr;
};
} // namespace

TEST_F(SkillUse, SkillsBindTheSharedShapeOfTheirRow)
{
	AICharacter* u = caster(10, 3);
	EXPECT_EQ(u->GetSkillScript(k_aoeInstant), &AISSAoe::Inst());
	EXPECT_EQ(u->GetSkillScript(k_coneChannelled), &AISSCone::Inst());
	EXPECT_EQ(u->GetSkillScript(k_toggle), nullptr);
	EXPECT_EQ(u->GetSkillScript(k_unknownShape), nullptr);
	EXPECT_EQ(u->GetSkillScript(k_passive), nullptr);
	EXPECT_NE(u->GetSkillInfo(k_toggle), nullptr);
	EXPECT_EQ(u->GetSkillInfo(k_aoeInstant), nullptr);
}

TEST_F(SkillUse, InstantSkillPaysItsManaAndAppliesOnceAtTheSectionEnd)
{
	AICharacter* u = caster(2, 3);
	at("Near", k_heroes, 1000, 1200);
	at("Friend", k_monsters, 1000, 900);
	u->AI_BeginSkill(k_aoeInstant); // 2 mana, the skill costs 3
	EXPECT_FALSE(u->SM_IsUsingSkill());
	EXPECT_EQ(u->PROPS_GetRaw(k_mp), 2 << 8);

	u->TotalSheet().properties[k_mp] = 10 << 8;
	u->AI_BeginSkill(k_aoeInstant);
	ASSERT_TRUE(u->SM_IsUsingSkill());
	EXPECT_EQ(u->Brain().m_skillIndex, k_aoeInstant);
	EXPECT_EQ(u->PROPS_GetRaw(k_mp), 7 << 8);
	EXPECT_TRUE(Fired().empty()); // nothing before the animation says so
	const zad::s32 k_sectionEnd = 23;
	u->RaiseAIEvent(k_sectionEnd, nullptr);
	EXPECT_EQ(Fired(), (std::vector<std::string>{"Near"}));
	EXPECT_TRUE(u->IsSkillApplied());
	// Starting again while the skill runs does nothing; a second section end applies nothing.
	u->AI_BeginSkill(k_aoeInstant);
	EXPECT_EQ(u->PROPS_GetRaw(k_mp), 7 << 8);
	if (u->SM_IsUsingSkill())
		u->RaiseAIEvent(k_sectionEnd, nullptr);
	EXPECT_EQ(Fired().size(), 1u);
}

TEST_F(SkillUse, SkillsThatCannotStartLeaveTheCharacterAsItWas)
{
	AICharacter* u = caster(10, 3);
	struct Case
	{
		const char* what;
		int index;
	};
	const Case cases[] = {
		{"a channelled shape refuses the pre-channel step", k_coneChannelled},
		{"unknown shape", k_unknownShape},
		{"passive", k_passive},
		{"two weapons needed", k_dualWield},
		{"past the list", 9},
	};
	for (const Case& c : cases)
	{
		u->AI_BeginSkill(c.index);
		EXPECT_FALSE(u->SM_IsUsingSkill()) << c.what;
		EXPECT_EQ(u->PROPS_GetRaw(k_mp), 10 << 8) << c.what;
		EXPECT_FALSE(u->GetChannel().IsChanneling()) << c.what;
	}
	u->m_dead = true;
	u->AI_BeginSkill(k_aoeInstant);
	EXPECT_FALSE(u->SM_IsUsingSkill());
	u->m_dead = false;
}

TEST_F(SkillUse, ToggledSkillSwitchesOnAndOffAndStaysOnWithoutDuration)
{
	AICharacter* u = caster(10, 3);
	EXPECT_FALSE(u->AI_IsSkillTriggered(k_toggle));
	u->AI_BeginSkill(k_toggle);
	EXPECT_TRUE(u->AI_IsSkillTriggered(k_toggle));
	EXPECT_EQ(u->GetSkillInfo(k_toggle)->duration, 0); // unlimited
	for (int tick = 0; tick < 3; ++tick)
		u->RaiseAIEvent(AIBrain::k_tickEvent, nullptr);
	EXPECT_TRUE(u->AI_IsSkillTriggered(k_toggle));
	u->AI_BeginSkill(k_toggle);
	EXPECT_FALSE(u->AI_IsSkillTriggered(k_toggle));
	u->AI_BeginSkill(k_toggle);
	u->AI_CancelSkill(k_toggle); // as sneaking's end does
	EXPECT_FALSE(u->AI_IsSkillTriggered(k_toggle));
	// Levelling binds again: the sheet stays off.
	u->AI_SetSkills();
	EXPECT_FALSE(u->AI_IsSkillTriggered(k_toggle));
}

TEST_F(SkillUse, InstantSkillStartsAfterAToggleWhoseAnimationCannotPlay)
{
	// The toggle's animation row is not in the (empty) animation table: waiting for its end
	// would hold the character in the animation state, where skills are refused.
	AICharacter* u = caster(10, 3);
	at("Near", k_heroes, 1000, 1200);
	u->AI_BeginSkill(k_toggle);
	EXPECT_TRUE(u->SM_IsIdle());
	u->AI_BeginSkill(k_toggle);
	ASSERT_FALSE(u->AI_IsSkillTriggered(k_toggle));
	u->AI_BeginSkill(k_aoeInstant);
	EXPECT_TRUE(u->SM_IsUsingSkill());
}

TEST_F(SkillUse, TheCharacterLayerSeesTheRunningAndTheToggledSkillsAsActive)
{
	AICharacter* u = caster(10, 3);
	const Character& asCharacter = *u;
	for (int entry : {k_aoeInstant, k_toggle})
		EXPECT_FALSE(asCharacter.IsSkillActive(entry)) << entry;
	// A toggled skill is active while it is on.
	u->AI_BeginSkill(k_toggle);
	EXPECT_TRUE(asCharacter.AI_IsSkillTriggered(k_toggle));
	EXPECT_TRUE(asCharacter.IsSkillActive(k_toggle));
	u->AI_BeginSkill(k_toggle);
	EXPECT_FALSE(asCharacter.IsSkillActive(k_toggle));
}

TEST_F(SkillUse, TheCharacterLayerSeesTheInstantSkillTheSkillStateRunsAsActive)
{
	AICharacter* u = caster(10, 3);
	const Character& asCharacter = *u;
	EXPECT_FALSE(asCharacter.IsSkillActive(k_aoeInstant));
	// An instant skill is active while the skill state runs it, and only that entry.
	u->AI_BeginSkill(k_aoeInstant);
	ASSERT_TRUE(u->SM_IsUsingSkill());
	EXPECT_EQ(k_aoeInstant, asCharacter.AI_GetCurrentSkill());
	EXPECT_TRUE(asCharacter.IsSkillActive(k_aoeInstant));
	EXPECT_FALSE(asCharacter.IsSkillActive(k_coneChannelled));
}
