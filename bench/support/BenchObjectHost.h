// The object host of the game-object benchmarks: a loaded level, never paused, of 40 ms
// frames, with no player, camera, world or scene.
#pragma once

#include "ObjectHost.h"

namespace zadbench
{
class LevelHost : public IObjectHost
{
public:
	bool HasLevel() override { return true; }
	bool IsLevelLoaded() override { return true; }
	GameObject* GetPlayer() override { return nullptr; }
	CameraTarget* GetLevelCamera() override { return nullptr; }
	int GetConditionIdFromName(const char*) override { return -1; }
	bool DoesMeetCondition(int) override { return true; }
	zad::u32 GetDt() override { return 40; }
	bool IsLevelPaused() override { return false; }
	void AddUnderlayNode(zad::scene::ISceneNode*) override {}
	void RemoveUnderlayNode(zad::scene::ISceneNode*) override {}
	zad::scene::ISceneManager* GetSceneManager() override { return nullptr; }
	IObjectWorld* GetWorld() override { return nullptr; }
};

//! A LevelHost installed as the object host while it lives; the previous host comes back after.
class InstalledLevelHost : public LevelHost
{
public:
	InstalledLevelHost() : m_previous(GetObjectHost()) { SetObjectHost(this); }
	~InstalledLevelHost() override { SetObjectHost(m_previous); }
	InstalledLevelHost(const InstalledLevelHost&) = delete;
	InstalledLevelHost& operator=(const InstalledLevelHost&) = delete;

private:
	IObjectHost* m_previous;
};
} // namespace zadbench
