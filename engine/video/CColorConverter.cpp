/*
 * Converts pixels between color formats in two shapes: whole images row by row, with palette
 * expansion, padding skipped after each source row and an optional vertical flip, and flat runs of
 * sN pixels handled by convertRun or copyRun with one lambda per pixel. Packed 16- and 32-bit
 * pixels go through the little-endian byte helpers. Narrowing a channel drops its low bits, and
 * widening it shifts it left or replicates its bits. convert_viaFormat picks a run converter from
 * a table indexed by the two format enum values. The image converters check their pointers and
 * output size, and the run converters their pointers and count; they return without writing when
 * one is null or not positive.
 */
#include "CColorConverter.h"

#include <cstring>

namespace zad
{
namespace video
{

namespace
{
// Pixels are read and written byte by byte: 16- and 32-bit pixels are little-endian whatever
// the host, and image rows need not be aligned.
inline u32 read16(const u8* p)
{
	// Low byte first: the bytes 0x34, 0x12 give 0x1234.
	return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8);
}

inline u32 read32(const u8* p)
{
	return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16) |
		   (static_cast<u32>(p[3]) << 24);
}

inline void write16(u8* p, u32 v)
{
	p[0] = static_cast<u8>(v);
	p[1] = static_cast<u8>(v >> 8);
}

inline void write32(u8* p, u32 v)
{
	p[0] = static_cast<u8>(v);
	p[1] = static_cast<u8>(v >> 8);
	p[2] = static_cast<u8>(v >> 16);
	p[3] = static_cast<u8>(v >> 24);
}

// 5-bit channel widened by replicating its top three bits into the low bits (31 -> 255).
inline u32 replicate5(u32 c)
{
	return (c << 3) | (c >> 2);
}

// Keeps the top five bits of each 8-bit channel in the A1R5G5B5 positions: red at bits 10-14,
// green at 5-9, blue at 0-4. Bit 15 is left for the caller.
inline u32 pack16From8(u32 r, u32 g, u32 b)
{
	return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
}

// Green keeps six bits, at 5-10: white (255,255,255) packs to 0x1F<<11 | 0x3F<<5 | 0x1F = 0xFFFF.
inline u32 pack565From8(u32 r, u32 g, u32 b)
{
	return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
}

// A palette entry (red 16-23, green 8-15, blue 0-7; top byte ignored) as an opaque A1R5G5B5 pixel.
inline s16 paletteTo16(s32 entry)
{
	// Example: entry 0x00FF8040 gives red 31, green 16 and blue 8, so the pixel is
	// 0x8000|0x7C00|0x200|0x8 = 0xFE08.
	const u32 e = static_cast<u32>(entry);
	return static_cast<s16>(0x8000 | pack16From8((e >> 16) & 0xFF, (e >> 8) & 0xFF, e & 0xFF));
}

// Output row y of height rows, bottom-up when flipped. Offsets in 64 bits: width × height of a
// large image does not fit an s32.
template <class T>
inline T* outputRow(T* out, s32 width, s32 height, s32 y, bool flip)
{
	// Flipped, y 0 of height 4 maps to row 3, so the first source row lands last.
	const s64 row = flip ? static_cast<s64>(height) - 1 - y : y;
	return out + row * static_cast<s64>(width);
}

inline bool badRowArguments(const void* in, const void* out, s32 width, s32 height)
{
	return !in || !out || width <= 0 || height <= 0;
}

template <class Fn>
void convertRun(const void* sP, s32 sN, void* dP, u32 srcBytes, u32 dstBytes, Fn convertOne)
{
	// Null buffers or a non-positive count write nothing. Otherwise each step moves both pointers
	// by their own pixel sizes, so the lambda sees one pixel's bytes at a time.
	if (!sP || !dP || sN <= 0)
		return;
	const u8* s = static_cast<const u8*>(sP);
	u8* d = static_cast<u8*>(dP);
	for (s32 i = 0; i < sN; ++i)
	{
		convertOne(s, d);
		s += srcBytes;
		d += dstBytes;
	}
}

void copyRun(const void* sP, s32 sN, void* dP, u32 bytesPerPixel)
{
	if (!sP || !dP || sN <= 0)
		return;
	// memmove rather than memcpy keeps same-format copies correct when the source and destination
	// overlap.
	std::memmove(dP, sP, static_cast<size_t>(sN) * bytesPerPixel);
}
} // namespace

