// Gravity, wind and deflector on hand-placed particles.
#include "PSManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace zad;
using namespace zad::ps;

namespace
{
// Hand-built harness: particles are pushed straight into a manager-made system, and step runs
// every bound force once over all of them with the given time step. Forces read their data and the
// node matrix through pointers, so both must outlive the system and may be changed between steps.
struct SForceFixture
{
	std::unique_ptr<CParticleSystem> system{PSManager::getInstance().createParticleSystem()};
	core::matrix4 node;

	SParticle& add(const core::vector3df& position, const core::vector3df& velocity)
	{
		SParticle p = SParticle::born();
		p.position = position;
		p.velocity = velocity;
		system->particles.push_back(p);
		return system->particles.back();
	}

	void step(f32 dt)
	{
		system->deltaTime = dt;
		system->applyPForces(system->particles.begin(), system->particles.end());
	}

	template <class F, class D>
	F* bind(const D& data, s32 order = 0)
	{
		// The data's address serves as both the force's data and its key. applyOrder sets when the
		// force acts relative to the others.
		auto* force = new PForceProxy<SParticle, F>;
		force->forceData = &data;
		force->forceKey = &data;
		force->applyOrder = order;
		system->addPForce(force);
		return force;
	}

	PDeflector* bindDeflector(const SDeflectorData& data)
	{
		// Order 1 makes the deflector act after the default-order forces. Starting
		// previousTransform at the node means no plane motion is inherited unless the node moves
		// after binding.
		PDeflector* d = bind<PDeflector>(data, 1);
		d->previousTransform = node;
		return d;
	}
};

SDeflectorData deflector(const core::matrix4* m, f32 bounce, f32 friction)
{
	// Only bounce and friction vary. The rectangle is 2 by 2, and every other field is zero.
	return {{m}, bounce, 0, 0, friction, 0, 2, 2};
}

void expectVector(const core::vector3df& e, const core::vector3df& a, f32 tolerance = 1e-5f)
{
	EXPECT_NEAR(e.X, a.X, tolerance);
	EXPECT_NEAR(e.Y, a.Y, tolerance);
	EXPECT_NEAR(e.Z, a.Z, tolerance);
}
} // namespace

TEST(ParticleGravity, PointGravityAtTheNodeDoesNothing)
{
	SForceFixture f;
	f.node.setTranslation(core::vector3df(1, 2, 3));
	const SGravityData g = {{&f.node}, 5, 0, 1};
	f.bind<PGravity>(g);
	// A particle sitting at the node keeps its velocity. The one 10 units away gains 5 · 0.1 = 0.5
	// toward the node, so with decay 0 the distance does not weaken the pull.
	f.add(core::vector3df(1, 2, 3), core::vector3df(0.5f, 0, 0));
	f.add(core::vector3df(1, 2, 13), core::vector3df(0, 0, 0));
	f.step(0.1f);
	EXPECT_EQ(core::vector3df(0.5f, 0, 0), f.system->particles[0].velocity);
	expectVector(core::vector3df(0, 0, -0.5f), f.system->particles[1].velocity);
}

TEST(ParticleGravity, DirectionalGravityIgnoresScaleAndDecays)
{
	SForceFixture f;
	f.node.setScale(core::vector3df(2, 2, 2));
	SGravityData g = {{&f.node}, -10, 0, 0};
	f.bind<PGravity>(g);
	f.add(core::vector3df(0, 0, 4), core::vector3df());
	f.step(0.5f);
	// The scale of 2 does not change the pull: −10 · 0.5 = −5.
	expectVector(core::vector3df(0, 0, -5), f.system->particles[0].velocity);
	// With decay, strength falls off with the distance from the plane through the node.
	g.decay = 0.5f;
	f.system->particles[0].velocity = core::vector3df();
	f.step(0.5f);
	expectVector(core::vector3df(0, 0, static_cast<f32>(-5 * std::exp(-2.0))), f.system->particles[0].velocity);
}

TEST(ParticleWind, MovesPositionsByTheStepTwice)
{
	SForceFixture f;
	const SWindData w = {{&f.node}, 3, 0, 0, 0, 1, 0};
	f.bind<PWind>(w);
	f.add(core::vector3df(), core::vector3df());
	f.step(0.04f);
	// Strength 3 moves the position by 3 · 0.04² = 0.0048 and leaves the velocity untouched.
	expectVector(core::vector3df(0, 0, 0.0016f * 3), f.system->particles[0].position, 1e-7f);
	EXPECT_EQ(core::vector3df(), f.system->particles[0].velocity);
}

TEST(ParticleWind, TurbulencePushesOnlyAlongPositiveAxes)
{
	SForceFixture f;
	const SWindData w = {{&f.node}, 0, 0, 2, 5, 1, 0};
	f.bind<PWind>(w);
	for (int i = 0; i < 50; ++i)
		f.add(core::vector3df(), core::vector3df());
	f.step(0.1f);
	f32 sum = 0;
	for (const SParticle& p : f.system->particles)
	{
		EXPECT_GE(p.position.X, 0.0f);
		EXPECT_GE(p.position.Y, 0.0f);
		EXPECT_GE(p.position.Z, 0.0f);
		// turbulence · frequency · dt · r · dt with r below 1.
		EXPECT_LT(p.position.X, 2 * 5 * 0.1f * 0.1f);
		sum += p.position.X + p.position.Y + p.position.Z;
	}
	EXPECT_GT(sum, 0.0f);
}

