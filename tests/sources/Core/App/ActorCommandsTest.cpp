// The level scripts' actor and door commands as the application carries them out: scripts
// written by the independent level-script writer run frame by frame in a level of the harness,
// on real doors and real characters, through the application's level host.
#include "AICharacter.h"
#include "AISDefault.h"
#include "AppTestSupport.h"
#include "Application.h"
#include "ApplicationLevelHost.h"
#include "Door.h"
#include "GameStates.h"
#include "Interactives.h"
#include "LevelHarness.h"
#include "Level.h"
#include "LevelHost.h"
#include "PropertyMap.h"
#include "RulesTestSupport.h"
#include "SavegameManager.h"
#include "ScriptManager.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
std::vector<uint8_t> fixture(const std::string& name)
{
	std::ifstream in(std::string(ACTOR_SCRIPTS_DIR) + "/" + name, std::ios::binary);
	return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

//! A character whose clip plays (the harness has no scenes to play one from): its animator
//! stays "playing" until the animation is stopped.
class PlayingCharacter : public AICharacter
{
public:
	void StartClip() { m_stopped = false; }
};

//! Answers hook-set lookups for the AI: "AI_Boss_OnDied" is script 7; nothing else exists.
class HookScripts : public IAIScriptHost
{
public:
	zad::s32 GetIDFromName(const char* name) override { return std::string(name) == "AI_Boss_OnDied" ? 7 : -1; }
	bool IsScriptRunning(zad::s32) override { return true; }
	void StartScript(zad::s32) override {}
};

class ActorCommands : public ::testing::Test
{
protected:
	ActorCommands() : level(false), host(nullptr)
	{
		// Character properties all kept directly in the total sheet.
		Structs::CharacterProperties* rules = rulestest::MakeRows<Arrays::CharacterTable>(2);
		for (zad::s32 id = 0; id < CharProperties::k_count; ++id)
			rules[1].properties[id] = CharProperties::k_ruleDirectTotal;
		Interactives::InstallFactories();
		SetLevelHost(&host);
		level.addFloor(aabb<float>(0, 0, 0, 4000, 4000, 0), 0.0f);
		level.generateTiles();
		level.onFrame([](zad::u32) { ScriptManager::s_inst.ExecuteAllScripts(); });
		ScriptManager& m = ScriptManager::s_inst;
		m.UnLoadAllScripts();
		const std::vector<uint8_t> names = fixture("actor_pyscriptnames.bin");
		const std::vector<uint8_t> scripts = fixture("actor_pyscripts.bin");
		loaded = m.LoadScriptNameBytes(names.data(), names.size(), false, "actor") &&
				 m.LoadScriptBytes(scripts.data(), scripts.size(), false, "actor");
	}
	~ActorCommands() override
	{
		ScriptManager::s_inst.UnLoadAllScripts();
		CharAI::s_externScriptCallQueue.Clear();
		AIBrain::s_scriptHost = nullptr;
		level.objects().Flush();
		PropertyMap::DestroyPropertyMaps();
		rulestest::FreeRows<Arrays::AnimTable>();
		rulestest::FreeRows<Arrays::CharacterTable>();
		SetLevelHost(nullptr);
	}

	Door* door(const char* name, bool opened)
	{
		TiXmlDocument doc;
		const std::string xml =
			std::string("<Object gametype=\"Door\" name=\"") + name + "\" position=\"1000,1000,0\" data=\"Oak\"/>";
		doc.Parse(xml.c_str());
		ObjectHandle handle = level.objects().LoadFromXML(doc.RootElement(), nullptr);
		for (int i = 0; i < 1000 && !level.objects().InitPost(); ++i)
		{
		}
		Door* d = dynamic_cast<Door*>(handle.GetObject());
		if (d)
		{
			d->InitFinal();
			if (!opened)
				d->Close(true);
		}
		return d;
	}
	template <class T = AICharacter>
	T* character(const char* name)
	{
		T* c = new T();
		level.objects().Add(c, name, "Character");
		c->SetPosition(Point3D<float>(1000, 1000, 0));
		c->SetVisible(true);
		c->Brain().SetScript(std::make_unique<AISDefault>());
		return c;
	}
	int id(const char* script) const { return ScriptManager::s_inst.GetIDFromName(script, false); }
	//! Starts the script; the index of the command that holds it after each frame, -1 once it
	//! has ended.
	std::vector<int> run(const char* script, int frames)
	{
		std::vector<int> at;
		ScriptManager::s_inst.StartScript(id(script));
		for (int i = 0; i < frames; ++i)
		{
			level.step();
			at.push_back(ScriptManager::s_inst.IsScriptRunning(id(script))
							 ? ScriptManager::s_inst.GetContext(id(script))->command
							 : -1);
		}
		return at;
	}

	levelharness::LevelHarness level;
	ApplicationLevelHost host;
	bool loaded = false;
};

TEST_F(ActorCommands, OpenDoorWithWaitHoldsTheScriptUntilTheDoorReportsOpen)
{
	ASSERT_TRUE(loaded);
	Door* gate = door("Gate", false);
	ASSERT_NE(nullptr, gate);
	ASSERT_FALSE(gate->IsOpened());
	// The "Open" clip is in flight: the request is ignored and the open state comes with the
	// clip's event.
	gate->m_animating = true;
	std::vector<int> at = run("GateCycle", 3);
	EXPECT_EQ((std::vector<int>{0, 0, 0}), at);
	gate->Opened();
	gate->m_animating = false;
	level.step();
	// Open reported: CloseDoor (no wait) closes it at once out of any room, the Wait passes.
	EXPECT_FALSE(ScriptManager::s_inst.IsScriptRunning(id("GateCycle")));
	EXPECT_FALSE(gate->IsOpened());
}

TEST_F(ActorCommands, OpenDoorOutOfAnyRoomSwitchesAtOnceAndHoldsNothing)
{
	ASSERT_TRUE(loaded);
	Door* gate = door("Gate", false);
	ASSERT_NE(nullptr, gate);
	std::vector<int> at = run("GateCycle", 1);
	EXPECT_EQ(std::vector<int>{-1}, at);
	EXPECT_FALSE(gate->IsOpened()); // opened, then closed by the next command
}

TEST_F(ActorCommands, CloseDoorWithWaitHoldsWhileTheDoorStillReportsOpen)
{
	ASSERT_TRUE(loaded);
	Door* gate = door("Gate", true);
	ASSERT_NE(nullptr, gate);
	ASSERT_TRUE(gate->IsOpened());
	gate->m_animating = true;
	EXPECT_EQ((std::vector<int>{0, 0}), run("CloseGate", 2));
	// The door goes away during the wait: its handle finds nothing and the script goes on.
	level.objects().MarkForDeletion(gate);
	level.step();
	level.step();
	EXPECT_FALSE(ScriptManager::s_inst.IsScriptRunning(id("CloseGate")));
}

TEST_F(ActorCommands, DoorCommandsOnSomethingElseOrNothingDoNotHold)
{
	ASSERT_TRUE(loaded);
	AICharacter* hero = character("Hero");
	EXPECT_EQ(std::vector<int>{-1}, run("NotADoor", 1));
	EXPECT_FALSE(hero->IsDead());
}

TEST_F(ActorCommands, SetActorMasterGivesTheCharacterAMasterAndItsFlags)
{
	ASSERT_TRUE(loaded);
	AICharacter* hero = character("Hero");
	AICharacter* minion = character("Minion");
	run("MasterMissing", 1);
	EXPECT_EQ(nullptr, minion->AI_GetMaster());
	EXPECT_FALSE(minion->Brain().m_boundToMaster);
	run("Master", 1);
	EXPECT_EQ(hero, minion->AI_GetMaster());
	EXPECT_TRUE(minion->Brain().m_dieWithMaster);
	EXPECT_FALSE(minion->Brain().m_boundToMaster);
	EXPECT_FALSE(minion->m_forgetMaster);
}

TEST_F(ActorCommands, HookCommandsActOnTheRunningHooksCharacterOnly)
{
	ASSERT_TRUE(loaded);
	HookScripts scripts;
	AIBrain::s_scriptHost = &scripts;
	AICharacter* boss = character("Boss");
	boss->TotalSheet().properties[26] = 200 << 8; // Max_HP
	boss->SetHP(60);
	// No hook runs: nothing changes.
	run("Hook", 1);
	EXPECT_EQ(60, boss->GetHP());
	EXPECT_FALSE(boss->Brain().Hooks().IsTimerOn());

	CharAI::s_externScriptCallQueue.Call(scripts, 7, boss);
	ASSERT_EQ(boss, CharAI::s_externScriptCallQueue.GetRunningCharacter());
	// The HP bits and the timer bits that fired before are armed again by the commands.
	std::vector<const char*> fired;
	boss->Brain().Hooks().AICmd_EnableTimer(true);
	boss->Brain().Hooks().Update(0.3f, 2500, fired);
	boss->Brain().Hooks().AICmd_EnableTimer(false);
	ASSERT_NE(0u, boss->Brain().Hooks().GetBits());
	run("Hook", 1);
	EXPECT_EQ(100, boss->GetHP()); // 50 % of 200, regenerated
	EXPECT_TRUE(boss->Brain().Hooks().IsTimerOn());
	EXPECT_EQ(0u, boss->Brain().Hooks().GetTimer());
	EXPECT_EQ(0u, boss->Brain().Hooks().GetBits());
	EXPECT_EQ(7, boss->Brain().Hooks().GetHook("OnDied"));
	run("HookLowers", 1);
	EXPECT_EQ(40, boss->GetHP());
}

TEST_F(ActorCommands, PlayActorAnimWithWaitHoldsWhileRowSlotPlusTwoPlays)
{
	Structs::AnimTpl* rows = rulestest::MakeRows<Arrays::AnimTable>(8);
	for (int r = 0; r < 8; ++r)
		rulestest::FillList(rows[r].steps, 1, [](Structs::AnimStep& s, zad::u32) { s.clip = 1; });
	PlayingCharacter* hero = character<PlayingCharacter>("Hero");
	ASSERT_TRUE(loaded);
	ScriptManager::s_inst.InitCommands();
	hero->StartClip();
	EXPECT_EQ((std::vector<int>{0, 0, 0}), run("Anim", 3));
	// Slot 1: rows 3 and 7 carry the two animations; the character plays row 3.
	EXPECT_EQ(4, Arrays::AnimTable::members[3].steps[0].clip);
	EXPECT_EQ(5, Arrays::AnimTable::members[7].steps[0].clip);
	EXPECT_EQ(3, hero->ANIM_GetLevelEntry(0).row);
	hero->ANIM_Stop();
	level.step();
	EXPECT_FALSE(ScriptManager::s_inst.IsScriptRunning(id("Anim")));
}

TEST_F(ActorCommands, PlayActorAnimWithoutAClipToPlayHoldsNothing)
{
	Structs::AnimTpl* rows = rulestest::MakeRows<Arrays::AnimTable>(8);
	for (int r = 0; r < 8; ++r)
		rulestest::FillList(rows[r].steps, 1, [](Structs::AnimStep& s, zad::u32) { s.clip = 1; });
	character("Hero");
	ASSERT_TRUE(loaded);
	ScriptManager::s_inst.InitCommands();
	EXPECT_EQ(std::vector<int>{-1}, run("Anim", 1));
}
} // namespace

