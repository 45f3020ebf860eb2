// Software sphere-map coordinates against values worked out by hand.
#include "CSphereMapTexCoords.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zad;

// Checks the software sphere-map generators against texture coordinates worked out by hand. Both
// take a matrix, a start and an end vertex, input arrays with a 12-byte stride, an output array
// with an 8-byte stride and one of four orientations. The full form also takes positions; the
// simple form takes only normals and a normalise flag. At EOO_0 the simple form's results follow
// 0.5 + 0.5 × the normal's x and y: (1, 0, 0) gives (1, 0.5) and (0, 1, 0) gives (0.5, 1).
TEST(SphereMap, VertexAtTheEyeMapsToTheCentreInEveryOrientation)
{
	const core::vector3df position(0, 0, 0), normal(0, 0, 1);
	for (s32 o = 0; o < 4; ++o)
	{
		core::vector2df out(-1, -1);
		video::computeSphereMapTexCoords(core::IdentityMatrix, nullptr, 0, 1, &position, 12, &normal, 12, &out, 8,
										 static_cast<video::E_ORTHO_ORIENTATION>(o));
		EXPECT_FLOAT_EQ(out.X, 0.5f);
		EXPECT_FLOAT_EQ(out.Y, 0.5f);
	}
}

// The normal points back along the line from the eye to the vertex, so the reflection heads
// straight back to the viewer, which is the map's centre.
TEST(SphereMap, ReflectionTowardsTheViewerMapsToTheCentre)
{
	const core::vector3df position(0, 0, -1), normal(0, 0, 1);
	core::vector2df out;
	video::computeSphereMapTexCoords(core::IdentityMatrix, nullptr, 0, 1, &position, 12, &normal, 12, &out, 8,
									 video::EOO_0);
	EXPECT_FLOAT_EQ(out.X, 0.5f);
	EXPECT_FLOAT_EQ(out.Y, 0.5f);
}

TEST(SphereMap, SimpleFormTurnsWithTheOrientation)
{
	const core::vector3df normal(1, 0, 0);
	// Each orientation turns the same normal (1, 0, 0) to a different point on the edge of the
	// map.
	const core::vector2df expected[4] = {{1.0f, 0.5f}, {0.5f, 0.0f}, {1.0f, 0.5f}, {0.5f, 1.0f}};
	for (s32 o = 0; o < 4; ++o)
	{
		core::vector2df out;
		video::computeSimpleSphereMapTexCoords(core::IdentityMatrix, 0, 1, &normal, 12, &out, 8, false,
											   static_cast<video::E_ORTHO_ORIENTATION>(o));
		EXPECT_FLOAT_EQ(out.X, expected[o].X) << o;
		EXPECT_FLOAT_EQ(out.Y, expected[o].Y) << o;
	}
}

TEST(SphereMap, NormaliseFlagUndoesAScalingMatrix)
{
	core::matrix4 scale;
	// Halving x, y and z shrinks the transformed normal to (0.5, 0, 0): unnormalised it gives 0.5
	// + 0.5 × 0.5 = 0.75, and normalised it gives 1.0.
	scale[0] = scale[5] = scale[10] = 0.5f;
	const core::vector3df normal(1, 0, 0), zero(0, 0, 0);
	core::vector2df out;
	video::computeSimpleSphereMapTexCoords(scale, 0, 1, &normal, 12, &out, 8, false, video::EOO_0);
	EXPECT_FLOAT_EQ(out.X, 0.75f);
	video::computeSimpleSphereMapTexCoords(scale, 0, 1, &normal, 12, &out, 8, true, video::EOO_0);
	EXPECT_FLOAT_EQ(out.X, 1.0f);
	// A zero-length normal with normalising on lands on the centre.
	video::computeSimpleSphereMapTexCoords(scale, 0, 1, &zero, 12, &out, 8, true, video::EOO_0);
	EXPECT_FLOAT_EQ(out.X, 0.5f);
	EXPECT_FLOAT_EQ(out.Y, 0.5f);
}

TEST(SphereMap, WritesOnlyTheAskedRange)
{
	std::vector<core::vector3df> normals(5, core::vector3df(0, 1, 0));
	std::vector<core::vector2df> out(5, core::vector2df(-7, -7));
	// Start 2 and end 5 write indices 2, 3 and 4 only, because the end is exclusive.
	video::computeSimpleSphereMapTexCoords(core::IdentityMatrix, 2, 5, normals.data(), 12, out.data(), 8, false,
										   video::EOO_0);
	EXPECT_EQ(out[0], core::vector2df(-7, -7));
	EXPECT_EQ(out[1], core::vector2df(-7, -7));
	for (u32 i = 2; i < 5; ++i)
		EXPECT_EQ(out[i], core::vector2df(0.5f, 1.0f));
	// A start equal to the end writes nothing.
	video::computeSimpleSphereMapTexCoords(core::IdentityMatrix, 3, 3, normals.data(), 12, out.data(), 8, false,
										   video::EOO_0);
	EXPECT_EQ(out[0], core::vector2df(-7, -7));
}
