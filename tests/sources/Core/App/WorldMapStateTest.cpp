// The world-map state of the running game over the sample data: switching to it hides the
// menus and shows the world map with the level states of the save slot; leaving it pops the
// map, whose level states go with it. Without a game in the slot the map is not shown: the
// main menu is. Escape and Backspace lead from the level overlay to the map and from the map
// to the main menu.
#include "AppTestSupport.h"
#include "Arrays.h"
#include "CZadDeviceSDL.h"
#include "GameMenus.h"
#include "GameStates.h"
#include "IVideoDriver.h"
#include "MenuManager.h"
#include "SavegameManager.h"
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
		const std::string sample = SAMPLE_DATA_DIR;
		ASSERT_EQ(0, zadtest::runCommand("cp -r '" + sample + "/menus' '" + sample + "/PyData' '" + sample + "/text' '" +
										 sample + "/Komatuna P.ttf' '" + data + "/'"));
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
	//! A game under way in slot 0: the first level and a hero class, saved.
	static void saveAGame(Application& app)
	{
		SavegameManager* saves = app.m_savegameManager;
		ASSERT_NE(nullptr, saves);
		saves->loadSavegame(0u);
		saves->m_characterName = "Ria";
		saves->m_characterClass = Arrays::GetMemberIDByString<Arrays::CharacterTable>("MagePlayerBase");
		ASSERT_GE(saves->m_characterClass, 0);
		saves->m_levelName = "001_CATACOMBS_gvmerge.xml";
		ASSERT_TRUE(saves->saveSavegame());
	}
	//! A key's press and release as the desktop window reports them.
	static void key(Application& app, int code, wchar_t character)
	{
		for (const bool down : {true, false})
		{
			zad::SEvent event = {};
			event.EventType = zad::EET_KEY_INPUT_EVENT;
			event.KeyInput.Key = static_cast<zad::EKEY_CODE>(code);
			event.KeyInput.Char = character;
			event.KeyInput.PressedDown = down;
			app.OnEvent(event);
		}
	}
	static bool onTheMainMenu(Application& app)
	{
		const StateBase* top = app.m_stateMachine->getTop();
		return top && top->getStateId() == 69 && MenuMainMenu::GetInstance()->IsVisible() &&
			   MenuMainMenu::GetInstance()->IsTopMost();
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
	saveAGame(app);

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

TEST_F(WorldMapStateTest, WithoutAGameTheMapLeadsToTheMainMenu)
{
	const struct
	{
		const char* name;
		int slot;
		const char* level;
		int classRow; // -2: the first hero class
	} cases[] = {
		{"a fresh data folder", 0, nullptr, 0},
		{"no slot chosen", -1, nullptr, 0},
		{"a slot without a level", 0, "", -2},
		{"a slot without a class", 0, "001_CATACOMBS_gvmerge.xml", -1},
	};
	for (const auto& c : cases)
	{
		Application app;
		ASSERT_TRUE(startUpApplication(app, clock, device));
		frames(app, 3);
		SavegameManager* saves = app.m_savegameManager;
		ASSERT_NE(nullptr, saves);
		if (c.level)
		{
			saves->loadSavegame(0u);
			saves->m_levelName = c.level;
			saves->m_characterClass =
				c.classRow == -2 ? Arrays::GetMemberIDByString<Arrays::CharacterTable>("KnightPlayerBase") : c.classRow;
			ASSERT_TRUE(saves->saveSavegame());
			saves->unloadSavegame();
		}
		saves->m_currentSlot = c.slot;
		app.LoadWorldMap(-1);
		frames(app, 3);
		EXPECT_TRUE(onTheMainMenu(app)) << c.name;
		EXPECT_FALSE(MenuWorldMap::GetInstance()->IsVisible()) << c.name;
		app.Quit();
	}
}

TEST_F(WorldMapStateTest, EscapeAndBackspaceLeadFromTheOverlayToTheMapAndFromTheMapToTheMainMenu)
{
	const struct
	{
		const char* name;
		int code;
		wchar_t character;
	} keys[] = {{"Escape", 0x1B, 0x1B}, {"Backspace", 140, 8}};
	for (const auto& k : keys)
	{
		Application app;
		ASSERT_TRUE(startUpApplication(app, clock, device));
		frames(app, 3);
		saveAGame(app);
		MenuWorldMap* map = MenuWorldMap::GetInstance();
		MenuWorldMapHUD* overlay = MenuWorldMapHUD::GetInstance();
		app.LoadWorldMap(-1);
		frames(app, 3);
		ASSERT_EQ(999, app.m_stateMachine->getTop()->getStateId()) << k.name;
		ASSERT_TRUE(map->IsVisible()) << k.name;

		// Another key changes nothing.
		key(app, 'A', L'a');
		frames(app, 3);
		EXPECT_TRUE(map->IsVisible()) << k.name;

		// The level overlay closes, the map stays.
		MenuManager::GetInstance()->PushMenu(overlay);
		frames(app, 3);
		ASSERT_TRUE(overlay->IsVisible()) << k.name;
		key(app, k.code, k.character);
		frames(app, 3);
		EXPECT_FALSE(overlay->IsVisible()) << k.name;
		EXPECT_TRUE(map->IsVisible()) << k.name;
		EXPECT_EQ(999, app.m_stateMachine->getTop()->getStateId()) << k.name;

		// From the map: the main menu.
		key(app, k.code, k.character);
		frames(app, 3);
		EXPECT_TRUE(onTheMainMenu(app)) << k.name;
		EXPECT_FALSE(map->IsVisible()) << k.name;
		// Off the map the keys are the menus' again.
		key(app, k.code, k.character);
		frames(app, 3);
		EXPECT_TRUE(onTheMainMenu(app)) << k.name;
		app.Quit();
	}
}

TEST_F(WorldMapStateTest, TheOverlaysBackButtonReturnsToTheMap)
{
	Application app;
	ASSERT_TRUE(startUpApplication(app, clock, device));
	frames(app, 3);
	saveAGame(app);
	app.LoadWorldMap(-1);
	frames(app, 3);
	MenuWorldMapHUD* overlay = MenuWorldMapHUD::GetInstance();
	MenuManager::GetInstance()->PushMenu(overlay);
	frames(app, 3);
	ASSERT_TRUE(overlay->IsVisible());
	// The button's own script, as a tap runs it.
	ASSERT_TRUE(MenuManager::GetInstance()->GetMovie(0)->InvokeASCallback("menu_WorldMapNewHUD.btn_back", "onRelease"));
	frames(app, 3);
	EXPECT_FALSE(overlay->IsVisible());
	EXPECT_TRUE(MenuWorldMap::GetInstance()->IsVisible());
	app.Quit();
}
