// Billboard render data: vertex layout, corners, colours, texture coordinates, indices and the
// vertex buffer's capacity.
#include "CPSQuadMeshBuffer.h"
#include "PSManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace zad;
using namespace zad::ps;

namespace
{
// Builds a particle system that renders into a quad mesh buffer with its own material, sized by
// MaxParticles at init; each test reads the render data back through data and vertex.
struct SRenderFixture
{
	std::unique_ptr<CParticleSystem> system{PSManager::getInstance().createParticleSystem()};
	// The fixture owns this reference and drops it in the destructor, only after the system is
	// gone.
	CPSQuadMeshBuffer* quad = new CPSQuadMeshBuffer;
	video::SMaterial material;

	explicit SRenderFixture(s32 maxParticles = 16)
	{
		// A diffuse colour unlike any particle colour used here, so a test can tell when vertices
		// take the material's colour.
		material.DiffuseColor = video::SColor(255, 10, 20, 30);
		quad->material = &material;
		*system->getParameterAs<scene::IMeshBuffer*>("RenderMesh") = quad;
		*system->getParameterAs<s32>("MaxParticles") = maxParticles;
		// Runs after RenderMesh and MaxParticles are set, so the buffer size it reports reflects
		// them, e.g. 16 particles give 16 * 144 bytes.
		system->init();
	}
	~SRenderFixture()
	{
		// The system goes first, so it is destroyed before the quad it points at loses the
		// fixture's reference.
		system.reset();
		quad->drop();
	}

	// Appends a born particle with the given centre and size; the tests finish setting up each
	// returned particle before the next add.
	SParticle& add(const core::vector3df& position, f32 size)
	{
		SParticle p = SParticle::born();
		p.position = position;
		p.currentSize = size;
		system->particles.push_back(p);
		return system->particles.back();
	}

	const SPRenderData& data(int key = 0)
	{
		// The same key returns the data as last built, so changes to particles show only after
		// applyPRenderData.
		return *static_cast<const SPRenderData*>(system->getRenderData(key));
	}

	//! Vertex v of the data: position, normal, texture coordinates and colour.
	struct SVertex
	{
		core::vector3df position, normal;
		f32 uv[2];
		video::SColor color;
	};
	// Unpacks one interleaved vertex with the offsets the layout test checks: 12 bytes of
	// position, 12 of normal, 8 of texture coordinates and 4 of colour.
	SVertex vertex(const SPRenderData& d, u32 v)
	{
		SVertex out;
		// Vertices sit vertexStride apart from the position pointer; with a 36-byte stride, vertex
		// 5 starts 180 bytes in.
		const u8* const base = static_cast<const u8*>(d.outputArrays.Position.Pointer) + v * d.vertexStride;
		std::memcpy(&out.position, base, 12);
		std::memcpy(&out.normal, base + 12, 12);
		std::memcpy(out.uv, base + 24, 8);
		std::memcpy(&out.color, base + 32, 4);
		return out;
	}
};
} // namespace

TEST(PRenderData, QuadLayout)
{
	SRenderFixture f;
	const SPRenderData& d = f.data();
	EXPECT_EQ(0x17u, d.componentMask);
	// 12 + 12 + 8 + 4 bytes per vertex.
	EXPECT_EQ(36u, d.vertexStride);
	EXPECT_EQ(4u, d.verticesPerParticle);
	// Four vertices of 36 bytes per particle.
	EXPECT_EQ(144u, d.bytesPerParticle);
	EXPECT_EQ(16u * 144, f.system->getRenderBufferSizeNeeded());
	const u8* const block = static_cast<const u8*>(d.outputArrays.Position.Pointer);
	ASSERT_NE(nullptr, block);
	EXPECT_EQ(block + 12, d.outputArrays.Normal.Pointer);
	EXPECT_EQ(block + 24, d.outputArrays.TexCoord[0].Pointer);
	EXPECT_EQ(block + 32, d.outputArrays.Color0.Pointer);
	// Only one texture set and one colour are written.
	EXPECT_EQ(nullptr, d.outputArrays.TexCoord[1].Pointer);
	EXPECT_EQ(nullptr, d.outputArrays.Color1.Pointer);
	// No particles: no indices.
	EXPECT_TRUE(d.indices.empty());
	EXPECT_EQ(0u, d.particleCount);
}

