// The skin mesh buffer: its three vertex layouts, the forward-only conversions and the
// mesh-buffer interface answers.
#include <gtest/gtest.h>

#include "SSkinMeshBuffer.h"

using namespace zad;
using scene::SSkinMeshBuffer;

namespace
{
// Normal up; texture coordinates (x/2, y/4), so (7, -8) gives (3.5, -2), which lets the conversion
// tests check that they survive.
video::S3DVertex vertex(f32 x, f32 y, f32 z, u32 color)
{
	return video::S3DVertex(core::vector3df(x, y, z), core::vector3df(0, 1, 0), video::SColor(color),
							core::vector2df(x * 0.5f, y * 0.25f));
}

// Three standard vertices with distinct positions and colours, and no indices.
void fillThree(SSkinMeshBuffer& b)
{
	b.standardVertices.push_back(vertex(1, 2, 3, 0xFF0000FFu));
	b.standardVertices.push_back(vertex(-4, 5, 6, 0xFF00FF00u));
	b.standardVertices.push_back(vertex(7, -8, 9, 0xFFFF0000u));
}
} // namespace

TEST(SkinMeshBuffer, NewBufferIsEmptyStandardWithUnitBox)
{
	SSkinMeshBuffer* b = new SSkinMeshBuffer();
	EXPECT_EQ(video::EVT_STANDARD, b->getVertexType());
	EXPECT_EQ(0u, b->getVertexCount());
	EXPECT_EQ(0u, b->getIndexCount());
	EXPECT_EQ(video::EIT_16BIT, b->getIndexType());
	EXPECT_EQ(scene::EPT_TRIANGLES, b->getPrimitiveType());
	// Both change IDs start at 1. The box is the unit cube until it is recalculated, and with no
	// vertices the recalculation gives a zero box.
	EXPECT_EQ(1u, b->getChangedID_Vertex());
	EXPECT_EQ(1u, b->getChangedID_Index());
	EXPECT_EQ(core::aabbox3df(-1, -1, -1, 1, 1, 1), b->getBoundingBox());
	b->recalculateBoundingBox();
	EXPECT_EQ(core::aabbox3df(0, 0, 0, 0, 0, 0), b->getBoundingBox());
	b->drop();
}

TEST(SkinMeshBuffer, MoveToTwoCoordsKeepsVerticesOnce)
{
	SSkinMeshBuffer b;
	fillThree(b);
	// The move frees the standard storage entirely, and the new second coordinates start at zero.
	b.MoveTo_2TCoords();
	ASSERT_EQ(video::EVT_2TCOORDS, b.getVertexType());
	ASSERT_EQ(3u, b.getVertexCount());
	EXPECT_TRUE(b.standardVertices.empty());
	EXPECT_EQ(0u, b.standardVertices.allocated_size());
	EXPECT_EQ(core::vector3df(-4, 5, 6), b.twoCoordVertices[1].Pos);
	EXPECT_EQ(0xFF00FF00u, b.twoCoordVertices[1].Color.getWord());
	EXPECT_EQ(core::vector2df(0, 0), b.twoCoordVertices[1].TCoords2);
	// Moving a second time changes nothing.
	b.MoveTo_2TCoords();
	EXPECT_EQ(3u, b.twoCoordVertices.size());
	EXPECT_EQ(video::EVT_2TCOORDS, b.getVertexType());
}

TEST(SkinMeshBuffer, MoveToTangentsAfterTwoCoordsKeepsStandardPart)
{
	SSkinMeshBuffer b;
	fillThree(b);
	b.MoveTo_2TCoords();
	// A second coordinate set before the move is dropped by the tangent layout, while the first
	// set (3.5, -2) stays.
	b.twoCoordVertices[2].TCoords2.set(3, 4);
	b.MoveTo_Tangents();
	ASSERT_EQ(video::EVT_TANGENTS, b.getVertexType());
	ASSERT_EQ(3u, b.getVertexCount());
	EXPECT_TRUE(b.twoCoordVertices.empty());
	const video::S3DVertexTangents& v = b.tangentVertices[2];
	EXPECT_EQ(core::vector3df(7, -8, 9), v.Pos);
	EXPECT_EQ(core::vector3df(0, 1, 0), v.Normal);
	EXPECT_EQ(0xFFFF0000u, v.Color.getWord());
	EXPECT_EQ(core::vector2df(3.5f, -2.0f), v.TCoords);
	EXPECT_EQ(core::vector3df(0, 0, 0), v.Tangent);
	EXPECT_EQ(core::vector3df(0, 0, 0), v.Binormal);
	// Every layout is read through its leading standard vertex, at its own stride.
	EXPECT_EQ(&b.tangentVertices[1].Pos, &b.getPosition(1));
	b.recalculateBoundingBox();
	// The box spans the three positions, from (-4, -8, 3) to (7, 5, 9).
	EXPECT_EQ(core::aabbox3df(-4, -8, 3, 7, 5, 9), b.getBoundingBox());
}

TEST(SkinMeshBuffer, TexCoordSetIsIgnoredAndAppendDoesNothing)
{
	SSkinMeshBuffer b;
	fillThree(b);
	// The set argument is ignored, so sets 0 and 1 give the same address.
	EXPECT_EQ(&b.getTCoords(1, 0), &b.getTCoords(1, 1));
	const u16 idx[3] = {0, 1, 2};
	// Neither append overload changes the buffer: three vertices and no indices stay.
	b.append(b.standardVertices.const_pointer(), 3, idx, 3);
	SSkinMeshBuffer other;
	b.append(&other);
	EXPECT_EQ(3u, b.getVertexCount());
	EXPECT_EQ(0u, b.getIndexCount());
}

TEST(SkinMeshBuffer, DirtyAndMappingHintsFollowBufferType)
{
	SSkinMeshBuffer b;
	// setDirty raises the change ID of each part it names: both go 1 to 2, then only the index ID
	// goes 2 to 3.
	b.setDirty(scene::EBT_VERTEX_AND_INDEX);
	EXPECT_EQ(2u, b.getChangedID_Vertex());
	EXPECT_EQ(2u, b.getChangedID_Index());
	b.setDirty(scene::EBT_INDEX);
	EXPECT_EQ(2u, b.getChangedID_Vertex());
	EXPECT_EQ(3u, b.getChangedID_Index());
	// With EBT_NONE neither hint changes; with EBT_VERTEX only the vertex hint does.
	b.setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_NONE);
	EXPECT_EQ(scene::EHM_NEVER, b.getHardwareMappingHint_Vertex());
	EXPECT_EQ(scene::EHM_NEVER, b.getHardwareMappingHint_Index());
	b.setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX);
	EXPECT_EQ(scene::EHM_STATIC, b.getHardwareMappingHint_Vertex());
	EXPECT_EQ(scene::EHM_NEVER, b.getHardwareMappingHint_Index());
}
