// The dynamic mesh buffer: defaults, change counters and hints per buffer, type conversions of
// vertices and indices, and holding a buffer handed back to it.
#include <gtest/gtest.h>

#include "CDynamicMeshBuffer.h"

using namespace zad;

namespace
{
// Builds a vertex whose position is (x, 2x, 3x) and whose texture coordinates are (x, -x), with a
// fixed normal and colour, so a position alone tells which vertex it is; for example, x = 2 gives
// (2, 4, 6).
video::S3DVertex standardVertex(f32 x)
{
	return video::S3DVertex(core::vector3df(x, 2 * x, 3 * x), core::vector3df(0, 1, 0),
							video::SColor(255, 10, 20, 30), core::vector2df(x, -x));
}
} // namespace

TEST(DynamicMeshBuffer, NewBufferDefaults)
{
	// The 44-byte stride of a two-coordinate vertex is 12 (position) + 12 (normal) + 4 (colour) +
	// 8 + 8 (two coordinate pairs), and 16-bit indices are 2 bytes. Before any recalculation the
	// box is the default cube of half-size 1, not one taken from vertices.
	scene::CDynamicMeshBuffer mb(video::EVT_2TCOORDS, video::EIT_16BIT);
	EXPECT_EQ(1u, mb.getChangedID_Vertex());
	EXPECT_EQ(1u, mb.getChangedID_Index());
	EXPECT_EQ(scene::EHM_NEVER, mb.getHardwareMappingHint_Vertex());
	EXPECT_EQ(scene::EHM_NEVER, mb.getHardwareMappingHint_Index());
	EXPECT_EQ(core::aabbox3df(-1, -1, -1, 1, 1, 1), mb.getBoundingBox());
	EXPECT_EQ(scene::EPT_TRIANGLES, mb.getPrimitiveType());
	EXPECT_EQ(video::EVT_2TCOORDS, mb.getVertexType());
	EXPECT_EQ(44u, mb.getVertexBuffer().stride());
	EXPECT_EQ(2u, mb.getIndexBuffer().stride());
}

TEST(DynamicMeshBuffer, DirtyAndHintsReachOnlyTheBuffersNamed)
{
	struct Case
	{
		scene::E_BUFFER_TYPE buffer;
		u32 vertexId;
		u32 indexId;
		scene::E_HARDWARE_MAPPING vertexHint;
		scene::E_HARDWARE_MAPPING indexHint;
	};
	// Each row names the buffer passed to both setDirty and setHardwareMappingHint. Only the named
	// buffers move their counter from 1 to 2 and their hint to EHM_STATIC, and EBT_NONE leaves
	// both as new.
	const Case cases[] = {{scene::EBT_NONE, 1, 1, scene::EHM_NEVER, scene::EHM_NEVER},
						  {scene::EBT_VERTEX, 2, 1, scene::EHM_STATIC, scene::EHM_NEVER},
						  {scene::EBT_INDEX, 1, 2, scene::EHM_NEVER, scene::EHM_STATIC},
						  {scene::EBT_VERTEX_AND_INDEX, 2, 2, scene::EHM_STATIC, scene::EHM_STATIC}};
	for (const Case& c : cases)
	{
		// A fresh buffer per case keeps counters and hints from one case out of the next.
		scene::CDynamicMeshBuffer mb(video::EVT_STANDARD, video::EIT_16BIT);
		mb.setDirty(c.buffer);
		mb.setHardwareMappingHint(scene::EHM_STATIC, c.buffer);
		// Streaming the enum into the message shows which case failed.
		EXPECT_EQ(c.vertexId, mb.getChangedID_Vertex()) << c.buffer;
		EXPECT_EQ(c.indexId, mb.getChangedID_Index()) << c.buffer;
		EXPECT_EQ(c.vertexHint, mb.getHardwareMappingHint_Vertex()) << c.buffer;
		EXPECT_EQ(c.indexHint, mb.getHardwareMappingHint_Index()) << c.buffer;
	}
}

