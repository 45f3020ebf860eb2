#pragma once
// Shared constants and small numeric helpers of the engine's value types.
#include "zadTypes.h"

#include <cmath>

namespace zad
{
namespace core
{
//! Two floats are equal when each lies within this of the other, bounds included.
const f32 ROUNDING_ERROR_32 = 0.000001f;
//! Tolerance of double-precision tests (the determinant of plane intersection).
const f64 ROUNDING_ERROR_64 = 0.00000001;

const f32 PI = 3.14159265359f;
const f32 RECIPROCAL_PI = 1.0f / PI;
const f32 HALF_PI = PI / 2.0f;
const f64 PI64 = 3.1415926535897932384626433832795028841971693993751;
const f64 RECIPROCAL_PI64 = 1.0 / PI64;

//! The float nearest pi / 180 (0.017453292).
const f32 DEGTORAD = static_cast<f32>(PI64 / 180.0);
const f32 RADTODEG = static_cast<f32>(180.0 / PI64);
const f64 DEGTORAD64 = PI64 / 180.0;
const f64 RADTODEG64 = 180.0 / PI64;

//! Quaternions whose dot product lies within this of 1 are blended linearly by slerp.
const f32 QUATERNION_SLERP_THRESHOLD = 0.05f;

//! Default tolerance of equals(): exact for integers.
template <class T>
inline T roundingError()
{
	return T(0);
}

template <>
inline f32 roundingError<f32>()
{
	return ROUNDING_ERROR_32;
}

template <>
inline f64 roundingError<f64>()
{
	return ROUNDING_ERROR_64;
}

//! True when a and b lie within tolerance of each other, bounds included.
template <class T>
inline bool equals(const T a, const T b, const T tolerance = roundingError<T>())
{
	return (a + tolerance >= b) && (a - tolerance <= b);
}

template <class T>
inline bool iszero(const T a, const T tolerance = roundingError<T>())
{
	return (a < T(0) ? -a : a) <= tolerance;
}

template <class T>
inline const T& min_(const T& a, const T& b)
{
	return a < b ? a : b;
}

template <class T>
inline const T& min_(const T& a, const T& b, const T& c)
{
	return a < b ? min_(a, c) : min_(b, c);
}

template <class T>
inline const T& max_(const T& a, const T& b)
{
	return a < b ? b : a;
}

template <class T>
inline const T& max_(const T& a, const T& b, const T& c)
{
	return a < b ? max_(b, c) : max_(a, c);
}

template <class T>
inline T abs_(const T& a)
{
	return a < T(0) ? -a : a;
}

//! value limited to [low, high].
template <class T>
inline const T clamp(const T& value, const T& low, const T& high)
{
	return min_(max_(value, low), high);
}

//! Linear blend: a at t = 0, b at t = 1.
template <class T>
inline T lerp(const T& a, const T& b, const f32 t)
{
	return static_cast<T>(a * (1.f - t) + b * t);
}

inline f32 squareroot(const f32 f)
{
	return sqrtf(f);
}

inline f64 squareroot(const f64 f)
{
	return sqrt(f);
}

inline f32 reciprocal_squareroot(const f32 f)
{
	return 1.f / sqrtf(f);
}

inline f64 reciprocal_squareroot(const f64 f)
{
	return 1.0 / sqrt(f);
}

inline f32 reciprocal(const f32 f)
{
	return 1.f / f;
}

inline f64 reciprocal(const f64 f)
{
	return 1.0 / f;
}

//! Float to integer as the engine converts everywhere: truncation toward zero.
inline s32 truncate32(const f32 x)
{
	return static_cast<s32>(x);
}

inline s32 floor32(const f32 x)
{
	return static_cast<s32>(floorf(x));
}

inline s32 ceil32(const f32 x)
{
	return static_cast<s32>(ceilf(x));
}

inline s32 round32(const f32 x)
{
	return static_cast<s32>(floorf(x + 0.5f));
}

} // namespace core
} // namespace zad
