// ZIP archives made by zip(1) and python's zipfile, read entry by entry and compared byte for
// byte with unzip(1); damaged and hostile archives must be refused with a log line.
#include "CZipReader.h"
#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

using namespace zad;
using namespace zad::io;
using iotest::shellQuoted;

namespace
{
//! A folder of files to archive: small, empty, incompressible, compressible, nested, mixed case.
class ZipFixture : public testing::Test
{
protected:
	// Missing zip or unzip fails the fixture instead of skipping it. mkdir results are not
	// checked, because the folders are new inside the temporary directory.
	void SetUp() override
	{
		ASSERT_TRUE(zadtest::haveProgram("zip") && zadtest::haveProgram("unzip")) << "zip and unzip are needed";
		src = dir.file("src");
		for (const char* folder : {"src", "src/Data", "src/Data/Tex", "src/docs", "src/big"})
			mkdir(dir.file(folder).c_str(), 0755);
		std::string text;
		// 2000 similar lines give a text that deflate shrinks a lot, unlike the noise files.
		for (int i = 0; i < 2000; ++i)
			text += "line " + std::to_string(i) + " of a compressible text file\n";
		ASSERT_TRUE(zadtest::writeWholeFile(src + "/Data/Tex/Stone.TGA", iotest::noise(3000, 1)));
		ASSERT_TRUE(zadtest::writeWholeFile(src + "/docs/readme.txt", text));
		ASSERT_TRUE(zadtest::writeWholeFile(src + "/empty.txt", ""));
		ASSERT_TRUE(zadtest::writeWholeFile(src + "/five.bin", "12345"));
		ASSERT_TRUE(zadtest::writeWholeFile(src + "/big/noise.bin", iotest::noise(200000, 2)));
	}

	//! Runs a shell command in the source folder with ARCHIVE standing for the archive's path
	//! (removed first); returns that path.
	std::string zip(const std::string& archive, std::string command)
	{
		const std::string path = dir.file(archive);
		for (size_t at; (at = command.find("ARCHIVE")) != std::string::npos;)
			command.replace(at, 7, shellQuoted(path));
		EXPECT_EQ(zadtest::runCommand("rm -f " + shellQuoted(path) + " && cd " + shellQuoted(src) + " && " + command), 0);
		return path;
	}

	//! Runs a python3 program with the archive's path as its argument.
	std::string python(const std::string& archive, const std::string& program)
	{
		const std::string path = dir.file(archive);
		const std::string script = dir.file(archive + ".py");
		EXPECT_TRUE(zadtest::writeWholeFile(script, program));
		EXPECT_EQ(zadtest::runCommand(iotest::python3() + " " + shellQuoted(script) + " " + shellQuoted(path)), 0);
		return path;
	}

	//! Every file entry as unzip lists it.
	std::vector<std::string> listEntries(const std::string& archive)
	{
		const std::vector<unsigned char> listing = iotest::commandOutput(dir, "zipinfo -1 " + shellQuoted(archive));
		std::vector<std::string> names;
		std::string line;
		for (unsigned char c : listing)
		{
			if (c != '\n')
			{
				line += static_cast<char>(c);
				continue;
			}
			if (!line.empty() && line.back() != '/')
				names.push_back(line);
			line.clear();
		}
		return names;
	}

	//! Opens every entry by its exact name and compares it with unzip -p; returns the count.
	size_t expectAllEntriesMatchUnzip(const std::string& archive)
	{
		IReadFile* file = createReadFile(archive.c_str());
		EXPECT_NE(file, nullptr);
		if (!file)
			return 0;
		CZipReader* reader = new (EMH_DEFAULT) CZipReader(file, false, false);
		file->drop();
		const std::vector<std::string> names = listEntries(archive);
		for (const std::string& name : names)
		{
			IReadFile* entry = reader->openFile(name.c_str());
			EXPECT_NE(entry, nullptr) << name;
			if (!entry)
				continue;
			EXPECT_TRUE(entry->isAllInMemory());
			const std::vector<unsigned char> expected =
				iotest::commandOutput(dir, "unzip -p " + shellQuoted(archive) + " " + shellQuoted(name));
			EXPECT_EQ(entry->getSize(), static_cast<s32>(expected.size())) << name;
			EXPECT_TRUE(iotest::readAll(entry, 1000) == expected) << name;
			entry->drop();
		}
		reader->drop();
		return names.size();
	}