void CColorConverter::convert1BitTo16Bit(const u8* in, s16* out, s32 width, s32 height, s32 linepad,
										 bool flip)
{
	if (badRowArguments(in, out, width, height))
		return;
	for (s32 y = 0; y < height; ++y)
	{
		s16* row = outputRow(out, width, height, y, flip);
		// Bits are read most significant first: shift counts down from 7, and the input moves to
		// the next byte after bit 0.
		s32 shift = 7;
		for (s32 x = 0; x < width; ++x)
		{
			// A set bit becomes opaque white 0xFFFF, and a clear bit becomes 0x8000, which has
			// only the alpha bit set.
			row[x] = static_cast<s16>(((*in >> shift) & 1) ? 0xFFFF : 0x8000);
			if (--shift < 0)
			{
				shift = 7;
				++in;
			}
		}
		if (shift != 7) // the row ended inside a byte: skip the rest of it
			++in;
		in += linepad;
	}
}

void CColorConverter::convert4BitTo16Bit(const u8* in, s16* out, s32 width, s32 height,
										 const s32* palette, s32 linepad, bool flip)
{
	if (badRowArguments(in, out, width, height) || !palette)
		return;
	for (s32 y = 0; y < height; ++y)
	{
		s16* row = outputRow(out, width, height, y, flip);
		// The high nibble is the first pixel of a byte. shift alternates between 4 and 0, and the
		// byte advances after the low nibble.
		s32 shift = 4;
		for (s32 x = 0; x < width; ++x)
		{
			row[x] = paletteTo16(palette[(*in >> shift) & 0xF]);
			if (shift == 0)
			{
				shift = 4;
				++in;
			}
			else
				shift = 0;
		}
		if (shift == 0) // odd width: the low nibble of the last byte is skipped
			++in;
		in += linepad;
	}
}

void CColorConverter::convert8BitTo16Bit(const u8* in, s16* out, s32 width, s32 height,
										 const s32* palette, s32 linepad, bool flip)
{
	if (badRowArguments(in, out, width, height) || !palette)
		return;
	for (s32 y = 0; y < height; ++y)
	{
		s16* row = outputRow(out, width, height, y, flip);
		// Each byte indexes the palette directly, so the palette needs an entry for every byte
		// value the image uses.
		for (s32 x = 0; x < width; ++x)
			row[x] = paletteTo16(palette[in[x]]);
		in += width;
		in += linepad;
	}
}

void CColorConverter::convert16BitTo16Bit(const s16* in, s16* out, s32 width, s32 height, s32 linepad,
										  bool flip)
{
	if (badRowArguments(in, out, width, height))
		return;
	for (s32 y = 0; y < height; ++y)
	{
		// Rows are copied whole. linepad is halved because in steps in 16-bit pixels.
		std::memcpy(outputRow(out, width, height, y, flip), in, static_cast<size_t>(width) * 2);
		in += width;
		in += linepad / 2;
	}
}

void CColorConverter::convert24BitTo24Bit(const u8* in, u8* out, s32 width, s32 height, s32 linepad,
										  bool flip, bool bgr)
{
	if (badRowArguments(in, out, width, height))
		return;
	// Row size is kept in 64 bits so that width × 3 times the row index cannot overflow an s32.
	const s64 rowBytes = static_cast<s64>(width) * 3;
	for (s32 y = 0; y < height; ++y)
	{
		u8* row = out + (flip ? static_cast<s64>(height) - 1 - y : y) * rowBytes;
		if (bgr)
		{
			// With bgr set, the first and third bytes of each pixel swap, turning B,G,R order into
			// R,G,B; green stays in place.
			for (s64 x = 0; x < rowBytes; x += 3)
			{
				row[x] = in[x + 2];
				row[x + 1] = in[x + 1];
				row[x + 2] = in[x];
			}
		}
		else
			std::memcpy(row, in, static_cast<size_t>(rowBytes));
		in += rowBytes;
		in += linepad;
	}
}

void CColorConverter::convert32BitTo32Bit(const s32* in, s32* out, s32 width, s32 height, s32 linepad,
										  bool flip)
{
	if (badRowArguments(in, out, width, height))
		return;
	for (s32 y = 0; y < height; ++y)
	{
		std::memcpy(outputRow(out, width, height, y, flip), in, static_cast<size_t>(width) * 4);
		in += width;
		in += linepad;
	}
}

