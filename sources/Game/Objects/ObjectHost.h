#pragma once
// What the object layer needs of the layers above it: the running level (player, camera,
// conditions, loading state), the application (frame time, pause, the underlay list, the
// scene manager) and the physical world. The application sits above every game layer and the
// physical world above this one, so they reach the objects only through these interfaces,
// installed with SetObjectHost. Without a host there is no level: every answer is "none".
#include "Point3D.h"
#include "zadTypes.h"

class CameraTarget;
class GameObject;
class IObjectWorld;
namespace zad
{
namespace scene
{
class ISceneManager;
class ISceneNode;
} // namespace scene
} // namespace zad

class IObjectHost
{
public:
	virtual ~IObjectHost() {}

	//! A level is current.
	virtual bool HasLevel() = 0;
	//! The level's loading has finished (loading step 33).
	virtual bool IsLevelLoaded() = 0;
	//! The current level's player character, or null.
	virtual GameObject* GetPlayer() = 0;
	//! The current level's camera, or null.
	virtual CameraTarget* GetLevelCamera() = 0;
	//! The level condition's id; -1 for none, an unknown name or no level.
	virtual int GetConditionIdFromName(const char* name) = 0;
	//! True when the condition holds; id -1 always holds.
	virtual bool DoesMeetCondition(int id) = 0;
	//! The last frame's time step in milliseconds (at most 40).
	virtual zad::u32 GetDt() = 0;
	//! A level exists and something (menu, other state) lies above it.
	virtual bool IsLevelPaused() = 0;
	virtual void AddUnderlayNode(zad::scene::ISceneNode* node) = 0;
	virtual void RemoveUnderlayNode(zad::scene::ISceneNode* node) = 0;
	virtual zad::scene::ISceneManager* GetSceneManager() = 0;
	//! The physical world's queries, or null.
	virtual IObjectWorld* GetWorld() = 0;
};

IObjectHost* GetObjectHost();
void SetObjectHost(IObjectHost* host);

//! A game object's collision body, made by the physical world above this layer.
class IPhysicalObject
{
public:
	virtual ~IPhysicalObject() {}
	virtual void update() = 0;
	virtual bool isAwake() const = 0;
	virtual void wake() = 0;
	//! Position in game units (x, y).
	virtual void getPosition(float& x, float& y) const = 0;
	virtual void setPosition(float x, float y) = 0;
	virtual void setAngle(float radians) = 0;
	//! Game units per frame.
	virtual void setLinearVelocity(float x, float y) = 0;
	virtual void setAngularVelocity(float w) = 0;
	virtual void disableFilter() = 0;
	virtual void enableFilter() = 0;
	//! Whether the body's navigation tiles are marked occupied.
	virtual bool areTilesMarked() const = 0;
	virtual void markTiles(zad::u32 mask) = 0;
	virtual void unmarkTiles() = 0;
};

//! One planned path of the physical world; opaque here.
class IWorldPath;

//! The physical world's floors, navigation and paths, as game objects and controllers use them.
class IObjectWorld
{
public:
	virtual ~IObjectWorld() {}
	//! Plans a path for the object into its path slot; false when no path was found.
	virtual bool planPath(IWorldPath*& path, const Point3D<float>& from, const Point3D<float>& to, int limit) = 0;
	//! Turns waypoint into the next waypoint; releases the path (null) when it is done.
	virtual void stepPath(IWorldPath*& path, const Point3D<float>& position, Point3D<float>& waypoint) = 0;
	virtual void dropPath(IWorldPath*& path) = 0;
	//! Writes the floor height into point.z and the normal; false when no floor is under it.
	virtual bool getPreciseFloorHeightAt(Point3D<float>& point, Point3D<float>& normal) = 0;
	virtual bool getQuickFloorHeightAt(const Point3D<float>& point, float& height) = 0;
	virtual bool hasFloorAt(const Point3D<float>& point) = 0;
	virtual Point3D<float> snapToNode(const Point3D<float>& point) = 0;
	//! The highest floor point under a screen point; false when none.
	virtual bool getWorldPosFromScreenPos(float x, float y, Point3D<float>& out) = 0;
	virtual bool isTileObstructed(const Point3D<float>& point, bool flag) = 0;
	//! A static box body for a collision box (category 0x0001, mask 0xFFFF, group 0); may be null.
	virtual IPhysicalObject* createColmapBody(GameObject* owner, const Point3D<float>& dimensions) = 0;
};
