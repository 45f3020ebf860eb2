/*
 * Each function here is a standalone conversion that every attribute kind calls: float-to-integer
 * clamping, float text, null-tolerant number parsing, bounded text copies for both character
 * widths, and colour channel packing, with no shared state.
 */
#include "attributeConversions.h"
#include "fast_atof.h"
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace zad
{
namespace io
{
// For example 3.9 gives 3, -3.9 gives -3, and 3e9 gives INT_MAX.
s32 attributeFloatToInt(f32 value)
{
	if (std::isnan(value))
		return 0;
	// Compared in double: INT_MAX is not representable as a float.
	const f64 wide = value;
	if (wide >= static_cast<f64>(INT_MAX))
		return INT_MAX;
	if (wide <= static_cast<f64>(INT_MIN))
		return INT_MIN;
	return static_cast<s32>(value);
}

core::stringc attributeFloatText(f32 value)
{
	c8 buffer[255];
	snprintf(buffer, sizeof(buffer), "%0.6f", static_cast<f64>(value));
	return core::stringc(buffer);
}

f32 attributeParseFloat(const c8* text)
{
	if (!text)
		return 0.f;
	return core::fast_atof(text);
}

s32 attributeParseInt(const c8* text)
{
	if (!text)
		return 0;
	// Parsing stops at the first non-digit, so "12abc" gives 12 and "abc" gives 0; the clamp
	// matters where long is wider than 32 bits.
	const long value = strtol(text, nullptr, 10);
	if (value > INT_MAX)
		return INT_MAX;
	if (value < INT_MIN)
		return INT_MIN;
	return static_cast<s32>(value);
}

namespace
{
template <class T>
void copyText(const T* text, T* target, u32 targetSize)
{
	if (!target || targetSize == 0)
		return;
	u32 i = 0;
	if (text)
	{
		// The i + 1 test keeps one slot for the terminator: "hello" into a buffer of 4 becomes
		// "hel".
		for (; i + 1 < targetSize && text[i]; ++i)
			target[i] = text[i];
	}
	target[i] = 0;
}
} // namespace

void attributeCopyText(const c8* text, c8* target, u32 targetSize)
{
	copyText(text, target, targetSize);
}

void attributeCopyText(const wchar_t* text, wchar_t* target, u32 targetSize)
{
	copyText(text, target, targetSize);
}

video::SColor attributeMakeColor(u32 red, u32 green, u32 blue, u32 alpha)
{
	// SColor takes alpha first, so the channels are reordered here.
	return video::SColor(alpha, red, green, blue);
}

video::SColorf attributeMakeColorf(f32 red, f32 green, f32 blue, f32 alpha)
{
	return video::SColorf(red, green, blue, alpha);
}

void attributeColorChannels(const video::SColor& color, u32& red, u32& green, u32& blue, u32& alpha)
{
	red = color.getRed();
	green = color.getGreen();
	blue = color.getBlue();
	alpha = color.getAlpha();
}
} // namespace io
} // namespace zad
