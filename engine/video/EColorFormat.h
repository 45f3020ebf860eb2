#pragma once
// Pixel layouts of images and textures. Stored as a 32-bit integer in files and fields.
#include "zadTypes.h"

namespace zad
{
namespace video
{

enum ECOLOR_FORMAT
{
	//! One little-endian 16-bit word: bit 15 alpha (1 opaque), red 10-14, green 5-9, blue 0-4.
	ECF_A1R5G5B5 = 0,
	//! One 16-bit word: red 11-15, green 5-10, blue 0-4.
	ECF_R5G6B5 = 1,
	//! Three bytes in memory order red, green, blue.
	ECF_R8G8B8 = 2,
	//! The argb word: alpha 24-31, red 16-23, green 8-15, blue 0-7 (memory order b, g, r, a).
	ECF_A8R8G8B8 = 3,
	//! One 32-bit word: red 24-31, green 16-23, blue 8-15, alpha 0-7.
	ECF_R8G8B8A8 = 4,
	//! One byte of alpha.
	ECF_A8 = 5,
	//! Block-compressed formats: 4 x 4 pixel blocks, no bits per pixel of their own.
	ECF_DXT1 = 6,
	ECF_BLOCK_UNUSED = 7,
	ECF_DXT3 = 8,
	ECF_DXT5 = 9,
	//! A texture whose GL format and type pair matches none of the formats above.
	ECF_UNKNOWN = 10
};

//! 16, 16, 24, 32, 32, 8 for formats 0 to 5; 0 for every other value.
inline u32 getBitsPerPixelFromFormat(ECOLOR_FORMAT format)
{
	static const u32 bits[] = {16, 16, 24, 32, 32, 8};
	const s32 index = static_cast<s32>(format);
	if (index < 0 || index >= static_cast<s32>(sizeof(bits) / sizeof(bits[0])))
		return 0;
	return bits[index];
}

inline u32 getBytesPerPixelFromFormat(ECOLOR_FORMAT format)
{
	return getBitsPerPixelFromFormat(format) / 8;
}

} // namespace video
} // namespace zad
