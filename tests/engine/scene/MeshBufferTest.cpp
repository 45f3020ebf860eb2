// Mesh buffers, meshes and animated meshes.
#include <gtest/gtest.h>

#include <vector>

#include "CMeshBuffer.h"
#include "SAnimatedMesh.h"
#include "SMesh.h"
#include "SceneTestHelpers.h"

using namespace zad;

namespace
{
// A white vertex facing +Z with texture coordinates 0, placed at the given point.
video::S3DVertex vertexAt(f32 x, f32 y, f32 z)
{
	return video::S3DVertex(core::vector3df(x, y, z), core::vector3df(0, 0, 1), video::SColor(0xFFFFFFFF),
							core::vector2df(0, 0));
}

// Checks both corners of a box exactly.
void expectBox(const core::aabbox3df& box, const core::vector3df& lo, const core::vector3df& hi)
{
	EXPECT_EQ(lo, box.MinEdge);
	EXPECT_EQ(hi, box.MaxEdge);
}
} // namespace

TEST(MeshBuffer, AppendRebasesIndicesOnThePresentVertexCount)
{
	scene::SMeshBuffer buffer;
	std::vector<video::S3DVertex> ten(10, vertexAt(0, 0, 0));
	// A one-element array only to have a pointer when zero indices are appended.
	const u16 none[1] = {0};
	buffer.append(ten.data(), 10, none, 0);
	const video::S3DVertex three[3] = {vertexAt(0, 0, 0), vertexAt(0.5f, 0, 0), vertexAt(0, 0.5f, 0)};
	const u16 tri[3] = {0, 1, 2};
	// Indices are shifted by the 10 vertices already present: 0, 1, 2 become 10, 11, 12.
	buffer.append(three, 3, tri, 3);
	ASSERT_EQ(3u, buffer.getIndexCount());
	EXPECT_EQ(10, buffer.Indices[0]);
	EXPECT_EQ(11, buffer.Indices[1]);
	EXPECT_EQ(12, buffer.Indices[2]);
	EXPECT_EQ(13u, buffer.getVertexCount());
}

TEST(MeshBuffer, AppendFromItsOwnArraysCopiesThem)
{
	// The buffer's own vertices and indices, whole or a sub-range, as the source of an append
	// that reallocates both arrays: the copies must be the values before the growth.
	const struct
	{
		const char* name;
		u32 firstVertex;
		u32 vertexCount;
		u32 firstIndex;
		u32 indexCount;
	} cases[] = {{"whole", 0, 6, 0, 6}, {"tail", 3, 3, 3, 3}, {"middle", 1, 4, 2, 3}, {"last one", 5, 1, 5, 1}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		scene::SMeshBuffer buffer;
		std::vector<video::S3DVertex> six;
		for (u32 i = 0; i < 6; ++i)
			six.push_back(vertexAt(static_cast<f32>(i), static_cast<f32>(i * 2), 0));
		const u16 indices[6] = {0, 1, 2, 3, 4, 5};
		buffer.append(six.data(), 6, indices, 6);
		// Exactly full, so the next append must move both arrays.
		buffer.Vertices.reallocate(6);
		buffer.Indices.reallocate(6);

		const video::S3DVertex* ownVertices = static_cast<const video::S3DVertex*>(buffer.getVertices());
		const u16* ownIndices = static_cast<const u16*>(buffer.getIndices());
		// The source pointers point into the very arrays this append grows.
		buffer.append(ownVertices + c.firstVertex, c.vertexCount, ownIndices + c.firstIndex, c.indexCount);

		ASSERT_EQ(6u + c.vertexCount, buffer.getVertexCount());
		ASSERT_EQ(6u + c.indexCount, buffer.getIndexCount());
		for (u32 i = 0; i < c.vertexCount; ++i)
			EXPECT_EQ(six[c.firstVertex + i].Pos, buffer.Vertices[6 + i].Pos) << i;
		for (u32 i = 0; i < c.indexCount; ++i)
			EXPECT_EQ(6 + c.firstIndex + i, buffer.Indices[6 + i]) << i;
		// The first six vertices must also be unchanged.
		for (u32 i = 0; i < 6; ++i)
			EXPECT_EQ(six[i].Pos, buffer.Vertices[i].Pos);
	}
}

