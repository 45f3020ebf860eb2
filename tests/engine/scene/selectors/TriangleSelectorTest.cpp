/*
 * Drives the mesh selector, the bounding-box selector, the meta selector and the scene manager's
 * selector factories. Each test builds meshes and nodes with the helpers, asks for triangles
 * through getTriangles or allTriangles, and compares corners with sameTriangle or exact equality.
 * Meshes, nodes and selectors are reference counted, so each test drops what it made, and the
 * count checks show which calls take a reference.
 */
#include <gtest/gtest.h>

#include "CMetaTriangleSelector.h"
#include "CSceneManager.h"
#include "CTriangleSelector.h"
#include "S3DVertexComponentArrays.h"
#include "SceneTestDriver.h"
#include "SelectorTestHelpers.h"

using namespace zad;
using namespace selectortest;

namespace
{
// A unit right triangle in the z = 0 plane, counter-clockwise seen from +z, so (kP1 - kP0) x (kP2
// - kP0) is (0, 0, 1).
const core::vector3df kP0(0, 0, 0);
const core::vector3df kP1(1, 0, 0);
const core::vector3df kP2(0, 1, 0);
} // namespace

TEST(TriangleSelector, StoredCornersReverseTheIndexOrder)
{
	scene::SMesh* mesh = makeMesh({kP0, kP1, kP2}, {0, 1, 2});
	scene::CTriangleSelector selector(mesh, nullptr);
	const std::vector<core::triangle3df> t = allTriangles(selector);
	ASSERT_EQ(t.size(), 1u);
	// Indices 0, 1, 2 come back as C = p0, B = p1, A = p2, which is the reverse of the index
	// order.
	EXPECT_EQ(t[0].pointA, kP2);
	EXPECT_EQ(t[0].pointB, kP1);
	EXPECT_EQ(t[0].pointC, kP0);
	// The collision normal (C - A) x (B - A) is then (p1 - p0) x (p2 - p0) of the indices.
	const core::vector3df normal = (t[0].pointC - t[0].pointA).crossProduct(t[0].pointB - t[0].pointA);
	EXPECT_EQ(normal, (kP1 - kP0).crossProduct(kP2 - kP0));
	EXPECT_GT(normal.Z, 0.0f);
	mesh->drop();
}

TEST(TriangleSelector, PartialTrailingTriangleAndOutOfRangeIndicesAreSkipped)
{
	// Seven indices: the seventh has no partners; the second triangle names vertex 9 of 4.
	scene::SMesh* mesh = makeMesh({kP0, kP1, kP2, core::vector3df(1, 1, 0)}, {0, 1, 2, 1, 9, 3, 3, 2, 1, 0});
	scene::CTriangleSelector selector(mesh, nullptr);
	const std::vector<core::triangle3df> t = allTriangles(selector);
	// The indices group as (0, 1, 2), (1, 9, 3), (3, 2, 1) and a lone 0. The triple naming 9 and
	// the lone index are dropped, so (3, 2, 1) comes second, reversed to corners 1, 2, 3.
	ASSERT_EQ(selector.getTriangleCount(), 2);
	ASSERT_EQ(t.size(), 2u);
	EXPECT_TRUE(sameTriangle(t[0], core::triangle3df(kP2, kP1, kP0)));
	EXPECT_TRUE(sameTriangle(t[1], core::triangle3df(kP1, kP2, core::vector3df(1, 1, 0))));
	mesh->drop();
}

TEST(TriangleSelector, MeshWithoutIndicesHasNoTriangles)
{
	scene::SMesh* noIndices = makeMesh({kP0, kP1, kP2}, {});
	scene::SMesh* noBuffers = new scene::SMesh();
	for (scene::SMesh* mesh : {noIndices, noBuffers})
	{
		scene::CTriangleSelector selector(mesh, nullptr);
		core::triangle3df out[2];
		// Starting at -1 shows that getTriangles writes the count even when it has nothing to
		// return.
		s32 count = -1;
		selector.getTriangles(out, 2, count);
		EXPECT_EQ(selector.getTriangleCount(), 0);
		EXPECT_EQ(count, 0);
		mesh->drop();
	}
}