TEST(DynamicMeshBuffer, BoundingBoxFromVertices)
{
	scene::CDynamicMeshBuffer mb(video::EVT_STANDARD, video::EIT_16BIT);
	// Over no vertices the recalculated box collapses to the origin, unlike the unit cube of a new
	// buffer.
	mb.recalculateBoundingBox();
	EXPECT_EQ(core::aabbox3df(0, 0, 0, 0, 0, 0), mb.getBoundingBox());
	mb.getVertexBuffer().push_back(standardVertex(2));
	mb.recalculateBoundingBox();
	// With one vertex the box is the single point (2, 4, 6), and the second vertex at (-1, -2, -3)
	// widens it.
	EXPECT_EQ(core::aabbox3df(2, 4, 6, 2, 4, 6), mb.getBoundingBox());
	mb.getVertexBuffer().push_back(standardVertex(-1));
	mb.recalculateBoundingBox();
	EXPECT_EQ(core::aabbox3df(-1, -2, -3, 2, 4, 6), mb.getBoundingBox());
}

TEST(DynamicMeshBuffer, IndexTypeChangesKeepLowBits)
{
	scene::CDynamicMeshBuffer mb(video::EVT_STANDARD, video::EIT_32BIT);
	mb.getIndexBuffer().push_back(70000);
	mb.getIndexBuffer().push_back(7);
	EXPECT_EQ(70000u, mb.getIndexBuffer()[0]);
	mb.getIndexBuffer().setType(video::EIT_16BIT);
	EXPECT_EQ(video::EIT_16BIT, mb.getIndexType());
	// Converting to 16-bit keeps the low 16 bits: 70000 - 65536 = 4464.
	EXPECT_EQ(4464u, mb.getIndexBuffer()[0]);
	EXPECT_EQ(7u, mb.getIndexBuffer().getLast());
	// The raw pointer, read as u16, shows that the storage itself changed width and not just the
	// reported type.
	EXPECT_EQ(4464u, static_cast<const u16*>(mb.getIndices())[0]);
	// Values written later are cut in the same way: 65537 - 65536 = 1.
	mb.getIndexBuffer().setValue(1, 65537);
	EXPECT_EQ(1u, mb.getIndexBuffer()[1]);
	// The same type again: values and counters stay.
	mb.getIndexBuffer().setType(video::EIT_16BIT);
	EXPECT_EQ(4464u, mb.getIndexBuffer()[0]);
	// Neither push_back, setValue nor setType raised the change counter from 1.
	EXPECT_EQ(1u, mb.getChangedID_Index());
}

