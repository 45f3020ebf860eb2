// The batch buffer on its own: index arithmetic of strips, fans and lists, interleaved layouts,
// vertices moved into world space, colour folding, compiled copies and storage attachment.
#include "../VideoTestHelpers.h"
#include "CBatchBuffer.h"
#include "CNullDriver.h"
#include "IMaterialRenderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace zad;

namespace
{
// A renderer that reports a fixed vertex attribute mask.
class MaskRenderer : public video::IMaterialRenderer
{
public:
	explicit MaskRenderer(u32 mask) : Mask(mask) {}
	u32 getVertexAttributeMask() const override { return Mask; }
	u32 Mask;
};

//! A null driver with settable transforms and one renderer reading position, colour and set 0.
class TransformDriver : public video::CNullDriver
{
public:
	TransformDriver() : CNullDriver(nullptr, core::dimension2d<s32>(320, 480))
	{
		addAndDropMaterialRenderer(new MaskRenderer(video::EVCM_POSITION | video::EVCM_COLOR | video::EVCM_TEXCOORD0));
	}
	// Transforms are stored here so tests can set `Driver.Matrices` directly, and the batch reads
	// them back through getTransform.
	void setTransform(video::E_TRANSFORMATION_STATE state, const core::matrix4& m) override { Matrices[state] = m; }
	const core::matrix4& getTransform(video::E_TRANSFORMATION_STATE state) const override { return Matrices[state]; }
	core::matrix4 Matrices[video::ETS_COUNT];
};

class BatchBufferTest : public ::testing::Test
{
protected:
	// Every test starts from a fresh batch with vertex capacity 65536 and index capacity 4096.
	void SetUp() override
	{
		Batch = new scene::CBatchBuffer(&Driver);
		Batch->setVertexBuffer(nullptr, 65536, true, false);
		Batch->setIndexBuffer(nullptr, 4096, true, false);
	}
	void TearDown() override { Batch->drop(); }

	// Commits the layout before appending so the vertices are written with the chosen mask. Vertex
	// i sits at x = i with red i & 0xFF. The count is passed as u16, so it must fit 16 bits.
	void appendVertices(u32 count, u32 mask = video::EVCM_POSITION)
	{
		Batch->commitMaterialChanges(mask);
		std::vector<video::S3DVertex> v(count);
		for (u32 i = 0; i < count; ++i)
			v[i] = video::S3DVertex(core::vector3df(f32(i), 0, 0), core::vector3df(0, 0, 1),
									video::SColor(255, i & 0xFF, 0, 0), core::vector2df(0, 0));
		video::S3DVertexComponentArrays arrays;
		arrays = v.data();
		Batch->append(arrays, 0, static_cast<u16>(count));
	}

	// Copies the batch's current index array so it can be compared as a whole.
	std::vector<u16> indices() const
	{
		const u16* p = static_cast<const u16*>(Batch->getIndices());
		return std::vector<u16>(p, p + Batch->getIndexCount());
	}

	TransformDriver Driver;
	scene::CBatchBuffer* Batch = nullptr;
};
} // namespace

// Ten vertices already exist, so the strip is rebased by 10. Its second triangle is emitted as 12,
// 11, 13 so both triangles keep the same winding.
TEST_F(BatchBufferTest, StripBecomesTrianglesOfOneWinding)
{
	appendVertices(10);
	const u16 strip[4] = {0, 1, 2, 3};
	EXPECT_EQ(Batch->append(strip, 0, 2, scene::EPT_TRIANGLE_STRIP), 0u);
	EXPECT_EQ(indices(), (std::vector<u16>{10, 11, 12, 12, 11, 13}));
}

// With no vertices before it the base is 0. Triangle k is the fan's first index with entries k+1
// and k+2: (4,5,6), (4,6,7), (4,7,8).
TEST_F(BatchBufferTest, FanBecomesTrianglesAroundItsFirstIndex)
{
	const u16 fan[5] = {4, 5, 6, 7, 8};
	EXPECT_EQ(Batch->append(fan, 0, 3, scene::EPT_TRIANGLE_FAN), 0u);
	EXPECT_EQ(indices(), (std::vector<u16>{4, 5, 6, 4, 6, 7, 4, 7, 8}));
}

