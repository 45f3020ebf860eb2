/*
 * Exercises StreamBuffer, a fixed-capacity memory stream. size() is the capacity, tell() the
 * position and getUsedSize() the highest position reached. Reads, writes, seeks and skips stop at
 * the capacity, and short reads zero-fill the rest of the destination. A buffer can also be filled
 * from another IStreamBase, and ShortSource models a source whose read delivers fewer bytes than
 * its size claims.
 */
#include "StreamBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Scans the whole capacity, not just the used part, so it also proves that bytes never written are
// zero.
bool allZero(const StreamBuffer& buffer)
{
	for (unsigned int i = 0; i < buffer.size(); ++i)
		if (buffer.getBuffer()[i] != 0)
			return false;
	return true;
}

// A source that claims more bytes than its read delivers.
class ShortSource : public IStreamBase
{
public:
	// Claims 8 bytes while read below delivers at most 3.
	unsigned int size() const override { return 8; }
	bool canRead() const override { return true; }
	bool canWrite() const override { return false; }
	unsigned int peek(void*, unsigned int) const override { return 0; }
	unsigned int read(void* destination, unsigned int count) override
	{
		// Caps each read at the three bytes of "xyz", whatever count asks for.
		const unsigned int n = count < 3 ? count : 3;
		std::memcpy(destination, "xyz", n);
		return n;
	}
	unsigned int write(const void*, unsigned int) override { return 0; }
	void skip(unsigned int) override {}
};
} // namespace

TEST(StreamBuffer, NewBufferIsZeroedAndEmpty)
{
	StreamBuffer buffer(64);
	EXPECT_EQ(64u, buffer.size());
	EXPECT_EQ(0u, buffer.tell());
	EXPECT_EQ(0u, buffer.getUsedSize());
	EXPECT_TRUE(allZero(buffer));
	EXPECT_TRUE(buffer.canRead());
	EXPECT_FALSE(buffer.canWrite());
}

TEST(StreamBuffer, NegativeCapacityGivesEmptyBuffer)
{
	// A negative capacity gives a buffer of capacity 0 on which reads and writes move nothing, yet
	// the read still zeroes the destination, turning out[0] from 9 into 0.
	StreamBuffer buffer(-5);
	EXPECT_EQ(0u, buffer.size());
	unsigned char out[2] = {9, 9};
	EXPECT_EQ(0u, buffer.read(out, 2));
	EXPECT_EQ(0u, buffer.write("ab", 2));
	EXPECT_EQ(0, out[0]);
}

TEST(StreamBuffer, SizeIsCapacityWhateverIsWritten)
{
	StreamBuffer buffer(1048576);
	buffer.write("abcd", 4);
	EXPECT_EQ(1048576u, buffer.size());
	EXPECT_EQ(4u, buffer.getUsedSize());
}

TEST(StreamBuffer, SeekStopsAtCapacity)
{
	StreamBuffer buffer(16);
	// Seeking to 20 in a 16-byte buffer stops at 16, and the seek alone raises the used size to
	// 16, so nothing remains to read.
	buffer.seek(20);
	EXPECT_EQ(16u, buffer.tell());
	EXPECT_EQ(16u, buffer.getUsedSize());
	char out[4];
	EXPECT_EQ(0u, buffer.read(out, 4));
}

TEST(StreamBuffer, UsedSizeIsHighestPositionReached)
{
	// Used size is a high-water mark: rewriting "xy" at 0 leaves it at 4, skip(6) from 4 raises it
	// to 10, and skip(0xFFFFFFFF) stops at 16 instead of wrapping the position.
	StreamBuffer buffer(16);
	buffer.write("abcd", 4);
	buffer.seek(0);
	buffer.write("xy", 2);
	buffer.seek(4);
	EXPECT_EQ(4u, buffer.getUsedSize());
	EXPECT_EQ(4u, buffer.tell());
	EXPECT_EQ(0, std::memcmp(buffer.getBuffer(), "xycd", 4));

	buffer.skip(6);
	EXPECT_EQ(10u, buffer.getUsedSize());
	buffer.skip(0xFFFFFFFFu);
	EXPECT_EQ(16u, buffer.tell());
	EXPECT_EQ(16u, buffer.getUsedSize());
}

TEST(StreamBuffer, WriteStopsAtCapacityAndReportsCount)
{
	StreamBuffer buffer(8);
	EXPECT_EQ(5u, buffer.write("01234", 5));
	// After the first 5 bytes only 3 of the next 5 fit in 8, and the returned count is what was
	// stored.
	EXPECT_EQ(3u, buffer.write("56789", 5));
	EXPECT_EQ(8u, buffer.tell());
	EXPECT_EQ(8u, buffer.getUsedSize());
	EXPECT_EQ(0u, buffer.write("z", 1));
	EXPECT_EQ(0, std::memcmp(buffer.getBuffer(), "01234567", 8));
}

