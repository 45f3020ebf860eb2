/*
 * Tests FileSystemIPhone against a real temporary folder that g_appPath points at, with
 * data/sounds and PyData created in it. It covers opening files by resource root, main root and
 * save root, and the '#' prefix that resolves from the executable folder instead. It also covers
 * stream reads, peeks, seeks and writes, existence checks, deletes, and the path joining all of
 * these rest on. The last test reads back strings that a python3 script writes in the
 * length-prefixed layout StreamReader expects.
 */
#include "AppPath.h"
#include "FileSystemIPhone.h"
#include "StreamBuffer.h"
#include "StreamReader.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Every test gets its own executable directory: g_appPath points into a fresh folder.
class FileSystemIPhoneTest : public testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_FALSE(dir.path().empty());
		const std::string app = dir.path() + "/";
		// g_appPath is a fixed array; this size check keeps strcpy inside it, with room left for
		// the terminator.
		ASSERT_LT(app.size(), sizeof(g_appPath));
		std::strcpy(g_appPath, app.c_str());
		std::filesystem::create_directories(dir.file("data/sounds"));
		std::filesystem::create_directories(dir.file("PyData"));
	}

	// Emptied so that no later code resolves paths into this test's folder.
	void TearDown() override { g_appPath[0] = 0; }

	std::string readAll(IFileStream* stream)
	{
		// The text is sized from the stream's reported length, so a wrong size would give a short
		// or padded text.
		std::string text(stream->size(), '\0');
		stream->read(&text[0], static_cast<unsigned int>(text.size()));
		return text;
	}

	zadtest::TempDir dir;
	FileSystemIPhone fs;
};
} // namespace

TEST_F(FileSystemIPhoneTest, RootsAreFixedTexts)
{
	EXPECT_STREQ(".\\", fs.getRootPath());
	EXPECT_STREQ("./data/", fs.getResourcesPath());
}

TEST_F(FileSystemIPhoneTest, OpensUnderTheExecutableDirectoryByRoot)
{
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("data/sounds/a.wav"), "wave"));
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("x.bin"), "main"));
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("PyData/t.bin"), "table"));
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("data/RUR_001.savegame"), "save"));

	// Every stream is opened before the loop checks any of them. Resource names resolve under
	// data/, plain file names under the folder itself, save names under data/, and a leading '#'
	// resolves from the folder whatever the root.
	const struct
	{
		IFileStream* stream;
		const char* content;
	} cases[] = {
		{fs.openResource("sounds/a.wav"), "wave"},
		{fs.openResource("./sounds/../sounds/a.wav"), "wave"},
		{fs.openFile("x.bin"), "main"},
		{fs.openFile("data/sounds/a.wav"), "wave"},
		{fs.openResource("#PyData/t.bin"), "table"},
		{fs.openFile("#x.bin"), "main"},
		{fs.openSavefile("RUR_001.savegame", false), "save"},
	};
	for (const auto& c : cases)
	{
		IFileStream* stream = c.stream;
		ASSERT_NE(nullptr, stream) << c.content;
		EXPECT_TRUE(stream->canRead());
		EXPECT_FALSE(stream->canWrite());
		EXPECT_EQ(c.content, readAll(stream));
		fs.closeFile(stream);
		// closeFile takes the pointer by reference and sets it to null.
		EXPECT_EQ(nullptr, stream);
	}
}

TEST_F(FileSystemIPhoneTest, MissingFilesGiveNullAndNoStream)
{
	EXPECT_EQ(nullptr, fs.openResource("sounds/missing.wav"));
	EXPECT_EQ(nullptr, fs.openFile(""));
	EXPECT_FALSE(fs.doesSavefileExists("RUR_009.savegame"));
	EXPECT_FALSE(fs.doesFileExists("nothing.bin"));
	EXPECT_FALSE(fs.doesResourceExists("../../etc/passwd"));
}

