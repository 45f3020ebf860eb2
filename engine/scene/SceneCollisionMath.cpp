/*
 * Free geometry helpers used by the selectors: octree-ordered box corners, a box-segment overlap
 * test, and the matrix that maps selector output.
 */
#include "SceneCollisionMath.h"

#include <cmath>

namespace zad
{
namespace scene
{

void getBoxCornersInOctreeOrder(const core::aabbox3df& box, core::vector3df corners[8])
{
	const core::vector3df middle = (box.MinEdge + box.MaxEdge) * 0.5f;
	// diagonal is minus the half extent, so low equals MinEdge and high equals MaxEdge. For the
	// box (0,0,0)-(2,4,6), middle is (1,2,3) and diagonal is (-1,-2,-3). Corner 5 (bits 4 and 1)
	// is then (2,4,0).
	const core::vector3df diagonal = middle - box.MaxEdge;
	const core::vector3df low = middle + diagonal;
	const core::vector3df high = middle - diagonal;
	for (u32 k = 0; k < 8; ++k)
		corners[k].set((k & 4) ? high.X : low.X, (k & 1) ? high.Y : low.Y, (k & 2) ? high.Z : low.Z);
}

bool boxMeetsSegment(const core::aabbox3df& box, const core::vector3df& start, const core::vector3df& end)
{
	const core::vector3df middle = (start + end) * 0.5f;
	core::vector3df v = end - start;
	// The half length is taken before normalizing, because v becomes a unit direction after the
	// next line.
	const f32 halfLength = v.getLength() * 0.5f;
	v.normalize();
	const core::vector3df e = (box.MaxEdge - box.MinEdge) * 0.5f;
	const core::vector3df t = (box.MinEdge + box.MaxEdge) * 0.5f - middle;

	// Separating-axis test. First the three box axes compare the centre offset with the box's half
	// extent plus the segment's projected half length; then the next tests use the cross products
	// of the direction with each axis.
	if (std::fabs(static_cast<f64>(t.X)) > static_cast<f64>(e.X) + static_cast<f64>(halfLength) * std::fabs(v.X) ||
		std::fabs(static_cast<f64>(t.Y)) > static_cast<f64>(e.Y) + static_cast<f64>(halfLength) * std::fabs(v.Y) ||
		std::fabs(static_cast<f64>(t.Z)) > static_cast<f64>(e.Z) + static_cast<f64>(halfLength) * std::fabs(v.Z))
		return false;

	if (std::fabs(t.Y * v.Z - t.Z * v.Y) > e.Y * std::fabs(v.Z) + e.Z * std::fabs(v.Y))
		return false;
	if (std::fabs(t.Z * v.X - t.X * v.Z) > e.X * std::fabs(v.Z) + e.Z * std::fabs(v.X))
		return false;
	if (std::fabs(t.X * v.Y - t.Y * v.X) > e.X * std::fabs(v.Y) + e.Y * std::fabs(v.X))
		return false;
	return true;
}

core::matrix4 makeSelectorOutputMatrix(const core::matrix4* transform, const core::matrix4* nodeTransform)
{
	core::matrix4 m;
	// The node matrix multiplies on the right, so it acts on a corner before transform does. A
	// node matrix already known to be the identity is skipped.
	if (transform)
		m = *transform;
	// A corner goes through the node first and the caller's transform second.
	if (nodeTransform && !nodeTransform->getDefinitelyIdentityMatrix())
		m *= *nodeTransform;
	return m;
}

} // namespace scene
} // namespace zad
