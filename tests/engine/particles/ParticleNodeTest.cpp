// The Collada particle-system and force nodes of a scene built from ".bdae" files written by the
// shared fixture writer: parameters from the emitter records, materials, forces, stepping and
// the animator's binding of particle parameters.
#include "CColladaDatabase.h"
#include "CColladaParticleSystem.h"
#include "CMaterial.h"
#include "CAttributes.h"
#include "CRootSceneNode.h"
#include "ColladaParticleNodes.h"
#include "ColladaTestSupport.h"

#include <gtest/gtest.h>

using namespace zad;
using namespace colladatest;
using collada::CColladaDatabase;
using collada::CParticleSystemSceneNode;

namespace
{
// Builds the scene from "emitters.bdae" without animations (the false argument) and requires five
// particle systems in the root. TearDown drops the scene and clears the particle-system maker, so
// the next test starts without an engine.
class ParticleScene : public ColladaFixture
{
protected:
	void SetUp() override
	{
		ColladaFixture::SetUp();
		// This must run before constructScene. With no maker installed the nodes are built empty,
		// as the engine-less test shows.
		ps::installColladaParticleSystems();
		root = CColladaDatabase::constructScene("emitters.bdae", false, &CColladaDatabase::DefaultFactory);
		ASSERT_NE(nullptr, root);
		colladaRoot = dynamic_cast<collada::CRootSceneNode*>(root);
		ASSERT_NE(nullptr, colladaRoot);
		ASSERT_EQ(5u, colladaRoot->ParticleSystems.size());
	}
	void TearDown() override
	{
		if (root)
			root->drop();
		collada::setColladaParticleSystemMaker(nullptr);
		ColladaFixture::TearDown();
	}

	// A linear search of the root's systems by UID that returns null when none matches.
	CParticleSystemSceneNode* system(const char* uid)
	{
		for (u32 i = 0; i < colladaRoot->ParticleSystems.size(); ++i)
			if (std::strcmp(colladaRoot->ParticleSystems[i]->getUID(), uid) == 0)
				return colladaRoot->ParticleSystems[i];
		return nullptr;
	}

	// Reads a parameter's storage as T. A missing name records a failure and returns a
	// value-initialised T, so the test goes on.
	template <class T>
	T parameter(CParticleSystemSceneNode* node, const char* name)
	{
		const T* const storage = static_cast<const T*>(node->getParameter(name));
		EXPECT_NE(nullptr, storage) << name;
		return storage ? *storage : T();
	}

	//! The colour of the first vertex drawn.
	video::SColor firstVertexColor(CParticleSystemSceneNode* node)
	{
		// Copies the first four bytes of buffer 0's colour array into an SColor. This relies on
		// colours being stored as 32-bit SColor values.
		const collada::SParticleRenderView view = node->getParticleSystem()->getRenderData(0);
		EXPECT_GT(view.particleCount, 0u);
		video::SColor color;
		std::memcpy(&color, view.arrays->Color0.Pointer, 4);
		return color;
	}

	// Captures the log so tests can look for messages, such as the unknown emitter type warning.
	LogCapture log;
	scene::ISceneNode* root = nullptr;
	collada::CRootSceneNode* colladaRoot = nullptr;
};
} // namespace

TEST_F(ParticleScene, EmitterRecordFillsTheParameters)
{
	CParticleSystemSceneNode* const box = system("box");
	ASSERT_NE(nullptr, box);
	EXPECT_EQ(0, parameter<s32>(box, "EmitterType"));
	EXPECT_EQ(3.0f, parameter<f32>(box, "RadiusLength"));
	EXPECT_EQ(1.0f, parameter<f32>(box, "Width"));
	EXPECT_EQ(2.0f, parameter<f32>(box, "Height"));
	EXPECT_EQ(40, parameter<s32>(box, "MaxParticles"));
	const struct
	{
		const char* name;
		f32 value;
	} floats[] = {{"BirthRate", 20},       {"Life", 3},
				  {"LifeVariation", 0.5f}, {"TargetSize", 0.5f},
				  {"SizeVariation", 0.1f}, {"SizeGrowthTime", 0.25f},
				  {"SizeFadeTime", 0.75f}, {"Speed", 2},
				  {"SpeedVariation", 0.2f}, {"AnimOffset", 0.1f},
				  {"AnimOffsetVariation", 0.2f}, {"AnimLength", 1.5f},
				  {"AnimLengthVariation", 0.3f}, {"AnimScaleMultiplier", 2},
				  {"AnimScaleMultiplierVariation", 0.4f}, {"DirectionVariation", 0.25f},
				  {"SpinTime", 0}};
	for (const auto& f : floats)
		EXPECT_EQ(f.value, parameter<f32>(box, f.name)) << f.name;
	EXPECT_EQ(core::vector3df(0, 1, 0), parameter<core::vector3df>(box, "Direction"));
	EXPECT_EQ(1, parameter<s32>(box, "AnimKeyMappingType"));
}

