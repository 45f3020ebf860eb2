// Memory read files: reading and seeking within the block, the in-place buffer, ownership.
#include "CMemoryReadFile.h"
#include "FileTestSupport.h"

#include <gtest/gtest.h>

using namespace zad;
using namespace zad::io;

namespace
{
// Each test builds a fresh fixture, so position and contents never carry over between cases; the
// last constructor argument is false here, unlike the owned-block test, which passes true.
struct MemoryFileFixture
{
	c8 block[10] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
	// Declared after block, so the array is initialised before the file takes its address.
	CMemoryReadFile file{block, 10, "mem", false};
};
} // namespace

TEST(MemoryReadFile, ReadAtTheEndIsShortThenEmpty)
{
	MemoryFileFixture f;
	ASSERT_TRUE(f.file.seek(8));
	c8 out[5] = {};
	// From position 8 only two of the five requested bytes remain, so the read returns 2 and stops
	// at the end.
	EXPECT_EQ(f.file.read(out, 5), 2);
	EXPECT_EQ(out[0], '8');
	EXPECT_EQ(out[1], '9');
	EXPECT_EQ(f.file.getPos(), 10);
	// At position 10 nothing remains: the read returns 0 and leaves the position unchanged.
	EXPECT_EQ(f.file.read(out, 5), 0);
	EXPECT_EQ(f.file.getPos(), 10);
}

TEST(MemoryReadFile, SeeksStayWithinTheBlock)
{
	struct Case
	{
		s32 start;
		s32 offset;
		bool relative;
		bool succeeds;
		s32 positionAfter;
	};
	// Valid positions run from 0 to 10 inclusive, so an absolute 10 succeeds while 11 fails, and
	// relative 5 + -5 reaches 0 while 5 + -6 would give -1; every refused seek must leave the
	// position where it was.
	const Case cases[] = {
		{0, 10, false, true, 10},
		{10, 11, false, false, 10}, // past the end
		{10, 1, true, false, 10},
		{5, -5, true, true, 0},
		{5, -6, true, false, 5}, // before the start
		{5, -1, false, false, 5},
		{3, 0x7fffffff, true, false, 3}, // would overflow 32 bits
	};
	for (const Case& c : cases)
	{
		MemoryFileFixture f;
		ASSERT_TRUE(f.file.seek(c.start));
		// Start and offset are streamed so a failing row can be identified.
		EXPECT_EQ(f.file.seek(c.offset, c.relative), c.succeeds) << c.start << " " << c.offset;
		EXPECT_EQ(f.file.getPos(), c.positionAfter) << c.start << " " << c.offset;
	}
}

TEST(MemoryReadFile, HugeReadCountIsCutToTheBlock)
{
	MemoryFileFixture f;
	c8 out[10];
	// The count is cut to the 10 bytes the block holds, which is also exactly the size of out.
	EXPECT_EQ(f.file.read(out, 0xffffffffu), 10);
	EXPECT_EQ(f.file.getPos(), 10);
}

TEST(MemoryReadFile, BufferGivesStartAndWritesPosition)
{
	MemoryFileFixture f;
	ASSERT_TRUE(f.file.seek(4));
	s32 position = -1;
	// getBuffer returns the start of the block, not the current position, and writes the position
	// through the pointer when one is given.
	EXPECT_EQ(f.file.getBuffer(&position), f.block);
	EXPECT_EQ(position, 4);
	EXPECT_EQ(f.file.getBuffer(), f.block);
	EXPECT_TRUE(f.file.isAllInMemory());
	s32 length = -1;
	// A memory file offers no external buffer: the call returns null and leaves length at -1.
	EXPECT_EQ(f.file.getExternalBuffer("anything", &length), nullptr);
	EXPECT_EQ(length, -1);
}

TEST(MemoryReadFile, SetRebindsAndRewinds)
{
	MemoryFileFixture f;
	ASSERT_TRUE(f.file.seek(7));
	c8 other[3] = {'x', 'y', 'z'};
	// set rebinds the file to another block, size and name and rewinds to 0, so the old position 7
	// is not carried over.
	f.file.set(other, 3, "other");
	EXPECT_EQ(f.file.getPos(), 0);
	EXPECT_EQ(f.file.getSize(), 3);
	EXPECT_STREQ(f.file.getFileName(), "other");
	c8 out[4] = {};
	EXPECT_EQ(f.file.read(out, 4), 3);
	// out has four zeroed bytes and the read fills three, so the fourth stays the terminator
	// EXPECT_STREQ needs.
	EXPECT_STREQ(out, "xyz");
}

TEST(MemoryReadFile, UnboundFileReadsNothing)
{
	CMemoryReadFile file;
	EXPECT_FALSE(file.isValid());
	c8 out[4];
	EXPECT_EQ(file.read(out, 4), 0);
	EXPECT_EQ(file.getSize(), 0);
	// A negative size makes the file invalid as well, and reading from it yields nothing.
	CMemoryReadFile negative(out, -1, "negative", false);
	EXPECT_FALSE(negative.isValid());
	EXPECT_EQ(negative.read(out, 4), 0);
}

TEST(MemoryReadFile, OwnedBlockIsFreedWithTheFile)
{
	// The leak checker of the sanitised build reports the block if the file keeps it.
	c8* block = new (EMH_DEFAULT) c8[16];
	memset(block, 'a', 16);
	// true hands the block to the file, so releasing the last reference of the file must free it.
	IReadFile* file = createMemoryReadFile(block, 16, "owned", true);
	EXPECT_STREQ(file->getFileName(), "owned");
	EXPECT_EQ(file->getSize(), 16);
	// drop returns true because it released the only reference, which destroys the file.
	EXPECT_TRUE(file->drop());
}
