/*
 * Tests Savegame, a file of tagged sections: a 4-byte section count, then for each section a
 * 4-byte payload size, a 4-byte tag and the payload. Callers register a reader and a writer per
 * tag with load, which hands any stored payload to the reader at once. saveAll calls the
 * registered writers, writes sections sorted by tag and keeps unregistered ones. The previous good
 * file stays as ".bak", which loading falls back to when the main file is missing or damaged.
 * FailingFiles and a killed child process check that an interrupted save never leaves a torn file.
 */
#include "SaveTestSupport.h"
#include "Savegame.h"

#include <gtest/gtest.h>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// read holds what the reader got, write what the writer emits, reads counts reader calls and
// windowSize is the stream size the reader saw.
struct Payload
{
	Bytes read;
	Bytes write;
	int reads = 0;
	unsigned int windowSize = 0;
};

// Reads the whole stream it is given, then checks that no byte follows, so the window must end
// exactly at the payload.
void readAll(IStreamBase* s, void* user)
{
	Payload* p = static_cast<Payload*>(user);
	++p->reads;
	p->windowSize = s->size();
	p->read.assign(s->size(), 0);
	s->read(p->read.data(), s->size());
	unsigned char extra;
	// The window ends with the payload.
	EXPECT_EQ(0u, s->read(&extra, 1));
}

void writeAll(IStreamBase* s, void* user)
{
	const Payload* p = static_cast<const Payload*>(user);
	s->write(p->write.data(), static_cast<unsigned int>(p->write.size()));
}

const char* const k_file = "test.savegame";

// Writes the sections in the order given, unsorted, so tests can lay out files that a save would
// never produce.
Bytes fileOf(std::initializer_list<std::pair<const char*, Bytes>> sections)
{
	Bytes b;
	appendU32(b, static_cast<unsigned int>(sections.size()));
	for (const auto& s : sections)
		appendSection(b, s.first, s.second);
	return b;
}

class SavegameTest : public ::testing::Test
{
protected:
	SaveFolder folder;
	FileSystemIPhone files;
};
} // namespace

TEST_F(SavegameTest, EmptyObjectSavesFourZeroBytesAndTheSameBackup)
{
	// An empty save is just a zero count, written to the main file and the backup alike, with no
	// ".tmp" left behind.
	Savegame save(k_file, &files);
	EXPECT_EQ(0, save.getSectionCount());
	EXPECT_TRUE(save.saveAll());
	EXPECT_EQ(Bytes(4, 0), folder.read(k_file));
	EXPECT_EQ(Bytes(4, 0), folder.read(std::string(k_file) + ".bak"));
	EXPECT_FALSE(folder.exists(std::string(k_file) + ".tmp"));
}

TEST_F(SavegameTest, LanguageSectionIsByteExact)
{
	Payload lang;
	lang.write = u32Bytes(3);
	Savegame save(k_file, &files);
	// With no file on disk, registering calls no reader.
	save.load("LANG", readAll, writeAll, &lang);
	EXPECT_EQ(0, lang.reads);
	ASSERT_TRUE(save.saveAll());
	// Count 1, payload size 4, the tag, then the value 3.
	const Bytes expected = {1, 0, 0, 0, 4, 0, 0, 0, 'L', 'A', 'N', 'G', 3, 0, 0, 0};
	EXPECT_EQ(expected, folder.read(k_file));
}

TEST_F(SavegameTest, SectionsAreWrittenInUnsignedByteOrderOfTheirTags)
{
	Payload a, b, c;
	a.write = {1};
	b.write = {2, 2};
	c.write = {};
	Savegame save(k_file, &files);
	save.load("TRPH", readAll, writeAll, &a);
	// Tags compare as unsigned bytes, so 0xE9 sorts after 'T' and "\xE9TAG" comes last, and its
	// empty payload is still written with size 0.
	save.load("\xE9TAG", readAll, writeAll, &c);
	save.load("LANG", readAll, writeAll, &b);
	ASSERT_TRUE(save.saveAll());
	const Bytes expected = fileOf({{"LANG", {2, 2}}, {"TRPH", {1}}, {"\xE9TAG", {}}});
	EXPECT_EQ(expected, folder.read(k_file));
}