// The cylinder record sets only a direction variation, so the direction stays zero.
TEST_F(ParticleScene, CylinderVariationOnlyAndNegativeCount)
{
	CParticleSystemSceneNode* const cyl = system("cyl");
	ASSERT_NE(nullptr, cyl);
	EXPECT_EQ(2, parameter<s32>(cyl, "EmitterType"));
	EXPECT_EQ(0.5f, parameter<f32>(cyl, "RadiusLength"));
	EXPECT_EQ(3.0f, parameter<f32>(cyl, "Height"));
	EXPECT_EQ(0.25f, parameter<f32>(cyl, "DirectionVariation"));
	EXPECT_EQ(core::vector3df(0, 0, 0), parameter<core::vector3df>(cyl, "Direction"));
	// -7 in the file: no cap, and a render buffer of nothing that grows with the particles.
	EXPECT_EQ(0, parameter<s32>(cyl, "MaxParticles"));
	// OnAnimate takes milliseconds; the system is stepped in seconds, here 5.
	cyl->OnAnimate(5000);
	EXPECT_EQ(20u, cyl->getParticleCount());
	// With no cap the render data holds every live particle rather than a fixed buffer.
	EXPECT_EQ(20u, cyl->getParticleSystem()->getRenderData(0).particleCount);
}

// Kind 9 is logged as an unknown emitter type and leaves the direction variation at 0.
TEST_F(ParticleScene, UnknownKindsSetNothingAndEmitFromTheNode)
{
	CParticleSystemSceneNode* const odd = system("odd");
	ASSERT_NE(nullptr, odd);
	EXPECT_EQ(9, parameter<s32>(odd, "EmitterType"));
	EXPECT_EQ(2.0f, parameter<f32>(odd, "RadiusLength"));
	EXPECT_EQ(0.0f, parameter<f32>(odd, "DirectionVariation"));
	EXPECT_TRUE(log.contains("emitter type"));
	odd->OnAnimate(500);
	// Five births in the first 0.5 s.
	ASSERT_EQ(5u, odd->getParticleCount());
	const collada::SParticleRenderView view = odd->getParticleSystem()->getRenderData(0);
	// The record leaves the size 0 and the speed 0: every corner at the node's position.
	core::vector3df corner;
	std::memcpy(&corner, view.arrays->Position.Pointer, 12);
	EXPECT_EQ(core::vector3df(4, 5, 6), corner);
}

// The same bounding box address from two nodes shows they share one box. clone gives nothing, and
// each node has two materials.
TEST_F(ParticleScene, NodeAnswers)
{
	CParticleSystemSceneNode* const box = system("box");
	EXPECT_EQ(ZAD_MAKE_NODE_TYPE('d', 'a', 'e', 'p'), box->getType());
	EXPECT_EQ(core::vector3df(-1, -1, -1), box->getBoundingBox().MinEdge);
	EXPECT_EQ(core::vector3df(1, 1, 1), box->getBoundingBox().MaxEdge);
	EXPECT_EQ(&box->getBoundingBox(), &system("cyl")->getBoundingBox());
	EXPECT_EQ(nullptr, box->clone());
	EXPECT_EQ(3, box->getRenderingLayer());
	EXPECT_EQ(2u, box->getMaterialCount());
}