TEST_F(FileSystemIPhoneTest, ExistenceChecksOpenAndClose)
{
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("data/RUR_Settings.savegame"), "s"));
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("data/sounds/b.wav"), "b"));
	EXPECT_TRUE(fs.doesSavefileExists("RUR_Settings.savegame"));
	EXPECT_TRUE(fs.doesResourceExists("sounds/b.wav"));
	EXPECT_TRUE(fs.doesFileExists("data/sounds/b.wav"));
}

TEST_F(FileSystemIPhoneTest, CloseFileWithNullDoesNothing)
{
	IFileStream* none = nullptr;
	fs.closeFile(none);
	EXPECT_EQ(nullptr, none);
}

TEST_F(FileSystemIPhoneTest, SavefileForWritingCreatesAndTruncates)
{
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("data/RUR_002.savegame"), "old content that is long"));
	IFileStream* out = fs.openSavefile("RUR_002.savegame", true);
	ASSERT_NE(nullptr, out);
	EXPECT_TRUE(out->canWrite());
	EXPECT_FALSE(out->canRead());
	char probe[4];
	// A write-only stream reads and peeks nothing.
	EXPECT_EQ(0u, out->read(probe, 4));
	EXPECT_EQ(0u, out->peek(probe, 4));
	EXPECT_EQ(3u, out->write("new", 3));
	fs.closeFile(out);
	const std::vector<unsigned char> bytes = zadtest::readWholeFile(dir.file("data/RUR_002.savegame"));
	// Opening for writing truncated the 24-byte old text, so only the 3 new bytes remain.
	EXPECT_EQ(std::string("new"), std::string(bytes.begin(), bytes.end()));

	IFileStream* in = fs.openSavefile("RUR_002.savegame", false);
	ASSERT_NE(nullptr, in);
	EXPECT_EQ(0u, in->write("x", 1));
	fs.closeFile(in);
}

TEST_F(FileSystemIPhoneTest, PeekAtEndReturnsWhatRemainsWithoutMoving)
{
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("x.bin"), "0123456789"));
	IFileStream* in = fs.openFile("x.bin");
	ASSERT_NE(nullptr, in);
	EXPECT_EQ(10u, in->size());
	in->seek(8);
	char out[4] = {};
	// From position 8 in a 10-byte file, only 2 of the 4 requested bytes exist; peek returns them
	// and leaves the position at 8, and read then moves it to 10.
	EXPECT_EQ(2u, in->peek(out, 4));
	EXPECT_EQ(0, std::memcmp(out, "89", 2));
	EXPECT_EQ(8u, in->tell());
	EXPECT_EQ(2u, in->read(out, 4));
	EXPECT_EQ(10u, in->tell());

	in->seek(2);
	in->skip(3);
	EXPECT_EQ(5u, in->tell());
	in->skip(100);
	EXPECT_EQ(105u, in->tell()) << "skips past the end are not clamped";
	EXPECT_EQ(10u, in->size());
	fs.closeFile(in);
}

TEST_F(FileSystemIPhoneTest, OverlongNamesOpenNothing)
{
	const std::string longName(300, 'n');
	EXPECT_EQ(nullptr, fs.openResource(longName.c_str()));
	const std::string hugeName(10000, 'n');
	EXPECT_EQ(nullptr, fs.openFile(hugeName.c_str()));
}

TEST_F(FileSystemIPhoneTest, PhoneFileSystemShells)
{
	EXPECT_TRUE(fs.getFiles("data/scene/*.xml").empty());
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("data/keep.savegame"), "k"));
	EXPECT_TRUE(fs.deleteSavefile("keep.savegame"));
	EXPECT_FALSE(std::filesystem::exists(dir.file("data/keep.savegame")));
	// Once the file is gone, a second delete reports false.
	EXPECT_FALSE(fs.deleteSavefile("keep.savegame"));
	// Neither name exists, yet the answer is true.
	EXPECT_TRUE(fs.isFileNewerThan("a", "b"));
}

