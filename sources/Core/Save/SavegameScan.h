#pragma once
// The section scan shared by loading and by the check of a file before it becomes the
// backup. Sizes are computed in 64 bits before any comparison with what is left.
#include <cstring>
#include <string>

namespace savegame_detail
{
inline unsigned int readU32(const unsigned char* p)
{
	return static_cast<unsigned int>(p[0]) | (static_cast<unsigned int>(p[1]) << 8) |
		   (static_cast<unsigned int>(p[2]) << 16) | (static_cast<unsigned int>(p[3]) << 24);
}
} // namespace savegame_detail

template <class Visit>
bool ScanSaveSections(const unsigned char* bytes, unsigned long long size, Visit visit)
{
	if (!bytes || size < 4)
		return false;
	const unsigned int count = savegame_detail::readU32(bytes);
	unsigned long long at = 4;
	for (unsigned int i = 0; i < count; ++i)
	{
		if (size - at < 8)
			return false;
		const unsigned long long payload = savegame_detail::readU32(bytes + at);
		const char* tagBytes = reinterpret_cast<const char*>(bytes + at + 4);
		const std::string tag(tagBytes, strnlen(tagBytes, 4));
		at += 8;
		if (payload > size - at)
		{
			// What the file holds of the payload still counts, as for a lenient reader.
			visit(tag, at, size - at);
			return false;
		}
		visit(tag, at, payload);
		at += payload;
	}
	return count != 0;
}
