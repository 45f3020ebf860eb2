// The composed particle system: registry, clock, births, life, size and motion rules.
#include "PSManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>

using namespace zad;
using namespace zad::ps;

namespace
{
// Wraps the manager's new system in a unique_ptr so each test owns and frees it.
std::unique_ptr<CParticleSystem> makeSystem()
{
	return std::unique_ptr<CParticleSystem>(PSManager::getInstance().createParticleSystem());
}

// A reference into the registry's storage, so writes take effect like a loaded value before init.
s32& maxParticles(CParticleSystem& s) { return *s.getParameterAs<s32>("MaxParticles"); }
} // namespace

// Every registered parameter holds its default.
TEST(ParticleRegistry, HoldsEveryParameterWithItsDefault)
{
	auto s = makeSystem();
	const struct
	{
		const char* name;
		f32 value;
	} floats[] = {{"BirthRate", 1}, {"TargetSize", 1}, {"SizeVariation", 0}, {"SizeGrowthTime", 0},
				  {"SizeFadeTime", 0}, {"AnimOffset", 0}, {"AnimOffsetVariation", 0}, {"AnimLength", 0},
				  {"AnimLengthVariation", 0}, {"AnimScaleMultiplier", 0}, {"AnimScaleMultiplierVariation", 0},
				  {"RadiusLength", 2}, {"Width", 2}, {"Height", 2}, {"DirectionVariation", 0}, {"Speed", 0},
				  {"SpeedVariation", 0}, {"SpinTime", 0}, {"SpinVariation", 0}, {"SpinPhase", 0},
				  {"SpinPhaseVariation", 0}, {"Life", 0}, {"LifeVariation", 0}};
	for (const auto& f : floats)
	{
		const f32* const storage = s->getParameterAs<f32>(f.name);
		ASSERT_NE(nullptr, storage) << f.name;
		EXPECT_EQ(f.value, *storage) << f.name;
	}
	EXPECT_EQ(1, maxParticles(*s));
	EXPECT_EQ(0, *s->getParameterAs<s32>("EmitterType"));
	EXPECT_EQ(0, *s->getParameterAs<s32>("AnimKeyMappingType"));
	EXPECT_TRUE(*s->getParameterAs<bool>("AllocateBuffer"));
	EXPECT_TRUE(*s->getParameterAs<bool>("Interleave"));
	EXPECT_TRUE(s->getParameterAs<core::matrix4>("ViewMatrix")->getDefinitelyIdentityMatrix());
	EXPECT_EQ(nullptr, *s->getParameterAs<void*>("RenderMesh"));
	EXPECT_EQ(core::vector3df(0, 0, 0), *s->getParameterAs<core::vector3df>("Direction"));
	EXPECT_EQ(core::vector3df(0, 0, 0), *s->getParameterAs<core::vector3df>("SpinAxis"));
	// 36 names registered by the models; "SpinAxisVariation" (an animator channel) by none.
	EXPECT_EQ(36u, s->parameters.size());
}

// Setting an unknown name leaves one map entry with no storage, so getParameter stays null.
// Registering a name twice keeps the first storage: setParameter writes the registry's BirthRate,
// and "other" keeps 7.
TEST(ParticleRegistry, UnknownNamesAndFirstRegistration)
{
	auto s = makeSystem();
	s->setParameter("SpinAxisVariation", 5.0f);
	EXPECT_EQ(nullptr, s->getParameter("SpinAxisVariation"));
	EXPECT_EQ(1u, s->parameters.count("SpinAxisVariation"));

	f32 other = 7;
	s->registerPParameter(other, "BirthRate");
	s->setParameter("BirthRate", 3.0f);
	EXPECT_EQ(7.0f, other);
	EXPECT_EQ(3.0f, *s->getParameterAs<f32>("BirthRate"));
}

