#pragma once
// Intersection of two triangles for nested SWF masks: convex clipping (Sutherland-Hodgman) of
// the subject by each edge of the clip triangle, in a fixed scratch area without heap
// allocation, returned as one triangle strip.
namespace swfmask
{
struct Point
{
	float X, Y;
};

//! The most points the intersection of two triangles can have.
const int MaxIntersectionPoints = 9;

//! Writes the intersection of the two triangles as a triangle strip into strip (room for
//! MaxIntersectionPoints) and returns its point count; 0 when they do not overlap in an area.
int intersectTriangles(const Point subject[3], const Point clip[3], Point* strip);
} // namespace swfmask
