#pragma once
// What the layers below the application need of it. The application sits on top of every
// game layer, so these layers reach it only through this interface, which it installs at
// start (SetGameShell) and removes when it quits. Without a shell every answer is "no".
class EventManager;
class FileSystemBase;
class MenuBase;
class SavegameManager;
class StringManager;
class TouchScreenBase;
namespace zad
{
namespace video
{
class IVideoDriver;
}
} // namespace zad

class IGameShell
{
public:
	virtual ~IGameShell() {}

	virtual EventManager* GetEventManager() = 0;
	virtual FileSystemBase* GetFileSystem() = 0;
	virtual StringManager* GetStringManager() = 0;
	virtual zad::video::IVideoDriver* GetVideoDriver() = 0;

	//! The player uses the on-screen pad (saved option "DPad" non-zero).
	virtual bool IsUsingDPad() = 0;
	//! The in-game display is visible.
	virtual bool IsCurrentlyInGameView() = 0;
	//! A level runs, it has a player character and that character is moving.
	virtual bool IsPlayerMoving() = 0;
	//! Start-up has loaded the menus.
	virtual bool IsMenuManagerLoaded() = 0;
	//! Hands the result of a language-pack switch to the string-loading menu.
	virtual void SetStringReloadFlag(bool reload) = 0;
	//! Queues a trophy for the level scripts to announce.
	virtual void AnnounceTrophy(int trophy) = 0;
	//! The running level's player levels up once; nothing without one.
	virtual void LevelUpPlayer() = 0;
	//! Adds gold to the running level's player; nothing without one.
	virtual void GivePlayerGold(int amount) = 0;

	// Menu base and menu manager (answers without an application: no time, no saves).
	//! The real time of the last frame in milliseconds, clamped to 40.
	virtual unsigned int GetDtMs() { return 0; }
	//! The application's time in milliseconds, read at the start of the frame.
	virtual unsigned int GetCurrentTimeMs() { return 0; }
	//! The saved settings and save slots; null before start-up creates them.
	virtual SavegameManager* GetSavegameManager() { return nullptr; }
	//! The end-of-game state is the top game state.
	virtual bool IsEndGameStateOnTop() { return false; }
	//! The version text with its terminator, cut to the buffer.
	virtual void GetVersionString(char* buffer, int size)
	{
		if (buffer && size > 0)
			buffer[0] = 0;
	}

	// Menus: music controls, the dialogue box and the title screens.
	//! Plays a Sounds row as music (-1: stops the music only when stopIfNone is set).
	virtual void PlayMusic(int /*soundRow*/, bool /*loop*/, bool /*stopIfNone*/) {}
	//! Stops the current music at once and forgets it.
	virtual void StopMusic() {}
	//! Stops the music, the beat and every sound.
	virtual void StopAllSounds() {}
	//! The dialogue game state is the current state.
	virtual bool IsDialogStateCurrent() { return false; }
	//! The dialogue game state is on the state stack or its push is queued.
	virtual bool IsDialogStateStacked() { return false; }
	//! Queues a push of the dialogue game state.
	virtual void PushDialogState() {}
	// Menu commands and the pause menu: what the movies' commands ask of the application.
	// Without an application these do nothing and answer "no".
	virtual TouchScreenBase* GetTouchScreen() { return nullptr; }
	//! The id of the top game state (666 the level state); -1 without one.
	virtual int GetTopStateId() { return -1; }
	//! A cut-scene or a dialogue of the level is playing: the level's own menus wait for it.
	virtual bool IsLevelSceneRunning() { return false; }
	//! The menu state with that requested menu (null: none) is pushed over the top state.
	virtual void PushMenuState(MenuBase* /*menu*/) {}
	virtual void LoadLevel(const char* /*fileName*/, int /*entry*/) {}
	virtual void LoadWorldMap(int /*map*/) {}
	virtual void GoToMainMenu() {}
	virtual void PlaySoundFX(int /*row*/, bool /*loop*/) {}
	//! The intro movie, played to its end.
	virtual void PlayVideo() {}
	virtual void ResetOrientation() {}
	//! Closes the engine device, which ends the main loop.
	virtual void CloseDevice() {}
	// Class selection, name entry and world map.
	//! The saved option exists and is on.
	virtual bool IsSavedOptionOn(const char* /*name*/) { return false; }
	// In-game display.
	//! A level-up waits to be looked at in the character menu.
	virtual bool IsLevelUpPending() { return false; }
};

IGameShell* GetGameShell();
void SetGameShell(IGameShell* shell);
