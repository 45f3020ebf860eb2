/*
 * Checks how a Level fills its level and world-map state lists from the design tables, answers
 * lock queries, and reads and writes its save-state bytes. The fixture makes a 42-row level table
 * and a 3-row location table and loads the Level from them. The save tests read fixture files,
 * trace the written layout byte by byte and round-trip it through a second Level. The last test
 * runs with no host registered to see which live Level is reported as current.
 */
#include "LevelTestSupport.h"

#include <gtest/gtest.h>

using leveltest::Fixture;
using leveltest::RecordingHost;
using leveltest::Rows;

namespace
{
struct LevelStatesTest : ::testing::Test
{
	// Members are built in declaration order, so the host is registered and both tables exist
	// before the Level. The body then gives level 1 state 0, every other level state 1 and
	// location i state i, before loadPyData reads them.
	LevelStatesTest() : levels(42), locations(3), level("test.xml", 0)
	{
		for (zad::u32 i = 0; i < 42; ++i)
			levels[i].initialState = (i == 1) ? 0 : 1;
		for (zad::u32 i = 0; i < 3; ++i)
			locations[i].initialState = static_cast<int>(i);
		// Qualified so that only the LevelStates base of Level loads here.
		EXPECT_TRUE(level.LevelStates::loadPyData());
	}
	// Declared first, so it is registered before the Level is built and unregistered only after
	// the Level is destroyed.
	RecordingHost host;
	Rows<Arrays::LevelList> levels;
	Rows<Arrays::WorldMap> locations;
	Level level;
};
} // namespace

TEST_F(LevelStatesTest, InitialStatesComeFromTheTables)
{
	EXPECT_EQ(42u, level.getLevelCount());
	EXPECT_EQ(0, level.getLevelState(1));
	EXPECT_EQ(1, level.getLevelState(0));
	EXPECT_EQ(2, level.getMapLocState(2));
	// Out of the lists: ignored and read as 0.
	level.setLevelState(42, 9);
	level.setMapLocState(-1, 9);
	EXPECT_EQ(0, level.getLevelState(42));
	EXPECT_EQ(0, level.getMapLocState(-1));
}

// Level 1 starts at state 0 and reads as locked. The host's AllLevels option unlocks it without a
// state change, and setting state 3 unlocks it once the option is off again.
TEST_F(LevelStatesTest, LockedUntilSetUnlessAllLevelsIsOn)
{
	EXPECT_TRUE(level.isLevelLocked(1));
	host.allLevels = true;
	EXPECT_FALSE(level.isLevelLocked(1));
	host.allLevels = false;
	level.setLevelState(1, 3);
	EXPECT_FALSE(level.isLevelLocked(1));
}

TEST_F(LevelStatesTest, FortySavedLevelsLeaveTheLastTwoAtDefaults)
{
	const std::vector<uint8_t> bytes = Fixture("lvls_forty.bin");
	// Levels 0 to 39 take state 5 from the file, while 40 and 41 keep their initial 1. Locations 0
	// and 1 are raised to 2, and location 2 already starts at 2.
	ASSERT_TRUE(level.loadStateBytes(bytes.data(), bytes.size()));
	for (int i = 0; i < 40; ++i)
		EXPECT_EQ(5, level.getLevelState(i)) << i;
	EXPECT_EQ(1, level.getLevelState(40));
	EXPECT_EQ(1, level.getLevelState(41));
	EXPECT_EQ(2, level.getMapLocState(0));
	EXPECT_EQ(2, level.getMapLocState(1));
	EXPECT_EQ(2, level.getMapLocState(2)); // id 250 lies outside: skipped
}

TEST_F(LevelStatesTest, SavedBytesMatchTheLayout)
{
	level.setLevelState(3, 200);
	level.setMapLocState(1, 7);
	const std::vector<uint8_t> saved = level.saveStateBytes();
	// 102 bytes: four fixed bytes, a 4-byte level count, an (id, state) byte pair per level, a
	// 4-byte location count and a pair per location.
	ASSERT_EQ(4u + 4 + 42 * 2 + 4 + 3 * 2, saved.size());
	const uint8_t header[] = {0, 0, 1, 0, 42, 0, 0, 0};
	EXPECT_TRUE(std::equal(header, header + 8, saved.begin()));
	// Level 3's pair starts at 8 + 3 * 2 = 14. State 200 checks that a value above 127 survives in
	// its single byte.
	EXPECT_EQ(3, saved[8 + 6]);
	EXPECT_EQ(200, saved[8 + 7]);
	EXPECT_EQ(3, saved[8 + 84]);
	// Location 1's pair comes after the 84 level bytes and the location count, at 8 + 84 + 4 + 1 *
	// 2 = 98.
	EXPECT_EQ(1, saved[8 + 84 + 4 + 2]);
	EXPECT_EQ(7, saved[8 + 84 + 4 + 3]);
	Level other("other.xml", 0);
	other.LevelStates::loadPyData();
	ASSERT_TRUE(other.loadStateBytes(saved.data(), saved.size()));
	EXPECT_EQ(saved, other.saveStateBytes());
}

TEST_F(LevelStatesTest, OldOrDamagedSectionsLeaveDefaults)
{
	for (const char* name : {"lvls_version0.bin", "lvls_overcount.bin"})
	{
		const std::vector<uint8_t> bytes = Fixture(name);
		ASSERT_FALSE(bytes.empty()) << name;
		EXPECT_FALSE(level.loadStateBytes(bytes.data(), bytes.size())) << name;
		EXPECT_EQ(1, level.getLevelState(0)) << name;
	}
}

// No host or location table here. A level table with 300 rows makes the loader fail and leave the
// level count at 0.
TEST(LevelStatesTable, TablesOverTwoHundredFiftySixRowsAreRefused)
{
	Rows<Arrays::LevelList> levels(300);
	Level level("test.xml", 0);
	EXPECT_FALSE(level.LevelStates::loadPyData());
	EXPECT_EQ(0u, level.getLevelCount());
}

TEST(LevelLive, WithoutAHostTheLiveLevelIsCurrent)
{
	EXPECT_EQ(nullptr, GetLevelHost().GetCurrentLevel());
	{
		Level first("a.xml", 0);
		EXPECT_EQ(&first, GetLevelHost().GetCurrentLevel());
		{
			Level second("b.xml", 0);
			EXPECT_EQ(&second, GetLevelHost().GetCurrentLevel());
		}
		// The newer level has gone: none is current rather than a guess.
		EXPECT_EQ(nullptr, GetLevelHost().GetCurrentLevel());
	}
	EXPECT_EQ(nullptr, GetLevelHost().GetCurrentLevel());
	// With no host registered, GetLevelHost() reports the newest live Level and a frame time of 0.
	EXPECT_EQ(0, GetLevelHost().GetDtMs());
}
