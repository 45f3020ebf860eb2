#pragma once
// A triangle of three corners; its face normal is (B − A) × (C − A).
#include "aabbox3d.h"
#include "plane3d.h"

namespace zad
{
namespace core
{
template <class T>
class triangle3d
{
public:
	triangle3d() {}
	triangle3d(const vector3d<T>& v1, const vector3d<T>& v2, const vector3d<T>& v3) : pointA(v1), pointB(v2), pointC(v3) {}

	bool operator==(const triangle3d<T>& other) const
	{
		return other.pointA == pointA && other.pointB == pointB && other.pointC == pointC;
	}
	bool operator!=(const triangle3d<T>& other) const { return !(*this == other); }

	void set(const vector3d<T>& a, const vector3d<T>& b, const vector3d<T>& c)
	{
		pointA = a;
		pointB = b;
		pointC = c;
	}

	//! Not normalised.
	vector3d<T> getNormal() const { return (pointB - pointA).crossProduct(pointC - pointA); }

	plane3d<T> getPlane() const { return plane3d<T>(pointA, pointB, pointC); }

	T getArea() const { return (pointB - pointA).crossProduct(pointC - pointA).getLength() * static_cast<T>(0.5); }

	//! True when the face normal points against lookDirection.
	bool isFrontFacing(const vector3d<T>& lookDirection) const
	{
		const vector3d<T> n = getNormal().normalize();
		return n.dotProduct(lookDirection) <= T(0);
	}

	//! True when all three corners lie beyond the same face of box.
	bool isTotalOutsideBox(const aabbox3d<T>& box) const
	{
		return (pointA.X > box.MaxEdge.X && pointB.X > box.MaxEdge.X && pointC.X > box.MaxEdge.X) ||
		       (pointA.Y > box.MaxEdge.Y && pointB.Y > box.MaxEdge.Y && pointC.Y > box.MaxEdge.Y) ||
		       (pointA.Z > box.MaxEdge.Z && pointB.Z > box.MaxEdge.Z && pointC.Z > box.MaxEdge.Z) ||
		       (pointA.X < box.MinEdge.X && pointB.X < box.MinEdge.X && pointC.X < box.MinEdge.X) ||
		       (pointA.Y < box.MinEdge.Y && pointB.Y < box.MinEdge.Y && pointC.Y < box.MinEdge.Y) ||
		       (pointA.Z < box.MinEdge.Z && pointB.Z < box.MinEdge.Z && pointC.Z < box.MinEdge.Z);
	}

	//! For a point in the triangle's plane: inside or on an edge.
	bool isPointInside(const vector3d<T>& p) const
	{
		return isOnSameSide(p, pointA, pointB, pointC) && isOnSameSide(p, pointB, pointA, pointC) &&
		       isOnSameSide(p, pointC, pointA, pointB);
	}

	//! True when p1 and p2 lie on the same side of the line through a and b (on it counts).
	bool isOnSameSide(const vector3d<T>& p1, const vector3d<T>& p2, const vector3d<T>& a, const vector3d<T>& b) const
	{
		const vector3d<T> bminusa = b - a;
		const vector3d<T> cp1 = bminusa.crossProduct(p1 - a);
		const vector3d<T> cp2 = bminusa.crossProduct(p2 - a);
		return cp1.dotProduct(cp2) >= T(0);
	}

	vector3d<T> pointA;
	vector3d<T> pointB;
	vector3d<T> pointC;
};

typedef triangle3d<f32> triangle3df;
typedef triangle3d<s32> triangle3di;

} // namespace core
} // namespace zad