// Indices are rebased as index − first + current vertex count. After 40 vertices, 100 with first
// 100 becomes 40.
TEST_F(BatchBufferTest, ListIsRebasedOntoTheBatch)
{
	const u16 first[3] = {0, 2, 1};
	EXPECT_EQ(Batch->append(first, 0, 1, scene::EPT_TRIANGLES), 0u);
	EXPECT_EQ(indices(), (std::vector<u16>{0, 2, 1}));
	Batch->clear();
	appendVertices(40);
	const u16 list[3] = {100, 101, 102};
	EXPECT_EQ(Batch->append(list, 100, 1, scene::EPT_TRIANGLES), 0u);
	EXPECT_EQ(indices(), (std::vector<u16>{40, 41, 42}));
}

// After the 6-index triangle list, none of these kinds adds indices: the count stays 6 and each
// call returns 6.
TEST_F(BatchBufferTest, LinesAndPointsAppendNoIndices)
{
	const u16 list[6] = {0, 1, 2, 3, 4, 5};
	Batch->append(list, 0, 2, scene::EPT_TRIANGLES);
	for (scene::E_PRIMITIVE_TYPE type : {scene::EPT_LINES, scene::EPT_POINTS, scene::EPT_LINE_LOOP, scene::EPT_QUADS})
	{
		EXPECT_EQ(Batch->append(list, 0, 2, type), 6u);
		EXPECT_EQ(Batch->getIndexCount(), 6u);
	}
}

// Layouts are committed one after another on the same batch, so each mask must fully replace the
// previous offsets.
TEST_F(BatchBufferTest, LayoutPlacesEachComponentAfterThePrevious)
{
	struct Case
	{
		u32 Mask;
		u32 Stride;
		s64 Normal, Color, Set0, Set1; // -1: not laid out
	};
	const Case cases[] = {{0x37, 44, 12, 24, 28, 36}, {0x15, 24, -1, 12, 16, -1}, {0x35, 32, -1, 12, 16, 24},
						  {0x17, 36, 12, 24, 28, -1}, {0x1, 12, -1, -1, -1, -1}};
	for (const Case& c : cases)
	{
		Batch->commitMaterialChanges(c.Mask);
		const video::S3DVertexComponentArrays& a = Batch->getComponents();
		const u8* base = Batch->getBuffers().VertexBegin;
		EXPECT_EQ(Batch->getVertexSize(), c.Stride) << c.Mask;
		EXPECT_EQ(a.Position.Pointer, base);
		auto offset = [base](const void* p) { return static_cast<s64>(static_cast<const u8*>(p) - base); };
		if (c.Normal >= 0)
		{
			EXPECT_EQ(offset(a.Normal.Pointer), c.Normal) << c.Mask;
		}
		if (c.Color >= 0)
		{
			EXPECT_EQ(offset(a.Color0.Pointer), c.Color) << c.Mask;
		}
		else
		{
			EXPECT_EQ(a.Color0.Pointer, nullptr) << c.Mask;
		}
		if (c.Set0 >= 0)
		{
			EXPECT_EQ(offset(a.TexCoord[0].Pointer), c.Set0) << c.Mask;
		}
		if (c.Set1 >= 0)
		{
			EXPECT_EQ(offset(a.TexCoord[1].Pointer), c.Set1) << c.Mask;
		}
		// The colour and set 1 strides equal the vertex stride even when that component is absent
		// from the mask; the position-only row still expects 12.
		EXPECT_EQ(a.Color0.Stride, c.Stride);
		EXPECT_EQ(a.TexCoord[1].Stride, c.Stride);
	}
}

