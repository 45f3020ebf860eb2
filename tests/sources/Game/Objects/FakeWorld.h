/*
 * Fake object world whose floor is a set of 200-unit cells, found by rounding each coordinate over
 * 200, plus an optional everywhere flag. Every floor and height query goes through hasFloorAt.
 * planPath counts calls, records the limit and fills two waypoints that stepPath then consumes.
 * Screen projection records its input and returns it as a world point, and createColmapBody
 * records the requested dimensions before handing back a new FakeBody, which records what the
 * object tells it in counters and fields.
 */
#pragma once
// A physical world for movement tests: floor on a set of 200-unit navigation cells, a flat
// floor height, recorded path calls; and a body that records what it is told.
#include "ObjectHost.h"

#include <cmath>
#include <set>
#include <utility>
#include <vector>

class FakeWorld : public IObjectWorld
{
public:
	// Rounds half away from zero: 270 maps to 1, 100 (0.5) maps to 1, -100 maps to -1, and 700
	// (3.5) maps to 4.
	static int cell(float v) { return static_cast<int>(std::lround(v / 200.0f)); }
	void addFloor(int ix, int iy) { floors.insert(std::make_pair(ix, iy)); }

	// When planning fails, path is left as it was and only the count and limit change.
	bool planPath(IWorldPath*& path, const Point3D<float>&, const Point3D<float>& to, int limit) override
	{
		++plans;
		lastLimit = limit;
		if (!planSucceeds)
			return false;
		// The world itself is returned as the non-null path pointer. Waypoints are held here, so
		// there is only one plan at a time.
		path = reinterpret_cast<IWorldPath*>(this);
		// A straight plan to 400,0,0 yields 200,0,0 and then 400,0,0: half-way first, then the
		// target, keeping the target's z.
		waypoints = {Point3D<float>(to.x / 2, to.y / 2, to.z), to};
		return true;
	}
	void stepPath(IWorldPath*& path, const Point3D<float>& position, Point3D<float>& waypoint) override
	{
		// Waypoints within 30 units (900 squared) of the position count as reached. Several can be
		// dropped in one call.
		while (!waypoints.empty() && (waypoints.front() - position).lengthSQ() < 900)
			waypoints.erase(waypoints.begin());
		if (waypoints.empty())
		{
			// Once the last waypoint is reached the path is cleared and waypoint is left
			// untouched, so the caller sees the path has ended.
			path = nullptr;
			return;
		}
		waypoint = waypoints.front();
	}
	void dropPath(IWorldPath*& path) override
	{
		path = nullptr;
		++drops;
	}
	bool getPreciseFloorHeightAt(Point3D<float>& point, Point3D<float>& normal) override
	{
		// The count includes misses, which lets tests prove that no query was made at all.
		++heightQueries;
		if (!hasFloorAt(point))
			return false;
		point.z = floorHeight;
		normal = Point3D<float>(0, 0, 1);
		return true;
	}
	bool getQuickFloorHeightAt(const Point3D<float>& point, float& height) override
	{
		if (!hasFloorAt(point))
			return false;
		height = floorHeight;
		return true;
	}
	bool hasFloorAt(const Point3D<float>& point) override
	{
		return everywhere || floors.count(std::make_pair(cell(point.x), cell(point.y))) != 0;
	}
	Point3D<float> snapToNode(const Point3D<float>& p) override
	{
		// Snaps to the centre of the point's cell, keeping z: 270,100 becomes 200,200.
		return Point3D<float>(cell(p.x) * 200.0f, cell(p.y) * 200.0f, p.z);
	}
	bool getWorldPosFromScreenPos(float x, float y, Point3D<float>& out) override
	{
		screenPoints.push_back(Point3D<float>(x, y, 0));
		// The screen point read as world x, y, so tests choose floors by where they touch.
		out = Point3D<float>(x, y, floorHeight);
		// The returned point always carries the current floor height, even when it is off the
		// floor.
		return hasFloorAt(out);
	}
	bool isTileObstructed(const Point3D<float>& point, bool) override
	{
		return obstructed.count(std::make_pair(cell(point.x), cell(point.y))) != 0;
	}
	// Defined after FakeBody, whose type it needs.
	IPhysicalObject* createColmapBody(GameObject*, const Point3D<float>& dimensions) override;

	std::set<std::pair<int, int>> floors;
	std::set<std::pair<int, int>> obstructed;
	// When set, hasFloorAt and both height queries succeed for any point.
	bool everywhere = false;
	float floorHeight = 0;
	bool planSucceeds = true;
	int plans = 0;
	int lastLimit = 0;
	int drops = 0;
	int heightQueries = 0;
	std::vector<Point3D<float>> waypoints;
	std::vector<Point3D<float>> screenPoints;
	std::vector<Point3D<float>> bodies;
};

class FakeBody : public IPhysicalObject
{
public:
	void update() override { ++updates; }
	bool isAwake() const override { return awake; }
	void wake() override { ++wakes; }
	void getPosition(float& px, float& py) const override
	{
		px = x;
		py = y;
	}
	void setPosition(float px, float py) override
	{
		x = px;
		y = py;
		++positionsSet;
	}
	void setAngle(float a) override { angle = a; }
	void setLinearVelocity(float px, float py) override
	{
		vx = px;
		vy = py;
		++velocitiesSet;
	}
	void setAngularVelocity(float w) override { angular = w; }
	void disableFilter() override { filtered = false; }
	void enableFilter() override { filtered = true; }
	bool areTilesMarked() const override { return marked; }
	void markTiles(zad::u32 mask) override
	{
		marked = true;
		lastMask = mask;
	}
	void unmarkTiles() override { marked = false; }

	bool awake = false;
	float x = 0, y = 0, angle = 0, vx = 0, vy = 0, angular = 0;
	int updates = 0, wakes = 0, positionsSet = 0, velocitiesSet = 0;
	bool filtered = true;
	bool marked = false;
	zad::u32 lastMask = 0;
};

inline IPhysicalObject* FakeWorld::createColmapBody(GameObject*, const Point3D<float>& dimensions)
{
	bodies.push_back(dimensions);
	// The world records the dimensions but keeps no pointer to the new body.
	return new FakeBody();
}