	// Bytes 6 and 7 of the first local header, at offset 0, hold its general-purpose flags in
	// little-endian order; bit 3 marks sizes given in a data descriptor. A file shorter than 8
	// bytes gives 0.
	static u16 flagsOfFirstEntry(const std::string& archive)
	{
		const std::vector<unsigned char> bytes = zadtest::readWholeFile(archive);
		return bytes.size() < 8 ? 0 : static_cast<u16>(bytes[6] | (bytes[7] << 8));
	}

	// The reader is built even when the file failed to open, so tests also cover a reader without
	// a source.
	CZipReader* reader(const std::string& archive, bool ignoreCase, bool ignorePaths)
	{
		IReadFile* file = createReadFile(archive.c_str());
		EXPECT_NE(file, nullptr) << archive;
		CZipReader* r = new (EMH_DEFAULT) CZipReader(file, ignoreCase, ignorePaths);
		if (file)
			file->drop();
		return r;
	}

	zadtest::TempDir dir;
	iotest::AppPathScope root{"/"};
	std::string src;
};

// These five names are the files each archive must contain; the folders themselves are excluded by
// listEntries.
const char* const kAllFiles = "Data/Tex/Stone.TGA docs/readme.txt empty.txt five.bin big/noise.bin";
} // namespace

// -r with Data adds that folder again, but each file ends up listed once, so five entries are
// checked.
TEST_F(ZipFixture, StoredEntriesMatchUnzip)
{
	const std::string archive = zip("stored.zip", std::string("zip -q -0 -r ARCHIVE ") + kAllFiles + " Data");
	EXPECT_EQ(expectAllEntriesMatchUnzip(archive), 5u);
}

TEST_F(ZipFixture, DeflatedEntriesMatchUnzip)
{
	const std::string archive = zip("deflated.zip", std::string("zip -q -9 -r ARCHIVE ") + kAllFiles + " Data");
	EXPECT_EQ(expectAllEntriesMatchUnzip(archive), 5u);
	CZipReader* r = reader(archive, false, false);
	const s32 index = r->findFile("docs/readme.txt");
	ASSERT_GE(index, 0);
	// Method 8 is deflate; with -9 the compressible readme is stored deflated.
	EXPECT_EQ(r->getFileInfo(index)->header.CompressionMethod, 8);
	r->drop();
}

TEST_F(ZipFixture, StreamedEntriesWithDataDescriptorsMatchUnzip)
{
	// Written to a pipe, zip cannot go back to fill in the sizes: bit 3 and a data descriptor.
	const std::string one = zip("streamed-one.zip", "echo hi | zip -q - - | cat > ARCHIVE");
	ASSERT_NE(flagsOfFirstEntry(one) & 8, 0);
	EXPECT_EQ(expectAllEntriesMatchUnzip(one), 1u);

	const std::string many = zip("streamed-many.zip", std::string("zip -q - ") + kAllFiles + " | cat > ARCHIVE");
	ASSERT_NE(flagsOfFirstEntry(many) & 8, 0);
	EXPECT_EQ(expectAllEntriesMatchUnzip(many), 5u);
}

// Bytes 18 to 21 of the local header are its compressed size; ANDing the four bytes gives 0xff
// only when every one of them is 0xff.
TEST_F(ZipFixture, SizesInZip64FieldAreTakenFromTheCentralDirectory)
{
	// Standard input to a seekable archive: the local header says 0xffffffff and holds a ZIP64 field.
	const std::string archive = zip("zip64-local.zip", "zip -q - - < docs/readme.txt > ARCHIVE");
	const std::vector<unsigned char> bytes = zadtest::readWholeFile(archive);
	ASSERT_GE(bytes.size(), 30u);
	ASSERT_EQ(bytes[18] & bytes[19] & bytes[20] & bytes[21], 0xff);
	EXPECT_EQ(expectAllEntriesMatchUnzip(archive), 1u);
}

