/*
 * Adapts a PhysicalWorld to the IObjectWorld interface that the object layer calls for paths,
 * floor heights, tile tests, screen picking and collision-box bodies, each method forwarding to
 * the wrapped world.
 */
#pragma once
// The physical world as the object layer below it sees it (floors, paths and collision-box
// bodies through IObjectWorld).
#include "ObjectHost.h"

class PhysicalWorld;

class ObjectWorld : public IObjectWorld
{
public:
	// explicit keeps a PhysicalWorld from converting to an ObjectWorld implicitly.
	explicit ObjectWorld(PhysicalWorld& world) : m_world(world) {}

	bool planPath(IWorldPath*& path, const Point3D<float>& from, const Point3D<float>& to, int limit) override;
	void stepPath(IWorldPath*& path, const Point3D<float>& position, Point3D<float>& waypoint) override;
	void dropPath(IWorldPath*& path) override;
	bool getPreciseFloorHeightAt(Point3D<float>& point, Point3D<float>& normal) override;
	bool getQuickFloorHeightAt(const Point3D<float>& point, float& height) override;
	bool hasFloorAt(const Point3D<float>& point) override;
	Point3D<float> snapToNode(const Point3D<float>& point) override;
	bool getWorldPosFromScreenPos(float x, float y, Point3D<float>& out) override;
	bool isTileObstructed(const Point3D<float>& point, bool flag) override;
	IPhysicalObject* createColmapBody(GameObject* owner, const Point3D<float>& dimensions) override;

	PhysicalWorld& GetPhysicalWorld() { return m_world; }

private:
	// Held by reference and never owned, so the physical world must outlive this adapter.
	PhysicalWorld& m_world;
};
