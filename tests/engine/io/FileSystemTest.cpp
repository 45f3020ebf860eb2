// The engine's file system: search order over ZIP, PAK, folder archives and loose files, the
// name helpers, and the XML objects it hands out.
#include "CFileSystem.h"
#include "FileTestSupport.h"
#include "IAttributes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

using namespace zad;
using namespace zad::io;
using iotest::shellQuoted;

namespace
{
//! A data folder under which loose files and archives resolve.
class FileSystemFixture : public testing::Test
{
protected:
	// Archives are built with the zip command line tool, so every test stops here when it is
	// missing.
	void SetUp() override
	{
		ASSERT_TRUE(zadtest::haveProgram("zip"));
		fs = createFileSystem();
	}
	void TearDown() override { fs->drop(); }

	// The parent folders are made first through the shell, so a name like "data/a.txt" can be
	// written in one call.
	void write(const std::string& name, const std::string& text)
	{
		const std::string path = dir.file(name);
		zadtest::runCommand("mkdir -p \"$(dirname " + shellQuoted(path) + ")\"");
		ASSERT_TRUE(zadtest::writeWholeFile(path, text));
	}

	//! A ZIP archive in the data folder holding the name with the text.
	void zipWith(const std::string& archive, const std::string& name, const std::string& text)
	{
		// The file is staged in its own folder and zip runs from there, so the entry is stored
		// under the relative name, such as "sub/z.txt", and not under the staging path.
		zadtest::TempDir staging;
		const std::string path = staging.file(name);
		zadtest::runCommand("mkdir -p \"$(dirname " + shellQuoted(path) + ")\"");
		ASSERT_TRUE(zadtest::writeWholeFile(path, text));
		ASSERT_EQ(zadtest::runCommand("cd " + shellQuoted(staging.path()) + " && zip -q " +
									  shellQuoted(dir.file(archive)) + " " + shellQuoted(name)),
			0);
	}

	// The script gets a "name=path" argument, so the pak entry takes the given name and the staged
	// file's content.
	void pakWith(const std::string& archive, const std::string& name, const std::string& text)
	{
		zadtest::TempDir staging;
		ASSERT_TRUE(zadtest::writeWholeFile(staging.file("content"), text));
		const std::string writer = std::string(ZAD_SOURCE_ROOT) + "/tools/fixtures/make_pak.py";
		ASSERT_EQ(zadtest::runCommand(iotest::python3() + " " + shellQuoted(writer) + " " + shellQuoted(dir.file(archive)) + " " +
									  shellQuoted(name + "=" + staging.file("content"))),
			0);
	}

	std::string contentOf(const c8* name)
	{
		IReadFile* file = fs->createAndOpenFile(name);
		if (!file)
			return "<none>";
		const std::vector<unsigned char> bytes = iotest::readAll(file);
		file->drop();
		return std::string(bytes.begin(), bytes.end());
	}

	// dir is declared before root, so it exists when root reads its path; root is destroyed first,
	// which puts the app path back before the folder goes.
	zadtest::TempDir dir;
	iotest::AppPathScope root{dir.path()};
	IFileSystem* fs = nullptr;
};
} // namespace

TEST_F(FileSystemFixture, LooseFilesOpenWithTheNameAsPassed)
{
	write("data/a.txt", "loose");
	// Names resolve under the folder set by root, and an opened file keeps its name exactly as
	// passed, "./" included.
	EXPECT_EQ(fs->createAndOpenFile("data/missing.txt"), nullptr);
	EXPECT_FALSE(fs->existFile("data/missing.txt"));
	IReadFile* file = fs->createAndOpenFile("./data/a.txt");
	ASSERT_NE(file, nullptr);
	EXPECT_STREQ(file->getFileName(), "./data/a.txt");
	file->drop();
	EXPECT_TRUE(fs->existFile("./data/a.txt"));
	EXPECT_TRUE(fs->existFile(core::stringc("data/a.txt")));
}

