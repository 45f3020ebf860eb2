/*
 * Loads levels from the fixture level folder and checks the load steps that Level::Update walks
 * through: frames spent reading the file at step 8, the collision map at 9, scripts at 10 and
 * object set-up at 11. It also checks the reported percentage, properties set by the file, and
 * what happens in the first loaded frames. The fixture points g_appPath at the folder, installs
 * LoadHost to record host calls, and supplies quest, level list and sound tables; LevelFloor and
 * LevelMap are checked through MapHost, which records calls in order.
 */
#include "AppPath.h"
#include "FileSystemIPhone.h"
#include "LevelTestSupport.h"
#include "ObjectManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

using leveltest::RecordingHost;
using leveltest::Rows;

namespace
{
//! The fixture level folder as the executable's folder, its file system and records.
class LoadHost : public RecordingHost
{
public:
	FileSystemBase* GetFileSystem() override { return &files; }
	// Every reported percentage is kept, so a test can check the last one and all those before it.
	void SetLoadingPercentage(int p) override { percentages.push_back(p); }
	void SetFog(unsigned int argb, float start, float end) override
	{
		fog = argb;
		fogStart = start;
		fogEnd = end;
	}
	void UpdateLevelSystems(Level&) override { ++systemUpdates; }
	void LoadFloor(const char* path) override { floor = path; }
	bool IsInGameViewVisible() override { return inGameView; }

	FileSystemIPhone files;
	std::vector<int> percentages;
	unsigned int fog = 0;
	float fogStart = 0;
	float fogEnd = 0;
	int systemUpdates = 0;
	std::string floor;
	bool inGameView = false;
};

struct LevelLoadTest : ::testing::Test
{
	LevelLoadTest() : quests(4), levels(4), sounds(2)
	{
		// The old path is saved so the destructor can restore it; the two sound names give rows 0
		// and 1 for the music lookups.
		std::snprintf(savedPath, sizeof savedPath, "%s", g_appPath);
		std::snprintf(g_appPath, sizeof g_appPath, "%s/", LEVELS_ROOT_DIR);
		Arrays::Sounds::m_memberNames = soundNames;
	}
	~LevelLoadTest() override
	{
		std::snprintf(g_appPath, sizeof g_appPath, "%s", savedPath);
		// The destructor body runs before members are destroyed, so objects are flushed while the
		// tables still exist.
		objects.Flush();
		PropertyMap::DestroyPropertyMaps();
	}

	//! Steps until the level leaves step, counting the frames spent there.
	int framesAt(Level& level, int step)
	{
		// Updates run until the level reaches step, then frames at that step are counted; the
		// count stops at 1000 so a stuck step cannot loop forever.
		while (level.GetState() < step)
			level.Update(false);
		int frames = 0;
		while (level.GetState() == step && frames < 1000)
		{
			level.Update(false);
			++frames;
		}
		return frames;
	}

	void loadToTap(Level& level)
	{
		level.Load();
		// At most 200 updates; a load that stalls fails the assert.
		for (int i = 0; i < 200 && level.GetState() != Level::k_waitForTap; ++i)
			level.Update(false);
		ASSERT_EQ(Level::k_waitForTap, level.GetState());
	}

	char savedPath[256];
	char other[6] = "Other";
	char theme[6] = "Theme";
	char* soundNames[2] = {other, theme};
	leveltest::ScriptsReset reset;
	LoadHost host;
	ObjectManager objects;
	Rows<Arrays::QuestTable> quests;
	Rows<Arrays::LevelList> levels;
	Rows<Arrays::Sounds> sounds;
};
} // namespace

