/*
 * Decodes little-endian archive header fields and turns entry names into lookup keys.
 * splitArchiveName keys a stored entry name and archiveLookupKey keys each request, and
 * findArchiveEntry's sorted search matches only when both use the same case and path rules.
 */
#include "ArchiveFormat.h"

namespace zad
{
namespace io
{

u16 readArchiveU16(const u8* bytes)
{
	// Little-endian: bytes 0x34, 0x12 give 0x1234.
	return static_cast<u16>(bytes[0] | (bytes[1] << 8));
}

u32 readArchiveU32(const u8* bytes)
{
	return static_cast<u32>(bytes[0]) | (static_cast<u32>(bytes[1]) << 8) | (static_cast<u32>(bytes[2]) << 16) |
		(static_cast<u32>(bytes[3]) << 24);
}

void splitArchiveName(core::stringc& stored, core::stringc& simpleName, core::stringc& path, bool ignoreCase,
	bool ignorePaths)
{
	// Lower-cases the caller's string in place, so the path taken from it below is lower-cased
	// too.
	if (ignoreCase)
		stored.lowerCaseAscii();
	const c8* text = stored.c_str();
	s32 slash = -1;
	// The scan stops above index 0, so "/a" has no split: the path is empty and the simple name is
	// "/a".
	for (s32 i = static_cast<s32>(stored.size()) - 1; i > 0; --i)
	{
		if (text[i] == '/')
		{
			slash = i;
			break;
		}
	}
	if (slash > 0 && ignorePaths)
		simpleName = text + slash + 1;
	else
		simpleName = stored;
	if (slash > 0)
		path = stored.subString(0, slash + 1);
	else
		path = "";
}

void deletePathFromFilename(core::stringc& filename)
{
	const c8* text = filename.c_str();
	for (s32 i = static_cast<s32>(filename.size()) - 1; i >= 0; --i)
	{
		if (text[i] == '/' || text[i] == '\\')
		{
			filename = core::stringc(text + i + 1);
			return;
		}
	}
}

core::stringc archiveLookupKey(const c8* name, bool ignoreCase, bool ignorePaths)
{
	core::stringc key(name);
	if (ignoreCase)
		key.lowerCaseAscii();
	if (ignorePaths)
		deletePathFromFilename(key);
	return key;
}

} // namespace io
} // namespace zad
