#pragma once
// The game's point in game units (z up) and its axis-aligned box. Equality has a tolerance
// because positions come back from text and physics with rounding.
#include <cmath>

template <class T>
class Point3D
{
public:
	Point3D() : x(0), y(0), z(0) {}
	Point3D(T px, T py, T pz) : x(px), y(py), z(pz) {}

	//! Each component strictly within 0.0001.
	bool operator==(const Point3D& o) const
	{
		return std::fabs(x - o.x) < T(0.0001) && std::fabs(y - o.y) < T(0.0001) && std::fabs(z - o.z) < T(0.0001);
	}
	bool operator!=(const Point3D& o) const { return !(*this == o); }

	Point3D operator+(const Point3D& o) const { return Point3D(x + o.x, y + o.y, z + o.z); }
	Point3D operator-(const Point3D& o) const { return Point3D(x - o.x, y - o.y, z - o.z); }
	Point3D operator*(T s) const { return Point3D(x * s, y * s, z * s); }
	Point3D operator/(T s) const { return Point3D(x / s, y / s, z / s); }
	Point3D& operator+=(const Point3D& o)
	{
		x += o.x;
		y += o.y;
		z += o.z;
		return *this;
	}
	Point3D& operator-=(const Point3D& o)
	{
		x -= o.x;
		y -= o.y;
		z -= o.z;
		return *this;
	}
	Point3D& operator*=(T s)
	{
		x *= s;
		y *= s;
		z *= s;
		return *this;
	}

	T dot(const Point3D& o) const { return x * o.x + y * o.y + z * o.z; }
	T lengthSQ() const { return x * x + y * y + z * z; }
	T length() const { return std::sqrt(lengthSQ()); }

	//! Angle in radians between the two vectors; callers pass non-zero vectors.
	T angle(const Point3D& o) const { return std::acos(dot(o) / (length() * o.length())); }

	//! Unit length; callers pass a non-zero vector.
	Point3D& normalize()
	{
		const T l = length();
		x /= l;
		y /= l;
		z /= l;
		return *this;
	}

	//! Counter-clockwise about z by a radians.
	Point3D& rotateXY(T a)
	{
		const T c = std::cos(a);
		const T s = std::sin(a);
		const T nx = x * c - y * s;
		y = x * s + y * c;
		x = nx;
		return *this;
	}

	T x;
	T y;
	T z;
};

typedef Point3D<float> Point3Df;

//! Axis-aligned box: minimum x, y, z then maximum x, y, z.
template <class T>
class aabb
{
public:
	aabb() {}
	aabb(const Point3D<T>& mn, const Point3D<T>& mx) : minEdge(mn), maxEdge(mx) {}
	aabb(T x0, T y0, T z0, T x1, T y1, T z1) : minEdge(x0, y0, z0), maxEdge(x1, y1, z1) {}

	aabb operator+(const Point3D<T>& p) const { return aabb(minEdge + p, maxEdge + p); }

	//! Overlap on all three axes, edges included.
	bool intersects(const aabb& o) const
	{
		return minEdge.x <= o.maxEdge.x && maxEdge.x >= o.minEdge.x && minEdge.y <= o.maxEdge.y &&
			   maxEdge.y >= o.minEdge.y && minEdge.z <= o.maxEdge.z && maxEdge.z >= o.minEdge.z;
	}
	//! The point lies in the box, edges included.
	bool contains(const Point3D<T>& p) const
	{
		return p.x >= minEdge.x && p.x <= maxEdge.x && p.y >= minEdge.y && p.y <= maxEdge.y && p.z >= minEdge.z &&
			   p.z <= maxEdge.z;
	}
	aabb grown(T d) const { return aabb(minEdge - Point3D<T>(d, d, d), maxEdge + Point3D<T>(d, d, d)); }

	Point3D<T> minEdge;
	Point3D<T> maxEdge;
};
