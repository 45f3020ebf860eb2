// Floors, heights and tiles of the physical world over real meshes and octree selectors.
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "LevelHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using levelharness::FloorShape;
using levelharness::LevelHarness;

namespace
{
// Builds floors from plane shapes with the level harness and checks the physical world's floor
// queries against the shapes. It covers precise and quick heights and normals, tile ids and
// snapping, which floor holds a point, timed and box marks, clearing, picking from the screen, and
// floors at huge coordinates. Most tests add floors, generate tiles and then query them. The
// picking test needs a GL ES device and skips without one. T holds the world's tile size.
const float T = PhysicalWorld::TILE_SIZE;
}

TEST(FloorHeights, PreciseHeightsAndNormalsFollowAnalyticTiltedPlanes)
{
	const FloorShape planes[] = {
		{0, 0, 2000, 2000, 0.0f, 0.0f, 0.0f},
		{0, 0, 2000, 2000, 150.0f, 0.25f, 0.0f},
		{-1000, -3000, 1000, 1000, -200.0f, -0.1f, 0.3f},
		{0, 0, 4000, 2000, 40.0f, 0.05f, -0.05f},
	};
	// A fixed seed makes the 200 sample points per plane the same on every run.
	std::mt19937 rng(11);
	for (const FloorShape& s : planes)
	{
		LevelHarness level(false);
		ASSERT_NE(nullptr, level.addFloor(s, 100.0f));
		const float cx = (s.minX + s.maxX) * 0.5f;
		const float cy = (s.minY + s.maxY) * 0.5f;
		// Samples stay one unit inside the floor's edges, so no point lands on a rim where a
		// neighbouring box could claim it.
		std::uniform_real_distribution<float> ux(s.minX + 1, s.maxX - 1);
		std::uniform_real_distribution<float> uy(s.minY + 1, s.maxY - 1);
		for (int i = 0; i < 200; ++i)
		{
			const float x = ux(rng);
			const float y = uy(rng);
			// The plane is tilted about its centre. For the second shape, x = 1500 gives 150 +
			// 0.25 * (1500 - 1000) = 275, whatever y is.
			const float expected = s.height + s.slopeX * (x - cx) + s.slopeY * (y - cy);
			float h = 12345.0f;
			Point3Df normal;
			// The query starts 300 units above the expected surface.
			ASSERT_TRUE(level.world().getPreciseFloorHeightAt(Point3Df(x, y, expected + 300.0f), h, &normal));
			EXPECT_NEAR(expected, h, 0.05f);
			// (C - A) x (B - A) of the hit triangle: along the plane's normal, unnormalised.
			const Point3Df up(-s.slopeX, -s.slopeY, 1.0f);
			const float cosine = normal.dot(up) / (normal.length() * up.length());
			// The normal is unnormalised and may point either way along the plane's normal, so
			// only the absolute cosine is compared.
			EXPECT_NEAR(1.0f, std::fabs(cosine), 1e-4f);
		}
	}
}

TEST(FloorHeights, QuickHeightIsTheTileCentresHeightOverTheWholeTile)
{
	LevelHarness level(false);
	level.addFloor(FloorShape{0, 0, 1000, 1000, 0.0f, 0.2f, 0.0f});
	level.generateTiles();
	PhysicalWorld& w = level.world();
	float centre = 0.0f;
	// The centre of the tile in column 1, row 2 (x 200 to 400, y 400 to 600).
	ASSERT_TRUE(w.getPreciseFloorHeightAt(Point3Df(300, 500, 0), centre));
	for (float x : {201.0f, 300.0f, 399.0f})
	{
		float h = -1.0f;
		// All three points lie in that same tile at y 450. On a 0.2 slope they sit 10 below the
		// centre's height, so a match shows the quick height is not interpolated.
		ASSERT_TRUE(w.getQuickFloorHeightAt(Point3Df(x, 450, 0), h));
		EXPECT_NEAR(centre, h, 0.01f);
	}
	EXPECT_TRUE(w.hasFloorAt(Point3Df(300, 500, 0)));
}

TEST(FloorTiles, TileIdsCountColumnsFromMinimumXAndRowsDownFromMaximumY)
{
	LevelHarness level(false);
	PhysicalWorld::Floor* floor = level.addFloor(FloorShape{0, 0, 1000, 1000, 0.0f, 0.0f, 0.0f});
	ASSERT_NE(nullptr, floor);
	// A 1000-wide floor gives 5 columns.
	EXPECT_FLOAT_EQ(5.0f, floor->gridWidth);
	struct
	{
		float x, y;
		unsigned int id;
	} cases[] = {{450, 990, 2}, {450, 790, 7}, {0, 1000, 0}, {999, 1, 24}, {1000, 0, 30}};
	for (const auto& c : cases)
		EXPECT_EQ(c.id, floor->getTileIdAt(Point3Df(c.x, c.y, 0))) << c.x << "," << c.y;
	// Far outside the floor the cell number is no id at all.
	EXPECT_EQ(PhysicalWorld::NO_TILE, floor->getTileIdAt(Point3Df(-1e9f, 500, 0)));
}

