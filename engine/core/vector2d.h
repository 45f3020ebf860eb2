/*
 * Provides a 2D vector value type with per-coordinate arithmetic, tolerant comparison, length and
 * distance queries, rotation, normalisation and interpolation. The * and / operators between two
 * vectors act on each coordinate separately; they are not dot products. Length, rotation,
 * normalisation and interpolation compute in f64 and cast back to T, so integer vectors get
 * truncated results.
 */
#pragma once
// Two-component vector: texture coordinates, 2D directions and points.
#include "zadMath.h"

#include <type_traits>

namespace zad
{
namespace core
{
template <class T>
class vector2d
{
public:
	vector2d() : X(0), Y(0) {}
	vector2d(T nx, T ny) : X(nx), Y(ny) {}
	// Explicit, so a bare scalar never converts to a vector implicitly.
	explicit vector2d(T n) : X(n), Y(n) {}

	vector2d<T> operator-() const { return vector2d<T>(-X, -Y); }

	vector2d<T> operator+(const vector2d<T>& other) const { return vector2d<T>(X + other.X, Y + other.Y); }
	vector2d<T>& operator+=(const vector2d<T>& other)
	{
		X += other.X;
		Y += other.Y;
		return *this;
	}
	vector2d<T> operator-(const vector2d<T>& other) const { return vector2d<T>(X - other.X, Y - other.Y); }
	vector2d<T>& operator-=(const vector2d<T>& other)
	{
		X -= other.X;
		Y -= other.Y;
		return *this;
	}
	// Per coordinate: (2, 3) * (4, 5) is (8, 15).
	vector2d<T> operator*(const vector2d<T>& other) const { return vector2d<T>(X * other.X, Y * other.Y); }
	vector2d<T>& operator*=(const vector2d<T>& other)
	{
		X *= other.X;
		Y *= other.Y;
		return *this;
	}
	vector2d<T> operator*(const T v) const { return vector2d<T>(X * v, Y * v); }
	vector2d<T>& operator*=(const T v)
	{
		X *= v;
		Y *= v;
		return *this;
	}
	vector2d<T> operator/(const vector2d<T>& other) const { return vector2d<T>(X / other.X, Y / other.Y); }
	vector2d<T>& operator/=(const vector2d<T>& other)
	{
		X /= other.X;
		Y /= other.Y;
		return *this;
	}
	vector2d<T> operator/(const T v) const { return vector2d<T>(X / v, Y / v); }
	vector2d<T>& operator/=(const T v)
	{
		X /= v;
		Y /= v;
		return *this;
	}

	//! Each coordinate equal within the float tolerance (exact for integers).
	bool operator==(const vector2d<T>& other) const { return equals(other); }
	bool operator!=(const vector2d<T>& other) const { return !equals(other); }

	bool equals(const vector2d<T>& other, const T tolerance = roundingError<T>()) const
	{
		return core::equals(X, other.X, tolerance) && core::equals(Y, other.Y, tolerance);
	}

	vector2d<T>& set(T nx, T ny)
	{
		X = nx;
		Y = ny;
		return *this;
	}
	vector2d<T>& set(const vector2d<T>& p) { return set(p.X, p.Y); }

	// Computes through f64 and casts back: vector2di (3, 4) has length 5, but (1, 1) gives 1.
	T getLength() const { return static_cast<T>(sqrt(static_cast<f64>(getLengthSQ()))); }
	T getLengthSQ() const { return X * X + Y * Y; }
	T dotProduct(const vector2d<T>& other) const { return X * other.X + Y * other.Y; }
	T getDistanceFrom(const vector2d<T>& other) const { return (*this - other).getLength(); }
	// Squared forms skip the square root, for comparing against squared thresholds.
	T getDistanceFromSQ(const vector2d<T>& other) const { return (*this - other).getLengthSQ(); }

	//! Counter-clockwise rotation about center, in degrees.
	vector2d<T>& rotateBy(const f64 degrees, const vector2d<T>& center = vector2d<T>())
	{
		// Turning (1, 0) by 90 degrees about the origin gives about (0, 1).
		const f64 rad = degrees * DEGTORAD64;
		const f64 cs = cos(rad);
		const f64 sn = sin(rad);
		// Moves to the centre, rotates about the origin, then moves back.
		X -= center.X;
		Y -= center.Y;
		set(static_cast<T>(X * cs - Y * sn), static_cast<T>(X * sn + Y * cs));
		X += center.X;
		Y += center.Y;
		return *this;
	}

	//! Scales to length 1; a vector of length 0 is left unchanged.
	vector2d<T>& normalize()
	{
		// Only an exactly zero squared length is skipped. Integer vectors truncate: (5, 0) becomes
		// (1, 0), but (3, 4) becomes (0, 0).
		f64 length = static_cast<f64>(getLengthSQ());
		if (length == 0.0)
			return *this;
		length = 1.0 / sqrt(length);
		X = static_cast<T>(X * length);
		Y = static_cast<T>(Y * length);
		return *this;
	}

	//! True when this point lies on the segment's side of both ends (assumes it is on the line).
	bool isBetweenPoints(const vector2d<T>& begin, const vector2d<T>& end) const
	{
		// With begin (0, 0) and end (4, 0), point (2, 0) has squared distances 4 and 4, both ≤ 16,
		// so it is between. Point (5, 0) has 25 > 16, so it is not.
		const T f = (end - begin).getLengthSQ();
		return getDistanceFromSQ(begin) <= f && getDistanceFromSQ(end) <= f;
	}

	//! This vector weighted by d, other by 1 − d.
	vector2d<T> getInterpolated(const vector2d<T>& other, const f64 d) const
	{
		// d = 1 gives this vector and d = 0 gives other. With this (0, 0), other (8, 0) and d =
		// 0.25, the result is (6, 0).
		const f64 inv = 1.0 - d;
		return vector2d<T>(static_cast<T>(other.X * inv + X * d), static_cast<T>(other.Y * inv + Y * d));
	}

	T X;
	T Y;
};

// enable_if admits only arithmetic scalars. The scalar is cast to T first, so 2.5 * vector2di
// scales by 2.
template <class S, class T, class = typename std::enable_if<std::is_arithmetic<S>::value>::type>
vector2d<T> operator*(const S scalar, const vector2d<T>& vector)
{
	return vector * static_cast<T>(scalar);
}

typedef vector2d<f32> vector2df;
typedef vector2d<s32> vector2di;

} // namespace core
} // namespace zad