void CColorConverter::convert_R8G8B8toR8G8B8A8(const u8* in, u8* out, s32 width, s32 height,
											   s32 linepad, bool flip, bool bgr)
{
	if (badRowArguments(in, out, width, height))
		return;
	// Output rows are width × 4 bytes, while the input advances 3 bytes per pixel plus linepad at
	// the end of each row.
	const s64 rowBytes = static_cast<s64>(width) * 4;
	for (s32 y = 0; y < height; ++y)
	{
		u8* row = out + (flip ? static_cast<s64>(height) - 1 - y : y) * rowBytes;
		for (s32 x = 0; x < width; ++x)
		{
			row[0] = bgr ? in[2] : in[0];
			row[1] = in[1];
			row[2] = bgr ? in[0] : in[2];
			// Alpha is opaque because the source has none.
			row[3] = 255;
			row += 4;
			in += 3;
		}
		in += linepad;
	}
}

void CColorConverter::convert_A8R8G8B8toR8G8B8A8(const s32* in, s32* out, s32 width, s32 height,
												 s32 linepad, bool flip)
{
	if (badRowArguments(in, out, width, height))
		return;
	for (s32 y = 0; y < height; ++y)
	{
		s32* row = outputRow(out, width, height, y, flip);
		for (s32 x = 0; x < width; ++x)
		{
			const u32 w = static_cast<u32>(in[x]);
			// Reverses the four bytes of each word: 0xAARRGGBB becomes 0xBBGGRRAA.
			row[x] = static_cast<s32>((w >> 24) | ((w >> 8) & 0xFF00) | ((w << 8) & 0xFF0000) | (w << 24));
		}
		in += width;
		in += linepad;
	}
}

void CColorConverter::convert16bitToA8R8G8B8andResize(const s16* in, s32* out, s32 newWidth,
													  s32 newHeight, s32 currentWidth,
													  s32 currentHeight)
{
	if (!in || !out || newWidth <= 0 || newHeight <= 0)
		return;
	// Nearest-sample scaling: each axis steps through the source by current size over new size.
	// Shrinking from 4 wide to 2 gives a step of 2, so output column 1 reads source column 2.
	const f32 sourceXStep = static_cast<f32>(currentWidth) / static_cast<f32>(newWidth);
	const f32 sourceYStep = static_cast<f32>(currentHeight) / static_cast<f32>(newHeight);
	for (s32 x = 0; x < newWidth; ++x)
	{
		f32 sy = 0.0f;
		for (s32 y = 0; y < newHeight; ++y)
		{
			// The source row is sy truncated, times currentWidth; x × step is added as a float and
			// the sum is truncated.
			const s32 index = static_cast<s32>(static_cast<f32>(static_cast<s32>(sy) * currentWidth) +
											   static_cast<f32>(x) * sourceXStep);
			const u32 t = static_cast<u16>(in[index]);
			// Each 5-bit channel shifts left three bits into its byte, so 31 becomes 248. The
			// alpha bit sets only bit 31.
			out[static_cast<s64>(y) * newWidth + x] = static_cast<s32>(
				((t & 0x8000) ? 0x80000000u : 0u) | (((t >> 10) & 0x1F) << 19) |
				(((t >> 5) & 0x1F) << 11) | ((t & 0x1F) << 3));
			sy += sourceYStep;
		}
	}
}

void CColorConverter::convert_A1R5G5B5toR8G8B8(const void* sP, s32 sN, void* dP)
{
	convertRun(sP, sN, dP, 2, 3, [](const u8* s, u8* d) {
		const u32 p = read16(s);
		// Channels shift left three bits without replication, so a full 31 becomes 248. Alpha is
		// dropped, and the bytes are written blue, green, red.
		d[0] = static_cast<u8>((p & 0x1F) << 3);
		d[1] = static_cast<u8>(((p >> 5) & 0x1F) << 3);
		d[2] = static_cast<u8>(((p >> 10) & 0x1F) << 3);
	});
}

void CColorConverter::convert_A1R5G5B5toB8G8R8(const void* sP, s32 sN, void* dP)
{
	convertRun(sP, sN, dP, 2, 3, [](const u8* s, u8* d) {
		const u32 p = read16(s);
		// The same widening, but the bytes are written red first.
		d[0] = static_cast<u8>(((p >> 10) & 0x1F) << 3);
		d[1] = static_cast<u8>(((p >> 5) & 0x1F) << 3);
		d[2] = static_cast<u8>((p & 0x1F) << 3);
	});
}

void CColorConverter::convert_A1R5G5B5toA8R8G8B8(const void* sP, s32 sN, void* dP)
{
	convertRun(sP, sN, dP, 2, 4, [](const u8* s, u8* d) {
		const u32 p = read16(s);
		// The alpha bit becomes 0xFF or 0. Channels go through replicate5, so 31 maps to 255 here,
		// unlike in the three-byte conversions.
		write32(d, ((p & 0x8000) ? 0xFF000000u : 0u) | (replicate5((p >> 10) & 0x1F) << 16) |
					   (replicate5((p >> 5) & 0x1F) << 8) | replicate5(p & 0x1F));
	});
}