// With paths ignored any folder prefix is dropped, whether it uses / or \, and a full path still
// matches. With case ignored the stored name is lowercased, as getFileName shows; with paths kept,
// the bare name is not found.
TEST_F(ZipFixture, NamesAreFoundByTheReadersCaseAndPathRules)
{
	const std::string archive = zip("names.zip", "zip -q -0 ARCHIVE Data/Tex/Stone.TGA five.bin");
	struct Case
	{
		bool ignoreCase;
		bool ignorePaths;
		const char* asked;
		bool found;
	};
	const Case cases[] = {
		{true, true, "stone.tga", true},
		{true, true, "STONE.TGA", true},
		{true, true, "other/stone.tga", true},
		{true, true, "other\\stone.tga", true},
		{true, true, "data/tex/stone.tga", true},
		{true, true, "ston.tga", false},
		{true, false, "data/tex/stone.tga", true},
		{true, false, "DATA/Tex/STONE.tga", true},
		{true, false, "stone.tga", false},
		{false, true, "Stone.TGA", true},
		{false, true, "stone.tga", false},
		{false, false, "Data/Tex/Stone.TGA", true},
		{false, false, "data/tex/stone.tga", false},
	};
	for (const Case& c : cases)
	{
		CZipReader* r = reader(archive, c.ignoreCase, c.ignorePaths);
		const s32 index = r->findFile(c.asked);
		EXPECT_EQ(index != -1, c.found) << c.asked << " case " << c.ignoreCase << " paths " << c.ignorePaths;
		IReadFile* file = r->openFile(c.asked);
		EXPECT_EQ(file != nullptr, c.found) << c.asked;
		if (file)
		{
			EXPECT_STREQ(file->getFileName(), c.ignoreCase ? "data/tex/stone.tga" : "Data/Tex/Stone.TGA");
			EXPECT_TRUE(iotest::readAll(file) == iotest::noise(3000, 1));
			file->drop();
		}
		r->drop();
	}
	CZipReader* r = reader(archive, true, true);
	const SZipFileEntry* entry = r->getFileInfo(r->findFile("stone.tga"));
	// With both flags on the entry keeps its lowercased name and folder apart, with a trailing
	// slash on the folder.
	EXPECT_STREQ(entry->simpleFileName.c_str(), "stone.tga");
	EXPECT_STREQ(entry->path.c_str(), "data/tex/");
	r->drop();
}

// The entry is 5 bytes long, yet its block is padded to 8, and the padding bytes hold zeros.
TEST_F(ZipFixture, StoredBlockIsPaddedToFourBytes)
{
	const std::string archive = zip("five.zip", "zip -q -0 ARCHIVE five.bin");
	CZipReader* r = reader(archive, true, true);
	IReadFile* file = r->openFile("five.bin");
	ASSERT_NE(file, nullptr);
	EXPECT_EQ(file->getSize(), 5);
	const u8* block = static_cast<const u8*>(file->getBuffer());
	ASSERT_NE(block, nullptr);
	// Bytes 5 to 7 belong to the block (the address sanitizer checks) and hold zeros.
	EXPECT_EQ(block[4], '5');
	EXPECT_EQ(block[5] | block[6] | block[7], 0);
	file->drop();
	r->drop();
}