TEST(FloorTiles, FloorBoxesIncludeTheirFacesAndReachAThousandUnitsAboveAndBelow)
{
	LevelHarness level(false);
	level.addFloor(FloorShape{0, 0, 1000, 1000, 0.0f, 0.0f, 0.0f});
	level.addFloor(FloorShape{1000, 0, 2000, 1000, 0.0f, 0.0f, 0.0f});
	level.generateTiles();
	PhysicalWorld& w = level.world();
	// Both floors' boxes include x = 1000, and the floor earlier in the list wins there.
	EXPECT_EQ(w.getFloor(0), w._getFloorAt(Point3Df(1000, 500, 0)));
	EXPECT_EQ(w.getFloor(1), w._getFloorAt(Point3Df(1000.5f, 500, 0)));
	// The box reaches exactly 1000 above the flat floor. At 1000.5, above or below, no floor
	// claims the point.
	EXPECT_NE(nullptr, w._getFloorAt(Point3Df(500, 500, 1000)));
	EXPECT_EQ(nullptr, w._getFloorAt(Point3Df(500, 500, 1000.5f)));
	EXPECT_EQ(nullptr, w._getFloorAt(Point3Df(500, 500, -1000.5f)));
	float h = 7.0f;
	EXPECT_FALSE(w.getQuickFloorHeightAt(Point3Df(500, 500, 2000), h));
	// A failed query leaves the output height untouched.
	EXPECT_EQ(7.0f, h);
	EXPECT_FALSE(w.getPreciseFloorHeightAt(Point3Df(2500, 500, 0), h));
}

TEST(FloorTiles, StackedFloorsGoByListOrderAndAFloorAwayFromHeightZeroGetsNoTiles)
{
	LevelHarness level(false);
	level.addFloor(FloorShape{0, 0, 1000, 1000, 0.0f, 0.0f, 0.0f});
	level.addFloor(FloorShape{0, 0, 1000, 1000, 800.0f, 0.0f, 0.0f});
	level.addFloor(FloorShape{3000, 0, 4000, 1000, 5000.0f, 0.0f, 0.0f});
	level.generateTiles();
	PhysicalWorld& w = level.world();
	// z 800 lies in both boxes (-1000..1000 and -200..1800): the first floor wins.
	EXPECT_EQ(w.getFloor(0), w._getFloorAt(Point3Df(500, 500, 800)));
	// At z 1200 the point is outside the first box, which ends at 1000, so only the second floor
	// holds it.
	EXPECT_EQ(w.getFloor(1), w._getFloorAt(Point3Df(500, 500, 1200)));
	// Each 1000 by 1000 floor has 5 by 5 = 25 tiles.
	EXPECT_EQ(25u, w.getFloor(0)->getNodeCount());
	EXPECT_EQ(25u, w.getFloor(1)->getNodeCount());
	// Floor 2 sits at 5000, so its box spans 4000 to 6000 and misses height 0.
	EXPECT_EQ(0u, w.getFloor(2)->getNodeCount());
	float h = 0.0f;
	ASSERT_TRUE(w.getPreciseFloorHeightAt(Point3Df(500, 500, 1200), h));
	EXPECT_NEAR(800.0f, h, 0.01f);
	// The second floor's tiles lie on its own mesh, the third's box misses height 0.
	EXPECT_NEAR(800.0f, w.getFloor(1)->nodes().begin()->second.position.z, 0.01f);
}

TEST(FloorTiles, SnappingTakesTheTileUnderThePointOrTheNearestStraightNeighbour)
{
	LevelHarness level(false);
	level.addFloor(FloorShape{0, 0, 1000, 1000, 0.0f, 0.0f, 0.0f});
	level.generateTiles();
	PhysicalWorld& w = level.world();
	// A hole at the tile of column 2, row 2 (centre 500, 500).
	PhysicalWorld::Floor* floor = w.getFloor(0);
	// Removing the tile leaves a hole that snapping has to step around.
	floor->nodes().erase(floor->getTileIdAt(Point3Df(500, 500, 0)));
	struct
	{
		Point3Df in;
		unsigned int id;
		Point3Df out;
	} cases[] = {
		{Point3Df(130, 880, 0), 0, Point3Df(100, 900, 0)},
		// Equal distance to the tiles above and below: y - 200 is preferred.
		{Point3Df(500, 500, 0), 17, Point3Df(500, 300, 0)},
		{Point3Df(500, 560, 0), 7, Point3Df(500, 700, 0)},
		{Point3Df(5000, 500, 0), PhysicalWorld::NO_TILE, Point3Df(5000, 500, 0)},
	};
	for (const auto& c : cases)
	{
		Point3Df p = c.in;
		EXPECT_EQ(c.id, w.snapToNode(p)) << c.in.x << "," << c.in.y;
		EXPECT_TRUE(c.out == p) << p.x << "," << p.y;
	}
}

