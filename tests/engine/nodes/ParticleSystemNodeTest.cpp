// The particle system node: its simulation step, its quads and single draw call, the
// affectors' rules, and its attributes, factories and copies.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "CAttributes.h"
#include "CParticleAffectors.h"
#include "CParticleShapeEmitters.h"
#include "CParticleSystemSceneNode.h"
#include "NodeTestSupport.h"
#include "SAnimatedMesh.h"
#include "IMeshCache.h"
#include "os.h"

using namespace zad;
using namespace nodetest;

namespace
{
const video::SColor kWhite(255, 255, 255, 255);
const video::SColor kGrey(255, 100, 100, 100);

//! Hands out a fixed batch of particles at every call.
class BatchEmitter : public scene::CParticleEmitterBase<scene::IParticleEmitter>
{
public:
	explicit BatchEmitter(s32 count)
		: CParticleEmitterBase(core::vector3df(0, 0, 0), 1, 1, kWhite, kWhite, 1000, 1000, 0), Count(count)
	{
	}
	s32 emitt(u32 now, u32, scene::SParticle*& out) override
	{
		// assign replaces the previous batch, so the pointer handed out by the last call may no
		// longer be valid; the test below finds particles alive after Count drops to 0, so the
		// node keeps copies of its own.
		Batch.assign(static_cast<size_t>(Count), scene::SParticle());
		for (scene::SParticle& p : Batch)
		{
			p.position = Position;
			// Velocity and birthVelocity start equal, so an affector that blends away from the
			// birth velocity, like gravity below, starts from what was emitted.
			p.velocity = p.birthVelocity = Velocity;
			p.birthTime = now;
			// With Life 100 and a birth at 1010, deathTime is 1110; the lifetime test expects the
			// particle still present at 1110 and gone at 1111.
			p.deathTime = now + Life;
			p.color = p.birthColor = Color;
		}
		out = Batch.data();
		// The elapsed time (the unnamed argument) is ignored: every call hands out exactly Count
		// particles, so each step's emission is fixed by the test.
		return Count;
	}

