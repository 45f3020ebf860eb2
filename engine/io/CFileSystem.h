#pragma once
// The engine's file system. Archives are kept per kind in the order added and searched ZIP
// first, then PAK, then folders, whatever the order in which the kinds were added.
#include "IFileSystem.h"
#include "zadArray.h"

#include <cstdio>

namespace zad
{
namespace io
{

class CZipReader;
class CPakReader;
class CUnZipReader;

class CFileSystem : public IFileSystem
{
public:
	CFileSystem();
	~CFileSystem() override;

	IReadFile* createAndOpenFile(const c8* filename) override;
	IReadFile* createMemoryReadFile(void* memory, s32 len, const c8* fileName,
		bool deleteMemoryWhenDropped = false) override;
	IWriteFile* createAndWriteFile(const c8* filename, bool append = false) override;

	bool addZipFileArchive(const c8* filename, bool ignoreCase = true, bool ignorePaths = true) override;
	bool addFolderFileArchive(const c8* filename, bool ignoreCase = true, bool ignorePaths = true) override;
	bool addPakFileArchive(const c8* filename, bool ignoreCase = true, bool ignorePaths = true) override;

	const c8* getWorkingDirectory() override;
	bool changeWorkingDirectoryTo(const c8* newDirectory) override;
	core::stringc getAbsolutePath(const core::stringc& filename) const override;
	core::stringc getFileDir(const core::stringc& filename) const override;
	core::stringc getFileBasename(const core::stringc& filename, bool keepExtension = true) const override;

	IFileList* createFileList() override;

	bool existFile(const c8* filename) override;
	using IFileSystem::existFile;

	IXMLReader* createXMLReader(const c8* filename) override;
	IXMLReader* createXMLReader(IReadFile* file) override;
	IXMLReaderUTF8* createXMLReaderUTF8(const c8* filename) override;
	IXMLReaderUTF8* createXMLReaderUTF8(IReadFile* file) override;
	IXMLWriter* createXMLWriter(const c8* filename) override;
	IXMLWriter* createXMLWriter(IWriteFile* file) override;

	IAttributes* createEmptyAttributes(ITextureProvider* driver = 0) override;

	//! Opens a loose file: the executable's folder followed by the normalised name. The path is
	//! built in one static buffer, so two opens must not run at once.
	static FILE* open(const c8* filename, const c8* mode);

	//! Never written: the working directory is always the empty text.
	static c8 WorkingDirectory[1024];

private:
	core::array<CZipReader*> ZipFileSystems;
	core::array<CPakReader*> PakFileSystems;
	core::array<CUnZipReader*> UnZipFileSystems;
};

} // namespace io
} // namespace zad