// The 90° turn about Z maps (1,0,0) to (0,1,0), then the translation gives (10,21,30). The normal
// (2,0,0) turns to (0,2,0). The texture matrix gives u = 2 × 0.5 + 0.25 = 1.25 and leaves v =
// 0.75.
TEST_F(BatchBufferTest, VerticesAreStoredInWorldSpace)
{
	core::matrix4 world;
	world.setRotationDegrees(core::vector3df(0, 0, 90));
	world.setTranslation(core::vector3df(10, 20, 30));
	Driver.Matrices[video::ETS_WORLD] = world;
	core::matrix4 texture;
	texture[0] = 2.0f; // u scaled by two
	texture[8] = 0.25f; // then moved
	Driver.Matrices[video::ETS_TEXTURE_0] = texture;
	Batch->commitMaterialChanges(0x17);
	video::S3DVertex v(core::vector3df(1, 0, 0), core::vector3df(2, 0, 0), video::SColor(255, 1, 2, 3),
					   core::vector2df(0.5f, 0.75f));
	video::S3DVertexComponentArrays arrays;
	arrays = &v;
	// Lighting is switched off so the colour is not folded as in the lit test below.
	Batch->getMaterial().setFlag(video::EMF_LIGHTING, false);
	EXPECT_EQ(Batch->append(arrays, 0, 1), 0u);
	const core::vector3df& p = Batch->getPosition(0);
	EXPECT_NEAR(p.X, 10.0f, 1e-5f);
	EXPECT_NEAR(p.Y, 21.0f, 1e-5f);
	EXPECT_NEAR(p.Z, 30.0f, 1e-5f);
	const core::vector3df& n = Batch->getNormal(0);
	// Rotated, not renormalised.
	EXPECT_NEAR(n.X, 0.0f, 1e-5f);
	EXPECT_NEAR(n.Y, 2.0f, 1e-5f);
	const core::vector2df& t = Batch->getTCoords(0, 0);
	EXPECT_NEAR(t.X, 1.25f, 1e-5f);
	EXPECT_NEAR(t.Y, 0.75f, 1e-5f);
}

// Each short is multiplied by its scale and then the offset is added: 10×2+1 = 21, −4×2 = −8, 2×2
// = 4.
TEST_F(BatchBufferTest, ShortPositionsAreScaledAndOffset)
{
	Batch->commitMaterialChanges(video::EVCM_POSITION);
	const s16 stored[3] = {10, -4, 2};
	video::S3DVertexComponentArrays arrays;
	arrays.Position = {video::EVCT_SHORT, const_cast<s16*>(stored), 6};
	const f32 scale[3] = {2, 2, 2}, offset[3] = {1, 0, 0};
	std::memcpy(arrays.PositionScale, scale, sizeof(scale));
	std::memcpy(arrays.PositionOffset, offset, sizeof(offset));
	Batch->append(arrays, 0, 1);
	const core::vector3df& p = Batch->getPosition(0);
	EXPECT_EQ(p, core::vector3df(21, -8, 4));
}

// With lighting on and vertex colour off, append writes the material's diffuse colour into every
// vertex. It then turns vertex-colour diffuse on and sets the batchable bit, so later batches can
// share the material.
TEST_F(BatchBufferTest, LitMaterialFoldsItsDiffuseColourIntoTheVertices)
{
	video::SMaterial& m = Batch->getMaterial();
	m.setFlag(video::EMF_LIGHTING, true);
	m.setFlag(video::EMF_VERTEX_COLOR_DIFFUSE, false);
	m.setDiffuseColor(video::SColor(255, 9, 8, 7));
	m.setAmbientColor(video::SColor(255, 1, 1, 1));
	ASSERT_FALSE(m.Flags & video::EMF_DIFFUSE_BATCHABLE_BIT);
	appendVertices(3, video::EVCM_POSITION | video::EVCM_COLOR);
	for (u32 i = 0; i < 3; ++i)
	{
		const u8* c = static_cast<const u8*>(Batch->getComponents().Color0.Pointer) + i * Batch->getVertexSize();
		// The bytes are stored red, green, blue, then alpha.
		EXPECT_EQ(video::SColor(c[3], c[0], c[1], c[2]), video::SColor(255, 9, 8, 7));
	}
	EXPECT_TRUE(m.getFlag(video::EMF_VERTEX_COLOR_DIFFUSE));
	EXPECT_TRUE(m.Flags & video::EMF_DIFFUSE_BATCHABLE_BIT);
}

// Ten 24-byte vertices give 240 bytes. The copy's vertex capacity equals what is used, and its
// index capacity is exactly the 12 indices (24 bytes). The texture was dropped by the test, so
// only the materials keep it.
TEST_F(BatchBufferTest, CompiledCopyOwnsExactlyItsContent)
{
	videotest::FakeTexture* texture = new videotest::FakeTexture("t");
	video::SMaterial& m = Batch->getMaterial();
	m.setFlag(video::EMF_LIGHTING, false);
	m.setTexture(0, texture);
	texture->drop();
	appendVertices(10, 0x15);
	const u16 list[12] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 7, 8, 9};
	Batch->append(list, 0, 4, scene::EPT_TRIANGLES);
	scene::CBatchBuffer* copy = new scene::CBatchBuffer(Batch);
	EXPECT_EQ(copy->getVertexSize(), 24u);
	EXPECT_EQ(copy->getVertexCapacityBytes(), 240u);
	EXPECT_EQ(copy->getUsedVertexBytes(), 240u);
	EXPECT_EQ(copy->getIndexCapacity() * 2, 24u);
	EXPECT_EQ(copy->getIndexCount(), 12u);
	EXPECT_TRUE(copy->getBuffers().OwnsVertices && copy->getBuffers().OwnsIndices);
	EXPECT_EQ(std::memcmp(copy->getBuffers().VertexBegin, Batch->getBuffers().VertexBegin, 240), 0);
	EXPECT_EQ(copy->getMaterial().getTexture(0), texture);
	copy->drop();
}

