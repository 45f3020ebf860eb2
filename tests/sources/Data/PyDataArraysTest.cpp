/*
 * Tests the PyDataArrays loader, which fills global Arrays tables (size, members, m_memberNames)
 * from data and names files. DesignFixture tests share one FixtureSet per suite and load it in
 * full through Load or loadAll. The plain TEST cases build blocks byte by byte with Bytes and feed
 * them through readFile or reloadData under a chosen file name. The tables are global state that
 * outlives any one loader unless the loader frees them, so each test first loads or clears what it
 * checks. A LogCapture records the logger lines each case expects.
 */
#include "DataTestSupport.h"
#include "PyDataArrays.h"
#include "StreamBuffer.h"
#include "TableList.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

using namespace datatest;

namespace
{
class DesignFixture : public ::testing::Test
{
protected:
	// The set is built once per suite because copying or writing it is slow. It is deleted in
	// TearDownTestSuite, which also restores the app path.
	static void SetUpTestSuite() { s_set = new FixtureSet(); }
	static void TearDownTestSuite()
	{
		delete s_set;
		s_set = nullptr;
	}
	// Checked in every test so that a writer failure shows up as a clear message on each test
	// instead of as missing tables.
	void SetUp() override { ASSERT_TRUE(s_set && s_set->ok()) << "python3 fixture writer failed"; }

	static FixtureSet* s_set;
};
FixtureSet* DesignFixture::s_set = nullptr;

// The file name chooses which tables the bytes fill, for example "sounds_pyarray.bin" fills
// CharSoundsTable and then Sounds.
bool readInto(PyDataArrays& loader, const Bytes& b, const char* name)
{
	return loader.readFile(b.data(), b.size(), name);
}

// A Trophy row: three 32-bit values.
Bytes trophies(uint32_t count, int rows)
{
	Bytes b;
	b.u32(count);
	for (int i = 0; i < rows; ++i)
		b.s32(i).s32(100 + i).s32(2);
	return b;
}
} // namespace

TEST_F(DesignFixture, LoaderTriesAllSixtyFourFilesThenReportsDone)
{
	LogCapture log;
	PyDataArrays loader(nullptr, &s_set->files());
	int steps = 0;
	// The cap of 100 keeps the test from hanging if Load never reports done.
	while (loader.Load() == 0 && steps < 100)
		++steps;
	EXPECT_EQ(64, steps);
	EXPECT_EQ(1, loader.Load());
	EXPECT_TRUE(log.lines.empty()) << log.all();

	size_t n = 0;
	const TableInfo* tables = allTables(n);
	ASSERT_EQ(61u, n);
	int kept = 0;
	for (size_t i = 0; i < n; ++i)
	{
		SCOPED_TRACE(tables[i].name);
		EXPECT_EQ(s_set->manifest().rows.at(tables[i].name), *tables[i].size);
		EXPECT_EQ(s_set->manifest().keepsNames.at(tables[i].name), tables[i].keepsNames);
		// A table has a names array exactly when the manifest says it keeps names.
		EXPECT_EQ(tables[i].keepsNames, *tables[i].names != nullptr);
		EXPECT_TRUE(tables[i].hasRows());
		kept += tables[i].keepsNames ? 1 : 0;
	}
	EXPECT_EQ(17, kept);
}

TEST_F(DesignFixture, EveryFixtureFileIsConsumedExactlyToItsEnd)
{
	LogCapture log;
	// A null file system is passed because every file is read from disk here and handed over as
	// bytes.
	PyDataArrays loader(nullptr, nullptr);
	// Data files first, so that names blocks meet their tables' row counts.
	for (const char* suffix : {"_pyarray.bin", "_pyarraynames.bin"})
		for (const char* stem : PyDataArrays::k_fileStems)
		{
			const std::string name = std::string(stem) + suffix;
			const std::vector<unsigned char> bytes = zadtest::readWholeFile(s_set->dataFile("PyData/" + name));
			// Checked against the manifest first, so a short copy fails here and is not blamed on
			// the loader.
			ASSERT_EQ(s_set->manifest().fileBytes.at("PyData/" + name), bytes.size()) << name;
			EXPECT_TRUE(loader.readFile(bytes.data(), bytes.size(), name.c_str())) << name;
		}
	EXPECT_TRUE(log.lines.empty()) << log.all();
	size_t n = 0;
	const TableInfo* tables = allTables(n);
	for (size_t i = 0; i < n; ++i)
		EXPECT_EQ(tables[i].keepsNames, *tables[i].names != nullptr) << tables[i].name;
}

