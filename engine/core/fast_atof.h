#pragma once
// Fast decimal reader of a fixed small syntax: an optional '-', digits, then optionally '.'
// with fraction digits and, only after such a fraction, a lower-case 'e' with an optional
// '-' and exponent digits. No '+', no leading white space; the first character that does
// not fit ends the number.
#include "zadTypes.h"

namespace zad
{
namespace core
{
//! Entry 0 is 0; entry k (1 to 15) is the float nearest 10 to the power −k.
extern const f32 fast_atof_table[16];

//! The float value of the number at the start of text; 0 when there is none (or text is
//! null). Fraction digits past the 15th are read over and ignored; magnitudes beyond the
//! float range saturate at the largest finite float.
f32 fast_atof(const c8* text);

//! As fast_atof, storing the value in out; returns the position after the number.
const c8* fast_atof_move(const c8* text, f32& out);

} // namespace core
} // namespace zad
