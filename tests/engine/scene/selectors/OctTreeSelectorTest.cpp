/*
 * Tests COctTreeTriangleSelector: when its nodes split, how it stores degenerate and flat input,
 * and whether it follows its node when the node moves. Segment and box queries must return every
 * triangle that a brute-force pass over the plain CTriangleSelector's world triangles finds. The
 * helpers lineAnswer and boxAnswer size an array to the selector's triangle count, with at least
 * one slot. They run the query and trim the vector to the count it reports. contains matches
 * triangles within 0.001 rather than exactly.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "COctTreeTriangleSelector.h"
#include "SelectorTestHelpers.h"

using namespace zad;
using namespace selectortest;

namespace
{
bool contains(const std::vector<core::triangle3df>& set, const core::triangle3df& t)
{
	return std::any_of(set.begin(), set.end(), [&t](const core::triangle3df& s) { return sameTriangle(s, t, 0.001f); });
}

std::vector<core::triangle3df> lineAnswer(const scene::ITriangleSelector& selector, const core::line3df& line,
										  s32 size = -1)
{
	// At least one slot, so data() points at real storage even when the mesh has no triangles.
	std::vector<core::triangle3df> out(static_cast<size_t>(std::max(selector.getTriangleCount(), 1)));
	// Starts at -1, so a query that never writes count cannot pass as an empty answer.
	s32 count = -1;
	// A non-negative size caps how much of the array the selector may fill, which lets a test ask
	// for fewer triangles than match.
	selector.getTriangles(out.data(), size < 0 ? static_cast<s32>(out.size()) : size, count, line);
	out.resize(static_cast<size_t>(count));
	return out;
}

std::vector<core::triangle3df> boxAnswer(const scene::ITriangleSelector& selector, const core::aabbox3df& box)
{
	std::vector<core::triangle3df> out(static_cast<size_t>(std::max(selector.getTriangleCount(), 1)));
	s32 count = -1;
	selector.getTriangles(out.data(), static_cast<s32>(out.size()), count, box);
	out.resize(static_cast<size_t>(count));
	return out;
}
} // namespace

// With a minimal count of 32, 32 triangles stay in the root alone while 33 cause a split; the
// total triangle count is the same either way.
TEST(OctTreeTriangleSelector, SplitsOnlyNodesAboveTheMinimalCount)
{
	struct Case
	{
		u32 triangles;
		bool split;
	} cases[] = {{32, false}, {33, true}};
	for (const Case& c : cases)
	{
		// Reseeded in each case, so both cases draw their triangles from the same sequence.
		std::mt19937 rng(5);
		scene::SMesh* mesh = makeTriangleSoup(randomTriangles(rng, c.triangles, 100.0f, 1.0f));
		scene::COctTreeTriangleSelector selector(mesh, nullptr, 32);
		EXPECT_EQ(selector.getNodeCount() > 1, c.split) << c.triangles;
		EXPECT_EQ(selector.getTriangleCount(), static_cast<s32>(c.triangles));
		mesh->drop();
	}
}

// 200 zero-area triangles on one point cannot be separated by any split, so the root keeps all of
// them and no other node exists.
TEST(OctTreeTriangleSelector, TrianglesPiledOnOnePointStayInOneNode)
{
	const core::vector3df p(3, 4, 5);
	std::vector<core::triangle3df> pile(200, core::triangle3df(p, p, p));
	scene::SMesh* mesh = makeTriangleSoup(pile);
	scene::COctTreeTriangleSelector selector(mesh, nullptr, 32);
	EXPECT_EQ(selector.getNodeCount(), 1);
	ASSERT_NE(selector.getRoot(), nullptr);
	EXPECT_EQ(selector.getRoot()->Triangles.size(), 200u);
	mesh->drop();
}

// A floor at z = 5 has a box of zero height. Splitting it gives four children, each flat at z = 5,
// and no split along z.
TEST(OctTreeTriangleSelector, FlatFloorSplitsIntoFlatChildren)
{
	scene::SMesh* mesh = makeFloor(-100.0f, 100.0f, 5.0f, 20);
	scene::COctTreeTriangleSelector selector(mesh, nullptr, 32);
	const scene::COctTreeTriangleSelector::SOctTreeNode* root = selector.getRoot();
	ASSERT_NE(root, nullptr);
	u32 children = 0;
	for (const scene::COctTreeTriangleSelector::SOctTreeNode* child : root->Child)
	{
		if (!child)
			continue;
		++children;
		EXPECT_EQ(child->Box.MinEdge.Z, 5.0f);
		EXPECT_EQ(child->Box.MaxEdge.Z, 5.0f);
	}
	EXPECT_EQ(children, 4u);
	mesh->drop();
}

TEST(OctTreeTriangleSelector, EmptyMeshAnswersNothing)
{
	scene::SMesh* mesh = makeMesh({}, {});
	scene::COctTreeTriangleSelector selector(mesh, nullptr, 32);
	core::triangle3df out[1];
	// Preset to 9, so the test sees the query reset it to 0.
	s32 count = 9;
	selector.getTriangles(out, 1, count, core::line3df(0, 0, 0, 1, 1, 1));
	EXPECT_EQ(count, 0);
	count = 9;
	selector.getTriangles(out, 1, count, core::aabbox3df(-1, -1, -1, 1, 1, 1));
	EXPECT_EQ(count, 0);
	// An empty mesh builds no root, so the node count is 0.
	EXPECT_EQ(selector.getNodeCount(), 0);
	mesh->drop();
}

TEST(OctTreeTriangleSelector, SegmentAnswersHoldEveryBruteForceHit)
{
	std::mt19937 rng(1234);
	const std::vector<core::triangle3df> source = randomTriangles(rng, 3000, 200.0f, 8.0f);
	scene::SMesh* mesh = makeTriangleSoup(source);
	// A turned, scaled and moved node: the walk works in the mesh's space.
	scene::CEmptySceneNode* node =
		makeNode(core::vector3df(30, -20, 10), core::quaternion(core::vector3df(0.3f, 0.5f, -0.2f)).normalize(),
				 core::vector3df(1.5f, 1.5f, 1.5f));
	scene::COctTreeTriangleSelector octree(mesh, node, 32);
	scene::CTriangleSelector plain(mesh, node);
	const std::vector<core::triangle3df> world = allTriangles(plain);

	std::uniform_real_distribution<f32> where(-300.0f, 300.0f);
	std::uniform_real_distribution<f32> shortLeg(-40.0f, 40.0f);
	size_t hits = 0;
	size_t answered = 0;
	for (int i = 0; i < 300; ++i)
	{
		const core::vector3df start(where(rng), where(rng), where(rng));
		// Odd i draws a long segment across the whole region; even i draws a short one that moves
		// at most 40 along each axis from its start.
		const core::vector3df end = i % 2 ? core::vector3df(where(rng), where(rng), where(rng))
										  : start + core::vector3df(shortLeg(rng), shortLeg(rng), shortLeg(rng));
		const core::line3df line(start, end);
		const std::vector<core::triangle3df> answer = lineAnswer(octree, line);
		answered += answer.size();
		for (const core::triangle3df& t : world)
		{
			if (referenceHitDistance(line, t) < 0.0)
				continue;
			++hits;
			// The octree may return extra candidates, but every triangle that brute force finds on
			// this segment must be among them.
			EXPECT_TRUE(contains(answer, t)) << "segment " << i;
		}
	}
	// At least 20 hits over all segments, so the containment checks above are really exercised.
	EXPECT_GT(hits, 20u);
	// The tree must narrow the answer well below every triangle for every segment.
	EXPECT_LT(answered, world.size() * 300 / 4);
	node->drop();
	mesh->drop();
}

// Every world triangle whose bounding box overlaps the query box must come back. The node is
// turned 0.7 about z, so boxes are tested against transformed triangles.
TEST(OctTreeTriangleSelector, BoxAnswersHoldEveryTriangleTouchingTheBox)
{
	std::mt19937 rng(99);
	const std::vector<core::triangle3df> source = randomTriangles(rng, 2000, 150.0f, 6.0f);
	scene::SMesh* mesh = makeTriangleSoup(source);
	scene::CEmptySceneNode* node = makeNode(core::vector3df(-5, 7, 2), core::quaternion(core::vector3df(0, 0, 0.7f)).normalize());
	scene::COctTreeTriangleSelector octree(mesh, node, 32);
	scene::CTriangleSelector plain(mesh, node);
	const std::vector<core::triangle3df> world = allTriangles(plain);
	std::uniform_real_distribution<f32> where(-200.0f, 200.0f);
	std::uniform_real_distribution<f32> size(1.0f, 30.0f);
	for (int i = 0; i < 100; ++i)
	{
		const core::vector3df c(where(rng), where(rng), where(rng));
		const core::vector3df h(size(rng), size(rng), size(rng));
		const core::aabbox3df box(c - h, c + h);
		const std::vector<core::triangle3df> answer = boxAnswer(octree, box);
		for (const core::triangle3df& t : world)
		{
			core::aabbox3df tb(t.pointA);
			tb.addInternalPoint(t.pointB);
			tb.addInternalPoint(t.pointC);
			if (tb.intersectsWithBox(box))
			{
				EXPECT_TRUE(contains(answer, t)) << "box " << i;
			}
		}
	}
	node->drop();
	mesh->drop();
}

TEST(OctTreeTriangleSelector, SmallArrayTakesTheFirstTrianglesInWalkOrder)
{
	scene::SMesh* mesh = makeFloor(-100.0f, 100.0f, 0.0f, 16);
	scene::COctTreeTriangleSelector octree(mesh, nullptr, 8);
	const core::line3df line(-100, -100, 1, 100, 100, -1);
	const std::vector<core::triangle3df> full = lineAnswer(octree, line);
	ASSERT_GT(full.size(), 10u);
	// Capping the array at 0, 1 or 7 must return exactly that many triangles, each equal to the
	// full answer's leading ones. So the walk order does not depend on the array size.
	for (s32 size : {0, 1, 7})
	{
		const std::vector<core::triangle3df> part = lineAnswer(octree, line, size);
		ASSERT_EQ(part.size(), static_cast<size_t>(size));
		for (s32 i = 0; i < size; ++i)
			EXPECT_TRUE(sameTriangle(part[i], full[i]));
	}
	mesh->drop();
}

TEST(OctTreeTriangleSelector, AnswersFollowTheNodeWhenItMoves)
{
	scene::SMesh* mesh = makeFloor(-50.0f, 50.0f, 0.0f, 10);
	scene::CEmptySceneNode* node = makeNode(core::vector3df(0, 0, 0));
	scene::COctTreeTriangleSelector octree(mesh, node, 16);
	const core::line3df line(12, 13, 5, 12, 13, -5);
	const std::vector<core::triangle3df> before = lineAnswer(octree, line);
	ASSERT_FALSE(before.empty());

	const core::vector3df shift(500, -300, 40);
	// The node moves after the selector is built; updateAbsolutePosition makes its absolute
	// transform include the new position before the next query.
	node->setPosition(shift);
	node->updateAbsolutePosition(false);
	// The same segment, shifted by the same amount, must find the same triangles in the same
	// order, each moved by shift.
	const std::vector<core::triangle3df> after = lineAnswer(octree, core::line3df(line.start + shift, line.end + shift));
	ASSERT_EQ(after.size(), before.size());
	for (size_t i = 0; i < before.size(); ++i)
		EXPECT_TRUE(sameTriangle(after[i], core::triangle3df(before[i].pointA + shift, before[i].pointB + shift,
															 before[i].pointC + shift)));
	// The old segment now lies 500 units from the moved floor in x, so it finds nothing.
	EXPECT_TRUE(lineAnswer(octree, line).empty());
	node->drop();
	mesh->drop();
}