TEST(DynamicMeshBuffer, VertexConversionsKeepSharedFieldsAndZeroTheRest)
{
	scene::CDynamicMeshBuffer mb(video::EVT_2TCOORDS, video::EIT_16BIT);
	// A standard vertex pushed into a wider buffer: the added pair is zero, nothing read past it.
	mb.getVertexBuffer().push_back(standardVertex(1));
	video::S3DVertex2TCoords two;
	two.Pos.set(5, 6, 7);
	two.TCoords.set(0.25f, 0.5f);
	two.TCoords2.set(9, 9);
	// A pushed two-coordinate vertex keeps its second pair, while the standard one above got zeros
	// there and kept its colour.
	mb.getVertexBuffer().push_back(two);
	const video::S3DVertex2TCoords* v = static_cast<const video::S3DVertex2TCoords*>(mb.getVertices());
	EXPECT_EQ(core::vector2df(0, 0), v[0].TCoords2);
	EXPECT_EQ(core::vector2df(9, 9), v[1].TCoords2);
	EXPECT_EQ(video::SColor(255, 10, 20, 30), v[0].Color);

	// Widening to tangents keeps the position and zeroes the added vectors. The stride grows to
	// 60, which is the 36 bytes of the standard fields plus 12 each for the tangent and binormal.
	mb.getVertexBuffer().setType(video::EVT_TANGENTS);
	ASSERT_EQ(2u, mb.getVertexCount());
	const video::S3DVertexTangents* t = static_cast<const video::S3DVertexTangents*>(mb.getVertices());
	EXPECT_EQ(core::vector3df(5, 6, 7), t[1].Pos);
	EXPECT_EQ(core::vector3df(0, 0, 0), t[1].Tangent);
	EXPECT_EQ(core::vector3df(0, 0, 0), t[1].Binormal);
	EXPECT_EQ(60u, mb.getVertexBuffer().stride());

	mb.getVertexBuffer().setType(video::EVT_STANDARD);
	// Going through the standard type drops the second pair, so widening again brings it back as
	// zero, while the first pair survives.
	mb.getVertexBuffer().setType(video::EVT_2TCOORDS);
	v = static_cast<const video::S3DVertex2TCoords*>(mb.getVertices());
	EXPECT_EQ(core::vector2df(0, 0), v[1].TCoords2);
	EXPECT_EQ(core::vector2df(0.25f, 0.5f), v[1].TCoords);
	EXPECT_EQ(core::vector2df(0.25f, 0.5f), mb.getTCoords(1, 1));
	// For this vertex, texture set 1 returns the same object as set 0, which is the first pair.
	EXPECT_EQ(&mb.getTCoords(1, 0), &mb.getTCoords(1, 1));
	EXPECT_EQ(core::vector3df(5, 6, 7), mb.getPosition(1));
	// Type conversions and pushes leave the vertex change counter at 1.
	EXPECT_EQ(1u, mb.getChangedID_Vertex());
}

TEST(DynamicMeshBuffer, AppendLeavesTheBufferUnchanged)
{
	scene::CDynamicMeshBuffer mb(video::EVT_STANDARD, video::EIT_16BIT);
	const video::S3DVertex v = standardVertex(1);
	const u16 indices[3] = {0, 0, 0};
	mb.append(&v, 1, indices, 3);
	scene::CDynamicMeshBuffer other(video::EVT_STANDARD, video::EIT_16BIT);
	other.getVertexBuffer().push_back(v);
	// Appending raw arrays and appending another buffer both leave this buffer with no vertices
	// and no indices.
	mb.append(&other);
	EXPECT_EQ(0u, mb.getVertexCount());
	EXPECT_EQ(0u, mb.getIndexCount());
}

TEST(DynamicMeshBuffer, HandingBackTheHeldBufferKeepsItAlive)
{
	scene::CDynamicMeshBuffer mb(video::EVT_STANDARD, video::EIT_16BIT);
	scene::IVertexBuffer* vertices = &mb.getVertexBuffer();
	vertices->push_back(standardVertex(3));
	// Handing the buffer back to its own holder leaves it alive with its vertex, so the new buffer
	// must be taken before the old one is released.
	mb.setVertexBuffer(vertices);
	scene::IIndexBuffer* indices = &mb.getIndexBuffer();
	mb.setIndexBuffer(indices);
	ASSERT_EQ(vertices, &mb.getVertexBuffer());
	EXPECT_EQ(1u, mb.getVertexCount());
	EXPECT_EQ(core::vector3df(3, 6, 9), mb.getPosition(0));
	// A buffer shared with a second holder outlives the first.
	scene::CVertexBuffer* shared = new scene::CVertexBuffer(video::EVT_STANDARD);
	shared->push_back(standardVertex(4));
	{
		scene::CDynamicMeshBuffer holder(video::EVT_STANDARD, video::EIT_16BIT);
		holder.setVertexBuffer(shared);
		mb.setVertexBuffer(shared);
	}
	// The holder has gone and this drop gives up the creator's reference, so only mb's reference
	// keeps the vertex (4, 8, 12) readable.
	shared->drop();
	EXPECT_EQ(core::vector3df(4, 8, 12), mb.getPosition(0));
	// Passing null leaves the held buffer in place, as the count of 1 shows.
	mb.setVertexBuffer(nullptr);
	EXPECT_EQ(1u, mb.getVertexCount());
}
