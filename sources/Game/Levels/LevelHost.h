#pragma once
// What levels, quests and level scripts need of the layers above them and of subsystems that
// are not part of this layer (the application's clock, trophies and saves, the dialogue box,
// the level camera, menus, music and the characters' controllers). The application installs
// one host (SetLevelHost); without one every call does nothing and every question answers
// "no", so the level logic runs alone in tests and tools.
#include "ObjectHandle.h"

#include <string>

class FileSystemBase;
class Level;
class Savegame;
namespace Structs
{
struct ScriptCmd;
}

class LevelHost
{
public:
	virtual ~LevelHost() {}

	//! The running level; by default the level constructed last and not yet destroyed.
	virtual Level* GetCurrentLevel();
	//! The level's music row and camera clip distances ("camera_znear", "camera_zfar").
	virtual int GetLevelMusicRow() { return -1; }
	virtual float GetLevelCameraNear() { return 1.0f; }
	virtual float GetLevelCameraFar() { return 1000.0f; }

	// Loading and running a level.
	//! The game's file system (the shell's by default).
	virtual FileSystemBase* GetFileSystem();
	//! The open slot file, or null.
	virtual Savegame* GetSlotFile() { return nullptr; }
	//! Work of one loading step that belongs to other subsystems (sounds, menus, effects, the
	//! physical world, the camera rig, glyphs and pre-caching); called once per step, before
	//! the level's own work for the step.
	virtual void LoadStep(Level& /*level*/, int /*step*/) {}
	//! The physical world builds its floors, with the navigation file (null: without one).
	virtual void LoadFloor(const char* /*navigationPath*/) {}
	virtual void SetLoadingPercentage(int /*percent*/) {}
	virtual void SetFog(unsigned int /*argb*/, float /*start*/, float /*end*/) {}
	//! A loaded level's frame after its scripts and quests: ambient light, objects, the AI
	//! queue, the physical world, effects and the camera, in that order.
	virtual void UpdateLevelSystems(Level& /*level*/) {}
	//! The level is being unloaded: the save, the loading menu and sounds.
	virtual void UnloadLevel(Level& /*level*/) {}
	//! The physical world made ready for a level's objects (bounds -500 to 500).
	virtual void PrepareWorld() {}

	// The world-map state's level.
	//! Hides every menu, moves the world-map menu to the location and pushes it; false when
	//! there is no world-map menu.
	virtual bool ShowWorldMap(int /*location*/) { return false; }
	virtual void HideWorldMap() {}
	virtual void UpdateMenus() {}
	virtual void DrawMenus() {}

	// Clock.
	//! The application's time in milliseconds.
	virtual int GetTimeMs() { return 0; }
	//! The frame time in milliseconds, clamped to at most 40; by default the object layer's.
	virtual int GetDtMs();

	// Trophies and saves.
	virtual void UnlockTrophy(int /*trophy*/) {}
	virtual std::string GetTrophyName(int /*trophy*/) { return std::string(); }
	//! The open slot's character class value (section "CCLS").
	virtual int GetSavedCharacterClass() { return -1; }
	virtual void SaveSavegame() {}
	//! The running level's player's "DeathCount"; -1 without a player.
	virtual int GetPlayerDeathCount() { return -1; }
	virtual void SetNoSave(bool /*noSave*/) {}
	virtual bool IsSavedOptionOn(const char* /*option*/) { return false; }

	// Game states.
	//! The top state of the game-state machine is the level state.
	virtual bool IsLevelStateOnTop() { return true; }
	virtual void RestartLevel() {}
	virtual void EndGame() {}
	//! The level cannot be played: back to the main menu, once the level's frame is over.
	virtual void AbandonLevel() {}
	//! The in-game display is visible.
	virtual bool IsInGameViewVisible() { return false; }

	// Dialogue box.
	virtual bool HasDialogQueued() { return false; }
	virtual bool IsDialogDisplayed() { return false; }
	//! Shows the head step and pushes the dialogue state.
	virtual void ForceDialogDisplay() {}
	virtual void StartDialog(int /*dialogRow*/) {}
	virtual void StartCustomDialog(const std::string& /*text*/, const std::string& /*title*/, int /*styleFrame*/,
								   int /*avatarFrame*/)
	{
	}
	virtual void CacheDialogText(const std::string& /*text*/, int /*styleFrame*/) {}
	virtual void StopAllDialogs() {}
	virtual std::string GetString(int /*stringId*/) { return std::string(); }

	// Level camera.
	virtual bool HasCamera() { return false; }
	virtual void CameraPlayAnim(const char* /*animation*/) {}
	virtual bool IsCameraPlaying() { return false; }
	virtual void CameraSetNear(float /*distance*/) {}
	virtual void CameraSetFar(float /*distance*/) {}
	//! An empty name targets the level's player.
	virtual void CameraSetTarget(const char* /*objectName*/, int /*blendMs*/) {}
	virtual int CameraBlendTimeLeft() { return 0; }

	// Sound.
	virtual void PlayMusic(int /*soundRow*/, bool /*loop*/) {}
	virtual void StopMusic() {}
	virtual void PlaySoundFX(int /*soundRow*/, bool /*loop*/) {}
	virtual void StopSoundFX(int /*soundRow*/) {}

	// Menus.
	virtual bool HasMenu(const char* /*name*/) { return false; }
	virtual void ShowMenu(const char* /*name*/) {}
	virtual void HideMenu(const char* /*name*/) {}
	//! Updates with a finished animation since the menu was last shown.
	virtual int GetMenuUpdateCount(const char* /*name*/) { return 0; }

	// Characters, actors and doors: the commands of the object and actor kinds reach the
	// characters through their controllers, which live above this layer.
	//! Runs an actor or door command on the object named by its record; the object it acted
	//! on is given back as a handle, so a later frame finds it gone rather than dangling.
	virtual ObjectHandle RunActorCommand(const Structs::ScriptCmd& /*data*/, bool /*skipping*/)
	{
		return ObjectHandle();
	}
	//! Whether an actor or door command still holds its script (MoveActor, PlayActorAnim,
	//! OpenDoor, CloseDoor) for the object it acted on.
	virtual bool IsActorCommandBlocking(const Structs::ScriptCmd& /*data*/, ObjectHandle& /*actor*/)
	{
		return false;
	}
	//! Load-time preparation of an actor command (PlayActorAnim adds its animations).
	virtual void InitActorCommand(const Structs::ScriptCmd& /*data*/) {}
};

//! The installed host; a host that does nothing when none is installed.
LevelHost& GetLevelHost();
//! Installs a host (not owned); null restores the one that does nothing.
void SetLevelHost(LevelHost* host);
