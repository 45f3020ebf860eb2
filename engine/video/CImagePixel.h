#pragma once
// Pixel packings and blends of the software images, shared by CImage and its blitter. 16- and
// 32-bit pixels are little-endian words; they are moved with memcpy because image rows need not
// be aligned, which on the little-endian targets of this engine is a plain load or store.
#include "SColor.h"
#include "zadTypes.h"

#include <cstring>

#if defined(__BYTE_ORDER__) && defined(__ORDER_BIG_ENDIAN__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
#error "The software images assume a little-endian host"
#endif

namespace zad
{
namespace video
{
namespace pixel
{

inline u32 load16(const void* p)
{
	u16 v;
	std::memcpy(&v, p, 2);
	return v;
}

inline void store16(void* p, u32 v)
{
	const u16 w = static_cast<u16>(v);
	std::memcpy(p, &w, 2);
}

inline u32 load32(const void* p)
{
	u32 v;
	std::memcpy(&v, p, 4);
	return v;
}

inline void store32(void* p, u32 v)
{
	std::memcpy(p, &v, 4);
}

//! 5-bit channel widened by repeating its top three bits (31 -> 255).
inline u32 replicate5(u32 c)
{
	return (c << 3) | (c >> 2);
}

//! Alpha 0-255 widened to 0-256, so that 255 means "all of the colour".
inline u32 widenAlpha(u32 alpha)
{
	return alpha + (alpha >> 7);
}

//! argb word to ECF_A1R5G5B5: bit 15 from bit 31, channels narrowed.
inline u32 argbTo1555(u32 argb)
{
	return ((argb >> 16) & 0x8000) | ((argb >> 9) & 0x7C00) | ((argb >> 6) & 0x3E0) | ((argb >> 3) & 0x1F);
}

//! ECF_A1R5G5B5 to the argb word, widened by replication, alpha 255 or 0.
inline u32 a1555ToArgb(u32 c)
{
	return ((c & 0x8000) ? 0xFF000000u : 0u) | (replicate5((c >> 10) & 0x1F) << 16) |
		   (replicate5((c >> 5) & 0x1F) << 8) | replicate5(c & 0x1F);
}

//! Colour to ECF_A1R5G5B5: bit 15 when alpha is non-zero.
inline u32 colorTo1555(const SColor& c)
{
	return (c.getAlpha() ? 0x8000u : 0u) | ((c.getRed() >> 3) << 10) | ((c.getGreen() >> 3) << 5) |
		   (c.getBlue() >> 3);
}

inline u32 colorTo565(const SColor& c)
{
	return ((c.getRed() >> 3) << 11) | ((c.getGreen() >> 2) << 5) | (c.getBlue() >> 3);
}

inline u32 rotateLeft8(u32 v)
{
	return (v << 8) | (v >> 24);
}

//! Each of red-and-blue and green becomes d + ((s - d) × a ÷ 256) in unsigned arithmetic on the
//! masked fields; a is 0-256. The result's alpha byte is 0.
inline u32 blend32(u32 s, u32 d, u32 a)
{
	const u32 rb = ((d & 0xFF00FF) + ((((s & 0xFF00FF) - (d & 0xFF00FF)) * a) >> 8)) & 0xFF00FF;
	const u32 g = ((d & 0xFF00) + ((((s & 0xFF00) - (d & 0xFF00)) * a) >> 8)) & 0xFF00;
	return rb | g;
}

//! The 16-bit form of blend32 with a5 in 0-32; bit 15 of the result is 0.
inline u32 blend16(u32 s, u32 d, u32 a5)
{
	const u32 rb = ((d & 0x7C1F) + ((((s & 0x7C1F) - (d & 0x7C1F)) * a5) >> 5)) & 0x7C1F;
	const u32 g = ((d & 0x3E0) + ((((s & 0x3E0) - (d & 0x3E0)) * a5) >> 5)) & 0x3E0;
	return rb | g;
}

} // namespace pixel
} // namespace video
} // namespace zad