TEST_F(DesignFixture, EveryTableReadsTheFieldsTheWriterWrote)
{
	auto loader = loadAll(*s_set);
	size_t n = 0;
	const TableInfo* tables = allTables(n);
	for (size_t i = 0; i < n; ++i)
	{
		SCOPED_TRACE(tables[i].name);
		const auto& sample = s_set->manifest().sampleRows.at(tables[i].name);
		ASSERT_LT(sample.first, *tables[i].size);
		// summary turns one row into strings in file order, so it can be compared field by field
		// with the writer's own sample row.
		EXPECT_EQ(sample.second, tables[i].summary(sample.first));
	}
}

TEST_F(DesignFixture, FixtureRowsHoldTheWrittenValuesAndValidReferences)
{
	auto loader = loadAll(*s_set);
	using namespace Arrays;
	ASSERT_EQ(7u, StrID_Languages::size);
	for (u32 p = 0; p < StrID_Languages::size; ++p)
		EXPECT_EQ(9u, StrID_Languages::members[p].sheets.count);
	EXPECT_STREQ("en/trophy.bin", StrID_Languages::members[0].sheets[0].fileName.text);
	EXPECT_STREQ("ITEMS", StrID_Languages::members[6].sheets[1].sheetName.text);

	ASSERT_GE(CharacterTable::size, 6u);
	for (u32 i = 0; i < Structs::k_characterPropertyCount; ++i)
		EXPECT_EQ(0, CharacterTable::members[0].properties[i]);
	EXPECT_EQ(-1, CharacterTable::members[1].properties[0]);
	EXPECT_EQ(100, CharacterTable::members[2].properties[11]); // Scale_X
	EXPECT_EQ(2, GetMemberIDByString<CharacterTable>("KnightPlayerBase"));
	EXPECT_EQ(0, GetMemberIDByString<Sounds>("Lose"));
	EXPECT_EQ(-1, GetMemberIDByString<Sounds>("lose"));
	EXPECT_EQ(1, GetMemberIDByString<GameDifficulties>("NORMAL"));
	EXPECT_STREQ("sfx/Sound_0005.wav", Sounds::members[5].fileName.text);
	EXPECT_EQ(Sounds::members[5].fileName.length, std::strlen(Sounds::members[5].fileName.text));

	// Fallback rows the game reads without a bounds check.
	EXPECT_GT(AITable::size, 7u);
	EXPECT_GT(AIFactionTable::size, 4u);
	EXPECT_GT(CharAnimTable::size, 5u);
	EXPECT_GT(CharSoundsTable::size, 2u);
	EXPECT_GE(FontPalette::size, 7u);
	EXPECT_GT(SkillTable::size, 24u);

	// A row of -1 is allowed only when noneOk is set. Otherwise the row must lie in [0, size), so
	// row 5 of a 5-row table fails.
	auto inTable = [](s32 row, u32 size, bool noneOk) { return (noneOk && row == -1) || (row >= 0 && u32(row) < size); };
	for (u32 i = 0; i < ItemTable::size; ++i)
		EXPECT_TRUE(inTable(ItemTable::members[i].audioVisualRow, ItemAudioVisualTable::size, true));
	for (u32 i = 0; i < LootTable::size; ++i)
		for (u32 e = 0; e < LootTable::members[i].weightedEntries.count; ++e)
		{
			const Structs::LootEntry& entry = LootTable::members[i].weightedEntries[e];
			EXPECT_TRUE(inTable(entry.itemListRow, ItemList::size, false));
			EXPECT_TRUE(inTable(entry.powerListRow, ItemPowerList::size, true));
		}
	for (u32 i = 0; i < SkillListTable::size; ++i)
		for (u32 s = 0; s < SkillListTable::members[i].skills.count; ++s)
			EXPECT_TRUE(inTable(SkillListTable::members[i].skills[s], SkillTable::size, false));
	for (u32 i = 0; i < AnimTable::size; ++i)
		for (u32 s = 0; s < AnimTable::members[i].steps.count; ++s)
			EXPECT_TRUE(inTable(AnimTable::members[i].steps[s].clip, AnimDict::size, false));
}

