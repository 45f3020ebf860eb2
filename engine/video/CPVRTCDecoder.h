#pragma once
// Software decoding of PVRTC (version 1) texture levels, for GLs without
// GL_IMG_texture_compression_pvrtc. Each 64-bit block holds a modulation word and two colours;
// the colours of the neighbouring blocks are interpolated bilinearly over the level (wrapping
// at the edges) and each pixel mixes its two interpolated colours by its modulation weight.
#include "zadTypes.h"

namespace zad
{
namespace video
{

//! Blocks per side of a PVRTC level: the pixels divided by the block size (8 × 4 at 2 bits per
//! pixel, 4 × 4 at 4), never fewer than 2.
u32 getPVRTCBlocksX(u32 width, bool twoBitsPerPixel);
u32 getPVRTCBlocksY(u32 height);

//! Bytes of a level: 8 per block.
u64 getPVRTCLevelSize(u32 width, u32 height, bool twoBitsPerPixel);

//! Decodes one level of width × height pixels into rgba (4 bytes per pixel, red first, rows top
//! first, width × 4 bytes apart). Without alpha every pixel is opaque. False, with rgba
//! untouched, when the data holds fewer bytes than the level needs, a side is longer than its
//! blocks cover, or the block counts are not powers of two (the block order interleaves the
//! bits of the block coordinates).
bool decodePVRTC(const u8* data, u64 dataSize, u32 width, u32 height, bool twoBitsPerPixel, bool hasAlpha,
				 u8* rgba);

} // namespace video
} // namespace zad
