// The stock emitters: their draws, and a node's emitter, size and spin draws, against an
// independent Python model of the generator and the emission rules; their rate and burst
// rules, positions inside their shapes, and the mesh emitter's vertex choices.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "CParticleMeshEmitter.h"
#include "CParticleShapeEmitters.h"
#include "CParticleSystemSceneNode.h"
#include "NodeTestSupport.h"
#include "os.h"

using namespace zad;
using namespace nodetest;

namespace
{
// Lower and upper start colours shared by every emitter here, given as alpha, red, green, blue;
// each emitted colour is drawn between them.
const video::SColor kMinColor(200, 10, 20, 30);
const video::SColor kMaxColor(255, 250, 128, 90);
// A short upward direction used as the emitters' base velocity; the zero-angle test expects it
// back unchanged.
const core::vector3df kUp(0.0f, 0.03f, 0.0f);

// Deleter that releases a reference with drop() instead of deleting, so the engine's reference
// counting decides when the emitter dies.
template <class T> struct Dropper
{
	void operator()(T* p) const { p->drop(); }
};
// Owning handle for emitters: the reference taken at construction is dropped when the handle
// leaves scope.
typedef std::unique_ptr<scene::IParticleEmitter, Dropper<scene::IParticleEmitter> > EmitterPtr;

//! The model's scenarios, built here from the same numbers.
EmitterPtr makeScenario(const std::string& name)
{
	using namespace scene;
	// Each branch must match the scenario of the same name in the model, number for number, or the
	// draw comparison fails.
	if (name == "box")
		return EmitterPtr(new CParticleBoxEmitter(core::aabbox3df(-10, 0, -10, 5, 30, 10), kUp, 20, 50, kMinColor,
												  kMaxColor, 500, 900, 30));
	if (name == "sphere")
		return EmitterPtr(new CParticleSphereEmitter(core::vector3df(1, 2, 3), 4.0f, kUp, 20, 50, kMinColor, kMaxColor,
													 500, 900, 30));
	if (name == "cylinder")
		return EmitterPtr(new CParticleCylinderEmitter(core::vector3df(0, 1, 0), 3.0f, core::vector3df(0, 1, 0), 6.0f,
													   false, kUp, 20, 50, kMinColor, kMaxColor, 500, 900, 30));
	if (name == "ring")
		return EmitterPtr(new CParticleRingEmitter(core::vector3df(0, 0, 0), 10.0f, 2.0f, kUp, 20, 50, kMinColor,
												   kMaxColor, 500, 900, 30));
	if (name == "point")
		return EmitterPtr(new CParticlePointEmitter(kUp, 10, 10, kMinColor, kMaxColor, 700, 700, 0));
	if (name == "box_negative_angle")
		return EmitterPtr(new CParticleBoxEmitter(core::aabbox3df(0, 0, 0, 1, 1, 1), kUp, 20, 50, kMinColor,
												  kMaxColor, 500, 900, -20));
	// An unknown name gives an empty handle.
	return EmitterPtr();
}

// Seeds and names pair up by position, and the suite's parameter range 0..5 indexes both, so the
// two arrays must keep the same length and order.
const s32 kScenarioSeeds[] = {11, 12, 13, 14, 15, 16};
const char* const kScenarioNames[] = {"box", "sphere", "cylinder", "ring", "point", "box_negative_angle"};

// One particle as one text line: the call time, position, velocity, birth and death times and
// colour channels, printed to nine significant digits so float draws can be compared as text.
std::string describe(const scene::SParticle& p, u32 now)
{
	std::ostringstream out;
	out.precision(9);
	out << now << " " << p.position.X << " " << p.position.Y << " " << p.position.Z << " " << p.velocity.X << " "
		<< p.velocity.Y << " " << p.velocity.Z << " " << p.birthTime << " " << p.deathTime << " "
		<< p.color.getAlpha() << " " << p.color.getRed() << " " << p.color.getGreen() << " " << p.color.getBlue();
	return out.str();
}

// Groups the model's lines by their first word, the scenario name, keeping the rest of each line
// in file order. A line without a space has find() return npos; npos + 1 wraps to 0, so the whole
// line becomes both key and value.
std::map<std::string, std::vector<std::string> > readModel()
{
	std::map<std::string, std::vector<std::string> > lines;
	// The model file path is set at build time; a missing file reads as no lines, and the test
	// then fails with the path in its message.
	std::ifstream in(ZAD_STOCK_PARTICLE_MODEL);
	std::string line;
	while (std::getline(in, line))
	{
		const size_t space = line.find(' ');
		lines[line.substr(0, space)].push_back(line.substr(space + 1));
	}
	return lines;
}

class EmitterDraws : public testing::TestWithParam<u32>
{
};

TEST_P(EmitterDraws, ParticlesMatchTheIndependentModel)
{
	const std::string name = kScenarioNames[GetParam()];
	const std::map<std::string, std::vector<std::string> > model = readModel();
	ASSERT_TRUE(model.count(name)) << "model output missing: " << ZAD_STOCK_PARTICLE_MODEL;
	const std::vector<std::string>& expected = model.at(name);

	// The emitters draw from the global randomizer, so seeding it makes the draws repeat those of
	// the model.
	os::Randomizer::seed = kScenarioSeeds[GetParam()];
	EmitterPtr emitter = makeScenario(name);
	std::vector<std::string> actual;
	std::vector<std::pair<u32, u32> > steps;
	// Fifteen 40 ms steps from 1040 to 1600, each passing the time elapsed since the previous
	// call.
	for (u32 i = 1; i <= 15; ++i)
		steps.push_back(std::make_pair(1000 + 40 * i, 40u));
	// One long pause of 3400 ms, from 1600 to 5000, covers the capping of long steps.
	steps.push_back(std::make_pair(5000u, 3400u));
	for (const auto& step : steps)
	{
		scene::SParticle* out = nullptr;
		const s32 n = emitter->emitt(step.first, step.second, out);
		for (s32 i = 0; i < n; ++i)
			actual.push_back(describe(out[i], step.first));
	}
	// The final seed records how many draws were made, so the emitter must make the same number of
	// draws as the model, not just give equal particles.
	actual.push_back("end " + std::to_string(os::Randomizer::seed));
	// Restores the randomizer so later tests do not inherit this seed.
	os::Randomizer::reset();
	EXPECT_GT(actual.size(), 1u);
	EXPECT_EQ(expected, actual);
}

// Names the instances after their scenarios, with underscores turned into X to keep the names
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(Shapes, EmitterDraws, testing::Range(0u, 6u),
						 [](const testing::TestParamInfo<u32>& info) {
							 std::string n = kScenarioNames[info.param];
							 for (char& c : n)
								 c = c == '_' ? 'X' : c;
							 return n;
						 });

TEST(NodeDraws, EmitterSizeAndSpinDrawsFollowTheIndependentModel)
{
	const std::map<std::string, std::vector<std::string> > model = readModel();
	ASSERT_TRUE(model.count("node"));
	// Seeding covers the node's emitter and the size and spin affectors, which all draw from the
	// same global generator.
	os::Randomizer::seed = 21;
	scene::CParticleSystemSceneNode* node =
		new scene::CParticleSystemSceneNode(false, -1, core::vector3df(), core::vector3df(), core::vector3df(1, 1, 1));
	scene::IParticleEmitter* emitter = node->createBoxEmitter(core::aabbox3df(-10, 0, -10, 5, 30, 10), kUp, 20, 50,
															  kMinColor, kMaxColor, 300, 600, 30);
	// The test's own references to the emitter and affectors are dropped once they are handed to
	// the node.
	node->setEmitter(emitter);
	emitter->drop();
	scene::IParticleAffector* size = node->createSizeAffector(4.0f, 30.0f, 100, 200);
	scene::IParticleAffector* spin = node->createSpinAffector(700, 20.0f);
	node->addAffector(size);
	node->addAffector(spin);
	size->drop();
	spin->drop();

	std::vector<u32> times;
	// Thirty-one calls 40 ms apart, from 1000 to 2200, then a jump to 3000.
	for (u32 i = 0; i <= 30; ++i)
		times.push_back(1000 + 40 * i);
	times.push_back(3000);
	std::vector<std::string> actual;
	for (u32 now : times)
	{
		node->doParticleSystem(now);
		for (u32 i = 0; i < node->getNumberOfParticles(); ++i)
		{
			const scene::SParticle& p = node->getParticles()[i];
			std::ostringstream out;
			out.precision(9);
			out << now << " " << p.position.X << " " << p.position.Y << " " << p.position.Z << " " << p.size << " "
				<< p.sizeVariation << " " << p.angle << " " << p.spinVariation;
			actual.push_back(out.str());
		}
	}
	actual.push_back("end " + std::to_string(os::Randomizer::seed));
	node->drop();
	os::Randomizer::reset();
	EXPECT_EQ(model.at("node"), actual);
}

// At 10 particles per second one particle is due every 100 ms: with 40 ms steps the time builds up
// to 120 ms on the third step, which emits one, and the pattern repeats.
TEST(Emitter, FixedRateInFortyMillisecondStepsEmitsEveryThirdStep)
{
	scene::CParticleBoxEmitter e(core::aabbox3df(0, 0, 0, 1, 1, 1), kUp, 10, 10, kMinColor, kMaxColor, 100, 100, 0);
	std::vector<s32> counts;
	for (u32 i = 1; i <= 9; ++i)
	{
		scene::SParticle* out = nullptr;
		counts.push_back(e.emitt(40 * i, 40, out));
	}
	EXPECT_EQ(std::vector<s32>({0, 0, 1, 0, 0, 1, 0, 0, 1}), counts);
}

TEST(Emitter, IntervalReachedExactlyEmitsNothingAndLongPausesAreCapped)
{
	scene::CParticleBoxEmitter e(core::aabbox3df(0, 0, 0, 1, 1, 1), kUp, 10, 10, kMinColor, kMaxColor, 100, 100, 0);
	scene::SParticle* out = nullptr;
	// A first call whose elapsed time equals the interval exactly emits nothing and leaves the
	// output pointer null.
	EXPECT_EQ(0, e.emitt(100, 100, out));
	EXPECT_EQ(nullptr, out);
	// 5000 ms at 10 per second would be 50 particles; the emitter returns 20.
	EXPECT_EQ(20, e.emitt(5100, 5000, out));
	ASSERT_NE(nullptr, out);
	// A point emitter makes one particle however long the step.
	scene::CParticlePointEmitter point(kUp, 10, 10, kMinColor, kMaxColor, 100, 100, 0);
	EXPECT_EQ(1, point.emitt(5000, 5000, out));
	EXPECT_EQ(core::vector3df(0, 0, 0), out[0].position);
}

// Zero angle and equal rate and lifetime bounds leave the colour as the only random value.
TEST(Emitter, ZeroAngleKeepsTheDirectionAndEqualBoundsDrawOnlyTheColour)
{
	os::Randomizer::seed = 99;
	scene::CParticlePointEmitter point(kUp, 10, 10, kMinColor, kMaxColor, 100, 100, 0);
	scene::SParticle* out = nullptr;
	ASSERT_EQ(1, point.emitt(200, 200, out));
	EXPECT_EQ(kUp, out[0].velocity);
	EXPECT_EQ(kUp, out[0].birthVelocity);
	// The death time is the call time plus the fixed lifetime: 200 + 100 = 300.
	EXPECT_EQ(300u, out[0].deathTime);
	// One draw: the colour.
	os::Randomizer::seed = 99;
	// Advancing a copy of the seed by a single draw gives the seed one emission should end on.
	os::Randomizer::rand();
	const s32 afterOne = os::Randomizer::seed;
	os::Randomizer::seed = 99;
	point.emitt(400, 200, out);
	EXPECT_EQ(afterOne, os::Randomizer::seed);
	os::Randomizer::reset();
}

// ---------------------------------------------------------------------------------------------
// Positions inside their shapes

struct ShapeCase
{
	// Suite name for the instance.
	const char* name;
	// Creates the emitter; the test wraps the result in an owning handle.
	std::function<scene::IParticleEmitter*()> make;
	// Tells whether a position lies in the emitter's shape.
	std::function<bool(const core::vector3df&)> inside;
};

class ShapeParticles : public testing::TestWithParam<ShapeCase>
{
};

TEST_P(ShapeParticles, AllStartInsideTheirShape)
{
	// A fixed seed keeps any failing position repeatable.
	os::Randomizer::seed = 4242;
	EmitterPtr e(GetParam().make());
	u32 total = 0;
	for (u32 step = 1; step <= 50; ++step)
	{
		scene::SParticle* out = nullptr;
		// At 200 particles per second a 100 ms step yields about 20 particles, about 1000 over the
		// 50 steps, well above the 500 required below.
		const s32 n = e->emitt(100 * step, 100, out);
		for (s32 i = 0; i < n; ++i)
		{
			const core::vector3df& p = out[i].position;
			ASSERT_TRUE(std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z));
			ASSERT_TRUE(GetParam().inside(p)) << p.X << " " << p.Y << " " << p.Z;
		}
		total += static_cast<u32>(n);
	}
	os::Randomizer::reset();
	EXPECT_GT(total, 500u);
}

