// The vertex batch: strips and lists in one triangle list, meshes with their own indices, flush
// rules, growth, the 16-bit index limit and the wire-frame debug mode.
#include "SwfGLSupport.h"

using namespace zad;
using namespace swftest;

namespace
{
// n test vertices: x runs x0, x0 + 1, ..., y alternates 0 and 1, z and texture coordinates are 0,
// and every colour byte is 255.
struct Vertices
{
	std::vector<float> P, T;
	std::vector<u8> C;
	explicit Vertices(int n, float x0 = 0)
	    : P(static_cast<size_t>(n) * 3), T(static_cast<size_t>(n) * 2), C(static_cast<size_t>(n) * 4, 255)
	{
		for (int i = 0; i < n; ++i)
		{
			P[i * 3] = x0 + static_cast<float>(i);
			P[i * 3 + 1] = static_cast<float>(i % 2);
		}
	}
};

class SwfBatch : public HandlerTest
{
protected:
	// Without a driver the batch is neither given a driver nor allocated; otherwise it starts with
	// the 1024-vertex capacity that the capacity tests rely on.
	void SetUp() override
	{
		HandlerTest::SetUp();
		if (!Driver)
			return;
		B.setDriver(Driver);
		B.allocateBuffers(1024);
	}
	// Builds n test vertices starting at x0 and queues them as one primitive of type p.
	void queue(int n, scene::E_PRIMITIVE_TYPE p, float x0 = 0)
	{
		Vertices v(n, x0);
		B.queueBuffer(v.P.data(), v.T.data(), v.C.data(), n, n, p);
	}
	BufferedRenderer B;
};
} // namespace

TEST_F(SwfBatch, StripsAndListsShareOneTriangleList)
{
	queue(4, scene::EPT_TRIANGLE_STRIP, 0);
	queue(4, scene::EPT_TRIANGLE_STRIP, 100);
	queue(3, scene::EPT_TRIANGLES, 200);
	// 4 + 4 + 3 = 11 vertices; each 4-vertex strip becomes 2 triangles (6 indices) and the list 1
	// triangle, so 6 + 6 + 3 = 15 indices.
	ASSERT_EQ(B.getCount(), 11);
	ASSERT_EQ(B.getIndexCount(), 15);
	// Each strip's second triangle turns the other way round, as a strip's do.
	const u16 want[15] = {0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7, 8, 9, 10};
	for (int i = 0; i < 15; ++i)
		EXPECT_EQ(B.getIndices()[i], want[i]) << i;
	const float xs[11] = {0, 1, 2, 3, 100, 101, 102, 103, 200, 201, 202};
	for (int i = 0; i < 11; ++i)
		EXPECT_EQ(B.getPositions()[i * 3], xs[i]) << i;
	const BufferedRenderer::Tally before = B.getTally();
	// All 5 triangles go out in a single draw; the tally grows by the batch's counts while the
	// counts themselves return to zero.
	EXPECT_EQ(primitivesDrawn([&] { B.flush(); }), 5u);
	EXPECT_EQ(B.getTally().Draws, before.Draws + 1);
	EXPECT_EQ(B.getTally().Vertices, before.Vertices + 11);
	EXPECT_EQ(B.getTally().Indices, before.Indices + 15);
	EXPECT_EQ(B.getCount(), 0);
	EXPECT_EQ(B.getIndexCount(), 0);
}

// A mesh's indices are moved past the vertices already held.
TEST_F(SwfBatch, IndexedMeshesShareTheirVertices)
{
	queue(3, scene::EPT_TRIANGLES);
	Vertices square(4, 50);
	const u16 indices[6] = {0, 1, 2, 2, 1, 3};
	B.queueIndexed(square.P.data(), square.T.data(), square.C.data(), 4, indices, 6);
	ASSERT_EQ(B.getCount(), 7);
	ASSERT_EQ(B.getIndexCount(), 9);
	// The list takes vertices 0..2, so the square's indices {0,1,2,2,1,3} are offset by 3 to
	// {3,4,5,5,4,6}.
	const u16 want[9] = {0, 1, 2, 3, 4, 5, 5, 4, 6};
	for (int i = 0; i < 9; ++i)
		EXPECT_EQ(B.getIndices()[i], want[i]) << i;
	// Vertex 3 is the square's first, so its x is the square's x0 of 50.
	EXPECT_EQ(B.getPositions()[3 * 3], 50);
	// One triangle from the list and two from the square.
	EXPECT_EQ(primitivesDrawn([&] { B.flush(); }), 3u);
}

