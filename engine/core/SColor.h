#pragma once
// The engine's colours. SColor lives below the video layer because attribute sets carry colours;
// the conversions between pixel formats stay with the video layer (CColorConverter).
#include "zadTypes.h"

namespace zad
{
namespace video
{

//! Four unsigned bytes in the memory order red, green, blue, alpha: the order in which GL takes
//! an RGBA colour of unsigned bytes. Read as a little-endian 32-bit word (the "word" below), red
//! is bits 0-7 and alpha bits 24-31. The argb word (alpha << 24 | red << 16 | green << 8 | blue)
//! is a separate packing, used by ECF_A8R8G8B8 pixels and software blits.
struct SColor
{
	u8 Red;
	u8 Green;
	u8 Blue;
	u8 Alpha;

	//! All four channels 0: transparent black.
	SColor() : Red(0), Green(0), Blue(0), Alpha(0) {}

	//! Channels in the argument order alpha, red, green, blue; each keeps its low 8 bits.
	SColor(u32 a, u32 r, u32 g, u32 b)
		: Red(static_cast<u8>(r)), Green(static_cast<u8>(g)), Blue(static_cast<u8>(b)),
		  Alpha(static_cast<u8>(a))
	{
	}

	//! From the little-endian word: red in bits 0-7, alpha in bits 24-31.
	explicit SColor(u32 word) { setWord(word); }

	u32 getRed() const { return Red; }
	u32 getGreen() const { return Green; }
	u32 getBlue() const { return Blue; }
	u32 getAlpha() const { return Alpha; }

	void setRed(u32 r) { Red = static_cast<u8>(r); }
	void setGreen(u32 g) { Green = static_cast<u8>(g); }
	void setBlue(u32 b) { Blue = static_cast<u8>(b); }
	void setAlpha(u32 a) { Alpha = static_cast<u8>(a); }

	void set(u32 a, u32 r, u32 g, u32 b)
	{
		Red = static_cast<u8>(r);
		Green = static_cast<u8>(g);
		Blue = static_cast<u8>(b);
		Alpha = static_cast<u8>(a);
	}

	//! The four bytes read as a little-endian word (independent of the host's byte order).
	u32 getWord() const
	{
		return static_cast<u32>(Red) | (static_cast<u32>(Green) << 8) |
			   (static_cast<u32>(Blue) << 16) | (static_cast<u32>(Alpha) << 24);
	}

	void setWord(u32 word)
	{
		Red = static_cast<u8>(word);
		Green = static_cast<u8>(word >> 8);
		Blue = static_cast<u8>(word >> 16);
		Alpha = static_cast<u8>(word >> 24);
	}

	//! The argb word of ECF_A8R8G8B8 pixels.
	u32 toARGB() const
	{
		return (static_cast<u32>(Alpha) << 24) | (static_cast<u32>(Red) << 16) |
			   (static_cast<u32>(Green) << 8) | static_cast<u32>(Blue);
	}

	static SColor fromARGB(u32 argb)
	{
		return SColor(argb >> 24, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
	}

	bool operator==(const SColor& other) const { return getWord() == other.getWord(); }
	bool operator!=(const SColor& other) const { return getWord() != other.getWord(); }

	//! Each channel is this × d + other × (1 − d) with d clamped to [0, 1], computed in float,
	//! clamped to [0, 255] and truncated.
	SColor getInterpolated(const SColor& other, f32 d) const
	{
		if (!(d > 0.0f)) // also catches NaN
			d = 0.0f;
		if (d > 1.0f)
			d = 1.0f;
		const f32 inv = 1.0f - d;
		return SColor(mix(Alpha, other.Alpha, d, inv), mix(Red, other.Red, d, inv),
					  mix(Green, other.Green, d, inv), mix(Blue, other.Blue, d, inv));
	}

private:
	static u32 mix(u8 mine, u8 theirs, f32 d, f32 inv)
	{
		f32 v = static_cast<f32>(mine) * d + static_cast<f32>(theirs) * inv;
		if (v < 0.0f)
			v = 0.0f;
		if (v > 255.0f)
			v = 255.0f;
		return static_cast<u32>(v);
	}
};

static_assert(sizeof(SColor) == 4, "SColor is four bytes, copied as such");

//! Floating-point colour of lights and ambient light: r, g, b, a, each 0.0 to 1.0 for a normal
//! colour; handed to GL as four floats in this order.
struct SColorf
{
	f32 r;
	f32 g;
	f32 b;
	f32 a;

	SColorf() : r(0.0f), g(0.0f), b(0.0f), a(1.0f) {}
	SColorf(f32 red, f32 green, f32 blue, f32 alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
};

static_assert(sizeof(SColorf) == 16, "SColorf is four packed floats");

} // namespace video
} // namespace zad