const core::vector3df kCentre(3, -2, 5);
// Tolerance for rounding in the distance checks of round shapes.
const f32 kSlack = 1e-4f;

f32 horizontalDistance(const core::vector3df& p)
{
	return std::sqrt((p.X - kCentre.X) * (p.X - kCentre.X) + (p.Z - kCentre.Z) * (p.Z - kCentre.Z));
}

INSTANTIATE_TEST_SUITE_P(
	Emitters, ShapeParticles,
	testing::Values(
		ShapeCase{"Box",
				  [] {
					  return new scene::CParticleBoxEmitter(core::aabbox3df(-1, 2, 3, 4, 5, 6), kUp, 200, 200, kMinColor,
															kMaxColor, 100, 100, 0);
				  },
				  [](const core::vector3df& p) {
					  // Upper bounds are exclusive: the test requires that no particle lands on
					  // the box's max faces.
					  return p.X >= -1 && p.X < 4 && p.Y >= 2 && p.Y < 5 && p.Z >= 3 && p.Z < 6;
				  }},
		ShapeCase{"Sphere",
				  [] {
					  return new scene::CParticleSphereEmitter(kCentre, 2.5f, kUp, 200, 200, kMinColor, kMaxColor, 100,
															   100, 0);
				  },
				  [](const core::vector3df& p) { return p.getDistanceFrom(kCentre) <= 2.5f + kSlack; }},
		ShapeCase{"Cylinder",
				  [] {
					  return new scene::CParticleCylinderEmitter(kCentre, 2.0f, core::vector3df(0, 1, 0), 3.0f, false, kUp,
																 200, 200, kMinColor, kMaxColor, 100, 100, 0);
				  },
				  [](const core::vector3df& p) {
					  // The cylinder rises from its centre along +Y by its length of 3.
					  return horizontalDistance(p) <= 2.0f + kSlack && p.Y >= kCentre.Y && p.Y <= kCentre.Y + 3.0f;
				  }},
		ShapeCase{"CylinderOutline",
				  [] {
					  return new scene::CParticleCylinderEmitter(kCentre, 2.0f, core::vector3df(0, 1, 0), 3.0f, true, kUp,
																 200, 200, kMinColor, kMaxColor, 100, 100, 0);
				  },
				  [](const core::vector3df& p) { return std::fabs(horizontalDistance(p) - 2.0f) <= kSlack; }},
		ShapeCase{"Ring",
				  [] {
					  return new scene::CParticleRingEmitter(kCentre, 6.0f, 1.0f, kUp, 200, 200, kMinColor, kMaxColor,
															 100, 100, 0);
				  },
				  [](const core::vector3df& p) {
					  const f32 d = horizontalDistance(p);
					  // A ring of radius 6 and thickness 1 spans 5.5 to 6.5 from the centre, and
					  // particles stay exactly in the centre's horizontal plane.
					  return d >= 5.5f - kSlack && d <= 6.5f + kSlack && p.Y == kCentre.Y;
				  }},
		ShapeCase{"ZeroSizedBoxOnItsCorner",
				  [] {
					  // Degenerate shapes must still give finite positions, all on the single
					  // point of the shape.
					  return new scene::CParticleBoxEmitter(core::aabbox3df(1, 1, 1, 1, 1, 1), kUp, 200, 200, kMinColor,
															kMaxColor, 100, 100, 0);
				  },
				  [](const core::vector3df& p) { return p == core::vector3df(1, 1, 1); }},
		ShapeCase{"ZeroRadiusSphereOnItsCentre",
				  [] {
					  return new scene::CParticleSphereEmitter(kCentre, 0.0f, kUp, 200, 200, kMinColor, kMaxColor, 100,
															   100, 0);
				  },
				  [](const core::vector3df& p) { return p.getDistanceFrom(kCentre) <= kSlack; }},
		ShapeCase{"ZeroCylinderOnItsAxis",
				  [] {
					  return new scene::CParticleCylinderEmitter(kCentre, 0.0f, core::vector3df(0, 1, 0), 0.0f, false,
																 kUp, 200, 200, kMinColor, kMaxColor, 100, 100, 0);
				  },
				  [](const core::vector3df& p) { return p.getDistanceFrom(kCentre) <= kSlack; }}),
	[](const testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Mesh emitter

scene::SMesh* twoBufferMesh(u32 firstVertices, u32 secondVertices)
{
	// Vertex v of buffer b sits at (v, b, 0), so a particle's position tells which buffer and
	// vertex it came from.
	scene::SMesh* mesh = new scene::SMesh();
	const u32 counts[2] = {firstVertices, secondVertices};
	for (u32 b = 0; b < 2; ++b)
	{
		scene::SMeshBuffer* mb = new scene::SMeshBuffer();
		for (u32 v = 0; v < counts[b]; ++v)
			mb->Vertices.push_back(video::S3DVertex(core::vector3df(static_cast<f32>(v), static_cast<f32>(b), 0),
													core::vector3df(0, 1, 0), video::SColor(255, 255, 255, 255),
													core::vector2df(0, 0)));
		mesh->addMeshBuffer(mb);
		// The mesh now holds the buffer; the local reference is released.
		mb->drop();
	}
	return mesh;
}

TEST(MeshEmitter, EveryVertexModeEmitsTheWholeMeshPerSlotInOrder)
{
	scene::SMesh* mesh = twoBufferMesh(3, 2);
	// Buffer -1 with every-vertex mode: 200 ms at 10 per second gives two slots, each emitting all
	// five vertices in buffer order, for 10 particles.
	scene::CParticleMeshEmitter e(mesh, false, kUp, 100.0f, -1, true, 10, 10, kMinColor, kMaxColor, 100, 100, 0);
	mesh->drop();
	scene::SParticle* out = nullptr;
	ASSERT_EQ(10, e.emitt(200, 200, out));
	const core::vector3df order[5] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}};
	for (u32 i = 0; i < 10; ++i)
		EXPECT_EQ(order[i % 5], out[i].position);
}

