/*
 * Lists the entries of a ZIP archive by walking its local headers from the file's current
 * position, and opens each entry as an in-memory read file. The constructor calls scanLocalHeader
 * until it fails. Each call reads one header, steps over the name and extra field, and seeks to
 * the next header. Entries whose sizes are not in the local header take them from the central
 * directory. readCentralDirectory loads that directory at most once into CentralRecords, and the
 * table is cleared after scanning. openFile copies or inflates an entry and checks its CRC.
 * CUnZipReader instead opens loose files under a base folder.
 */
#include "CZipReader.h"

#include "ArchiveFormat.h"
#include "CMemoryReadFile.h"
#include "CReadFile.h"
#include "os.h"

#include <zlib.h>

#include <cstring>


namespace zad
{
namespace io
{

namespace
{
// Signatures of the local header, the central header and the end-of-directory record.
const u32 kLocalHeaderSignature = 0x04034b50;
const u32 kCentralHeaderSignature = 0x02014b50;
const u32 kEndOfCentralDirectorySignature = 0x06054b50;
// Fixed byte sizes of those three records, before their variable-length names, extras and
// comments.
const u32 kLocalHeaderSize = 30;
const u32 kCentralHeaderSize = 46;
const u32 kEndRecordSize = 22;
const u32 kMaxCommentSize = 0xffff;
//! Name bytes kept per entry, terminator excluded.
const u32 kMaxNameLength = 1023;
//! Deflate cannot expand its input by more than this factor (258 bytes from two bits).
const u64 kMaxDeflateRatio = 1032;
// Bit 3 of the general flag: the sizes and CRC follow the data instead of the header.
const u16 kFlagDataDescriptor = 1 << 3;
// A 32-bit size field holding this value means the real size is in a ZIP64 extra field.
const u32 kSizeInZip64Field = 0xffffffff;

// p must hold kLocalHeaderSize bytes; each field is read at its fixed offset from the record
// start.
void decodeLocalHeader(const u8* p, SZIPFileHeader& header)
{
	header.Sig = readArchiveU32(p);
	header.VersionToExtract = readArchiveU16(p + 4);
	header.GeneralBitFlag = readArchiveU16(p + 6);
	header.CompressionMethod = readArchiveU16(p + 8);
	header.LastModFileTime = readArchiveU16(p + 10);
	header.LastModFileDate = readArchiveU16(p + 12);
	header.DataDescriptor.CRC32 = readArchiveU32(p + 14);
	header.DataDescriptor.CompressedSize = readArchiveU32(p + 18);
	header.DataDescriptor.UncompressedSize = readArchiveU32(p + 22);
	header.FilenameLength = readArchiveU16(p + 26);
	header.ExtraFieldLength = readArchiveU16(p + 28);
}

// True when the local header cannot supply the sizes: the data is streamed, or a size is a ZIP64
// marker.
bool sizesAreElsewhere(const SZIPFileHeader& header)
{
	return (header.GeneralBitFlag & kFlagDataDescriptor) != 0 ||
		header.DataDescriptor.CompressedSize == kSizeInZip64Field ||
		header.DataDescriptor.UncompressedSize == kSizeInZip64Field;
}

// zlib CRC-32 of the buffer, started from the value crc32(0, Z_NULL, 0) returns.
u32 crcOf(const c8* data, u32 size)
{
	return static_cast<u32>(crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(data), size));
}
} // namespace

CZipReader::CZipReader(IReadFile* file, bool ignoreCase, bool ignorePaths)
	: File(file), IgnoreCase(ignoreCase), IgnorePaths(ignorePaths), CentralDirectoryOffset(-1),
	  CentralDirectoryRead(false)
{
	// A null file gives a reader with no entries; CUnZipReader relies on this.
	if (!File)
		return;
	File->addReference();
	// Each successful call adds at most one entry. The first failure (bad signature, short read or
	// damaged entry) ends the list with what was found so far.
	while (scanLocalHeader())
	{
	}
	FileList.sort();
	// The table is only needed while scanning.
	CentralRecords.clear();
}

CZipReader::~CZipReader()
{
	if (File)
		File->drop();
}

bool CZipReader::scanLocalHeader()
{
	// Kept as the lookup key for the central directory, whose records are indexed by local header
	// offset.
	const s32 headerPosition = File->getPos();
	u8 raw[kLocalHeaderSize];
	if (File->read(raw, kLocalHeaderSize) != static_cast<s32>(kLocalHeaderSize))
		return false;

	SZipFileEntry entry;
	decodeLocalHeader(raw, entry.header);
	if (entry.header.Sig != kLocalHeaderSignature)
		return false;

	// The name is kept up to the buffer's size; the rest is stepped over so the scan keeps its
	// place, and such an entry is left out: a cut name would find the wrong file.
	c8 name[kMaxNameLength + 1];
	const u32 nameLength = entry.header.FilenameLength;
	// Example: a 1500-byte name keeps 1023 bytes and steps over the other 477.
	const u32 kept = nameLength < kMaxNameLength ? nameLength : kMaxNameLength;
	if (File->read(name, kept) != static_cast<s32>(kept))
		return false;
	name[kept] = 0;
	const bool nameTooLong = nameLength > kept;
	// Computed in 64 bits, so the name remainder and a large extra field are added without
	// wrapping before the size check.
	const s64 afterName = static_cast<s64>(File->getPos()) + (nameLength - kept) + entry.header.ExtraFieldLength;
	if (afterName > File->getSize() || !File->seek(static_cast<s32>(afterName), false))
		return false;

	if (sizesAreElsewhere(entry.header))
	{
		// The first such entry triggers the single read of the central directory.
		const SCentralRecord* record = findCentralRecord(static_cast<u32>(headerPosition));
		if (!record)
		{
			os::Printer::log("Archive entry without sizes is missing from the central directory", name, ELL_ERROR);
			return false;
		}
		entry.header.DataDescriptor = record->Sizes;
	}

	entry.zipFileName = name;
	extractFilename(&entry);
	entry.fileDataPosition = File->getPos();

	// Checked before the entry is stored, so opening it later never reads beyond the archive's
	// end.
	const s64 dataEnd = static_cast<s64>(entry.fileDataPosition) + entry.header.DataDescriptor.CompressedSize;
	if (dataEnd > File->getSize())
	{
		os::Printer::log("Archive entry reaches past the end of the archive", name, ELL_ERROR);
		return false;
	}

	// A data descriptor of 12 to 24 bytes follows streamed data; the next header is where the
	// central directory says the next entry starts.
	s64 next = dataEnd;
	if (entry.header.GeneralBitFlag & kFlagDataDescriptor)
	{
		next = nextHeaderAfter(static_cast<u32>(headerPosition));
		// For the last entry, next is the directory's own offset. The header read there fails its
		// signature check and ends the scan.
		if (next < dataEnd)
		{
			os::Printer::log("Archive entry overlaps the next one", name, ELL_ERROR);
			return false;
		}
	}
	if (!File->seek(static_cast<s32>(next), false))
		return false;

	// The scan has already moved past this entry, so returning true lets the following entries
	// still be listed.
	if (nameTooLong)
	{
		os::Printer::log("Archive entry name too long, entry skipped", name, ELL_WARNING);
		return true;
	}
	FileList.push_back(entry);
	return true;
}

void CZipReader::readCentralDirectory()
{
	// Set first, so a read that fails is not retried for each later entry.
	CentralDirectoryRead = true;
	// Every exit seeks back here, so the header scan continues where it left off.
	const s32 resume = File->getPos();
	const s64 archiveSize = File->getSize();
	if (archiveSize < kEndRecordSize)
		return;

	// The end record sits in the last 22 bytes plus at most a 64 KB comment.
	const s64 tailSize = archiveSize < kEndRecordSize + kMaxCommentSize ? archiveSize : kEndRecordSize + kMaxCommentSize;
	const s64 tailStart = archiveSize - tailSize;
	core::array<u8> tail;
	tail.set_used(static_cast<u32>(tailSize));
	if (!File->seek(static_cast<s32>(tailStart), false) ||
		File->read(tail.pointer(), static_cast<u32>(tailSize)) != static_cast<s32>(tailSize))
	{
		File->seek(resume, false);
		return;
	}

	s64 end = -1;
	// Searches backward from the last position where a 22-byte record fits, so the signature
	// nearest the end is taken.
	for (s64 i = tailSize - kEndRecordSize; i >= 0; --i)
	{
		if (readArchiveU32(tail.pointer() + i) == kEndOfCentralDirectorySignature)
		{
			end = i;
			break;
		}
	}
	if (end < 0)
	{
		File->seek(resume, false);
		return;
	}

	const u8* record = tail.pointer() + end;
	// The directory size is at offset 12 of the end record and its start at offset 16.
	const s64 directorySize = readArchiveU32(record + 12);
	const s64 directoryOffset = readArchiveU32(record + 16);
	// The directory must end at or before the end record. Example: an end record at archive offset
	// 5000 rejects a directory at offset 4800 with size 300.
	if (directoryOffset + directorySize > tailStart + end)
	{
		File->seek(resume, false);
		return;
	}

	core::array<u8> directory;
	directory.set_used(static_cast<u32>(directorySize));
	if (directorySize > 0 &&
		(!File->seek(static_cast<s32>(directoryOffset), false) ||
			File->read(directory.pointer(), static_cast<u32>(directorySize)) != static_cast<s32>(directorySize)))
	{
		File->seek(resume, false);
		return;
	}
	// Set only once the directory is read; otherwise it stays -1, which nextHeaderAfter then
	// returns for the last entry.
	CentralDirectoryOffset = directoryOffset;

	// Each central header is 46 bytes plus the name, extra and comment lengths stored at offsets
	// 28, 30 and 32. The walk stops at the first bad signature or partial header.
	for (s64 at = 0; at + kCentralHeaderSize <= directorySize;)
	{
		const u8* p = directory.pointer() + at;
		if (readArchiveU32(p) != kCentralHeaderSignature)
			break;
		SCentralRecord found;
		found.Sizes.CRC32 = readArchiveU32(p + 16);
		found.Sizes.CompressedSize = readArchiveU32(p + 20);
		found.Sizes.UncompressedSize = readArchiveU32(p + 24);
		found.LocalHeaderOffset = readArchiveU32(p + 42);
		CentralRecords.push_back(found);
		at += kCentralHeaderSize + readArchiveU16(p + 28) + readArchiveU16(p + 30) + readArchiveU16(p + 32);
	}
	// find_sorted searches with a key that holds only LocalHeaderOffset, and nextHeaderAfter takes
	// the first larger offset, so both depend on this sort.
	CentralRecords.sort();
	File->seek(resume, false);
}

const CZipReader::SCentralRecord* CZipReader::findCentralRecord(u32 localHeaderOffset)
{
	if (!CentralDirectoryRead)
		readCentralDirectory();
	SCentralRecord key;
	key.LocalHeaderOffset = localHeaderOffset;
	const s32 index = CentralRecords.find_sorted(key);
	if (index < 0)
		return 0;
	const SCentralRecord& record = CentralRecords[index];
	// Sizes this reader cannot hold (ZIP64 beyond 4 GB) count as not found.
	if (record.Sizes.CompressedSize == kSizeInZip64Field || record.Sizes.UncompressedSize == kSizeInZip64Field)
		return 0;
	return &record;
}

// Returns the first record offset above the given one; if there is none, the directory's start.
s64 CZipReader::nextHeaderAfter(u32 localHeaderOffset)
{
	for (u32 i = 0; i < CentralRecords.size(); ++i)
	{
		if (CentralRecords[i].LocalHeaderOffset > localHeaderOffset)
			return CentralRecords[i].LocalHeaderOffset;
	}
	return CentralDirectoryOffset;
}

void CZipReader::extractFilename(SZipFileEntry* entry)
{
	splitArchiveName(entry->zipFileName, entry->simpleFileName, entry->path, IgnoreCase, IgnorePaths);
}

void CZipReader::deletePathFromFilename(core::stringc& filename)
{
	io::deletePathFromFilename(filename);
}

s32 CZipReader::findFile(const c8* filename)
{
	return findArchiveEntry(FileList, filename, IgnoreCase, IgnorePaths);
}

IReadFile* CZipReader::openFile(const c8* filename)
{
	const s32 index = findFile(filename);
	if (index == -1)
		return 0;
	return openFile(index);
}

IReadFile* CZipReader::openFile(s32 index)
{
	const SZipFileEntry& entry = FileList[index];
	// Method 0 is stored and method 8 is deflate; every other method is refused.
	switch (entry.header.CompressionMethod)
	{
	case 0:
		return openStored(entry);
	case 8:
		return openDeflated(entry);
	default:
		os::Printer::log("file has unsupported compression method.", entry.simpleFileName.c_str(), ELL_ERROR);
		return 0;
	}
}

IReadFile* CZipReader::openStored(const SZipFileEntry& entry)
{
	const SZIPFileDataDescriptor& sizes = entry.header.DataDescriptor;
	// A stored entry is its own data: the sizes agree and the bytes lie within the archive.
	if (sizes.UncompressedSize != sizes.CompressedSize)
	{
		os::Printer::log("Error reading file from archive", entry.simpleFileName.c_str(), ELL_ERROR);
		return 0;
	}
	const u32 size = sizes.UncompressedSize;
	// Rounded up to 4 bytes, so data used in place starts and ends on a 4-byte boundary.
	const u64 blockSize = (static_cast<u64>(size) + 3) & ~static_cast<u64>(3);
	c8* block = new (EMH_DEFAULT) c8[blockSize];
	if (!block)
	{
		os::Printer::log("Not enough memory for decompressing", entry.simpleFileName.c_str(), ELL_ERROR);
		return 0;
	}
	memset(block + size, 0, static_cast<size_t>(blockSize - size));
	if (!File->seek(entry.fileDataPosition, false) || File->read(block, size) != static_cast<s32>(size) ||
		crcOf(block, size) != sizes.CRC32)
	{
		delete[] block;
		os::Printer::log("Error reading file from archive", entry.simpleFileName.c_str(), ELL_ERROR);
		return 0;
	}
	// The reported size is the entry's own size, not the padded block size.
	return createMemoryReadFile(block, static_cast<s32>(size), entry.zipFileName.c_str(), true);
}

IReadFile* CZipReader::openDeflated(const SZipFileEntry& entry)
{
	const SZIPFileDataDescriptor& sizes = entry.header.DataDescriptor;
	const u32 compressed = sizes.CompressedSize;
	const u32 uncompressed = sizes.UncompressedSize;
	// Sizes that no deflate stream of this length can give, or that a memory file cannot hold,
	// are damage: refused before anything is allocated.
	if (uncompressed > 0x7fffffff || uncompressed > (static_cast<u64>(compressed) + 1) * kMaxDeflateRatio)
	{
		os::Printer::log("Error decompressing", entry.simpleFileName.c_str(), ELL_ERROR);
		return 0;
	}

	c8* output = new (EMH_DEFAULT) c8[uncompressed];
	if (!output)
	{
		os::Printer::log("Not enough memory for decompressing", entry.simpleFileName.c_str(), ELL_ERROR);
		return 0;
	}
	c8* input = new (EMH_DEFAULT) c8[compressed];
	if (!input)
	{
		delete[] output;
		os::Printer::log("Not enough memory for decompressing", entry.simpleFileName.c_str(), ELL_ERROR);
		return 0;
	}

	bool complete = false;
	if (File->seek(entry.fileDataPosition, false) && File->read(input, compressed) == static_cast<s32>(compressed))
	{
		z_stream stream;
		memset(&stream, 0, sizeof(stream));
		stream.next_in = reinterpret_cast<Bytef*>(input);
		stream.avail_in = compressed;
		stream.next_out = reinterpret_cast<Bytef*>(output);
		stream.avail_out = uncompressed;
		// Raw deflate data: no zlib header or trailer.
		if (inflateInit2(&stream, -MAX_WBITS) == Z_OK)
		{
			// A single call with Z_FINISH, since the input and output are both fully in memory.
			// Anything other than Z_STREAM_END with the exact size and matching CRC counts as
			// damage.
			const int result = inflate(&stream, Z_FINISH);
			complete = result == Z_STREAM_END && stream.total_out == uncompressed &&
				crcOf(output, uncompressed) == sizes.CRC32;
			inflateEnd(&stream);
		}
	}
	// The input is freed on every path. The output is freed only on failure, because success hands
	// it to the memory file.
	delete[] input;

	if (!complete)
	{
		delete[] output;
		os::Printer::log("Error decompressing", entry.simpleFileName.c_str(), ELL_ERROR);
		return 0;
	}
	return createMemoryReadFile(output, static_cast<s32>(uncompressed), entry.zipFileName.c_str(), true);
}

u32 CZipReader::getFileCount() const
{
	return FileList.size();
}

const SZipFileEntry* CZipReader::getFileInfo(s32 index) const
{
	return &FileList[index];
}

// Passes a null file, so the base reader lists nothing; files are found by opening them by name
// instead.
CUnZipReader::CUnZipReader(IFileSystem* parent, const c8* basename, bool ignoreCase, bool ignorePaths)
	: CZipReader(0, ignoreCase, ignorePaths), Parent(parent), Basename(basename)
{
	// An empty base stays empty: names then resolve directly under the executable's folder.
	const u32 length = Basename.size();
	// Example: "data" becomes "data/", while "data/" and "data\\" stay as they are.
	if (length > 0 && Basename.c_str()[length - 1] != '/' && Basename.c_str()[length - 1] != '\\')
		Basename.append('/');
}

IReadFile* CUnZipReader::openFile(const c8* filename)
{
	core::stringc fullName = Basename;
	fullName.append(filename);
	// Opened at Basename plus the given name; for example, "data/" and "a.txt" give "data/a.txt".
	CUnzipReadFile* file = new (EMH_DEFAULT) CUnzipReadFile(fullName.c_str(), filename);
	if (file->isOpen())
		return file;
	file->drop();
	return 0;
}

// Answers by opening and releasing the file. The 1 means found; it is not an index into FileList.
s32 CUnZipReader::findFile(const c8* filename)
{
	IReadFile* file = openFile(filename);
	if (!file)
		return -1;
	file->drop();
	return 1;
}

// Nothing to build, since files are looked up when they are opened.
void CUnZipReader::buildDirectory()
{
}

} // namespace io
} // namespace zad
