// Listings of the current directory: order, directory flags and full names.
#include "CFileList.h"
#include "FileTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace zad;
using namespace zad::io;

namespace
{
//! Makes the folder the current directory while it lives.
class CurrentDirectory
{
public:
	// Saves the current directory first so the destructor can go back to it; if getcwd fails, the
	// destructor goes to "/" instead.
	explicit CurrentDirectory(const std::string& folder)
	{
		char buffer[4096];
		m_saved = getcwd(buffer, sizeof(buffer)) ? buffer : "/";
		EXPECT_EQ(chdir(folder.c_str()), 0);
	}
	~CurrentDirectory() { EXPECT_EQ(chdir(m_saved.c_str()), 0); }

private:
	std::string m_saved;
};

// Each entry becomes "d name" or "f name" in list order, so one vector comparison checks order,
// kinds and names together.
std::vector<std::string> namesOf(IFileList* list)
{
	std::vector<std::string> names;
	for (u32 i = 0; i < list->getFileCount(); ++i)
		names.push_back(std::string(list->isDirectory(i) ? "d " : "f ") + list->getFileName(i));
	return names;
}
} // namespace

TEST(FileList, DirectoriesFirstThenNamesIgnoringCase)
{
	zadtest::TempDir dir;
	for (const char* folder : {"-first", "sub", "Zoo"})
		mkdir(dir.file(folder).c_str(), 0755);
	for (const char* file : {"b.txt", "A.txt", "C.TXT", "a.t"})
		ASSERT_TRUE(zadtest::writeWholeFile(dir.file(file), "x"));
	CurrentDirectory here(dir.path());

	// The list reads the current directory when it is built, which here is the temp folder.
	CFileList* list = new (EMH_DEFAULT) CFileList();
	// Directories come before files, and each group is sorted ignoring case; ".." counts as a
	// directory, "-first" sorts ahead of it because '-' comes before '.', and "a.t" precedes
	// "A.txt" as its shorter prefix.
	const std::vector<std::string> expected = {"d -first", "d ..", "d sub", "d Zoo",
		"f a.t", "f A.txt", "f b.txt", "f C.TXT"};
	EXPECT_EQ(namesOf(list), expected);
	const u32 count = list->getFileCount();
	// Index count is one past the last entry: both names come back null and the directory flag
	// comes back false.
	EXPECT_EQ(list->getFileName(count), nullptr);
	EXPECT_EQ(list->getFullFileName(count), nullptr);
	EXPECT_FALSE(list->isDirectory(count));

	char cwd[4096];
	ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
	// A full name joins the directory from getcwd and the entry name with one "/".
	EXPECT_EQ(std::string(list->getFullFileName(2)), std::string(cwd) + "/sub");
	EXPECT_EQ(std::string(list->getFullFileName(2)), std::string(cwd) + "/sub"); // kept, not rebuilt
	list->drop();
}

TEST(FileList, RootEntriesGetOneSeparator)
{
	// At "/" the separator is not doubled: an entry's full name is "/" plus its name.
	CurrentDirectory here("/");
	CFileList* list = new (EMH_DEFAULT) CFileList();
	ASSERT_GT(list->getFileCount(), 1u);
	const std::string full = list->getFullFileName(1);
	EXPECT_EQ(full, std::string("/") + list->getFileName(1));
	list->drop();
}

TEST(FileList, VanishedCurrentDirectoryListsOnlyParent)
{
	// getcwd fails for a directory that has been removed: the list must not read its buffer.
	zadtest::TempDir dir;
	const std::string folder = dir.file("vanishing");
	ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
	CurrentDirectory here(folder);
	ASSERT_EQ(rmdir(folder.c_str()), 0);

	// When getcwd fails, only ".." is listed, and its full name is the bare name with no directory
	// in front.
	CFileList* list = new (EMH_DEFAULT) CFileList();
	EXPECT_EQ(namesOf(list), std::vector<std::string>{"d .."});
	EXPECT_STREQ(list->getFullFileName(0), "..");
	list->drop();
}
