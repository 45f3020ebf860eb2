#include <gtest/gtest.h>

#include "COctTreeTriangleSelector.h"
#include "CSceneCollisionManager.h"
#include "SelectorTestHelpers.h"

using namespace zad;
using namespace selectortest;

namespace
{
//! True when the segment passes so near an edge, a plane or one of its own ends that float and
//! double arithmetic may rightly disagree about a hit.
bool isAmbiguous(const core::line3df& line, const std::vector<core::triangle3df>& triangles)
{
	const core::vector3df dir = (line.end - line.start).normalize();
	const f64 length = line.start.getDistanceFrom(line.end);
	for (const core::triangle3df& t : triangles)
	{
		// Grow and shrink the triangle about its centre: a hit that changes is on a border.
		const core::vector3df c = (t.pointA + t.pointB + t.pointC) / 3.0f;
		const f32 grow = 1.002f;
		const f32 shrink = 0.998f;
		const core::triangle3df grown(c + (t.pointA - c) * grow, c + (t.pointB - c) * grow, c + (t.pointC - c) * grow);
		if (referenceHitDistance(line, grown) < 0)
			continue;
		const core::triangle3df shrunk(c + (t.pointA - c) * shrink, c + (t.pointB - c) * shrink,
									   c + (t.pointC - c) * shrink);
		const f64 d = referenceHitDistance(line, shrunk);
		if (d < 0 || d < 1e-3 * length || d > (1 - 1e-3) * length)
			return true;
		core::vector3df n = t.getNormal();
		n.normalize();
		if (std::fabs(n.dotProduct(dir)) < 1e-3)
			return true;
	}
	return false;
}
} // namespace

TEST(CollisionPoint, NearestHitAgreesWithTheReferenceForPlainAndOctreeSelectors)
{
	std::mt19937 rng(2024);
	for (int meshIndex = 0; meshIndex < 3; ++meshIndex)
	{
		const std::vector<core::triangle3df> source = randomTriangles(rng, 1500, 100.0f, 10.0f);
		scene::SMesh* mesh = makeTriangleSoup(source);
		scene::CEmptySceneNode* node = makeNode(core::vector3df(5, 6, 7), core::quaternion(core::vector3df(0.2f, 0.1f, 0.4f)).normalize());
		scene::CTriangleSelector plain(mesh, node);
		scene::COctTreeTriangleSelector octree(mesh, node, 32);
		const std::vector<core::triangle3df> world = allTriangles(plain);
		scene::CSceneCollisionManager manager(nullptr, nullptr);

		std::uniform_real_distribution<f32> where(-150.0f, 150.0f);
		int compared = 0;
		int hits = 0;
		for (int i = 0; i < 200; ++i)
		{
			const core::line3df line(core::vector3df(where(rng), where(rng), where(rng)),
									 core::vector3df(where(rng), where(rng), where(rng)));
			if (isAmbiguous(line, world))
				continue;
			++compared;
			const double expected = referenceNearest(line, world);
			for (scene::ITriangleSelector* selector : {static_cast<scene::ITriangleSelector*>(&plain),
													   static_cast<scene::ITriangleSelector*>(&octree)})
			{
				core::vector3df point(-1, -1, -1);
				core::triangle3df triangle;
				const bool hit = manager.getCollisionPoint(line, selector, point, triangle);
				ASSERT_EQ(hit, expected >= 0.0) << "mesh " << meshIndex << " segment " << i;
				if (!hit)
					continue;
				EXPECT_NEAR(point.getDistanceFrom(line.start), expected, 1e-3 * (1.0 + expected));
				EXPECT_GE(referenceHitDistance(line, triangle), 0.0);
			}
			hits += expected >= 0.0;
		}
		EXPECT_GT(compared, 150);
		EXPECT_GT(hits, 20);
		node->drop();
		mesh->drop();
	}
}