// The first update jumps from time 0, so each step is 0.5 s. Rate 10 gives 5.0, so 5 births and no
// remainder. Rate 3 gives 1.5, so 1 birth and 0.5 carried. Rate −4 gives −2, which yields no
// births and a remainder of zero rather than −2.
TEST(ParticleGeneration, BirthsCarryTheirFraction)
{
	const struct
	{
		f32 rate;
		size_t births;
		f32 remainder;
	} cases[] = {{10, 5, 0}, {3, 1, 0.5f}, {0, 0, 0}, {-4, 0, -0.0f}};
	for (const auto& c : cases)
	{
		auto s = makeSystem();
		s->setParameter("BirthRate", c.rate);
		s->setParameter("Life", 100);
		maxParticles(*s) = 0;
		s->init();
		s->update(0.5f);
		EXPECT_EQ(c.births, s->particles.size()) << c.rate;
		auto* generation = dynamic_cast<PGenerationModel<SParticle>*>(s.get());
		ASSERT_NE(nullptr, generation);
		EXPECT_FLOAT_EQ(c.remainder, generation->birthRemainder) << c.rate;
		EXPECT_GT(generation->birthRemainder, -1.0f);
	}
}

// Rate 100 over 0.5 s wants 50 births but keeps 10. The next 0.1 s wants 10 more, which the cap
// drops. The near-zero remainder shows dropped births are not carried.
TEST(ParticleGeneration, CapDropsBirths)
{
	auto s = makeSystem();
	s->setParameter("BirthRate", 100);
	s->setParameter("Life", 100);
	maxParticles(*s) = 10;
	s->init();
	s->update(0.5f);
	EXPECT_EQ(10u, s->particles.size());
	s->update(0.6f);
	EXPECT_EQ(10u, s->particles.size());
	auto* generation = dynamic_cast<PGenerationModel<SParticle>*>(s.get());
	EXPECT_NEAR(0.0f, generation->birthRemainder, 1e-4f);
}

// A negative cap gives all 50 births, and no fixed render buffer is asked for.
TEST(ParticleGeneration, NegativeCapFromAFileMeansNoCap)
{
	auto s = makeSystem();
	s->setParameter("BirthRate", 100);
	s->setParameter("Life", 100);
	maxParticles(*s) = -5;
	s->init();
	s->update(0.5f);
	EXPECT_EQ(50u, s->particles.size());
	EXPECT_EQ(0u, s->getRenderBufferSizeNeeded());
}

// Births are aged by the whole step, so every birth of the first 0.5 s is past its 0.4 s life. The
// next 0.25 s gives 2.5, so 2 births at age 0.25, which survive.
TEST(ParticleLife, ShortLivesDieBeforeDrawing)
{
	auto s = makeSystem();
	s->setParameter("BirthRate", 10);
	s->setParameter("Life", 0.4f);
	maxParticles(*s) = 0;
	s->init();
	s->update(0.5f);
	EXPECT_TRUE(s->particles.empty());
	s->update(0.75f);
	ASSERT_EQ(2u, s->particles.size());
	EXPECT_FLOAT_EQ(0.25f, s->particles[0].age);
}

// Lifetimes of 0.5 die after a step of 1, and lifetimes of 10 survive. Survivors keep their order,
// and their age rises by exactly 1 on top of 0 or 0.25.
TEST(ParticleLife, RemovalKeepsSurvivorOrderAndAgesEachOnce)
{
	// 'd' dies in this step, 's' survives.
	const char* const patterns[] = {"dsdsds", "dddsss", "sssddd", "ssssss", "dddddd", "ddsdsd", "sdssds", ""};
	for (const char* pattern : patterns)
	{
		auto s = makeSystem();
		std::vector<f32> survivors;
		for (int i = 0; pattern[i]; ++i)
		{
			SParticle p = SParticle::born();
			p.lifetime = pattern[i] == 's' ? 10.0f : 0.5f;
			p.age = 0.25f * static_cast<f32>(i % 2);
			p.position.X = static_cast<f32>(i);
			s->particles.push_back(p);
			if (pattern[i] == 's')
				survivors.push_back(static_cast<f32>(i));
		}
		// deltaTime is set directly because applyPLife is called without update.
		s->deltaTime = 1;
		s->applyPLife(s->particles.begin(), s->particles.end());
		ASSERT_EQ(survivors.size(), s->particles.size()) << pattern;
		for (size_t i = 0; i < survivors.size(); ++i)
		{
			EXPECT_EQ(survivors[i], s->particles[i].position.X) << pattern;
			const int original = static_cast<int>(survivors[i]);
			EXPECT_EQ(1.0f + 0.25f * static_cast<f32>(original % 2), s->particles[i].age) << pattern;
		}
	}
}

