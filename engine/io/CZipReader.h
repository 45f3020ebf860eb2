#pragma once
// ZIP archives (stored and deflated entries), read whole into memory files on open, and the
// folder archive, which opens loose files below a base folder under the same interface.
#include "ArchiveFormat.h"
#include "IReadFile.h"
#include "IReferenceCounted.h"
#include "zadArray.h"
#include "zadString.h"

namespace zad
{
namespace io
{

class IFileSystem;

struct SZIPFileDataDescriptor
{
	u32 CRC32;
	u32 CompressedSize;
	u32 UncompressedSize;
};

//! A local file header as it stands in the archive (30 bytes, little-endian). For entries whose
//! local header does not hold the sizes (a data descriptor follows the data, or the sizes are in
//! a ZIP64 field) the reader fills the sizes and CRC-32 in from the central directory.
struct SZIPFileHeader
{
	u32 Sig;
	u16 VersionToExtract;
	u16 GeneralBitFlag;
	u16 CompressionMethod;
	u16 LastModFileTime;
	u16 LastModFileDate;
	SZIPFileDataDescriptor DataDescriptor;
	u16 FilenameLength;
	u16 ExtraFieldLength;
};

struct SZipFileEntry : SArchiveEntryName
{
	//! As stored in the archive, lower-cased when the reader ignores case.
	core::stringc zipFileName;
	s32 fileDataPosition;
	SZIPFileHeader header;
};

class CZipReader : public virtual IReferenceCounted
{
public:
	//! Grabs the file and reads its directory once; a file that is no archive gives no entries.
	CZipReader(IReadFile* file, bool ignoreCase, bool ignorePaths);
	~CZipReader() override;

	virtual IReadFile* openFile(const c8* filename);
	//! The index must be below the entry count.
	IReadFile* openFile(s32 index);
	s32 findFile(const c8* filename);

	u32 getFileCount() const;
	//! The index must be below the entry count.
	const SZipFileEntry* getFileInfo(s32 index) const;

protected:
	bool scanLocalHeader();
	void extractFilename(SZipFileEntry* entry);
	void deletePathFromFilename(core::stringc& filename);

	IReadFile* File;
	bool IgnoreCase;
	bool IgnorePaths;
	core::array<SZipFileEntry> FileList;

private:
	//! What the central directory says of one entry.
	struct SCentralRecord
	{
		u32 LocalHeaderOffset;
		SZIPFileDataDescriptor Sizes;

		bool operator<(const SCentralRecord& other) const { return LocalHeaderOffset < other.LocalHeaderOffset; }
	};

	void readCentralDirectory();
	const SCentralRecord* findCentralRecord(u32 localHeaderOffset);
	s64 nextHeaderAfter(u32 localHeaderOffset);
	IReadFile* openStored(const SZipFileEntry& entry);
	IReadFile* openDeflated(const SZipFileEntry& entry);

	//! Sorted by local header offset; read only when an entry needs it.
	core::array<SCentralRecord> CentralRecords;
	s64 CentralDirectoryOffset;
	bool CentralDirectoryRead;
};

//! A folder archive: opens loose files below a base folder. It has no entries; the ignore flags
//! have no effect.
class CUnZipReader : public CZipReader
{
public:
	CUnZipReader(IFileSystem* parent, const c8* basename, bool ignoreCase, bool ignorePaths);

	IReadFile* openFile(const c8* filename) override;
	//! 1 when the file opens (1 is no entry index), else -1.
	s32 findFile(const c8* filename);

	void buildDirectory();

private:
	// Kept for the folder archive's owner; nothing reads it.
	[[maybe_unused]] IFileSystem* Parent;
	core::stringc Basename;
};

} // namespace io
} // namespace zad