TEST_F(FileSystemFixture, ArchivesAreSearchedZipThenPakThenFolderThenLooseFiles)
{
	write("x.txt", "loose");
	write("folder/x.txt", "folder");
	pakWith("p.pak", "x.txt", "pak");
	zipWith("one.zip", "x.txt", "first zip");
	zipWith("two.zip", "x.txt", "second zip");
	// Precedence follows the archive kind, not the order of adding: the folder added first loses
	// to the pak added later, and between the two zips the first one added wins.
	EXPECT_EQ(contentOf("x.txt"), "loose");
	ASSERT_TRUE(fs->addFolderFileArchive("folder"));
	EXPECT_EQ(contentOf("x.txt"), "folder");
	ASSERT_TRUE(fs->addPakFileArchive("p.pak"));
	EXPECT_EQ(contentOf("x.txt"), "pak");
	ASSERT_TRUE(fs->addZipFileArchive("one.zip"));
	ASSERT_TRUE(fs->addZipFileArchive("two.zip"));
	EXPECT_EQ(contentOf("x.txt"), "first zip");
	EXPECT_EQ(contentOf("X.TXT"), "first zip"); // case ignored by default in the archives
}

TEST_F(FileSystemFixture, EachArchiveKindAnswersExistFile)
{
	write("folder/f.txt", "f");
	pakWith("p.pak", "sub/p.txt", "p");
	zipWith("z.zip", "sub/z.txt", "z");
	// With true, true the zip answers for "z.txt" and "Z.TXT" though its entry is "sub/z.txt";
	// with false, false the pak answers only for its full name; "folder/f.txt" is found as a loose
	// file.
	ASSERT_TRUE(fs->addZipFileArchive("z.zip", true, true));
	ASSERT_TRUE(fs->addPakFileArchive("p.pak", false, false));
	ASSERT_TRUE(fs->addFolderFileArchive("folder/"));
	struct Case
	{
		const char* name;
		bool exists;
	};
	const Case cases[] = {
		{"z.txt", true}, {"Z.TXT", true}, {"sub/p.txt", true}, {"p.txt", false},
		{"f.txt", true}, {"folder/f.txt", true}, {"g.txt", false},
	};
	for (const Case& c : cases)
		EXPECT_EQ(fs->existFile(c.name), c.exists) << c.name;
}

TEST_F(FileSystemFixture, ArchiveInsideAnArchiveCanBeAdded)
{
	zipWith("inner.zip", "deep.txt", "deep");
	zadtest::TempDir staging;
	// -0 stores inner.zip uncompressed, and removing it from disk means the second add can only
	// find it inside outer.zip.
	ASSERT_EQ(zadtest::runCommand("cd " + shellQuoted(dir.path()) + " && zip -q -0 outer.zip inner.zip && rm inner.zip"), 0);
	ASSERT_TRUE(fs->addZipFileArchive("outer.zip"));
	ASSERT_TRUE(fs->addZipFileArchive("inner.zip"));
	EXPECT_EQ(contentOf("deep.txt"), "deep");
}

TEST_F(FileSystemFixture, MissingArchivesAreLoggedAndNotAdded)
{
	iotest::CapturedLog log;
	// Only missing files fail; a file that is not a ZIP is still added and logs nothing, so the
	// log keeps its two error lines.
	EXPECT_FALSE(fs->addZipFileArchive("none.zip"));
	EXPECT_TRUE(log.contains("Could not open file. Zipfile not added: none.zip"));
	EXPECT_FALSE(fs->addPakFileArchive("none.pak"));
	EXPECT_TRUE(log.contains("Could not open file. Pakfile not added: none.pak"));
	write("text.zip", "not an archive");
	EXPECT_TRUE(fs->addZipFileArchive("text.zip"));
	EXPECT_EQ(log.lines().size(), 2u);
}

TEST_F(FileSystemFixture, WorkingDirectoryNeverChanges)
{
	// The working directory stays empty, and getAbsolutePath hands back its input untouched, with
	// "." and ".." left unresolved.
	EXPECT_FALSE(fs->changeWorkingDirectoryTo("/tmp"));
	EXPECT_STREQ(fs->getWorkingDirectory(), "");
	EXPECT_STREQ(fs->getAbsolutePath("a/../b/./c").c_str(), "a/../b/./c");
}