TEST_F(SavegameTest, UnregisteredSectionsAreCarriedOverByteForByte)
{
	const Bytes unknown = {0, 255, 7, 'x', 0, 0, 1};
	// The file on disk lists its sections out of order. Each round rewrites LANG, and the
	// unregistered AAAA and ZZZZ come back unchanged and sorted around it.
	folder.write(k_file, fileOf({{"ZZZZ", unknown}, {"AAAA", {9, 9, 9, 9}}, {"LANG", u32Bytes(1)}}));
	for (int round = 0; round < 3; ++round)
	{
		Payload lang;
		lang.write = u32Bytes(static_cast<unsigned int>(round));
		Savegame save(k_file, &files);
		save.load("LANG", readAll, writeAll, &lang);
		ASSERT_TRUE(save.saveAll());
		EXPECT_EQ(fileOf({{"AAAA", {9, 9, 9, 9}}, {"LANG", u32Bytes(static_cast<unsigned int>(round))}, {"ZZZZ", unknown}}),
				  folder.read(k_file));
	}
}

TEST_F(SavegameTest, AnUnloadedSectionKeepsItsLastSavedBytesAndIsNeverCalledAgain)
{
	folder.write(k_file, fileOf({{"LVLS", {1, 1}}}));
	Savegame save(k_file, &files);
	Payload states;
	save.load("LVLS", readAll, writeAll, &states);
	states.write = {2, 2, 2};
	ASSERT_TRUE(save.saveAll());
	// Another owner's unload, or one of another tag, changes nothing.
	Payload other;
	// Unload acts only when both the tag and the owner pointer match.
	save.unload("LVLS", &other);
	save.unload("LANG", &states);
	save.unload("LVLS", nullptr);
	states.write = {3, 3, 3};
	ASSERT_TRUE(save.saveAll());
	EXPECT_EQ(fileOf({{"LVLS", {3, 3, 3}}}), folder.read(k_file));
	// Its owner's unload ends the registration: the bytes last saved stay.
	save.unload("LVLS", &states);
	states.write = {4};
	ASSERT_TRUE(save.saveAll());
	EXPECT_EQ(fileOf({{"LVLS", {3, 3, 3}}}), folder.read(k_file));
	// The next owner reads them.
	Payload next;
	save.load("LVLS", readAll, writeAll, &next);
	// The new owner reads {3, 3, 3}, the last bytes written, not the {4} set after the unload.
	EXPECT_EQ((Bytes{3, 3, 3}), next.read);
}

TEST_F(SavegameTest, LoadCallbackGetsExactlyThePayload)
{
	folder.write(k_file, fileOf({{"LANG", {1, 2, 3}}, {"OPTS", {4, 5, 6, 7, 8}}, {"NONE", {}}}));
	Savegame save(k_file, &files);
	EXPECT_EQ(3, save.getSectionCount());
	Payload lang, opts, none;
	save.load("LANG", readAll, writeAll, &lang);
	save.load("OPTS", readAll, writeAll, &opts);
	save.load("NONE", readAll, writeAll, &none);
	// The window handed to a reader is the payload alone, 3 bytes for LANG.
	EXPECT_EQ(3u, lang.windowSize);
	EXPECT_EQ((Bytes{1, 2, 3}), lang.read);
	EXPECT_EQ((Bytes{4, 5, 6, 7, 8}), opts.read);
	// A section of size 0 is not handed to its reader.
	EXPECT_EQ(0, none.reads);
	// Registering again reads again.
	save.load("LANG", readAll, writeAll, &lang);
	EXPECT_EQ(2, lang.reads);
}

TEST_F(SavegameTest, DamagedMainFileFallsBackToTheBackup)
{
	const Bytes good = fileOf({{"LANG", u32Bytes(4)}});
	Bytes countTooLarge = fileOf({{"LANG", u32Bytes(5)}});
	// Count 2 with only one section present.
	countTooLarge[0] = 2;
	Bytes payloadPastEnd = fileOf({{"LANG", u32Bytes(5)}});
	// Drops the last payload byte.
	payloadPastEnd.pop_back();
	Bytes headerCut = fileOf({{"LANG", u32Bytes(5)}});
	// 9 bytes keep the count, the size and one tag byte.
	headerCut.resize(9);
	struct Case
	{
		const char* name;
		bool mainExists;
		Bytes main;
	} cases[] = {
		{"missing", false, {}},
		{"two bytes", true, {1, 0}},
		{"count 0", true, Bytes(4, 0)},
		{"count larger than the sections", true, countTooLarge},
		{"payload running past the end", true, payloadPastEnd},
		{"header cut off", true, headerCut},
	};
	// Each case removes the main file, writes the damaged one if there is one, and places a good
	// backup holding LANG 4. Reading LANG must give 4, even for the all-zero main file of "count
	// 0".
	for (const Case& c : cases)
	{
		folder.remove(k_file);
		if (c.mainExists)
			folder.write(k_file, c.main);
		folder.write(std::string(k_file) + ".bak", good);
		Savegame save(k_file, &files);
		Payload lang;
		save.load("LANG", readAll, writeAll, &lang);
		EXPECT_EQ(u32Bytes(4), lang.read) << c.name;
	}
}

