// The octree against a brute-force frustum test in double precision, on random triangle soups
// and on a generated sphere, and its building rules: one node up to the minimal number, the
// lowest corner child for a triangle on a dividing plane, refused indices.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <vector>

#include "CGeometryCreator.h"
#include "IMesh.h"
#include "IMeshBuffer.h"
#include "OctTree.h"

using namespace zad;

namespace
{
typedef OctTree<video::S3DVertex> Tree;

video::S3DVertex vertexAt(f32 x, f32 y, f32 z)
{
	return video::S3DVertex(core::vector3df(x, y, z), core::vector3df(0, 1, 0), video::SColor(255, 255, 255, 255),
							core::vector2df(0, 0));
}

Tree::SMeshChunk chunkOf(const std::vector<core::vector3df>& positions, const std::vector<u16>& indices)
{
	Tree::SMeshChunk chunk;
	for (const core::vector3df& p : positions)
		chunk.Vertices.push_back(vertexAt(p.X, p.Y, p.Z));
	for (u16 i : indices)
		chunk.Indices.push_back(i);
	return chunk;
}

//! A frustum with its apex at eye looking along dir: side planes through the apex at the
//! half angle, near and far planes. Normals point out of the volume.
scene::SViewVolume makeFrustum(const core::vector3df& eye, core::vector3df dir, f32 halfAngle, f32 nearD, f32 farD)
{
	dir.normalize();
	core::vector3df up = std::fabs(dir.Y) < 0.9f ? core::vector3df(0, 1, 0) : core::vector3df(1, 0, 0);
	core::vector3df right = dir.crossProduct(up);
	right.normalize();
	up = right.crossProduct(dir);
	up.normalize();
	scene::SViewVolume v;
	v.cameraPosition = eye;
	const f32 c = std::cos(halfAngle), s = std::sin(halfAngle);
	v.planes[scene::SViewVolume::VF_FAR_PLANE] = core::plane3df(eye + dir * farD, dir);
	v.planes[scene::SViewVolume::VF_NEAR_PLANE] = core::plane3df(eye + dir * nearD, -dir);
	v.planes[scene::SViewVolume::VF_LEFT_PLANE] = core::plane3df(eye, -right * c - dir * s);
	v.planes[scene::SViewVolume::VF_RIGHT_PLANE] = core::plane3df(eye, right * c - dir * s);
	v.planes[scene::SViewVolume::VF_BOTTOM_PLANE] = core::plane3df(eye, -up * c - dir * s);
	v.planes[scene::SViewVolume::VF_TOP_PLANE] = core::plane3df(eye, up * c - dir * s);
	return v;
}

double distanceTo(const core::plane3df& plane, const core::vector3df& p)
{
	return static_cast<double>(plane.Normal.X) * p.X + static_cast<double>(plane.Normal.Y) * p.Y +
		   static_cast<double>(plane.Normal.Z) * p.Z + plane.D;
}

//! Clearly inside for every plane: some corner lies behind it by more than rounding.
bool clearlyTouches(const scene::SViewVolume& v, const core::vector3df& a, const core::vector3df& b,
					const core::vector3df& c)
{
	for (u32 p = 0; p < scene::SViewVolume::VF_PLANE_COUNT; ++p)
		if (distanceTo(v.planes[p], a) > -1e-3 && distanceTo(v.planes[p], b) > -1e-3 &&
			distanceTo(v.planes[p], c) > -1e-3)
			return false;
	return true;
}

typedef std::multiset<std::vector<u16> > TriangleSet;

TriangleSet visibleTriangles(const Tree& tree, u32 chunk)
{
	TriangleSet out;
	const Tree::SVisibleIndices& list = tree.getIndices()[chunk];
	for (s32 i = 0; i + 2 < list.Count; i += 3)
		out.insert({list.Indices[i], list.Indices[i + 1], list.Indices[i + 2]});
	return out;
}

//! Every triangle the brute-force test sees clearly is among the tree's visible ones, no
//! triangle is listed twice and the tree lists no index it was not given.
void expectSupersetOfBruteForce(const core::array<Tree::SMeshChunk>& chunks, const Tree& tree,
								const scene::SViewVolume& v, size_t& seen)
{
	for (u32 c = 0; c < chunks.size(); ++c)
	{
		const TriangleSet visible = visibleTriangles(tree, c);
		TriangleSet all;
		const core::array<u16>& idx = chunks[c].Indices;
		for (u32 t = 0; t + 2 < idx.size(); t += 3)
			all.insert({idx[t], idx[t + 1], idx[t + 2]});
		for (const std::vector<u16>& tri : visible)
			ASSERT_GE(all.count(tri), visible.count(tri)) << "a triangle listed more often than given";
		for (u32 t = 0; t + 2 < idx.size(); t += 3)
		{
			const core::vector3df& a = chunks[c].Vertices[idx[t]].Pos;
			const core::vector3df& b = chunks[c].Vertices[idx[t + 1]].Pos;
			const core::vector3df& d = chunks[c].Vertices[idx[t + 2]].Pos;
			if (!clearlyTouches(v, a, b, d))
				continue;
			++seen;
			ASSERT_GT(visible.count({idx[t], idx[t + 1], idx[t + 2]}), 0u) << "triangle " << t / 3 << " culled";
		}
	}
}
} // namespace

