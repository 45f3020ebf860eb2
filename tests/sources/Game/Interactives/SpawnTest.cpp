// Spawning in a level of the harness: spawn points that place the player at the level's entry
// and start their script, and spawn groups whose waves pick a weighted kind and free spots in
// the order of the game-wide generator, checked against golden waves computed by the
// generator's independent Python model.
#include "InteractivesTestSupport.h"
#include "Random.h"
#include "RulesTestSupport.h"
#include "SpawnGroupManager.h"
#include "Zone.h"

#include <array>

#include "SpawnGolden.inc"

#include <cstdio>
#include <map>

using namespace interactivestest;

namespace
{
const ::testing::Environment* const s_tables = ::testing::AddGlobalTestEnvironment(new PropertyTables);

//! A character made through the "Character" row of the creation table that records how the
//! spawn set it up; its own set-up and update are left out (no character tables here).
class SpawnedProbe : public Character
{
public:
	void InitPost() override { ++initPosts; }
	void InitFinal() override {}
	void Update() override {}
	int initPosts = 0;
};
ObjectBase* MakeProbe()
{
	return new SpawnedProbe();
}
std::string Name(zad::u32 counter)
{
	char name[32];
	SpawnGroupManager::SpawnName(counter, name, sizeof(name));
	return name;
}

ObjectBase* MakeNothing()
{
	return nullptr;
}

class Spawning : public InteractivesLevel
{
protected:
	Spawning() : groups({"Wolves", "Bandits", "Watch"})
	{
		ObjectManager::SetFactory("Character", &MakeProbe);
		load<RoomZone>("<Object gametype=\"RoomZone\" name=\"Hall\" position=\"1000,1000,0\" "
					   "dimensions=\"2000,2000,400\"/>");
		level.host().camera.m_viewBox = aabb<float>(0, 0, -100, 2000, 2000, 400);
		level.onFrame([](zad::u32) {
			SpawnGroupManager* manager = SpawnGroupManager::GetInstance();
			if (!manager->GetGroups().empty())
				manager->update(0.0);
		});
	}
	~Spawning() override { ObjectManager::SetFactory("Character", nullptr); }

	//! Group row's entries: (character row, weight, count).
	void entries(int row, zad::s32 period, zad::u8 onlyInView, const std::vector<std::array<int, 3>>& list)
	{
		groups[static_cast<zad::u32>(row)].spawnPeriod = period;
		groups[static_cast<zad::u32>(row)].activeSpotsOnly = onlyInView;
		rulestest::FillList(groups[static_cast<zad::u32>(row)].spawns, static_cast<zad::u32>(list.size()),
							[&](Structs::SpawnInfo& e, zad::u32 i) {
								e.characterRow = list[i][0];
								e.weight = list[i][1];
								e.count = list[i][2];
							});
	}
	//! Spots S0 .. S(n-1) of a group, 100 units apart along x from x0.
	void spots(const char* group, int n, float x0, float y)
	{
		for (int i = 0; i < n; ++i)
		{
			char xml[256];
			std::snprintf(xml, sizeof(xml),
						  "<Object gametype=\"SpawnSpot\" name=\"%s%d\" position=\"%g,%g,0\" group=\"%s\"/>", group,
						  i, x0 + 100.0f * i, y, group);
			spotNames.push_back(load<SpawnSpot>(xml));
		}
	}
	//! Every spawned character in name order: name, position x.
	std::map<std::string, SpawnedProbe*> spawned()
	{
		std::map<std::string, SpawnedProbe*> out;
		for (const auto& entry : level.objects().GetEntries())
			if (SpawnedProbe* p = dynamic_cast<SpawnedProbe*>(entry.second.object))
				out[p->GetName()] = p;
		return out;
	}