TEST_F(DesignFixture, MissingDataFilePrintsItsErrorOnceAndLoadingGoesOn)
{
	const std::string path = s_set->dataFile("PyData/ai_pyarray.bin");
	const std::vector<unsigned char> keep = zadtest::readWholeFile(path);
	// Removing the file makes this one step fail. The file is rewritten below once the loader is
	// gone.
	std::remove(path.c_str());
	// Finalised tables keep their row count; an empty block clears what earlier tests loaded.
	Bytes none;
	none.u32(0);
	data::DataReader empty(none.data(), none.size(), "none");
	Arrays::AITable::read(empty);
	// The missing-file error is printed to stdout, not through the logger, so stdout is captured
	// instead of using a LogCapture.
	testing::internal::CaptureStdout();
	{
		auto loader = loadAll(*s_set);
		EXPECT_EQ(0u, Arrays::AITable::size);
		EXPECT_GT(Arrays::AIFactionTable::size, 0u);
	}
	const std::string out = testing::internal::GetCapturedStdout();
	// The file is restored before any ASSERT can return early, so the later tests in the suite
	// still find the file.
	zadtest::writeWholeFile(path, keep);
	const std::string line = "[PyData Arrays] : ERROR LOADING \"PyData/ai_pyarray.bin\"";
	ASSERT_NE(std::string::npos, out.find(line)) << out;
	// The first and last matches being equal shows the error line was printed only once.
	EXPECT_EQ(out.find(line), out.rfind(line));
	// Shows the next file step, the AI factions data, loaded without an error.
	EXPECT_EQ(std::string::npos, out.find("ai_factions_pyarray"));
}

TEST_F(DesignFixture, DestroyingTheLoaderFreesEveryTable)
{
	{
		auto loader = loadAll(*s_set);
		ASSERT_NE(nullptr, Arrays::Sounds::m_memberNames);
	}
	size_t n = 0;
	const TableInfo* tables = allTables(n);
	for (size_t i = 0; i < n; ++i)
	{
		// After the loader is destroyed no table has rows and no table has a names array.
		EXPECT_FALSE(tables[i].hasRows()) << tables[i].name;
		EXPECT_EQ(nullptr, *tables[i].names) << tables[i].name;
	}
}

TEST(PyDataArrays, CorruptBlockLeavesItsTableEmptyWithALogLineNamingTheFile)
{
	struct Case
	{
		const char* what;
		Bytes bytes;
	};
	// Four cases. The first claims 2^32-1 rows over 12 bytes. The second claims 3 rows but holds
	// 2. The third has one full 12-byte row and then 8 of the second row's 12. The last has 2
	// bytes, too few for the 4-byte count.
	const Case cases[] = {
		{"row count far beyond the bytes left", trophies(0xFFFFFFFFu, 1)},
		{"row count one beyond the rows present", trophies(3, 2)},
		{"last row cut short", [] { Bytes b = trophies(2, 1); return b.s32(7).s32(8); }()},
		{"no row count at all", Bytes().u8(1).u8(0)},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		PyDataArrays loader(nullptr, nullptr);
		// A good 2-row block is loaded first, so the case shows that a refused block also clears
		// rows a previous read left behind.
		ASSERT_TRUE(readInto(loader, trophies(2, 2), "trophies_pyarray.bin"));
		ASSERT_EQ(2u, Arrays::TrophyTable::size);
		// The capture starts after the good read, so only the failure's line is counted.
		LogCapture log;
		EXPECT_FALSE(readInto(loader, c.bytes, "trophies_pyarray.bin"));
		EXPECT_EQ(0u, Arrays::TrophyTable::size);
		EXPECT_EQ(nullptr, Arrays::TrophyTable::members);
		EXPECT_EQ(1, log.count("TrophyTable", "trophies_pyarray.bin")) << log.all();
	}
}