TEST(CollisionPoint, LargeUpperFloorListedAfterASmallLowerOneIsFound)
{
	// The small lower triangle is hit first; the large upper one has all corners far away but
	// its interior is nearer to the start.
	const std::vector<core::triangle3df> floors = {
		core::triangle3df(core::vector3df(0, 0, 0), core::vector3df(1, 0, 0), core::vector3df(0, 1, 0)),
		core::triangle3df(core::vector3df(-1000, -1000, 10), core::vector3df(1000, -1000, 10),
						  core::vector3df(0, 1000, 10))};
	scene::SMesh* mesh = makeTriangleSoup(floors);
	scene::CTriangleSelector plain(mesh, nullptr);
	scene::COctTreeTriangleSelector octree(mesh, nullptr, 1);
	scene::CSceneCollisionManager manager(nullptr, nullptr);
	for (scene::ITriangleSelector* selector :
		 {static_cast<scene::ITriangleSelector*>(&plain), static_cast<scene::ITriangleSelector*>(&octree)})
	{
		core::vector3df point;
		core::triangle3df triangle;
		ASSERT_TRUE(manager.getCollisionPoint(core::line3df(0.2f, 0.2f, 20, 0.2f, 0.2f, -5), selector, point, triangle));
		EXPECT_FLOAT_EQ(point.Z, 10.0f);
		EXPECT_FLOAT_EQ(triangle.pointA.Z, 10.0f);
		// From between the floors only the lower one lies ahead.
		ASSERT_TRUE(manager.getCollisionPoint(core::line3df(0.2f, 0.2f, 5, 0.2f, 0.2f, -5), selector, point, triangle));
		EXPECT_FLOAT_EQ(point.Z, 0.0f);
	}
	mesh->drop();
}

TEST(CollisionPoint, SegmentEndsAndFacesFollowTheRules)
{
	scene::SMesh* up = makeFloor(-10, 10, 0, 2);
	scene::CTriangleSelector selector(up, nullptr);
	scene::CSceneCollisionManager manager(nullptr, nullptr);
	struct Case
	{
		core::line3df line;
		bool hit;
	} cases[] = {
		{core::line3df(1, 1, 5, 1, 1, -5), true},  // through, downwards
		{core::line3df(1, 1, -5, 1, 1, 5), true},  // from below: the back face counts too
		{core::line3df(1, 1, 5, 1, 1, 0), false},  // ends exactly on the floor
		{core::line3df(1, 1, 0, 1, 1, -5), false}, // starts on it
		{core::line3df(1, 1, 5, 1, 1, 1), false},  // stops short
		{core::line3df(-20, 1, 1, 20, 1, 1), false}, // parallel above
		{core::line3df(50, 50, 5, 50, 50, -5), false}, // beside it
		{core::line3df(5, 5, 5, 5, 5, -5), true},      // on the diagonal edge shared by two triangles
		{core::line3df(0, 0, 5, 0, 0, -5), true},      // on a vertex shared by six triangles
		{core::line3df(10, 10, 5, 10, 10, -5), true},  // on the floor's outer corner
		{core::line3df(10.01f, 0, 5, 10.01f, 0, -5), false}, // just past the outer edge
	};
	for (const Case& c : cases)
	{
		core::vector3df point(7, 7, 7);
		core::triangle3df triangle(point, point, point);
		EXPECT_EQ(manager.getCollisionPoint(c.line, &selector, point, triangle), c.hit)
			<< c.line.start.Z << " -> " << c.line.end.Z;
		if (!c.hit)
		{
			EXPECT_EQ(point, core::vector3df(7, 7, 7));
			EXPECT_EQ(triangle.pointA, core::vector3df(7, 7, 7));
		}
	}
	core::vector3df point;
	core::triangle3df triangle;
	EXPECT_FALSE(manager.getCollisionPoint(core::line3df(1, 1, 5, 1, 1, -5), nullptr, point, triangle));
	up->drop();
}

TEST(CollisionPoint, FloorNormalFromTheReturnedTriangleFollowsTheIndexWinding)
{
	scene::SMesh* floor = makeFloor(-10, 10, 3, 4);
	scene::CTriangleSelector selector(floor, nullptr);
	scene::CSceneCollisionManager manager(nullptr, nullptr);
	core::vector3df point;
	core::triangle3df t;
	ASSERT_TRUE(manager.getCollisionPoint(core::line3df(2.5f, -1.5f, 100, 2.5f, -1.5f, -100), &selector, point, t));
	EXPECT_FLOAT_EQ(point.Z, 3.0f);
	// The game's floor normal: (C - A) x (B - A), unnormalised, up for counter-clockwise indices.
	const core::vector3df n = (t.pointC - t.pointA).crossProduct(t.pointB - t.pointA);
	EXPECT_GT(n.Z, 0.0f);
	EXPECT_FLOAT_EQ(n.X, 0.0f);
	EXPECT_FLOAT_EQ(n.Y, 0.0f);
	floor->drop();
}
