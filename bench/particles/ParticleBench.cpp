// Ten particle systems of 500 particles each, stepped and turned into billboard vertices per
// frame, against a plain struct-of-arrays loop doing the same arithmetic: births with their
// draws (size, box position, speed and random direction, life), growth, one gravity force,
// motion, ageing with stable removal, and four vertices plus six indices per particle.
#include "CPSQuadMeshBuffer.h"
#include "PSManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace zad;
using namespace zad::ps;

namespace
{
// Ten systems of at most 500 particles each; the plain version uses 500 both as its birth rate per
// second and as its cap.
const int k_systems = 10;
const s32 k_particles = 500;
// One step is 1/30 s. With 500 births a second and a 1 s life, the population climbs to the 500
// cap, and 60 warm frames (2 s) let births and deaths settle before timing starts.
const f32 k_frame = 1.0f / 30;
const int k_warmFrames = 60;

struct SEngineSet
{
	// One quad buffer is the render mesh of all ten systems; the destructor drops it only after
	// the systems are destroyed.
	CPSQuadMeshBuffer* quad = new CPSQuadMeshBuffer;
	core::matrix4 world, gravityNode;
	SGravityData gravity = {{&gravityNode}, -9.8f, 0, 0};
	std::vector<std::unique_ptr<CParticleSystem>> systems;
	f32 time = 0;

	SEngineSet()
	{
		// Moves the emitters to (0, 2, 0); the plain systems read the same translation from
		// world[12..14] to place their spawn box.
		world.setTranslation(core::vector3df(0, 2, 0));
		for (int i = 0; i < k_systems; ++i)
		{
			CParticleSystem* s = PSManager::getInstance().createParticleSystem();
			s->setParameter("BirthRate", 500);
			s->setParameter("Life", 1);
			s->setParameter("Speed", 3);
			s->setParameter("SizeGrowthTime", 0.2f);
			*s->getParameterAs<s32>("MaxParticles") = k_particles;
			*s->getParameterAs<scene::IMeshBuffer*>("RenderMesh") = quad;
			s->worldMatrix = &world;
			// Each system gets its own force proxy, and all of them point at the one shared
			// gravity data.
			auto* force = new PForceProxy<SParticle, PGravity>;
			force->forceData = &gravity;
			force->forceKey = &gravity;
			s->addPForce(force);
			s->init();
			systems.emplace_back(s);
		}
		for (int f = 0; f < k_warmFrames; ++f)
			frame();
	}
	~SEngineSet()
	{
		systems.clear();
		quad->drop();
	}

	size_t frame()
	{
		// time is absolute: each call adds one step and passes the running total to update.
		time += k_frame;
		size_t indices = 0;
		for (auto& s : systems)
		{
			s->update(time);
			// Summing the index counts gives DoNotOptimize a value that depends on every system's
			// output.
			indices += static_cast<const SPRenderData*>(s->getRenderData(0))->indices.size();
		}
		return indices;
	}
};

//! The same systems as plain arrays, one per particle field.
struct SPlainSystem
{
	std::vector<f32> px, py, pz, vx, vy, vz, age, life, size, target;
	std::vector<u8> vertices;
	std::vector<u16> indices;
	s32 state = PSRandomSeed;
	f32 remainder = 0;

	// Advances this system's seed; every plain system starts from the same seed, so all ten draw
	// the same sequence.
	f32 draw()
	{
		state = PSRandom::next(state);
		return PSRandom::toFloat(state);
	}