TEST(OctTree, TotalAtMostTheMinimalNumberGivesOneNode)
{
	core::array<Tree::SMeshChunk> chunks;
	chunks.push_back(chunkOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {10, 10, 10}, {9, 10, 10}, {10, 9, 10}},
							 {0, 1, 2, 3, 4, 5}));
	Tree exact(chunks, 6);
	EXPECT_EQ(1u, exact.getNodeCount());
	Tree split(chunks, 5);
	EXPECT_GT(split.getNodeCount(), 1u);
}

TEST(OctTree, TriangleOnDividingPlaneGoesToLowestCornerChild)
{
	// The box spans (0,0,0)-(2,2,2), centre (1,1,1). The first triangle lies on the plane
	// x = 1 inside the min-y, min-z octants: children 0 and 4 both hold it, 0 takes it. The
	// second sits in the max-x, max-y, min-z corner: child 5 (bit 2 x, bit 0 y).
	core::array<Tree::SMeshChunk> chunks;
	chunks.push_back(chunkOf({{1, 0, 0}, {1, 0.5f, 0}, {1, 0, 0.5f}, {1.5f, 1.5f, 0}, {2, 2, 0}, {2, 1.5f, 0.5f},
							  {0, 0, 0}, {2, 2, 2}, {0, 2, 2}},
							 {0, 1, 2, 3, 4, 5, 6, 7, 8}));
	Tree tree(chunks, 0);
	const Tree::OctTreeNode* root = tree.getRoot();
	ASSERT_NE(nullptr, root->getChild(0));
	ASSERT_NE(nullptr, root->getChild(5));
	EXPECT_EQ(nullptr, root->getChild(4));
	// The crossing triangle stays in the root.
	ASSERT_NE(nullptr, root->getIndexChunks());
	EXPECT_EQ(3u, (*root->getIndexChunks())[0].Indices.size());
	EXPECT_EQ(0u, (*root->getChild(0)->getIndexChunks())[0].Indices[0]);
	EXPECT_EQ(3u, (*root->getChild(5)->getIndexChunks())[0].Indices[0]);
}

TEST(OctTree, DegenerateBoxAndCrossingTrianglesAreNotSplit)
{
	core::array<Tree::SMeshChunk> point;
	point.push_back(chunkOf({{1, 1, 1}, {1, 1, 1.0000001f}, {1, 1, 1}}, {0, 1, 2, 0, 1, 2}));
	EXPECT_EQ(1u, Tree(point, 0).getNodeCount());
	core::array<Tree::SMeshChunk> crossing;
	crossing.push_back(chunkOf({{-1, -1, -1}, {1, 1, 1}, {-1, 1, 1}, {1, -1, -1}}, {0, 1, 2, 3, 1, 0}));
	Tree tree(crossing, 0);
	EXPECT_EQ(1u, tree.getNodeCount());
}