// At rate 2, the first update to 5 s gives 10 births aged 5. Repeating the same time is a zero
// step. Going back to 4.75 restarts the system: 9.5 births give 9, matching a fresh system stepped
// to 4.75.
TEST(ParticleClock, FirstFrameJumpsFromZeroAndBackwardsRestarts)
{
	std::unique_ptr<CParticleSystem> s = makeSystem(), fresh = makeSystem();
	for (CParticleSystem* system : {s.get(), fresh.get()})
	{
		system->setParameter("BirthRate", 2);
		system->setParameter("Life", 100);
		maxParticles(*system) = 0;
		system->init();
	}
	s->update(5.0f);
	EXPECT_EQ(5.0f, s->deltaTime);
	ASSERT_EQ(10u, s->particles.size());
	EXPECT_EQ(5.0f, s->particles[0].age);

	s->update(5.0f);
	EXPECT_EQ(0.0f, s->deltaTime);
	EXPECT_EQ(10u, s->particles.size());

	// Back in time: restarted, the generator from its seed, the particles of a fresh start.
	s->update(4.75f);
	fresh->update(4.75f);
	EXPECT_EQ(4.75f, s->deltaTime);
	ASSERT_EQ(9u, s->particles.size());
	ASSERT_EQ(fresh->particles.size(), s->particles.size());
	for (size_t i = 0; i < s->particles.size(); ++i)
		EXPECT_EQ(fresh->particles[i].position, s->particles[i].position);
}

// Growth and fade times are in seconds, not fractions of life. With a target of 2: age 0.25 is
// halfway through a 0.5 s growth, giving 1. At 1.5 the size is full. At 2.75, with 0.25 s left of
// a 0.5 s fade, it is 1. Age 0 is 0.
TEST(ParticleSize, GrowsAndFades)
{
	auto s = makeSystem();
	s->setParameter("SizeGrowthTime", 0.5f);
	s->setParameter("SizeFadeTime", 0.5f);
	SParticle p = SParticle::born();
	p.targetSize = 2;
	p.lifetime = 3;
	const struct
	{
		f32 age, size;
	} cases[] = {{0.25f, 1}, {1.5f, 2}, {2.75f, 1}, {0, 0}};
	for (const auto& c : cases)
	{
		p.age = c.age;
		s->particles.assign(1, p);
		s->applyPSize(s->particles.begin(), s->particles.end());
		EXPECT_FLOAT_EQ(c.size, s->particles[0].currentSize) << c.age;
	}
}

// A direction of length 1e-7 counts as none and gets a random direction. Length 2e-6 is normalised
// to +z.
TEST(ParticleMotion, DirectionRules)
{
	const struct
	{
		core::vector3df direction;
		bool random;
		core::vector3df velocity;
	} cases[] = {{{0, 0, 1e-7f}, true, {}}, {{0, 0, 2e-6f}, false, {0, 0, 5}}, {{0, 2, 0}, false, {0, 5, 0}}};
	for (const auto& c : cases)
	{
		auto s = makeSystem();
		*s->getParameterAs<core::vector3df>("Direction") = c.direction;
		s->setParameter("Speed", 5);
		s->particles.assign(4, SParticle::born());
		s->initPMotion(s->particles.begin(), s->particles.end());
		// One draw per particle for the speed, three more for a random direction.
		PSRandom expected = {PSRandomSeed};
		for (int i = 0; i < (c.random ? 16 : 4); ++i)
			expected.Randf();
		EXPECT_EQ(expected.state, s->generator.state);
		for (const SParticle& p : s->particles)
		{
			EXPECT_NEAR(5.0f, p.velocity.getLength(), 1e-5f);
			if (!c.random)
			{
				EXPECT_EQ(c.velocity, p.velocity);
			}
		}
	}
}

