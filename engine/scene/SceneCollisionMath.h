#pragma once
// Geometry shared by the selectors and the collision manager: box corners in the order the
// octree numbers its children, and the box-segment test of picking and octree walks.
#include "aabbox3d.h"
#include "matrix4.h"
#include "triangle3d.h"

namespace zad
{
namespace scene
{

//! Corner k takes the maximum x for bit 4, the maximum z for bit 2 and the maximum y for bit 1.
//! The extremes come back through the centre, as the stored trees were built with them.
void getBoxCornersInOctreeOrder(const core::aabbox3df& box, core::vector3df corners[8]);

//! True when the segment from start to end meets the box (touching counts).
bool boxMeetsSegment(const core::aabbox3df& box, const core::vector3df& start, const core::vector3df& end);

//! The triangle's corners transformed as points.
inline void transformTriangle(const core::matrix4& m, const core::triangle3df& in, core::triangle3df& out)
{
	m.transformVect(out.pointA, in.pointA);
	m.transformVect(out.pointB, in.pointB);
	m.transformVect(out.pointC, in.pointC);
}

//! The corner transform of the selector queries: the node's matrix first, then the caller's.
core::matrix4 makeSelectorOutputMatrix(const core::matrix4* transform, const core::matrix4* nodeTransform);

} // namespace scene
} // namespace zad