TEST_F(SavegameTest, DamagedMainFileWithoutBackupIsReadAsFarAsItGoes)
{
	Bytes main = fileOf({{"LANG", u32Bytes(5)}, {"OPTS", {1, 2, 3, 4}}});
	// Without a backup the cut file is still read: LANG is complete and OPTS gets the 2 of its 4
	// bytes that remain.
	main.resize(main.size() - 2);
	folder.write(k_file, main);
	Savegame save(k_file, &files);
	Payload lang, opts;
	save.load("LANG", readAll, writeAll, &lang);
	save.load("OPTS", readAll, writeAll, &opts);
	EXPECT_EQ(u32Bytes(5), lang.read);
	EXPECT_EQ((Bytes{1, 2}), opts.read);
}

TEST_F(SavegameTest, SaveKeepsThePreviousGoodFileAsBackup)
{
	Payload lang;
	lang.write = u32Bytes(1);
	Savegame save(k_file, &files);
	save.load("LANG", readAll, writeAll, &lang);
	ASSERT_TRUE(save.saveAll());
	const Bytes first = folder.read(k_file);
	// Without a previous good file the backup is the new file.
	EXPECT_EQ(first, folder.read(std::string(k_file) + ".bak"));
	lang.write = u32Bytes(2);
	ASSERT_TRUE(save.saveAll());
	EXPECT_EQ(fileOf({{"LANG", u32Bytes(2)}}), folder.read(k_file));
	// After the second save the backup holds the first file, the last good one before it.
	EXPECT_EQ(first, folder.read(std::string(k_file) + ".bak"));
}

TEST_F(SavegameTest, ResetEmptiesBothFilesAndTheBackupDoesNotBringSectionsBack)
{
	Payload lang;
	lang.write = u32Bytes(1);
	{
		Savegame save(k_file, &files);
		save.load("LANG", readAll, writeAll, &lang);
		ASSERT_TRUE(save.saveAll());
		ASSERT_TRUE(save.saveAll());
		// reset writes the empty file to both the main file and the backup, so the backup cannot
		// bring LANG back.
		ASSERT_TRUE(save.reset());
		EXPECT_EQ(0, save.getSectionCount());
	}
	EXPECT_EQ(Bytes(4, 0), folder.read(k_file));
	EXPECT_EQ(Bytes(4, 0), folder.read(std::string(k_file) + ".bak"));
	// An emptied save is intact: opening it again reports no damage.
	testing::internal::CaptureStdout();
	// Both output streams are captured to prove that reopening and resaving an emptied file prints
	// no "damaged" message.
	testing::internal::CaptureStderr();
	{
		Savegame again(k_file, &files);
		EXPECT_TRUE(again.isIntact());
		EXPECT_EQ(0, again.getSectionCount());
		ASSERT_TRUE(again.saveAll());
		Savegame third(k_file, &files);
		EXPECT_TRUE(third.isIntact());
	}
	const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
	EXPECT_EQ(std::string::npos, printed.find("damaged")) << printed;
	EXPECT_EQ(Bytes(4, 0), folder.read(k_file));

	// Reset, then the main file lost: the empty backup is no damage either.
	folder.remove(k_file);
	Savegame withoutMain(k_file, &files);
	EXPECT_TRUE(withoutMain.isIntact());
	EXPECT_EQ(0, withoutMain.getSectionCount());
}

TEST_F(SavegameTest, FileLargerThanTheWriteBufferIsRefusedAndTheOldOneKept)
{
	Payload big;
	// The payload alone fills k_writeBufferSize, so with count, size and tag the file exceeds it,
	// and saveAll fails without touching the previous file.
	big.write.assign(Savegame::k_writeBufferSize, 0xAB);
	Payload lang;
	lang.write = u32Bytes(7);
	Savegame save(k_file, &files);
	save.load("LANG", readAll, writeAll, &lang);
	ASSERT_TRUE(save.saveAll());
	const Bytes before = folder.read(k_file);
	save.load("BIGG", readAll, writeAll, &big);
	EXPECT_FALSE(save.saveAll());
	EXPECT_EQ(before, folder.read(k_file));
}