TEST(OctTree, BoxesTheFloatsCannotHalveEndTheSplitting)
{
	// Near a million a float steps by 1/16: the box spans one step and its middle rounds onto an
	// edge, so a corner's child would be the whole box again, without end.
	const f32 a = 1e6f, b = std::nextafter(a, 2e6f);
	std::vector<core::vector3df> positions;
	std::vector<u16> indices;
	for (u16 i = 0; i < 300; ++i)
	{
		positions.push_back({(i & 1) ? b : a, (i & 2) ? b : a, (i & 4) ? b : a});
		indices.push_back(i);
	}
	core::array<Tree::SMeshChunk> chunks;
	chunks.push_back(chunkOf(positions, indices));
	Tree tree(chunks, 0);
	EXPECT_LT(tree.getNodeCount(), 100u);
	const scene::SViewVolume all = makeFrustum({a, a, a - 100}, {0, 0, 1}, 1.2f, 1, 1000);
	tree.calculateVisibleIndices(all);
	size_t seen = 0;
	expectSupersetOfBruteForce(chunks, tree, all, seen);
	EXPECT_EQ(100u, seen);
}

TEST(OctTree, QueriesAreSupersetsOfBruteForceOnRandomSoups)
{
	std::mt19937 rng(48);
	std::uniform_real_distribution<f32> coord(-100.0f, 100.0f);
	std::uniform_real_distribution<f32> small(-6.0f, 6.0f);
	std::uniform_int_distribution<s32> minimal(0, 300);
	size_t seen = 0;
	for (s32 round = 0; round < 12; ++round)
	{
		core::array<Tree::SMeshChunk> chunks;
		for (s32 c = 0; c < 3; ++c)
		{
			Tree::SMeshChunk chunk;
			chunk.MaterialId = c;
			for (s32 t = 0; t < 700; ++t)
			{
				const core::vector3df centre(coord(rng), coord(rng), coord(rng));
				for (s32 k = 0; k < 3; ++k)
				{
					chunk.Vertices.push_back(vertexAt(centre.X + small(rng), centre.Y + small(rng),
													   centre.Z + small(rng)));
					chunk.Indices.push_back(static_cast<u16>(chunk.Vertices.size() - 1));
				}
			}
			chunks.push_back(chunk);
		}
		Tree tree(chunks, minimal(rng));
		for (s32 q = 0; q < 8; ++q)
		{
			const core::vector3df eye(coord(rng), coord(rng), coord(rng));
			const core::vector3df dir(coord(rng), coord(rng), coord(rng));
			const scene::SViewVolume v = makeFrustum(eye, dir, 0.5f, 1.0f, 150.0f);
			tree.calculateVisibleIndices(v);
			expectSupersetOfBruteForce(chunks, tree, v, seen);
			std::vector<TriangleSet> first;
			for (u32 c = 0; c < chunks.size(); ++c)
				first.push_back(visibleTriangles(tree, c));
			// The same frustum again gives the same lists, in the same order.
			std::vector<std::vector<u16> > order;
			for (u32 c = 0; c < chunks.size(); ++c)
				order.emplace_back(tree.getIndices()[c].Indices, tree.getIndices()[c].Indices + tree.getIndices()[c].Count);
			tree.calculateVisibleIndices(v);
			for (u32 c = 0; c < chunks.size(); ++c)
				EXPECT_EQ(order[c], std::vector<u16>(tree.getIndices()[c].Indices,
													 tree.getIndices()[c].Indices + tree.getIndices()[c].Count));
		}
	}
	// The frusta must have seen a good share of the triangles for the test to mean anything.
	EXPECT_GT(seen, 1000u);
}