TEST(MeshBuffer, AppendBeyondSixteenBitIndicesIsRefusedAndLogged)
{
	scenetest::LogCapture log;
	scene::SMeshBuffer buffer;
	std::vector<video::S3DVertex> many(65000, vertexAt(0, 0, 0));
	const u16 tri[3] = {0, 1, 2};
	// 65000 vertices still fit 16-bit indices.
	buffer.append(many.data(), 65000, tri, 3);
	ASSERT_EQ(65000u, buffer.getVertexCount());

	// 65000 + 600 vertices would make the indices wrap past 65535.
	std::vector<video::S3DVertex> more(600, vertexAt(0, 0, 0));
	const u16 last[3] = {597, 598, 599};
	buffer.append(more.data(), 600, last, 3);
	// The refused append leaves both the vertex and index counts as they were.
	EXPECT_EQ(65000u, buffer.getVertexCount());
	EXPECT_EQ(3u, buffer.getIndexCount());
	EXPECT_TRUE(log.contains("Mesh buffer append refused"));

	// Exactly up to 65536 vertices still fits.
	std::vector<video::S3DVertex> rest(536, vertexAt(0, 0, 0));
	const u16 top[3] = {533, 534, 535};
	buffer.append(rest.data(), 536, top, 3);
	EXPECT_EQ(65536u, buffer.getVertexCount());
	// Index 535 shifted by 65000 is 65535, the largest 16-bit index.
	EXPECT_EQ(65535, buffer.Indices[5]);
}

TEST(MeshBuffer, BoxGrowsFromTheInitialUnitBoxUntilRecalculated)
{
	scene::SMeshBuffer buffer;
	const video::S3DVertex inside[2] = {vertexAt(0.5f, 0, 0), vertexAt(0, -0.25f, 0.5f)};
	const u16 none[1] = {0};
	buffer.append(inside, 2, none, 0);
	// The append kept the unit box from construction, as both points lie inside it.
	expectBox(buffer.getBoundingBox(), core::vector3df(-1, -1, -1), core::vector3df(1, 1, 1));
	buffer.recalculateBoundingBox();
	// Recalculation fits the box tightly around the two vertices.
	expectBox(buffer.getBoundingBox(), core::vector3df(0, -0.25f, 0), core::vector3df(0.5f, 0, 0.5f));
	scene::SMeshBuffer empty;
	empty.recalculateBoundingBox();
	// With no vertices the box collapses to the origin.
	expectBox(empty.getBoundingBox(), core::vector3df(0, 0, 0), core::vector3df(0, 0, 0));
}

TEST(MeshBuffer, HintsAndChangeIdsFollowTheBufferType)
{
	struct Case
	{
		scene::E_BUFFER_TYPE type;
		scene::E_HARDWARE_MAPPING vertexHint;
		scene::E_HARDWARE_MAPPING indexHint;
		u32 vertexId;
		u32 indexId;
	};
	const Case cases[] = {
		{scene::EBT_NONE, scene::EHM_NEVER, scene::EHM_NEVER, 1, 1},
		{scene::EBT_VERTEX, scene::EHM_STATIC, scene::EHM_NEVER, 2, 1},
		{scene::EBT_INDEX, scene::EHM_NEVER, scene::EHM_STATIC, 1, 2},
		{scene::EBT_VERTEX_AND_INDEX, scene::EHM_STATIC, scene::EHM_STATIC, 2, 2},
	};
	for (const Case& c : cases)
	{
		scene::SMeshBuffer buffer;
		// The hint and the dirty mark reach only the arrays the type names; each dirty mark raises
		// that array's change ID from 1 to 2.
		buffer.setHardwareMappingHint(scene::EHM_STATIC, c.type);
		buffer.setDirty(c.type);
		EXPECT_EQ(c.vertexHint, buffer.getHardwareMappingHint_Vertex());
		EXPECT_EQ(c.indexHint, buffer.getHardwareMappingHint_Index());
		EXPECT_EQ(c.vertexId, buffer.getChangedID_Vertex());
		EXPECT_EQ(c.indexId, buffer.getChangedID_Index());
	}
}