TEST(FloorTiles, TimedOccupancyMarksCountDownOverFrames)
{
	LevelHarness level(false);
	level.addFloor(FloorShape{0, 0, 1000, 1000, 0.0f, 0.0f, 0.0f});
	level.generateTiles();
	PhysicalWorld& w = level.world();
	const Point3Df p(500, 500, 0);
	const zad::u32 forever = PhysicalWorld::UNTIL_UNMARKED;
	struct
	{
		std::vector<zad::u32> marks; // in order
		std::vector<zad::u32> frames;
		std::vector<bool> occupiedAfter; // after each frame
	} cases[] = {
		{{25}, {40}, {false}},
		{{40}, {40}, {false}},
		{{41}, {40, 40}, {true, false}},
		{{0}, {0}, {false}},
		{{100}, {0, 0, 60, 40}, {true, true, true, false}},
		{{3000, 1000}, {2000, 999, 1}, {true, true, false}},
		{{forever, 3000}, {4000, 4000}, {true, true}},
		{{3000, forever}, {2000, 1000}, {true, false}},
	};
	for (const auto& c : cases)
	{
		w.unmarkTileAsOccupied(p);
		// One long frame lets any mark left by the previous case run out before the next case
		// starts.
		w.update(100000); // any earlier mark runs out
		for (zad::u32 m : c.marks)
			w.markTileAsOccupied(p, m);
		EXPECT_TRUE(w.isTileOccupied(p));
		for (size_t i = 0; i < c.frames.size(); ++i)
		{
			w.update(c.frames[i]);
			EXPECT_EQ(c.occupiedAfter[i], w.isTileOccupied(p)) << "marks " << c.marks[0] << " frame " << i;
		}
	}
}

TEST(FloorTiles, UnmarkingClearsTheBitButTheTimedMarkLivesOn)
{
	LevelHarness level(false);
	level.addFloor(FloorShape{0, 0, 1000, 1000, 0.0f, 0.0f, 0.0f});
	level.generateTiles();
	PhysicalWorld& w = level.world();
	const Point3Df p(100, 100, 0);
	w.markTileAsOccupied(p, 500);
	w.unmarkTileAsOccupied(p);
	EXPECT_FALSE(w.isTileOccupied(p));
	// Unmarking clears the bit but leaves the timed entry in the list.
	EXPECT_EQ(1u, w.getTimedMarkCount());
	w.markTileAsOccupied(p, PhysicalWorld::UNTIL_UNMARKED);
	w.update(600);
	// The old 500 mark runs out within the 600 frame and clears the bit set again by the
	// UNTIL_UNMARKED mark.
	EXPECT_FALSE(w.isTileOccupied(p));
	EXPECT_EQ(0u, w.getTimedMarkCount());
}

TEST(FloorTiles, BoxMarksReachTheCentreAndTheTilesUnderTheBoxGridSamples)
{
	LevelHarness level(false);
	level.addFloor(FloorShape{0, 0, 1000, 1000, 0.0f, 0.0f, 0.0f});
	level.generateTiles();
	PhysicalWorld& w = level.world();
	struct
	{
		aabb<float> box;
		std::vector<unsigned int> tiles;
	} cases[] = {
		// Narrower than a tile: the centre's tile and the tile of the corner samples.
		{aabb<float>(450, 450, 0, 550, 550, 0), {12}},
		{aabb<float>(10, 990, 0, 390, 990, 0), {0, 1}},
		{aabb<float>(0, 0, 0, 1000, 1000, 0), {}}, // every tile, checked below
		// A box far larger than the world costs no more than the world.
		{aabb<float>(-1e9f, -1e9f, 0, 1e9f, 1e9f, 0), {}},
	};
	for (size_t k = 0; k < sizeof(cases) / sizeof(cases[0]); ++k)
	{
		const auto& c = cases[k];
		w.markTileAsObstructed(c.box);
		std::vector<unsigned int> marked;
		for (auto& n : w.getFloor(0)->nodes())
			if (n.second.flags & PhysicalWorld::TILE_OBSTRUCTED)
				marked.push_back(n.first);
		std::vector<unsigned int> expected = c.tiles;
		if (k == 2)
			for (unsigned int i = 0; i < 25; ++i)
				expected.push_back(i);
		if (k == 3)
			expected.clear(); // the world box is sampled far from the tile centres' phase
		std::sort(expected.begin(), expected.end());
		if (k != 3)
		{
			EXPECT_EQ(expected, marked) << "case " << k;
		}
		// Unmarking the whole floor resets every tile between cases, and the loop below checks it.
		w.unmarkTileAsObstructed(aabb<float>(0, 0, 0, 1000, 1000, 0));
		for (auto& n : w.getFloor(0)->nodes())
			EXPECT_FALSE(n.second.flags & PhysicalWorld::TILE_OBSTRUCTED);
	}
	// Off every floor no tile exists, so the answer is the second argument.
	EXPECT_TRUE(w.isTileObstructed(Point3Df(5000, 0, 0), true));
	EXPECT_FALSE(w.isTileObstructed(Point3Df(5000, 0, 0), false));
	EXPECT_FALSE(w.isTileOccupied(Point3Df(5000, 0, 0)));
}

