/*
 * Tests PyDataConstants, which is fed a byte image through a StreamBuffer by reloadData and then
 * queried by group and name with getConstant. The tests expect 0 for an unknown group or name,
 * including one whose case differs. They expect the later of two entries with the same name to
 * win. They also expect a damaged stream to stop the reading while keeping the groups read before
 * the damage.
 */
#include "DataTestSupport.h"
#include "PyDataConstants.h"
#include "StreamBuffer.h"

#include <gtest/gtest.h>

using namespace datatest;

namespace
{
void feed(PyDataConstants& store, const Bytes& b)
{
	StreamBuffer stream(static_cast<int>(b.size()));
	stream.write(b.data(), static_cast<unsigned int>(b.size()));
	// Rewind before handing the stream over, so that reading starts at the first written byte.
	stream.seek(0);
	store.reloadData(&stream, "constants.bin");
}
} // namespace

TEST(PyDataConstants, EmptyStoreAnswersZeroAndLoadCompletesAtOnce)
{
	PyDataConstants store(nullptr);
	EXPECT_EQ(1, store.Load());
	EXPECT_EQ(0, store.getConstant("Combat", "MaxHits"));
	EXPECT_EQ(0, store.getConstant(nullptr, nullptr));
}

TEST(PyDataConstants, StreamFillsGroupsAndTheLastValueOfANameWins)
{
	PyDataConstants store(nullptr);
	// The layout is a u32 group count, then for each group a name, a u32 entry count and name/s32
	// value pairs. MaxHits appears twice in Combat, so the expected -7 is the second value.
	feed(store, Bytes().u32(2).str("Combat").u32(2).str("MaxHits").s32(3).str("MaxHits").s32(-7)
					.str("Empty").u32(0));
	EXPECT_EQ(-7, store.getConstant("Combat", "MaxHits"));
	EXPECT_EQ(0, store.getConstant("combat", "MaxHits"));
	EXPECT_EQ(0, store.getConstant("Empty", "MaxHits"));
}

TEST(PyDataConstants, OverlongOrTruncatedNamesEndTheReading)
{
	struct Case
	{
		const char* what;
		Bytes bytes;
	};
	const Case cases[] = {
		{"second group name of 300 bytes",
		 Bytes().u32(2).str("A").u32(1).str("x").s32(1).str(std::string(300, 'g')).u32(1).str("y").s32(2)},
		{"stream ends inside the second group", Bytes().u32(2).str("A").u32(1).str("x").s32(1).str("B").u32(5).str("y")},
		{"group count far beyond the stream", Bytes().u32(0xFFFFFFFFu).str("A").u32(1).str("x").s32(1)},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		PyDataConstants store(nullptr);
		feed(store, c.bytes);
		// None of the streams holds a complete B.y entry, so each one must answer 0 rather than a
		// partly read value.
		EXPECT_EQ(0, store.getConstant("B", "y"));
	}
	// Feeding into the same store shows that group A, read before the overlong name, survives that
	// stop and also survives feeding the truncated stream afterwards.
	PyDataConstants store(nullptr);
	feed(store, cases[0].bytes);
	EXPECT_EQ(1, store.getConstant("A", "x"));
	feed(store, cases[1].bytes);
	EXPECT_EQ(1, store.getConstant("A", "x"));
}
