/*
 * Implements the engine file system. Files are looked up in the registered ZIP readers, then the
 * PAK readers, then the folder readers, before falling back to a loose file. It also builds
 * memory, XML and attribute objects and splits path strings. Each archive list holds one reference
 * per reader it created, and the destructor releases them all. The working directory never
 * changes, and an absolute path is simply the input returned unchanged.
 */
#include "CFileSystem.h"

#include "AppPath.h"
#include "CAttributes.h"
#include "CFileList.h"
#include "CMemoryReadFile.h"
#include "CPakReader.h"
#include "CXMLWriter.h"
#include "CZipReader.h"
#include "os.h"

#include <cstring>

namespace zad
{
namespace io
{

c8 CFileSystem::WorkingDirectory[1024] = "";

namespace
{
//! Position of the later of the last '/' and the last backslash, or -1.
s32 lastSeparator(const core::stringc& name)
{
	const c8* text = name.c_str();
	// Scans from the end, so "a\b/c" yields position 3, the last separator of either kind.
	for (s32 i = static_cast<s32>(name.size()) - 1; i >= 0; --i)
	{
		if (text[i] == '/' || text[i] == '\\')
			return i;
	}
	return -1;
}
} // namespace

CFileSystem::CFileSystem()
{
}

CFileSystem::~CFileSystem()
{
	for (u32 i = 0; i < ZipFileSystems.size(); ++i)
		ZipFileSystems[i]->drop();
	for (u32 i = 0; i < PakFileSystems.size(); ++i)
		PakFileSystems[i]->drop();
	for (u32 i = 0; i < UnZipFileSystems.size(); ++i)
		UnZipFileSystems[i]->drop();
}

FILE* CFileSystem::open(const c8* filename, const c8* mode)
{
	// Being static, the buffer outlives the call, but every call writes into the same memory.
	static c8 absolutePath[512];
	c8 normalised[256];
	makestringfile255(filename, normalised);
	// A refused name would open the executable's folder itself.
	if (normalised[0] == 0)
		return 0;
	// The result is cut at 511 characters, plus the terminating zero.
	snprintf(absolutePath, sizeof(absolutePath), "%s%s", g_appPath, normalised);
	return fopen(absolutePath, mode);
}

IReadFile* CFileSystem::createAndOpenFile(const c8* filename)
{
	// The first archive that yields a file wins, so a name present in both a ZIP and a PAK always
	// comes from the ZIP.
	for (u32 i = 0; i < ZipFileSystems.size(); ++i)
	{
		if (IReadFile* file = ZipFileSystems[i]->openFile(filename))
			return file;
	}
	for (u32 i = 0; i < PakFileSystems.size(); ++i)
	{
		if (IReadFile* file = PakFileSystems[i]->openFile(filename))
			return file;
	}
	for (u32 i = 0; i < UnZipFileSystems.size(); ++i)
	{
		if (IReadFile* file = UnZipFileSystems[i]->openFile(filename))
			return file;
	}
	return createReadFile(filename);
}

IReadFile* CFileSystem::createMemoryReadFile(void* memory, s32 len, const c8* fileName, bool deleteMemoryWhenDropped)
{
	// A null memory block gives no file at all.
	if (!memory)
		return 0;
	return new (EMH_DEFAULT) CMemoryReadFile(memory, len, fileName, deleteMemoryWhenDropped);
}

IWriteFile* CFileSystem::createAndWriteFile(const c8* filename, bool append)
{
	return createWriteFile(filename, append);
}

bool CFileSystem::addZipFileArchive(const c8* filename, bool ignoreCase, bool ignorePaths)
{
	// The archive is opened through the archives already added, so it can be stored inside one of
	// them.
	IReadFile* file = createAndOpenFile(filename);
	if (!file)
	{
		os::Printer::log("Could not open file. Zipfile not added", filename, ELL_ERROR);
		return false;
	}
	ZipFileSystems.push_back(new (EMH_DEFAULT) CZipReader(file, ignoreCase, ignorePaths));
	// Releases the reference that this function got from createAndOpenFile.
	file->drop();
	return true;
}

bool CFileSystem::addPakFileArchive(const c8* filename, bool ignoreCase, bool ignorePaths)
{
	IReadFile* file = createAndOpenFile(filename);
	if (!file)
	{
		os::Printer::log("Could not open file. Pakfile not added", filename, ELL_ERROR);
		return false;
	}
	PakFileSystems.push_back(new (EMH_DEFAULT) CPakReader(file, ignoreCase, ignorePaths));
	file->drop();
	return true;
}

bool CFileSystem::addFolderFileArchive(const c8* filename, bool ignoreCase, bool ignorePaths)
{
	// Succeeds whether or not the folder exists, because nothing is checked here.
	UnZipFileSystems.push_back(new (EMH_DEFAULT) CUnZipReader(this, filename, ignoreCase, ignorePaths));
	return true;
}

const c8* CFileSystem::getWorkingDirectory()
{
	return WorkingDirectory;
}

bool CFileSystem::changeWorkingDirectoryTo(const c8* newDirectory)
{
	(void)newDirectory;
	// Always fails, which keeps WorkingDirectory as the empty text.
	return false;
}

core::stringc CFileSystem::getAbsolutePath(const core::stringc& filename) const
{
	return filename;
}

core::stringc CFileSystem::getFileDir(const core::stringc& filename) const
{
	// "a/b/c.txt" gives "a/b", and "c.txt" gives ".". "/x" has its separator at 0 and so gives the
	// empty text.
	const s32 separator = lastSeparator(filename);
	if (separator < 0)
		return core::stringc(".");
	return filename.subString(0, separator);
}

// With keepExtension false, "dir/name.tar.gz" has its last dot at 12. That gives an extension of
// 3, a start of 4 and a count of 8, which yields "name.tar".
core::stringc CFileSystem::getFileBasename(const core::stringc& filename, bool keepExtension) const
{
	const s32 separator = lastSeparator(filename);
	const s32 length = static_cast<s32>(filename.size());
	s32 extension = 0;
	if (!keepExtension)
	{
		// Only a dot after the last separator starts an extension: a.b/c has none.
		const c8* text = filename.c_str();
		for (s32 i = length - 1; i > separator; --i)
		{
			if (text[i] == '.')
			{
				extension = length - i;
				break;
			}
		}
	}
	const s32 start = separator + 1;
	const s32 count = length - start - extension;
	// A name ending in a separator, or ".profile" with the extension dropped, leaves nothing and
	// gives the empty text.
	if (count <= 0)
		return core::stringc();
	// Here the whole name is returned unchanged, without building a substring.
	if (start == 0 && extension == 0)
		return filename;
	return filename.subString(static_cast<u32>(start), count);
}

IFileList* CFileSystem::createFileList()
{
	return new (EMH_DEFAULT) CFileList();
}

bool CFileSystem::existFile(const c8* filename)
{
	for (u32 i = 0; i < ZipFileSystems.size(); ++i)
	{
		if (ZipFileSystems[i]->findFile(filename) != -1)
			return true;
	}
	for (u32 i = 0; i < PakFileSystems.size(); ++i)
	{
		if (PakFileSystems[i]->findFile(filename) != -1)
			return true;
	}
	for (u32 i = 0; i < UnZipFileSystems.size(); ++i)
	{
		if (UnZipFileSystems[i]->findFile(filename) != -1)
			return true;
	}
	// Unlike createAndOpenFile, the loose-file check goes through open, which resolves names
	// against the executable's folder.
	FILE* file = open(filename, "rb");
	if (!file)
		return false;
	fclose(file);
	return true;
}

IXMLReader* CFileSystem::createXMLReader(const c8* filename)
{
	IReadFile* file = createAndOpenFile(filename);
	if (!file)
		return 0;
	IXMLReader* reader = createXMLReader(file);
	// The reader is built from the open file first; only then does this drop the reference that
	// createAndOpenFile returned.
	file->drop();
	return reader;
}

IXMLReader* CFileSystem::createXMLReader(IReadFile* file)
{
	if (!file)
		return 0;
	return createIXMLReader(file);
}

IXMLReaderUTF8* CFileSystem::createXMLReaderUTF8(const c8* filename)
{
	IReadFile* file = createAndOpenFile(filename);
	if (!file)
		return 0;
	IXMLReaderUTF8* reader = createIXMLReaderUTF8(file);
	file->drop();
	return reader;
}

IXMLReaderUTF8* CFileSystem::createXMLReaderUTF8(IReadFile* file)
{
	if (!file)
		return 0;
	return createIXMLReaderUTF8(file);
}

IXMLWriter* CFileSystem::createXMLWriter(const c8* filename)
{
	IWriteFile* file = createAndWriteFile(filename, false);
	if (!file)
		return 0;
	IXMLWriter* writer = createXMLWriter(file);
	file->drop();
	return writer;
}

IXMLWriter* CFileSystem::createXMLWriter(IWriteFile* file)
{
	return new (EMH_DEFAULT) CXMLWriter(file);
}

IAttributes* CFileSystem::createEmptyAttributes(ITextureProvider* driver)
{
	return new (EMH_DEFAULT) CAttributes(driver);
}

// The caller receives the new object with its reference from new and releases it with drop.
IFileSystem* createFileSystem()
{
	return new (EMH_DEFAULT) CFileSystem();
}

} // namespace io
} // namespace zad
