#pragma once
// PAK archives: a 12-byte header pointing to a directory of 64-byte records. Entries are opened
// as windows over the archive; nothing is copied.
#include "ArchiveFormat.h"
#include "IReadFile.h"
#include "IReferenceCounted.h"
#include "zadArray.h"
#include "zadString.h"

namespace zad
{
namespace io
{

struct SPAKFileHeader
{
	c8 tag[4];
	u32 offset;
	u32 length;
};

struct SPakFileEntry : SArchiveEntryName
{
	//! As stored, lower-cased when the reader ignores case.
	core::stringc pakFileName;
	u32 pos;
	u32 length;
};

class CPakReader : public IReferenceCounted
{
public:
	//! Grabs the file and reads its directory once; a file that is no PAK archive gives no entries.
	CPakReader(IReadFile* file, bool ignoreCase, bool ignorePaths);
	~CPakReader() override;

	virtual IReadFile* openFile(const c8* filename);
	//! The index must be below the entry count.
	IReadFile* openFile(s32 index);
	s32 findFile(const c8* filename);

	u32 getFileCount() const;
	//! The index must be below the entry count.
	const SPakFileEntry* getFileInfo(s32 index) const;

private:
	bool scanLocalHeader();
	void extractFilename(SPakFileEntry* entry);
	void deletePathFromFilename(core::stringc& filename);

	IReadFile* File;
	SPAKFileHeader header;
	core::array<SPakFileEntry> FileList;
	bool IgnoreCase;
	bool IgnorePaths;
};

} // namespace io
} // namespace zad
