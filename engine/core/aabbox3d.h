#pragma once
// Axis-aligned bounding box: the minimum and the maximum corner.
#include "vector3d.h"

namespace zad
{
namespace core
{
template <class T>
class aabbox3d
{
public:
	//! A box not yet set from data spans (-1, -1, -1) to (1, 1, 1).
	aabbox3d() : MinEdge(-1, -1, -1), MaxEdge(1, 1, 1) {}
	aabbox3d(const vector3d<T>& min, const vector3d<T>& max) : MinEdge(min), MaxEdge(max) {}
	explicit aabbox3d(const vector3d<T>& init) : MinEdge(init), MaxEdge(init) {}
	aabbox3d(T minx, T miny, T minz, T maxx, T maxy, T maxz) : MinEdge(minx, miny, minz), MaxEdge(maxx, maxy, maxz) {}

	bool operator==(const aabbox3d<T>& other) const { return MinEdge == other.MinEdge && MaxEdge == other.MaxEdge; }
	bool operator!=(const aabbox3d<T>& other) const { return !(*this == other); }

	void reset(T x, T y, T z)
	{
		MaxEdge.set(x, y, z);
		MinEdge = MaxEdge;
	}
	void reset(const aabbox3d<T>& initValue) { *this = initValue; }
	void reset(const vector3d<T>& initValue)
	{
		MaxEdge = initValue;
		MinEdge = initValue;
	}

	//! Widens each axis whose corner the point lies beyond.
	void addInternalPoint(T x, T y, T z)
	{
		if (x > MaxEdge.X)
			MaxEdge.X = x;
		if (y > MaxEdge.Y)
			MaxEdge.Y = y;
		if (z > MaxEdge.Z)
			MaxEdge.Z = z;
		if (x < MinEdge.X)
			MinEdge.X = x;
		if (y < MinEdge.Y)
			MinEdge.Y = y;
		if (z < MinEdge.Z)
			MinEdge.Z = z;
	}
	void addInternalPoint(const vector3d<T>& p) { addInternalPoint(p.X, p.Y, p.Z); }

	//! The union: the smaller minimum and the larger maximum per axis.
	void addInternalBox(const aabbox3d<T>& b)
	{
		addInternalPoint(b.MaxEdge);
		addInternalPoint(b.MinEdge);
	}

	vector3d<T> getCenter() const { return (MinEdge + MaxEdge) / static_cast<T>(2); }
	vector3d<T> getExtent() const { return MaxEdge - MinEdge; }

	//! True when both corners are equal within the float tolerance.
	bool isEmpty() const { return MinEdge.equals(MaxEdge); }

	//! Corner k takes the maximum X when bit 2 of k is set, Y with bit 0, Z with bit 1.
	void getEdges(vector3d<T>* edges) const
	{
		const vector3d<T> middle = getCenter();
		const vector3d<T> diag = middle - MaxEdge;
		edges[0].set(middle.X + diag.X, middle.Y + diag.Y, middle.Z + diag.Z);
		edges[1].set(middle.X + diag.X, middle.Y - diag.Y, middle.Z + diag.Z);
		edges[2].set(middle.X + diag.X, middle.Y + diag.Y, middle.Z - diag.Z);
		edges[3].set(middle.X + diag.X, middle.Y - diag.Y, middle.Z - diag.Z);
		edges[4].set(middle.X - diag.X, middle.Y + diag.Y, middle.Z + diag.Z);
		edges[5].set(middle.X - diag.X, middle.Y - diag.Y, middle.Z + diag.Z);
		edges[6].set(middle.X - diag.X, middle.Y + diag.Y, middle.Z - diag.Z);
		edges[7].set(middle.X - diag.X, middle.Y - diag.Y, middle.Z - diag.Z);
	}

	//! Swaps coordinates so that MinEdge holds the smaller ones.
	void repair()
	{
		T t;
		if (MinEdge.X > MaxEdge.X)
		{
			t = MinEdge.X;
			MinEdge.X = MaxEdge.X;
			MaxEdge.X = t;
		}
		if (MinEdge.Y > MaxEdge.Y)
		{
			t = MinEdge.Y;
			MinEdge.Y = MaxEdge.Y;
			MaxEdge.Y = t;
		}
		if (MinEdge.Z > MaxEdge.Z)
		{
			t = MinEdge.Z;
			MinEdge.Z = MaxEdge.Z;
			MaxEdge.Z = t;
		}
	}

	//! Border included.
	bool isPointInside(const vector3d<T>& p) const
	{
		return p.X >= MinEdge.X && p.X <= MaxEdge.X && p.Y >= MinEdge.Y && p.Y <= MaxEdge.Y && p.Z >= MinEdge.Z &&
		       p.Z <= MaxEdge.Z;
	}

	//! Border excluded.
	bool isPointTotalInside(const vector3d<T>& p) const
	{
		return p.X > MinEdge.X && p.X < MaxEdge.X && p.Y > MinEdge.Y && p.Y < MaxEdge.Y && p.Z > MinEdge.Z &&
		       p.Z < MaxEdge.Z;
	}

	//! Touching boxes intersect.
	bool intersectsWithBox(const aabbox3d<T>& other) const
	{
		return MinEdge.X <= other.MaxEdge.X && MinEdge.Y <= other.MaxEdge.Y && MinEdge.Z <= other.MaxEdge.Z &&
		       MaxEdge.X >= other.MinEdge.X && MaxEdge.Y >= other.MinEdge.Y && MaxEdge.Z >= other.MinEdge.Z;
	}

	vector3d<T> MinEdge;
	vector3d<T> MaxEdge;
};

typedef aabbox3d<f32> aabbox3df;
typedef aabbox3d<s32> aabbox3di;

} // namespace core
} // namespace zad
