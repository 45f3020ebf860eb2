/*
 * Reads a PAK archive's header and directory once, at construction, into an entry list, then turns
 * names into indices and opens entries as length-limited windows over the one archive file.
 * scanLocalHeader fills the list, and the shared archive helpers split names and look them up. The
 * reader holds a reference to the archive file from construction until destruction.
 */
#include "CPakReader.h"

#include "ArchiveFormat.h"
#include "os.h"

#include <cstring>

namespace zad
{
namespace io
{

namespace
{
// A 4-byte tag followed by two 32-bit fields: the directory offset, then the directory length.
const u32 kHeaderSize = 12;
// Each directory record is a 56-byte name followed by two 32-bit fields: position, then length.
const u32 kRecordSize = 64;
const u32 kNameSize = 56;
} // namespace

CPakReader::CPakReader(IReadFile* file, bool ignoreCase, bool ignorePaths)
	: File(file), IgnoreCase(ignoreCase), IgnorePaths(ignorePaths)
{
	memset(&header, 0, sizeof(header));
	if (!File)
		return;
	File->addReference();
	scanLocalHeader();
	// Sorted once, after the scan, so the indices findFile returns refer to the sorted order.
	FileList.sort();
}

CPakReader::~CPakReader()
{
	if (File)
		File->drop();
}

bool CPakReader::scanLocalHeader()
{
	memset(&header, 0, sizeof(header));
	u8 raw[kHeaderSize];
	// A short read leaves the list empty, so the reader simply has no entries.
	if (File->read(raw, kHeaderSize) != static_cast<s32>(kHeaderSize))
		return false;
	memcpy(header.tag, raw, 4);
	header.offset = readArchiveU32(raw + 4);
	header.length = readArchiveU32(raw + 8);
	// Only the first two tag bytes are checked.
	if (header.tag[0] != 'P' || header.tag[1] != 'A')
		return false;

	// The record count is capped by the bytes the archive holds after the directory offset.
	const s64 archiveSize = File->getSize();
	// This check keeps archiveSize - offset non-negative before it is cast to unsigned below.
	if (header.offset > archiveSize)
	{
		os::Printer::log("PAK directory lies past the end of the archive", File->getFileName(), ELL_ERROR);
		return false;
	}
	// Whole records only. With length 200 the count is 3, and the trailing 8 bytes are ignored.
	// With an archive of 1000 bytes and offset 900, only 1 record fits, so the count is cut to 1.
	u64 count = header.length / kRecordSize;
	const u64 fitting = static_cast<u64>(archiveSize - header.offset) / kRecordSize;
	if (count > fitting)
	{
		os::Printer::log("PAK directory reaches past the end of the archive", File->getFileName(), ELL_ERROR);
		count = fitting;
	}
	if (!File->seek(static_cast<s32>(header.offset), false))
		return false;

	for (u64 i = 0; i < count; ++i)
	{
		u8 record[kRecordSize];
		if (File->read(record, kRecordSize) != static_cast<s32>(kRecordSize))
			return false;
		c8 name[kNameSize + 1];
		memcpy(name, record, kNameSize);
		// Terminated by hand, so a name that fills all 56 bytes still ends.
		name[kNameSize] = 0;

		SPakFileEntry entry;
		entry.pakFileName = name;
		extractFilename(&entry);
		entry.pos = readArchiveU32(record + kNameSize);
		entry.length = readArchiveU32(record + kNameSize + 4);
		FileList.push_back(entry);
	}
	return true;
}

void CPakReader::extractFilename(SPakFileEntry* entry)
{
	splitArchiveName(entry->pakFileName, entry->simpleFileName, entry->path, IgnoreCase, IgnorePaths);
}

void CPakReader::deletePathFromFilename(core::stringc& filename)
{
	io::deletePathFromFilename(filename);
}

s32 CPakReader::findFile(const c8* filename)
{
	return findArchiveEntry(FileList, filename, IgnoreCase, IgnorePaths);
}

IReadFile* CPakReader::openFile(const c8* filename)
{
	const s32 index = findFile(filename);
	if (index == -1)
		return 0;
	return openFile(index);
}

IReadFile* CPakReader::openFile(s32 index)
{
	const SPakFileEntry& entry = FileList[index];
	// The window is cut to the bytes the archive holds, so its size can be trusted for an
	// allocation; an entry that starts past the end is not opened.
	const s64 archiveSize = File->getSize();
	// An entry at pos 900 with length 300 in a 1000-byte archive opens as a 100-byte window.
	if (entry.pos > archiveSize || !File->seek(static_cast<s32>(entry.pos), false))
	{
		os::Printer::log("PAK entry lies past the end of the archive", entry.simpleFileName.c_str(), ELL_ERROR);
		return 0;
	}
	const s64 available = archiveSize - entry.pos;
	const s32 length = static_cast<s32>(entry.length < available ? entry.length : available);
	return createLimitReadFile(entry.simpleFileName.c_str(), File, length);
}

u32 CPakReader::getFileCount() const
{
	return FileList.size();
}

const SPakFileEntry* CPakReader::getFileInfo(s32 index) const
{
	return &FileList[index];
}

} // namespace io
} // namespace zad
