#pragma once
// The process-wide application object: the engine device's event receiver, owner of every
// manager, and the staged start-up, frame, pause, resume and quit of the game.
#include "GameShell.h"
#include "IEventReceiver.h"
#include "Updatable.h"
#include "zadTypes.h"

#include <list>

namespace zad
{
class DozazeviDevice;
namespace video
{
class ITexture;
}
namespace scene
{
class ISceneNode;
}
} // namespace zad

class AccelerometerIPhone;
class AnimManager;
class DataReloaderManager;
class EventManager;
class FileSystemIPhone;
class Level;
class MediaPlayerIPhone;
class ObjectManager;
class PhysicalWorld;
class PyDataArrays;
class PyDataConstants;
class SavegameManager;
class StateMachine;
class StringManager;
class TouchScreenIPhone;
class UnderlaySceneNode;

//! The clock and the sleep of the frame loop; tests put their own in place.
class IAppClock
{
public:
	virtual ~IAppClock() {}
	//! Real time in milliseconds.
	virtual zad::u32 getRealTime() = 0;
	virtual void delay(zad::u32 ms) = 0;
};

class Application : public zad::IEventReceiver, public IGameShell
{
public:
	//! Start-up steps 0 to 17; 18 and above: start-up is over.
	static constexpr int k_loadSteps = 18;
	//! Frame budget in milliseconds: at most 25 frames per second.
	static constexpr zad::u32 k_frameTime = 40;
	//! The logo stays at least this long.
	static constexpr zad::u32 k_logoTime = 2000;
	//! A repeating start-up step that has not finished after this long is a hard failure.
	static constexpr zad::u32 k_stepTimeLimit = 120000;

	Application();
	~Application() override;
	Application(const Application&) = delete;
	Application& operator=(const Application&) = delete;

	void InitSDL(zad::DozazeviDevice* device, float left, float top, float width, float height);
	void Init(zad::DozazeviDevice* device);
	void GlobalDataLoadingUpdate();
	void DrawGlobalLoading();
	bool IsMenuManagerLoaded() override { return m_loadStep > 9; }
	bool IsGlobalDataLoadingOver() const { return m_loadStep > 17; }
	//! A start-up step failed for good; the device has been asked to close.
	bool HasStartupFailed() const { return m_startupFailed; }

	void RegisterForUpdate(IUpdatable* object);
	void RegisterForDrawingInScene(IDrawable* object);
	void RegisterForDrawingOnHUD(IDrawable* object);
	void RegisterForDozazeviEvents(zad::IEventReceiver* receiver);
	//! Safe during the frame's update walk: the removed object is not called again.
	void UnRegisterForUpdate(IUpdatable* object);
	void UnRegisterForDrawingInScene(IDrawable* object);
	void UnRegisterForDrawingOnHUD(IDrawable* object);
	void UnRegisterForDozazeviEvents(zad::IEventReceiver* receiver);

	bool OnEvent(const zad::SEvent& event) override;

	void Update();
	void Pause();
	void Resume();
	void Quit();
	void ComputeDt();

	void LoadLevel(const char* fileName, int entry) override;
	//! The world map of the game under way; without one, the main menu (with a line).
	void LoadWorldMap(int map) override;
	void GoToMainMenu() override;
	//! The selected save slot (opened when none is) holds a game that can go on.
	bool IsGameUnderWay();
	static Level* GetCurrentLevel();
	zad::u32 GetDt() const { return m_dt; }
	bool IsLevelPaused(bool characterMenuOnly);
	bool IsCurrentlyInGameView() override;
	int GetSavedOption(const char* name);
	bool IsSavedOptionOn(const char* name) override;
	bool IsLevelUpPending() override;
	bool IsUsingDPad() override;
	void unlockTrophy(int trophy);
	void PlayMusic(int row, bool loop, bool stopIfNone) override;
	void PlayBeat(int row, bool loop, bool stopIfNone);
	void StopMusic() override;
	void StopBeat();
	void PlaySoundFX(int row, bool loop) override;
	void StopSoundFX(int row);
	void StopAllSounds() override;
	void AddUnderlayNode(zad::scene::ISceneNode* node);
	void RemoveUnderlayNode(zad::scene::ISceneNode* node);
	void PlayVideo() override;
	void GetVersionString(char* buffer, int size) const;
	void ResetOrientation() override {}
	void SetOrientation(int /*orientation*/) {}
	void startMonitoring(void* /*pointer*/, const char* /*label*/) {}
	void stopMonitoring(void* /*pointer*/) {}
	void dumpMonitoredPointers() {}