// All three files share the key x.txt once paths and case are ignored, so which one is found
// depends on how the sort orders equal keys.
TEST_F(ZipFixture, EqualNamesResolveAsTheHeapSortPlacesThem)
{
	for (const char* folder : {"src/a", "src/b", "src/c"})
		mkdir(dir.file(folder).c_str(), 0755);
	ASSERT_TRUE(zadtest::writeWholeFile(src + "/a/x.txt", "from a"));
	ASSERT_TRUE(zadtest::writeWholeFile(src + "/b/x.txt", "from b"));
	ASSERT_TRUE(zadtest::writeWholeFile(src + "/c/x.txt", "from c"));
	// Two equal keys: the sort swaps them, the search meets index 0: the second added.
	// Three: the sort leaves b, c, a and the search meets the middle: the third added.
	struct Case
	{
		const char* files;
		const char* expected;
	};
	const Case cases[] = {{"a/x.txt b/x.txt", "from b"}, {"a/x.txt b/x.txt c/x.txt", "from c"}};
	for (const Case& c : cases)
	{
		const std::string archive = zip("dup.zip", std::string("zip -q -0 ARCHIVE ") + c.files);
		CZipReader* r = reader(archive, true, true);
		IReadFile* file = r->openFile("x.txt");
		ASSERT_NE(file, nullptr);
		const std::vector<unsigned char> bytes = iotest::readAll(file);
		EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected) << c.files;
		file->drop();
		r->drop();
	}
}

// The data position and compressed size are taken from an intact reader, then 16 bytes of 0252
// octal overwrite the middle of the deflate stream. unzip -t must confirm the damage before the
// engine's reader is checked.
TEST_F(ZipFixture, DamagedDeflateStreamIsRefused)
{
	const std::string archive = zip("damaged.zip", "zip -q -9 ARCHIVE docs/readme.txt five.bin");
	CZipReader* intact = reader(archive, false, false);
	const s32 index = intact->findFile("docs/readme.txt");
	ASSERT_GE(index, 0);
	const s32 dataPosition = intact->getFileInfo(index)->fileDataPosition;
	const u32 compressed = intact->getFileInfo(index)->header.DataDescriptor.CompressedSize;
	intact->drop();

	// Overwrite 16 bytes in the middle of the deflate stream.
	const std::string seek = std::to_string(dataPosition + compressed / 2);
	ASSERT_EQ(zadtest::runCommand("head -c 16 /dev/zero | tr '\\0' '\\252' | dd of=" + shellQuoted(archive) +
									  " bs=1 seek=" + seek + " conv=notrunc status=none"),
		0);
	ASSERT_NE(zadtest::runCommand("unzip -tq " + shellQuoted(archive) + " >/dev/null 2>&1"), 0);

	iotest::CapturedLog log;
	CZipReader* r = reader(archive, false, false);
	EXPECT_EQ(r->openFile("docs/readme.txt"), nullptr);
	EXPECT_TRUE(log.contains("Error decompressing: docs/readme.txt"));
	IReadFile* other = r->openFile("five.bin");
	// The failed entry leaves the reader usable: a later open of another entry still succeeds.
	ASSERT_NE(other, nullptr); // the reader stays usable
	other->drop();
	r->drop();
}