// Detaching storage empties the batch and nulls the position pointer. The layout survives as
// offsets from a null base, as colour at 12 shows.
TEST_F(BatchBufferTest, DetachedStorageLeavesAnEmptyBatch)
{
	appendVertices(5, 0x15);
	Batch->setVertexBuffer(nullptr, 0, false, false);
	EXPECT_EQ(Batch->getVertexCount(), 0u);
	EXPECT_EQ(Batch->getBuffers().VertexBegin, nullptr);
	EXPECT_EQ(Batch->getComponents().Position.Pointer, nullptr);
	EXPECT_EQ(reinterpret_cast<uintptr_t>(Batch->getComponents().Color0.Pointer), 12u);
}

// Hints and change IDs follow only the vertex part: the index hint stays at EHM_NEVER even when
// both are requested, and only the vertex ID moves.
TEST_F(BatchBufferTest, HintsAndChangeIdsConcernOnlyVertices)
{
	Batch->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_INDEX);
	EXPECT_EQ(Batch->getHardwareMappingHint_Vertex(), scene::EHM_NEVER);
	Batch->setHardwareMappingHint(scene::EHM_STATIC, scene::EBT_VERTEX_AND_INDEX);
	EXPECT_EQ(Batch->getHardwareMappingHint_Vertex(), scene::EHM_STATIC);
	EXPECT_EQ(Batch->getHardwareMappingHint_Index(), scene::EHM_NEVER);
	Batch->setDirty(scene::EBT_VERTEX_AND_INDEX);
	Batch->setDirty(scene::EBT_INDEX);
	EXPECT_EQ(Batch->getChangedID_Vertex(), 1u);
	EXPECT_EQ(Batch->getChangedID_Index(), 0u);
}

// A null array with count 0 resets the box to the origin instead of keeping its old edges. Four
// vertices at x = 0..3 then give a box from (0,0,0) to (3,0,0).
TEST_F(BatchBufferTest, BoundingBoxOfNothingIsTheOrigin)
{
	core::aabbox3df box(1, 2, 3, 4, 5, 6);
	core::computeBoundingBox<f32>(nullptr, 12, 0, box);
	EXPECT_EQ(box.MinEdge, core::vector3df(0, 0, 0));
	EXPECT_EQ(box.MaxEdge, core::vector3df(0, 0, 0));
	appendVertices(4);
	Batch->recalculateBoundingBox();
	EXPECT_EQ(Batch->getBoundingBox().MinEdge, core::vector3df(0, 0, 0));
	EXPECT_EQ(Batch->getBoundingBox().MaxEdge, core::vector3df(3, 0, 0));
}

TEST_F(BatchBufferTest, QuantisedPositionsStayCloseToTheFloats)
{
	Batch->getMaterial().setFlag(video::EMF_LIGHTING, false);
	appendVertices(50, video::EVCM_POSITION);
	// Positions become shorts with a per-axis scale and offset, and decoding each one must land
	// within 0.01 of the original x = i.
	Batch->quantizeComponents(true, true);
	const video::S3DVertexComponentArrays& a = Batch->getComponents();
	ASSERT_EQ(a.Position.Type, static_cast<u32>(video::EVCT_SHORT));
	for (u32 i = 0; i < 50; ++i)
	{
		const s16* q = reinterpret_cast<const s16*>(static_cast<const u8*>(a.Position.Pointer) + i * a.Position.Stride);
		EXPECT_NEAR(q[0] * a.PositionScale[0] + a.PositionOffset[0], f32(i), 0.01f);
	}
	// Non-float components answer the shared zero value instead of bytes of the vertex.
	EXPECT_EQ(Batch->getPosition(3), core::vector3df(0, 0, 0));
}
