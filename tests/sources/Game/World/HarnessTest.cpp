// The level harness itself: its clock, its design data and its floors.
#include "Arrays.h"
#include "LevelHarness.h"

#include <gtest/gtest.h>

// Checks the harness itself. The fixture's design tables load with sounds and animations in them.
// Its clock advances 40 per frame, calling onFrame callbacks before the world's update.
TEST(LevelHarness, TheDesignTablesOfTheFixtureSetLoad)
{
	levelharness::DesignData data;
	ASSERT_TRUE(data.ok());
	EXPECT_GT(Arrays::Sounds::size, 0u);
	EXPECT_GT(Arrays::AnimDict::size, 0u);
}

TEST(LevelHarness, TheClockRunsFrameCallbacksBeforeTheWorld)
{
	levelharness::LevelHarness level(false);
	level.addFloor(aabb<float>(0, 0, 0, 1000, 1000, 0), 0.0f);
	level.generateTiles();
	level.world().markTileAsOccupied(Point3Df(100, 100, 0), 100);
	std::vector<bool> occupiedAtCallback;
	level.onFrame([&](zad::u32 dt) {
		EXPECT_EQ(40u, dt);
		occupiedAtCallback.push_back(level.world().isTileOccupied(Point3Df(100, 100, 0)));
	});
	// Callbacks run before each update, so a 100 mark reads occupied at the first three frames
	// (100, 60, 20 left) and is gone by the fourth.
	level.stepFrames(4);
	// Four frames of 40.
	EXPECT_EQ(160u, level.now());
	EXPECT_EQ((std::vector<bool>{true, true, true, false}), occupiedAtCallback);
}