TEST(OctTree, QueriesAreSupersetsOfBruteForceOnSphere)
{
	scene::IMesh* sphere = scene::CGeometryCreator::createSphereMesh(50.0f, 64, 64);
	ASSERT_NE(nullptr, sphere);
	const scene::IMeshBuffer* mb = sphere->getMeshBuffer(0);
	core::array<Tree::SMeshChunk> chunks;
	Tree::SMeshChunk chunk;
	const video::S3DVertex* v = static_cast<const video::S3DVertex*>(mb->getVertices());
	for (u32 i = 0; i < mb->getVertexCount(); ++i)
		chunk.Vertices.push_back(v[i]);
	const u16* idx = static_cast<const u16*>(mb->getIndices());
	for (u32 i = 0; i < mb->getIndexCount(); ++i)
		chunk.Indices.push_back(idx[i]);
	chunks.push_back(chunk);
	sphere->drop();
	Tree tree(chunks, 64);
	size_t seen = 0;
	const core::vector3df eyes[4] = {{0, 0, -120}, {30, 20, -60}, {0, 0, 0}, {80, 80, 80}};
	const core::vector3df dirs[4] = {{0, 0, 1}, {-0.2f, -0.1f, 1}, {1, 0.3f, 0}, {-1, -1, -1}};
	for (u32 q = 0; q < 4; ++q)
	{
		const scene::SViewVolume view = makeFrustum(eyes[q], dirs[q], 0.3f, 1.0f, 300.0f);
		tree.calculateVisibleIndices(view);
		expectSupersetOfBruteForce(chunks, tree, view, seen);
		// The narrow views cull: not every triangle comes back.
		if (q == 1)
			EXPECT_LT(static_cast<u32>(tree.getIndices()[0].Count), chunks[0].Indices.size());
	}
	EXPECT_GT(seen, 100u);
}

TEST(OctTree, FrustumWithRootBoxOutsideLeavesEveryCountAtZero)
{
	core::array<Tree::SMeshChunk> chunks;
	chunks.push_back(chunkOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2}));
	chunks.push_back(chunkOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 1}}, {0, 1, 2}));
	Tree tree(chunks, 0);
	tree.calculateVisibleIndices(makeFrustum(core::vector3df(0, 0, 10), core::vector3df(0, 0, 1), 0.5f, 1, 100));
	EXPECT_EQ(0, tree.getIndices()[0].Count);
	EXPECT_EQ(0, tree.getIndices()[1].Count);
	// A root box touching one plane with a single corner is kept.
	scene::SViewVolume v = makeFrustum(core::vector3df(0, 0, -10), core::vector3df(0, 0, 1), 1.4f, 1, 100);
	core::vector3df normal(1, 1, 1);
	normal.normalize();
	v.planes[scene::SViewVolume::VF_FAR_PLANE] = core::plane3df(core::vector3df(0, 0, 0), normal);
	tree.calculateVisibleIndices(v);
	EXPECT_EQ(6, tree.getIndices()[0].Count + tree.getIndices()[1].Count);
}

TEST(OctTree, IndicesPastTheVerticesAreLeftOut)
{
	core::array<Tree::SMeshChunk> chunks;
	chunks.push_back(chunkOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2, 0, 1, 3, 2, 1}));
	Tree tree(chunks, 0);
	tree.calculateVisibleIndices(makeFrustum(core::vector3df(0, 0, -10), core::vector3df(0, 0, 1), 1.0f, 1, 100));
	EXPECT_EQ(3, tree.getIndices()[0].Count);
	// No chunks at all: a root without triangles answers nothing.
	core::array<Tree::SMeshChunk> none;
	Tree empty(none, 0);
	empty.calculateVisibleIndices(makeFrustum(core::vector3df(0, 0, -10), core::vector3df(0, 0, 1), 1.0f, 1, 100));
	EXPECT_EQ(1u, empty.getNodeCount());
	EXPECT_EQ(0u, empty.getIndexCount());
}

TEST(OctTree, BoundingBoxesTouchingOnAFaceAreReported)
{
	core::array<Tree::SMeshChunk> chunks;
	chunks.push_back(chunkOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {2, 2, 2}, {1.5f, 2, 2}, {2, 1.5f, 2}},
							 {0, 1, 2, 3, 4, 5}));
	Tree tree(chunks, 0);
	core::array<const core::aabbox3df*> boxes;
	tree.getBoundingBoxes(core::aabbox3df(2, 2, 2, 3, 3, 3), boxes);
	ASSERT_EQ(2u, boxes.size());
	EXPECT_EQ(&tree.getRoot()->getBox(), boxes[0]);
	boxes.clear();
	tree.getBoundingBoxes(core::aabbox3df(3, 3, 3, 4, 4, 4), boxes);
	EXPECT_EQ(0u, boxes.size());
}
