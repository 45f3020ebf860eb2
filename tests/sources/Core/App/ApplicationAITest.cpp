// The AI as the application runs it in a level: the level's script manager answers the hook
// lookups, the level's projectile pool is the skills' pool, the turn queue passes on once per
// frame after the updates, and the level's end leaves no AI, hook call or projectile behind.
#include "AICharacter.h"
#include "AILevelTestSupport.h"
#include "AISDefault.h"
#include "AISMonster.h"
#include "AIShapeScripts.h"
#include "ApplicationAI.h"
#include "CharacterHostStub.h"
#include "LevelHarness.h"
#include "ProjectileManager.h"
#include "RulesTestSupport.h"
#include "ScriptManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
const zad::s32 k_monsters = aitest::k_monsterFaction, k_heroes = aitest::k_heroFaction;

class ApplicationAILevel : public ::testing::Test
{
protected:
	ApplicationAILevel() : level(false)
	{
		// The AI's creation rows and links, as at application start.
		InstallApplicationAI(nullptr);
		Structs::AIProps* ai = rulestest::MakeRows<Arrays::AITable>(4);
		ai[2].sightRadius = 500.0f;
		ai[2].bodyRadius = 40.0f;
		ai[2].minAttackRange = 150.0f;
		ai[2].maxAttackRange = 400.0f;
		aitest::MakeHostileFactions();
		level.addFloor(aabb<float>(0, 0, 0, 2000, 2000, 0), 0.0f);
		level.generateTiles();
		level.host().camera.m_viewBox = aabb<float>(0, 0, -500, 2000, 2000, 500);
		CharAI::s_updateQueue.Clear();
	}
	~ApplicationAILevel() override
	{
		EndLevelAI();
		level.objects().Flush();
		ClearLevelAITurns();
		PropertyMap::DestroyPropertyMaps();
		rulestest::FreeRows<Arrays::AITable>();
		rulestest::FreeRows<Arrays::AIFactionTable>();
		UninstallApplicationAI();
	}
	AICharacter* at(const char* name, zad::s32 faction, float x, float y, int kind)
	{
		// Spawned through the creation table, as a level's characters are, and so updated
		// by the object manager every frame.
		ObjectHandle handle = level.objects().Spawn("Character", name, true);
		AICharacter* c = dynamic_cast<AICharacter*>(handle.GetObject());
		if (!c)
			return nullptr;
		c->SetVisible(true);
		c->SetActive(true);
		c->TotalSheet().properties[0] = faction;
		c->TotalSheet().properties[1] = 2;
		c->SetKind(kind);
		c->SetPosition(Point3D<float>(x, y, 0));
		c->Brain().SetScript(std::make_unique<AISDefault>());
		return c;
	}
	static bool queued(const AICharacter* c)
	{
		const auto& q = CharAI::s_updateQueue.GetQueue();
		return std::find(q.begin(), q.end(), &const_cast<AICharacter*>(c)->Brain()) != q.end();
	}

	levelharness::LevelHarness level;
};
} // namespace

TEST_F(ApplicationAILevel, LevelBeginLinksTheScriptManagerAndTheLevelsProjectilePool)
{
	BeginLevelAI(&level.objects());
	ASSERT_NE(nullptr, GetLevelProjectiles());
	EXPECT_EQ(GetLevelProjectiles(), CharAISkillScript::s_projectiles);
	ASSERT_NE(nullptr, AIBrain::s_scriptHost);
	// The hook lookups are the script manager's own answers: no level script, no hook.
	ScriptManager::s_inst.UnLoadAllScripts();
	EXPECT_EQ(-1, AIBrain::s_scriptHost->GetIDFromName("AI_Ghoul_OnDied"));
	EXPECT_EQ(-1, AIBrain::s_scriptHost->GetIDFromName(nullptr));
	EXPECT_FALSE(AIBrain::s_scriptHost->IsScriptRunning(3));

	// A projectile's impact plays on what it hit, or where it hit.
	struct Impacts : CharacterHostStub
	{
		void PlayAnimatedFX(int effect, GameObject* on, bool) override
		{
			played.push_back(std::to_string(effect) + (on ? " on" : " ?"));
		}
		void PlayAnimatedFXAt(int effect, const Point3D<float>& at) override
		{
			played.push_back(std::to_string(effect) + " at " + std::to_string(static_cast<int>(at.x)));
		}
		std::vector<std::string> played;
	} impacts;
	ICharacterHost* previous = GetCharacterHost();
	SetCharacterHost(&impacts);
	ASSERT_NE(nullptr, Projectile::GetHitEffect());
	GameObject crate;
	Projectile::GetHitEffect()(7, &crate, Point3D<float>(0, 0, 0));
	Projectile::GetHitEffect()(8, nullptr, Point3D<float>(250, 0, 0));
	EXPECT_EQ(impacts.played, (std::vector<std::string>{"7 on", "8 at 250"}));
	SetCharacterHost(previous);

	PreCacheLevelAI();
	// Ten takings with none in use find the one projectile the first made.
	EXPECT_EQ(1u, GetLevelProjectiles()->GetPool().size());
	EXPECT_FALSE(GetLevelProjectiles()->GetPool()[0].inUse);
	EndLevelAI();
	EXPECT_EQ(nullptr, GetLevelProjectiles());
	EXPECT_EQ(nullptr, CharAISkillScript::s_projectiles);
}

TEST_F(ApplicationAILevel, MonsterTakesItsTurnThroughTheFrameQueueAndTargetsTheHero)
{
	BeginLevelAI(&level.objects());
	// The queue passes on after the frame's updates, as the level frame does.
	level.onFrame([](zad::u32 dt) { UpdateLevelAI(static_cast<zad::s32>(dt)); });
	AICharacter* hero = at("Hero", k_heroes, 1000, 1000, 0);
	AICharacter* ghoul = at("Ghoul", k_monsters, 1200, 1000, 4);
	// The "Character" row builds the AI's characters.
	ASSERT_NE(nullptr, hero);
	ASSERT_NE(nullptr, ghoul);
	ghoul->Brain().SetScript(std::make_unique<AISMonster>());
	ASSERT_TRUE(queued(hero));
	ASSERT_TRUE(queued(ghoul));
	EXPECT_EQ(nullptr, ghoul->AI_GetTarget());

	// Two characters at 180 ms a turn: within 25 frames of 40 ms both had theirs.
	int frames = 0;
	while (ghoul->AI_GetTarget() != hero && frames < 25)
	{
		level.step(40);
		++frames;
	}
	EXPECT_EQ(hero, ghoul->AI_GetTarget()) << "after " << frames << " frames";
	EXPECT_TRUE(hero->Brain().AI_IsAggroed());

	// The level ends: hook calls and pool first, then the objects; no AI stays queued.
	EndLevelAI();
	level.objects().Flush();
	ClearLevelAITurns();
	EXPECT_TRUE(CharAI::s_updateQueue.GetQueue().empty());
	EXPECT_EQ(0u, CharAI::s_externScriptCallQueue.GetSize());
	EXPECT_EQ(nullptr, CharAISkillScript::s_projectiles);
}