// Material 0 is the drawing material, as the vertex colour check below shows.
TEST_F(ParticleScene, FirstMaterialDrawsAndColours)
{
	CParticleSystemSceneNode* const box = system("box");
	EXPECT_STREQ("redmat", dynamic_cast<collada::CMaterial*>(colladaRoot->Materials[0])->getUID());
	EXPECT_EQ(video::SColor(255, 255, 0, 0), box->getMaterial(0).DiffuseColor);
	EXPECT_EQ(video::SColor(255, 0, 255, 0), box->getMaterial(1).DiffuseColor);
	EXPECT_FALSE(box->getMaterial(0).getFlag(video::EMF_LIGHTING));
	box->OnAnimate(500);
	// No animations: the particles take the default colour of the drawing material.
	EXPECT_EQ(video::SColor(255, 255, 0, 0), firstVertexColor(box));
}

// The cylinder's second material is the very object the box draws with, not a copy.
TEST_F(ParticleScene, NewAlphaChannelMaterialsDrawWithVertexAlpha)
{
	CParticleSystemSceneNode* const cyl = system("cyl");
	EXPECT_EQ(video::EMT_TRANSPARENT_TEXTURE_VERTEX_ALPHA, cyl->getMaterial(0).MaterialType);
	EXPECT_EQ(video::EMT_SOLID, cyl->getMaterial(1).MaterialType);
	// One material per id in the root; each node holds its own reference.
	u32 red = 0;
	for (u32 i = 0; i < colladaRoot->Materials.size(); ++i)
		red += std::strcmp(colladaRoot->Materials[i]->getUID(), "redmat") == 0 ? 1 : 0;
	EXPECT_EQ(1u, red);
	EXPECT_EQ(&system("box")->getMaterial(0), &cyl->getMaterial(1));
}

// At 20 births a second, 500 ms gives 10. The invisible call at 1000 ms neither births nor
// advances the clock: the visible call at 1000 then sees 0.5 s and adds 10 more, reaching 20.
// Going back to 250 ms restarts the system, and 0.25 s at 20 per second gives 5.
TEST_F(ParticleScene, AnimateStepsInSecondsUnlessInvisible)
{
	CParticleSystemSceneNode* const box = system("box");
	box->OnAnimate(500);
	EXPECT_EQ(10u, box->getParticleCount());
	box->setVisible(false);
	box->OnAnimate(1000);
	EXPECT_EQ(10u, box->getParticleCount());
	box->setVisible(true);
	box->OnAnimate(1000);
	EXPECT_EQ(20u, box->getParticleCount());
	// A clock that goes back restarts the system.
	box->OnAnimate(250);
	EXPECT_EQ(5u, box->getParticleCount());
}

TEST_F(ParticleScene, ForceUrlsBindTheForceChildren)
{
	CParticleSystemSceneNode* const fall = system("fall");
	// "#gn" and "#wn" hold a force each; "#nothing" is missing; "#boxnode" holds no force.
	ASSERT_EQ(2u, fall->Forces.size());
	EXPECT_EQ(ZAD_MAKE_NODE_TYPE('d', 'a', 'e', 'f'), fall->Forces[0]->getType());
	fall->OnAnimate(1000);
	// One particle after the first second.
	ASSERT_EQ(1u, fall->getParticleCount());
	fall->OnAnimate(1500);
	const collada::SParticleRenderView view = fall->getParticleSystem()->getRenderData(0);
	// Gravity −10 along +Z for 1.5 s: velocity −15, moved −10 then −7.5.
	core::vector3df corner;
	std::memcpy(&corner, view.arrays->Position.Pointer, 12);
	EXPECT_NEAR(-17.5f, corner.Z, 0.01f);
	// Binding again adds the force once more.
	static_cast<collada::particle_system::CForceSceneNode*>(fall->Forces[0])->bind(fall);
	fall->OnAnimate(2000);
	std::memcpy(&corner, fall->getParticleSystem()->getRenderData(1).arrays->Position.Pointer, 12);
	// Velocity −15 − 10 = −25 over 0.5 s.
	EXPECT_NEAR(-17.5f - 12.5f, corner.Z, 0.01f);
}