TEST(PyDataArrays, OversizedStringOrListLengthEmptiesTheTableAndThoseAfterIt)
{
	struct Case
	{
		const char* what;
		Bytes bytes;
		u32 charSounds;
	};
	// Each block begins with the CharSoundsTable count, then the Sounds count, then each Sounds
	// row's first u32 and its file name. The string cases have 0 CharSounds rows, so that table
	// stays at 0 either way.
	const Case cases[] = {
		// CharSounds: four lists and two flags; the first list claims 2^30 elements.
		{"list count beyond the file", Bytes().u32(1).u32(0x40000000u).u32(0).u32(0).u32(0).u8(0).u8(0).u32(0), 0},
		// Sounds: a file name length just below 4 GiB.
		{"string length beyond the file",
		 Bytes().u32(0).u32(1).u32(0).u32(0xFFFFFFF0u).raw("abc", 3).raw(std::string(20, '\0').data(), 20), 0},
		{"string cut by the end of the file",
		 Bytes().u32(0).u32(1).u32(0).u32(100).raw("abc", 3).raw(std::string(21, '\0').data(), 21), 0},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.what);
		PyDataArrays loader(nullptr, nullptr);
		LogCapture log;
		EXPECT_FALSE(readInto(loader, c.bytes, "sounds_pyarray.bin"));
		EXPECT_EQ(c.charSounds, Arrays::CharSoundsTable::size);
		EXPECT_EQ(0u, Arrays::Sounds::size);
		EXPECT_EQ(nullptr, Arrays::Sounds::members);
		EXPECT_GE(log.count("sounds_pyarray.bin"), 1) << log.all();
	}
}

TEST(PyDataArrays, BytesAfterTheLastBlockAreReported)
{
	PyDataArrays loader(nullptr, nullptr);
	LogCapture log;
	// Both rows of the block parse and the table keeps its 1 row, but the 2 extra bytes make
	// readFile return false and log one "bytes left" line.
	EXPECT_FALSE(readInto(loader, trophies(1, 1).u8(9).u8(9), "trophies_pyarray.bin"));
	EXPECT_EQ(1u, Arrays::TrophyTable::size);
	EXPECT_EQ(1, log.count("bytes left", "trophies_pyarray.bin")) << log.all();
}

TEST(PyDataArrays, NamesBlockWithAnotherCountIsSkippedWholeAndLaterBlocksStayAligned)
{
	PyDataArrays loader(nullptr, nullptr);
	// game_objects: DestructibleContainers 2 rows (53 bytes each), Doors 1 row, seven empty tables.
	Bytes rows;
	rows.u32(2);
	for (int r = 0; r < 2; ++r)
	{
		// Each row is 12 s32 values, one byte and one s32: 48 + 1 + 4 = 53 bytes. Row 1 ends with
		// openSound 41 and keepPhysics 1.
		for (int i = 0; i < 12; ++i)
			rows.s32(i);
		rows.u8(1).s32(40 + r);
	}
	// A Doors block of 1 row of three s32 values, then a zero count for each of the seven
	// remaining tables.
	rows.u32(1).s32(3).s32(4).s32(-1);
	for (int t = 0; t < 7; ++t)
		rows.u32(0);
	ASSERT_TRUE(readInto(loader, rows, "game_objects_pyarray.bin"));
	ASSERT_EQ(2u, Arrays::DestructibleContainers::size);
	EXPECT_EQ(41, Arrays::DestructibleContainers::members[1].openSound);
	EXPECT_EQ(1, Arrays::DestructibleContainers::members[1].keepPhysics);

	Bytes names;
	// Three names for a 2-row table. The block is read through all three strings and then dropped,
	// so the Doors names that follow still line up.
	names.u32(3).str("crate").str("barrel").str("urn"); // one name too many
	names.u32(1).str("MainGate");
	for (int t = 0; t < 7; ++t)
		names.u32(0);
	LogCapture log;
	// A mismatched names block is logged but does not fail the file, so readFile still returns
	// true.
	EXPECT_TRUE(readInto(loader, names, "game_objects_pyarraynames.bin"));
	EXPECT_EQ(nullptr, Arrays::DestructibleContainers::m_memberNames);
	EXPECT_EQ(-1, Arrays::GetMemberIDByString<Arrays::DestructibleContainers>("crate"));
	ASSERT_NE(nullptr, Arrays::Doors::m_memberNames);
	EXPECT_EQ(0, Arrays::GetMemberIDByString<Arrays::Doors>("MainGate"));
	EXPECT_EQ(1, log.count("DestructibleContainers", "game_objects_pyarraynames.bin")) << log.all();
}