// The particle at z = 1 moving at −20 over 0.1 reaches the plane halfway through the step. Bounce
// 0.5 turns −20 into 10. Friction f keeps (1 − f) of the sliding speed 3: 0.25 gives 2.25 and 1
// gives 0.
TEST(ParticleDeflector, BounceAndFriction)
{
	const struct
	{
		f32 bounce, friction;
		core::vector3df velocity;
	} cases[] = {
		{0.5f, 0, {3, 0, 10}},
		{0.5f, 1, {0, 0, 10}},
		{0.5f, 0.25f, {2.25f, 0, 10}},
		// No bounce: sliding friction over the rest of the step, (1 − f)^((1 − t)·dt).
		{0, 0.5f, {static_cast<f32>(3 * std::pow(0.5, 0.05)), 0, 0}},
		{0, 0, {3, 0, 0}},
	};
	for (const auto& c : cases)
	{
		SForceFixture f;
		const SDeflectorData d = deflector(&f.node, c.bounce, c.friction);
		f.bindDeflector(d);
		f.add(core::vector3df(0, 0, 1), core::vector3df(3, 0, -20));
		f.step(0.1f);
		const SParticle& p = f.system->particles[0];
		expectVector(c.velocity, p.velocity, 1e-4f);
		// Put 0.3 in front of the plane at the hit point.
		expectVector(core::vector3df(0.15f, 0, 0.3f), p.position);
	}
}

TEST(ParticleDeflector, MissesPassThrough)
{
	const struct
	{
		core::vector3df position, velocity;
	} cases[] = {
		{{0, 0, 1}, {1, 0, 0}},   // parallel to the plane
		{{0, 0, 0}, {0, 0, -5}},  // on the plane: t = 0
		{{5, 0, 1}, {0, 0, -20}}, // outside the 2 by 2 rectangle
		{{0, 0, 5}, {0, 0, -20}}, // does not reach the plane in this step
	};
	for (const auto& c : cases)
	{
		SForceFixture f;
		const SDeflectorData d = deflector(&f.node, 0.5f, 0);
		f.bindDeflector(d);
		f.add(c.position, c.velocity);
		f.step(0.1f);
		// A miss must leave position and velocity exactly as they were.
		EXPECT_EQ(c.position, f.system->particles[0].position);
		EXPECT_EQ(c.velocity, f.system->particles[0].velocity);
	}
}

TEST(ParticleDeflector, InheritedVelocityIsTheDisplacementNotDividedByTheStep)
{
	SForceFixture f;
	SDeflectorData d = deflector(&f.node, 1, 0);
	d.inheritVelocity = 1;
	PDeflector* force = f.bindDeflector(d);
	// The plane moved by 1 along its normal since the last frame.
	f.node.setTranslation(core::vector3df(0, 0, 1));
	f.add(core::vector3df(0, 0, 2), core::vector3df(0, 0, -20));
	f.step(0.1f);
	// Bounce 1 turns −20 into 20. The plane's displacement of 1 is added as it stands; dividing by
	// the step would have added 10.
	expectVector(core::vector3df(0, 0, 20 + 1), f.system->particles[0].velocity, 1e-4f);
	// The transform is remembered for the next frame.
	EXPECT_EQ(1.0f, force->previousTransform[14]);
}

TEST(ParticleDeflector, RandomBouncesRepeatAfterRestart)
{
	core::matrix4 node;
	// The deflector's random fields are set, so bounces draw random numbers that init must reseed
	// for the runs to match.
	const SDeflectorData d = {{&node}, 0.8f, 0.5f, 0.3f, 0.1f, 0, 100, 100};
	core::vector3df runs[2][20];
	for (int run = 0; run < 2; ++run)
	{
		SForceFixture f;
		f.node = node;
		f.bindDeflector(d);
		f.system->setParameter("BirthRate", 20);
		f.system->setParameter("Life", 5);
		f.system->setParameter("Speed", 10);
		*f.system->getParameterAs<core::vector3df>("Direction") = core::vector3df(0, 0, -1);
		*f.system->getParameterAs<s32>("MaxParticles") = 20;
		core::matrix4 world;
		// Particles start 2 above the plane and fly toward it at speed 10.
		world.setTranslation(core::vector3df(0, 0, 2));
		f.system->worldMatrix = &world;
		if (run == 1)
		{
			// Run the system a while, then restart it.
			f.system->init();
			for (int i = 1; i <= 7; ++i)
				f.system->update(0.1f * i);
		}
		f.system->init();
		for (int i = 1; i <= 10; ++i)
			f.system->update(0.1f * i);
		ASSERT_EQ(20u, f.system->particles.size());
		for (int i = 0; i < 20; ++i)
			runs[run][i] = f.system->particles[i].velocity;
	}
	bool deflected = false;
	for (int i = 0; i < 20; ++i)
	{
		EXPECT_EQ(runs[0][i], runs[1][i]);
		// At least one particle moving up shows that the plane was actually hit.
		deflected = deflected || runs[0][i].Z > 0;
	}
	EXPECT_TRUE(deflected);
}