	Rows<Arrays::SpawnGroups> groups;
	std::vector<SpawnSpot*> spotNames;
};

TEST(SpawnPick, ZeroWeightIsNeverPicked)
{
	const zad::s32 weights[] = {1, 0, 3};
	const int expected[] = {0, 2, 2, 2};
	for (zad::s32 r = 0; r < 4; ++r)
		EXPECT_EQ(expected[r], SpawnGroupManager::PickEntry(weights, 3, r)) << r;
}

TEST(SpawnName, FiveDigitsAreAMinimum)
{
	struct Case
	{
		zad::u32 counter;
		const char* name;
	};
	const Case cases[] = {{1, "Spawn_00001"}, {99999, "Spawn_99999"}, {100000, "Spawn_100000"},
						  {4294967295u, "Spawn_4294967295"}};
	for (const Case& c : cases)
	{
		char name[32];
		SpawnGroupManager::SpawnName(c.counter, name, sizeof(name));
		EXPECT_STREQ(c.name, name);
	}
}

struct GoldenCase
{
	const char* name;
	const GoldenSpawn* picks;
	size_t count;
	int seed;
	int finalSeed;
	int spots;
	std::vector<std::array<int, 3>> entries;
	int waves;
};

TEST(SpawnWaves, FollowTheGoldenModel)
{
	RecordingHost host;
	SetInteractivesHost(&host);
	ObjectManager::SetFactory("Character", &MakeProbe);
	Rows<Arrays::SpawnGroups> groups({"Wolves"});
	const GoldenCase cases[] = {
		{"weighted", k_wavesWeighted, sizeof(k_wavesWeighted) / sizeof(k_wavesWeighted[0]), k_wavesWeightedSeed,
		 k_wavesWeightedFinalSeed, 4, {{7, 1, 1}, {8, 0, 1}, {9, 3, 2}}, 6},
		{"five on three", k_wavesFiveOnThree, sizeof(k_wavesFiveOnThree) / sizeof(k_wavesFiveOnThree[0]),
		 k_wavesFiveOnThreeSeed, k_wavesFiveOnThreeFinalSeed, 3, {{5, 2, 5}}, 2},
		{"single", k_wavesSingle, sizeof(k_wavesSingle) / sizeof(k_wavesSingle[0]), k_wavesSingleSeed,
		 k_wavesSingleFinalSeed, 6, {{3, 1, 3}, {4, 1, 1}}, 5},
	};
	for (const GoldenCase& c : cases)
	{
		SCOPED_TRACE(c.name);
		// One level per case: the spots of the last one are gone with it.
		levelharness::LevelHarness caseLevel(false);
		Interactives::InstallFactories();
		auto loadElement = [&](const char* xml) {
			TiXmlDocument doc;
			doc.Parse(xml);
			caseLevel.objects().LoadFromXML(doc.RootElement(), nullptr);
		};
		// Period 0: one wave per update.
		groups[0].spawnPeriod = 0;
		groups[0].activeSpotsOnly = 0;
		rulestest::FillList(groups[0].spawns, static_cast<zad::u32>(c.entries.size()),
							[&](Structs::SpawnInfo& e, zad::u32 i) {
								e.characterRow = c.entries[i][0];
								e.weight = c.entries[i][1];
								e.count = c.entries[i][2];
							});
		std::vector<Point3D<float>> at;
		for (int i = 0; i < c.spots; ++i)
		{
			char xml[256];
			std::snprintf(xml, sizeof(xml),
						  "<Object gametype=\"SpawnSpot\" name=\"S%d\" position=\"%d,500,0\" group=\"Wolves\"/>", i,
						  100 + 100 * i);
			loadElement(xml);
			at.push_back(Point3D<float>(100.0f + 100.0f * i, 500.0f, 0.0f));
		}
		while (!caseLevel.objects().InitPost())
		{
		}
		for (const auto& entry : caseLevel.objects().GetEntries())
			if (GameObject* object = dynamic_cast<GameObject*>(entry.second.object))
				object->InitFinal();
		const zad::u32 first = SpawnGroupManager::GetSpawnCounter();
		Random::s_seed = c.seed;
		for (int w = 0; w < c.waves; ++w)
			SpawnGroupManager::GetInstance()->update(0.0);
		EXPECT_EQ(c.finalSeed, Random::s_seed);
		EXPECT_EQ(first + c.count, SpawnGroupManager::GetSpawnCounter());
		for (size_t i = 0; i < c.count; ++i)
		{
			const GoldenSpawn& g = c.picks[i];
			ObjectBase* object = caseLevel.objects().GetObjectByName(Name(first + g.counter).c_str(), false).GetObject();
			SpawnedProbe* probe = dynamic_cast<SpawnedProbe*>(object);
			ASSERT_NE(nullptr, probe) << Name(first + g.counter);
			EXPECT_EQ(g.row, probe->m_templateRow);
			EXPECT_EQ(at[static_cast<size_t>(g.spot)], probe->GetPosition()) << i;
			EXPECT_EQ(1, probe->initPosts);
			EXPECT_TRUE(probe->m_spawned);
		}
	}
	EXPECT_TRUE(SpawnGroupManager::GetInstance()->GetGroups().empty());
	ObjectManager::SetFactory("Character", nullptr);
	SetInteractivesHost(nullptr);
}

TEST_F(Spawning, FirstWaveComesInTheFirstUpdateThenEveryPeriod)
{
	entries(0, 400, 0, {{2, 1, 1}});
	spots("Wolves", 2, 300, 300);
	setUp();
	EXPECT_EQ(1, host.registrations);
	const zad::u32 first = SpawnGroupManager::GetSpawnCounter();
	level.step();
	EXPECT_EQ(first + 1, SpawnGroupManager::GetSpawnCounter());
	level.stepFrames(9); // 360 ms
	EXPECT_EQ(first + 1, SpawnGroupManager::GetSpawnCounter());
	level.step(); // 400 ms since the first wave
	EXPECT_EQ(first + 2, SpawnGroupManager::GetSpawnCounter());
}

TEST_F(Spawning, OnlyInViewGroupOutOfViewRetriesEverySecondWithOneDraw)
{
	entries(1, 5000, 1, {{2, 1, 2}});
	spots("Bandits", 2, 3000, 3000); // outside the room in view
	setUp();
	const zad::u32 first = SpawnGroupManager::GetSpawnCounter();
	Random::s_seed = 99;
	level.step();
	EXPECT_EQ(first, SpawnGroupManager::GetSpawnCounter());
	zad::s32 seed = 99;
	{
		const zad::s32 keep = Random::s_seed;
		Random::s_seed = seed;
		Random::GetRandom(1);
		seed = Random::s_seed;
		Random::s_seed = keep;
	}
	EXPECT_EQ(seed, Random::s_seed);
	const auto group = SpawnGroupManager::GetInstance()->GetGroup("Bandits");
	ASSERT_NE(SpawnGroupManager::GetInstance()->End(), group);
	EXPECT_EQ(1000, group->second.timer);
	level.stepFrames(25); // a second later: one more attempt, one more draw
	EXPECT_EQ(first, SpawnGroupManager::GetSpawnCounter());
	EXPECT_EQ(1000, group->second.timer);
}

TEST_F(Spawning, ASpawnedCharacterJoinsTheRoomOfItsPlaceAndIsUpdatedWhileItIsInView)
{
	// One spot in the hall (x 0 to 2000), one just outside every room.
	entries(0, 100000, 0, {{2, 1, 2}});
	spots("Wolves", 2, 1950, 300);
	setUp();
	level.step();
	const std::map<std::string, SpawnedProbe*> made = spawned();
	ASSERT_EQ(2u, made.size());
	SpawnedProbe* inHall = nullptr;
	SpawnedProbe* outside = nullptr;
	for (const auto& entry : made)
		(entry.second->GetPosition().x < 2000.0f ? inHall : outside) = entry.second;
	ASSERT_NE(nullptr, inHall);
	ASSERT_NE(nullptr, outside);
	const RoomZone* hall = dynamic_cast<const RoomZone*>(level.objects().GetObjectByName("Hall", false).GetObject());
	ASSERT_NE(nullptr, hall);
	EXPECT_TRUE(hall->Holds(inHall));
	EXPECT_FALSE(hall->Holds(outside));

	// Zoning on, as for an idle character: the one in the hall in view stays active.
	inHall->EnableZoning();
	outside->EnableZoning();
	EXPECT_TRUE(inHall->IsActive());
	EXPECT_FALSE(outside->IsActive());
	// The hall leaves the view and comes back: the character with it.
	level.host().camera.m_viewBox = aabb<float>(5000, 5000, -100, 6000, 6000, 400);
	level.step();
	EXPECT_FALSE(inHall->IsActive());
	level.host().camera.m_viewBox = aabb<float>(0, 0, -100, 2000, 2000, 400);
	level.step();
	EXPECT_TRUE(inHall->IsActive());
	// It leaves the room with the level's objects, as the others do.
	level.objects().Flush();
}

TEST_F(Spawning, UnknownGroupIsIgnoredAndSpotsUnregisterWithTheLevel)
{
	entries(0, 1000, 0, {{2, 1, 1}});
	spots("Wolves", 1, 300, 300);
	spots("Nobody", 1, 500, 300);
	setUp();
	EXPECT_EQ(1u, SpawnGroupManager::GetInstance()->GetGroups().size());
	EXPECT_EQ(SpawnGroupManager::GetInstance()->End(), SpawnGroupManager::GetInstance()->GetGroup("Nobody"));
	level.objects().Flush();
	EXPECT_TRUE(SpawnGroupManager::GetInstance()->GetGroups().empty());
	EXPECT_EQ(1, host.unregistrations);
}

TEST_F(Spawning, SpotLeavesItsGroupEvenAfterTheDesignDataChanged)
{
	entries(0, 1000, 0, {{2, 1, 1}});
	spots("Wolves", 2, 300, 300);
	setUp();
	ASSERT_EQ(1u, SpawnGroupManager::GetInstance()->GetGroups().size());
	// The design data is reloaded without the group: the spots still leave the manager when
	// they are destroyed, so it keeps no pointer to a deleted spot.
	{
		Rows<Arrays::SpawnGroups> reloaded({"Bandits"});
		level.objects().Flush();
	}
	EXPECT_TRUE(SpawnGroupManager::GetInstance()->GetGroups().empty());
	EXPECT_EQ(1, host.unregistrations);
}

TEST_F(Spawning, ObjectThatIsNoCharacterUsesUpItsName)
{
	entries(0, 1000, 0, {{2, 1, 2}});
	spots("Wolves", 3, 300, 300);
	setUp();
	ObjectManager::SetFactory("Character", &MakeNothing);
	const zad::u32 first = SpawnGroupManager::GetSpawnCounter();
	level.step();
	EXPECT_EQ(first + 2, SpawnGroupManager::GetSpawnCounter());
	EXPECT_TRUE(spawned().empty());
}

TEST_F(Spawning, SpawnPointPlacesThePlayerAtItsEntryAndRunsItsScript)
{
	ASSERT_TRUE(LoadLevelScripts());
	load<SpawnPoint>("<Object gametype=\"SpawnPoint\" name=\"P1\" position=\"100,100,0\" entrypointID=\"1\"/>");
	load<SpawnPoint>("<Object gametype=\"SpawnPoint\" name=\"P2\" position=\"700,300,0\" rotation=\"0,0,90\" "
					 "entrypointID=\"2\" script=\"Arrive\"/>");
	load<SpawnPoint>("<Object gametype=\"SpawnPoint\" name=\"P3\" position=\"900,900,0\" entrypointID=\"2\"/>");
	setUp();
	Dummy* hero = new Dummy();
	level.objects().Add(hero, "Hero", "Dummy");
	EXPECT_FALSE(SpawnPoint::PlacePlayerAtEntry(level.objects(), hero, 5));
	ASSERT_TRUE(SpawnPoint::PlacePlayerAtEntry(level.objects(), hero, 2));
	EXPECT_EQ(Point3D<float>(700, 300, 0), hero->GetPosition());
	EXPECT_NEAR(1.5707963f, hero->GetRotation().z, 1e-5f);
	Point3D<float> entry;
	ASSERT_TRUE(SpawnPoint::GetPlayerEntryPosition(hero, entry));
	EXPECT_EQ(Point3D<float>(700, 300, 0), entry);
	EXPECT_TRUE(ScriptManager::s_inst.IsScriptRunning(ScriptManager::s_inst.GetIDFromName("Arrive", false)));
	level.objects().MarkForDeletion(hero);
	level.objects().Update(40);
	// Gone from the level: no entry position is kept for it.
	EXPECT_FALSE(SpawnPoint::GetPlayerEntryPosition(hero, entry));
}
} // namespace