TEST(TriangleSelector, ArraySizeLimitsTheAnswerToTheFirstTriangles)
{
	std::mt19937 rng(7);
	const std::vector<core::triangle3df> source = randomTriangles(rng, 6, 10.0f, 2.0f);
	scene::SMesh* mesh = makeTriangleSoup(source);
	scene::CTriangleSelector selector(mesh, nullptr);
	for (s32 size : {0, 1, 4, 6, 9})
	{
		core::triangle3df out[9];
		s32 count = -1;
		selector.getTriangles(out, size, count);
		// Sizes 0 and 1 cut the answer short, while 6 and 9 give all six. Triangles come in mesh
		// order, each with its corners reversed.
		ASSERT_EQ(count, std::min(size, 6)) << size;
		for (s32 i = 0; i < count; ++i)
			EXPECT_TRUE(sameTriangle(out[i], core::triangle3df(source[i].pointC, source[i].pointB, source[i].pointA)));
	}
	mesh->drop();
}

TEST(TriangleSelector, NodeTransformationIsAppliedBeforeTheCallersTransform)
{
	scene::SMesh* mesh = makeMesh({kP0, kP1, kP2}, {0, 1, 2});
	scene::CEmptySceneNode* node = makeNode(core::vector3df(10, 0, 0), core::quaternion(0, 0, 0, 1),
											core::vector3df(2, 2, 2));
	scene::CTriangleSelector selector(mesh, node);
	core::matrix4 shift;
	shift.setTranslation(core::vector3df(0, 0, 5));
	core::matrix4 scale;
	scale.setScale(core::vector3df(3, 3, 3));

	core::triangle3df out;
	s32 count = 0;
	selector.getTriangles(&out, 1, count, &scale);
	ASSERT_EQ(count, 1);
	// (1, 0, 0) -> node: scale 2, move 10 -> (12, 0, 0) -> caller's scale 3 -> (36, 0, 0).
	EXPECT_EQ(out.pointB, core::vector3df(36, 0, 0));

	// Moving the node after building moves every triangle.
	node->setPosition(core::vector3df(0, 20, 0));
	node->updateAbsolutePosition(false);
	selector.getTriangles(&out, 1, count, &shift);
	// After the move the node still scales by 2: corner A is p2 = (0, 1, 0), which becomes (0, 2,
	// 0), then (0, 22, 0) after the move, then (0, 22, 5) after the caller's shift.
	EXPECT_EQ(out.pointA, core::vector3df(0, 22, 5));
	EXPECT_EQ(out.pointC, core::vector3df(0, 20, 5));
	node->drop();
	mesh->drop();
}

TEST(TriangleSelector, BoxAndSegmentQueriesAnswerEveryTriangle)
{
	std::mt19937 rng(3);
	scene::SMesh* mesh = makeTriangleSoup(randomTriangles(rng, 20, 100.0f, 5.0f));
	scene::CTriangleSelector selector(mesh, nullptr);
	const std::vector<core::triangle3df> all = allTriangles(selector);
	core::triangle3df out[20];
	s32 count = 0;
	// The random triangles lie within about 105 of the origin, far from this box and from the line
	// below, yet all 20 come back in stored order. This selector therefore does not filter by box
	// or segment.
	selector.getTriangles(out, 20, count, core::aabbox3df(1000, 1000, 1000, 1001, 1001, 1001));
	ASSERT_EQ(count, 20);
	for (s32 i = 0; i < count; ++i)
		EXPECT_TRUE(sameTriangle(out[i], all[i]));
	selector.getTriangles(out, 20, count, core::line3df(500, 500, 500, 501, 501, 501));
	ASSERT_EQ(count, 20);
	for (s32 i = 0; i < count; ++i)
		EXPECT_TRUE(sameTriangle(out[i], all[i]));
	mesh->drop();
}

namespace
{
//! A component-array buffer: positions in a float or a 16-bit stream.
class ComponentArrayBuffer : public scene::SMeshBuffer
{
public:
	// Reports component-array vertices and hands out Arrays instead of the inherited vertex list,
	// so the selector has to read positions through the stream. Count stands in for the size of
	// the empty inherited Vertices.
	video::E_VERTEX_TYPE getVertexType() const override { return video::EVT_COMPONENT_ARRAYS; }
	const void* getVertices() const override { return &Arrays; }
	u32 getVertexCount() const override { return Count; }
	video::S3DVertexComponentArrays Arrays;
	u32 Count = 0;
};
} // namespace

