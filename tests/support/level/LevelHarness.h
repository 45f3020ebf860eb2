#pragma once
// The level harness of game-logic tests: a real physical world with floors made from real
// meshes, the real device off-screen when the machine has GL ES, the design-data fixture set
// and navigation fixtures written at build time, and a level clock that the test steps.
//
//   levelharness::LevelHarness level;               // world loaded over ±500 physics units
//   level.addFloor(aabb<float>(0, 0, 0, 2000, 2000, 0), 0.0f);   // flat floor, x/y 0..2000
//   level.generateTiles();                          // or level.loadNavigation(path)
//   level.objects().Add(object, "name", "Type");    // the level's object manager
//   level.host().player = hero;                      // the object host: camera, player, world
//   level.host().camera.m_viewBox = aabb<float>(...);
//   level.onFrame([&](zad::u32 dt) { ... });
//   level.stepFrames(25);   // 25 frames of 40 ms: callbacks, objects' update, then the world
//   levelharness::DesignData data;                  // the design tables, loaded (data.ok())
//   levelharness::designDataFolder();               // the fixture set as written
//   levelharness::navigationFixture("wall10.pf");   // written by tools/pathfind
#include "GameCamera.h"
#include "ObjectHost.h"
#include "ObjectManager.h"
#include "PhysicalWorld.h"
#include "Point3D.h"
#include "zadTypes.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FileSystemIPhone;
class PyDataArrays;

namespace zad
{
class DozazeviDevice;
namespace scene
{
class ISceneManager;
class ISceneNode;
} // namespace scene
} // namespace zad

namespace levelharness
{
//! The folder of the design-data fixture set (tools/designdata, test scale).
std::string designDataFolder();
//! A navigation file written by tools/pathfind at build time.
std::string navigationFixture(const std::string& name);

//! The design tables of the fixture set, loaded (Arrays::...) from a private copy laid out like
//! the executable's folder ("<folder>/data/..."); the application path points there while the
//! object lives. One at a time per process.
class DesignData
{
public:
	DesignData();
	~DesignData();
	DesignData(const DesignData&) = delete;
	DesignData& operator=(const DesignData&) = delete;

	//! The copy was made and every loading step ran.
	bool ok() const { return m_ok; }
	const std::string& folder() const { return m_folder; }
	FileSystemBase* files() const;
	PyDataArrays* arrays() const { return m_arrays.get(); }

private:
	std::string m_folder;
	std::string m_previousAppPath;
	std::unique_ptr<FileSystemIPhone> m_files;
	std::unique_ptr<PyDataArrays> m_arrays;
	bool m_ok;
};

//! The running level as the object layer sees it: the harness's world, scene manager and frame
//! time, a camera whose view box the test sets, and a player the test chooses. Every level
//! condition holds; nothing is paused.
class LevelHost : public IObjectHost
{
public:
	bool HasLevel() override { return true; }
	bool IsLevelLoaded() override { return true; }
	GameObject* GetPlayer() override { return player; }
	CameraTarget* GetLevelCamera() override { return &camera; }
	int GetConditionIdFromName(const char*) override { return -1; }
	bool DoesMeetCondition(int) override { return true; }
	zad::u32 GetDt() override { return dt; }
	bool IsLevelPaused() override { return false; }
	void AddUnderlayNode(zad::scene::ISceneNode*) override {}
	void RemoveUnderlayNode(zad::scene::ISceneNode*) override {}
	zad::scene::ISceneManager* GetSceneManager() override { return sceneManager; }
	IObjectWorld* GetWorld() override { return world; }

	CameraTarget camera;
	GameObject* player = nullptr;
	zad::u32 dt = 40;
	zad::scene::ISceneManager* sceneManager = nullptr;
	IObjectWorld* world = nullptr;
};

//! Where a floor's mesh lies: z = height + slopeX * (x - centre x) + slopeY * (y - centre y).
struct FloorShape
{
	float minX, minY, maxX, maxY;
	float height;
	float slopeX;
	float slopeY;
};

class LevelHarness
{
public:
	//! withDevice: use the real device off-screen (shared by the process; null on machines
	//! without GL ES, see hasDevice); otherwise the world makes its selectors directly. The
	//! harness's host is the object host and its object manager the live one while it lives
	//! (make no other object manager meanwhile).
	explicit LevelHarness(bool withDevice = true);
	~LevelHarness();
	LevelHarness(const LevelHarness&) = delete;
	LevelHarness& operator=(const LevelHarness&) = delete;

	bool hasDevice() const { return m_device != nullptr; }
	zad::DozazeviDevice* device() const { return m_device; }
	zad::scene::ISceneManager* sceneManager() const;
	PhysicalWorld& world() { return m_world; }
	ObjectManager& objects() { return *m_objects; }
	LevelHost& host() { return m_host; }

	//! A floor over the rectangle (the box's z is ignored), flat at height or tilted; its mesh
	//! has one cell per cellSize units. Returns the world's floor record.
	PhysicalWorld::Floor* addFloor(const aabb<float>& area, float height, float slopeX = 0.0f, float slopeY = 0.0f,
								   float cellSize = 200.0f);
	PhysicalWorld::Floor* addFloor(const FloorShape& shape, float cellSize = 200.0f);
	//! Tiles of every floor from the meshes (no navigation file).
	void generateTiles();
	//! The navigation file at path; false (tiles generated instead) when refused.
	bool loadNavigation(const std::string& path);

	//! One frame of dt milliseconds in the level's order: the frame callbacks, the object
	//! manager's update (rooms, adds, removals, objects), then the world's update.
	void step(zad::u32 dt = 40);
	void stepFrames(int frames, zad::u32 dt = 40);
	zad::u32 now() const { return m_now; }
	void onFrame(const std::function<void(zad::u32)>& callback) { m_callbacks.push_back(callback); }

private:
	zad::DozazeviDevice* m_device;
	PhysicalWorld m_world;
	LevelHost m_host;
	IObjectHost* m_previousHost;
	std::unique_ptr<ObjectManager> m_objects;
	std::vector<zad::scene::ISceneNode*> m_nodes;
	std::vector<std::function<void(zad::u32)>> m_callbacks;
	zad::u32 m_now;
};

} // namespace levelharness
