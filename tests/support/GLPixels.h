#pragma once
// Pixels read back from the current GL ES context of a 320x480 window: window coordinates have
// a top-left origin, colours compare within the error of a 16-bit colour buffer.
#include <GLES/gl.h>

#include <string>

#include "SColor.h"
#include "zadTypes.h"

namespace zadtest
{
const zad::s32 kWindowWidth = 320;
const zad::s32 kWindowHeight = 480;

//! The colour at window pixel (x, y), top-left origin.
inline zad::video::SColor readPixel(zad::s32 x, zad::s32 y)
{
	zad::u8 rgba[4] = {0, 0, 0, 0};
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(x, kWindowHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
	return zad::video::SColor(rgba[3], rgba[0], rgba[1], rgba[2]);
}

//! Window pixel (top-left origin) of a point in clip space.
inline void clipToPixel(zad::f32 x, zad::f32 y, zad::s32& px, zad::s32& py)
{
	px = static_cast<zad::s32>((x + 1.0f) * 0.5f * kWindowWidth);
	py = static_cast<zad::s32>((1.0f - (y + 1.0f) * 0.5f) * kWindowHeight);
}

//! Within the error of a 16-bit colour buffer.
inline bool nearRgb(zad::video::SColor a, zad::u32 r, zad::u32 g, zad::u32 b)
{
	auto d = [](zad::u32 x, zad::u32 y) { return x > y ? x - y : y - x; };
	return d(a.getRed(), r) < 14 && d(a.getGreen(), g) < 14 && d(a.getBlue(), b) < 14;
}

//! "(r,g,b)" for failure messages.
inline std::string rgbText(zad::video::SColor c)
{
	return "(" + std::to_string(c.getRed()) + "," + std::to_string(c.getGreen()) + "," + std::to_string(c.getBlue()) +
		   ")";
}
} // namespace zadtest
