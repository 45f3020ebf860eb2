// Triggers in a level of the harness: activation counts and delays counted in frames, trigger
// zones that run their level script when the player walks in (not while it still runs), a
// trigger object used once, and level exits that load a level or the world map and grant the
// trophies of leaving far from the entry.
#include "InteractivesTestSupport.h"
#include "Level.h"
#include "Trigger.h"
#include "Zone.h"

#include <memory>

using namespace interactivestest;

namespace
{
const ::testing::Environment* const s_tables = ::testing::AddGlobalTestEnvironment(new PropertyTables);

//! The player: a plain object with a 100-unit box, moved by the test.
class Walker : public GameObject
{
public:
	Walker() { SetThisClassName("TestWalker"); }
	bool IsUpdatable() const override { return false; }
	void place(float x, float y)
	{
		SetRelativeAABB(aabb<float>(-50, -50, 0, 50, 50, 100));
		SetPosition(Point3D<float>(x, y, 0));
	}
};

class Triggers : public InteractivesLevel
{
protected:
	Triggers()
	{
		// One room over the whole floor, in view of the camera.
		load<RoomZone>("<Object gametype=\"RoomZone\" name=\"Hall\" position=\"2000,2000,0\" "
					   "dimensions=\"4000,4000,400\"/>");
		level.host().camera.m_viewBox = aabb<float>(0, 0, -100, 4000, 4000, 400);
		walker = new Walker();
		level.objects().Add(walker, "Hero", "TestWalker");
		walker->InitProperties();
		walker->LoadDefaultProperties();
		walker->place(3500, 3500);
		level.host().player = walker;
	}