TEST(FileSystemIPhone, MakeFullPathJoinsByHashRule)
{
	const struct
	{
		const char* root;
		const char* name;
		int size;
		const char* joined;
	} cases[] = {
		{"./data/", "menus/a.tga", 64, "./data/menus/a.tga"},
		{"./data/", "#PyData/t.bin", 64, "PyData/t.bin"},
		{".\\", "x.bin", 64, ".\\x.bin"},
		{"./data/", "menus/a.tga", 18, ""}, // 18 characters and the terminator do not fit
		{"./data/", "menus/a.tga", 19, "./data/menus/a.tga"},
	};
	for (const auto& c : cases)
	{
		char out[64];
		// Filled with 'Q' so that any byte the join leaves unwritten shows up in the checks below.
		std::memset(out, 'Q', sizeof(out));
		// './data/' (7 characters) and 'menus/a.tga' (11 characters) make 18 characters, or 19
		// with the terminator, so size 18 gives an empty string and size 19 gives the whole path.
		// A name starting with '#' drops both the root and the '#'.
		FileSystemIPhone::makeFullPath(c.root, c.name, out, c.size);
		EXPECT_STREQ(c.joined, out) << c.name << " in " << c.size;
		// Every byte after the string, up to the given size, must be zero, so the function clears
		// the rest of the buffer rather than writing just one terminator.
		for (int i = static_cast<int>(std::strlen(out)); i < c.size; ++i)
			EXPECT_EQ(0, out[i]) << "output is cleared";
	}
}

TEST_F(FileSystemIPhoneTest, ReadsStringsWrittenByPython)
{
	if (!zadtest::haveProgram("python3"))
		GTEST_SKIP() << "python3 not installed";
	const std::string file = dir.file("data/strings.bin");
	// Each string is a little-endian 32-bit length followed by its data. The wide string's length
	// counts characters, 4 here, each written as 4 UTF-32 bytes, and one of them lies outside the
	// 16-bit range.
	const std::string script =
		"import struct,sys\n"
		"out=open(sys.argv[1],'wb')\n"
		"out.write(struct.pack('<I',5)+b'hello')\n"
		"w='h\\u00e9\\u20ac\\U0001f600'\n"
		"out.write(struct.pack('<I',len(w))+w.encode('utf-32-le'))\n"
		"out.write(struct.pack('<i',-2))\n"
		"out.write(struct.pack('<I',4)+b'long')\n";
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("make.py"), script));
	ASSERT_EQ(0, zadtest::runCommand("python3 " + dir.file("make.py") + " " + file));

	IFileStream* stream = fs.openResource("strings.bin");
	ASSERT_NE(nullptr, stream);
	StreamBuffer buffer(stream);
	// The stream is closed before any read, so the reads below depend on the buffer already
	// holding the file's bytes.
	fs.closeFile(stream);

	char narrow[16];
	EXPECT_TRUE(StreamReader::readString(&buffer, narrow, sizeof(narrow)));
	EXPECT_STREQ("hello", narrow);
	wchar_t wide[8];
	EXPECT_TRUE(StreamReader::readString(&buffer, wide, 8));
	const wchar_t expected[] = {L'h', 0xE9, 0x20AC, 0x1F600, 0};
	EXPECT_EQ(std::wstring(expected), std::wstring(wide));
	int number = 0;
	// The int between the strings is read raw as 4 bytes, giving -2.
	EXPECT_EQ(4u, buffer.read(&number, 4));
	EXPECT_EQ(-2, number);
	// 'long' does not fit a 3-byte buffer: the call fails, yet it leaves the first 2 characters
	// and a terminator, 'lo'.
	EXPECT_FALSE(StreamReader::readString(&buffer, narrow, 3));
	EXPECT_STREQ("lo", narrow);
}