TEST(PyDataArrays, ZeroRowsAndZeroNamesMatch)
{
	PyDataArrays loader(nullptr, nullptr);
	ASSERT_TRUE(readInto(loader, Bytes().u32(0).u32(0), "sounds_pyarray.bin"));
	LogCapture log;
	// The capture starts after the data read, so a 0-name block for a 0-row table must log
	// nothing.
	ASSERT_TRUE(readInto(loader, Bytes().u32(0).u32(0), "sounds_pyarraynames.bin"));
	EXPECT_EQ(0u, Arrays::Sounds::size);
	EXPECT_EQ(-1, Arrays::GetMemberIDByString<Arrays::Sounds>("Lose"));
	EXPECT_TRUE(log.lines.empty()) << log.all();
}

TEST(PyDataArrays, ReadingAFileAgainKeepsOnlyTheSecondRows)
{
	PyDataArrays loader(nullptr, nullptr);
	auto sounds = [](std::initializer_list<const char*> files) {
		Bytes b;
		b.u32(0).u32(static_cast<uint32_t>(files.size()));
		for (const char* f : files)
			b.u32(7).str(f).s32(0).u32(0).u32(0).u32(0).u32(0);
		return b;
	};
	ASSERT_TRUE(readInto(loader, sounds({"a.wav", "b.wav", "c.wav"}), "sounds_pyarray.bin"));
	ASSERT_TRUE(readInto(loader, sounds({"d.wav"}), "sounds_pyarray.bin"));
	ASSERT_EQ(1u, Arrays::Sounds::size);
	EXPECT_STREQ("d.wav", Arrays::Sounds::members[0].fileName.text);
	EXPECT_EQ(7u, Arrays::Sounds::members[0].soundParam0);
	// A name no table is registered under is refused, and the Sounds rows already loaded stay
	// untouched.
	EXPECT_FALSE(loader.readFile(nullptr, 0, "unregistered.bin"));
	EXPECT_EQ(1u, Arrays::Sounds::size);
}

TEST(PyDataArrays, NameLookupTakesTheFirstExactMatch)
{
	PyDataArrays loader(nullptr, nullptr);
	Bytes rows;
	rows.u32(0).u32(3);
	for (int i = 0; i < 3; ++i)
		rows.u32(0).str("x.wav").s32(0).u32(0).u32(0).u32(0).u32(0);
	ASSERT_TRUE(readInto(loader, rows, "sounds_pyarray.bin"));
	// Names are matched in order, so "Lose" at rows 1 and 2 gives 1. Matching is case sensitive,
	// and a null name gives -1.
	ASSERT_TRUE(readInto(loader, Bytes().u32(0).u32(3).str("Hit").str("Lose").str("Lose"), "sounds_pyarraynames.bin"));
	EXPECT_EQ(1, Arrays::GetMemberIDByString<Arrays::Sounds>("Lose"));
	EXPECT_EQ(-1, Arrays::GetMemberIDByString<Arrays::Sounds>("LOSE"));
	EXPECT_EQ(-1, Arrays::GetMemberIDByString<Arrays::Sounds>(nullptr));

	// One name fewer than rows: no names at all.
	ASSERT_TRUE(readInto(loader, Bytes().u32(0).u32(2).str("Hit").str("Lose"), "sounds_pyarraynames.bin"));
	EXPECT_EQ(-1, Arrays::GetMemberIDByString<Arrays::Sounds>("Hit"));
}

