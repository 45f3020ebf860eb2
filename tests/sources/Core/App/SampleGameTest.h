// The fixture of the tests that play the game on the sample data.
#pragma once

#include "AppTestSupport.h"
#include "CZadDeviceSDL.h"
#include "GameStates.h"
#include "Level.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

//! A test of the game on its own copy of the sample data folder, with a GL ES device of the
//! given size (the test skips on a machine without one). As in the game, a device lives until the
//! process ends.
class SampleGameTest : public ::testing::Test
{
protected:
	explicit SampleGameTest(zad::s32 width = 320, zad::s32 height = 480) : m_width(width), m_height(height) {}

	void SetUp() override
	{
		setenv("LC_ALL", "C", 1);
		// Trophies won by an earlier test of this process are not this game's to announce.
		ScriptManager::s_inst.m_trophiesToAnnounce.clear();
		ASSERT_EQ(0, zadtest::runCommand("cp -R '" + std::string(SAMPLE_DATA_DIR) + "/.' '" + folder.data() + "'"));
		device = zad::createDevice(zad::video::EDT_OGLES1, zad::core::dimension2d<zad::s32>(m_width, m_height), 16);
		if (!device || !device->getVideoDriver())
			GTEST_SKIP() << "no GL ES device on this machine";
	}
	void TearDown() override
	{
		if (device)
			keptDevices().push_back(device);
		unsetenv("LC_ALL");
	}

	//! Start-up, then the first menu on screen for some frames: a player reaches every level
	//! from the menus, whose showing warms the menus' textures up for the loading screen.
	bool startUp(Application& app)
	{
		if (!startUpApplication(app, clock, device))
			return false;
		for (int frame = 0; frame < 20; ++frame)
		{
			clock.now += 40;
			app.Update();
		}
		return true;
	}

	//! Whether the running level is loaded and under way.
	static bool isLoaded()
	{
		const Level* level = Application::GetCurrentLevel();
		return GSLevel::s_gsLevel.m_phase == 4 && level && level->GetState() == Level::k_loaded;
	}
	//! Asks for the level of this file and runs frames (tapping the loading screen when it waits)
	//! until it is loaded, until `stop` holds, or for at most 2000 frames; answers the frames run.
	template <class Stop>
	int loadLevelUntil(Application& app, const char* file, Stop stop)
	{
		app.LoadLevel(file, 0);
		int frames = 0;
		for (; frames < 2000 && !isLoaded() && !stop(); ++frames)
		{
			const int step = stepOfTheLevel();
			app.Update();
			tapWhenWaiting(app, step);
		}
		return frames;
	}
	static int stepOfTheLevel()
	{
		const Level* level = Application::GetCurrentLevel();
		return level ? level->GetState() : -1;
	}
	//! The player's tap on the loading screen once it has shown a frame of the waiting level.
	static void tapWhenWaiting(Application& app, int stepBeforeTheFrame)
	{
		if (stepBeforeTheFrame == Level::k_waitForTap && stepOfTheLevel() == Level::k_waitForTap)
			tapMainMovieClip(app, "menu_Loading.btn_EndLoading");
	}

	AppFolder folder;
	ManualClock clock;
	zad::DozazeviDevice* device = nullptr;

private:
	static std::vector<zad::DozazeviDevice*>& keptDevices()
	{
		static std::vector<zad::DozazeviDevice*>* const kept = new std::vector<zad::DozazeviDevice*>();
		return *kept;
	}

	zad::s32 m_width;
	zad::s32 m_height;
};
