#pragma once
// The set-up of the loading screen, list, property field and camera tests: the real GL ES
// context off-screen (320 x 480) with a GL driver, the SWF layer initialised on it, a game
// shell that answers with that driver and a clock the test sets, and the test movies.
#include "COGLES1Driver.h"
#include "FileSystemIPhone.h"
#include "GameShell.h"
#include "menufx.h"

#include <gtest/gtest.h>

#include <string>

namespace menuparts
{
const int ScreenWidth = 320;
const int ScreenHeight = 480;

//! A movie of listcamera_fixtures.py.
std::string fixture(const std::string& name);
//! A movie of the sample data's menus (tools/swfgen/menus), e.g. "menus/ZRMenus_JP.swf".
std::string sampleMovie(const std::string& name);

//! The game's file system on the sample data folder (the executable's folder points at it
//! while the object lives).
class SampleData
{
public:
	SampleData();
	~SampleData();
	SampleData(const SampleData&) = delete;
	SampleData& operator=(const SampleData&) = delete;

	FileSystemIPhone Files;

private:
	char m_savedAppPath[256];
};

class Shell : public IGameShell
{
public:
	Shell();
	~Shell() override;
	Shell(const Shell&) = delete;
	Shell& operator=(const Shell&) = delete;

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
	void GoToMainMenu() override { ++mainMenuVisits; }

	zad::video::IVideoDriver* driver = nullptr;
	FileSystemBase* files = nullptr;
	StringManager* strings = nullptr;
	unsigned int timeMs = 0;
	int mainMenuVisits = 0;

private:
	IGameShell* m_previous;
};

//! A test with the SWF layer initialised on a GL driver and the shell installed; skipped
//! without a GL context.
class MenuPartsTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;
	//! Clears the screen to black and draws the movie once.
	void drawFrame(RenderFX& fx);

	zad::video::COpenGLESDriver* Driver = nullptr;
	Shell GameShell;
};
} // namespace menuparts
