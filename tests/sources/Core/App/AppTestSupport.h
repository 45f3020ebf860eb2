#pragma once
// A clock the tests move by hand, the game's loop driven frame by frame on it, a
// saved-and-restored g_appPath over a temporary folder, and the sample's menus for tests that
// run without start-up.
#include "../FakeShell.h"
#include "AppPath.h"
#include "Application.h"
#include "DozazeviDevice.h"
#include "EventManager.h"
#include "FileSystemIPhone.h"
#include "GameEvents.h"
#include "GameSWFUtils.h"
#include "MenuManager.h"
#include "ScriptManager.h"
#include "TestFiles.h"
#include "menufx.h"

#include <cstring>
#include <string>
#include <vector>

class ManualClock : public IAppClock
{
public:
	zad::u32 getRealTime() override { return now; }
	void delay(zad::u32 ms) override
	{
		sleeps.push_back(ms);
		now += ms;
	}
	zad::u32 now = 100000;
	std::vector<zad::u32> sleeps;
};

//! The executable's folder (g_appPath) for a test: a temporary folder, or the given folder
//! (emptied first), with its "data" folder.
class AppFolder
{
public:
	AppFolder() : m_root(m_dir.path()) { _enter(); }
	explicit AppFolder(const std::string& root) : m_root(root)
	{
		zadtest::runCommand("rm -rf '" + m_root + "'");
		_enter();
	}
	~AppFolder() { std::memcpy(g_appPath, m_saved, sizeof(m_saved)); }
	AppFolder(const AppFolder&) = delete;
	AppFolder& operator=(const AppFolder&) = delete;
	std::string data() const { return m_root + "/data"; }

private:
	void _enter()
	{
		std::memcpy(m_saved, g_appPath, sizeof(m_saved));
		const std::string root = m_root + "/";
		std::strncpy(g_appPath, root.c_str(), sizeof(g_appPath) - 1);
		g_appPath[sizeof(g_appPath) - 1] = 0;
		zadtest::runCommand("mkdir -p '" + m_root + "/data'");
	}

	zadtest::TempDir m_dir;
	std::string m_root;
	char m_saved[sizeof(g_appPath)];
};

//! Logo, splash and every start-up step of the application on the device, timed by the clock;
//! false when start-up did not end or failed.
inline bool startUpApplication(Application& app, ManualClock& clock, zad::DozazeviDevice* device)
{
	app.SetClock(&clock);
	app.InitSDL(device, 0, 0, 320, 480);
	app.Update();
	clock.now += 2001;
	for (int frame = 0; frame < 400 && !app.IsGlobalDataLoadingOver(); ++frame)
		app.Update();
	return app.IsGlobalDataLoadingOver() && !app.HasStartupFailed();
}

//! The game's loop as the tests drive it, 40 ms a frame on the manual clock: the device's
//! events, then the application's update. False when the device has stopped.
class GameFrames
{
public:
	GameFrames(ManualClock& clock, zad::DozazeviDevice*& device) : m_clock(clock), m_device(device) {}
	bool frame(Application& app)
	{
		m_clock.now += k_ms;
		if (!m_device->run())
			return false;
		app.Update();
		return true;
	}
	bool run(Application& app, int frames)
	{
		for (int i = 0; i < frames; ++i)
			if (!frame(app))
				return false;
		return true;
	}
	//! Frames until done() holds, at most the given number; answers done().
	template <class Condition>
	bool until(Application& app, Condition done, int frames)
	{
		for (int i = 0; i < frames && !done(); ++i)
			if (!frame(app))
				return false;
		return done();
	}
	static constexpr zad::u32 k_ms = 40;

private:
	ManualClock& m_clock;
	zad::DozazeviDevice*& m_device;
};

//! The level's opening cut-scene starts as the hero first stands at the entry; the player
//! skips it (the movie's "SkipScript"). Answers whether it was running.
inline bool skipOpeningScene(Application& app)
{
	for (int frame = 0; frame < 200 && !ScriptManager::s_inst.IsCutSceneRunning(); ++frame)
		app.Update();
	const bool running = ScriptManager::s_inst.IsCutSceneRunning();
	for (int frame = 0; frame < 10 && ScriptManager::s_inst.IsCutSceneRunning(); ++frame)
	{
		ScriptManager::s_inst.SkipScript(-2);
		app.Update();
	}
	return running;
}

//! The player leaves the running level for the main menu: the level closes in the next frames.
inline void leaveForTheMainMenu(Application& app)
{
	app.GoToMainMenu();
	app.Update();
	app.Update();
}

//! A tap of finger 0 at the middle of a clip of a menu movie, raised as the touch screen raises
//! it (landscape movie coordinates); false without the clip.
inline bool tapClip(Application& app, gameswf::character* clip)
{
	if (!clip || !app.m_eventManager)
		return false;
	const GameSWFUtils::Rect r = GameSWFUtils::GetAbsoluteBoundingRect(clip);
	const short x = static_cast<short>((r.left + r.right) / 2), y = static_cast<short>((r.top + r.bottom) / 2);
	app.m_eventManager->raise(EvTouchScreenPress(x, y, 0, true));
	app.m_eventManager->raise(EvTouchScreenPress(x, y, 0, false));
	return true;
}

//! A tap at the middle of a clip of the main menu movie; false when the movie has no such clip.
inline bool tapMainMovieClip(Application& app, const char* path)
{
	MenuFX* movie = MenuManager::GetInstance()->GetMovie(0);
	return tapClip(app, movie && movie->IsLoaded() ? movie->Find(path) : nullptr);
}

//! Copies the sample data's menu movies (its "menus" folder) into a data folder.
inline void copySampleMenus(const std::string& dataDir)
{
	zadtest::runCommand("cp -r '" + std::string(SAMPLE_DATA_DIR) + "/menus' '" + dataDir + "/'");
}

//! The sample's menus built by every start-up step of the menu manager, for tests that run
//! without the application's start-up: a shell whose file system reads a folder holding the
//! sample's menu movies. The manager goes with the object.
class SampleMenus
{
public:
	SampleMenus()
	{
		copySampleMenus(folder.data());
		shell.files = &files;
		MenuManager* menus = MenuManager::GetInstance();
		for (int step = 0; step < 40 && !menus->Init(); ++step)
		{
		}
	}
	~SampleMenus() { MenuManager::DestroyInstance(); }
	SampleMenus(const SampleMenus&) = delete;
	SampleMenus& operator=(const SampleMenus&) = delete;
	bool loaded() const { return MenuManager::GetInstance()->GetInitStep() == MenuManager::LAST_INIT_STEP; }

	AppFolder folder;
	FileSystemIPhone files;
	FakeShell shell;
};
