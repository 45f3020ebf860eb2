/*
 * Both ends are public vector2d values; the translation operators shift both ends by the same
 * offset, and length, squared length, middle and direction are worked out from the ends on every
 * call rather than stored, so writing start or end directly never leaves anything stale.
 */
#pragma once
// A 2D segment from start to end.
#include "vector2d.h"

namespace zad
{
namespace core
{
template <class T>
class line2d
{
public:
	// The default is the segment from (0, 0) to (1, 1), not a zero-length one.
	line2d() : start(0, 0), end(1, 1) {}
	line2d(T xa, T ya, T xb, T yb) : start(xa, ya), end(xb, yb) {}
	line2d(const vector2d<T>& s, const vector2d<T>& e) : start(s), end(e) {}

	line2d<T> operator+(const vector2d<T>& point) const { return line2d<T>(start + point, end + point); }
	line2d<T>& operator+=(const vector2d<T>& point)
	{
		start += point;
		end += point;
		return *this;
	}
	line2d<T> operator-(const vector2d<T>& point) const { return line2d<T>(start - point, end - point); }
	line2d<T>& operator-=(const vector2d<T>& point)
	{
		start -= point;
		end -= point;
		return *this;
	}

	// Direction is ignored, so (0, 0)-(1, 1) equals (1, 1)-(0, 0).
	bool operator==(const line2d<T>& other) const
	{
		return (start == other.start && end == other.end) || (end == other.start && start == other.end);
	}
	bool operator!=(const line2d<T>& other) const { return !(*this == other); }

	void setLine(const T& xa, const T& ya, const T& xb, const T& yb)
	{
		start.set(xa, ya);
		end.set(xb, yb);
	}
	void setLine(const vector2d<T>& nstart, const vector2d<T>& nend)
	{
		start.set(nstart);
		end.set(nend);
	}

	T getLength() const { return start.getDistanceFrom(end); }
	T getLengthSQ() const { return start.getDistanceFromSQ(end); }
	vector2d<T> getMiddle() const { return (start + end) / static_cast<T>(2); }
	// Points from start to end, so two segments that compare equal as reverses of each other give
	// opposite vectors here.
	vector2d<T> getVector() const { return end - start; }

	vector2d<T> start;
	vector2d<T> end;
};

typedef line2d<f32> line2df;
typedef line2d<s32> line2di;

} // namespace core
} // namespace zad
