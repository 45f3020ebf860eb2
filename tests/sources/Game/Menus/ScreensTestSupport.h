#pragma once
// The world of the screen tests and the class-selection benchmark: the level harness's device
// and object manager, the design tables and texts of the fixture set, the menu movies and the
// class scene written at build time (copied into the data folder), a save-game manager over
// that folder, and a game shell that hands all of it to the menus, counts the sounds they
// play and answers the saved options the test sets. The menu manager is made and run through
// its start-up steps; it is destroyed with the world.
#include "AnimManager.h"
#include "AppPath.h"
#include "Character.h"
#include "DozazeviDevice.h"
#include "EventManager.h"
#include "GameShell.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "LevelHarness.h"
#include "MenuManager.h"
#include "ObjectHost.h"
#include "PropertyMap.h"
#include "RenderObject.h"
#include "SavegameManager.h"
#include "StringManager.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace screens
{
//! What decode_save.py (Python's struct, independent of the game's reader) reads in a save.
inline std::string decodeSave(const std::string& path)
{
	const std::string command = "/usr/bin/python3 '" + std::string(ZAD_SCREENS_SOURCE_DIR) + "/decode_save.py' '" + path + "'";
	std::string out;
	if (FILE* pipe = popen(command.c_str(), "r"))
	{
		char buffer[256];
		size_t n;
		while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
			out.append(buffer, n);
		pclose(pipe);
	}
	return out;
}

class TestShell : public IGameShell
{
public:
	EventManager* GetEventManager() override { return &events; }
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
	unsigned int GetDtMs() override { return dt; }
	unsigned int GetCurrentTimeMs() override { return now; }
	SavegameManager* GetSavegameManager() override { return savegames; }
	void PlayMusic(int row, bool loop, bool) override { music.push_back(loop ? row : -2 - row); }
	void PlaySoundFX(int row, bool) override { effects.push_back(row); }
	bool IsSavedOptionOn(const char* name) override { return name && options[name]; }

	EventManager events;
	FileSystemBase* files = nullptr;
	StringManager* strings = nullptr;
	zad::video::IVideoDriver* driver = nullptr;
	SavegameManager* savegames = nullptr;
	unsigned int dt = 40;
	unsigned int now = 0;
	std::vector<int> music;
	std::vector<int> effects;
	std::map<std::string, bool> options;
};

//! The world; ok() is false (the test skips) without a GL ES context or when a fixture is
//! missing.
class World
{
public:
	World() : level(true)
	{
		if (!level.sceneManager() || !data.ok())
			return;
		std::error_code ec;
		std::filesystem::copy(std::string(ZAD_SCREENS_FIXTURES) + "/data", data.folder() + "/data",
							  std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
							  ec);
		if (ec)
			return;
		strings.reset(new StringManager(data.files()));
		strings->preloadPack(0);
		strings->switchPack(0, false);
		savegames.reset(new SavegameManager(data.files()));
		savegames->loadSettings();
		shell.files = data.files();
		shell.strings = strings.get();
		shell.driver = level.sceneManager()->getVideoDriver();
		shell.savegames = savegames.get();
		SetGameShell(&shell);
		RenderObject::SetSceneManager(level.sceneManager());
		Character::InstallFactories();
		menus = MenuManager::GetInstance();
		for (int step = 0; step < 100 && menus->Init() != 1; ++step)
		{
		}
		m_ok = menus->GetMovie(0) && menus->GetMovie(1);
	}
	~World()
	{
		MenuManager::DestroyInstance();
		level.objects().Flush();
		PropertyMap::DestroyPropertyMaps();
		anims.flush();
		RenderObject::SetSceneManager(nullptr);
		SetGameShell(nullptr);
	}
	World(const World&) = delete;
	World& operator=(const World&) = delete;

	bool ok() const { return m_ok; }
	zad::scene::ISceneManager* scene() const { return level.sceneManager(); }
	std::string slotPath(int slot) const
	{
		char name[64];
		SavegameManager::SlotFileName(static_cast<unsigned int>(slot), name, sizeof(name));
		return data.folder() + "/data/" + name;
	}
	//! One frame as the application makes it outside a level: the scene graph animated, the
	//! menus' update, then their drawing between the driver's begin and end.
	void frame()
	{
		shell.now += shell.dt;
		level.sceneManager()->update(static_cast<float>(shell.dt), false);
		menus->Update(false);
		zad::video::IVideoDriver* driver = shell.driver;
		driver->setClearColor(zad::video::SColor(255, 0, 0, 0));
		driver->beginScene();
		driver->clearBuffers(3);
		menus->Draw(false);
		driver->endScene();
	}

	levelharness::DesignData data;
	levelharness::LevelHarness level;
	AnimManager anims;
	std::unique_ptr<StringManager> strings;
	std::unique_ptr<SavegameManager> savegames;
	TestShell shell;
	MenuManager* menus = nullptr;

private:
	bool m_ok = false;
};
} // namespace screens
