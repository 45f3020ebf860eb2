// The physical world as the object layer reaches it (IObjectWorld).
#include "GameObject.h"
#include "LevelHarness.h"
#include "ObjectWorld.h"
#include "PhysicalObject.h"

#include <gtest/gtest.h>

#include <memory>

TEST(ObjectWorld, PathsHeightsAndTilesReachThePhysicalWorld)
{
	levelharness::LevelHarness level(false);
	// The floor's base height is 50 and it rises 0.1 per unit, which the precise-height check
	// below relies on.
	level.addFloor(levelharness::FloorShape{0, 0, 2000, 2000, 50.0f, 0.1f, 0.0f});
	ASSERT_TRUE(level.loadNavigation(levelharness::navigationFixture("open10.pf")));
	ObjectWorld objects(level.world());

	IWorldPath* path = nullptr;
	ASSERT_TRUE(objects.planPath(path, Point3D<float>(100, 1900, 0), Point3D<float>(1900, 100, 0), 30));
	ASSERT_NE(nullptr, path);
	Point3D<float> waypoint(1900, 100, 0);
	// stepPath overwrites waypoint with the next point of the path: from (100, 1900) toward (1900,
	// 100) the first step is (300, 1700), 200 units along each axis.
	objects.stepPath(path, Point3D<float>(100, 1900, 0), waypoint);
	EXPECT_TRUE(Point3D<float>(300, 1700, 0) == waypoint);
	// dropPath releases the path and also nulls the caller's pointer.
	objects.dropPath(path);
	EXPECT_EQ(nullptr, path);

	Point3D<float> p(1500, 500, 0);
	Point3D<float> normal;
	ASSERT_TRUE(objects.getPreciseFloorHeightAt(p, normal));
	// The precise height is written into p.z: 50 + 0.1 × 500 = 75 at y = 500.
	EXPECT_NEAR(50.0f + 0.1f * 500.0f, p.z, 0.01f);
	float h = 0;
	EXPECT_TRUE(objects.getQuickFloorHeightAt(Point3D<float>(100, 100, 0), h));
	EXPECT_TRUE(objects.hasFloorAt(Point3D<float>(100, 100, 0)));
	// (150, 130) snaps to the navigation node at (100, 100).
	EXPECT_TRUE(Point3D<float>(100, 100, 0) == objects.snapToNode(Point3D<float>(150, 130, 0)));
	level.world().markTileAsObstructed(Point3D<float>(100, 100, 0));
	EXPECT_TRUE(objects.isTileObstructed(Point3D<float>(100, 100, 0), false));
	// A point off the floor (x = -500) reads as obstructed when the second argument is true.
	EXPECT_TRUE(objects.isTileObstructed(Point3D<float>(-500, 100, 0), true));

	GameObject box;
	box.m_position = Point3D<float>(1000, 1000, 0);
	box.m_worldBox = aabb<float>(900, 950, 0, 1100, 1050, 100);
	// The colmap body is taken from box's world box; it is static with category bit 0x0001, and a
	// null owner yields no body.
	std::unique_ptr<IPhysicalObject> body(objects.createColmapBody(&box, Point3D<float>(200, 100, 100)));
	ASSERT_NE(nullptr, body);
	PhysicalObject* colmap = dynamic_cast<PhysicalObject*>(body.get());
	ASSERT_NE(nullptr, colmap);
	EXPECT_EQ(0x0001, colmap->getSolidShape()->GetFilterData().categoryBits);
	EXPECT_EQ(b2_staticBody, colmap->getBody()->GetType());
	EXPECT_EQ(nullptr, objects.createColmapBody(nullptr, Point3D<float>()));
}