TEST_F(FileSystemFixture, FileDirAndBasename)
{
	struct Case
	{
		const char* name;
		const char* dir;
		const char* withExtension;
		const char* withoutExtension;
	};
	// Both slash kinds separate folders. With no separator the dir is ".", a leading "/" gives an
	// empty dir and a trailing one an empty basename. The extension is cut at the last dot after
	// the last separator, so "c.d.e" becomes "c.d".
	const Case cases[] = {
		{"a/b/c.txt", "a/b", "c.txt", "c"},
		{"a\\b", "a", "b", "b"},
		{"c.txt", ".", "c.txt", "c"},
		{"/c.txt", "", "c.txt", "c"},
		{"noext", ".", "noext", "noext"},
		{"dir/", "dir", "", ""},
		{"data/3D/a.bdae", "data/3D", "a.bdae", "a"},
		{"a.b/c", "a.b", "c", "c"}, // the dot of a folder is no extension
		{"a.b\\c.d.e", "a.b", "c.d.e", "c.d"},
		{"", ".", "", ""},
	};
	for (const Case& c : cases)
	{
		EXPECT_STREQ(fs->getFileDir(c.name).c_str(), c.dir) << c.name;
		EXPECT_STREQ(fs->getFileBasename(c.name, true).c_str(), c.withExtension) << c.name;
		EXPECT_STREQ(fs->getFileBasename(c.name, false).c_str(), c.withoutExtension) << c.name;
	}
}

TEST_F(FileSystemFixture, MemoryAndWriteFiles)
{
	// A null buffer yields no file; a memory file hands back the caller's own block, so the block
	// must outlive the file.
	EXPECT_EQ(fs->createMemoryReadFile(nullptr, 4, "none"), nullptr);
	c8 block[3] = {'a', 'b', 'c'};
	IReadFile* memory = fs->createMemoryReadFile(block, 3, "mem");
	ASSERT_NE(memory, nullptr);
	EXPECT_EQ(memory->getBuffer(), block);
	memory->drop();

	IWriteFile* out = fs->createAndWriteFile("out.txt");
	ASSERT_NE(out, nullptr);
	// The contents are read back only after the writer has been dropped.
	out->write("abc", 3);
	out->drop();
	EXPECT_EQ(contentOf("out.txt"), "abc");
}

TEST_F(FileSystemFixture, XmlReadersAndWritersOverFiles)
{
	write("doc.xml", "<?xml version=\"1.0\"?>\n<root a=\"1\"/>\n");
	// No reader is made for a missing file or for a null file.
	EXPECT_EQ(fs->createXMLReader("missing.xml"), nullptr);
	EXPECT_EQ(fs->createXMLReaderUTF8("missing.xml"), nullptr);
	EXPECT_EQ(fs->createXMLReader(static_cast<IReadFile*>(nullptr)), nullptr);

	IXMLReaderUTF8* narrow = fs->createXMLReaderUTF8("doc.xml");
	ASSERT_NE(narrow, nullptr);
	bool sawRoot = false;
	// The reader walks every node, and the loop notes whether any EXN_ELEMENT node is named
	// "root".
	while (narrow->read())
		sawRoot = sawRoot || (narrow->getNodeType() == EXN_ELEMENT && std::string(narrow->getNodeName()) == "root");
	EXPECT_TRUE(sawRoot);
	narrow->drop();

	IXMLReader* wide = fs->createXMLReader("doc.xml");
	ASSERT_NE(wide, nullptr);
	wide->drop();

	// A writer dropped without writing anything still leaves the file on disk.
	IXMLWriter* writer = fs->createXMLWriter("written.xml");
	ASSERT_NE(writer, nullptr);
	writer->drop();
	EXPECT_TRUE(fs->existFile("written.xml"));
}

TEST_F(FileSystemFixture, EmptyAttributesAreHandedOut)
{
	// With a null argument the attributes still come back, and they are empty.
	IAttributes* attributes = fs->createEmptyAttributes(nullptr);
	ASSERT_NE(attributes, nullptr);
	EXPECT_EQ(attributes->getAttributeCount(), 0u);
	attributes->drop();
}