	// These fields are public so a test can change the batch size, life, start point or speed
	// between simulation steps; each is read at the next emitt call.
	s32 Count;
	core::vector3df Position;
	core::vector3df Velocity;
	u32 Life = 1000;
	video::SColor Color = kGrey;
	std::vector<scene::SParticle> Batch;
};

scene::CParticleSystemSceneNode* newNode(NodeScene& s, bool defaultEmitter = false)
{
	// The static_cast relies on the manager building a CParticleSystemSceneNode; passing true
	// gives a node that already has a box emitter, as the first test checks.
	return static_cast<scene::CParticleSystemSceneNode*>(s.smgr->addParticleSystemSceneNode(defaultEmitter));
}

BatchEmitter* attachBatch(scene::CParticleSystemSceneNode* node, s32 count)
{
	BatchEmitter* e = new BatchEmitter(count);
	node->setEmitter(e);
	// The creator's reference is dropped at once, so the returned pointer stays usable only while
	// the node keeps this emitter.
	e->drop();
	return e;
}

TEST(ParticleNode, FirstStepOnlyStartsTheClock)
{
	NodeScene s;
	scene::CParticleSystemSceneNode* node = newNode(s, true);
	ASSERT_NE(nullptr, node->getEmitter());
	EXPECT_EQ(scene::EPET_BOX, node->getEmitter()->getType());
	// The first step only records the time: nothing is emitted, even with the default emitter.
	node->doParticleSystem(1000);
	EXPECT_EQ(0u, node->getNumberOfParticles());
	node->doParticleSystem(3000);
	EXPECT_GT(node->getNumberOfParticles(), 0u);
}

TEST(ParticleNode, AnimationFollowsTheEngineClockAndStopsWithIt)
{
	NodeScene s;
	scene::CParticleSystemSceneNode* node = newNode(s);
	BatchEmitter* e = attachBatch(node, 1);
	e->Velocity = core::vector3df(0.01f, 0, 0);
	// The time handed to OnAnimate is not the one used: the clock's is.
	os::Timer::setTime(1000);
	node->OnAnimate(5);
	// At 1200 the particle is born and also moved over this step's 200 ms, 0.01 × 200 = 2 on X,
	// which is where it must still be at the end.
	os::Timer::setTime(1200);
	node->OnAnimate(5);
	ASSERT_EQ(1u, node->getNumberOfParticles());
	EXPECT_EQ(1200u, node->getParticles()[0].birthTime);
	os::Timer::stopTimer();
	os::Timer::setTime(1700);
	// With the timer stopped, these two calls add no movement, whatever time they are handed.
	node->OnAnimate(900);
	node->OnAnimate(1900);
	// The timer is restarted before the checks, so a failed expectation cannot leave it stopped.
	os::Timer::startTimer();
	EXPECT_EQ(1u, node->getNumberOfParticles());
	EXPECT_EQ(core::vector3df(2, 0, 0), node->getParticles()[0].position);
}

TEST(ParticleNode, CountStopsAtTheLimit)
{
	NodeScene s;
	scene::CParticleSystemSceneNode* node = newNode(s);
	BatchEmitter* e = attachBatch(node, 16240);
	// A long life keeps the first batch alive for the whole test, so only the limit can stop the
	// count from growing.
	e->Life = 100000;
	node->doParticleSystem(1);
	node->doParticleSystem(2);
	ASSERT_EQ(16240u, node->getNumberOfParticles());
	// Twenty more are offered but only ten fit: 16240 + 10 = 16250 is the cap.
	e->Count = 20;
	node->doParticleSystem(3);
	EXPECT_EQ(16250u, node->getNumberOfParticles());
}

TEST(ParticleNode, ParticlesLiveThroughTheirDeathTimeAndMove)
{
	NodeScene s;
	scene::CParticleSystemSceneNode* node = newNode(s);
	BatchEmitter* e = attachBatch(node, 1);
	e->Velocity = core::vector3df(0.5f, 0, 0);
	e->Life = 100;
	node->doParticleSystem(1000);
	node->doParticleSystem(1010);
	ASSERT_EQ(1u, node->getNumberOfParticles());
	// Emission stops, so the count below can only change by the first particle dying.
	e->Count = 0;
	node->doParticleSystem(1110);
	ASSERT_EQ(1u, node->getNumberOfParticles());
	// The particle moves over 10 ms in the step that emits it and 100 ms after: 0.5 × 110 = 55.
	EXPECT_NEAR(0.5f * 110.0f, node->getParticles()[0].position.X, 1e-4f);
	// 1111 is past its deathTime of 1110, so the particle is removed.
	node->doParticleSystem(1111);
	EXPECT_EQ(0u, node->getNumberOfParticles());
}

TEST(ParticleNode, GlobalParticlesStayWhereTheyWereEmitted)
{
	NodeScene s;
	scene::CParticleSystemSceneNode* node = newNode(s);
	attachBatch(node, 1);
	node->setPosition(core::vector3df(10, 0, 0));
	// The absolute transform is refreshed before the step, so emission takes the node's new
	// position: 0 + 10 = 10 on X.
	node->updateAbsolutePosition(false);
	node->doParticleSystem(1000);
	node->doParticleSystem(1010);
	ASSERT_EQ(1u, node->getNumberOfParticles());
	EXPECT_EQ(core::vector3df(10, 0, 0), node->getParticles()[0].position);
	node->setPosition(core::vector3df(-5, 0, 0));
	node->updateAbsolutePosition(false);
	// The cast holds because attachBatch installed a BatchEmitter; a count of 0 keeps the new
	// position from adding particles.
	static_cast<BatchEmitter*>(node->getEmitter())->Count = 0;
	node->doParticleSystem(1020);
	// Moving the node does not carry global particles with it.
	EXPECT_EQ(core::vector3df(10, 0, 0), node->getParticles()[0].position);
	// The box is kept in the node's own space: the particle sits 15 units to its right, and
	// the box grows by half the particle size.
	EXPECT_NEAR(17.5f, node->getBoundingBox().MaxEdge.X, 1e-4f);
}

TEST(ParticleNode, QuadsFaceTheCameraInOneDrawCall)
{
	NodeScene s;
	scene::CParticleSystemSceneNode* node = newNode(s);
	BatchEmitter* e = attachBatch(node, 3);
	e->Position = core::vector3df(1, 2, 3);
	// Half sizes are 2 across and 1 up, so a particle at (1, 2, 3) spans X from -1 to 3 and Y from
	// 1 to 3.
	node->setParticleSize(core::dimension2df(4.0f, 2.0f));
	node->doParticleSystem(1000);
	node->doParticleSystem(1010);
	// Records of earlier frames are cleared so the list checked is the one from this draw.
	s.driver->clearNodeRecords();
	s.smgr->drawAll();
	ASSERT_EQ(1u, s.driver->lists.size());
	const PrimitiveListRecord& r = s.driver->lists[0];
	EXPECT_EQ(12u, r.vertexCount);
	// Three particles give 3 × 4 = 12 corners and 3 × 2 = 6 triangles, all in one list.
	EXPECT_EQ(6u, r.primitiveCount);
	for (u32 q = 0; q < 3; ++q)
	{
		// Each quad uses its own four corners, starting at 4 × q, with triangles (b, b+2, b+1) and
		// (b, b+3, b+2).
		const u16 b = static_cast<u16>(4 * q);
		EXPECT_EQ(std::vector<u16>({b, static_cast<u16>(b + 2), static_cast<u16>(b + 1), b, static_cast<u16>(b + 3),
									static_cast<u16>(b + 2)}),
				  std::vector<u16>(r.indices.begin() + 6 * q, r.indices.begin() + 6 * q + 6));
	}
	// The fake camera's view matrix is the identity: quads lie in the XY plane.
	const core::vector3df corners[4] = {{-1, 1, 3}, {-1, 3, 3}, {3, 3, 3}, {3, 1, 3}};
	const core::vector2df uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
	for (u32 k = 0; k < 4; ++k)
	{
		EXPECT_EQ(corners[k], r.vertices[k].Pos);
		EXPECT_EQ(uv[k], r.vertices[k].TCoords);
		EXPECT_EQ(kGrey, r.vertices[k].Color);
	}
	// Global particles are already in world space, so the draw uses an identity world matrix.
	EXPECT_TRUE(r.world.getDefinitelyIdentityMatrix() || r.world == core::matrix4());
}

TEST(ParticleNode, EveryCornerTakesTheNormalOfTheCameraAtItsDraw)
{
	NodeScene s;
	scene::CParticleSystemSceneNode* node = newNode(s);
	BatchEmitter* e = attachBatch(node, 2);
	e->Life = 100;
	// A quarter turn of the view about Y moves the camera's normal from +Z to -X.
	core::matrix4 turned;
	turned[0] = 0.0f;
	turned[2] = -1.0f;
	turned[8] = 1.0f;
	turned[10] = 0.0f;
	const core::vector3df ahead(0, 0, 1), aside(-1, 0, 0);
	// A reference, so each frame's assignment changes the view the camera hands over at the next
	// draw.
	core::matrix4& view = s.camera->volume.Matrices[video::ETS_VIEW];
	struct Frame
	{
		u32 now;
		s32 emitted;
		u32 life;
		bool turn;
		u32 particles;
	};
	// Two quads drawn ahead; one left and turned aside; two again with no growth of the buffer
	// (the second quad last carried the old normal); five, growing it; then ahead again.
	const Frame frames[] = {
		{1010, 2, 100, false, 2}, {1200, 1, 10000, true, 1}, {1210, 1, 10000, true, 2},
		{1220, 3, 10000, true, 5}, {1230, 0, 10000, false, 5}, {1240, 0, 10000, false, 5},
	};
	// This step only starts the clock; the first frame then emits two particles that die at 1110,
	// before the 1200 frame.
	node->doParticleSystem(1000);
	for (const Frame& f : frames)
	{
		e->Count = f.emitted;
		e->Life = f.life;
		view = f.turn ? turned : core::matrix4();
		node->doParticleSystem(f.now);
		ASSERT_EQ(f.particles, node->getNumberOfParticles()) << f.now;
		s.driver->clearNodeRecords();
		s.smgr->drawAll();
		ASSERT_EQ(1u, s.driver->lists.size()) << f.now;
		const PrimitiveListRecord& r = s.driver->lists[0];
		// Every corner of every live particle is checked, so one left holding a normal from an
		// earlier frame fails the test.
		ASSERT_EQ(4 * f.particles, r.vertexCount) << f.now;
		for (u32 k = 0; k < r.vertexCount; ++k)
			EXPECT_EQ(f.turn ? aside : ahead, r.vertices[k].Normal) << f.now << " corner " << k;
	}
}

TEST(ParticleNode, LocalParticlesAreDrawnShiftedButNotTurned)
{
	NodeScene s;
	scene::CParticleSystemSceneNode* node = newNode(s);
	attachBatch(node, 1);
	node->setParticlesAreGlobal(false);
	node->setPosition(core::vector3df(7, 0, 0));
	node->setRotation(core::quaternion(core::vector3df(0, 1.0f, 0)));
	node->setScale(core::vector3df(2, 2, 2));
	node->updateAbsolutePosition(false);
	node->doParticleSystem(1000);
	node->doParticleSystem(1010);
	s.driver->clearNodeRecords();
	s.smgr->drawAll();
	ASSERT_EQ(1u, s.driver->lists.size());
	core::matrix4 expected;
	expected.setTranslation(core::vector3df(7, 0, 0));
	// Only the node's translation reaches the world matrix: the rotation and the scale of 2 are
	// left out.
	EXPECT_EQ(expected, s.driver->lists[0].world);
}

TEST(ParticleNode, EmptyOrInvisibleNodeRegistersNothing)
{
	NodeScene s;
	scene::CParticleSystemSceneNode* node = newNode(s);
	// A node with no emitter and no particles adds no primitive list.
	s.smgr->drawAll();
	EXPECT_TRUE(s.driver->lists.empty());
	attachBatch(node, 2);
	node->doParticleSystem(1000);
	node->doParticleSystem(1010);
	node->setVisible(false);
	s.smgr->drawAll();
	// Once hidden, the node adds no list even though it holds particles.
	EXPECT_TRUE(s.driver->lists.empty());
}

TEST(ParticleNode, TransparencyBlendsTheQuadsWithoutCompounding)
{
	NodeScene s;
	scene::CParticleSystemSceneNode* node = newNode(s);
	attachBatch(node, 1);
	// A fade time of 1 leaves the particle's own colour untouched at this age, so only the
	// transparency changes the drawn colour.
	scene::IParticleFadeOutAffector* fade = node->createFadeOutParticleAffector(video::SColor(0, 0, 0, 0), 1);
	node->addAffector(fade);
	fade->drop();
	node->setTransparency(0.5f);
	node->doParticleSystem(1000);
	node->doParticleSystem(1010);
	s.driver->clearNodeRecords();
	s.smgr->drawAll();
	// Drawing twice must give the same colour: the blend is applied to the drawn corners only, and
	// the stored particle keeps its grey, as the last line checks.
	s.smgr->drawAll();
	ASSERT_EQ(2u, s.driver->lists.size());
	// Half way from grey to transparent black, the same in both frames.
	const video::SColor half(127, 50, 50, 50);
	EXPECT_EQ(half, s.driver->lists[0].vertices[0].Color);
	EXPECT_EQ(half, s.driver->lists[1].vertices[0].Color);
	EXPECT_EQ(kGrey, node->getParticles()[0].color);
}

TEST(ParticleNode, SpinAndSizeShapeTheQuads)
{
	NodeScene s;
	scene::CParticleSystemSceneNode* node = newNode(s);
	BatchEmitter* e = attachBatch(node, 1);
	e->Life = 10000;
	// The size affector below replaces this size of 2 with its own of 4.
	node->setParticleSize(core::dimension2df(2.0f, 2.0f));
	scene::IParticleSpinAffector* spin = node->createSpinAffector(1000, 0.0f);
	// With 0 as grow and fade times the full size of 4 is set at once.
	scene::IParticleSizeAffector* size = node->createSizeAffector(4.0f, 0.0f, 0, 0);
	node->addAffector(spin);
	node->addAffector(size);
	spin->drop();
	size->drop();
	node->doParticleSystem(1000);
	node->doParticleSystem(1010);
	e->Count = 0;
	node->doParticleSystem(1260);
	ASSERT_EQ(1u, node->getNumberOfParticles());
	// The particle is 250 ms old at 1260; the expected angle is a quarter of a full turn, π/2, for
	// a spin value of 1000.
	EXPECT_FLOAT_EQ(0.25f * 3.1415927f * 2.0f, node->getParticles()[0].angle);
	s.driver->clearNodeRecords();
	s.smgr->drawAll();
	ASSERT_EQ(1u, s.driver->lists.size());
	// Size 4 and a quarter turn about +Z: the first corner (-h + v) lands at (2, -2).
	const core::vector3df& first = s.driver->lists[0].vertices[0].Pos;
	EXPECT_NEAR(2.0f, first.X, 1e-5f);
	EXPECT_NEAR(-2.0f, first.Y, 1e-5f);
}

// ---------------------------------------------------------------------------------------------
// Affectors

scene::SParticle particleBornAt(u32 birth, u32 death)
{
	// White and a velocity of (1, 0, 0) give the affectors visible start values to move away from.
	scene::SParticle p = scene::SParticle();
	p.birthTime = birth;
	p.deathTime = death;
	p.color = p.birthColor = kWhite;
	p.birthVelocity = p.velocity = core::vector3df(1, 0, 0);
	return p;
}

TEST(Affectors, GravityReachesItsVelocityAndLostAtOnceGivesNoNaN)
{
	scene::CParticleGravityAffector g(core::vector3df(0, -1, 0), 1000);
	scene::SParticle p = particleBornAt(0, 5000);
	g.affect(500, &p, 1);
	// At age 500 of a 1000 ms blend the velocity is half way from (1, 0, 0) to (0, -1, 0).
	EXPECT_EQ(core::vector3df(0.5f, -0.5f, 0), p.velocity);
	g.affect(2000, &p, 1);
	// Past the blend time the velocity is clamped to the gravity itself.
	EXPECT_EQ(core::vector3df(0, -1, 0), p.velocity);
	scene::CParticleGravityAffector instant(core::vector3df(0, -1, 0), 0);
	scene::SParticle q = particleBornAt(100, 5000);
	// A zero blend time at zero age must give the gravity at once rather than a division by zero.
	instant.affect(100, &q, 1);
	EXPECT_EQ(core::vector3df(0, -1, 0), q.velocity);
}

TEST(Affectors, FadeOutStartsStrictlyBelowItsTime)
{
	scene::CParticleFadeOutAffector fade(video::SColor(0, 0, 0, 0), 100);
	scene::SParticle p = particleBornAt(0, 1000);
	// At 900 exactly 100 ms remain, equal to the fade time, so nothing changes yet.
	fade.affect(900, &p, 1);
	EXPECT_EQ(kWhite, p.color);
	fade.affect(950, &p, 1);
	// With 50 of 100 ms left the colour is half way: 255 × 0.5 truncates to 127.
	EXPECT_EQ(video::SColor(127, 127, 127, 127), p.color);
	fade.affect(1000, &p, 1);
	EXPECT_EQ(video::SColor(0, 0, 0, 0), p.color);
}

TEST(Affectors, SizeGrowsAndFadesFromItsFullValue)
{
	scene::CParticleSizeAffector size(10.0f, 0.0f, 500, 600);
	scene::SParticle p = particleBornAt(0, 1000);
	size.affect(250, &p, 1);
	// Growth of 10 over 500 ms: at age 250 the size is 5.
	EXPECT_FLOAT_EQ(5.0f, p.size);
	// Both apply at 450: the fade value wins.
	size.affect(450, &p, 1);
	// At 450 growth would give 9, but 550 of the 600 ms fade remain, giving about 9.17, and that
	// is what is kept.
	EXPECT_FLOAT_EQ(10.0f * 550.0f / 600.0f, p.size);
}

TEST(Affectors, TinyVariationsDrawNothingAndDivideByNothing)
{
	for (f32 variation : {0.0f, 0.001f, 0.0099f})
	{
		// All three variations are below 0.01, so each must behave as none at all.
		scene::CParticleSpinAffector spin(1000, variation);
		scene::CParticleSizeAffector size(2.0f, variation, 0, 0);
		scene::SParticle p = particleBornAt(100, 1000);
		const s32 seed = os::Randomizer::seed;
		spin.affect(100, &p, 1);
		size.affect(100, &p, 1);
		// An unchanged seed shows no random number was drawn.
		EXPECT_EQ(seed, os::Randomizer::seed);
		EXPECT_EQ(0.0f, p.spinVariation);
		EXPECT_EQ(2.0f, p.size);
	}
}

TEST(Affectors, AttractionAndRotationStartTheirClockOnTheFirstCall)
{
	scene::CParticleAttractionAffector attract(core::vector3df(10, 0, 0), 2.0f, true, true, true, true);
	scene::SParticle p = particleBornAt(0, 10000);
	attract.affect(1000, &p, 1);
	// The first call only starts the affector's clock, so the particle stays put.
	EXPECT_EQ(core::vector3df(0, 0, 0), p.position);
	attract.affect(2000, &p, 1);
	// One second later it has moved 2 units toward (10, 0, 0).
	EXPECT_EQ(core::vector3df(2, 0, 0), p.position);
	// A second node stepping at the same time sees no elapsed time.
	attract.affect(2000, &p, 1);
	EXPECT_EQ(core::vector3df(2, 0, 0), p.position);

	scene::CParticleRotationAffector rotate(core::vector3df(0, 0, 90), core::vector3df(0, 0, 0));
	scene::SParticle q = particleBornAt(0, 10000);
	q.position = core::vector3df(1, 0, 0);
	// As with attraction, this first call only starts the clock; the next gives one second at 90
	// degrees about Z, taking (1, 0, 0) to (0, 1, 0).
	rotate.affect(1000, &q, 1);
	rotate.affect(2000, &q, 1);
	EXPECT_NEAR(0.0f, q.position.X, 1e-6f);
	EXPECT_NEAR(1.0f, q.position.Y, 1e-6f);
}

// ---------------------------------------------------------------------------------------------
// Attributes, factories and copies

io::CAttributes* written(scene::ISceneNode* node, s32 flags = 0)
{
	io::CAttributes* attributes = new io::CAttributes();
	io::SAttributeReadWriteOptions options = {flags, nullptr};
	// The flags are passed on untouched; the caller owns the returned attributes and must drop
	// them.
	node->serializeAttributes(attributes, &options);
	return attributes;
}

TEST(ParticleAttributes, NodeWithoutEmitterWritesSevenAndTheNoneTerminator)
{
	NodeScene s;
	scene::CParticleSystemSceneNode* node = newNode(s);
	io::CAttributes* attributes = written(node, 2);
	// One past the names: the entry holds no name.
	ASSERT_EQ(1u, static_cast<u32>(attributes->existsAttribute("Emitter")));
	EXPECT_EQ(-1, attributes->getAttributeAsEnumeration("Emitter", scene::ParticleEmitterTypeNames));
	const s32 last = static_cast<s32>(attributes->getAttributeCount()) - 1;
	EXPECT_STREQ("Affector", attributes->getAttributeName(last));
	EXPECT_STREQ("None", attributes->getAttributeAsEnumeration(last));
	// This node starts with the default box emitter, so reading must take it away rather than
	// leave it.
	scene::CParticleSystemSceneNode* other = newNode(s, true);
	other->deserializeAttributes(attributes);
	EXPECT_EQ(nullptr, other->getEmitter());
	attributes->drop();
}

struct EmitterCase
{
	// Used only to name each instance of the parameterised test.
	const char* name;
	std::function<scene::IParticleEmitter*(scene::CParticleSystemSceneNode*)> make;
};

class EmitterRoundTrip : public testing::TestWithParam<EmitterCase>
{
};

//! Everything an emitter's getters say, as text.
std::string emitterState(scene::IParticleEmitter* e)
{
	std::ostringstream out;
	const core::vector3df d = e->getDirection();
	out << e->getType() << " " << d.X << "," << d.Y << "," << d.Z << " " << e->getMinParticlesPerSecond() << " "
		<< e->getMaxParticlesPerSecond() << " " << e->getMinStartColor().getWord() << " "
		<< e->getMaxStartColor().getWord() << " " << e->getMinLifeTime() << " " << e->getMaxLifeTime() << " "
		<< e->getMaxAngleDegrees();
	// Each emitter kind adds the getters of its own interface after the shared settings.
	switch (e->getType())
	{
	case scene::EPET_BOX:
	{
		const core::aabbox3df& b = static_cast<scene::IParticleBoxEmitter*>(e)->getBox();
		out << " box " << b.MinEdge.X << "," << b.MinEdge.Y << "," << b.MinEdge.Z << " " << b.MaxEdge.X << ","
			<< b.MaxEdge.Y << "," << b.MaxEdge.Z;
		break;
	}
	case scene::EPET_SPHERE:
	{
		scene::IParticleSphereEmitter* x = static_cast<scene::IParticleSphereEmitter*>(e);
		out << " sphere " << x->getCenter().X << "," << x->getCenter().Y << " " << x->getRadius();
		break;
	}
	case scene::EPET_CYLINDER:
	{
		scene::IParticleCylinderEmitter* x = static_cast<scene::IParticleCylinderEmitter*>(e);
		out << " cylinder " << x->getCenter().Z << " " << x->getNormal().X << " " << x->getRadius() << " "
			<< x->getLength() << " " << x->getOutlineOnly();
		break;
	}
	case scene::EPET_RING:
	{
		scene::IParticleRingEmitter* x = static_cast<scene::IParticleRingEmitter*>(e);
		out << " ring " << x->getCenter().Y << " " << x->getRadius() << " " << x->getRingThickness();
		break;
	}
	case scene::EPET_MESH:
	{
		scene::IParticleMeshEmitter* x = static_cast<scene::IParticleMeshEmitter*>(e);
		// The mesh is written as a pointer, so a read or copied emitter only matches if it refers
		// to the very same mesh object.
		out << " mesh " << x->getMesh() << " " << x->isUsingNormalDirection() << " "
			<< x->getNormalDirectionModifier() << " " << x->getMBNumber() << " " << x->getEveryMeshVertex();
		break;
	}
	default:
		break;
	}
	return out.str();
}

TEST_P(EmitterRoundTrip, WrittenReadAndCopiedEmittersKeepTheirSettings)
{
	NodeScene s;
	scene::SMesh* mesh = meshOfTypes({video::EMT_SOLID});
	scene::SAnimatedMesh* animated = new scene::SAnimatedMesh();
	animated->addMesh(mesh);
	// The mesh is cached under a name so a read emitter can find that same mesh again; the cache
	// keeps it after the two drops below.
	s.smgr->getMeshCache()->addMesh("emitter.mesh", animated);
	animated->drop();
	mesh->drop();

	scene::CParticleSystemSceneNode* node = newNode(s);
	scene::IParticleEmitter* emitter = GetParam().make(node);
	node->setEmitter(emitter);
	emitter->drop();
	const std::string state = emitterState(node->getEmitter());

	io::CAttributes* attributes = written(node);
	// The reading node starts with a box emitter, so the comparison fails unless reading replaces
	// it.
	scene::CParticleSystemSceneNode* read = newNode(s, true);
	read->deserializeAttributes(attributes);
	ASSERT_NE(nullptr, read->getEmitter());
	EXPECT_EQ(state, emitterState(read->getEmitter()));
	attributes->drop();

	// A clone must carry an equal emitter too, compared by the same text.
	scene::ISceneNode* copy = node->clone();
	ASSERT_NE(nullptr, static_cast<scene::CParticleSystemSceneNode*>(copy)->getEmitter());
	EXPECT_EQ(state, emitterState(static_cast<scene::CParticleSystemSceneNode*>(copy)->getEmitter()));
	copy->drop();
}

const video::SColor kMin(10, 20, 30, 40);
const video::SColor kMax(250, 240, 230, 220);

// The values differ from the defaults, so any setting lost in writing, reading or copying changes
// the text compared.
INSTANTIATE_TEST_SUITE_P(
	Emitters, EmitterRoundTrip,
	testing::Values(
		EmitterCase{"Point",
					[](scene::CParticleSystemSceneNode* n) {
						return n->createPointEmitter(core::vector3df(0, 0.5f, 0), 3, 40, kMin, kMax, 100, 900, 12);
					}},
		EmitterCase{"OffCentreBox",
					[](scene::CParticleSystemSceneNode* n) {
						return n->createBoxEmitter(core::aabbox3df(2, 3, 4, 6, 9, 12), core::vector3df(1, 0, 0), 3, 40,
												   kMin, kMax, 100, 900, 12);
					}},
		EmitterCase{"Sphere",
					[](scene::CParticleSystemSceneNode* n) {
						return n->createSphereEmitter(core::vector3df(1, 2, 3), 4.5f, core::vector3df(1, 0, 0), 3, 40,
													  kMin, kMax, 100, 900, 12);
					}},
		EmitterCase{"Cylinder",
					[](scene::CParticleSystemSceneNode* n) {
						return n->createCylinderEmitter(core::vector3df(1, 2, 3), 4.5f, core::vector3df(0.5f, 1, 0),
														6.0f, true, core::vector3df(1, 0, 0), 3, 40, kMin, kMax, 100,
														900, 12);
					}},
		EmitterCase{"Ring",
					[](scene::CParticleSystemSceneNode* n) {
						return n->createRingEmitter(core::vector3df(1, 2, 3), 4.5f, 0.75f, core::vector3df(1, 0, 0), 3,
													40, kMin, kMax, 100, 900, 12);
					}},
		EmitterCase{"Mesh",
					[](scene::CParticleSystemSceneNode* n) {
						// The mesh is taken from the cache, where the test body put it before
						// calling this lambda.
						scene::IMesh* mesh = n->getSceneManager()->getMeshCache()->getMeshByFilename("emitter.mesh")->getMesh(0);
						return n->createMeshEmitter(mesh, true, core::vector3df(1, 0, 0), 50.0f, 0, true, 3, 40, kMin,
													kMax, 100, 900, 12);
					}}),
	[](const testing::TestParamInfo<EmitterCase>& info) { return std::string(info.param.name); });

TEST(ParticleAttributes, EveryAffectorIsWrittenAndReadBack)
{
	NodeScene s;
	scene::CParticleSystemSceneNode* node = newNode(s, true);
	addEveryAffector(node);
	io::CAttributes* attributes = written(node, 2);
	scene::CParticleSystemSceneNode* read = newNode(s);
	read->deserializeAttributes(attributes);
	attributes->drop();
	// The written attributes of both nodes, emitter and every affector included, must match entry
	// for entry.
	EXPECT_EQ(attributesOf(node, 2), attributesOf(read, 2));
}

TEST(ParticleAttributes, ReadingStopsAtTheFirstForeignAttribute)
{
	io::CAttributes* attributes = new io::CAttributes();
	attributes->addColor("TargetColor", video::SColor(1, 2, 3, 4));
	attributes->addInt("Other", 5);
	attributes->addFloat("FadeOutTime", 9.0f);
	scene::CParticleFadeOutAffector fade(kWhite, 100);
	// Reading stops at "Other", so the fade time after it is never read and keeps its 100.
	EXPECT_EQ(1, fade.deserializeAttributes(0, attributes));
	EXPECT_EQ(video::SColor(1, 2, 3, 4), fade.getTargetColor());
	EXPECT_EQ(100.0f, fade.getFadeOutTime());
	attributes->drop();
}

TEST(ParticleAttributes, EmitterAttributesAreRepaired)
{
	io::CAttributes* attributes = new io::CAttributes();
	attributes->addInt("MaxParticlesPerSecond", 1000);
	attributes->addInt("MinParticlesPerSecond", 500);
	attributes->addInt("MinLifeTime", 900);
	attributes->addInt("MaxLifeTime", 100);
	scene::CParticleBoxEmitter box(core::aabbox3df(), core::vector3df(), 1, 1, kWhite, kWhite, 1, 1, 0);
	// None of the box, direction or angle entries exist, so the result is -1 and those keep
	// defaults.
	EXPECT_EQ(-1, box.deserializeAttributes(0, attributes));
	EXPECT_EQ(200u, box.getMinParticlesPerSecond());
	EXPECT_EQ(200u, box.getMaxParticlesPerSecond());
	// The lifetimes arrive reversed, 900 as the minimum and 100 as the maximum; the maximum ends
	// up at 900.
	EXPECT_EQ(900u, box.getMaxLifeTime());
	EXPECT_EQ(core::vector3df(0, 0.01f, 0), box.getDirection());
	EXPECT_EQ(core::vector3df(-1, -1, -1), box.getBox().MinEdge);
	EXPECT_EQ(core::vector3df(1, 1, 1), box.getBox().MaxEdge);
	attributes->drop();
}

TEST(ParticleCopies, CopySharesAffectorsAndStartsEmpty)
{
	NodeScene s;
	scene::CParticleSystemSceneNode* node = newNode(s, true);
	scene::IParticleAffector* gravity = node->createGravityAffector(core::vector3df(0, -1, 0), 100);
	node->addAffector(gravity);
	node->setParticleSize(core::dimension2df(3, 4));
	node->setRotation(core::quaternion(core::vector3df(0.3f, 0.2f, 0.1f)));
	node->doParticleSystem(1000);
	node->doParticleSystem(3000);
	ASSERT_GT(node->getNumberOfParticles(), 0u);
	// The count is taken just before cloning so the copy's share of the affector can be measured.
	const s32 references = gravity->getReferenceCount();
	scene::ISceneNode* copy = node->clone();
	// The copy holds the same affector object, one reference more, rather than a copy of it.
	EXPECT_EQ(references + 1, gravity->getReferenceCount());
	EXPECT_EQ(nullptr, copy->getParent());
	// The copy gets no parent and starts with no particles, though the original has some.
	EXPECT_EQ(0u, static_cast<scene::CParticleSystemSceneNode*>(copy)->getNumberOfParticles());
	gravity->setEnabled(false);
	EXPECT_NEAR(node->getRotation().X, copy->getRotation().X, 1e-5f);
	copy->drop();
	// Dropping the copy gives its reference back.
	EXPECT_EQ(references, gravity->getReferenceCount());
	// This drops the creation reference; the original node still holds the affector.
	gravity->drop();
}

TEST(ParticleFactory, DefaultFactoryMakesANodeWithABoxEmitter)
{
	NodeScene s;
	// The node is made by its type name through the default factory, not by the particle helper.
	scene::ISceneNode* node = s.smgr->addSceneNode("particleSystem");
	ASSERT_NE(nullptr, node);
	EXPECT_EQ(scene::ESNT_PARTICLE_SYSTEM, node->getType());
	scene::IParticleEmitter* e = static_cast<scene::IParticleSystemSceneNode*>(node)->getEmitter();
	ASSERT_NE(nullptr, e);
	EXPECT_EQ(scene::EPET_BOX, e->getType());
	EXPECT_EQ(5u, e->getMinParticlesPerSecond());
	// The factory's box emitter emits between 5 and 10 particles per second.
	EXPECT_EQ(10u, e->getMaxParticlesPerSecond());
}
} // namespace
