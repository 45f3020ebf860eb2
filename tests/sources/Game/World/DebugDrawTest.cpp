// Debug drawing of the physical world, recorded from a null driver.
#include "CNullDriver.h"
#include "CSceneManager.h"
#include "LevelHarness.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
// Records what the world draws instead of drawing it: each draw3DLine and draw3DBox call is
// counted under its colour's packed key, and the last box is kept. The test gives it to the world
// through a scene manager, calls each DBG_ drawing in turn, and checks the counts per colour.
class LineRecorder : public zad::video::CNullDriver
{
public:
	LineRecorder() : zad::video::CNullDriver(nullptr, zad::core::dimension2d<zad::s32>(320, 480)) {}
	void draw3DLine(const zad::core::vector3df&, const zad::core::vector3df&, zad::video::SColor c) override
	{
		++lines[key(c)];
	}
	void draw3DBox(const zad::core::aabbox3df& box, zad::video::SColor c) override
	{
		++boxes[key(c)];
		lastBox = box;
	}
	static zad::u32 key(zad::video::SColor c)
	{
		// Packs alpha, red, green and blue from the top byte down, so 0xFF0000FF is opaque with
		// only blue set.
		return c.getAlpha() << 24 | c.getRed() << 16 | c.getGreen() << 8 | c.getBlue();
	}
	std::map<zad::u32, int> lines;
	std::map<zad::u32, int> boxes;
	zad::core::aabbox3df lastBox;
};
} // namespace

TEST(WorldDebugDrawing, FloorsTilesEdgesAndPathsInTheirColours)
{
	LineRecorder* driver = new LineRecorder();
	zad::scene::CSceneManager* smgr = new zad::scene::CSceneManager(driver, nullptr, nullptr);
	{
		levelharness::LevelHarness level(false);
		level.addFloor(aabb<float>(0, 0, 0, 2000, 2000, 0), 0.0f);
		ASSERT_TRUE(level.loadNavigation(levelharness::navigationFixture("open10.pf")));
		PhysicalWorld& w = level.world();
		w.setSceneManager(smgr);
		w.DBG_drawFloorBoxes();
		EXPECT_EQ(1, driver->boxes[0xFF0000FF]);
		EXPECT_FLOAT_EQ(2000.0f, driver->lastBox.MaxEdge.X);

		w.markTileAsObstructed(Point3Df(500, 500, 0));
		w.markTileAsOccupied(Point3Df(700, 500, 0), PhysicalWorld::UNTIL_UNMARKED);
		// Clears the line counts so that only the node drawing is counted below.
		driver->lines.clear();
		const Point3Df corner(100, 1900, 0);
		w.DBG_drawNodes(&corner);
		EXPECT_EQ(36, driver->lines[0xFF007F00]);           // border posts
		// The 10 by 10 fixture has 100 tiles, and each gets one post: 36 on the rim and 64 inside.
		// Each tile also adds 4 outline lines, and the 3 are the edges of the corner tile passed
		// in.
		EXPECT_EQ(64 + 100 * 4 + 3, driver->lines[0xFF00FF00]); // inner posts, outlines, light edges
		EXPECT_EQ(2, driver->lines[0xFF0000FF]);            // the obstructed tile's X
		EXPECT_EQ(2, driver->lines[0xFF00FFFF]);            // the occupied tile's X

		PhysicalWorld::PathHandle path = nullptr;
		Point3Df d(1900, 1900, 0);
		ASSERT_TRUE(w.planPath(path, corner, d, 30));
		driver->lines.clear();
		w.DBG_drawPath(path);
		// From (100, 1900) to (1900, 1900) is one row of nine straight steps, drawn as one line
		// each.
		EXPECT_EQ(9, driver->lines[0xFFFFFF00]);
		w.dropPath(path);
		w.setSceneManager(nullptr);
	}
	smgr->drop();
	driver->drop();
}