TEST(PRenderData, CornersNormalsAndColours)
{
	SRenderFixture f;
	f.add(core::vector3df(1, 2, 3), 2);
	SParticle& animated = f.add(core::vector3df(), 1);
	animated.color = video::SColor(0x80FF0000u);
	animated.animLength = 1;
	SParticle& unanimated = f.add(core::vector3df(), 1);
	unanimated.color = video::SColor(0x8000FF00u);
	unanimated.texMatrix[2] = 0.5f;
	const SPRenderData& d = f.data();
	// The first particle at (1, 2, 3) with size 2 reaches 1 to each side in x and y, so its
	// corners span x 0 to 2 and y 1 to 3, with z kept at 3.
	const core::vector3df corners[4] = {{0, 3, 3}, {0, 1, 3}, {2, 1, 3}, {2, 3, 3}};
	const f32 uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
	for (u32 v = 0; v < 4; ++v)
	{
		const SRenderFixture::SVertex x = f.vertex(d, v);
		EXPECT_EQ(corners[v], x.position);
		EXPECT_EQ(core::vector3df(0, 0, 1), x.normal);
		EXPECT_EQ(uv[v][0], x.uv[0]);
		EXPECT_EQ(uv[v][1], x.uv[1]);
		EXPECT_EQ(f.material.DiffuseColor, x.color);
		// Vertices 4 to 7 belong to the animated particle and carry its own colour; vertices 8 to
		// 11, the unanimated one, show the material's colour with u moved by texMatrix[2].
		EXPECT_EQ(video::SColor(0x80FF0000u), f.vertex(d, 4 + v).color);
		EXPECT_EQ(f.material.DiffuseColor, f.vertex(d, 8 + v).color);
		EXPECT_EQ(uv[v][0] + 0.5f, f.vertex(d, 8 + v).uv[0]);
	}
}

TEST(PRenderData, IndicesAndRebuilds)
{
	SRenderFixture f;
	for (int i = 0; i < 4; ++i)
		f.add(core::vector3df(static_cast<f32>(i), 0, 0), 1);
	const SPRenderData& d = f.data();
	ASSERT_EQ(24u, d.indices.size());
	// The fourth particle starts at vertex 3 * 4 = 12 and adds 12 to the template 0, 1, 2, 0, 2,
	// 3.
	const u16 fourth[6] = {12, 13, 14, 12, 14, 15};
	for (u32 j = 0; j < 6; ++j)
		EXPECT_EQ(fourth[j], d.indices[18 + j]);

	// The same key returns the data built before; a frame step makes it stale.
	f.system->particles[0].position.X = 50;
	// Particle 0 sits at x 0 with size 1, so its first corner stays at -0.5 until the data is
	// rebuilt; afterwards it is 50 - 0.5 = 49.5.
	EXPECT_EQ(-0.5f, f.vertex(f.data(0), 0).position.X);
	f.system->applyPRenderData(f.system->particles.begin(), f.system->particles.end());
	EXPECT_EQ(49.5f, f.vertex(f.data(0), 0).position.X);
}

TEST(PRenderData, IndexListFollowsTheCountAndTheTemplate)
{
	SRenderFixture f;
	// Every particle's six indices: the template's pattern from four times its place on.
	auto expectPattern = [&](const u16 (&pattern)[6], size_t particles) {
		// Rebuilds first, so each check sees the present particle list and template.
		f.system->applyPRenderData(f.system->particles.begin(), f.system->particles.end());
		const SPRenderData& d = f.data();
		ASSERT_EQ(particles * 6, d.indices.size());
		for (size_t i = 0; i < particles; ++i)
			for (size_t j = 0; j < 6; ++j)
				ASSERT_EQ(i * 4 + pattern[j], d.indices[i * 6 + j]) << "particle " << i << ", index " << j;
	};
	const u16 straight[6] = {0, 1, 2, 0, 2, 3};
	for (int i = 0; i < 4; ++i)
		f.add(core::vector3df(), 1);
	expectPattern(straight, 4);
	// Fewer particles, then more than before.
	f.system->particles.resize(2);
	expectPattern(straight, 2);
	for (int i = 0; i < 5; ++i)
		f.add(core::vector3df(), 1);
	expectPattern(straight, 7);
	// Another winding in the template rewrites the indices already made.
	const u16 reversed[6] = {0, 2, 1, 0, 3, 2};
	for (u32 j = 0; j < 6; ++j)
		f.quad->templateIndices[j] = reversed[j];
	// Writing the template alone is enough: the next rebuild gives all seven particles the
	// reversed winding.
	expectPattern(reversed, 7);
	// No particle, then some again.
	f.system->particles.clear();
	expectPattern(reversed, 0);
	f.add(core::vector3df(), 1);
	expectPattern(reversed, 1);
}