void CColorConverter::convert_A1R5G5B5toA1R5G5B5(const void* sP, s32 sN, void* dP)
{
	copyRun(sP, sN, dP, 2);
}

void CColorConverter::convert_A1R5G5B5toR5G6B5(const void* sP, s32 sN, void* dP)
{
	convertRun(sP, sN, dP, 2, 2, [](const u8* s, u8* d) {
		const u32 p = read16(s);
		// Red and green shift up one bit into their 565 positions, with green's new low bit 0.
		// Blue stays, and alpha is dropped.
		write16(d, ((p & 0x7C00) << 1) | ((p & 0x3E0) << 1) | (p & 0x1F));
	});
}

void CColorConverter::convert_A8R8G8B8toR8G8B8(const void* sP, s32 sN, void* dP)
{
	convertRun(sP, sN, dP, 4, 3, [](const u8* s, u8* d) {
		// memory order of the argb word is b, g, r, a
		d[0] = s[2];
		d[1] = s[1];
		d[2] = s[0];
	});
}

void CColorConverter::convert_A8R8G8B8toB8G8R8(const void* sP, s32 sN, void* dP)
{
	convertRun(sP, sN, dP, 4, 3, [](const u8* s, u8* d) {
		// Copies the memory bytes b, g, r unchanged, the reverse order of the converter above.
		d[0] = s[0];
		d[1] = s[1];
		d[2] = s[2];
	});
}

void CColorConverter::convert_A8R8G8B8toA8R8G8B8(const void* sP, s32 sN, void* dP)
{
	copyRun(sP, sN, dP, 4);
}

void CColorConverter::convert_A8R8G8B8toA1R5G5B5(const void* sP, s32 sN, void* dP)
{
	convertRun(sP, sN, dP, 4, 2, [](const u8* s, u8* d) {
		const u32 w = read32(s);
		// Bit 31 moves to bit 15, so any alpha of 0x80 or more sets the alpha bit.
		write16(d, ((w & 0x80000000u) >> 16) | pack16From8((w >> 16) & 0xFF, (w >> 8) & 0xFF, w & 0xFF));
	});
}

void CColorConverter::convert_A8R8G8B8toR8G8B8A8(const void* sP, s32 sN, void* dP)
{
	convertRun(sP, sN, dP, 4, 4, [](const u8* s, u8* d) {
		const u32 w = read32(s);
		// Rotates each word left by eight bits: 0xAARRGGBB becomes 0xRRGGBBAA.
		write32(d, (w << 8) | (w >> 24));
	});
}

void CColorConverter::convert_A8R8G8B8toR5G6B5(const void* sP, s32 sN, void* dP)
{
	convertRun(sP, sN, dP, 4, 2, [](const u8* s, u8* d) {
		const u32 w = read32(s);
		write16(d, pack565From8((w >> 16) & 0xFF, (w >> 8) & 0xFF, w & 0xFF));
	});
}

void CColorConverter::convert_A8R8G8B8toR3G3B2(const void* sP, s32 sN, void* dP)
{
	convertRun(sP, sN, dP, 4, 1, [](const u8* s, u8* d) {
		const u32 w = read32(s);
		const u32 r = (w >> 16) & 0xFF;
		const u32 g = (w >> 8) & 0xFF;
		const u32 b = w & 0xFF;
		// Keeps the top three bits of red and green and the top two of blue: (255,255,255) gives
		// 0xE0|0x1C|0x3 = 0xFF.
		d[0] = static_cast<u8>(((r >> 5) << 5) | ((g >> 5) << 2) | (b >> 6));
	});
}

void CColorConverter::convert_R8G8B8toR8G8B8(const void* sP, s32 sN, void* dP)
{
	copyRun(sP, sN, dP, 3);
}

void CColorConverter::convert_R8G8B8toA8R8G8B8(const void* sP, s32 sN, void* dP)
{
	convertRun(sP, sN, dP, 3, 4, [](const u8* s, u8* d) {
		// Source byte 0 goes to red at bits 16-23, and alpha is 0xFF.
		write32(d, 0xFF000000u | (static_cast<u32>(s[0]) << 16) | (static_cast<u32>(s[1]) << 8) | s[2]);
	});
}