TEST(TriangleSelector, ComponentArrayPositionsAreReadThroughTheirStreams)
{
	const f32 floats[] = {0, 0, 0, 4, 0, 0, 0, 4, 0};
	const s16 shorts[] = {0, 0, 0, 2, 0, 0, 0, 2, 0};
	// Float positions are taken as they are: vertex 1 gives (4, 0, 0). 16-bit positions get scale
	// and offset: vertex 1 is (2, 0, 0), giving (2*3+10, 0*1+20, 0*1+30) = (16, 20, 30). Byte
	// positions yield no triangles. The strides of 12 and 6 are three floats and three shorts.
	struct Case
	{
		u32 type;
		const void* data;
		u32 stride;
		core::vector3df expectedB;
	} cases[] = {{video::EVCT_FLOAT, floats, 12, core::vector3df(4, 0, 0)},
				 {video::EVCT_SHORT, shorts, 6, core::vector3df(10 + 2 * 3, 20, 30)},
				 {video::EVCT_BYTE, shorts, 3, core::vector3df()}};
	for (const Case& c : cases)
	{
		ComponentArrayBuffer* buffer = new ComponentArrayBuffer();
		buffer->Arrays.Position.Type = c.type;
		buffer->Arrays.Position.Pointer = const_cast<void*>(c.data);
		buffer->Arrays.Position.Stride = c.stride;
		const f32 scale[3] = {3, 1, 1};
		const f32 offset[3] = {10, 20, 30};
		for (u32 i = 0; i < 3; ++i)
		{
			buffer->Arrays.PositionScale[i] = scale[i];
			buffer->Arrays.PositionOffset[i] = offset[i];
		}
		buffer->Count = 3;
		buffer->Indices.push_back(0);
		buffer->Indices.push_back(1);
		buffer->Indices.push_back(2);
		scene::SMesh mesh;
		mesh.addMeshBuffer(buffer);
		buffer->drop();
		scene::CTriangleSelector selector(&mesh, nullptr);
		const std::vector<core::triangle3df> t = allTriangles(selector);
		if (c.type == video::EVCT_BYTE)
		{
			EXPECT_TRUE(t.empty());
			continue;
		}
		ASSERT_EQ(t.size(), 1u) << c.type;
		EXPECT_EQ(t[0].pointB, c.expectedB) << c.type;
	}
}

TEST(TriangleBBSelector, TwelveFacesFollowTheNodesCurrentBox)
{
	struct BoxNode : public scene::CEmptySceneNode
	{
		BoxNode() : CEmptySceneNode(-1) {}
		const core::aabbox3df& getBoundingBox() const override { return Box; }
		core::aabbox3df Box{-1, -2, -3, 1, 2, 3};
	};
	BoxNode* node = new BoxNode();
	// The selector reads the node's box on every query, so changing Box after construction moves
	// all twelve triangles with it.
	scene::CTriangleBBSelector selector(node);
	EXPECT_EQ(selector.getTriangleCount(), 12);
	for (const core::aabbox3df& box : {core::aabbox3df(-1, -2, -3, 1, 2, 3), core::aabbox3df(5, 5, 5, 6, 7, 8)})
	{
		node->Box = box;
		const std::vector<core::triangle3df> t = allTriangles(selector);
		ASSERT_EQ(t.size(), 12u);
		// Faces in order: min x, max z, max x, min z, max y, min y; (B - A) x (C - A) points out.
		const core::vector3df outward[6] = {{-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, -1, 0}};
		for (u32 i = 0; i < 12; ++i)
		{
			const core::vector3df n = (t[i].pointB - t[i].pointA).crossProduct(t[i].pointC - t[i].pointA);
			// Each face has two triangles, so i / 2 picks the face.
			const core::vector3df dir = outward[i / 2];
			EXPECT_GT(n.dotProduct(dir), 0.0f) << i;
			for (const core::vector3df* p : {&t[i].pointA, &t[i].pointB, &t[i].pointC})
				EXPECT_TRUE(box.isPointInside(*p));
		}
	}
	node->drop();

	// Without a node the count is written as 0.
	scene::CTriangleBBSelector orphan(nullptr);
	core::triangle3df out[12];
	// 77 shows that the count is overwritten, not left alone.
	s32 count = 77;
	orphan.getTriangles(out, 12, count);
	EXPECT_EQ(count, 0);
}

