#pragma once
// The conversions every attribute kind shares, so that an integer, a float or a text reads
// the same whichever attribute holds it.
#include "SColor.h"
#include "zadString.h"
#include "zadTypes.h"

namespace zad
{
namespace io
{
//! Truncation toward zero; beyond the 32-bit range the nearest limit, a NaN 0.
s32 attributeFloatToInt(f32 value);

//! "%0.6f": always six digits after the point.
core::stringc attributeFloatText(f32 value);

//! The engine number grammar (optional '-', digits, '.', digits, 'e' exponent only after a
//! fraction); no white space, no '+'. A null text gives 0.
f32 attributeParseFloat(const c8* text);

//! strtol with base 10, clamped to the 32-bit range. A null text gives 0.
s32 attributeParseInt(const c8* text);

//! Copies text into a caller's buffer of targetSize characters, cutting it so that the
//! terminator always fits. Nothing is written when the buffer is null or has no room.
void attributeCopyText(const c8* text, c8* target, u32 targetSize);
void attributeCopyText(const wchar_t* text, wchar_t* target, u32 targetSize);

//! A colour from its four 8-bit channels (each value cut to its low 8 bits).
video::SColor attributeMakeColor(u32 red, u32 green, u32 blue, u32 alpha);
//! A float colour from its four channels.
video::SColorf attributeMakeColorf(f32 red, f32 green, f32 blue, f32 alpha);
//! The 8-bit channels of a colour.
void attributeColorChannels(const video::SColor& color, u32& red, u32& green, u32& blue, u32& alpha);
} // namespace io
} // namespace zad
