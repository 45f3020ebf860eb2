#pragma once
// The engine's single entry point for files: opens names through the registered archives and
// the loose files under the executable's folder, and hands out XML readers, writers and
// attribute sets.
#include "IFileList.h"
#include "IReadFile.h"
#include "IReferenceCounted.h"
#include "IWriteFile.h"
#include "IXMLReader.h"
#include "IXMLWriter.h"
#include "zadString.h"

namespace zad
{
namespace io
{

class IAttributes;
class ITextureProvider;

class IFileSystem : public virtual IReferenceCounted
{
public:
	//! Searches the ZIP, then the PAK, then the folder archives, then the loose files.
	virtual IReadFile* createAndOpenFile(const c8* filename) = 0;
	//! Null for a null block.
	virtual IReadFile* createMemoryReadFile(void* memory, s32 len, const c8* fileName,
		bool deleteMemoryWhenDropped = false) = 0;
	//! Always a loose file: archives are never written.
	virtual IWriteFile* createAndWriteFile(const c8* filename, bool append = false) = 0;

	virtual bool addZipFileArchive(const c8* filename, bool ignoreCase = true, bool ignorePaths = true) = 0;
	virtual bool addFolderFileArchive(const c8* filename, bool ignoreCase = true, bool ignorePaths = true) = 0;
	virtual bool addPakFileArchive(const c8* filename, bool ignoreCase = true, bool ignorePaths = true) = 0;

	//! Always the empty text: names resolve under the executable's folder.
	virtual const c8* getWorkingDirectory() = 0;
	//! Does nothing; false.
	virtual bool changeWorkingDirectoryTo(const c8* newDirectory) = 0;
	//! The name unchanged.
	virtual core::stringc getAbsolutePath(const core::stringc& filename) const = 0;
	virtual core::stringc getFileDir(const core::stringc& filename) const = 0;
	virtual core::stringc getFileBasename(const core::stringc& filename, bool keepExtension = true) const = 0;

	//! A listing of the process's current directory.
	virtual IFileList* createFileList() = 0;

	virtual bool existFile(const c8* filename) = 0;
	virtual bool existFile(const core::stringc& filename) { return existFile(filename.c_str()); }

	virtual IXMLReader* createXMLReader(const c8* filename) = 0;
	virtual IXMLReader* createXMLReader(IReadFile* file) = 0;
	virtual IXMLReaderUTF8* createXMLReaderUTF8(const c8* filename) = 0;
	virtual IXMLReaderUTF8* createXMLReaderUTF8(IReadFile* file) = 0;
	virtual IXMLWriter* createXMLWriter(const c8* filename) = 0;
	virtual IXMLWriter* createXMLWriter(IWriteFile* file) = 0;

	//! An empty attribute set bound to the texture provider (the video driver), which may be null.
	virtual IAttributes* createEmptyAttributes(ITextureProvider* driver = 0) = 0;
};

//! A file system with no archives.
IFileSystem* createFileSystem();

} // namespace io
} // namespace zad
