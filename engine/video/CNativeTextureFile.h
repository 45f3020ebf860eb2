#pragma once
// The layout of a native texture file: after the container's "BTEX" and "pvr" bytes, a legacy
// 52-byte PowerVR header tagged "PVR!" and the levels, largest first, one straight after the
// other. Reading the layout touches no GL, so that every offset and size is checked before a
// byte goes to GL.
#include "zadTypes.h"

namespace zad
{
namespace video
{

//! The container header: magic "BTEX", then the kind "pvr" and a zero byte.
const u32 NATIVE_TEXTURE_CONTAINER_SIZE = 8;
//! The PowerVR header after the container.
const u32 NATIVE_TEXTURE_HEADER_SIZE = 52;
//! Sides beyond any GL texture; below it every level size fits easily in 64 bits.
const u32 NATIVE_TEXTURE_MAX_SIDE = 65536;
//! Level 0 and the halvings down to 1 × 1 of the largest side allowed.
const u32 NATIVE_TEXTURE_MAX_LEVELS = 17;

//! PVRTC pixel format codes of the header's low byte.
const u32 NATIVE_TEXTURE_PVRTC2 = 0x18;
const u32 NATIVE_TEXTURE_PVRTC4 = 0x19;

struct SNativeTextureLevel
{
	u32 Width;
	u32 Height;
	//! From the start of the payload (the first byte after the container header).
	u32 Offset;
	u32 Size;
};

struct SNativeTextureLayout
{
	u32 Width;
	u32 Height;
	//! The low byte of the header's pixel format word.
	u32 FormatCode;
	//! Bit 15 of the pixel format word: PVRTC data with alpha.
	bool HasAlpha;
	bool Compressed;
	//! GL internal format, pixel format and pixel type; for PVRTC the compressed format and
	//! GL_UNSIGNED_BYTE.
	u32 InternalFormat;
	u32 PixelFormat;
	u32 PixelType;
	//! The header's mipmap count + 1, capped at the levels down to 1 × 1.
	u32 LevelCount;
	SNativeTextureLevel Levels[NATIVE_TEXTURE_MAX_LEVELS];
};

//! Bits per pixel of a pixel format code; 0 for a code the engine does not load.
u32 getNativeTextureBitsPerPixel(u32 formatCode);

//! Bytes of one level of a format (64-bit: a hostile header cannot wrap it).
u64 getNativeTextureLevelSize(u32 formatCode, u32 width, u32 height);

//! Reads the layout from the payload: the bytes after the container header, size bytes of
//! them. False for a payload that is not a loadable texture: shorter than the header, a header
//! size other than 52, no "PVR!" tag, a data size other than size − 52, an unknown pixel format
//! code, a side of 0 or above NATIVE_TEXTURE_MAX_SIDE, or levels that need more data than the
//! data size holds.
bool readNativeTextureLayout(const u8* payload, u64 size, SNativeTextureLayout& layout);

} // namespace video
} // namespace zad