TEST(MetaTriangleSelector, MembersFillTheArrayInTurn)
{
	std::mt19937 rng(11);
	scene::SMesh* five = makeTriangleSoup(randomTriangles(rng, 5, 10.0f, 1.0f));
	scene::SMesh* seven = makeTriangleSoup(randomTriangles(rng, 7, 10.0f, 1.0f));
	scene::CTriangleSelector* first = new scene::CTriangleSelector(five, nullptr);
	scene::CTriangleSelector* second = new scene::CTriangleSelector(seven, nullptr);
	scene::CMetaTriangleSelector meta;
	meta.addTriangleSelector(first);
	// The null entry adds nothing, so the total is 5 + 7.
	meta.addTriangleSelector(nullptr);
	meta.addTriangleSelector(second);
	// The meta selector holds its own reference to each member it is given.
	EXPECT_EQ(first->getReferenceCount(), 2);
	EXPECT_EQ(meta.getTriangleCount(), 12);

	const std::vector<core::triangle3df> a = allTriangles(*first);
	const std::vector<core::triangle3df> b = allTriangles(*second);
	core::triangle3df out[9];
	s32 count = 0;
	// Members are asked in the order they were added. With room for 9, the first gives all 5 of
	// its triangles and the second only its first 4; the line does not filter them.
	meta.getTriangles(out, 9, count, core::line3df(0, 0, 0, 1, 1, 1));
	ASSERT_EQ(count, 9);
	for (s32 i = 0; i < 5; ++i)
		EXPECT_TRUE(sameTriangle(out[i], a[i]));
	for (s32 i = 5; i < 9; ++i)
		EXPECT_TRUE(sameTriangle(out[i], b[i - 5]));

	// A member added twice is asked twice; one removal takes the first entry only.
	meta.addTriangleSelector(first);
	EXPECT_EQ(meta.getTriangleCount(), 17);
	EXPECT_TRUE(meta.removeTriangleSelector(first));
	EXPECT_EQ(meta.getTriangleCount(), 12);
	// One of the two entries is still held, so the count stays at 2.
	EXPECT_EQ(first->getReferenceCount(), 2);
	EXPECT_FALSE(meta.removeTriangleSelector(nullptr));
	meta.removeAllTriangleSelectors();
	EXPECT_EQ(meta.getTriangleCount(), 0);
	EXPECT_EQ(first->getReferenceCount(), 1);
	first->drop();
	second->drop();
	five->drop();
	seven->drop();
}

TEST(TriangleSelector, SceneManagerMakesSelectorsOnlyWithTheirArguments)
{
	scenetest::SceneTestDriver* driver = new scenetest::SceneTestDriver();
	scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
	scene::SMesh* mesh = makeMesh({kP0, kP1, kP2}, {0, 1, 2});
	scene::ISceneNode* node = smgr->addEmptySceneNode(nullptr, -1);
	// Each factory returns null when the mesh or node it needs is missing.
	EXPECT_EQ(smgr->createTriangleSelector(nullptr, node), nullptr);
	EXPECT_EQ(smgr->createTriangleSelector(mesh, nullptr), nullptr);
	EXPECT_EQ(smgr->createOctTreeTriangleSelector(nullptr, node, 32), nullptr);
	EXPECT_EQ(smgr->createOctTreeTriangleSelector(mesh, nullptr, 32), nullptr);
	EXPECT_EQ(smgr->createTriangleSelectorFromBoundingBox(nullptr), nullptr);
	scene::ITriangleSelector* made[] = {smgr->createTriangleSelector(mesh, node),
										smgr->createOctTreeTriangleSelector(mesh, node, 32),
										smgr->createTriangleSelectorFromBoundingBox(node),
										smgr->createMetaTriangleSelector()};
	// The mesh selector and the octree selector each see the mesh's one triangle, the box selector
	// has 12 faces and a fresh meta selector has none.
	const s32 counts[] = {1, 1, 12, 0};
	for (u32 i = 0; i < 4; ++i)
	{
		ASSERT_NE(made[i], nullptr) << i;
		EXPECT_EQ(made[i]->getReferenceCount(), 1);
		EXPECT_EQ(made[i]->getTriangleCount(), counts[i]) << i;
	}
	// Set before the loop drops every factory reference. The check afterwards compares only the
	// pointer.
	node->setTriangleSelector(made[1]);
	for (scene::ITriangleSelector* s : made)
		s->drop();
	EXPECT_EQ(node->getTriangleSelector(), made[1]);
	mesh->drop();
	// The scene manager is dropped before the driver it was built on.
	smgr->drop();
	driver->drop();
}