TEST(MeshBuffer, TextureCoordinatesOfEverySetAreTheFirstPair)
{
	scene::SMeshBufferLightMap buffer;
	video::S3DVertex2TCoords v;
	v.TCoords = core::vector2df(0.25f, 0.5f);
	v.TCoords2 = core::vector2df(0.75f, 1.0f);
	buffer.Vertices.push_back(v);
	// Set 1 is asked for, yet the first pair (0.25, 0.5) comes back, not TCoords2.
	EXPECT_EQ(core::vector2df(0.25f, 0.5f), buffer.getTCoords(0, 1));
	EXPECT_EQ(video::EVT_2TCOORDS, buffer.getVertexType());
	EXPECT_EQ(scene::EPT_TRIANGLES, buffer.getPrimitiveType());
}

TEST(Mesh, MaterialLookUpReturnsTheLaterOfEqualBuffers)
{
	scene::SMesh mesh;
	scene::SMeshBuffer* a = new scene::SMeshBuffer();
	scene::SMeshBuffer* b = new scene::SMeshBuffer();
	scene::SMeshBuffer* c = new scene::SMeshBuffer();
	c->Material.setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
	mesh.addMeshBuffer(a);
	mesh.addMeshBuffer(b);
	mesh.addMeshBuffer(c);
	// The null buffer is not counted.
	mesh.addMeshBuffer(nullptr);
	// The mesh holds its own references, as a, b and c are used after these drops.
	a->drop();
	b->drop();
	c->drop();
	EXPECT_EQ(3u, mesh.getMeshBufferCount());
	// a and b both carry the default material and the look-up returns b; c's material type
	// differs.
	EXPECT_EQ(b, mesh.getMeshBuffer(video::SMaterial()));
	// The flag reaches every buffer.
	mesh.setMaterialFlag(video::EMF_WIREFRAME, true);
	EXPECT_TRUE(a->Material.getFlag(video::EMF_WIREFRAME));
	EXPECT_TRUE(c->Material.getFlag(video::EMF_WIREFRAME));
}

TEST(AnimatedMesh, ForwardsToFrameZeroAndBoundsEveryFrame)
{
	scene::SAnimatedMesh animated;
	EXPECT_EQ(0u, animated.getMeshBufferCount());
	EXPECT_EQ(nullptr, animated.getMesh(0));
	animated.recalculateBoundingBox();
	expectBox(animated.getBoundingBox(), core::vector3df(0, 0, 0), core::vector3df(0, 0, 0));

	scene::SMesh* first = new scene::SMesh();
	scene::SMesh* second = new scene::SMesh();
	first->BoundingBox = core::aabbox3df(0, 0, 0, 1, 1, 1);
	second->BoundingBox = core::aabbox3df(-2, 0.5f, 0, 0, 3, 0.5f);
	scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
	first->addMeshBuffer(buffer);
	buffer->drop();
	animated.addMesh(first);
	animated.addMesh(second);
	first->drop();
	second->drop();
	EXPECT_EQ(2u, animated.getFrameCount());
	// The buffer count comes from frame 0, the only frame with a buffer.
	EXPECT_EQ(1u, animated.getMeshBufferCount());
	EXPECT_EQ(second, animated.getMesh(1));
	animated.recalculateBoundingBox();
	// The union of (0,0,0)-(1,1,1) and (-2,0.5,0)-(0,3,0.5) is (-2,0,0)-(1,3,1).
	expectBox(animated.getBoundingBox(), core::vector3df(-2, 0, 0), core::vector3df(1, 3, 1));
}
