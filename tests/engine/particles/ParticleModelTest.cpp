// Particle systems against the independent Python model (particle_model.py): the generator's
// sequence, and whole systems stepped frame by frame with their domains and forces.
#include "PSManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace zad;
using namespace zad::ps;

namespace
{

// One force line of the model file: its tag, the numbers after it (three for gravity and wind,
// seven for a deflector) and the 16 values of the matrix that places it.
struct SForceLine
{
	std::string kind;
	std::vector<f32> data;
	core::matrix4 m;
};

// One scenario of the model file. Its parameter lines are kept raw and replayed by applyParameter,
// and each expected particle is nine values in the order the frame test compares them.
struct SScenario
{
	std::string name;
	std::vector<std::string> parameters;
	core::matrix4 world;
	std::vector<SForceLine> forces;
	struct SFrame
	{
		f32 t;
		std::vector<std::vector<f32>> particles;
	};
	std::vector<SFrame> frames;
};

// Reads sixteen whitespace-separated numbers into the matrix elements in index order.
core::matrix4 readMatrix(std::istream& in)
{
	core::matrix4 m;
	for (u32 i = 0; i < 16; ++i)
		in >> m[i];
	return m;
}

// The states are the generator states the model recorded after each draw, and the scenarios are
// kept in file order.
struct SModelFile
{
	std::vector<s32> states;
	std::vector<SScenario> scenarios;
};

// Parses the model file line by line, keyed on the first word, and ignores unknown tags. Every tag
// except "random" and "scenario" attaches to the last scenario, and "p" attaches to its last
// frame. The file must therefore open a scenario, and a frame, before those lines.
SModelFile readModel()
{
	SModelFile file;
	// If the file cannot be opened the loop never runs and an empty model comes back. The tests
	// then fail on their size assertions.
	std::ifstream in(ZAD_PARTICLE_MODEL);
	std::string line;
	while (std::getline(in, line))
	{
		std::istringstream words(line);
		std::string tag;
		words >> tag;
		if (tag == "random")
		{
			// The seed is read only to skip it; the generator test starts from PSRandomSeed
			// instead.
			s32 seed, n;
			words >> seed >> n;
			file.states.resize(static_cast<size_t>(n));
			for (s32& s : file.states)
				words >> s;
		}
		else if (tag == "scenario")
		{
			file.scenarios.emplace_back();
			words >> file.scenarios.back().name;
		}
		else if (tag == "f" || tag == "i" || tag == "v")
			file.scenarios.back().parameters.push_back(line);
		else if (tag == "world")
			file.scenarios.back().world = readMatrix(words);
		else if (tag == "gravity" || tag == "wind" || tag == "deflector")
		{
			SForceLine force;
			force.kind = tag;
			const u32 count = tag == "deflector" ? 7 : 3;
			force.data.resize(count);
			for (f32& v : force.data)
				words >> v;
			force.m = readMatrix(words);
			file.scenarios.back().forces.push_back(force);
		}
		else if (tag == "frame")
		{
			SScenario::SFrame frame;
			words >> frame.t;
			file.scenarios.back().frames.push_back(frame);
		}
		else if (tag == "p")
		{
			// Position x y z, velocity x y z, age, lifetime and current size, in that order.
			std::vector<f32> values(9);
			for (f32& v : values)
				words >> v;
			file.scenarios.back().frames.back().particles.push_back(values);
		}
	}
	return file;
}

// Replays a line of the form "kind name values". An "f" line goes through setParameter. "i" and
// any other kind write straight through the pointer from getParameterAs, so the name must already
// be registered. Any kind other than "f" or "i" is read as a vector.
void applyParameter(CParticleSystem& system, const std::string& line)
{
	std::istringstream words(line);
	std::string kind, name;
	words >> kind >> name;
	if (kind == "f")
	{
		f32 v;
		words >> v;
		system.setParameter(name.c_str(), v);
	}
	else if (kind == "i")
		words >> *system.getParameterAs<s32>(name.c_str());
	else
	{
		core::vector3df& v = *system.getParameterAs<core::vector3df>(name.c_str());
		words >> v.X >> v.Y >> v.Z;
	}
}

//! The forces of a scenario with the data blocks they read.
struct SForceSet
{
	// The force data keeps a pointer into this vector and the proxies keep pointers into the data
	// vectors, so none of them may reallocate once a pointer is taken.
	std::vector<core::matrix4> matrices;
	std::vector<SGravityData> gravity;
	std::vector<SWindData> wind;
	std::vector<SDeflectorData> deflector;

