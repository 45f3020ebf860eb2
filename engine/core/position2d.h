/*
 * Holds an X, Y pair with component-wise arithmetic; it converts from another element type by
 * static_cast or from a dimension2d, and a dimension2d's Width and Height can be added to or taken
 * from it.
 */
#pragma once
// A point in 2D: screen positions (int) and float points.
#include "dimension2d.h"

namespace zad
{
namespace core
{
template <class T>
class position2d
{
public:
	position2d() : X(0), Y(0) {}
	position2d(T x, T y) : X(x), Y(y) {}

	// Explicit, so no silent conversion happens; for position2di from floats each component
	// truncates toward zero, so (1.7, -1.7) becomes (1, -1).
	template <class U>
	explicit position2d(const position2d<U>& other) : X(static_cast<T>(other.X)), Y(static_cast<T>(other.Y))
	{
	}

	//! The far corner of a size placed at the origin.
	explicit position2d(const dimension2d<T>& d) : X(d.Width), Y(d.Height) {}

	// Each component goes through core::equals rather than plain ==.
	bool operator==(const position2d<T>& other) const { return core::equals(X, other.X) && core::equals(Y, other.Y); }
	bool operator!=(const position2d<T>& other) const { return !(*this == other); }

	position2d<T> operator-() const { return position2d<T>(-X, -Y); }
	position2d<T> operator+(const position2d<T>& other) const { return position2d<T>(X + other.X, Y + other.Y); }
	position2d<T> operator-(const position2d<T>& other) const { return position2d<T>(X - other.X, Y - other.Y); }
	position2d<T>& operator+=(const position2d<T>& other)
	{
		X += other.X;
		Y += other.Y;
		return *this;
	}
	position2d<T>& operator-=(const position2d<T>& other)
	{
		X -= other.X;
		Y -= other.Y;
		return *this;
	}
	// Gives the opposite corner of a rectangle of that size placed here: (10, 20) plus 30 by 40
	// gives (40, 60).
	position2d<T> operator+(const dimension2d<T>& size) const { return position2d<T>(X + size.Width, Y + size.Height); }
	position2d<T> operator-(const dimension2d<T>& size) const { return position2d<T>(X - size.Width, Y - size.Height); }
	position2d<T> operator*(const T scale) const { return position2d<T>(X * scale, Y * scale); }
	// For position2di this is integer division, so (7, -7) / 2 gives (3, -3).
	position2d<T> operator/(const T scale) const { return position2d<T>(X / scale, Y / scale); }

	position2d<T>& set(T x, T y)
	{
		X = x;
		Y = y;
		return *this;
	}

	T X;
	T Y;
};

typedef position2d<s32> position2di;
typedef position2d<f32> position2df;

} // namespace core
} // namespace zad
