// PAK archives written by a python script from the PAK layout, read through the reader's
// windows; hostile directories must end safely.
#include "CPakReader.h"
#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace zad;
using namespace zad::io;
using iotest::shellQuoted;

namespace
{
class PakFixture : public testing::Test
{
protected:
	void SetUp() override
	{
		// Two source files built by iotest::noise with different arguments; tests compare each
		// archived entry against the same call.
		ASSERT_TRUE(zadtest::writeWholeFile(dir.file("wall.tga"), iotest::noise(700, 3)));
		ASSERT_TRUE(zadtest::writeWholeFile(dir.file("wall.wav"), iotest::noise(900, 4)));
	}

	//! Runs the PAK writer with the arguments (files named relative to the test folder).
	std::string pak(const std::string& archive, const std::string& arguments)
	{
		const std::string path = dir.file(archive);
		const std::string writer = std::string(ZAD_SOURCE_ROOT) + "/tools/fixtures/make_pak.py";
		// Runs the writer from the test folder so name=file arguments find their sources there; a
		// non-zero exit fails the test, but the path is still returned.
		EXPECT_EQ(zadtest::runCommand("cd " + shellQuoted(dir.path()) + " && " + iotest::python3() + " " + shellQuoted(writer) + " " +
									  shellQuoted(path) + " " + arguments),
			0);
		return path;
	}

	CPakReader* reader(const std::string& archive, bool ignoreCase, bool ignorePaths)
	{
		IReadFile* file = createReadFile(archive.c_str());
		EXPECT_NE(file, nullptr) << archive;
		// The reader is built even when opening failed and the file is null; the caller's
		// reference is dropped right after, so the archive stays open only through whatever
		// reference the reader takes.
		CPakReader* r = new (EMH_DEFAULT) CPakReader(file, ignoreCase, ignorePaths);
		if (file)
			file->drop();
		return r;
	}

	// Stores textures/Wall.tga and sounds/wall.wav; the capital W in the first lets the case rules
	// be told apart.
	std::string standard() { return pak("std.pak", "textures/Wall.tga=wall.tga sounds/wall.wav=wall.wav"); }

	zadtest::TempDir dir;
	iotest::AppPathScope root{"/"};
};
} // namespace

TEST_F(PakFixture, NamesAreFoundByTheReadersCaseAndPathRules)
{
	const std::string archive = standard();
	struct Case
	{
		bool ignoreCase;
		bool ignorePaths;
		const char* asked;
		const char* openedName; // null: not found
	};
	// With ignoreCase names match and are reported lower-cased; with ignorePaths only the last
	// component is matched, a backslash counts as a separator, and any folder asked for is
	// ignored. Without ignoreCase the stored spelling Wall.tga must be matched exactly.
	const Case cases[] = {
		{true, true, "TEXTURES\\WALL.TGA", "wall.tga"},
		{true, true, "wall.tga", "wall.tga"},
		{true, true, "other/wall.tga", "wall.tga"},
		{true, true, "wall.bmp", nullptr},
		{true, false, "textures/wall.tga", "textures/wall.tga"},
		{true, false, "TEXTURES/WALL.TGA", "textures/wall.tga"},
		{true, false, "wall.tga", nullptr},
		{false, true, "Wall.tga", "Wall.tga"},
		{false, true, "wall.tga", nullptr},
		{false, false, "textures/Wall.tga", "textures/Wall.tga"},
	};
	for (const Case& c : cases)
	{
		CPakReader* r = reader(archive, c.ignoreCase, c.ignorePaths);
		// Each case opens a fresh reader with its own flags; both archived entries must be counted
		// whatever the rules.
		ASSERT_EQ(r->getFileCount(), 2u);
		IReadFile* file = r->openFile(c.asked);
		EXPECT_EQ(file != nullptr, c.openedName != nullptr) << c.asked;
		if (file)
		{
			EXPECT_STREQ(file->getFileName(), c.openedName);
			EXPECT_EQ(file->getSize(), 700);
			EXPECT_EQ(file->getPos(), 0);
			// The entry, read back in 100-byte pieces, must equal the source bytes.
			EXPECT_TRUE(iotest::readAll(file, 100) == iotest::noise(700, 3)) << c.asked;
			file->drop();
		}
		r->drop();
	}
}