TEST(PyDataArrays, TablesBeyondTheirSavedOrPackedRowLimitAreLogged)
{
	struct Case
	{
		const char* file;
		const char* table;
		Bytes (*rows)(uint32_t);
	};
	// Each row builder writes n rows that the loader accepts. The skills file ends with a second,
	// empty count for the table that follows SkillListTable.
	const Case cases[] = {
		{"levels_pyarray.bin", "LevelList",
		 [](uint32_t n) {
			 Bytes b;
			 b.u32(n);
			 for (uint32_t i = 0; i < n; ++i)
				 b.s32(0).str("l.xml").s32(0).s32(1).s32(0);
			 return b;
		 }},
		{"worldmap_pyarray.bin", "WorldMap",
		 [](uint32_t n) {
			 Bytes b;
			 b.u32(n);
			 for (uint32_t i = 0; i < n; ++i)
				 b.s32(0).s32(1).u32(0);
			 return b;
		 }},
		{"skills_pyarray.bin", "SkillListTable",
		 [](uint32_t n) {
			 Bytes b;
			 b.u32(n);
			 for (uint32_t i = 0; i < n; ++i)
				 b.u32(0); // an empty skill list
			 return b.u32(0); // no skills
		 }},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.table);
		PyDataArrays loader(nullptr, nullptr);
		{
			LogCapture log;
			// 256 rows is the limit itself and logs nothing. One more row is still accepted, since
			// readFile returns true, but it is logged once.
			EXPECT_TRUE(readInto(loader, c.rows(256), c.file));
			EXPECT_EQ(0, log.count("256")) << log.all();
		}
		LogCapture log;
		EXPECT_TRUE(readInto(loader, c.rows(257), c.file));
		EXPECT_EQ(1, log.count(c.table, "more than 256")) << log.all();
		// The count and the table, then the file where the file name belongs.
		EXPECT_EQ(1, log.count("257 rows, more than 256", std::string(c.table) + ": " + c.file)) << log.all();
	}
}

TEST(PyDataArrays, CutTableInASharedFileLogsOneLine)
{
	// Nine tables share the game-objects files: a cut in the first leaves them all empty,
	// with one line naming the file.
	const struct
	{
		const char* name;
		const char* file;
		Bytes bytes;
	} cases[] = {
		{"no bytes", "game_objects_pyarray.bin", Bytes()},
		{"row count beyond the file", "game_objects_pyarray.bin", Bytes().u32(0xFFFFFFFFu)},
		{"no names blocks", "game_objects_pyarraynames.bin", Bytes()},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		PyDataArrays loader(nullptr, nullptr);
		LogCapture log;
		// An empty data file, a count beyond the bytes, and a names file with no blocks each fail
		// the whole file.
		EXPECT_FALSE(readInto(loader, c.bytes, c.file));
		ASSERT_EQ(1u, log.lines.size()) << log.all();
		EXPECT_EQ(1, log.count(c.file)) << log.all();
		// No "::" means the single line names the file, not a qualified table name.
		EXPECT_EQ(0, log.count("::")) << log.all();
	}
}