TEST(LevelPaths, DerivedFromTheFileName)
{
	struct
	{
		const char* file;
		const char* colmap;
		const char* navigation;
	} cases[] = {
		{"001_CATACOMBS_gvmerge.xml", "data/scene_colmaps/001_CATACOMBS.colmap", "data/scene_paths/001_CATACOMBS.pf"},
		{"town.xml", "data/scene_colmaps/town.colmap", "data/scene_paths/town.pf"},
		{"a_gvmerge.xml_gvmerge.xml", "data/scene_colmaps/a_gvmerge.xml.colmap", "data/scene_paths/a_gvmerge.xml.pf"},
		{"noextension", "", ""},
	};
	for (const auto& c : cases)
	{
		// Only a final _gvmerge.xml or .xml suffix is removed: a_gvmerge.xml_gvmerge.xml keeps its
		// inner a_gvmerge.xml, and a name without .xml gives empty paths.
		EXPECT_EQ(c.colmap, Level::ColMapPath(c.file)) << c.file;
		EXPECT_EQ(c.navigation, Level::NavigationPath(c.file)) << c.file;
	}
	std::string scripts, names;
	// Backslashes become slashes and .pyscript becomes the two .bin names; any other extension is
	// refused.
	ASSERT_TRUE(Level::ScriptPaths("scripts\\level01.pyscript", scripts, names));
	EXPECT_EQ("scripts/level01_pyscripts.bin", scripts);
	EXPECT_EQ("scripts/level01_pyscriptnames.bin", names);
	EXPECT_FALSE(Level::ScriptPaths("scripts/level01.txt", scripts, names));
	// The trophy lookup is case-sensitive: the lowercase name gives -1.
	EXPECT_EQ(33, Level::VisitTrophy("018_DAVODI_TOWN_gvmerge.xml"));
	EXPECT_EQ(-1, Level::VisitTrophy("018_davodi_town_gvmerge.xml"));
}

TEST_F(LevelLoadTest, FiftyObjectsTakeFourteenFramesAtTheFileStep)
{
	Level level("050_TEST_gvmerge.xml", 0);
	level.Load();
	EXPECT_EQ(14, framesAt(level, 8));
	EXPECT_EQ(53, level.GetProgressCount());
	for (int i = 0; i < 50; ++i)
	{
		char name[16];
		std::snprintf(name, sizeof name, "Obj%04d", i);
		EXPECT_NE(nullptr, objects.GetObjectByName(name, false).GetObject()) << name;
	}
	// The level element's attributes, applied after its objects.
	EXPECT_EQ("scripts\\level01.pyscript", level.GetScriptFile());
	EXPECT_EQ(5, level.GetCameraNear());
	EXPECT_EQ(3700, level.GetCameraFar());
	level.Update(false); // step 9: the collision map
	EXPECT_NE(nullptr, objects.GetObjectByName("ColB", false).GetObject());
	level.Update(false); // step 10: scripts
	// Step 10 has turned the backslash of the script path into a slash.
	EXPECT_EQ("scripts/level01.pyscript", level.GetScriptFile());
	EXPECT_EQ(2, ScriptManager::s_inst.GetGlobalCount());
	EXPECT_EQ(5, ScriptManager::s_inst.GetNumScripts());
	// Level script ids follow the two globals, so script001 gets 3.
	EXPECT_EQ(2 + 1, ScriptManager::s_inst.GetIDFromName("script001", false));
	// Object set-up: sixteen unfinished calls per frame until the manager is done.
	const int before = level.GetProgressCount();
	const int frames = framesAt(level, 11);
	EXPECT_GE(frames, 2);
	// With n frames at step 11 the progress gain is at least 16(n-1) and below 16n: three frames
	// give between 32 and 47.
	EXPECT_GE(level.GetProgressCount() - before, 16 * (frames - 1));
	EXPECT_LT(level.GetProgressCount() - before, 16 * frames);
	level.Update(false);
	EXPECT_EQ("data/scene_paths/050_TEST.pf", host.floor);
}

TEST_F(LevelLoadTest, PercentageReachesOneHundredOnlyAtTheTap)
{
	Level level("050_TEST_gvmerge.xml", 0);
	loadToTap(level);
	ASSERT_FALSE(host.percentages.empty());
	EXPECT_EQ(100, host.percentages.back());
	for (size_t i = 0; i + 1 < host.percentages.size(); ++i)
		EXPECT_LE(host.percentages[i], 99) << i;
	// The percentage before the last is the progress count divided by ten, capped at 99: a count
	// of 530 gives 53, one of 1200 gives 99.
	EXPECT_EQ(std::min(level.GetProgressCount() / 10, 99), host.percentages[host.percentages.size() - 2]);
	level.Update(false);
	level.Update(false);
	// Further updates stay at the tap until EndLoading is called.
	EXPECT_EQ(Level::k_waitForTap, level.GetState());
	level.EndLoading();
	level.Update(false);
	EXPECT_EQ(Level::k_loaded, level.GetState());
	EXPECT_TRUE(level.IsStarted());
}