	Walker* walker;
};

TEST(Trigger, CanActivateFollowsCountAndDelay)
{
	struct Case
	{
		int count;
		int activations;
		int delayLeft;
		bool expected;
	};
	const Case cases[] = {
		{0, 0, 0, false},	// a count of 0 never activates
		{1, 0, 0, true},	{1, 1, 0, false}, {3, 2, 0, true},	 {3, 2, 1, false},
		{-1, 1000, 0, true}, // a negative count never runs out
		{-1, 5, -40, true},	{-1, 5, 40, false},
	};
	for (const Case& c : cases)
	{
		Trigger t;
		t.m_triggerCount = c.count;
		t.m_activations = c.activations;
		t.m_delayLeft = c.delayLeft;
		EXPECT_EQ(c.expected, t.CanActivate()) << c.count << " " << c.activations << " " << c.delayLeft;
	}
}

TEST_F(Triggers, DelayOf500CountsDownIn13FramesOf40Ms)
{
	TriggerZone* zone = load<TriggerZone>("<Object gametype=\"TriggerZone\" name=\"Z\" position=\"500,500,0\" "
										  "triggercount=\"-1\" triggerdelay=\"500\"/>");
	ASSERT_NE(nullptr, zone);
	setUp();
	zone->Activate();
	EXPECT_EQ(500, zone->m_delayLeft);
	int frames = 0;
	while (zone->m_delayLeft > 0 && frames < 100)
	{
		level.step(40);
		++frames;
	}
	EXPECT_EQ(13, frames);
	EXPECT_TRUE(zone->CanActivate());
}

TEST_F(Triggers, ZoneRunsItsScriptOnceWhenThePlayerWalksIn)
{
	ASSERT_TRUE(LoadLevelScripts());
	TriggerZone* zone = load<TriggerZone>("<Object gametype=\"TriggerZone\" name=\"Z\" position=\"500,500,0\" "
										  "dimensions=\"200,200,200\" script=\"enterhall\"/>");
	ASSERT_NE(nullptr, zone);
	setUp();
	const int id = ScriptManager::s_inst.GetIDFromName("EnterHall", false);
	ASSERT_EQ(id, zone->m_scriptId);
	level.stepFrames(3);
	EXPECT_EQ(0, zone->m_activations);
	walker->place(520, 480);
	level.step();
	EXPECT_EQ(1, zone->m_activations);
	EXPECT_TRUE(ScriptManager::s_inst.IsScriptRunning(id));
	level.stepFrames(40);
	EXPECT_EQ(1, zone->m_activations);
}

TEST_F(Triggers, UnlimitedZoneWaitsForItsRunningScript)
{
	ASSERT_TRUE(LoadLevelScripts());
	TriggerZone* zone = load<TriggerZone>("<Object gametype=\"TriggerZone\" name=\"Z\" position=\"500,500,0\" "
										  "script=\"EnterHall\" triggercount=\"-1\" triggerdelay=\"80\"/>");
	ASSERT_NE(nullptr, zone);
	setUp();
	const int id = zone->m_scriptId;
	walker->place(500, 500);
	// The scripts run before the objects in a frame: this is what the zone sees.
	bool runningAtUpdate = false;
	level.onFrame([&](zad::u32) { runningAtUpdate = ScriptManager::s_inst.IsScriptRunning(id); });
	int restartsWhileRunning = 0;
	int previous = 0;
	for (int frame = 0; frame < 60; ++frame)
	{
		level.step();
		if (zone->m_activations != previous && runningAtUpdate)
			++restartsWhileRunning;
		previous = zone->m_activations;
	}
	EXPECT_EQ(0, restartsWhileRunning);
	// 400 ms of script and 80 ms of delay: a few runs in 2.4 seconds, never overlapping.
	EXPECT_GE(zone->m_activations, 3);
	EXPECT_LE(zone->m_activations, 6);
}

TEST_F(Triggers, ZoneOutsideEveryRoomInViewDoesNothing)
{
	ASSERT_TRUE(LoadLevelScripts());
	TriggerZone* zone = load<TriggerZone>("<Object gametype=\"TriggerZone\" name=\"Z\" position=\"500,500,0\" "
										  "script=\"EnterHall\"/>");
	setUp();
	level.host().camera.m_viewBox = aabb<float>(1e6f, 1e6f, 1e6f, 1e6f + 1, 1e6f + 1, 1e6f + 1);
	walker->place(500, 500);
	level.stepFrames(5);
	EXPECT_EQ(0, zone->m_activations);
	zone->DisableZoning();
	level.stepFrames(5);
	EXPECT_EQ(0, zone->m_activations);
}

TEST_F(Triggers, UnknownScriptNameRunsNothing)
{
	ASSERT_TRUE(LoadLevelScripts());
	TriggerZone* zone = load<TriggerZone>("<Object gametype=\"TriggerZone\" name=\"Z\" position=\"500,500,0\" "
										  "script=\"NoSuchScript\"/>");
	setUp();
	EXPECT_EQ(-1, zone->m_scriptId);
	walker->place(500, 500);
	level.stepFrames(3);
	EXPECT_EQ(0, zone->m_activations);
}

TEST_F(Triggers, TriggerObjectIsUsedOnceAndRunsItsScript)
{
	ASSERT_TRUE(LoadLevelScripts());
	Rows<Arrays::TriggerObjects> rows({"Shrine", "Lever"});
	rows[1].interactionType = 2;
	rows[1].sound = 17;
	rows[1].model = -1;
	TriggerObject* lever = load<TriggerObject>("<Object gametype=\"TriggerObject\" name=\"L\" "
											   "position=\"800,800,0\" data=\"Lever\" script=\"Lever\"/>");
	TriggerObject* hidden = load<TriggerObject>("<Object gametype=\"TriggerObject\" name=\"H\" "
												"position=\"1200,800,0\" data=\"lever\"/>");
	ASSERT_TRUE(lever && hidden);
	setUp();
	EXPECT_EQ(1, lever->m_dataRow);
	EXPECT_EQ(2, lever->GetInteractionType());
	EXPECT_TRUE(lever->IsVisible());
	ASSERT_NE(nullptr, lever->GetPhysicalObject());
	EXPECT_TRUE(lever->GetPhysicalObject()->areTilesMarked());
	EXPECT_EQ(std::vector<int>{17}, host.loaded);
	// A row name differs in letter case: hidden, no body.
	EXPECT_EQ(-1, hidden->m_dataRow);
	EXPECT_FALSE(hidden->IsVisible());
	EXPECT_EQ(nullptr, hidden->GetPhysicalObject());
	EXPECT_EQ(-1, hidden->GetInteractionType());

	EXPECT_TRUE(lever->IsInteractable());
	lever->m_interactionPartner = walker;
	level.step();
	EXPECT_EQ(1, lever->m_activations);
	EXPECT_FALSE(lever->IsInteractable());
	EXPECT_TRUE(lever->IsStatic());
	EXPECT_EQ(std::vector<int>{17}, host.sounds);
	EXPECT_TRUE(ScriptManager::s_inst.IsScriptRunning(lever->m_scriptId));
	level.stepFrames(3);
	EXPECT_EQ(1, lever->m_activations);
}

TEST(ExitTrophy, FarExitsOfListedLevelsGrantByCombatMarks)
{
	struct Case
	{
		const char* level;
		bool killed, melee, spell;
		int trophy;
	};
	const Case cases[] = {
		{"003_SOUTHROAD_gvmerge.xml", false, false, false, 23},
		{"026_ANCIENT_RUINS_gvmerge.xml", false, true, true, 23},
		{"020_DAVODI_FORGE_gvmerge.xml", true, false, true, 24},
		{"012_STONEBRIDGE_gvmerge.xml", true, true, false, 25},
		{"012_STONEBRIDGE_gvmerge.xml", true, true, true, -1},
		{"012_STONEBRIDGE_gvmerge.xml", true, false, false, -1},
		{"003_southroad_gvmerge.xml", false, false, false, -1}, // letter case differs
		{"001_VILLAGE_gvmerge.xml", false, false, false, -1},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.trophy, TriggerZoneExitLevel::TrophyFor(c.level, c.killed, c.melee, c.spell)) << c.level;
}

TEST_F(Triggers, ExitLoadsTheLevelOrTheWorldMap)
{
	const std::string longName = std::string(300, 'x') + "_gvmerge.xml";
	TriggerZoneExitLevel* both = load<TriggerZoneExitLevel>(
		"<Object gametype=\"TriggerZoneExitLevel\" name=\"A\" position=\"500,500,0\" "
		"levelName=\"005_WELL_01_gvmerge.xml\" entrypointID=\"3\" maploc=\"7\"/>");
	TriggerZoneExitLevel* map = load<TriggerZoneExitLevel>(
		"<Object gametype=\"TriggerZoneExitLevel\" name=\"B\" position=\"1500,500,0\"/>");
	TriggerZoneExitLevel* longer = load<TriggerZoneExitLevel>(
		"<Object gametype=\"TriggerZoneExitLevel\" name=\"C\" position=\"2500,500,0\" levelName=\"" + longName +
		"\"/>");
	ASSERT_TRUE(both && map && longer);
	setUp();
	walker->place(500, 500);
	level.step();
	walker->place(1500, 500);
	level.step();
	walker->place(2500, 500);
	level.step();
	ASSERT_EQ(2u, host.levels.size());
	EXPECT_EQ("005_WELL_01_gvmerge.xml", host.levels[0]);
	EXPECT_EQ(3, host.entries[0]);
	// A name past any fixed buffer length is loaded whole.
	EXPECT_EQ(longName, host.levels[1]);
	EXPECT_EQ(std::vector<int>{-1}, host.maps);
	// The request repeats every frame while the player stands there.
	level.stepFrames(2);
	EXPECT_EQ(4u, host.levels.size());
}

//! An exit of a listed level with a real level and its player character, who entered at
//! (1000, 1000) and stands in the exit at (1000, exitY).
class ExitTrophies : public Triggers
{
protected:
	void prepare(float exitY)
	{
		theLevel.reset(new Level("003_SOUTHROAD_gvmerge.xml", 0));
		SpawnPoint* entry = load<SpawnPoint>("<Object gametype=\"SpawnPoint\" name=\"In\" position=\"1000,1000,0\" "
											 "entrypointID=\"0\"/>");
		exit = load<TriggerZoneExitLevel>("<Object gametype=\"TriggerZoneExitLevel\" name=\"Out\" position=\"1000," +
										  std::to_string(exitY) + ",0\" dimensions=\"100,2,200\" "
										  "levelName=\"005_WELL_01_gvmerge.xml\"/>");
		ASSERT_TRUE(entry && exit);
		setUp();
		// The player comes after the set-up: the test moves it, the object manager does not.
		hero = new Character();
		level.objects().Add(hero, "Player", "Player");
		hero->SetRelativeAABB(aabb<float>(-1, -1, 0, 1, 1, 100));
		theLevel->SetPlayer(hero);
		level.host().player = hero;
		ASSERT_TRUE(SpawnPoint::PlacePlayerAtEntry(level.objects(), hero, 0));
		hero->SetPosition(Point3D<float>(1000, exitY, 0));
	}
	void TearDown() override
	{
		level.host().player = nullptr;
		theLevel.reset();
	}

