#pragma once
// What the ZIP and PAK readers share: little-endian header fields, and the rules by which an
// entry's stored name becomes its lookup key.
#include "zadString.h"
#include "zadTypes.h"

namespace zad
{
namespace io
{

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

} // namespace io
} // namespace zad
