/*
 * Stands in for the game shell so the engine layers can run without the application: each answer
 * is a public field the test sets, and each notification is recorded in a field the test can read
 * back afterwards.
 */
#pragma once
// A shell for the layers below the application: an event manager, a file system and
// answers the tests set.
#include "EventManager.h"
#include "FileSystemBase.h"
#include "GameShell.h"

#include <vector>

class FakeShell : public IGameShell
{
public:
	// Registers itself as the global shell for as long as it lives; the destructor sets the global
	// back to null, not to any shell that was registered before.
	FakeShell() { SetGameShell(this); }
	~FakeShell() override { SetGameShell(nullptr); }

	EventManager* GetEventManager() override { return &events; }
	FileSystemBase* GetFileSystem() override { return files; }
	StringManager* GetStringManager() override { return nullptr; }
	zad::video::IVideoDriver* GetVideoDriver() override { return nullptr; }
	bool IsUsingDPad() override { return dpad; }
	bool IsCurrentlyInGameView() override { return inGameView; }
	bool IsPlayerMoving() override { return playerMoving; }
	bool IsMenuManagerLoaded() override { return menusLoaded; }
	void SetStringReloadFlag(bool reload) override { reloadFlags.push_back(reload); }
	void AnnounceTrophy(int trophy) override { trophies.push_back(trophy); }
	void LevelUpPlayer() override { ++levelUps; }
	void GivePlayerGold(int amount) override { gold.push_back(amount); }
	void PushMenuState(MenuBase* menu) override { menuStates.push_back(menu); }

	EventManager events;
	FileSystemBase* files = nullptr;
	bool dpad = false;
	bool inGameView = false;
	bool playerMoving = false;
	bool menusLoaded = false;
	std::vector<bool> reloadFlags;
	std::vector<int> trophies;
	int levelUps = 0;
	std::vector<int> gold;
	std::vector<MenuBase*> menuStates;
};