TEST(MeshEmitter, NormalDirectionIsDividedByTheModifier)
{
	scene::SMesh* mesh = twoBufferMesh(1, 1);
	// With normal direction on, the velocity is the vertex normal (0, 1, 0) divided by the
	// modifier 100, giving 0.01 on Y.
	scene::CParticleMeshEmitter e(mesh, true, kUp, 100.0f, 0, false, 10, 10, kMinColor, kMaxColor, 100, 100, 0);
	scene::SParticle* out = nullptr;
	ASSERT_EQ(1, e.emitt(120, 120, out));
	EXPECT_NEAR(0.01f, out[0].velocity.Y, 1e-7f);
	// A modifier of 0 keeps the normal as it is instead of an endless speed.
	e.setNormalDirectionModifier(0.0f);
	ASSERT_EQ(1, e.emitt(240, 120, out));
	EXPECT_EQ(core::vector3df(0, 1, 0), out[0].velocity);
	mesh->drop();
}

TEST(MeshEmitter, MissingBuffersYieldNothingInsteadOfOverrunning)
{
	scene::SMesh* mesh = twoBufferMesh(4, 0);
	scene::SParticle* out = nullptr;
	// An empty chosen buffer.
	scene::CParticleMeshEmitter empty(mesh, false, kUp, 1.0f, 1, false, 10, 10, kMinColor, kMaxColor, 100, 100, 0);
	EXPECT_EQ(0, empty.emitt(120, 120, out));
	// A buffer number past the buffers.
	scene::CParticleMeshEmitter past(mesh, false, kUp, 1.0f, 7, false, 10, 10, kMinColor, kMaxColor, 100, 100, 0);
	EXPECT_EQ(0, past.emitt(120, 120, out));
	// No buffer to choose from.
	scene::SMesh* none = new scene::SMesh();
	scene::CParticleMeshEmitter noBuffers(none, false, kUp, 1.0f, -1, false, 10, 10, kMinColor, kMaxColor, 100, 100,
										  0);
	none->drop();
	EXPECT_EQ(0, noBuffers.emitt(120, 120, out));
	// Random buffers: only the one with vertices emits.
	scene::CParticleMeshEmitter random(mesh, false, kUp, 1.0f, -1, false, 100, 100, kMinColor, kMaxColor, 100, 100,
									   0);
	// 100 per second over 1000 ms; whatever buffer is picked for each particle, only buffer 0, at
	// Y = 0, can yield one.
	const s32 n = random.emitt(1000, 1000, out);
	EXPECT_GT(n, 0);
	EXPECT_LT(n, 200);
	for (s32 i = 0; i < n; ++i)
		EXPECT_EQ(0.0f, out[i].position.Y);
	mesh->drop();
}

TEST(MeshEmitter, HoldsItsMeshAlive)
{
	scene::SMesh* mesh = twoBufferMesh(2, 2);
	scene::CParticleMeshEmitter* e =
		new scene::CParticleMeshEmitter(mesh, false, kUp, 1.0f, 0, false, 10, 10, kMinColor, kMaxColor, 100, 100, 0);
	// One reference is the test's and one the emitter's.
	EXPECT_EQ(2, mesh->getReferenceCount());
	mesh->drop();
	scene::SParticle* out = nullptr;
	// After the test's reference is gone, the emitter's reference keeps the mesh readable for
	// emission.
	EXPECT_EQ(1, e->emitt(120, 120, out));
	e->drop();
}
} // namespace
