/*
 * Keeps whole sound files in memory, one entry per row in a process-wide vector, and serves
 * sequential reads from them like a small file interface. cacheCreate sizes the vector, cacheLoad
 * fills one entry from disk, and cacheOpen, cacheRead, cacheSkip and cacheSeek move a per-entry
 * read position that stops at the file's own size, not at the rounded buffer size. A row counts as
 * cached only while its entry holds a buffer, so every accessor goes through entryOf and does
 * nothing for an empty or out-of-range row.
 */
#include "SoundFileCache.h"

#include "SoundLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace zad;

namespace
{
struct SCacheEntry
{
	u8* bytes = nullptr;
	// Read offset into bytes. Every function that moves it keeps it between 0 and fileSize.
	u32 position = 0;
	//! Buffer size: the file size rounded up to a multiple of 4.
	u32 size = 0;
	//! The file's own size, where reads stop.
	u32 fileSize = 0;
};

std::vector<SCacheEntry> s_entries;

// Returns null for a negative or too large row, and for a row whose load failed or never ran. This
// is how callers tell cached rows from uncached ones.
SCacheEntry* entryOf(int row)
{
	if (row < 0 || static_cast<size_t>(row) >= s_entries.size() || !s_entries[row].bytes)
		return nullptr;
	return &s_entries[row];
}
} // namespace

void cacheCreate(int rowCount)
{
	cacheDestroy();
	if (rowCount > 0)
		s_entries.resize(static_cast<size_t>(rowCount));
}

void cacheDestroy()
{
	for (SCacheEntry& entry : s_entries)
		std::free(entry.bytes);
	s_entries.clear();
}

bool cacheLoad(int row, const char* path)
{
	if (row < 0 || static_cast<size_t>(row) >= s_entries.size())
		return false;
	SCacheEntry& entry = s_entries[row];
	std::free(entry.bytes);
	// The old buffer is freed and the entry reset before the file is opened, so any failure below
	// leaves the row uncached instead of holding stale bytes.
	entry = SCacheEntry();
	FILE* file = std::fopen(path, "rb");
	if (!file)
	{
		SoundLog("Sound file not found: %s\n", path);
		return false;
	}
	long length = -1;
	if (std::fseek(file, 0, SEEK_END) == 0)
		length = std::ftell(file);
	std::rewind(file);
	// Files beyond 256 MB are no game sounds; refusing them keeps the sizes in 32 bits.
	if (length < 0 || length > 0x10000000L)
	{
		SoundLog("Sound file cannot be cached: %s\n", path);
		std::fclose(file);
		return false;
	}
	// Example: a 1001-byte file gives (1001 + 3) & ~3 = 1004. An empty file gives 0; calloc then
	// gets 1 byte, so the entry still has a non-null buffer and counts as cached with size 0.
	const u64 rounded = (static_cast<u64>(length) + 3u) & ~static_cast<u64>(3u);
	u8* bytes = static_cast<u8*>(std::calloc(rounded ? static_cast<size_t>(rounded) : 1u, 1));
	const size_t got = bytes ? std::fread(bytes, 1, static_cast<size_t>(length), file) : 0;
	std::fclose(file);
	if (!bytes || got != static_cast<size_t>(length))
	{
		SoundLog("Sound file cannot be read: %s\n", path);
		std::free(bytes);
		return false;
	}
	entry.bytes = bytes;
	entry.size = static_cast<u32>(rounded);
	entry.fileSize = static_cast<u32>(length);
	return true;
}

bool cacheIsCached(int row)
{
	return entryOf(row) != nullptr;
}

u32 cacheSize(int row)
{
	const SCacheEntry* entry = entryOf(row);
	return entry ? entry->size : 0;
}

void cacheOpen(int row)
{
	if (SCacheEntry* entry = entryOf(row))
		entry->position = 0;
}

u32 cacheRead(void* destination, u32 length, int row)
{
	SCacheEntry* entry = entryOf(row);
	if (!entry || !destination)
		return 0;
	// The position never passes fileSize, so this subtraction cannot wrap. At the end, left is 0
	// and nothing is copied.
	const u32 left = entry->fileSize - entry->position;
	const u32 count = length < left ? length : left;
	std::memcpy(destination, entry->bytes + entry->position, count);
	entry->position += count;
	return count;
}

u32 cacheSkip(u32 length, int row)
{
	SCacheEntry* entry = entryOf(row);
	if (!entry)
		return 0;
	const u32 left = entry->fileSize - entry->position;
	const u32 count = length < left ? length : left;
	entry->position += count;
	return count;
}

bool cacheSeek(u32 offset, int row)
{
	SCacheEntry* entry = entryOf(row);
	if (!entry)
		return false;
	entry->position = offset < entry->fileSize ? offset : entry->fileSize;
	// Example: with fileSize 100, seeking to 150 leaves the position at 100 and returns false,
	// while seeking to 100 succeeds.
	return entry->position == offset;
}