	void add(CParticleSystem& system, const std::vector<SForceLine>& lines)
	{
		// Reserving one slot per line means push_back never reallocates here, which keeps every
		// pointer stable. A second call to add could reallocate and leave the pointers from the
		// first call dangling, so call it once.
		matrices.reserve(lines.size());
		gravity.reserve(lines.size());
		wind.reserve(lines.size());
		deflector.reserve(lines.size());
		for (const SForceLine& f : lines)
		{
			matrices.push_back(f.m);
			const core::matrix4* const m = &matrices.back();
			if (f.kind == "gravity")
			{
				// The matrix pointer, two numbers, and the third number cast to an integer.
				gravity.push_back({{m}, f.data[0], f.data[1], static_cast<s32>(f.data[2])});
				auto* force = new PForceProxy<SParticle, PGravity>;
				force->forceData = &gravity.back();
				// The key is the data address, so a force can later be removed by key as well as
				// by index.
				force->forceKey = force->forceData;
				system.addPForce(force);
			}
			else if (f.kind == "wind")
			{
				// The three middle fields start at zero; the third number from the file is again
				// cast to an integer.
				wind.push_back({{m}, f.data[0], f.data[1], 0, 0, 0, static_cast<s32>(f.data[2])});
				auto* force = new PForceProxy<SParticle, PWind>;
				force->forceData = &wind.back();
				force->forceKey = force->forceData;
				system.addPForce(force);
			}
			else
			{
				const std::vector<f32>& d = f.data;
				deflector.push_back({{m}, d[0], d[1], d[2], d[3], d[4], d[5], d[6]});
				auto* force = new PForceProxy<SParticle, PDeflector>;
				force->forceData = &deflector.back();
				force->forceKey = force->forceData;
				// Forces are sorted ascending by applyOrder, so order 1 puts the deflector after
				// any force with a lower order.
				force->applyOrder = 1;
				// The previous transform is seeded with the placing matrix before the first
				// update.
				force->previousTransform = *m;
				system.addPForce(force);
			}
		}
	}
};

// The tolerance scales with the expected value. Expected 10 allows 0.0022, and near zero the floor
// is 2e-4.
void expectNear(f32 expected, f32 actual, const std::string& what)
{
	EXPECT_NEAR(expected, actual, 2e-4f * (1.0f + std::fabs(expected))) << what;
}

} // namespace

// For each of the 1000 draws, the state must equal the model's, equal std::minstd_rand's, and the
// float draw must equal the state over 2^31 − 1.
TEST(PSRandom, MatchesModelAndStandardMinstd)
{
	const SModelFile file = readModel();
	ASSERT_EQ(1000u, file.states.size());
	PSRandom random = {PSRandomSeed};
	std::minstd_rand reference(PSRandomSeed);
	for (size_t i = 0; i < file.states.size(); ++i)
	{
		const f32 draw = random.Randf();
		const s32 standard = static_cast<s32>(reference());
		ASSERT_EQ(file.states[i], random.state) << "step " << i;
		ASSERT_EQ(standard, random.state) << "step " << i;
		// The quotient is taken in double and then rounded to float, so exact equality needs Randf
		// to round the same way.
		ASSERT_EQ(static_cast<f32>(standard / 2147483647.0), draw);
	}
}

// Zero is a fixed point of the multiplicative step, so a zero state draws 0 forever.
TEST(PSRandom, EdgeStates)
{
	PSRandom zero = {0};
	EXPECT_EQ(0.0f, zero.Randf());
	EXPECT_EQ(0, zero.state);
	// The largest state over 2^31 − 1 is within float rounding of 1, so it maps to exactly 1.0f.
	EXPECT_EQ(1.0f, PSRandom::toFloat(2147483646));
	PSRandom first = {PSRandomSeed};
	EXPECT_NEAR(0.0538, first.Randf(), 1e-4);
	EXPECT_EQ(static_cast<s32>((123456789LL * 48271) % 2147483647), first.state);
}

// Each scenario builds a fresh system, replays its parameters, adds its forces and only then calls
// init. Every frame is an update to an absolute time, followed by a count check and a nine-value
// check per particle.
TEST(ParticleModel, SystemsMatchPythonModelFrameByFrame)
{
	const SModelFile file = readModel();
	ASSERT_EQ(3u, file.scenarios.size());
	for (const SScenario& scenario : file.scenarios)
	{
		SCOPED_TRACE(scenario.name);
		std::unique_ptr<CParticleSystem> system(PSManager::getInstance().createParticleSystem());
		for (const std::string& line : scenario.parameters)
			applyParameter(*system, line);
		// The system keeps a pointer to the world matrix, and the scenario outlives the system.
		system->worldMatrix = &scenario.world;
		SForceSet forces;
		forces.add(*system, scenario.forces);
		system->init();
		size_t compared = 0;
		for (const SScenario::SFrame& frame : scenario.frames)
		{
			system->update(frame.t);
			ASSERT_EQ(frame.particles.size(), system->particles.size()) << "t " << frame.t;
			for (size_t i = 0; i < frame.particles.size(); ++i)
			{
				const std::vector<f32>& e = frame.particles[i];
				const SParticle& p = system->particles[i];
				const f32 actual[9] = {p.position.X, p.position.Y, p.position.Z, p.velocity.X, p.velocity.Y,
									   p.velocity.Z, p.age, p.lifetime, p.currentSize};
				for (u32 k = 0; k < 9; ++k)
					expectNear(e[k], actual[k], "t " + std::to_string(frame.t) + " particle " + std::to_string(i) +
													" value " + std::to_string(k));
				++compared;
			}
		}
		// More than 100 particle comparisons per scenario, so a model with empty frames cannot
		// pass.
		EXPECT_GT(compared, 100u);
	}
}

TEST(ParticleModel, DeflectorScenarioBouncesParticles)
{
	// The deflector lies at y = 0 facing +y: bounced particles are put 0.3 in front of it and
	// none falls through it.
	const SModelFile file = readModel();
	// The deflector scenario is taken by its position in the file, the third scenario.
	const SScenario& scenario = file.scenarios[2];
	bool bounced = false;
	for (const SScenario::SFrame& frame : scenario.frames)
		for (const std::vector<f32>& p : frame.particles)
		{
			EXPECT_GT(p[1], 0.0f);
			// p[4] is the y velocity; an upward velocity marks a bounce.
			bounced = bounced || p[4] > 0;
		}
	EXPECT_TRUE(bounced);
}
