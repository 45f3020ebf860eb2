// The vertex batch: strip stitching, flush rules, growth, the 16-bit index limit and the
// wire-frame debug mode.
#include "SwfGLSupport.h"

using namespace zad;
using namespace swftest;

namespace
{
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
	void SetUp() override
	{
		HandlerTest::SetUp();
		if (!Driver)
			return;
		B.setDriver(Driver);
		B.allocateBuffers(1024);
	}
	void queue(int n, scene::E_PRIMITIVE_TYPE p, float x0 = 0)
	{
		Vertices v(n, x0);
		B.queueBuffer(v.P.data(), v.T.data(), v.C.data(), n, n, p);
	}
	BufferedRenderer B;
};
} // namespace

TEST_F(SwfBatch, TwoStripsStitchIntoElevenVertices)
{
	queue(4, scene::EPT_TRIANGLE_STRIP, 0);
	queue(4, scene::EPT_TRIANGLE_STRIP, 100);
	ASSERT_EQ(B.getCount(), 11);
	// 0 1 2 3 3 | 100 100 101 102 103 103
	const float xs[11] = {0, 1, 2, 3, 3, 100, 100, 101, 102, 103, 103};
	for (int i = 0; i < 11; ++i)
	{
		EXPECT_EQ(B.getPositions()[i * 3], xs[i]) << i;
		EXPECT_EQ(B.getIndices()[i], i);
	}
	EXPECT_EQ(primitivesDrawn([&] { B.flush(); }), 9u);
	EXPECT_EQ(B.getCount(), 0);
}

TEST_F(SwfBatch, PrimitiveChangeAndCapacityFlushTable)
{
	struct Case
	{
		int Held;
		scene::E_PRIMITIVE_TYPE HeldType;
		int Added;
		scene::E_PRIMITIVE_TYPE AddedType;
		int CountAfter;
	};
	const Case cases[] = {
		{3, scene::EPT_TRIANGLES, 4, scene::EPT_TRIANGLE_STRIP, 5},	// list then strip: flushed
		{4, scene::EPT_TRIANGLE_STRIP, 3, scene::EPT_TRIANGLES, 3},	// strip then list: flushed
		{1002, scene::EPT_TRIANGLES, 21, scene::EPT_TRIANGLES, 21},	  // 1002 + 21 + 2 = 1025 flushes
		{999, scene::EPT_TRIANGLES, 21, scene::EPT_TRIANGLES, 1020},  // 999 + 21 + 2 = 1022 fits
		{1000, scene::EPT_TRIANGLES, 22, scene::EPT_TRIANGLES, 22},	  // 1000 + 22 + 2 = 1024 flushes
		{1000, scene::EPT_TRIANGLES, 21, scene::EPT_TRIANGLES, 1021}, // 1023 fits
	};
	for (const Case& c : cases)
	{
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
	EXPECT_EQ(B.getCapacity(), 2002);
	EXPECT_EQ(B.getCount(), 2001); // no leading duplicate into an empty batch
	B.flush();
	queue(3, scene::EPT_TRIANGLES);
	EXPECT_EQ(B.getCapacity(), 2002);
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
			queue(70002, type);
			EXPECT_LE(B.getCapacity(), BufferedRenderer::MaxVertices);
			EXPECT_LT(B.getCount(), BufferedRenderer::MaxVertices);
			for (int i = 1; i < B.getCount(); ++i)
				ASSERT_EQ(B.getIndices()[i], B.getIndices()[i - 1] + 1);
			B.flush();
		});
		if (type == scene::EPT_TRIANGLES)
			EXPECT_EQ(drawn, 70002u / 3);
		else
			EXPECT_GE(drawn, 70000u); // every triangle of the strip, plus the stitches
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
	EXPECT_EQ(B.getCount(), 3);
	video::SMaterial other = m;
	other.setMaterialType(video::EMT_SOLID);
	other.setFlag(video::EMF_ZBUFFER, !m.getFlag(video::EMF_ZBUFFER));
	B.setMaterial(other);
	EXPECT_EQ(B.getCount(), 0);
}
