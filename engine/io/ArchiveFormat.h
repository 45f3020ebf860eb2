#pragma once
// What the ZIP and PAK readers share: little-endian header fields, and the rules by which an
// entry's stored name becomes its lookup key.
#include "zadArray.h"
#include "zadString.h"
#include "zadTypes.h"

namespace zad
{
namespace io
{

//! What every ZIP and PAK entry holds for the lookup; entries sort and compare by simple name.
struct SArchiveEntryName
{
	//! The lookup key: the stored name, or only its last component when the reader ignores paths.
	core::stringc simpleFileName;
	//! The stored name up to and including its last '/', or empty.
	core::stringc path;

	bool operator<(const SArchiveEntryName& other) const { return simpleFileName < other.simpleFileName; }
	bool operator==(const SArchiveEntryName& other) const { return simpleFileName == other.simpleFileName; }
};

u16 readArchiveU16(const u8* bytes);
u32 readArchiveU32(const u8* bytes);

//! Lower-cases the stored name ('A' to 'Z' only) when ignoring case, then splits it at its last
//! '/' (not one in the first position; a backslash never splits): the path keeps the separator.
//! Without ignoring paths the simple name is the whole stored name.
void splitArchiveName(core::stringc& stored, core::stringc& simpleName, core::stringc& path, bool ignoreCase,
	bool ignorePaths);

//! Removes everything up to and including the last '/' or backslash.
void deletePathFromFilename(core::stringc& filename);

//! The key under which a reader with these rules finds the asked name: lower-cased when
//! ignoring case, without any folder ('/' or backslash) when ignoring paths.
core::stringc archiveLookupKey(const c8* name, bool ignoreCase, bool ignorePaths);

//! Index of the entry (a ZIP or PAK entry, ordered by its simple name) that a reader with these
//! rules finds for the asked name; -1 for none. Sorts the entries first when they are not.
template <class TEntry>
s32 findArchiveEntry(core::array<TEntry>& entries, const c8* name, bool ignoreCase, bool ignorePaths)
{
	TEntry key;
	key.simpleFileName = archiveLookupKey(name, ignoreCase, ignorePaths);
	return entries.find_sorted(key);
}

} // namespace io
} // namespace zad
