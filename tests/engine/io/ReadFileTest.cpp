// Loose read files: opened under the executable's folder after normalisation, named as asked.
#include "CReadFile.h"
#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zad;
using namespace zad::io;

TEST(ReadFile, OpensUnderAppPathAndKeepsTheNameAsPassed)
{
	zadtest::TempDir dir;
	// The temporary folder stands as the executable's folder for this test, and names given to
	// createReadFile resolve under it.
	iotest::AppPathScope root(dir.path());
	mkdir(dir.file("data").c_str(), 0755);
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("data/a.bin"), "hello"));

	// Each spelling normalises to data/a.bin below the root: a leading ./ or /, an x/.. step and a
	// ./ step are all removed, yet getFileName reports the name exactly as passed.
	const char* names[] = {"data/a.bin", "./data/a.bin", "/data/a.bin", "data/x/../a.bin", "data/./a.bin"};
	for (const char* name : names)
	{
		IReadFile* file = createReadFile(name);
		ASSERT_NE(file, nullptr) << name;
		EXPECT_STREQ(file->getFileName(), name);
		EXPECT_EQ(file->getSize(), 5);
		EXPECT_EQ(file->getPos(), 0);
		const std::vector<unsigned char> bytes = iotest::readAll(file);
		EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "hello") << name;
		// A loose file exposes no in-memory buffer, unlike a memory read file.
		EXPECT_EQ(file->getBuffer(), nullptr);
		EXPECT_FALSE(file->isAllInMemory());
		file->drop();
	}
}

TEST(ReadFile, MissingOrEmptyNameGivesNoFile)
{
	zadtest::TempDir dir;
	iotest::AppPathScope root(dir.path());
	// An empty name, a null name and a missing file each return null rather than a file object.
	EXPECT_EQ(createReadFile(""), nullptr);
	EXPECT_EQ(createReadFile(nullptr), nullptr);
	EXPECT_EQ(createReadFile("missing.bin"), nullptr);
}

TEST(ReadFile, SizeIsTakenAtOpen)
{
	zadtest::TempDir dir;
	iotest::AppPathScope root(dir.path());
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("grow.bin"), "1234"));
	IReadFile* file = createReadFile("grow.bin");
	ASSERT_NE(file, nullptr);
	// The file grows to eight bytes after opening, but getSize still reports the four bytes it had
	// at open.
	ASSERT_EQ(zadtest::runCommand("printf 5678 >> " + iotest::shellQuoted(dir.file("grow.bin"))), 0);
	EXPECT_EQ(file->getSize(), 4);
	file->drop();
}

TEST(ReadFile, NegativeSeeksAreRefused)
{
	zadtest::TempDir dir;
	iotest::AppPathScope root(dir.path());
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("f.bin"), "abcdef"));
	IReadFile* file = createReadFile("f.bin");
	ASSERT_NE(file, nullptr);
	ASSERT_TRUE(file->seek(2));
	// An absolute -1 and a relative -3 from position 2 would land before the start; both fail and
	// the position stays at 2.
	EXPECT_FALSE(file->seek(-1, false));
	EXPECT_FALSE(file->seek(-3, true));
	EXPECT_EQ(file->getPos(), 2);
	// A relative -2 from position 2 reaches exactly 0, so the next byte read is the first.
	EXPECT_TRUE(file->seek(-2, true));
	char c = 0;
	ASSERT_EQ(file->read(&c, 1), 1);
	EXPECT_EQ(c, 'a');
	file->drop();
}

TEST(ReadFile, FolderArchiveFileReportsTheAskedName)
{
	zadtest::TempDir dir;
	iotest::AppPathScope root(dir.path());
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("real.bin"), "xy"));
	// Opens real.bin but reports asked.bin as its name, with the size of the real file.
	CUnzipReadFile* file = new (EMH_DEFAULT) CUnzipReadFile("real.bin", "asked.bin");
	EXPECT_TRUE(file->isOpen());
	EXPECT_STREQ(file->getFileName(), "asked.bin");
	EXPECT_EQ(file->getSize(), 2);
	file->drop();
}

TEST(ReadFile, NameStepAboveTheFolderOpensNothing)
{
	zadtest::TempDir dir;
	mkdir(dir.file("app").c_str(), 0755);
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("secret.txt"), "outside"));
	iotest::AppPathScope root(dir.file("app"));
	testing::internal::CaptureStdout();
	// A name that steps above the root folder opens nothing even though the file exists there, and
	// a 300-character name opens nothing either; stdout is captured around these calls and
	// discarded.
	EXPECT_EQ(createReadFile("../secret.txt"), nullptr);
	EXPECT_EQ(createReadFile(std::string(300, 'n').c_str()), nullptr);
	testing::internal::GetCapturedStdout();
}
