// Loose write files: created afresh or appended to under the executable's folder.
#include "CWriteFile.h"
#include "FileTestSupport.h"

#include <gtest/gtest.h>

using namespace zad;
using namespace zad::io;

TEST(WriteFile, CreateTruncatesAndWrites)
{
	zadtest::TempDir dir;
	iotest::AppPathScope root(dir.path());
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("out.txt"), "old contents"));
	// With append false the old contents are discarded, and the name is reported as passed, ./
	// included.
	IWriteFile* file = createWriteFile("./out.txt", false);
	ASSERT_NE(file, nullptr);
	EXPECT_STREQ(file->getFileName(), "./out.txt");
	EXPECT_EQ(file->write("new", 3), 3);
	EXPECT_EQ(file->getPos(), 3);
	file->drop();
	const std::vector<unsigned char> bytes = zadtest::readWholeFile(dir.file("out.txt"));
	// Only the three new bytes remain after the drop.
	EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
}

TEST(WriteFile, AppendStartsAtZeroAndWritesAtTheEnd)
{
	zadtest::TempDir dir;
	iotest::AppPathScope root(dir.path());
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("log.txt"), "abc"));
	IWriteFile* file = createWriteFile("log.txt", true);
	ASSERT_NE(file, nullptr);
	// In append mode the position reads 0 at open, yet the bytes land after the existing abc.
	EXPECT_EQ(file->getPos(), 0);
	EXPECT_EQ(file->write("de", 2), 2);
	file->drop();
	const std::vector<unsigned char> bytes = zadtest::readWholeFile(dir.file("log.txt"));
	EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abcde");
}

TEST(WriteFile, EmptyNameOrMissingFolderGivesNoFile)
{
	zadtest::TempDir dir;
	iotest::AppPathScope root(dir.path());
	EXPECT_EQ(createWriteFile("", false), nullptr);
	EXPECT_EQ(createWriteFile("", true), nullptr);
	// A folder that does not exist below the root gives null; nothing is created.
	EXPECT_EQ(createWriteFile("no/such/folder.txt", false), nullptr);
}

TEST(WriteFile, NegativeSeeksAreRefused)
{
	zadtest::TempDir dir;
	iotest::AppPathScope root(dir.path());
	IWriteFile* file = createWriteFile("s.bin", false);
	ASSERT_NE(file, nullptr);
	ASSERT_EQ(file->write("abcd", 4), 4);
	// Both seeks would reach before the start and fail, leaving the position at 4.
	EXPECT_FALSE(file->seek(-1, false));
	EXPECT_FALSE(file->seek(-5, true));
	EXPECT_EQ(file->getPos(), 4);
	// The absolute seek to 1 lets the next write replace b in place, so the file reads aXcd.
	EXPECT_TRUE(file->seek(1, false));
	ASSERT_EQ(file->write("X", 1), 1);
	file->drop();
	const std::vector<unsigned char> bytes = zadtest::readWholeFile(dir.file("s.bin"));
	EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "aXcd");
}
