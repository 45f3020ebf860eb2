#pragma once
// The levels' view of the application: the loading steps that belong to the sounds, the save,
// the effects, the physical world, the camera rig and the items; the loaded level's frame of
// the other subsystems; trophies, saves, texts, sounds and game-state requests. The level
// camera rig lives here, one per loaded level.
#include "LevelHost.h"

class Application;
class CameraTarget;

class ApplicationLevelHost : public LevelHost
{
public:
	//! The fixed lens of the level camera: field of view in radians and the portrait aspect.
	static constexpr float k_cameraFov = 0.601482f;
	static constexpr float k_cameraAspect = 2.0f / 3.0f;

	explicit ApplicationLevelHost(Application* app) : m_app(app) {}
	~ApplicationLevelHost() override;
	ApplicationLevelHost(const ApplicationLevelHost&) = delete;
	ApplicationLevelHost& operator=(const ApplicationLevelHost&) = delete;

	Level* GetCurrentLevel() override;
	int GetLevelMusicRow() override;
	float GetLevelCameraNear() override;
	float GetLevelCameraFar() override;

	FileSystemBase* GetFileSystem() override;
	Savegame* GetSlotFile() override;
	void LoadStep(Level& level, int step) override;
	void LoadFloor(const char* navigationPath) override;
	//! Kept, and shown by the loading screen once the menus are loaded.
	void SetLoadingPercentage(int percent) override;
	void SetFog(unsigned int argb, float start, float end) override;
	void UpdateLevelSystems(Level& level) override;
	void UnloadLevel(Level& level) override;
	void PrepareWorld() override;
	// The world-map state's level.
	bool ShowWorldMap(int location) override;
	void HideWorldMap() override;
	void UpdateMenus() override;
	void DrawMenus() override;

	int GetTimeMs() override;
	int GetDtMs() override;

	void UnlockTrophy(int trophy) override;
	std::string GetTrophyName(int trophy) override;
	int GetSavedCharacterClass() override;
	void SaveSavegame() override;
	void SetNoSave(bool noSave) override;
	bool IsSavedOptionOn(const char* option) override;

	bool IsLevelStateOnTop() override;
	void RestartLevel() override;
	void EndGame() override;
	void AbandonLevel() override;
	bool IsInGameViewVisible() override;

	std::string GetString(int stringId) override;

	// The dialogue box of the menus.
	bool HasDialogQueued() override;
	bool IsDialogDisplayed() override;
	void ForceDialogDisplay() override;
	void StartDialog(int dialogRow) override;
	void StartCustomDialog(const std::string& text, const std::string& title, int styleFrame,
						   int avatarFrame) override;
	void CacheDialogText(const std::string& text, int styleFrame) override;
	void StopAllDialogs() override;

	bool HasCamera() override { return m_camera != nullptr; }
	void CameraPlayAnim(const char* animation) override;
	bool IsCameraPlaying() override;
	void CameraSetNear(float distance) override;
	void CameraSetFar(float distance) override;
	void CameraSetTarget(const char* objectName, int blendMs) override;
	int CameraBlendTimeLeft() override;

	void PlayMusic(int soundRow, bool loop) override;
	void StopMusic() override;
	void PlaySoundFX(int soundRow, bool loop) override;
	void StopSoundFX(int soundRow) override;

	int GetPlayerDeathCount() override;
	ObjectHandle RunActorCommand(const Structs::ScriptCmd& data, bool skipping) override;
	bool IsActorCommandBlocking(const Structs::ScriptCmd& data, ObjectHandle& actor) override;
	void InitActorCommand(const Structs::ScriptCmd& data) override;

	//! What deleting a level leaves to the subsystems around it: the input block is lifted,
	//! then items, effect libraries, the scene, the level objects, the physical world, the
	//! animation sets and the level's sounds are let go, in that order.
	void TearDownLevel();
	//! The level camera rig; null before loading step 20 and after unloading.
	CameraTarget* GetCamera() const { return m_camera; }
	Application* GetApp() const { return m_app; }
	//! The loading percentage the level last reported.
	int GetLoadingPercentage() const { return m_loadingPercentage; }
	void Bind(Application* app) { m_app = app; }

private:
	//! Glyphs of the in-game display and of the names it will show in this level.
	void _preloadDisplayGlyphs(Level& level);
	void _loadCamera(Level& level);
	void _firstSimulation(Level& level);
	void _updateLevelFrame(Level& level);
	void _deleteCamera();

	Application* m_app;
	CameraTarget* m_camera = nullptr;
	float m_cameraNear = 1.0f;
	float m_cameraFar = 1000.0f;
	int m_loadingPercentage = 0;
};

//! The one level host the application installs; bound to app unless app is null.
ApplicationLevelHost* GetApplicationLevelHost(Application* app);
