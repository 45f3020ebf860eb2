/*
 * Decodes level 0 of DXT1, DXT3 and DXT5 data into RGBA bytes. decodeDXT checks the format and the
 * length against getDXTLevelSize, then walks the blocks in row order. Each block's 16 pixels are
 * built by the colour and alpha decoders into one scratch array, and only those inside the image
 * are copied out. Block byte counts come from CCompressedImage, so both agree on 8 for DXT1 and 16
 * for the others.
 */
#include "CDXTDecoder.h"

#include "CCompressedImage.h"

namespace zad
{
namespace video
{

namespace
{
u32 read16(const u8* p)
{
	return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8);
}

void expand565(u32 c, s32* rgb)
{
	const u32 r = (c >> 11) & 31;
	const u32 g = (c >> 5) & 63;
	const u32 b = c & 31;
	// Bit replication fills the low bits from the high ones so full intensity stays full: red 31
	// gives 248 | 7 = 255, green 63 gives 252 | 3 = 255.
	rgb[0] = static_cast<s32>((r << 3) | (r >> 2));
	rgb[1] = static_cast<s32>((g << 2) | (g >> 4));
	rgb[2] = static_cast<s32>((b << 3) | (b >> 2));
}

//! The 16 pixels of a colour block as RGBA. Only DXT1 has the three-colour mode (when the
//! first end colour is not above the second), whose fourth index is transparent black.
void decodeColorBlock(const u8* block, bool allowThreeColors, u8 pixels[16][4])
{
	const u32 c0 = read16(block);
	const u32 c1 = read16(block + 2);
	s32 palette[4][4];
	expand565(c0, palette[0]);
	expand565(c1, palette[1]);
	palette[0][3] = palette[1][3] = palette[2][3] = palette[3][3] = 255;
	// DXT3 and DXT5 pass false and always get four colours; in DXT1 equal end colours (c0 == c1)
	// already select the three-colour mode.
	const bool fourColors = !allowThreeColors || c0 > c1;
	for (u32 i = 0; i < 3; ++i)
	{
		if (fourColors)
		{
			palette[2][i] = (2 * palette[0][i] + palette[1][i]) / 3;
			palette[3][i] = (palette[0][i] + 2 * palette[1][i]) / 3;
		}
		else
		{
			palette[2][i] = (palette[0][i] + palette[1][i]) / 2;
			palette[3][i] = 0;
		}
	}
	if (!fourColors)
		palette[3][3] = 0;
	const u32 indices = static_cast<u32>(block[4]) | (static_cast<u32>(block[5]) << 8) |
						(static_cast<u32>(block[6]) << 16) | (static_cast<u32>(block[7]) << 24);
	for (u32 p = 0; p < 16; ++p)
	{
		const u32 index = (indices >> (2 * p)) & 3;
		for (u32 c = 0; c < 4; ++c)
			pixels[p][c] = static_cast<u8>(palette[index][c]);
	}
}

//! Explicit alphas: 4 bits per pixel in row order.
void decodeExplicitAlpha(const u8* block, u8 pixels[16][4])
{
	for (u32 p = 0; p < 16; ++p)
	{
		const u32 nibble = (block[p / 2] >> ((p & 1) * 4)) & 15;
		// Multiplying by 17 spreads 0..15 over 0..255, 15 giving 255; even pixels take the low
		// nibble.
		pixels[p][3] = static_cast<u8>(nibble * 17);
	}
}

//! Interpolated alphas: two end values, then 3-bit indices in row order over 48 bits.
void decodeInterpolatedAlpha(const u8* block, u8 pixels[16][4])
{
	const s32 a0 = block[0];
	const s32 a1 = block[1];
	s32 palette[8];
	palette[0] = a0;
	palette[1] = a1;
	if (a0 > a1)
	{
		// Six interpolated steps; with a0 = 255 and a1 = 0, index 2 is 6 × 255 / 7 = 218.
		for (s32 i = 1; i < 7; ++i)
			palette[i + 1] = ((7 - i) * a0 + i * a1) / 7;
	}
	else
	{
		for (s32 i = 1; i < 5; ++i)
			palette[i + 1] = ((5 - i) * a0 + i * a1) / 5;
		palette[6] = 0;
		palette[7] = 255;
	}
	u64 bits = 0;
	for (u32 i = 0; i < 6; ++i)
		bits |= static_cast<u64>(block[2 + i]) << (8 * i);
	for (u32 p = 0; p < 16; ++p)
		pixels[p][3] = static_cast<u8>(palette[(bits >> (3 * p)) & 7]);
}
} // namespace

u64 getDXTLevelSize(ECOLOR_FORMAT format, u32 width, u32 height)
{
	// Sides of 0 to 4 pixels take one block; a width of 10 gives 13 / 4 = 3 blocks, so a DXT1 10 ×
	// 6 level needs 3 × 2 × 8 = 48 bytes.
	const u64 blocksX = width > 4 ? (static_cast<u64>(width) + 3) / 4 : 1;
	const u64 blocksY = height > 4 ? (static_cast<u64>(height) + 3) / 4 : 1;
	return blocksX * blocksY * CCompressedImage::getBytesPerBlockFromFormat(format);
}

bool decodeDXT(ECOLOR_FORMAT format, const u8* data, u64 dataSize, u32 width, u32 height, u8* rgba)
{
	const u32 bytes = CCompressedImage::getBytesPerBlockFromFormat(format);
	if (!bytes || !data || !rgba || getDXTLevelSize(format, width, height) > dataSize)
		return false;
	const u32 blocksX = width > 4 ? (width + 3) / 4 : 1;
	const u32 blocksY = height > 4 ? (height + 3) / 4 : 1;
	u8 pixels[16][4];
	for (u32 by = 0; by < blocksY; ++by)
	{
		for (u32 bx = 0; bx < blocksX; ++bx)
		{
			const u8* block = data + (static_cast<u64>(by) * blocksX + bx) * bytes;
			if (format == ECF_DXT1)
				decodeColorBlock(block, true, pixels);
			else
			{
				// The alpha half comes first, so colours sit 8 bytes in; colour decoding runs
				// first because it writes alpha 255, which the alpha decoder then overwrites.
				decodeColorBlock(block + 8, false, pixels);
				if (format == ECF_DXT3)
					decodeExplicitAlpha(block, pixels);
				else
					decodeInterpolatedAlpha(block, pixels);
			}
			for (u32 p = 0; p < 16; ++p)
			{
				const u32 x = bx * 4 + p % 4;
				const u32 y = by * 4 + p / 4;
				// Edge blocks of a side that is not a multiple of 4 carry pixels past the image,
				// which are dropped.
				if (x >= width || y >= height)
					continue;
				u8* out = rgba + (static_cast<u64>(y) * width + x) * 4;
				for (u32 c = 0; c < 4; ++c)
					out[c] = pixels[p][c];
			}
		}
	}
	return true;
}

} // namespace video
} // namespace zad