TEST_F(ParticleScene, ForceAttributes)
{
	auto* gravity = dynamic_cast<collada::particle_system::CGravityForceSceneNode*>(system("fall")->Forces[0]);
	ASSERT_NE(nullptr, gravity);
	io::CAttributes out;
	gravity->serializeAttributes(&out, nullptr);
	EXPECT_EQ(-10.0f, out.getAttributeAsFloat("strength"));
	EXPECT_EQ(0, out.getAttributeAsInt("type"));
	// "in" starts as a copy of what was written, so every name deserialize looks up is present.
	io::CAttributes in;
	gravity->serializeAttributes(&in, nullptr);
	in.setAttribute("strength", 4.0f);
	in.setAttribute("decay", 0.5f);
	in.setAttribute("type", 3);
	gravity->deserializeAttributes(&in, nullptr);
	EXPECT_EQ(4.0f, gravity->strength);
	EXPECT_EQ(0.5f, gravity->decay);
	// The type is written but not read back.
	EXPECT_EQ(0, gravity->type);
}

TEST_F(ParticleScene, WithoutAnEngineNodesStayEmpty)
{
	// The maker is cleared before construction; TearDown clears it again, and SetUp's scene is
	// still held and dropped there.
	collada::setColladaParticleSystemMaker(nullptr);
	scene::ISceneNode* const plain =
		CColladaDatabase::constructScene("emitters.bdae", false, &CColladaDatabase::DefaultFactory);
	ASSERT_NE(nullptr, plain);
	collada::CRootSceneNode* const r = dynamic_cast<collada::CRootSceneNode*>(plain);
	r->ParticleSystems[0]->OnAnimate(1000);
	EXPECT_EQ(0u, r->ParticleSystems[0]->getParticleCount());
	EXPECT_EQ(nullptr, r->ParticleSystems[0]->getParameter("BirthRate"));
	plain->drop();
}

TEST_F(ParticleScene, ParticlesPlayTheirMaterialsAnimations)
{
	CParticleSystemSceneNode* const glow = system("glowing");
	ASSERT_NE(nullptr, glow);
	glow->OnAnimate(500);
	ASSERT_EQ(1u, glow->getParticleCount());
	// Age 0 in its first colour pass: the first keys; scale u 2, offset u 0.
	EXPECT_EQ(video::SColor(255, 255, 0, 0), firstVertexColor(glow));
	collada::SParticleRenderView view = glow->getParticleSystem()->getRenderData(0);
	f32 uv[2];
	// Skips two vertices by the stride, so the texture coordinate read is that of the third
	// vertex.
	std::memcpy(uv, static_cast<const u8*>(view.arrays->TexCoord[0].Pointer) + 2 * view.vertexStride, 8);
	EXPECT_EQ(2.0f, uv[0]);
	EXPECT_EQ(1.0f, uv[1]);
	// Half a second later: the colour halfway to blue, offset u held at its 500 ms key.
	glow->OnAnimate(1000);
	const video::SColor halfway = firstVertexColor(glow);
	EXPECT_NEAR(127, static_cast<int>(halfway.getRed()), 1);
	EXPECT_NEAR(127, static_cast<int>(halfway.getBlue()), 1);
	EXPECT_EQ(0u, halfway.getGreen());
	view = glow->getParticleSystem()->getRenderData(0);
	std::memcpy(uv, static_cast<const u8*>(view.arrays->TexCoord[0].Pointer) + 2 * view.vertexStride, 8);
	EXPECT_EQ(2.5f, uv[0]);
	EXPECT_EQ(1.0f, uv[1]);
}

// A second scene, built with animations, whose animator writes the bound BirthRate storage when
// the root animates.
TEST_F(ParticleScene, AnimatorWritesBoundParticleParameters)
{
	scene::ISceneNode* const animated =
		CColladaDatabase::constructScene("emitters.bdae", true, &CColladaDatabase::DefaultFactory);
	ASSERT_NE(nullptr, animated);
	collada::CRootSceneNode* const r = dynamic_cast<collada::CRootSceneNode*>(animated);
	CParticleSystemSceneNode* box = nullptr;
	for (u32 i = 0; i < r->ParticleSystems.size(); ++i)
		if (std::strcmp(r->ParticleSystems[i]->getUID(), "box") == 0)
			box = r->ParticleSystems[i];
	ASSERT_NE(nullptr, box);
	// The record says 20; the animation runs from 5 to 45 over its second.
	const f32* const rate = static_cast<const f32*>(box->getParameter("BirthRate"));
	animated->OnAnimate(0);
	EXPECT_NEAR(5.0f, *rate, 1e-4f);
	animated->OnAnimate(500);
	EXPECT_NEAR(25.0f, *rate, 1e-4f);
	animated->drop();
}