TEST(StreamBuffer, ShortReadZeroFillsAndReportsCount)
{
	StreamBuffer buffer(4);
	buffer.write("abcd", 4);
	buffer.seek(2);
	unsigned char out[6];
	std::memset(out, 0xAA, sizeof(out));
	// From position 2 of 4 bytes, read(6) copies "cd", zeroes the other four bytes over the 0xAA
	// fill and returns 2.
	EXPECT_EQ(2u, buffer.read(out, 6));
	const unsigned char expected[6] = {'c', 'd', 0, 0, 0, 0};
	EXPECT_EQ(0, std::memcmp(out, expected, 6));
	EXPECT_EQ(4u, buffer.tell());

	std::memset(out, 0xAA, sizeof(out));
	// At the end nothing is copied, but all 4 requested bytes are still zeroed, which matches the
	// zero tail of expected.
	EXPECT_EQ(0u, buffer.read(out, 4));
	EXPECT_EQ(0, std::memcmp(out, expected + 2, 4));
}

TEST(StreamBuffer, PeekCopiesWithoutMoving)
{
	StreamBuffer buffer(8);
	buffer.write("abcdefgh", 8);
	buffer.seek(5);
	char out[8] = {};
	// Peeking at 5 returns the 3 remaining bytes and leaves tell() at 5, and the following read of
	// 2 moves it to 7.
	EXPECT_EQ(3u, buffer.peek(out, 8));
	EXPECT_EQ(0, std::memcmp(out, "fgh\0\0\0\0\0", 8));
	EXPECT_EQ(5u, buffer.tell());
	EXPECT_EQ(2u, buffer.read(out, 2));
	EXPECT_EQ(7u, buffer.tell());
}

TEST(StreamBuffer, NumbersRoundTripLittleEndian)
{
	StreamBuffer buffer(8);
	const unsigned int value = 0x11223344u;
	// write stores the value's bytes as they lie in memory, so the expected 44 33 22 11 order
	// holds on a little-endian host.
	buffer.write(&value, 4);
	const unsigned char expected[4] = {0x44, 0x33, 0x22, 0x11};
	EXPECT_EQ(0, std::memcmp(buffer.getBuffer(), expected, 4));
	buffer.seek(0);
	unsigned int back = 0;
	EXPECT_EQ(4u, buffer.read(&back, 4));
	EXPECT_EQ(value, back);
}

TEST(StreamBuffer, ResetClearsPositionUsedSizeAndStorage)
{
	StreamBuffer buffer(32);
	buffer.write("some bytes", 10);
	buffer.seek(20);
	// reset after a seek to 20 also zeroes the bytes written and returns both position and used
	// size to 0.
	buffer.reset();
	EXPECT_EQ(0u, buffer.getUsedSize());
	EXPECT_EQ(0u, buffer.tell());
	EXPECT_TRUE(allZero(buffer));
}

TEST(StreamBuffer, LoadsWholeSourceFromItsPosition)
{
	StreamBuffer source(10);
	source.write("0123456789", 10);
	source.seek(0);
	// The copy takes its capacity from the 10-byte source, counts all of it as used and starts at
	// position 0.
	StreamBuffer copy(&source);
	EXPECT_EQ(10u, copy.size());
	EXPECT_EQ(10u, copy.getUsedSize());
	EXPECT_EQ(0u, copy.tell());
	EXPECT_EQ(0, std::memcmp(copy.getBuffer(), "0123456789", 10));
}

TEST(StreamBuffer, SourceDeliveringLessLeavesZerosButKeepsItsSize)
{
	ShortSource source;
	// The copy keeps the claimed 8 bytes as its capacity and used size although only "xyz"
	// arrived, and the other five bytes stay zero.
	StreamBuffer copy(&source);
	EXPECT_EQ(8u, copy.size());
	EXPECT_EQ(8u, copy.getUsedSize());
	EXPECT_EQ(0, std::memcmp(copy.getBuffer(), "xyz\0\0\0\0\0", 8));
}

TEST(StreamBuffer, NullSourceGivesEmptyBuffer)
{
	// The cast picks the stream-source constructor, and a null source gives capacity and used size
	// 0.
	StreamBuffer copy(static_cast<IStreamBase*>(nullptr));
	EXPECT_EQ(0u, copy.size());
	EXPECT_EQ(0u, copy.getUsedSize());
}