TEST(PRenderData, BufferGrowsForUncappedAndRaisedCounts)
{
	// MaxParticles 0 sizes the buffer to nothing; the data grows it for the live particles.
	SRenderFixture uncapped(0);
	EXPECT_EQ(0u, uncapped.system->getRenderBufferSizeNeeded());
	for (int i = 0; i < 40; ++i)
		uncapped.add(core::vector3df(static_cast<f32>(i), 0, 0), 1);
	const SPRenderData& d = uncapped.data();
	EXPECT_EQ(40u, d.particleCount);
	// Vertex 159 is the last corner of particle 39, centred at x 39 with size 1, so 39 + 0.5.
	EXPECT_EQ(39.5f, uncapped.vertex(d, 39 * 4 + 3).position.X);

	// A cap raised after init: more particles live than the buffer was made for.
	SRenderFixture raised(2);
	*raised.system->getParameterAs<s32>("MaxParticles") = 100;
	raised.system->setParameter("BirthRate", 100);
	raised.system->setParameter("Life", 10);
	// At birth rate 100, an update of 0.5 yields the 50 particles the assert expects, far more
	// than the 2 the buffer was sized for, and all of them reach the data.
	raised.system->update(0.5f);
	ASSERT_EQ(50u, raised.system->particles.size());
	EXPECT_EQ(50u, raised.data().particleCount);
}

TEST(PRenderData, CallersBufferCapsTheCount)
{
	SRenderFixture f;
	// Room for exactly 3 particles at 144 bytes each.
	std::vector<u8> block(3 * 144);
	f.system->setRenderBuffer(block.data(), static_cast<u32>(block.size()));
	EXPECT_FALSE(*f.system->getParameterAs<bool>("AllocateBuffer"));
	for (int i = 0; i < 5; ++i)
		f.add(core::vector3df(), 1);
	const SPRenderData& d = f.data();
	// Five particles live, but only 3 fit, giving 3 * 6 = 18 indices.
	EXPECT_EQ(3u, d.particleCount);
	EXPECT_EQ(18u, d.indices.size());
	EXPECT_EQ(block.data(), d.outputArrays.Position.Pointer);
	f.system->setRenderBuffer(nullptr, 0);
	// Passing nullptr leaves the earlier block in the RenderBuffer parameter.
	EXPECT_EQ(block.data(), *f.system->getParameterAs<void*>("RenderBuffer"));
}

TEST(PRenderData, IndicesRestartForEachDrawOfSixteenThousandParticles)
{
	SRenderFixture f(0);
	for (u32 i = 0; i < ParticlesPerDraw + 2; ++i)
		f.add(core::vector3df(), 1);
	const SPRenderData& d = f.data();
	ASSERT_EQ(ParticlesPerDraw + 2, d.particleCount);
	// First index of the last particle in the first draw; its value 65532 = (ParticlesPerDraw - 1)
	// * 4 puts ParticlesPerDraw at 16384 and the draw's last vertex at 65535.
	const size_t last = (ParticlesPerDraw - 1) * 6;
	EXPECT_EQ(65532, d.indices[last]);
	EXPECT_EQ(65535, d.indices[last + 5]);
	// The next particle restarts at vertex 0, and the one after it ends at 4 + 3 = 7.
	EXPECT_EQ(0, d.indices[last + 6]);
	EXPECT_EQ(7, d.indices[last + 11 + 6]);
}