namespace
{
TEST_F(ActorCommands, CutsceneMovesTheHeroPlaysItsAnimationAndOpensTheGateInTurn)
{
	Structs::AnimTpl* rows = rulestest::MakeRows<Arrays::AnimTable>(8);
	for (int r = 0; r < 8; ++r)
		rulestest::FillList(rows[r].steps, 1, [](Structs::AnimStep& s, zad::u32) { s.clip = 1; });
	ASSERT_TRUE(loaded);
	Door* gate = door("Gate", false);
	ASSERT_NE(nullptr, gate);
	PlayingCharacter* hero = character<PlayingCharacter>("Hero");
	hero->SetPosition(Point3D<float>(400, 400, 0));
	hero->InitPost();
	hero->InitFinal();
	ScriptManager::s_inst.InitCommands();
	hero->StartClip();
	gate->m_animating = true; // its "Open" clip is already in flight
	const Point3D<float> start = hero->GetPosition();
	// MoveActor passes at once; PlayActorAnim holds while the hero's clip plays.
	EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1}), run("Cutscene", 5));
	// The hero has reached the gate.
	EXPECT_NEAR(gate->GetPosition().x, hero->GetPosition().x, 1.0f);
	EXPECT_NEAR(gate->GetPosition().y, hero->GetPosition().y, 1.0f);
	EXPECT_NE(start.x, hero->GetPosition().x);
	hero->ANIM_Stop();
	level.step();
	// OpenDoor holds until the gate reports open.
	EXPECT_EQ(2, ScriptManager::s_inst.GetContext(id("Cutscene"))->command);
	level.step();
	EXPECT_EQ(2, ScriptManager::s_inst.GetContext(id("Cutscene"))->command);
	gate->Opened();
	gate->m_animating = false;
	level.step();
	EXPECT_FALSE(ScriptManager::s_inst.IsScriptRunning(id("Cutscene")));
	EXPECT_TRUE(gate->IsOpened());
}