// Identical parameters and steps must give byte-identical particles.
TEST(ParticleSystem, SameParametersGiveSameParticles)
{
	core::matrix4 world;
	world.setTranslation(core::vector3df(1, 2, 3));
	std::unique_ptr<CParticleSystem> a = makeSystem(), b = makeSystem();
	for (CParticleSystem* s : {a.get(), b.get()})
	{
		s->setParameter("BirthRate", 30);
		s->setParameter("Life", 2);
		s->setParameter("Speed", 1);
		*s->getParameterAs<s32>("EmitterType") = 1;
		maxParticles(*s) = 100;
		s->worldMatrix = &world;
		s->init();
		for (int f = 1; f <= 20; ++f)
			s->update(0.05f * f);
	}
	ASSERT_EQ(a->particles.size(), b->particles.size());
	for (size_t i = 0; i < a->particles.size(); ++i)
		EXPECT_EQ(0, std::memcmp(&a->particles[i], &b->particles[i], sizeof(SParticle)));
}

// An unknown emitter type births at the world matrix's translation. Two half-second steps at rate
// 10 give 10 particles.
TEST(ParticleEmitter, UnknownTypeEmitsFromThePlacedOrigin)
{
	core::matrix4 world;
	world.setTranslation(core::vector3df(4, 5, 6));
	auto s = makeSystem();
	*s->getParameterAs<s32>("EmitterType") = 7;
	s->setParameter("BirthRate", 10);
	s->setParameter("Life", 10);
	maxParticles(*s) = 0;
	s->worldMatrix = &world;
	s->init();
	s->update(0.5f);
	s->update(1.0f);
	ASSERT_EQ(10u, s->particles.size());
	// Motion is zero (speed 0): every particle stays where it was born.
	for (const SParticle& p : s->particles)
		EXPECT_EQ(core::vector3df(4, 5, 6), p.position);
}

// addPForce returns the new force count. Orders 2, 1 and 0 sort ascending, putting data[2] first.
// Index 3 is past the last force and removes nothing, while index 0 removes the first. Removal by
// key matches any proxy with the same forceKey.
TEST(ParticleForces, RemovalByIndexAndKey)
{
	auto s = makeSystem();
	SGravityData data[3] = {};
	for (int i = 0; i < 3; ++i)
	{
		auto* f = new PForceProxy<SParticle, PGravity>;
		f->forceData = &data[i];
		f->forceKey = &data[i];
		f->applyOrder = 2 - i;
		EXPECT_EQ(static_cast<u32>(i + 1), s->addPForce(f));
	}
	auto* forces = dynamic_cast<PForcesModel<SParticle>*>(s.get());
	forces->sortIfNeeded();
	EXPECT_EQ(&data[2], forces->forces[0]->forceKey);
	s->removePForce(3);
	EXPECT_EQ(3u, forces->forces.size());
	s->removePForce(0);
	ASSERT_EQ(2u, forces->forces.size());
	EXPECT_EQ(&data[1], forces->forces[0]->forceKey);
	PForceProxy<SParticle, PGravity> probe;
	probe.forceKey = &data[0];
	s->removePForce(&probe);
	ASSERT_EQ(1u, forces->forces.size());
	EXPECT_EQ(&data[1], forces->forces[0]->forceKey);
}

// A huge rate is held to MaxLiveParticles whether the cap is the largest s32 or 0. NaN and −1e30
// birth nothing. An infinite rate with cap 100 fills exactly 100.
TEST(ParticleGeneration, HostileCountsAndRatesStayBounded)
{
	const struct
	{
		s32 maxParticles;
		f32 rate;
		size_t live;
	} cases[] = {{0x7fffffff, 1e30f, static_cast<size_t>(MaxLiveParticles)},
				 {0, 1e30f, static_cast<size_t>(MaxLiveParticles)},
				 {100, std::numeric_limits<f32>::quiet_NaN(), 0},
				 {100, -1e30f, 0},
				 {100, std::numeric_limits<f32>::infinity(), 100}};
	for (const auto& c : cases)
	{
		auto s = makeSystem();
		maxParticles(*s) = c.maxParticles;
		s->setParameter("BirthRate", c.rate);
		s->setParameter("Life", 10);
		s->init();
		EXPECT_LE(s->getRenderBufferSizeNeeded(), static_cast<u32>(MaxLiveParticles) * 144u);
		s->update(0.5f);
		s->update(1.0f);
		EXPECT_EQ(c.live, s->particles.size()) << c.maxParticles << " " << c.rate;
	}
}