TEST_F(SavegameTest, FailedWriteAtEveryByteLeavesTheOldSaveLoadable)
{
	FailingFiles failing;
	Payload lang, opts;
	lang.write = u32Bytes(1);
	opts.write = {1, 2, 3, 4, 5, 6, 7, 8, 9};
	{
		Savegame save(k_file, &failing);
		save.load("LANG", readAll, writeAll, &lang);
		save.load("OPTS", readAll, writeAll, &opts);
		ASSERT_TRUE(save.saveAll());
	}
	const Bytes oldFile = folder.read(k_file);
	lang.write = u32Bytes(2);
	opts.write = {9, 8, 7};
	// Count 4, LANG header 8 and payload 4, OPTS header 8 and payload 3 make 27 bytes. Budgets 0
	// to 26 stop the save at each byte, and each time the old file must stay and still read LANG
	// 1.
	const size_t newSize = 4 + 8 + 4 + 8 + 3;
	for (size_t k = 0; k < newSize; ++k)
	{
		Savegame save(k_file, &failing);
		Payload l, o;
		save.load("LANG", readAll, writeAll, &l);
		save.load("OPTS", readAll, writeAll, &o);
		l.write = lang.write;
		o.write = opts.write;
		// The budget is set just before saveAll and lifted right after, so the rereads are never
		// limited.
		failing.writeBudget = static_cast<long long>(k);
		EXPECT_FALSE(save.saveAll()) << "budget " << k;
		failing.writeBudget = -1;
		EXPECT_EQ(oldFile, folder.read(k_file)) << "budget " << k;
		Savegame reread(k_file, &failing);
		Payload check;
		reread.load("LANG", readAll, writeAll, &check);
		EXPECT_EQ(u32Bytes(1), check.read) << "budget " << k;
	}
	struct Failure
	{
		const char* name;
		bool flush, rename;
	} failures[] = {{"flush", true, false}, {"rename", false, true}};
	// A failed flush or rename must also keep the old save readable and leave no ".tmp" file
	// behind.
	for (const Failure& f : failures)
	{
		Savegame save(k_file, &failing);
		Payload l;
		save.load("LANG", readAll, writeAll, &l);
		l.write = u32Bytes(3);
		failing.failFlush = f.flush;
		failing.failRenames = f.rename;
		EXPECT_FALSE(save.saveAll()) << f.name;
		failing.failFlush = failing.failRenames = false;
		Savegame reread(k_file, &failing);
		Payload check;
		reread.load("LANG", readAll, writeAll, &check);
		EXPECT_EQ(u32Bytes(1), check.read) << f.name;
		EXPECT_FALSE(folder.exists(std::string(k_file) + ".tmp")) << f.name;
	}
}

TEST_F(SavegameTest, KilledWhileSavingAlwaysLeavesACompleteOldOrNewSave)
{
	// Two versions of different sizes: a torn file cannot pass for either.
	const Bytes versionA(3000, 'A');
	const Bytes versionB(5000, 'B');
	{
		Payload p;
		p.write = versionA;
		Savegame save(k_file, &files);
		save.load("DATA", readAll, writeAll, &p);
		ASSERT_TRUE(save.saveAll());
	}
	// The fixed seed makes the kill delays the same on every run.
	std::mt19937 random(1234);
	for (int round = 0; round < 40; ++round)
	{
		const pid_t child = fork();
		ASSERT_GE(child, 0);
		// The child saves the two versions in turn forever, and only SIGKILL ends it, 200 to 4199
		// microseconds after the fork.
		if (child == 0)
		{
			Payload p;
			Savegame save(k_file, &files);
			save.load("DATA", readAll, writeAll, &p);
			for (int i = 0;; ++i)
			{
				p.write = (i % 2) ? versionA : versionB;
				save.saveAll();
			}
		}
		usleep(static_cast<useconds_t>(200 + random() % 4000));
		kill(child, SIGKILL);
		int status = 0;
		waitpid(child, &status, 0);
		// Whatever was on disk at the kill must read back as one whole version.
		Savegame reread(k_file, &files);
		Payload check;
		reread.load("DATA", readAll, writeAll, &check);
		EXPECT_TRUE(check.read == versionA || check.read == versionB)
			<< "round " << round << ": " << check.read.size() << " bytes";
	}
}

TEST_F(SavegameTest, DamageBeyondTheBackupIsReported)
{
	{
		// A missing file counts as intact.
		Savegame missing(k_file, &files);
		EXPECT_TRUE(missing.isIntact());
	}
	Bytes cut = fileOf({{"LANG", u32Bytes(5)}});
	cut.pop_back();
	// With a cut main file and no backup, the save is not intact, keeps its one section and prints
	// "Save file damaged". Once a good backup exists, the same file reads as intact.
	folder.write(k_file, cut);
	testing::internal::CaptureStdout();
	{
		Savegame damaged(k_file, &files);
		EXPECT_FALSE(damaged.isIntact());
		EXPECT_EQ(1, damaged.getSectionCount());
	}
	EXPECT_NE(std::string::npos, testing::internal::GetCapturedStdout().find("Save file damaged"));

	folder.write(std::string(k_file) + ".bak", fileOf({{"LANG", u32Bytes(4)}}));
	Savegame recovered(k_file, &files);
	EXPECT_TRUE(recovered.isIntact());
}