TEST_F(ActorCommands, PlayerDeathCountComesFromTheRunningLevelsPlayer)
{
	EXPECT_EQ(-1, host.GetPlayerDeathCount()); // no level
	Level running("050_TEST_gvmerge.xml", 0);
	Level* const before = GSLevel::s_level;
	GSLevel::s_level = &running;
	EXPECT_EQ(-1, host.GetPlayerDeathCount()); // no player
	AICharacter* hero = character("Hero");
	hero->TotalSheet().properties[17] = 3 << 8; // "DeathCount", 8.8 fixed point
	running.SetPlayer(hero);
	EXPECT_EQ(3, host.GetPlayerDeathCount());
	hero->TotalSheet().properties[17] = 0;
	EXPECT_EQ(0, host.GetPlayerDeathCount());
	running.SetPlayer(nullptr);
	GSLevel::s_level = before;
}
} // namespace

TEST(LevelHostUnload, ThePlayersLevelGoesToTheCharacterLevelOfTheSave)
{
	AppFolder folder;
	Application app;
	app.InitSDL(nullptr, 0, 0, 320, 480);
	ASSERT_NE(nullptr, app.m_savegameManager);
	ApplicationLevelHost* host = GetApplicationLevelHost(&app);
	app.m_savegameManager->m_characterLevel = 4;
	{
		// Without a player the saved value stays.
		Level running("050_TEST_gvmerge.xml", 0);
		host->UnloadLevel(running);
		EXPECT_EQ(4, app.m_savegameManager->m_characterLevel);
	}
	Character hero;
	hero.TotalSheet().properties[15] = (7 << 8) + 200; // "Level", 8.8 fixed point: the whole part
	Level running("050_TEST_gvmerge.xml", 0);
	running.SetPlayer(&hero);
	host->UnloadLevel(running);
	EXPECT_EQ(7, app.m_savegameManager->m_characterLevel);
	running.SetPlayer(nullptr);
	app.Quit();
}