	//! Null restores the real clock (the device timer and SDL_Delay).
	void SetClock(IAppClock* clock) { m_clock = clock; }
	zad::u32 RealTime();

	// IGameShell
	EventManager* GetEventManager() override { return m_eventManager; }
	FileSystemBase* GetFileSystem() override;
	StringManager* GetStringManager() override { return m_stringManager; }
	zad::video::IVideoDriver* GetVideoDriver() override;
	bool IsPlayerMoving() override;
	void SetStringReloadFlag(bool reload) override;
	void AnnounceTrophy(int trophy) override;
	void LevelUpPlayer() override;
	void GivePlayerGold(int amount) override;
	// IGameShell: menu base and manager
	unsigned int GetDtMs() override { return m_dt; }
	unsigned int GetCurrentTimeMs() override { return m_lastRealTime; }
	SavegameManager* GetSavegameManager() override { return m_savegameManager; }
	bool IsEndGameStateOnTop() override;
	void GetVersionString(char* buffer, int size) override { static_cast<const Application*>(this)->GetVersionString(buffer, size); }
	// IGameShell: music controls, the dialogue box and the title screens.
	bool IsDialogStateCurrent() override;
	bool IsDialogStateStacked() override;
	void PushDialogState() override;
	// IGameShell: menu commands
	TouchScreenBase* GetTouchScreen() override;
	int GetTopStateId() override;
	bool IsLevelSceneRunning() override;
	void PushMenuState(MenuBase* menu) override;
	void CloseDevice() override;

	std::list<IUpdatable*> m_updatables;
	std::list<IDrawable*> m_sceneDrawables;
	std::list<IDrawable*> m_hudDrawables;
	std::list<zad::IEventReceiver*> m_engineReceivers;
	zad::DozazeviDevice* m_device;
	FileSystemIPhone* m_fileSystem;
	TouchScreenIPhone* m_touchScreen;
	AccelerometerIPhone* m_accelerometer;
	MediaPlayerIPhone* m_mediaPlayer;
	DataReloaderManager* m_dataReloader;
	PyDataConstants* m_pyDataConstants;
	PyDataArrays* m_pyDataArrays;
	StringManager* m_stringManager;
	EventManager* m_eventManager;
	StateMachine* m_stateMachine;
	AnimManager* m_animManager;
	ObjectManager* m_objectManager;
	PhysicalWorld* m_physicalWorld;
	SavegameManager* m_savegameManager;
	zad::u32 m_frameStartTime;
	zad::s32 m_frameCount;
	zad::u32 m_lastRealTime;
	zad::u32 m_dt;
	bool m_paused;
	zad::u32 m_logoStartTime;
	zad::s32 m_loadStep;
	zad::video::ITexture* m_startupTexture;
	zad::s32 m_musicSound;
	zad::s32 m_beatSound;
	bool m_sceneAnimated;
	bool m_soundAllowed;
	UnderlaySceneNode* m_underlayNode;

	static Application s_inst;

private:
	void _Update(zad::s32 dt);
	void _Draw();
	bool _runStartupStep(zad::u32 now);
	void _failStartup(const char* what);
	void _removeStartupTexture();

	IAppClock* m_clock;
	bool m_startupFailed;
	//! The step a repeating step's time limit counts for, and when it began.
	zad::s32 m_repeatStep;
	zad::u32 m_repeatStart;
	//! True while the frame walks m_updatables: removals then leave a null in place.
	bool m_walkingUpdatables = false;
};

//! The frame counter of the start-up loading animation.
extern zad::s32 m_prog_art_step_offsetX;