TEST_F(PakFixture, InterleavedEntriesReadTheirOwnBytes)
{
	CPakReader* r = reader(standard(), true, true);
	IReadFile* tga = r->openFile("wall.tga");
	IReadFile* wav = r->openFile("wall.wav");
	ASSERT_TRUE(tga && wav);
	// The reader is dropped before any read; the opened entries must still read correctly.
	r->drop(); // the windows keep the archive open
	std::vector<unsigned char> gotTga;
	std::vector<unsigned char> gotWav;
	unsigned char piece[64];
	// 20 rounds of 64 bytes allow up to 1280 bytes per entry, more than either needs; alternating
	// reads check that each window keeps its own position.
	for (int round = 0; round < 20; ++round)
	{
		const s32 a = tga->read(piece, sizeof(piece));
		gotTga.insert(gotTga.end(), piece, piece + a);
		const s32 b = wav->read(piece, sizeof(piece));
		gotWav.insert(gotWav.end(), piece, piece + b);
	}
	EXPECT_TRUE(gotTga == iotest::noise(700, 3));
	EXPECT_TRUE(gotWav == iotest::noise(900, 4));
	tga->drop();
	wav->drop();
}

TEST_F(PakFixture, DirectoryLayoutEdges)
{
	const std::string name56(56, 'x');
	struct Case
	{
		std::string arguments;
		u32 entries;
	};
	// Each row gives the writer's arguments and the entry count the reader must find for that
	// archive.
	const Case cases[] = {
		{"a=wall.tga b=wall.wav --dir-extra 2", 2},        // a directory of 130 bytes: two records
		{name56 + "=wall.tga", 1},                          // a name without terminator
		{"a=wall.tga --tag PAXX", 1},                       // only 'P' and 'A' are examined
		{"a=wall.tga --tag PK", 0},                         // a ZIP archive's first bytes
		{"a=wall.tga --dir-length 6400000", 1},             // more records than the file holds
		{"a=wall.tga --dir-offset 4000000000", 0},          // the directory lies past the end
		{"a=wall.tga --dir-length 4294967295", 1},          // the largest length
	};
	for (const Case& c : cases)
	{
		// Log output is captured for the duration of each case.
		iotest::CapturedLog log;
		CPakReader* r = reader(pak("edge.pak", c.arguments), false, false);
		EXPECT_EQ(r->getFileCount(), c.entries) << c.arguments;
		r->drop();
	}
	CPakReader* r = reader(pak("long.pak", name56 + "=wall.tga"), false, false);
	// A 56-character name that fills its field without a terminator is kept at full length and can
	// still be opened.
	EXPECT_EQ(r->getFileInfo(0)->pakFileName.size(), 56u);
	IReadFile* file = r->openFile(name56.c_str());
	ASSERT_NE(file, nullptr);
	EXPECT_EQ(file->getSize(), 700);
	file->drop();
	r->drop();
}

TEST_F(PakFixture, EntriesReachingPastTheArchiveAreCutOrRefused)
{
	iotest::CapturedLog log;
	// Besides the real entry a, three records are added: long and huge reach past the end of the
	// archive, and far starts past it.
	const std::string archive =
		pak("far.pak", "a=wall.tga --record long:12:100000 --record far:5000000:10 --record huge:12:4294967295");
	CPakReader* r = reader(archive, false, false);
	ASSERT_EQ(r->getFileCount(), 4u);
	IReadFile* longer = r->openFile("long");
	ASSERT_NE(longer, nullptr);
	// An entry that reaches past the end is cut at the archive's end: the 700 data bytes plus the
	// directory of four 64-byte records that follows them.
	EXPECT_EQ(longer->getSize(), 700 + 4 * 64); // the data and the directory after it
	EXPECT_EQ(iotest::readAll(longer).size(), 700u + 4 * 64);
	longer->drop();
	IReadFile* huge = r->openFile("huge");
	ASSERT_NE(huge, nullptr);
	EXPECT_EQ(huge->getSize(), 700 + 4 * 64);
	huge->drop();
	// An entry that starts past the end cannot be opened, and the reader logs its name.
	EXPECT_EQ(r->openFile("far"), nullptr);
	EXPECT_TRUE(log.contains("PAK entry lies past the end of the archive: far"));
	r->drop();
}

TEST_F(PakFixture, FileThatIsNoArchiveHasNoEntries)
{
	// An empty file carries no PAK tag, so the reader finds no entries: findFile returns -1 and
	// openFile returns null.
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("empty.pak"), ""));
	CPakReader* r = reader(dir.file("empty.pak"), true, true);
	EXPECT_EQ(r->getFileCount(), 0u);
	EXPECT_EQ(r->findFile("a"), -1);
	EXPECT_EQ(r->openFile("a"), nullptr);
	r->drop();
}
