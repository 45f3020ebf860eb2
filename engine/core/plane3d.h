#pragma once
// A plane: the points p with Normal · p + D = 0.
#include "vector3d.h"

namespace zad
{
namespace core
{
//! Where a point or box lies relative to a plane.
enum EIntersectionRelation3D
{
	ISREL3D_FRONT = 0,
	ISREL3D_BACK,
	ISREL3D_PLANAR,
	ISREL3D_SPANNING,
	ISREL3D_CLIPPED
};

template <class T>
class plane3d
{
public:
	//! Normal (0, 1, 0) through the origin; D is −0.0, as recalculated from the origin.
	plane3d() : Normal(0, 1, 0) { recalculateD(vector3d<T>(0, 0, 0)); }
	plane3d(const vector3d<T>& memberPoint, const vector3d<T>& normal) : Normal(normal) { recalculateD(memberPoint); }
	plane3d(T px, T py, T pz, T nx, T ny, T nz) : Normal(nx, ny, nz) { recalculateD(vector3d<T>(px, py, pz)); }
	plane3d(const vector3d<T>& point1, const vector3d<T>& point2, const vector3d<T>& point3)
	{
		setPlane(point1, point2, point3);
	}
	plane3d(const vector3d<T>& normal, const T d) : Normal(normal), D(d) {}

	bool operator==(const plane3d<T>& other) const { return core::equals(D, other.D) && Normal == other.Normal; }
	bool operator!=(const plane3d<T>& other) const { return !(*this == other); }

	void setPlane(const vector3d<T>& point, const vector3d<T>& nvector)
	{
		Normal = nvector;
		recalculateD(point);
	}

	void setPlane(const vector3d<T>& nvect, T d)
	{
		Normal = nvect;
		D = d;
	}

	//! The normal (point2 − point1) × (point3 − point1), normalised.
	void setPlane(const vector3d<T>& point1, const vector3d<T>& point2, const vector3d<T>& point3)
	{
		Normal = (point2 - point1).crossProduct(point3 - point1);
		Normal.normalize();
		recalculateD(point1);
	}

	void recalculateD(const vector3d<T>& memberPoint) { D = -memberPoint.dotProduct(Normal); }

	vector3d<T> getMemberPoint() const { return Normal * -D; }

	//! Signed distance for a unit normal: Normal · point + D.
	T getDistanceTo(const vector3d<T>& point) const { return point.dotProduct(Normal) + D; }

	EIntersectionRelation3D classifyPointRelation(const vector3d<T>& point) const
	{
		const T d = getDistanceTo(point);
		if (d < -roundingError<T>())
			return ISREL3D_BACK;
		if (d > roundingError<T>())
			return ISREL3D_FRONT;
		return ISREL3D_PLANAR;
	}

	//! The point where the line through linePoint along lineVect meets the plane; false when
	//! the line is parallel (Normal · lineVect exactly 0), outIntersection then untouched.
	bool getIntersectionWithLine(const vector3d<T>& linePoint, const vector3d<T>& lineVect,
	                             vector3d<T>& outIntersection) const
	{
		const T t2 = Normal.dotProduct(lineVect);
		if (t2 == T(0))
			return false;
		const T t = -(Normal.dotProduct(linePoint) + D) / t2;
		outIntersection = linePoint + (lineVect * t);
		return true;
	}

	//! The line common to this plane and other: a point of it and its direction Normal × other's.
	//! Mixes lengths and a dot product as the engine always did; exact for unit normals.
	bool getIntersectionWithPlane(const plane3d<T>& other, vector3d<T>& outLinePoint, vector3d<T>& outLineVect) const
	{
		const T fn00 = Normal.getLength();
		const T fn01 = Normal.dotProduct(other.Normal);
		const T fn11 = other.Normal.getLength();
		const f64 det = fn00 * fn11 - fn01 * fn01;
		if (fabs(det) < ROUNDING_ERROR_64)
			return false;
		const T fc0 = static_cast<T>((fn01 * other.D - fn11 * D) / det);
		const T fc1 = static_cast<T>((fn01 * D - fn00 * other.D) / det);
		outLineVect = Normal.crossProduct(other.Normal);
		outLinePoint = Normal * fc0 + other.Normal * fc1;
		return true;
	}

	//! The point common to this plane, o1 and o2; false (outPoint untouched) when there is none.
	bool getIntersectionWithPlanes(const plane3d<T>& o1, const plane3d<T>& o2, vector3d<T>& outPoint) const
	{
		vector3d<T> linePoint;
		vector3d<T> lineVect;
		if (!getIntersectionWithPlane(o1, linePoint, lineVect))
			return false;
		return o2.getIntersectionWithLine(linePoint, lineVect, outPoint);
	}

	//! True when lookDirection points against the normal (the plane faces the viewer).
	bool isFrontFacing(const vector3d<T>& lookDirection) const { return Normal.dotProduct(lookDirection) <= T(0); }

	vector3d<T> Normal;
	T D;
};

typedef plane3d<f32> plane3df;
typedef plane3d<s32> plane3di;

} // namespace core
} // namespace zad
