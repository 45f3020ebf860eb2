/*
 * Checks getCollisionResultPosition, which moves an ellipsoid first by its velocity and then by
 * gravity against a selector's triangles. It returns the end position, the last contact triangle
 * and whether the ellipsoid is still falling. Every case runs through slide, which builds a fresh
 * collision manager per call, pre-fills the contact triangle with a sentinel and passes the shared
 * gap kClose. Floors, walls, a ramp and a two-wall corner are built as small meshes. The floor
 * case runs against both the plain and the octree selector and holds each to the same expected
 * numbers.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "COctTreeTriangleSelector.h"
#include "CMetaTriangleSelector.h"
#include "CSceneCollisionManager.h"
#include "SelectorTestHelpers.h"

using namespace zad;
using namespace selectortest;

namespace
{
// Gap kept between the ellipsoid's surface and a triangle, measured in the ellipsoid's own unit
// space; a unit sphere resting on z = 0 ends at z = 1 + kClose.
const f32 kClose = 0.0005f;

// Gathers the three outputs of one call so a test can check them together.
struct Slide
{
	core::vector3df position;
	core::triangle3df triangle;
	// Set to true before the call, so a false here means the call wrote it.
	bool falling;
};

// Runs one getCollisionResultPosition call. The triangle is seeded with three copies of (-7, -7,
// -7), so a test can tell whether any contact triangle was written.
Slide slide(scene::ITriangleSelector* selector, const core::vector3df& start, const core::vector3df& radius,
			const core::vector3df& velocity, const core::vector3df& gravity)
{
	scene::CSceneCollisionManager manager(nullptr, nullptr);
	const core::vector3df sentinel(-7, -7, -7);
	Slide result{core::vector3df(), core::triangle3df(sentinel, sentinel, sentinel), true};
	result.position =
		manager.getCollisionResultPosition(selector, start, radius, velocity, result.triangle, result.falling, kClose,
										   gravity);
	return result;
}

//! A wall in the plane x = at, facing -x (its normal meets a motion along +x).
scene::SMesh* makeWallFacingMinusX(f32 at)
{
	// Triangles 0-1-2 and 0-2-3 split the 200 by 200 square along one diagonal, and their winding
	// decides which side faces -x.
	return makeMesh({core::vector3df(at, -100, -100), core::vector3df(at, -100, 100), core::vector3df(at, 100, 100),
					 core::vector3df(at, 100, -100)},
					{0, 1, 2, 0, 2, 3});
}

//! A wall in the plane y = at, facing -y.
scene::SMesh* makeWallFacingMinusY(f32 at)
{
	return makeMesh({core::vector3df(-100, at, -100), core::vector3df(100, at, -100), core::vector3df(100, at, 100),
					 core::vector3df(-100, at, 100)},
					{0, 1, 2, 0, 2, 3});
}
} // namespace

// With zero velocity and gravity (0, 0, -5) from z = 3, the unit sphere drops 3 - 1 = 2 before
// touching z = 0. It stops kClose above the floor, keeps x and y, and is no longer falling.
TEST(EllipsoidSliding, FallingSphereStopsCloseDistanceAboveTheFloor)
{
	scene::SMesh* floor = makeFloor(-50, 50, 0, 4);
	scene::CTriangleSelector plain(floor, nullptr);
	scene::COctTreeTriangleSelector octree(floor, nullptr, 4);
	for (scene::ITriangleSelector* selector :
		 {static_cast<scene::ITriangleSelector*>(&plain), static_cast<scene::ITriangleSelector*>(&octree)})
	{
		const Slide s = slide(selector, core::vector3df(1, 2, 3), core::vector3df(1, 1, 1), core::vector3df(0, 0, 0),
							  core::vector3df(0, 0, -5));
		EXPECT_NEAR(s.position.Z, 1.0f + kClose, 1e-5f);
		EXPECT_NEAR(s.position.X, 1.0f, 1e-5f);
		EXPECT_NEAR(s.position.Y, 2.0f, 1e-5f);
		EXPECT_FALSE(s.falling);
		// The contact triangle comes back in world units.
		EXPECT_FLOAT_EQ(s.triangle.pointA.Z, 0.0f);
		EXPECT_FLOAT_EQ(s.triangle.pointC.Z, 0.0f);

		// A taller ellipsoid keeps the close distance in its own space: twice as far in z.
		const Slide tall = slide(selector, core::vector3df(1, 2, 3), core::vector3df(1, 1, 2),
								 core::vector3df(0, 0, 0), core::vector3df(0, 0, -5));
		EXPECT_NEAR(tall.position.Z, 2.0f + 2.0f * kClose, 1e-5f);
	}
	floor->drop();
}

// With no triangles, velocity (1, 0, 0) and gravity (0, 0, -5) are both applied in full: z goes 3
// - 5 = -2, x goes to 1, and the triangle keeps its sentinel.
TEST(EllipsoidSliding, WithoutTrianglesTheEllipsoidFallsFreely)
{
	scene::SMesh* nothing = makeMesh({}, {});
	scene::CTriangleSelector selector(nothing, nullptr);
	const Slide s = slide(&selector, core::vector3df(0, 0, 3), core::vector3df(1, 1, 1), core::vector3df(1, 0, 0),
						  core::vector3df(0, 0, -5));
	EXPECT_NEAR(s.position.Z, -2.0f, 1e-5f);
	EXPECT_NEAR(s.position.X, 1.0f, 1e-5f);
	EXPECT_TRUE(s.falling);
	EXPECT_EQ(s.triangle.pointA, core::vector3df(-7, -7, -7));

	// With zero gravity there is nothing to fall by, so falling comes back false even with nothing
	// below.
	const Slide still = slide(&selector, core::vector3df(0, 0, 3), core::vector3df(1, 1, 1), core::vector3df(1, 0, 0),
							  core::vector3df(0, 0, 0));
	EXPECT_FALSE(still.falling);
	nothing->drop();
}

// With zero velocity and zero gravity the start is returned, falling is cleared and no triangle is
// written.
TEST(EllipsoidSliding, NoMotionLeavesEverythingAsItWas)
{
	scene::SMesh* floor = makeFloor(-50, 50, 0, 2);
	scene::CTriangleSelector selector(floor, nullptr);
	const core::vector3df start(0.3f, 0.7f, 0.9f);
	const Slide s = slide(&selector, start, core::vector3df(3, 3, 3), core::vector3df(0, 0, 0), core::vector3df(0, 0, 0));
	EXPECT_TRUE(s.position.equals(start, 1e-5f));
	EXPECT_FALSE(s.falling);
	EXPECT_EQ(s.triangle.pointA, core::vector3df(-7, -7, -7));

	// A null selector or a zero radius returns the start and touches no output.
	scene::CSceneCollisionManager manager(nullptr, nullptr);
	core::triangle3df triangle(start, start, start);
	bool falling = true;
	EXPECT_EQ(manager.getCollisionResultPosition(nullptr, start, core::vector3df(1, 1, 1), core::vector3df(1, 0, 0),
												 triangle, falling, kClose, core::vector3df(0, 0, -1)),
			  start);
	EXPECT_EQ(manager.getCollisionResultPosition(&selector, start, core::vector3df(1, 0, 1), core::vector3df(1, 0, 0),
												 triangle, falling, kClose, core::vector3df(0, 0, -1)),
			  start);
	EXPECT_TRUE(falling);
	floor->drop();
}

TEST(EllipsoidSliding, TriangleMetFromBehindDoesNotStop)
{
	// The floor's normal points down: a sphere falling onto it moves along the normal.
	scene::SMesh* underside = makeMesh({core::vector3df(-50, -50, 0), core::vector3df(50, -50, 0),
										core::vector3df(50, 50, 0)},
									   {0, 2, 1});
	scene::CTriangleSelector selector(underside, nullptr);
	const Slide s = slide(&selector, core::vector3df(10, -10, 3), core::vector3df(1, 1, 1), core::vector3df(0, 0, 0),
						  core::vector3df(0, 0, -5));
	// Gravity acts in full, 3 - 5 = -2, as though the triangle were absent.
	EXPECT_NEAR(s.position.Z, -2.0f, 1e-5f);
	EXPECT_TRUE(s.falling);
	underside->drop();
}

// Velocity (10, 10, 0) toward the wall at x = 5 leaves x just under 5 - 1 = 4. The motion into the
// wall is removed, and the part along y slides on to about 10.
TEST(EllipsoidSliding, ObliqueMotionSlidesAlongAWallAndHeadOnStops)
{
	scene::SMesh* wall = makeWallFacingMinusX(5.0f);
	scene::CTriangleSelector selector(wall, nullptr);
	const Slide oblique = slide(&selector, core::vector3df(0, 0, 0), core::vector3df(1, 1, 1),
								core::vector3df(10, 10, 0), core::vector3df(0, 0, 0));
	EXPECT_NEAR(oblique.position.X, 4.0f, 0.002f);
	EXPECT_LT(oblique.position.X, 4.0f);
	EXPECT_NEAR(oblique.position.Y, 10.0f, 0.01f);
	EXPECT_NEAR(oblique.position.Z, 0.0f, 1e-4f);

	// Moving straight along the wall's normal leaves nothing to slide along, so the sphere stops
	// at 5 - 1 - kClose.
	const Slide headOn = slide(&selector, core::vector3df(0, 0, 0), core::vector3df(1, 1, 1),
							   core::vector3df(10, 0, 0), core::vector3df(0, 0, 0));
	EXPECT_NEAR(headOn.position.X, 4.0f - kClose, 1e-4f);
	EXPECT_NEAR(headOn.position.Y, 0.0f, 1e-5f);
	wall->drop();
}

TEST(EllipsoidSliding, SphereSlidesDownARampAndRestsOnIt)
{
	// A ramp rising along +x by 1 in 2, facing up and back.
	scene::SMesh* ramp = makeMesh({core::vector3df(-100, -100, -50), core::vector3df(100, -100, 50),
								   core::vector3df(100, 100, 50), core::vector3df(-100, 100, -50)},
								  {0, 1, 2, 0, 2, 3});
	scene::CTriangleSelector selector(ramp, nullptr);
	const core::vector3df start(10, 0, 10);
	const Slide s = slide(&selector, start, core::vector3df(1, 1, 1), core::vector3df(0, 0, 0),
						  core::vector3df(0, 0, -8));
	// The ramp's plane passes through the origin, because -1 * -100 + 2 * -50 = 0. So the unit
	// normal (-1, 0, 2) / sqrt 5 dotted with the centre gives its height above the ramp. The start
	// (10, 0, 10) is at 10 / sqrt 5, about 4.47, and a resting sphere is at 1 + kClose.
	core::vector3df normal(-1, 0, 2);
	normal.normalize();
	const f32 height = normal.dotProduct(s.position);
	EXPECT_NEAR(height, 1.0f + kClose, 2e-3f);
	// The part of gravity along the slope carries the sphere toward lower x as it settles.
	EXPECT_LT(s.position.X, start.X);
	EXPECT_FALSE(s.falling);
	ramp->drop();
}

TEST(EllipsoidSliding, CornerStopsTheEllipsoidWithinSixSteps)
{
	scene::SMesh* wallX = makeWallFacingMinusX(5.0f);
	scene::SMesh* wallY = makeWallFacingMinusY(5.0f);
	scene::CTriangleSelector* a = new scene::CTriangleSelector(wallX, nullptr);
	scene::CTriangleSelector* b = new scene::CTriangleSelector(wallY, nullptr);
	// Both walls go into one meta selector, so a single slide meets them together as a corner.
	scene::CMetaTriangleSelector meta;
	meta.addTriangleSelector(a);
	meta.addTriangleSelector(b);
	// Each coordinate ends at the wanted value or just short of its wall, whichever is nearer.
	for (const core::vector3df& velocity :
		 {core::vector3df(20, 20, 0), core::vector3df(20, 3, 0), core::vector3df(2, 30, 0), core::vector3df(9, 8, 0)})
	{
		const Slide s = slide(&meta, core::vector3df(0, 0, 0), core::vector3df(1, 1, 1), velocity, core::vector3df(0, 0, 0));
		// For (20, 3, 0), x is cut to 4 by the wall at x = 5 less the radius while y reaches 3;
		// for (9, 8, 0) both are cut to 4.
		EXPECT_NEAR(s.position.X, std::min(velocity.X, 4.0f), 0.01f) << velocity.X << "," << velocity.Y;
		EXPECT_NEAR(s.position.Y, std::min(velocity.Y, 4.0f), 0.01f) << velocity.X << "," << velocity.Y;
		EXPECT_LE(s.position.X, 4.0f);
		EXPECT_LE(s.position.Y, 4.0f);
	}
	a->drop();
	b->drop();
	wallX->drop();
	wallY->drop();
}