TEST_F(ZipFixture, DamagedHeadersAreRefused)
{
	// Changes to the first local header of an archive of docs/readme.txt (deflated) and
	// five.bin (stored); each must fail the open of the named entry with the given line.
	struct Case
	{
		const char* method;
		const char* entry;
		int offset; // into the first local header, or negative: into the entry's data
		const char* bytes;
		const char* line;
	};
	// zip adds files in command order, so the first local header belongs to docs/readme.txt. The
	// offsets are header fields: 8 method, 14 CRC, 22 uncompressed size. For example,
	// \377\377\000\000 writes a little-endian 65535 as the size.
	const Case cases[] = {
		{"-9", "docs/readme.txt", 22, "\\377\\377\\000\\000", "Error decompressing: docs/readme.txt"}, // larger size
		{"-9", "docs/readme.txt", 22, "\\020\\000\\000\\000", "Error decompressing: docs/readme.txt"}, // smaller size
		{"-9", "docs/readme.txt", 22, "\\377\\377\\377\\177", "Error decompressing: docs/readme.txt"}, // no such ratio
		{"-9", "docs/readme.txt", 14, "\\000\\000\\000\\000", "Error decompressing: docs/readme.txt"}, // CRC
		{"-0", "docs/readme.txt", -3, "X", "Error reading file from archive: docs/readme.txt"},        // stored data
		{"-0", "docs/readme.txt", 22, "\\001\\000\\000\\000", "Error reading file from archive: docs/readme.txt"},
		{"-9", "docs/readme.txt", 8, "\\014\\000", "file has unsupported compression method.: docs/readme.txt"},
	};
	for (const Case& c : cases)
	{
		const std::string archive =
			zip("headers.zip", std::string("zip -q ") + c.method + " ARCHIVE docs/readme.txt five.bin");
		CZipReader* intact = reader(archive, false, false);
		const s32 dataPosition = intact->getFileInfo(intact->findFile(c.entry))->fileDataPosition;
		intact->drop();
		// A negative offset counts into the entry's data: for -3 the byte at dataPosition + 3 is
		// overwritten.
		const int offset = c.offset >= 0 ? c.offset : dataPosition - c.offset;
		ASSERT_EQ(zadtest::runCommand("printf '" + std::string(c.bytes) + "' | dd of=" + shellQuoted(archive) +
										  " bs=1 seek=" + std::to_string(offset) + " conv=notrunc status=none"),
			0);
		iotest::CapturedLog log;
		CZipReader* r = reader(archive, false, false);
		EXPECT_EQ(r->openFile(c.entry), nullptr) << c.line;
		EXPECT_TRUE(log.contains(c.line)) << c.line;
		r->drop();
	}
}

// Python's zipfile writes one bzip2 entry and one stored entry; the reader lists both but can only
// open the stored one.
TEST_F(ZipFixture, UnsupportedMethodIsRefusedAndTheReaderStaysUsable)
{
	const std::string archive = python("bzip2.zip",
		"import sys, zipfile\n"
		"with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
		"    z.writestr(zipfile.ZipInfo('packed.txt'), b'abc' * 1000, compress_type=zipfile.ZIP_BZIP2)\n"
		"    z.writestr(zipfile.ZipInfo('plain.txt'), b'plain')\n");
	iotest::CapturedLog log;
	CZipReader* r = reader(archive, true, true);
	ASSERT_EQ(r->getFileCount(), 2u);
	// The archive records method 12 for the bzip2 entry.
	EXPECT_EQ(r->getFileInfo(r->findFile("packed.txt"))->header.CompressionMethod, 12);
	EXPECT_EQ(r->openFile("packed.txt"), nullptr);
	EXPECT_TRUE(log.contains("file has unsupported compression method.: packed.txt"));
	IReadFile* plain = r->openFile("plain.txt");
	ASSERT_NE(plain, nullptr);
	EXPECT_EQ(plain->getSize(), 5);
	plain->drop();
	r->drop();
}

// The 1502-character name is skipped with exactly one log line, while the 1023-character name
// fits, and the entries after the long one are still read.
TEST_F(ZipFixture, OverlongNameIsSkippedWithoutLosingTheScan)
{
	const std::string archive = python("long.zip",
		"import sys, zipfile\n"
		"with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
		"    z.writestr('first.txt', b'1')\n"
		"    z.writestr('d/' + 'n' * 1500, b'long')\n"
		"    z.writestr('n' * 1023, b'just fits')\n"
		"    z.writestr('last.txt', b'3')\n");
	iotest::CapturedLog log;
	CZipReader* r = reader(archive, false, false);
	EXPECT_EQ(r->getFileCount(), 3u);
	EXPECT_NE(r->findFile("first.txt"), -1);
	EXPECT_NE(r->findFile(std::string(1023, 'n').c_str()), -1);
	EXPECT_NE(r->findFile("last.txt"), -1);
	IReadFile* last = r->openFile("last.txt");
	ASSERT_NE(last, nullptr);
	EXPECT_EQ(iotest::readAll(last), std::vector<unsigned char>{'3'});
	last->drop();
	EXPECT_EQ(log.lines().size(), 1u);
	r->drop();
}