TEST_F(LevelLoadTest, EndLoadingElsewhereDoesNothing)
{
	Level level("050_TEST_gvmerge.xml", 0);
	level.Load();
	for (int i = 0; i < 3; ++i)
		level.Update(false);
	level.EndLoading();
	// EndLoading called at step 3 leaves the level there.
	EXPECT_EQ(3, level.GetState());
}

TEST_F(LevelLoadTest, InitPostSetsMusicFogRedFirstAndTheTrophyScript)
{
	Level level("050_TEST_gvmerge.xml", 0);
	loadToTap(level);
	EXPECT_EQ(1, level.GetMusicRow());
	// The colour is packed as ARGB: full alpha and full red.
	EXPECT_EQ(0xFFFF0000u, host.fog);
	EXPECT_EQ(10.0f, host.fogStart);
	EXPECT_EQ(300.0f, host.fogEnd);
	EXPECT_EQ("data/3D/camera/CameraTests.bdae", level.GetCameraFile());
	EXPECT_EQ("PlayerCamera_Default", level.GetCameraName());
	EXPECT_EQ(0, level.GetTrophyScriptId());
}

TEST_F(LevelLoadTest, FileShapesAtTheFileStep)
{
	struct
	{
		const char* file;
		int frames;
		std::vector<const char*> objectsMade;
		int musicRow;
		const char* scriptFile;
	} cases[] = {
		{"empty.xml", 1, {}, 1, "scripts\\level01.pyscript"},
		{"notlevel.xml", 2, {}, -1, ""}, // its XML declaration is one more top-level node
		{"two_gvmerge.xml", 2, {"A", "B", "C"}, -1, ""},
		{"broken.xml", 1, {}, -1, ""},
		{"missing.xml", 1, {}, -1, ""},
		{"declared_gvmerge.xml", 2, {"Obj0000", "Obj0001"}, 1, "scripts\\level01.pyscript"},
	};
	for (const auto& c : cases)
	{
		// Flushed per case so objects made by an earlier file cannot satisfy this file's lookups.
		objects.Flush();
		Level level(c.file, 0);
		level.Load();
		EXPECT_EQ(c.frames, framesAt(level, 8)) << c.file;
		for (const char* name : c.objectsMade)
		{
			EXPECT_NE(nullptr, objects.GetObjectByName(name, false).GetObject()) << c.file << " " << name;
		}
		// Obj0002 is made by none of these files.
		EXPECT_EQ(nullptr, objects.GetObjectByName("Obj0002", false).GetObject()) << c.file;
		EXPECT_EQ(c.scriptFile, level.GetScriptFile()) << c.file;
		// Updates run past step 16 before the music row is read.
		while (level.GetState() <= 16)
			level.Update(false);
		EXPECT_EQ(c.musicRow, level.GetMusicRow()) << c.file;
	}
}

TEST_F(LevelLoadTest, TwoLevelElementsOnlyTheFirstSetsProperties)
{
	// "First" and "Second" name no sound: the music text itself shows which element won.
	char first[6] = "First";
	char second[7] = "Second";
	char* names[2] = {first, second};
	Arrays::Sounds::m_memberNames = names;
	Level level("two_gvmerge.xml", 0);
	level.Load();
	while (level.GetState() <= 16)
		level.Update(false);
	// Row 0 is "First", so the first level element's music text won.
	EXPECT_EQ(0, level.GetMusicRow());
	Arrays::Sounds::m_memberNames = soundNames;
}