// Found by fuzzing: a data block refused with the same row count as before leaked the names.
TEST(PyDataArrays, RefusedDataBlockAlsoDropsTheNamesOfItsTable)
{
	PyDataArrays loader(nullptr, nullptr);
	Bytes rows;
	// A valid block of 0 CharSounds rows and 1 Sounds row whose first u32 is 0 and whose file is
	// "a.wav".
	rows.u32(0).u32(1).u32(0).str("a.wav").s32(0).u32(0).u32(0).u32(0).u32(0);
	ASSERT_TRUE(readInto(loader, rows, "sounds_pyarray.bin"));
	ASSERT_TRUE(readInto(loader, Bytes().u32(0).u32(1).str("Lose"), "sounds_pyarraynames.bin"));
	ASSERT_EQ(0, Arrays::GetMemberIDByString<Arrays::Sounds>("Lose"));
	LogCapture log;
	// Same row count as before but no file name after the first u32, so the block is refused and
	// both the rows and the names are dropped.
	EXPECT_FALSE(readInto(loader, Bytes().u32(0).u32(1).u32(0), "sounds_pyarray.bin"));
	EXPECT_EQ(0u, Arrays::Sounds::size);
	EXPECT_EQ(nullptr, Arrays::Sounds::m_memberNames);
	EXPECT_EQ(-1, Arrays::GetMemberIDByString<Arrays::Sounds>("Lose"));
}

// The loader reads every file into one block that it keeps: a file after a longer one must
// see only its own bytes, and a longer one after it must get all of its own.
TEST(PyDataArrays, StreamsReadInTurnSeeOnlyTheirOwnBytes)
{
	LogCapture log;
	PyDataArrays loader(nullptr, nullptr);
	auto sounds = [](uint32_t rows, uint32_t written) {
		Bytes b;
		b.u32(0).u32(rows);
		for (uint32_t i = 0; i < written; ++i)
			b.u32(7 + i).str(i % 2 ? "b.wav" : "a.wav").s32(0).u32(0).u32(0).u32(0).u32(0);
		return b;
	};
	auto feed = [&loader](const Bytes& b) {
		// The stream is sized to the block and rewound after writing, so reloadData reads from the
		// first byte.
		StreamBuffer stream(static_cast<int>(b.size()));
		stream.write(b.data(), static_cast<unsigned int>(b.size()));
		stream.seek(0);
		loader.reloadData(&stream, "sounds_pyarray.bin");
	};
	feed(sounds(3, 3));
	ASSERT_EQ(3u, Arrays::Sounds::size);
	feed(sounds(1, 1));
	ASSERT_EQ(1u, Arrays::Sounds::size);
	EXPECT_EQ(7u, Arrays::Sounds::members[0].soundParam0);
	EXPECT_TRUE(log.lines.empty()) << log.all();
	// Claims three rows but holds one: the rows left in the block from before must not count.
	feed(sounds(3, 1));
	EXPECT_EQ(0u, Arrays::Sounds::size);
	EXPECT_EQ(1, log.count("table left empty", "sounds_pyarray.bin")) << log.all();
	feed(sounds(5, 5));
	ASSERT_EQ(5u, Arrays::Sounds::size);
	// Row i's first u32 is 7 + i, so row 4 holds 11, and odd rows use "b.wav", so row 3's file is
	// "b.wav".
	EXPECT_EQ(11u, Arrays::Sounds::members[4].soundParam0);
	EXPECT_STREQ("b.wav", Arrays::Sounds::members[3].fileName.text);
}

TEST_F(DesignFixture, DeletedLoaderLeavesEveryTableEmptyNotClaimingFreedRows)
{
	{
		PyDataArrays loader(nullptr, &s_set->files());
		int steps = 0;
		// Runs the loader to completion. The braces then destroy it before the tables are checked.
		while (loader.Load() == 0 && steps < 100)
			++steps;
	}
	size_t n = 0;
	const TableInfo* tables = allTables(n);
	ASSERT_EQ(61u, n);
	for (size_t i = 0; i < n; ++i)
	{
		SCOPED_TRACE(tables[i].name);
		// Each size is 0, so no table claims rows that the destroyed loader freed.
		EXPECT_EQ(0u, *tables[i].size);
		EXPECT_EQ(nullptr, *tables[i].names);
	}
}