void CColorConverter::convert_R8G8B8toA1R5G5B5(const void* sP, s32 sN, void* dP)
{
	convertRun(sP, sN, dP, 3, 2,
			   [](const u8* s, u8* d) { write16(d, 0x8000 | pack16From8(s[0], s[1], s[2])); });
}

void CColorConverter::convert_R8G8B8toR5G6B5(const void* sP, s32 sN, void* dP)
{
	convertRun(sP, sN, dP, 3, 2, [](const u8* s, u8* d) { write16(d, pack565From8(s[0], s[1], s[2])); });
}

void CColorConverter::convert_R5G6B5toR5G6B5(const void* sP, s32 sN, void* dP)
{
	copyRun(sP, sN, dP, 2);
}

void CColorConverter::convert_R5G6B5toR8G8B8(const void* sP, s32 sN, void* dP)
{
	convertRun(sP, sN, dP, 2, 3, [](const u8* s, u8* d) {
		const u32 p = read16(s);
		d[0] = static_cast<u8>(((p >> 11) & 0x1F) << 3);
		// Green has six bits, so it shifts by two: 63 gives 252.
		d[1] = static_cast<u8>(((p >> 5) & 0x3F) << 2);
		d[2] = static_cast<u8>((p & 0x1F) << 3);
	});
}

void CColorConverter::convert_R5G6B5toB8G8R8(const void* sP, s32 sN, void* dP)
{
	convertRun(sP, sN, dP, 2, 3, [](const u8* s, u8* d) {
		const u32 p = read16(s);
		d[0] = static_cast<u8>((p & 0x1F) << 3);
		d[1] = static_cast<u8>(((p >> 5) & 0x3F) << 2);
		d[2] = static_cast<u8>(((p >> 11) & 0x1F) << 3);
	});
}

void CColorConverter::convert_R5G6B5toA8R8G8B8(const void* sP, s32 sN, void* dP)
{
	convertRun(sP, sN, dP, 2, 4, [](const u8* s, u8* d) {
		const u32 p = read16(s);
		write32(d, 0xFF000000u | ((((p >> 11) & 0x1F) << 3) << 16) | ((((p >> 5) & 0x3F) << 2) << 8) |
					   ((p & 0x1F) << 3));
	});
}

void CColorConverter::convert_R5G6B5toA1R5G5B5(const void* sP, s32 sN, void* dP)
{
	convertRun(sP, sN, dP, 2, 2, [](const u8* s, u8* d) {
		const u32 p = read16(s);
		// Green drops its lowest bit (shift 6 instead of 5) to fit in five bits, and the alpha bit
		// is set.
		write16(d, 0x8000 | (((p >> 11) & 0x1F) << 10) | (((p >> 6) & 0x1F) << 5) | (p & 0x1F));
	});
}

void CColorConverter::convert_viaFormat(const void* sP, ECOLOR_FORMAT sF, s32 sN, void* dP,
										ECOLOR_FORMAT dF)
{
	typedef void (*RunConverter)(const void*, s32, void*);
	// Rows: source format 0 to 3; columns: destination format 0 to 4. Every ECF_R8G8B8
	// destination is filled red first: the A1R5G5B5 row uses the converter that writes red first.
	static const RunConverter table[4][5] = {
		{convert_A1R5G5B5toA1R5G5B5, convert_A1R5G5B5toR5G6B5, convert_A1R5G5B5toB8G8R8,
		 convert_A1R5G5B5toA8R8G8B8, nullptr},
		{convert_R5G6B5toA1R5G5B5, convert_R5G6B5toR5G6B5, convert_R5G6B5toR8G8B8,
		 convert_R5G6B5toA8R8G8B8, nullptr},
		{convert_R8G8B8toA1R5G5B5, convert_R8G8B8toR5G6B5, convert_R8G8B8toR8G8B8,
		 convert_R8G8B8toA8R8G8B8, nullptr},
		{convert_A8R8G8B8toA1R5G5B5, convert_A8R8G8B8toR5G6B5, convert_A8R8G8B8toR8G8B8,
		 convert_A8R8G8B8toA8R8G8B8, convert_A8R8G8B8toR8G8B8A8},
	};
	// The enum values index the table directly, so its rows and columns must follow the
	// ECOLOR_FORMAT order.
	const s32 s = static_cast<s32>(sF);
	const s32 d = static_cast<s32>(dF);
	// Formats outside the table do nothing. So do the empty cells, which are the fifth-column
	// destination for every source except the last row.
	if (s < 0 || s > 3 || d < 0 || d > 4 || !table[s][d])
		return;
	table[s][d](sP, sN, dP);
}

} // namespace video
} // namespace zad