TEST_F(LevelLoadTest, SmallLevelRunsOneHundredFrames)
{
	Level level("050_TEST_gvmerge.xml", 0);
	host.level = &level;
	loadToTap(level);
	level.EndLoading();
	level.Update(false);
	ASSERT_EQ(Level::k_loaded, level.GetState());
	ScriptManager::s_inst.StartScript(ScriptManager::s_inst.GetIDFromName("Start", false));
	// Cleared after loading so only the 100 loaded frames are compared, during which a single
	// music call is made.
	host.calls.clear();
	for (int frame = 0; frame < 100; ++frame)
	{
		level.Update(false);
		if (frame == 0)
		{
			EXPECT_EQ(3, level.getLevelState(0));
		}
	}
	EXPECT_EQ(4, level.getLevelState(0));
	// One system update per frame.
	EXPECT_EQ(100, host.systemUpdates);
	EXPECT_EQ(std::vector<std::string>{"music 1 loop"}, host.calls);
	level.Unload();
	EXPECT_EQ(nullptr, level.GetPlayer());
}

TEST_F(LevelLoadTest, VisitTrophyOnTheFirstFrameOnly)
{
	Level level("018_DAVODI_TOWN_gvmerge.xml", 0);
	host.level = &level;
	loadToTap(level);
	EXPECT_TRUE(host.trophies.empty());
	level.EndLoading();
	level.Update(false);
	EXPECT_TRUE(host.trophies.empty());
	// The trophy comes on the second update after EndLoading, not during loading or the first
	// loaded frame, and only once.
	level.Update(false);
	level.Update(false);
	EXPECT_EQ(std::vector<int>{33}, host.trophies);
}

TEST_F(LevelLoadTest, PendingTrophiesRestartTheAnnouncementWhileTheDisplayIsVisible)
{
	Level level("050_TEST_gvmerge.xml", 0);
	host.level = &level;
	loadToTap(level);
	level.EndLoading();
	level.Update(false);
	// Two trophies are queued after loading; each is shown in a dialog only while the in-game view
	// is visible.
	ScriptManager::s_inst.m_trophiesToAnnounce.push_back(5);
	ScriptManager::s_inst.m_trophiesToAnnounce.push_back(6);
	level.Update(false);
	EXPECT_TRUE(host.dialogs.empty()); // the display is hidden
	host.inGameView = true;
	level.Update(false);
	EXPECT_EQ(1u, host.dialogs.size());
	// Clearing dialogOpen lets the next trophy's dialog open on the following update.
	host.dialogOpen = false;
	level.Update(false);
	host.dialogOpen = false;
	level.Update(false);
	EXPECT_EQ(2u, host.dialogs.size());
	EXPECT_TRUE(ScriptManager::s_inst.m_trophiesToAnnounce.empty());
}

namespace
{
// Records map, menu, world and floor calls in the order made; a null floor path is recorded as a
// fixed text.
class MapHost : public LoadHost
{
public:
	bool ShowWorldMap(int location) override
	{
		calls.push_back("show map " + std::to_string(location));
		return hasMap;
	}
	void HideWorldMap() override { calls.push_back("hide map"); }
	void UpdateMenus() override { calls.push_back("menus"); }
	void PrepareWorld() override { calls.push_back("world"); }
	void LoadFloor(const char* path) override { calls.push_back(path ? path : "floors without a file"); }
	bool hasMap = true;
};
} // namespace

TEST_F(LevelLoadTest, FloorLevelCreatesOnlyFloors)
{
	MapHost floorHost;
	{
		LevelFloor floor("floors.xml");
		floor.Load();
		EXPECT_NE(nullptr, objects.GetObjectByName("F1", false).GetObject());
		EXPECT_NE(nullptr, objects.GetObjectByName("F2", false).GetObject());
		EXPECT_EQ(nullptr, objects.GetObjectByName("D1", false).GetObject());
		floor.Unload();
	}
	// The calls land on floorHost, the host made last; the floor level prepares the world and then
	// loads floors with a null path.
	const std::vector<std::string> expected = {"world", "floors without a file"};
	EXPECT_EQ(expected, floorHost.calls);
}

TEST(LevelMapTest, ShowsTheMapAndHidesItOnlyWhenShown)
{
	MapHost host;
	LevelMap map(7);
	map.Load();
	map.Update();
	map.Unload();
	host.hasMap = false;
	map.Load();
	map.Unload();
	// Unload hides the map only after a Load that showed it; with hasMap false the second Unload
	// records nothing.
	const std::vector<std::string> expected = {"show map 7", "menus", "hide map", "show map 7"};
	EXPECT_EQ(expected, host.calls);
}
