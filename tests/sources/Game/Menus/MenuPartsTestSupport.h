#pragma once
// The set-up of the loading screen, list, property field, camera and localisation tests, made
// once per process and never torn down (the menu manager and its movies live as long as the
// process, as in the game): the real GL ES context off-screen (320 x 480) with a GL driver,
// the sample data folder as the game's files with its design tables and string packs, a game
// shell that
// answers with these and with a clock the test sets, and the menu manager, which sets the SWF
// layer up on that driver.
#include "COGLES1Driver.h"
#include "FileSystemIPhone.h"
#include "GameShell.h"
#include "menufx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class PyDataArrays;
class StringManager;

namespace menuparts
{
const int ScreenWidth = 320;
const int ScreenHeight = 480;

//! A movie of listcamera_fixtures.py.
std::string fixture(const std::string& name);

class Shell : public IGameShell
{
public:
	EventManager* GetEventManager() override { return nullptr; }
	FileSystemBase* GetFileSystem() override { return files; }
	StringManager* GetStringManager() override { return strings; }
	zad::video::IVideoDriver* GetVideoDriver() override { return driver; }
	bool IsUsingDPad() override { return false; }
	bool IsCurrentlyInGameView() override { return false; }
	bool IsPlayerMoving() override { return false; }
	bool IsMenuManagerLoaded() override { return true; }
	void SetStringReloadFlag(bool) override {}
	void AnnounceTrophy(int) override {}
	void LevelUpPlayer() override {}
	void GivePlayerGold(int) override {}
	unsigned int GetCurrentTimeMs() override { return timeMs; }
	unsigned int GetDtMs() override { return dtMs; }
	//! As the application does: the menus are reset (the state switch is left out).
	void GoToMainMenu() override;

	zad::video::IVideoDriver* driver = nullptr;
	FileSystemBase* files = nullptr;
	StringManager* strings = nullptr;
	unsigned int timeMs = 0;
	unsigned int dtMs = 40;
	int mainMenuVisits = 0;
};

//! The game's file system on the sample data folder; absolute paths (the test movies) are
//! opened as they stand.
class TestFiles : public FileSystemIPhone
{
public:
	IFileStream* openResource(char const* name) override;
	//! Resource names that do not open.
	std::vector<std::string> Refused;
};

//! The process-wide files and strings.
struct World
{
	TestFiles* Files = nullptr;
	StringManager* Strings = nullptr;
	Shell GameShell;
};
World& world();

//! Starts the test's manager on the sample data's three movies as the application does
//! (every start-up step, the re-localisation and the glyph pre-caching, then Reset); false
//! when it did not start.
bool startMenus();

//! A test with its own menu manager (deleted afterwards) and the process-wide set-up,
//! skipped without a GL context; the shell's answers are put back to their defaults first.
class MenuPartsTest : public ::testing::Test
{
protected:
	static void SetUpTestSuite();
	static void TearDownTestSuite();
	void SetUp() override;
	void TearDown() override;
	//! Clears the screen to black and draws the movie once.
	void drawFrame(RenderFX& fx);

	zad::video::COpenGLESDriver* Driver = nullptr;
	Shell& GameShell = world().GameShell;
};
} // namespace menuparts