TEST_F(ZipFixture, TruncatedArchiveKeepsTheEntriesBeforeTheCut)
{
	const std::string archive = zip("cut.zip", "zip -q -0 ARCHIVE five.bin big/noise.bin docs/readme.txt");
	ASSERT_EQ(zadtest::runCommand("truncate -s 100000 " + shellQuoted(archive)), 0);
	iotest::CapturedLog log;
	CZipReader* r = reader(archive, true, true);
	EXPECT_EQ(r->getFileCount(), 1u);
	IReadFile* five = r->openFile("five.bin");
	ASSERT_NE(five, nullptr);
	five->drop();
	EXPECT_TRUE(log.contains("Archive entry reaches past the end of the archive: big/noise.bin"));
	r->drop();
}

// The inner rfind finds the second-last central header, which is the first of the two, so the cut
// removes the whole central directory. five.bin then has no sizes anywhere and the scan stops with
// no entries.
TEST_F(ZipFixture, StreamedEntryMissingFromCentralDirectoryStopsTheScan)
{
	const std::string archive = zip("nocentral.zip", "zip -q - five.bin docs/readme.txt | cat > ARCHIVE");
	// Cut the archive just before its central directory: the sizes of streamed entries are lost.
	CZipReader* whole = reader(archive, false, false);
	ASSERT_EQ(whole->getFileCount(), 2u);
	whole->drop();
	ASSERT_EQ(zadtest::runCommand(iotest::python3() + " -c \"import sys; d=open(sys.argv[1],'rb').read(); "
								  "open(sys.argv[1],'wb').write(d[:d.rfind(b'PK\\x01\\x02', 0, d.rfind(b'PK\\x01\\x02'))])\" " +
								  shellQuoted(archive)),
		0);
	iotest::CapturedLog log;
	CZipReader* r = reader(archive, false, false);
	EXPECT_EQ(r->getFileCount(), 0u);
	EXPECT_TRUE(log.contains("Archive entry without sizes is missing from the central directory: five.bin"));
	r->drop();
}

// Plain text and a null file both give a reader with no entries, on which lookups return -1 and
// opens return null.
TEST_F(ZipFixture, FileThatIsNoArchiveHasNoEntries)
{
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("text.zip"), "just some text, not an archive\n"));
	CZipReader* r = reader(dir.file("text.zip"), true, true);
	EXPECT_EQ(r->getFileCount(), 0u);
	EXPECT_EQ(r->findFile("anything"), -1);
	EXPECT_EQ(r->openFile("anything"), nullptr);
	r->drop();
	CZipReader* none = new (EMH_DEFAULT) CZipReader(nullptr, true, true);
	EXPECT_EQ(none->getFileCount(), 0u);
	none->drop();
}

// The three spellings of the folder must all open the loose file, which reports its bare name;
// findFile is expected to return 1 for a file that exists and -1 otherwise.
TEST_F(ZipFixture, FolderArchiveOpensLooseFilesBelowItsBase)
{
	mkdir(dir.file("textures").c_str(), 0755);
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("textures/a.tga"), "tga"));
	iotest::AppPathScope base(dir.path());
	for (const char* folder : {"textures", "textures/", "./textures/"})
	{
		CUnZipReader* r = new (EMH_DEFAULT) CUnZipReader(nullptr, folder, true, true);
		IReadFile* file = r->openFile("a.tga");
		ASSERT_NE(file, nullptr) << folder;
		EXPECT_STREQ(file->getFileName(), "a.tga");
		EXPECT_EQ(file->getSize(), 3);
		file->drop();
		EXPECT_EQ(r->findFile("a.tga"), 1);
		EXPECT_EQ(r->findFile("A.TGA"), -1); // the ignore flags have no effect on a folder
		EXPECT_EQ(r->openFile("b.tga"), nullptr);
		r->drop();
	}
}
