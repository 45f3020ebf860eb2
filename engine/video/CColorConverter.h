#pragma once
// Pixel conversions between the colour formats. Row converters turn file rows into image rows
// (optional vertical flip, palette lookup, line padding); run converters convert count pixels
// between two formats. None of them allocates or keeps state: the scaled image copy calls the
// run converters once per pixel.
#include "EColorFormat.h"
#include "zadTypes.h"

namespace zad
{
namespace video
{

class CColorConverter
{
public:
	// Row converters. A null input, output or palette does nothing. With flip set the output is
	// filled bottom-up. After each input row the input skips linepad further units (bytes unless
	// stated otherwise). Output rows are packed, width pixels each.

	//! Most significant bit first; a set bit gives opaque white 0xFFFF, a clear one opaque black
	//! 0x8000 (ECF_A1R5G5B5). A row ending inside a byte skips the rest of that byte.
	static void convert1BitTo16Bit(const u8* in, s16* out, s32 width, s32 height, s32 linepad = 0,
								   bool flip = false);
	//! High nibble first; palette entries hold red 16-23, green 8-15, blue 0-7. Always opaque.
	static void convert4BitTo16Bit(const u8* in, s16* out, s32 width, s32 height, const s32* palette,
								   s32 linepad = 0, bool flip = false);
	static void convert8BitTo16Bit(const u8* in, s16* out, s32 width, s32 height, const s32* palette,
								   s32 linepad = 0, bool flip = false);
	//! linepad is in bytes: the input skips linepad / 2 pixels.
	static void convert16BitTo16Bit(const s16* in, s16* out, s32 width, s32 height, s32 linepad = 0,
									bool flip = false);
	//! With bgr set the first and third byte of every pixel change places.
	static void convert24BitTo24Bit(const u8* in, u8* out, s32 width, s32 height, s32 linepad = 0,
									bool flip = false, bool bgr = false);
	//! linepad is in 32-bit words.
	static void convert32BitTo32Bit(const s32* in, s32* out, s32 width, s32 height, s32 linepad = 0,
									bool flip = false);
	//! Output rows are width × 4 bytes; alpha 255.
	static void convert_R8G8B8toR8G8B8A8(const u8* in, u8* out, s32 width, s32 height, s32 linepad = 0,
										 bool flip = false, bool bgr = false);
	//! Each word byte-reversed; linepad is in 32-bit words.
	static void convert_A8R8G8B8toR8G8B8A8(const s32* in, s32* out, s32 width, s32 height,
										   s32 linepad = 0, bool flip = false);

	//! Nearest-sample resize of ECF_A1R5G5B5 pixels into argb words; alpha becomes 0x80 (not 0xFF)
	//! for opaque pixels, the colour channels are shifted (low three bits 0).
	static void convert16bitToA8R8G8B8andResize(const s16* in, s32* out, s32 newWidth, s32 newHeight,
												s32 currentWidth, s32 currentHeight);

	// Run converters: count pixels from source to destination; a count of 0 or less does nothing.

	//! Writes blue first.
	static void convert_A1R5G5B5toR8G8B8(const void* sP, s32 sN, void* dP);
	//! Writes red first.
	static void convert_A1R5G5B5toB8G8R8(const void* sP, s32 sN, void* dP);
	static void convert_A1R5G5B5toA8R8G8B8(const void* sP, s32 sN, void* dP);
	static void convert_A1R5G5B5toA1R5G5B5(const void* sP, s32 sN, void* dP);
	static void convert_A1R5G5B5toR5G6B5(const void* sP, s32 sN, void* dP);

	static void convert_A8R8G8B8toR8G8B8(const void* sP, s32 sN, void* dP);
	static void convert_A8R8G8B8toB8G8R8(const void* sP, s32 sN, void* dP);
	static void convert_A8R8G8B8toA8R8G8B8(const void* sP, s32 sN, void* dP);
	static void convert_A8R8G8B8toA1R5G5B5(const void* sP, s32 sN, void* dP);
	static void convert_A8R8G8B8toR8G8B8A8(const void* sP, s32 sN, void* dP);
	static void convert_A8R8G8B8toR5G6B5(const void* sP, s32 sN, void* dP);
	static void convert_A8R8G8B8toR3G3B2(const void* sP, s32 sN, void* dP);

	static void convert_R8G8B8toR8G8B8(const void* sP, s32 sN, void* dP);
	static void convert_R8G8B8toA8R8G8B8(const void* sP, s32 sN, void* dP);
	static void convert_R8G8B8toA1R5G5B5(const void* sP, s32 sN, void* dP);
	static void convert_R8G8B8toR5G6B5(const void* sP, s32 sN, void* dP);

	static void convert_R5G6B5toR5G6B5(const void* sP, s32 sN, void* dP);
	static void convert_R5G6B5toR8G8B8(const void* sP, s32 sN, void* dP);
	static void convert_R5G6B5toB8G8R8(const void* sP, s32 sN, void* dP);
	static void convert_R5G6B5toA8R8G8B8(const void* sP, s32 sN, void* dP);
	static void convert_R5G6B5toA1R5G5B5(const void* sP, s32 sN, void* dP);

	//! Converts count pixels by the run converter of the pair. Pairs without a converter (any
	//! source from ECF_R8G8B8A8 up, any destination from ECF_A8 up, and the 16-bit and 24-bit
	//! sources into ECF_R8G8B8A8) write nothing.
	static void convert_viaFormat(const void* sP, ECOLOR_FORMAT sF, s32 sN, void* dP, ECOLOR_FORMAT dF);
};

} // namespace video
} // namespace zad