	void step(f32 dt, const core::matrix4& world)
	{
		// Births.
		const f32 x = remainder + dt * 500;
		// Fractional births carry over. At 1/30 s, 500 per second gives 16.67, so 16 are born and
		// 0.67 is kept; the next frame gives 17.33, so 17 are born.
		const s32 n = static_cast<s32>(x);
		remainder = x - static_cast<f32>(n);
		const size_t count = px.size();
		// Births stop at the 500 cap. Every field array grows together, so one index always means
		// one particle.
		const size_t wanted = std::min<size_t>(count + static_cast<size_t>(n), k_particles);
		for (std::vector<f32>* a : {&px, &py, &pz, &vx, &vy, &vz, &age, &life, &size, &target})
			a->resize(wanted);
		for (size_t i = count; i < wanted; ++i)
		{
			// The random term has zero weight, yet draw() is still called, so the seed advances
			// once per birth.
			target[i] = 1 + (0 * -0.5f + 0 * draw());
			size[i] = 0;
		}
		// The spawn box's low corner is one unit below the world translation on each axis; each
		// coordinate adds twice a draw.
		const core::vector3df lo(world[12] - 1, world[13] - 1, world[14] - 1);
		for (size_t i = count; i < wanted; ++i)
		{
			const f32 ux = draw(), uy = draw(), uz = draw();
			px[i] = lo.X + ux * 2;
			py[i] = lo.Y + uy * 2;
			pz[i] = lo.Z + uz * 2;
		}
		for (size_t i = count; i < wanted; ++i)
		{
			const f32 speed = 3 + (0 * -0.5f + 0 * draw());
			core::vector3df d(draw() - 0.5f, draw() - 0.5f, draw() - 0.5f);
			// The direction components are centred on zero and normalised, so speed alone sets the
			// length of the velocity.
			d.normalize();
			vx[i] = d.X * speed;
			vy[i] = d.Y * speed;
			vz[i] = d.Z * speed;
		}
		for (size_t i = count; i < wanted; ++i)
		{
			age[i] = 0;
			life[i] = 1 + (0 * -0.5f + 0 * draw());
		}
		// Size, gravity, motion.
		const size_t all = px.size();
		// Growth reaches the target size after 0.2 s; for example, age 0.1 gives half the target.
		for (size_t i = 0; i < all; ++i)
			size[i] = age[i] < 0.2f ? target[i] * (age[i] / 0.2f) : target[i];
		// Gravity pulls along z only.
		for (size_t i = 0; i < all; ++i)
			vz[i] += dt * -9.8f;
		for (size_t i = 0; i < all; ++i)
		{
			px[i] += vx[i] * dt;
			py[i] += vy[i] * dt;
			pz[i] += vz[i] * dt;
		}
		// Ageing and stable removal.
		size_t kept = 0;
		// Ages every particle, then drops those whose age has reached their life or is negative;
		// survivors are copied down in place, so their order is kept.
		for (size_t i = 0; i < all; ++i)
		{
			age[i] += dt;
			if (life[i] <= age[i] || age[i] < 0)
				continue;
			px[kept] = px[i], py[kept] = py[i], pz[kept] = pz[i];
			vx[kept] = vx[i], vy[kept] = vy[i], vz[kept] = vz[i];
			age[kept] = age[i], life[kept] = life[i], size[kept] = size[i], target[kept] = target[i];
			++kept;
		}
		for (std::vector<f32>* a : {&px, &py, &pz, &vx, &vy, &vz, &age, &life, &size, &target})
			a->resize(kept);
	}

	size_t fill()
	{
		const size_t n = px.size();
		// Each particle gets four 36-byte vertices (position 12, normal 12, texture 8, colour 4),
		// 144 bytes in all, plus six indices for two triangles.
		vertices.resize(n * 144);
		indices.resize(n * 6);
		const f32 corner[4][3] = {{-0.5f, 0.5f, 0}, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}};
		const f32 uv[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
		const f32 normal[3] = {0, 0, 1};
		const u32 color = 0xFFFFFFFFu;
		// tm is the identity, so t equals uv, but the multiply is still done for every corner.
		const f32 tm[6] = {1, 0, 0, 0, 1, 0};
		u8* out = vertices.data();
		for (size_t i = 0; i < n; ++i)
		{
			for (u32 v = 0; v < 4; ++v, out += 36)
			{
				const f32 q[3] = {px[i] + corner[v][0] * size[i], py[i] + corner[v][1] * size[i],
								  pz[i] + corner[v][2] * size[i]};
				const f32 t[2] = {tm[0] * uv[v][0] + tm[1] * uv[v][1] + tm[2], tm[3] * uv[v][0] + tm[4] * uv[v][1] + tm[5]};
				std::memcpy(out, q, 12);
				std::memcpy(out + 12, normal, 12);
				std::memcpy(out + 24, t, 8);
				std::memcpy(out + 32, &color, 4);
			}
			// At the 500 cap, base = 4i reaches at most 1,996, which fits in u16.
			const u16 base = static_cast<u16>(i * 4);
			u16* idx = &indices[i * 6];
			idx[0] = base, idx[1] = base + 1, idx[2] = base + 2, idx[3] = base, idx[4] = base + 2, idx[5] = base + 3;
		}
		return indices.size();
	}
};

void ParticleFrame_Engine(benchmark::State& state)
{
	SEngineSet set;
	for (auto _ : state)
		benchmark::DoNotOptimize(set.frame());
}
BENCHMARK(ParticleFrame_Engine)->Unit(benchmark::kMicrosecond);

void ParticleFrame_Reference(benchmark::State& state)
{
	core::matrix4 world;
	world.setTranslation(core::vector3df(0, 2, 0));
	// The warm-up runs untimed, so both versions start from a full, settled population.
	std::vector<SPlainSystem> systems(k_systems);
	for (int f = 0; f < k_warmFrames; ++f)
		for (SPlainSystem& s : systems)
			s.step(k_frame, world);
	for (auto _ : state)
	{
		size_t indices = 0;
		for (SPlainSystem& s : systems)
		{
			s.step(k_frame, world);
			// fill writes the vertices after each step, and its index count feeds DoNotOptimize.
			indices += s.fill();
		}
		benchmark::DoNotOptimize(indices);
	}
}
BENCHMARK(ParticleFrame_Reference)->Unit(benchmark::kMicrosecond);
} // namespace
