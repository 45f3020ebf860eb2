#pragma once
// A 3D segment from start to end: rays of picking and collision.
#include "vector3d.h"

namespace zad
{
namespace core
{
template <class T>
class line3d
{
public:
	line3d() : start(0, 0, 0), end(1, 1, 1) {}
	line3d(T xa, T ya, T za, T xb, T yb, T zb) : start(xa, ya, za), end(xb, yb, zb) {}
	line3d(const vector3d<T>& s, const vector3d<T>& e) : start(s), end(e) {}

	line3d<T> operator+(const vector3d<T>& point) const { return line3d<T>(start + point, end + point); }
	line3d<T>& operator+=(const vector3d<T>& point)
	{
		start += point;
		end += point;
		return *this;
	}
	line3d<T> operator-(const vector3d<T>& point) const { return line3d<T>(start - point, end - point); }
	line3d<T>& operator-=(const vector3d<T>& point)
	{
		start -= point;
		end -= point;
		return *this;
	}

	bool operator==(const line3d<T>& other) const
	{
		return (start == other.start && end == other.end) || (end == other.start && start == other.end);
	}
	bool operator!=(const line3d<T>& other) const { return !(*this == other); }

	void setLine(const vector3d<T>& nstart, const vector3d<T>& nend)
	{
		start.set(nstart);
		end.set(nend);
	}

	T getLength() const { return start.getDistanceFrom(end); }
	T getLengthSQ() const { return start.getDistanceFromSQ(end); }
	vector3d<T> getMiddle() const { return (start + end) / static_cast<T>(2); }
	vector3d<T> getVector() const { return end - start; }

	//! True when point, assumed on the line, lies between start and end.
	bool isPointBetweenStartAndEnd(const vector3d<T>& point) const { return point.isBetweenPoints(start, end); }

	//! The point of the segment nearest to point (an end when the foot lies outside).
	vector3d<T> getClosestPoint(const vector3d<T>& point) const
	{
		const vector3d<T> v = end - start;
		const T lengthSQ = v.getLengthSQ();
		if (lengthSQ == T(0))
			return start;
		const T t = (point - start).dotProduct(v) / lengthSQ;
		if (t <= T(0))
			return start;
		if (t >= T(1))
			return end;
		return start + v * t;
	}

	vector3d<T> start;
	vector3d<T> end;
};

typedef line3d<f32> line3df;
typedef line3d<s32> line3di;

} // namespace core
} // namespace zad
