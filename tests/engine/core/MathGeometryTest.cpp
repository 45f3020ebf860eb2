/*
 * Pins the behaviour of the core geometry types with small inputs whose results are exact or have
 * a stated tolerance. It covers tolerant vector equality and its bound, products, normalisation
 * and rotations, box growth and corner order, and plane intersection checked against a
 * double-precision Cramer solution. It also covers triangle sides, rectangle clipping and
 * projection onto a segment. The helpers bitsOf and axisPlane only build inputs, and the random
 * cases use fixed seeds, so every run sees the same numbers.
 */
#include "aabbox3d.h"
#include "dimension2d.h"
#include "line3d.h"
#include "plane3d.h"
#include "position2d.h"
#include "rect.h"
#include "triangle3d.h"
#include "vector2d.h"
#include "vector3d.h"
#include "zadMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace zad;
using core::vector3df;

namespace
{
// Reads a float's bytes as a u32 through memcpy, the well-defined way in C++ to see an object's
// representation.
u32 bitsOf(f32 f)
{
	u32 u;
	std::memcpy(&u, &f, sizeof(u));
	return u;
}

TEST(MathConstants, TolerancesAndAngleFactorHaveTheirBitPatterns)
{
	// Exact bit patterns catch a change of even one ulp in these constants.
	EXPECT_EQ(bitsOf(core::ROUNDING_ERROR_32), 0x358637BDu);
	EXPECT_EQ(bitsOf(core::DEGTORAD), 0x3C8EFA35u);
	EXPECT_EQ(core::ROUNDING_ERROR_64, 1e-8);
	EXPECT_EQ(core::QUATERNION_SLERP_THRESHOLD, 0.05f);
}

// Two vectors and whether == must hold between them.
struct EqualsCase
{
	vector3df a;
	vector3df b;
	bool equal;
};

TEST(MathVector, EqualityAllowsTheToleranceBoundsIncluded)
{
	// A difference of 0.000001 on one coordinate, either sign, is still equal and 0.000002 is not,
	// so the bound itself counts as equal.
	const EqualsCase cases[] = {
	    {{0, 0, 0}, {0.000001f, 0, 0}, true},
	    {{0, 0, 0}, {0.000002f, 0, 0}, false},
	    {{0, 0, 0}, {0, -0.000001f, 0}, true},
	    {{0, 0, 0}, {0, 0, -0.000002f}, false},
	    {{1, 2, 3}, {1, 2, 3}, true},
	    {{5, 5, 5}, {5, 5, 5.01f}, false},
	};
	for (const EqualsCase& c : cases)
	{
		EXPECT_EQ(c.a == c.b, c.equal) << c.b.X << " " << c.b.Y << " " << c.b.Z;
		// Swapped operands must give the same answer, and != must be the exact opposite.
		EXPECT_EQ(c.b == c.a, c.equal);
		EXPECT_EQ(c.a != c.b, !c.equal);
	}
	// Integer vectors compare exactly.
	EXPECT_TRUE(core::vector3di(1, 2, 3) == core::vector3di(1, 2, 3));
	// Integer vectors differing by 1 in Z are unequal: no tolerance applies.
	EXPECT_FALSE(core::vector3di(1, 2, 3) == core::vector3di(1, 2, 4));
	// 2D float vectors use the same tolerance as 3D ones.
	EXPECT_TRUE(core::vector2df(0, 0) == core::vector2df(0.000001f, 0));
	EXPECT_FALSE(core::vector2df(0, 0) == core::vector2df(0, 0.000002f));
}

TEST(MathVector, LessThanNeedsEveryCoordinateStrictlyLess)
{
	// True only when every coordinate is strictly less. It is not lexicographic: (0,0,1) < (1,1,1)
	// fails although X is less.
	EXPECT_TRUE(vector3df(0, 0, 0) < vector3df(1, 1, 1));
	EXPECT_FALSE(vector3df(0, 0, 1) < vector3df(1, 1, 1));
	EXPECT_FALSE(vector3df(0, 2, 0) < vector3df(1, 1, 1));
}

TEST(MathVector, ProductsLengthAndNormalize)
{
	// X × Y = Z and Y × Z = X, a right-handed cross product.
	EXPECT_EQ(vector3df(1, 0, 0).crossProduct(vector3df(0, 1, 0)), vector3df(0, 0, 1));
	EXPECT_EQ(vector3df(0, 1, 0).crossProduct(vector3df(0, 0, 1)), vector3df(1, 0, 0));
	// 1·4 + 2·(−5) + 3·6 = 4 − 10 + 18 = 12.
	EXPECT_EQ(vector3df(1, 2, 3).dotProduct(vector3df(4, -5, 6)), 12.f);
	// √(4 + 9 + 36) = 7 is exact in float, so plain equality works.
	EXPECT_EQ(vector3df(2, 3, 6).getLength(), 7.f);
	EXPECT_EQ(vector3df(2, 3, 6).getLengthSQ(), 49.f);

	vector3df v(3, 0, 4);
	// Length 5, so the result is (3/5, 0, 4/5), compared with the tolerant ==.
	v.normalize();
	EXPECT_EQ(v, vector3df(0.6f, 0, 0.8f));
	vector3df zero(0, 0, 0);
	// A zero vector stays zero instead of dividing 0 by 0 into NaN.
	zero.normalize();
	EXPECT_FALSE(std::isnan(zero.X));
	EXPECT_EQ(zero, vector3df(0, 0, 0));
	core::vector2df flat(0, -5);
	flat.normalize();
	EXPECT_EQ(flat, core::vector2df(0, -1));

	EXPECT_EQ(2.f * vector3df(1, 2, 3), vector3df(2, 4, 6));
	// Here the receiver weighs 0.25 and the argument 0.75: 0.25·1 + 0.75·3 = 2.5.
	EXPECT_EQ(vector3df(1, 2, 3).getInterpolated(vector3df(3, 4, 5), 0.25), vector3df(2.5f, 3.5f, 4.5f));
}

TEST(MathVector, RotationsTurnCounterClockwiseAboutTheirAxis)
{
	vector3df v(1, 0, 0);
	// Angles are in degrees; a quarter turn in XY carries +X onto +Y.
	v.rotateXYBy(90);
	EXPECT_EQ(v, vector3df(0, 1, 0));
	vector3df w(0, 1, 0);
	// A quarter turn in YZ carries +Y onto +Z.
	w.rotateYZBy(90);
	EXPECT_EQ(w, vector3df(0, 0, 1));
	core::vector2df p(3, 1);
	// (3,1) lies 1 to the right of the centre (2,1); a half turn puts it 1 to the left, at (1,1).
	p.rotateBy(180, core::vector2df(2, 1));
	EXPECT_EQ(p, core::vector2df(1, 1));
}

TEST(MathBox, DefaultEmptyAndGrowth)
{
	// The default box spans (−1,−1,−1) to (1,1,1).
	const core::aabbox3df unset;
	EXPECT_EQ(unset.MinEdge, vector3df(-1, -1, -1));
	EXPECT_EQ(unset.MaxEdge, vector3df(1, 1, 1));

	// A box from one point has no extent and is empty. An extent of 0.000001 still counts as empty
	// and 0.000002 does not, the same bound as vector ==.
	EXPECT_TRUE(core::aabbox3df(vector3df(2, 3, 4)).isEmpty());
	EXPECT_TRUE(core::aabbox3df(0, 0, 0, 0.000001f, 0, 0).isEmpty());
	EXPECT_FALSE(core::aabbox3df(0, 0, 0, 0, 0.000002f, 0).isEmpty());

	core::aabbox3df box(vector3df(1, 1, 1));
	// Each axis grows on its own: X takes the new minimum −1, Y the new maximum 2, Z the new
	// minimum 0.5.
	box.addInternalPoint(vector3df(-1, 2, 0.5f));
	EXPECT_EQ(box.MinEdge, vector3df(-1, 1, 0.5f));
	EXPECT_EQ(box.MaxEdge, vector3df(1, 2, 1));
	// Merging (0,−3,0)–(0,0,9) lowers Y to −3 and Z to 0 and raises Z to 9; X stays, as 0 lies
	// within −1..1.
	box.addInternalBox(core::aabbox3df(0, -3, 0, 0, 0, 9));
	EXPECT_EQ(box.MinEdge, vector3df(-1, -3, 0));
	EXPECT_EQ(box.MaxEdge, vector3df(1, 2, 9));
	// The centre is (min + max) / 2: ((−1+1)/2, (−3+2)/2, (0+9)/2) = (0, −0.5, 4.5).
	EXPECT_EQ(box.getCenter(), vector3df(0, -0.5f, 4.5f));
	// The max corner counts as inside, but isPointTotalInside excludes the boundary.
	EXPECT_TRUE(box.isPointInside(vector3df(1, 2, 9)));
	EXPECT_FALSE(box.isPointTotalInside(vector3df(1, 2, 9)));
	EXPECT_FALSE(box.isPointInside(vector3df(1.1f, 0, 0)));
	// Resetting to a point shrinks the box to that point, so it becomes empty.
	box.reset(vector3df(7, 7, 7));
	EXPECT_TRUE(box.isEmpty());
}

TEST(MathBox, EdgesFollowTheCornerBits)
{
	const core::aabbox3df box(0, 0, 0, 1, 2, 3);
	vector3df edges[8];
	// Bit 2 of the corner index picks MaxEdge.X, bit 1 MaxEdge.Z and bit 0 MaxEdge.Y. For example,
	// corner 5 = 0b101 is (1, 2, 0).
	box.getEdges(edges);
	const vector3df expected[8] = {{0, 0, 0}, {0, 2, 0}, {0, 0, 3}, {0, 2, 3},
	                               {1, 0, 0}, {1, 2, 0}, {1, 0, 3}, {1, 2, 3}};
	for (int k = 0; k < 8; ++k)
		EXPECT_EQ(edges[k], expected[k]) << "corner " << k;
}

// Builds the plane where the coordinate `axis` equals `at`: a unit normal on that axis and D =
// −at, since points on a plane satisfy N·p + D = 0. For example, axisPlane(1, 2) is y = 2.
core::plane3df axisPlane(int axis, f32 at)
{
	vector3df n(0, 0, 0);
	(axis == 0 ? n.X : axis == 1 ? n.Y : n.Z) = 1.f;
	return core::plane3df(n, -at);
}

TEST(MathPlane, ThreeAxisPlanesMeetInOnePoint)
{
	vector3df p;
	// x = 1, y = 2 and z = 3 meet at (1, 2, 3).
	ASSERT_TRUE(axisPlane(0, 1).getIntersectionWithPlanes(axisPlane(1, 2), axisPlane(2, 3), p));
	EXPECT_EQ(p, vector3df(1, 2, 3));

	const vector3df untouched(9, 9, 9);
	vector3df q(untouched);
	// x = 1 and x = 4 are parallel and never meet; on failure the call returns false and leaves
	// the output as it was.
	EXPECT_FALSE(axisPlane(0, 1).getIntersectionWithPlanes(axisPlane(0, 4), axisPlane(2, 3), q));
	EXPECT_EQ(q, untouched);
	// The first two meet in a line parallel to the third.
	EXPECT_FALSE(axisPlane(0, 1).getIntersectionWithPlanes(axisPlane(1, 2), axisPlane(0, 5), q));
	EXPECT_EQ(q, untouched);
}

TEST(MathPlane, IntersectionOfUnitPlanesSolvesTheLinearSystem)
{
	std::mt19937 rng(3);
	std::uniform_real_distribution<float> d(-1.f, 1.f);
	for (int i = 0; i < 50; ++i)
	{
		core::plane3df planes[3];
		for (core::plane3df& pl : planes)
		{
			// normalize() returns the normalised vector, so its result can be assigned directly.
			pl.Normal = vector3df(d(rng), d(rng), d(rng)).normalize();
			pl.D = 4.f * d(rng);
		}
		// Cramer's rule in double: N_i · p = −D_i.
		double a[3][3];
		double rhs[3];
		for (int r = 0; r < 3; ++r)
		{
			a[r][0] = planes[r].Normal.X;
			a[r][1] = planes[r].Normal.Y;
			a[r][2] = planes[r].Normal.Z;
			rhs[r] = -planes[r].D;
		}
		auto det3 = [](const double m[3][3]) {
			return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
			       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
		};
		const double det = det3(a);
		// Keeps only well-conditioned systems, where the float intersection can be held to the
		// 1e-4 bound below.
		if (std::fabs(det) < 0.2)
			continue;
		double solution[3];
		// Cramer's rule: replacing column c with the right-hand side, det(m)/det gives coordinate
		// c.
		for (int c = 0; c < 3; ++c)
		{
			double m[3][3];
			std::memcpy(m, a, sizeof(m));
			for (int r = 0; r < 3; ++r)
				m[r][c] = rhs[r];
			solution[c] = det3(m) / det;
		}
		vector3df p;
		// The system is well-conditioned, so the planes must meet.
		ASSERT_TRUE(planes[0].getIntersectionWithPlanes(planes[1], planes[2], p));
		EXPECT_NEAR(p.X, solution[0], 1e-4);
		EXPECT_NEAR(p.Y, solution[1], 1e-4);
		EXPECT_NEAR(p.Z, solution[2], 1e-4);
	}
}

TEST(MathPlane, DefaultPlaneAndDistance)
{
	const core::plane3df plane;
	// The default plane is y = 0, with normal +Y.
	EXPECT_EQ(plane.Normal, vector3df(0, 1, 0));
	EXPECT_EQ(plane.D, 0.f);
	EXPECT_TRUE(std::signbit(plane.D)); // recalculated from the origin: −0.0

	// The three points 0, +X and +Y, taken in that order, give the normal +Z.
	const core::plane3df through(vector3df(0, 0, 0), vector3df(1, 0, 0), vector3df(0, 1, 0));
	EXPECT_EQ(through.Normal, vector3df(0, 0, 1));
	// For y = 2, a point at y = 7 lies 7 − 2 = 5 away on the normal's side.
	EXPECT_EQ(axisPlane(1, 2).getDistanceTo(vector3df(5, 7, 5)), 5.f);
	// y = 1 lies on the side the normal points away from, which is the back.
	EXPECT_EQ(axisPlane(1, 2).classifyPointRelation(vector3df(0, 1, 0)), core::ISREL3D_BACK);
}

TEST(MathTriangle, FaceNormalAndSides)
{
	const core::triangle3df tri(vector3df(0, 0, 0), vector3df(1, 0, 0), vector3df(0, 1, 0));
	EXPECT_EQ(tri.getNormal(), vector3df(0, 0, 1)); // (B − A) × (C − A)
	// A triangle faces the viewer when the look direction points against its normal:
	// (0,0,−1)·(0,0,1) < 0.
	EXPECT_TRUE(tri.isFrontFacing(vector3df(0, 0, -1)));
	EXPECT_FALSE(tri.isFrontFacing(vector3df(0, 0, 1)));
	EXPECT_EQ(tri.getPlane().Normal, vector3df(0, 0, 1));

	struct SideCase
	{
		vector3df p1;
		vector3df p2;
		bool same;
	};
	const vector3df a(0, 0, 0);
	const vector3df b(1, 0, 0);
	// Sides of the line a–b, which is the X axis here. A point lying on that line, whether as p2
	// (3,0,0) or as p1 at a, counts as being on the same side as any point.
	const SideCase sides[] = {
	    {{0, 1, 0}, {5, 2, 0}, true},
	    {{0, 1, 0}, {0, -1, 0}, false},
	    {{0, 1, 0}, {3, 0, 0}, true}, // on the line counts as the same side
	    {{0, 0, 0}, {0, -1, 0}, true},
	};
	for (const SideCase& s : sides)
		EXPECT_EQ(tri.isOnSameSide(s.p1, s.p2, a, b), s.same) << s.p1.Y << " " << s.p2.Y;

	// (0.5, 0.5) lies on the hypotenuse x + y = 1 and counts as inside; (0.6, 0.6) lies beyond it.
	EXPECT_TRUE(tri.isPointInside(vector3df(0.25f, 0.25f, 0)));
	EXPECT_TRUE(tri.isPointInside(vector3df(0.5f, 0.5f, 0)));
	EXPECT_FALSE(tri.isPointInside(vector3df(0.6f, 0.6f, 0)));
}

TEST(MathRect, CornersAreInsideAndClippingCuts)
{
	const core::rectf r(0, 0, 10, 5);
	struct InsideCase
	{
		core::position2df p;
		bool inside;
	};
	// Both corners count as inside, so the rectangle's bounds are inclusive.
	const InsideCase cases[] = {{{0, 0}, true}, {{10, 5}, true}, {{5, 2}, true}, {{10.5f, 2}, false}, {{-0.1f, 0}, false}};
	for (const InsideCase& c : cases)
		EXPECT_EQ(r.isPointInside(c.p), c.inside) << c.p.X << "," << c.p.Y;

	core::recti a(0, 0, 100, 50);
	EXPECT_EQ(a.getWidth(), 100);
	EXPECT_EQ(a.getHeight(), 50);
	EXPECT_EQ(a.getSize(), core::dimension2di(100, 50));
	// Clipping keeps the overlap: x from max(0,20) to min(100,60), y from max(0,−10) to
	// min(50,30).
	a.clipAgainst(core::recti(20, -10, 60, 30));
	EXPECT_EQ(a, core::recti(20, 0, 60, 30));
	core::recti disjoint(0, 0, 10, 10);
	disjoint.clipAgainst(core::recti(20, 20, 30, 30));
	// Clipping against a disjoint rectangle leaves an area of 0.
	EXPECT_EQ(disjoint.getArea(), 0);

	// The upper-left corner lies below and right of the lower-right one, so the rect is invalid;
	// repair swaps the coordinates into order.
	core::recti flipped(10, 8, 2, 4);
	EXPECT_FALSE(flipped.isValid());
	flipped.repair();
	EXPECT_EQ(flipped, core::recti(2, 4, 10, 8));
	// Overlapping rectangles collide, but sharing only the edge x = 10 does not.
	EXPECT_TRUE(core::recti(0, 0, 10, 10).isRectCollided(core::recti(5, 5, 20, 20)));
	EXPECT_FALSE(core::recti(0, 0, 10, 10).isRectCollided(core::recti(10, 0, 20, 10)));
	// A position and a size give the lower-right corner (1+3, 2+4) = (4, 6).
	EXPECT_EQ(core::recti(core::position2di(1, 2), core::dimension2di(3, 4)), core::recti(1, 2, 4, 6));
}

TEST(MathLine, ClosestPointStaysOnTheSegment)
{
	const core::line3df line(vector3df(0, 0, 0), vector3df(10, 0, 0));
	// The point is projected onto the segment and clamped, so points beyond either end give that
	// endpoint.
	EXPECT_EQ(line.getClosestPoint(vector3df(4, 3, 0)), vector3df(4, 0, 0));
	EXPECT_EQ(line.getClosestPoint(vector3df(-4, 3, 0)), vector3df(0, 0, 0));
	EXPECT_EQ(line.getClosestPoint(vector3df(14, 3, 0)), vector3df(10, 0, 0));
	EXPECT_EQ(line.getMiddle(), vector3df(5, 0, 0));
	EXPECT_EQ(line.getLength(), 10.f);
}

} // namespace