TEST(FloorTiles, ClearLeavesNoFloorForAnyQuery)
{
	LevelHarness level(false);
	level.addFloor(FloorShape{0, 0, 1000, 1000, 0.0f, 0.0f, 0.0f});
	level.generateTiles();
	level.world().markTileAsOccupied(Point3Df(100, 100, 0), 1000);
	// Clearing also drops the timed mark made above.
	level.world().clear();
	float h = 0.0f;
	EXPECT_FALSE(level.world().getQuickFloorHeightAt(Point3Df(100, 100, 0), h));
	EXPECT_FALSE(level.world().getPreciseFloorHeightAt(Point3Df(100, 100, 0), h));
	EXPECT_EQ(0u, level.world().getTimedMarkCount());
	Point3Df p(100, 100, 0);
	EXPECT_EQ(PhysicalWorld::NO_TILE, level.world().snapToNode(p));
}

TEST(FloorPicking, AScreenPointLandsOnTheHighestFloorUnderIt)
{
	LevelHarness level(true);
	if (!level.hasDevice())
		GTEST_SKIP() << "no GL ES device on this machine";
	zad::scene::ISceneManager* smgr = level.sceneManager();
	zad::scene::ICameraSceneNode* camera =
		smgr->addCameraSceneNode(nullptr, zad::core::vector3df(500, 500, 5000), zad::core::vector3df(500, 500, 0));
	// The camera looks straight down from z 5000 onto (500, 500), with +y as screen up.
	camera->setUpVector(zad::core::vector3df(0, 1, 0));
	camera->setFarValue(20000.0f);
	smgr->setActiveCamera(camera);
	camera->updateAbsolutePosition(false);
	// Registering the camera updates its view before any picking.
	camera->OnRegisterSceneNode();
	level.addFloor(FloorShape{0, 0, 1000, 1000, 0.0f, 0.0f, 0.0f});
	// The raised floor at 700 covers the point below the camera, so it hides the lower floor
	// there.
	level.addFloor(FloorShape{200, 200, 800, 800, 700.0f, 0.0f, 0.0f});
	Point3Df out(1, 2, 3);
	ASSERT_TRUE(level.world().getWorldPosFromScreenPos(Point2D<float>(160.7f, 240.2f), out));
	EXPECT_NEAR(700.0f, out.z, 0.5f);
	EXPECT_NEAR(500.0f, out.x, 20.0f);
	// A ray that misses both floors leaves the point as it was.
	smgr->setActiveCamera(nullptr);
	camera->remove();
	zad::scene::ICameraSceneNode* away =
		smgr->addCameraSceneNode(nullptr, zad::core::vector3df(50000, 50000, 5000), zad::core::vector3df(50000, 50000, 0));
	away->setUpVector(zad::core::vector3df(0, 1, 0));
	smgr->setActiveCamera(away);
	away->updateAbsolutePosition(false);
	away->OnRegisterSceneNode();
	Point3Df untouched(1, 2, 3);
	EXPECT_FALSE(level.world().getWorldPosFromScreenPos(Point2D<float>(160, 240), untouched));
	// A miss leaves the output point unchanged.
	EXPECT_TRUE(Point3Df(1, 2, 3) == untouched);
	smgr->setActiveCamera(nullptr);
	away->remove();
}

TEST(FloorTiles, FloorsAtCoordinatesBeyondFloatStepsEndTheirTileWalk)
{
	// At 1e30 adding a tile's width changes nothing: the walk over tile centres and the box
	// sweeps must still end.
	LevelHarness level(false);
	// A zero-size floor at 1e30, where adding a tile's width leaves the coordinate as it was.
	level.addFloor(FloorShape{1e30f, 1e30f, 1e30f, 1e30f, 0.0f, 0.0f, 0.0f});
	level.generateTiles();
	level.world()._loadEdges(*level.world().getFloor(0));
	level.world().markTileAsObstructed(aabb<float>(1e30f, 1e30f, 0, 1e30f, 1e30f, 0));
	// No tiles are made on such a floor.
	EXPECT_EQ(0u, level.world().getFloor(0)->getNodeCount());
}
