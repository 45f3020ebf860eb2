/*
 * Parses the header of a native PowerVR texture payload into a layout of levels without touching
 * GL. readNativeTextureLayout checks the header size, the "PVR!" tag, the data size and the sides.
 * It then maps the low byte of the pixel format word to a PVRTC compressed format or to an entry
 * of the raw format table. Finally it walks the levels from the largest down, halving each side
 * towards 1, and records each level's offset and size only after checking that the level fits in
 * the payload.
 */
#include "CNativeTextureFile.h"

#include "CPVRTCDecoder.h"

#include <GLES/gl.h>
#include <GLES/glext.h>

#include <cstring>

namespace zad
{
namespace video
{

namespace
{
// Reads little-endian, byte by byte, so the header may sit at any alignment.
u32 readU32(const u8* p)
{
	return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
		   (static_cast<u32>(p[3]) << 24);
}

// One raw pixel format code, with its bits per pixel and the GL formats and type it is uploaded
// with.
struct SFormatEntry
{
	u32 Code;
	u32 BitsPerPixel;
	u32 InternalFormat;
	u32 PixelFormat;
	u32 PixelType;
};

const SFormatEntry k_rawFormats[] = {
	{0x01, 16, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
	{0x10, 16, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},
	{0x11, 16, GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
	{0x12, 32, GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE},
	{0x13, 16, GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5},
	{0x15, 24, GL_RGB, GL_RGB, GL_UNSIGNED_BYTE},
	{0x16, 8, GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE},
	{0x17, 16, GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
};

// Searches the table linearly. A code not in the table gives null, which makes the layout reader
// refuse the file.
const SFormatEntry* findRawFormat(u32 code)
{
	for (const SFormatEntry& entry : k_rawFormats)
		if (entry.Code == code)
			return &entry;
	return nullptr;
}

//! Level 0 and its halvings until the larger side is 1.
u32 getFullChainLength(u32 width, u32 height)
{
	// A 256 × 64 texture counts 256, 128, …, 1, which is nine levels. A side of 65536 gives 17,
	// the length of Levels.
	u32 larger = width > height ? width : height;
	u32 levels = 1;
	while (larger > 1)
	{
		larger >>= 1;
		++levels;
	}
	return levels;
}

u32 halve(u32 side)
{
	// A side of 1 stays 1 while the other side keeps halving. Odd sides round down, so 5 becomes
	// 2.
	return side > 1 ? side >> 1 : 1;
}
} // namespace

u32 getNativeTextureBitsPerPixel(u32 formatCode)
{
	if (formatCode == NATIVE_TEXTURE_PVRTC2)
		return 2;
	if (formatCode == NATIVE_TEXTURE_PVRTC4)
		return 4;
	const SFormatEntry* entry = findRawFormat(formatCode);
	return entry ? entry->BitsPerPixel : 0;
}

u64 getNativeTextureLevelSize(u32 formatCode, u32 width, u32 height)
{
	// The header's own bit count is not trusted: the format decides how many bytes GL reads.
	if (formatCode == NATIVE_TEXTURE_PVRTC2 || formatCode == NATIVE_TEXTURE_PVRTC4)
		return getPVRTCLevelSize(width, height, formatCode == NATIVE_TEXTURE_PVRTC2);
	// The result is rounded down to whole bytes: 3 × 3 at 16 bits gives 18 bytes. An unknown code
	// has 0 bits, and so 0 bytes.
	return static_cast<u64>(getNativeTextureBitsPerPixel(formatCode)) * width * height / 8;
}

bool readNativeTextureLayout(const u8* payload, u64 size, SNativeTextureLayout& layout)
{
	std::memset(&layout, 0, sizeof(layout));
	// The layout is zeroed first so that a refused payload leaves no stale fields.
	if (!payload || size < NATIVE_TEXTURE_HEADER_SIZE)
		return false;
	const u32 headerSize = readU32(payload + 0);
	const u32 height = readU32(payload + 4);
	const u32 width = readU32(payload + 8);
	const u32 mipmapCount = readU32(payload + 12);
	const u32 formatWord = readU32(payload + 16);
	const u32 dataSize = readU32(payload + 20);
	if (headerSize != NATIVE_TEXTURE_HEADER_SIZE || std::memcmp(payload + 44, "PVR!", 4) != 0)
		return false;
	// size is at least 52 here, so the subtraction cannot wrap.
	if (static_cast<u64>(dataSize) != size - NATIVE_TEXTURE_HEADER_SIZE)
		return false;
	if (width == 0 || height == 0 || width > NATIVE_TEXTURE_MAX_SIDE || height > NATIVE_TEXTURE_MAX_SIDE)
		return false;

	layout.Width = width;
	layout.Height = height;
	// HasAlpha is read for every format, but it only picks between the RGB and RGBA PVRTC formats.
	layout.FormatCode = formatWord & 0xFF;
	layout.HasAlpha = (formatWord & 0x8000) != 0;
	layout.PixelType = GL_UNSIGNED_BYTE;
	if (layout.FormatCode == NATIVE_TEXTURE_PVRTC2 || layout.FormatCode == NATIVE_TEXTURE_PVRTC4)
	{
		const bool twoBits = layout.FormatCode == NATIVE_TEXTURE_PVRTC2;
		layout.Compressed = true;
		if (twoBits)
			layout.InternalFormat =
				layout.HasAlpha ? GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG : GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG;
		else
			layout.InternalFormat =
				layout.HasAlpha ? GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG : GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG;
		layout.PixelFormat = layout.InternalFormat;
	}
	else
	{
		const SFormatEntry* entry = findRawFormat(layout.FormatCode);
		if (!entry)
			return false;
		layout.InternalFormat = entry->InternalFormat;
		layout.PixelFormat = entry->PixelFormat;
		layout.PixelType = entry->PixelType;
	}

	// Levels past 1 × 1 do not exist; a larger count is capped rather than trusted.
	const u64 wanted = static_cast<u64>(mipmapCount) + 1;
	const u32 chain = getFullChainLength(width, height);
	// wanted is 64-bit, so a mipmap count of 0xFFFFFFFF becomes 2^32 instead of wrapping to 0.
	// With sides capped at 65536 the chain, and so LevelCount, is at most 17, the length of
	// Levels.
	layout.LevelCount = wanted < chain ? static_cast<u32>(wanted) : chain;

	u64 offset = NATIVE_TEXTURE_HEADER_SIZE;
	u32 w = width;
	u32 h = height;
	for (u32 level = 0; level < layout.LevelCount; ++level)
	{
		const u64 levelSize = getNativeTextureLevelSize(layout.FormatCode, w, h);
		// offset never passes size, because each earlier level was checked the same way, so size −
		// offset cannot wrap. A level that runs past the payload refuses the whole file.
		if (levelSize > size - offset)
			return false;
		SNativeTextureLevel& out = layout.Levels[level];
		out.Width = w;
		out.Height = h;
		// Offsets count from the payload start, so the first level begins at 52.
		out.Offset = static_cast<u32>(offset);
		out.Size = static_cast<u32>(levelSize);
		offset += levelSize;
		w = halve(w);
		h = halve(h);
	}
	return true;
}

} // namespace video
} // namespace zad
