// Windows over another read file: bounds, seeking, and windows that share one file.
#include "CLimitReadFile.h"
#include "CMemoryReadFile.h"
#include "FileTestSupport.h"

#include <gtest/gtest.h>

using namespace zad;
using namespace zad::io;

namespace
{
//! A memory file of 2000 bytes whose byte i is i modulo 251.
struct Underlying
{
	// Byte i is i % 251, a value that repeats only every 251 bytes, so bytes read from a wrong
	// offset show up as mismatches.
	Underlying()
	{
		for (int i = 0; i < 2000; ++i)
			bytes[i] = static_cast<u8>(i % 251);
		file = createMemoryReadFile(bytes, 2000, "archive", false);
	}
	~Underlying() { file->drop(); }

	u8 bytes[2000];
	IReadFile* file;
};
} // namespace

TEST(LimitReadFile, WindowAtThousandSeeksAndReadsWithinItself)
{
	Underlying u;
	ASSERT_TRUE(u.file->seek(1000));
	// The window begins at the underlying file's position when it is made, 1000 here, and its own
	// positions count from 0.
	IReadFile* window = createLimitReadFile("window", u.file, 100);
	EXPECT_EQ(window->getPos(), 0);
	EXPECT_EQ(window->getSize(), 100);
	EXPECT_TRUE(window->seek(60, false));
	EXPECT_EQ(window->getPos(), 60);
	// A relative 60 from position 60 would be 120, past the size of 100, so it is clamped to 100;
	// an absolute 101 is refused and leaves the position alone.
	EXPECT_TRUE(window->seek(60, true)); // clamped to the end
	EXPECT_EQ(window->getPos(), 100);
	EXPECT_FALSE(window->seek(101, false));
	EXPECT_EQ(window->getPos(), 100);
	ASSERT_TRUE(window->seek(80, false));
	u8 out[50];
	// From position 80 only 20 bytes remain, which are underlying bytes 1080 to 1099.
	ASSERT_EQ(window->read(out, 50), 20);
	for (int i = 0; i < 20; ++i)
		EXPECT_EQ(out[i], u.bytes[1080 + i]) << i;
	EXPECT_EQ(window->read(out, 50), 0);
	window->drop();
}

TEST(LimitReadFile, NegativeSeeksAreRefused)
{
	Underlying u;
	ASSERT_TRUE(u.file->seek(500));
	IReadFile* window = createLimitReadFile("window", u.file, 100);
	ASSERT_TRUE(window->seek(10));
	EXPECT_FALSE(window->seek(-1, false));
	// A relative -11 from 10 would land at -1 and is refused; -10 lands exactly at 0, which is
	// underlying byte 500.
	EXPECT_FALSE(window->seek(-11, true));
	EXPECT_EQ(window->getPos(), 10);
	EXPECT_TRUE(window->seek(-10, true));
	EXPECT_EQ(window->getPos(), 0);
	u8 first = 0;
	ASSERT_EQ(window->read(&first, 1), 1);
	EXPECT_EQ(first, u.bytes[500]);
	window->drop();
}

TEST(LimitReadFile, InterleavedWindowsEachReadTheirOwnBytes)
{
	Underlying u;
	ASSERT_TRUE(u.file->seek(100));
	IReadFile* a = createLimitReadFile("a", u.file, 300);
	ASSERT_TRUE(u.file->seek(1200));
	IReadFile* b = createLimitReadFile("b", u.file, 300);
	// Moving the shared file between reads checks that each window reads from its own offset
	// wherever the file was left.
	u.file->seek(0); // whoever else uses the file moves it too

	std::vector<u8> gotA;
	std::vector<u8> gotB;
	u8 piece[7];
	// 60 rounds of 7 bytes ask for 420, more than 300, so each window runs to its end and then
	// reads 0.
	for (int round = 0; round < 60; ++round)
	{
		const s32 na = a->read(piece, sizeof(piece));
		gotA.insert(gotA.end(), piece, piece + na);
		const s32 nb = b->read(piece, sizeof(piece));
		gotB.insert(gotB.end(), piece, piece + nb);
	}
	ASSERT_EQ(gotA.size(), 300u);
	ASSERT_EQ(gotB.size(), 300u);
	EXPECT_TRUE(std::equal(gotA.begin(), gotA.end(), u.bytes + 100));
	EXPECT_TRUE(std::equal(gotB.begin(), gotB.end(), u.bytes + 1200));
	EXPECT_EQ(a->getPos(), 300);
	EXPECT_EQ(b->getPos(), 300);
	a->drop();
	b->drop();
}

TEST(LimitReadFile, WindowPastTheEndReadsOnlyWhatExists)
{
	Underlying u;
	ASSERT_TRUE(u.file->seek(1950));
	IReadFile* window = createLimitReadFile("tail", u.file, 500);
	// The size stays at the 500 asked for, but only the 50 bytes from 1950 to 2000 can be read.
	EXPECT_EQ(window->getSize(), 500);
	EXPECT_EQ(iotest::readAll(window).size(), 50u);
	window->drop();
}

TEST(LimitReadFile, WindowKeepsItsFileAlive)
{
	u8 bytes[4] = {1, 2, 3, 4};
	IReadFile* file = createMemoryReadFile(bytes, 4, "short", false);
	file->seek(1);
	IReadFile* window = createLimitReadFile("window", file, 2);
	// The window holds its own reference, so dropping the file does not destroy it, and the
	// window's drop is the last one.
	EXPECT_FALSE(file->drop());
	EXPECT_STREQ(window->getFileName(), "window");
	EXPECT_EQ(iotest::readAll(window), (std::vector<unsigned char>{2, 3}));
	EXPECT_TRUE(window->drop());
}
