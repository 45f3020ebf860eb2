// A small level from the Python-written level folder, loaded step by step into the level
// harness (its object manager, physical world and, where the machine has GL ES, the real
// device off-screen) and run for 100 frames.
#include "AppPath.h"
#include "FileSystemIPhone.h"
#include "LevelHarness.h"
#include "LevelTestSupport.h"
#include "PropertyMap.h"

#include <gtest/gtest.h>

#include <cstdio>

using leveltest::Rows;

namespace
{
// Connects the level's host callbacks to the harness: it registers itself for its lifetime, sends
// floors to the harness world, and advances the harness 40 ms per system update, the same step
// GetDtMs reports.
class HarnessLevelHost : public LevelHost
{
public:
	explicit HarnessLevelHost(levelharness::LevelHarness& harness) : harness(harness) { SetLevelHost(this); }
	~HarnessLevelHost() override { SetLevelHost(nullptr); }

	Level* GetCurrentLevel() override { return level; }
	FileSystemBase* GetFileSystem() override { return &files; }
	int GetDtMs() override { return 40; }
	void LoadStep(Level&, int step) override { steps.push_back(step); }
	void LoadFloor(const char* path) override
	{
		floor = path;
		harness.world().loadFloor(path);
	}
	void UpdateLevelSystems(Level&) override { harness.step(40); }

	levelharness::LevelHarness& harness;
	FileSystemIPhone files;
	Level* level = nullptr;
	std::vector<int> steps;
	std::string floor;
};
} // namespace

TEST(LevelHarnessRun, SmallLevelLoadsToTheTapAndRunsOneHundredFrames)
{
	leveltest::ScriptsReset reset;
	Rows<Arrays::QuestTable> quests(4);
	Rows<Arrays::LevelList> levels(4);
	char saved[256];
	std::snprintf(saved, sizeof saved, "%s", g_appPath);
	// The level file is looked up under g_appPath, so it points at the level folder until it is
	// restored at the end.
	std::snprintf(g_appPath, sizeof g_appPath, "%s/", LEVELS_ROOT_DIR);
	{
		levelharness::LevelHarness harness;
		HarnessLevelHost host(harness);
		{
			Level level("050_TEST_gvmerge.xml", 0);
			host.level = &level;
			level.Load();
			int frames = 0;
			// Capped at 200 frames so a load that never reaches the tap fails the assert instead
			// of hanging.
			while (level.GetState() != Level::k_waitForTap && frames < 200)
			{
				level.Update(false);
				++frames;
			}
			ASSERT_EQ(Level::k_waitForTap, level.GetState());
			// Steps 0 to 30 once each, 8 and 11 over several frames.
			for (int step = 0; step < Level::k_waitForTap; ++step)
				EXPECT_NE(host.steps.end(), std::find(host.steps.begin(), host.steps.end(), step)) << step;
			EXPECT_EQ("data/scene_paths/050_TEST.pf", host.floor);
			EXPECT_NE(nullptr, harness.objects().GetObjectByName("Obj0049", false).GetObject());
			EXPECT_NE(nullptr, harness.objects().GetObjectByName("ColA", false).GetObject());
			level.EndLoading();
			level.Update(false);
			ASSERT_EQ(Level::k_loaded, level.GetState());
			// Start is looked up among the loaded script names and run before the frames are
			// counted.
			ScriptManager::s_inst.StartScript(ScriptManager::s_inst.GetIDFromName("Start", false));
			const zad::u32 before = harness.now();
			for (int frame = 0; frame < 100; ++frame)
				level.Update(false);
			// Each of the 100 updates steps the harness once by 40 ms, so the clock gains 4000 ms.
			EXPECT_EQ(before + 100 * 40, harness.now());
			EXPECT_EQ(4, level.getLevelState(0));
			EXPECT_FALSE(ScriptManager::s_inst.IsCutSceneRunning());
			level.Unload();
		}
		// Objects are flushed after the level is destroyed but while the harness still exists.
		harness.objects().Flush();
	}
	PropertyMap::DestroyPropertyMaps();
	std::snprintf(g_appPath, sizeof g_appPath, "%s", saved);
}
