// The world-map state of the running game over the sample data: switching to it hides the
// menus and shows the world map with the level states of the save slot; leaving it pops the
// map, whose level states go with it.
#include "AppTestSupport.h"
#include "CZadDeviceSDL.h"
#include "GameMenus.h"
#include "GameStates.h"
#include "IVideoDriver.h"
#include "MenuManager.h"
#include "StateMachine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
class WorldMapStateTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		setenv("LC_ALL", "C", 1);
		const std::string data = folder.data();
		ASSERT_EQ(0, zadtest::runCommand("cp -r '" SAMPLE_DATA_DIR "/menus' '" SAMPLE_DATA_DIR "/PyData' '" SAMPLE_DATA_DIR
										 "/text' '" SAMPLE_DATA_DIR "/Komatuna P.ttf' '" +
										 data + "/'"));
		device = zad::createDevice(zad::video::EDT_OGLES1, zad::core::dimension2d<zad::s32>(320, 480), 16);
		if (!device || !device->getVideoDriver())
			GTEST_SKIP() << "no GL ES device on this machine";
	}
	void TearDown() override
	{
		// As in the game, the device lives until the process ends (see DeviceTest).
		if (device)
			s_devices->push_back(device);
		unsetenv("LC_ALL");
	}
	void frames(Application& app, int count)
	{
		for (int i = 0; i < count; ++i)
		{
			clock.now += 40;
			app.Update();
		}
	}
	static std::vector<zad::DozazeviDevice*>* s_devices;

	AppFolder folder;
	ManualClock clock;
	zad::DozazeviDevice* device = nullptr;
};
std::vector<zad::DozazeviDevice*>* WorldMapStateTest::s_devices = new std::vector<zad::DozazeviDevice*>();
} // namespace

TEST_F(WorldMapStateTest, TheStateShowsTheMapAndLeavingItPopsTheMap)
{
	Application app;
	ASSERT_TRUE(startUpApplication(app, clock, device));
	frames(app, 3);
	MenuWorldMap* map = MenuWorldMap::GetInstance();
	ASSERT_TRUE(map->IsValidMenu());
	EXPECT_FALSE(map->IsVisible());

	app.LoadWorldMap(-1);
	frames(app, 3);
	ASSERT_NE(nullptr, app.m_stateMachine->getTop());
	EXPECT_EQ(999, app.m_stateMachine->getTop()->getStateId());
	EXPECT_TRUE(map->IsVisible());
	EXPECT_TRUE(map->IsTopMost());
	EXPECT_NE(nullptr, map->GetLevelStates());
	EXPECT_TRUE(MenuManager::GetInstance()->IsListening(map));
	// The splash that was up is hidden.
	EXPECT_FALSE(MenuSplash::GetInstance()->IsVisible());

	app.GoToMainMenu();
	frames(app, 3);
	EXPECT_FALSE(map->IsVisible());
	EXPECT_EQ(nullptr, map->GetLevelStates());
	app.Quit();
}