TEST_F(SwfBatch, CapacityFlushTable)
{
	struct Case
	{
		int Held;
		scene::E_PRIMITIVE_TYPE HeldType;
		int Added;
		scene::E_PRIMITIVE_TYPE AddedType;
		int CountAfter;
	};
	// With capacity 1024, a primitive that would push the count past it first flushes what is
	// held, leaving only the added vertices; 1001 + 23 = 1024 fits exactly, and mixing strips with
	// lists causes no flush.
	const Case cases[] = {
		{3, scene::EPT_TRIANGLES, 4, scene::EPT_TRIANGLE_STRIP, 7},	  // list then strip: one draw
		{4, scene::EPT_TRIANGLE_STRIP, 3, scene::EPT_TRIANGLES, 7},	  // strip then list: one draw
		{1002, scene::EPT_TRIANGLES, 23, scene::EPT_TRIANGLES, 23},	  // 1002 + 23 = 1025 flushes
		{1001, scene::EPT_TRIANGLES, 23, scene::EPT_TRIANGLES, 1024}, // 1024 fits
		{1000, scene::EPT_TRIANGLE_STRIP, 25, scene::EPT_TRIANGLE_STRIP, 25},
		{1000, scene::EPT_TRIANGLE_STRIP, 24, scene::EPT_TRIANGLE_STRIP, 1024},
	};
	for (const Case& c : cases)
	{
		// Each case starts from an empty batch.
		B.flush();
		queue(c.Held, c.HeldType);
		queue(c.Added, c.AddedType);
		EXPECT_EQ(B.getCount(), c.CountAfter) << c.Held << " + " << c.Added;
		EXPECT_EQ(B.getCapacity(), 1024);
	}
}

TEST_F(SwfBatch, LargePrimitiveGrowsTheArraysOnce)
{
	queue(10, scene::EPT_TRIANGLES);
	queue(2000, scene::EPT_TRIANGLE_STRIP);
	// 2000 vertices exceed the 1024 capacity, so the 10 held are flushed and the arrays grow to
	// exactly 2000; a 2000-vertex strip has 1998 triangles.
	EXPECT_EQ(B.getCapacity(), 2000);
	EXPECT_EQ(B.getCount(), 2000);
	EXPECT_EQ(B.getIndexCount(), 1998 * 3);
	B.flush();
	queue(3, scene::EPT_TRIANGLES);
	// The grown capacity stays after the flush.
	EXPECT_EQ(B.getCapacity(), 2000);
}

TEST_F(SwfBatch, EmptyFlushDrawsNothing)
{
	EXPECT_EQ(primitivesDrawn([&] { B.flush(); }), 0u);
}

// 16-bit indices: a primitive beyond 65,535 vertices is split, so no index wraps.
TEST_F(SwfBatch, HugePrimitivesSplitBelowTheIndexLimit)
{
	for (scene::E_PRIMITIVE_TYPE type : {scene::EPT_TRIANGLES, scene::EPT_TRIANGLE_STRIP})
	{
		const u32 drawn = primitivesDrawn([&] {
			// 70002 is a multiple of 3, so the list holds 23334 whole triangles, while the strip
			// has 70002 - 2 = 70000; flushes happen as the batch fills, and every index held must
			// stay below the vertex count.
			queue(70002, type);
			EXPECT_LE(B.getCapacity(), BufferedRenderer::MaxVertices);
			EXPECT_LE(B.getCount(), BufferedRenderer::MaxVertices);
			for (int i = 0; i < B.getIndexCount(); ++i)
				ASSERT_LT(B.getIndices()[i], B.getCount());
			B.flush();
		});
		if (type == scene::EPT_TRIANGLES)
			EXPECT_EQ(drawn, 70002u / 3);
		else
			EXPECT_EQ(drawn, 70000u); // every triangle of the strip, each once
	}
}

TEST_F(SwfBatch, WireframeDropsTextureAndDepthTestUntilTheNextMaterial)
{
	B.setWireframe(true);
	video::SMaterial m;
	m.setFlag(video::EMF_ZBUFFER, true);
	m.setMaterialType(video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA);
	B.setMaterial(m);
	queue(3, scene::EPT_TRIANGLES);
	B.flush();
	// The overrides appear on the material after the flush; setting the material again restores
	// its own flags.
	EXPECT_TRUE(B.getMaterial().getFlag(video::EMF_WIREFRAME));
	EXPECT_FALSE(B.getMaterial().getFlag(video::EMF_ZBUFFER));
	EXPECT_EQ(B.getMaterial().MaterialType, video::EMT_SOLID);
	B.setMaterial(m);
	EXPECT_TRUE(B.getMaterial().getFlag(video::EMF_ZBUFFER));
	EXPECT_FALSE(B.getMaterial().getFlag(video::EMF_WIREFRAME));
}

TEST_F(SwfBatch, EqualMaterialsShareADraw)
{
	video::SMaterial m;
	B.setMaterial(m);
	queue(3, scene::EPT_TRIANGLES);
	video::SMaterial same = m;
	same.setFlag(video::EMF_BACK_FACE_CULLING, true); // culling is cleared before comparing
	B.setMaterial(same);
	// The count is still 3, so no flush happened and both materials share one draw.
	EXPECT_EQ(B.getCount(), 3);
	video::SMaterial other = m;
	other.setMaterialType(video::EMT_SOLID);
	other.setFlag(video::EMF_ZBUFFER, !m.getFlag(video::EMF_ZBUFFER));
	B.setMaterial(other);
	// A different type and z-buffer flag flush the three held vertices first.
	EXPECT_EQ(B.getCount(), 0);
}
