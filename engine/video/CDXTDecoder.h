#pragma once
// Software decoding of DXT1, DXT3 and DXT5 (S3TC) images, for GLs without
// GL_EXT_texture_compression_s3tc. Blocks of 4 × 4 pixels in row order: two 5:6:5 end colours
// and 2-bit indices, preceded at DXT3 by 4-bit alphas and at DXT5 by two end alphas with 3-bit
// indices.
#include "EColorFormat.h"

namespace zad
{
namespace video
{

//! Bytes of level 0 of a width × height image: whole blocks, at least one per side.
u64 getDXTLevelSize(ECOLOR_FORMAT format, u32 width, u32 height);

//! Decodes level 0 into rgba (4 bytes per pixel, red first, rows top first, width × 4 bytes
//! apart). False, with rgba untouched, for a format other than ECF_DXT1, ECF_DXT3 and ECF_DXT5
//! or data shorter than the level.
bool decodeDXT(ECOLOR_FORMAT format, const u8* data, u64 dataSize, u32 width, u32 height, u8* rgba);

} // namespace video
} // namespace zad