	std::unique_ptr<Level> theLevel;
	Character* hero = nullptr;
	TriggerZoneExitLevel* exit = nullptr;
};

TEST_F(ExitTrophies, ExactlyOneThousandUnitsAwayGrantsNothing)
{
	prepare(2000.0f);
	level.step();
	EXPECT_TRUE(host.trophies.empty());
	EXPECT_EQ(1u, host.levels.size());
}

TEST_F(ExitTrophies, BeyondOneThousandWithoutKillsGrants23AndWaitsForTheAnnouncement)
{
	prepare(2000.5f);
	host.queueTrophies = true;
	level.step();
	EXPECT_EQ(std::vector<int>{23}, host.trophies);
	// The trophy still waits to be announced: no level switch yet.
	EXPECT_TRUE(host.levels.empty());
	ScriptManager::s_inst.m_trophiesToAnnounce.clear();
	host.queueTrophies = false;
	level.step();
	EXPECT_EQ(1u, host.levels.size());
}

TEST_F(ExitTrophies, ZoneWaitsWhileTheLevelsPlayerIsScripted)
{
	ASSERT_TRUE(LoadLevelScripts());
	prepare(3000.0f);
	TriggerZone* zone = load<TriggerZone>("<Object gametype=\"TriggerZone\" name=\"Z\" position=\"1000,1000,0\" "
										  "script=\"EnterHall\"/>");
	// Set up by hand after the level's set-up, and updated by the test.
	zone->InitPost();
	zone->ZoneEntered();
	hero->SetPosition(Point3D<float>(1000, 1000, 0));
	hero->m_scripted = true;
	zone->Update();
	EXPECT_EQ(0, zone->m_activations);
	hero->m_scripted = false;
	zone->Update();
	EXPECT_EQ(1, zone->m_activations);
}

TEST_F(ExitTrophies, MeleeOnlyKillerGets25)
{
	prepare(2300.0f);
	hero->m_hasKilled = true;
	hero->m_hitWithMelee = true;
	level.step();
	EXPECT_EQ(std::vector<int>{25}, host.trophies);
}
} // namespace
