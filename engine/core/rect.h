/*
 * Holds a rectangle as two corner points and offers translation, size queries, point and overlap
 * tests, clipping and growth. Nothing keeps the upper-left corner at or below the lower-right one.
 * repair restores that order and isValid checks it. Width and height are plain differences, so a
 * rectangle whose corners are out of order reports negative sizes.
 */
#pragma once
// Axis-aligned rectangle given by its upper-left and lower-right corners.
#include "position2d.h"

namespace zad
{
namespace core
{
template <class T>
class rect
{
public:
	rect() : UpperLeftCorner(0, 0), LowerRightCorner(0, 0) {}
	rect(T x, T y, T x2, T y2) : UpperLeftCorner(x, y), LowerRightCorner(x2, y2) {}
	rect(const position2d<T>& upperLeft, const position2d<T>& lowerRight)
	    : UpperLeftCorner(upperLeft), LowerRightCorner(lowerRight)
	{
	}
	// The lower-right corner is the position plus the size: position (10, 20) with size (5, 3)
	// gives (10, 20) to (15, 23).
	rect(const position2d<T>& pos, const dimension2d<T>& size)
	    : UpperLeftCorner(pos), LowerRightCorner(pos.X + size.Width, pos.Y + size.Height)
	{
	}

	rect<T> operator+(const position2d<T>& pos) const
	{
		// Shifts a copy, so both corners move and the size is unchanged.
		rect<T> ret(*this);
		return ret += pos;
	}
	rect<T>& operator+=(const position2d<T>& pos)
	{
		UpperLeftCorner += pos;
		LowerRightCorner += pos;
		return *this;
	}
	rect<T> operator-(const position2d<T>& pos) const
	{
		rect<T> ret(*this);
		return ret -= pos;
	}
	rect<T>& operator-=(const position2d<T>& pos)
	{
		UpperLeftCorner -= pos;
		LowerRightCorner -= pos;
		return *this;
	}

	bool operator==(const rect<T>& other) const
	{
		return UpperLeftCorner == other.UpperLeftCorner && LowerRightCorner == other.LowerRightCorner;
	}
	bool operator!=(const rect<T>& other) const { return !(*this == other); }

	// For (10, 20) to (15, 23), width is 5, height is 3 and area is 15.
	T getWidth() const { return LowerRightCorner.X - UpperLeftCorner.X; }
	T getHeight() const { return LowerRightCorner.Y - UpperLeftCorner.Y; }
	T getArea() const { return getWidth() * getHeight(); }
	dimension2d<T> getSize() const { return dimension2d<T>(getWidth(), getHeight()); }
	position2d<T> getCenter() const
	{
		// Halves the sum of the corners; for recti the division truncates, so (0, 0) to (5, 3) has
		// centre (2, 1).
		return position2d<T>((UpperLeftCorner.X + LowerRightCorner.X) / 2, (UpperLeftCorner.Y + LowerRightCorner.Y) / 2);
	}

	//! Corners included: upper-left ≤ p ≤ lower-right on both axes.
	bool isPointInside(const position2d<T>& pos) const
	{
		return UpperLeftCorner.X <= pos.X && UpperLeftCorner.Y <= pos.Y && LowerRightCorner.X >= pos.X &&
		       LowerRightCorner.Y >= pos.Y;
	}

	//! True when the two rectangles share an area (touching edges do not count).
	bool isRectCollided(const rect<T>& other) const
	{
		// The comparisons are strict, so (0, 0)-(10, 10) and (10, 0)-(20, 10), which share only
		// the edge x = 10, do not collide.
		return LowerRightCorner.Y > other.UpperLeftCorner.Y && UpperLeftCorner.Y < other.LowerRightCorner.Y &&
		       LowerRightCorner.X > other.UpperLeftCorner.X && UpperLeftCorner.X < other.LowerRightCorner.X;
	}

	//! Cuts this rectangle to other; with no overlap the result is an empty rectangle.
	void clipAgainst(const rect<T>& other)
	{
		// Lower-right takes the smaller coordinates and upper-left the larger. The last two steps
		// collapse a disjoint result: (0, 0)-(10, 10) clipped to (20, 20)-(30, 30) first gets
		// upper-left (20, 20), which is then pulled back to (10, 10), giving a zero-size
		// rectangle.
		if (other.LowerRightCorner.X < LowerRightCorner.X)
			LowerRightCorner.X = other.LowerRightCorner.X;
		if (other.LowerRightCorner.Y < LowerRightCorner.Y)
			LowerRightCorner.Y = other.LowerRightCorner.Y;
		if (other.UpperLeftCorner.X > UpperLeftCorner.X)
			UpperLeftCorner.X = other.UpperLeftCorner.X;
		if (other.UpperLeftCorner.Y > UpperLeftCorner.Y)
			UpperLeftCorner.Y = other.UpperLeftCorner.Y;
		if (UpperLeftCorner.Y > LowerRightCorner.Y)
			UpperLeftCorner.Y = LowerRightCorner.Y;
		if (UpperLeftCorner.X > LowerRightCorner.X)
			UpperLeftCorner.X = LowerRightCorner.X;
	}

	//! Swaps coordinates so that the upper-left corner holds the smaller ones.
	void repair()
	{
		// Swaps each axis on its own, so (5, 1) to (2, 4) becomes (2, 1) to (5, 4).
		if (LowerRightCorner.X < UpperLeftCorner.X)
		{
			const T t = LowerRightCorner.X;
			LowerRightCorner.X = UpperLeftCorner.X;
			UpperLeftCorner.X = t;
		}
		if (LowerRightCorner.Y < UpperLeftCorner.Y)
		{
			const T t = LowerRightCorner.Y;
			LowerRightCorner.Y = UpperLeftCorner.Y;
			UpperLeftCorner.Y = t;
		}
	}

	// Zero width or height still counts as valid.
	bool isValid() const { return LowerRightCorner.X >= UpperLeftCorner.X && LowerRightCorner.Y >= UpperLeftCorner.Y; }

	//! Grows the rectangle to take the point in.
	void addInternalPoint(const position2d<T>& p)
	{
		// Only moves corners outward, so a point already inside leaves the rectangle as it is.
		if (p.X > LowerRightCorner.X)
			LowerRightCorner.X = p.X;
		if (p.Y > LowerRightCorner.Y)
			LowerRightCorner.Y = p.Y;
		if (p.X < UpperLeftCorner.X)
			UpperLeftCorner.X = p.X;
		if (p.Y < UpperLeftCorner.Y)
			UpperLeftCorner.Y = p.Y;
	}

	position2d<T> UpperLeftCorner;
	position2d<T> LowerRightCorner;
};

typedef rect<s32> recti;
typedef rect<f32> rectf;

} // namespace core
} // namespace zad
