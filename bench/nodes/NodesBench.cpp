// The stock particle system's step and quad building against a plain structure-of-arrays loop
// of the same arithmetic, and 200 mesh nodes drawn through the scene manager against drawing
// their buffers directly, both on the GL ES driver when there is one.
#include <benchmark/benchmark.h>

#include <vector>

#include "CMeshSceneNode.h"
#include "CParticleEmitterBase.h"
#include "CParticleSystemSceneNode.h"
#include "CZadDeviceSDL.h"
#include "NodesBenchSupport.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "SMesh.h"

using namespace zad;

namespace
{
// 16,000 particles laid out 128 to a row make 125 rows; particle 300, for example, sits at (44, 2,
// 0).
const u32 kParticles = 16000;
// Milliseconds each step advances the clock; the reference also uses this value as its motion step
// dt.
const u32 kStepMs = 16;

using nodesbench::makeDevice;

//! One burst of particles that live for the whole run, then nothing.
class BurstEmitter : public scene::CParticleEmitterBase<scene::IParticleEmitter>
{
public:
	BurstEmitter()
		: CParticleEmitterBase(core::vector3df(0, 0, 0), 1, 1, video::SColor(255, 255, 255, 255),
							   video::SColor(255, 255, 255, 255), 0, 0, 0)
	{
	}
	// Hands over the whole batch through out and returns its size. Batch is a member, so the
	// pointer stays valid after the call returns.
	s32 emitt(u32 now, u32, scene::SParticle*& out) override
	{
		// After the first call, every call emits nothing, so the particle count stays at
		// kParticles for the run.
		if (Done)
			return 0;
		Done = true;
		Batch.resize(kParticles);
		for (u32 i = 0; i < kParticles; ++i)
		{
			scene::SParticle& p = Batch[i];
			p = scene::SParticle();
			p.position.set(static_cast<f32>(i % 128), static_cast<f32>(i / 128), 0.0f);
			// The same velocity is stored as the birth velocity, and the reference's bvx, bvy and
			// bvz copy it.
			p.velocity = p.birthVelocity = core::vector3df(0.001f, 0.002f, 0.0f);
			p.birthTime = now;
			p.deathTime = 0xF0000000u;
			p.color = p.birthColor = video::SColor(255, 200, 100, 50);
		}
		out = Batch.data();
		return static_cast<s32>(kParticles);
	}
	bool Done = false;
	std::vector<scene::SParticle> Batch;
};

void ParticleStep_Engine(benchmark::State& state)
{
	DozazeviDevice* device = makeDevice();
	scene::ISceneManager* smgr = device->getSceneManager();
	smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -100), core::vector3df(0, 0, 0));
	// The camera is registered and rendered once, outside the timed loop, so the loop holds only
	// the particle step and the quad building.
	smgr->getActiveCamera()->OnRegisterSceneNode();
	smgr->getActiveCamera()->render(nullptr);
	scene::CParticleSystemSceneNode* node =
		static_cast<scene::CParticleSystemSceneNode*>(smgr->addParticleSystemSceneNode(false));
	BurstEmitter* emitter = new BurstEmitter();
	node->setEmitter(emitter);
	// Dropped right after setEmitter, as each affector is below, so the node's own reference is
	// what keeps it alive.
	emitter->drop();
	// The reference hard-codes these arguments: gravity -0.01 blended in over 2000 ms, the fade
	// test at 1000 ms, and size 5 with 500 ms ramps.
	scene::IParticleAffector* affectors[3] = {
		node->createGravityAffector(core::vector3df(0, -0.01f, 0), 2000),
		node->createFadeOutParticleAffector(video::SColor(0, 0, 0, 0), 1000),
		node->createSizeAffector(5.0f, 0.0f, 500, 500)};
	for (scene::IParticleAffector* a : affectors)
	{
		node->addAffector(a);
		a->drop();
	}
	u32 now = 1000;
	// Two untimed steps, at 1000 and 1016 ms; the reference starts its clock and its birth times
	// at 1016 to match.
	node->doParticleSystem(now);
	node->doParticleSystem(now += kStepMs);
	for (auto _ : state)
	{
		node->doParticleSystem(now += kStepMs);
		node->render(nullptr);
		// Reading the first built vertex keeps the step and the quad building from being optimised
		// away.
		benchmark::DoNotOptimize(node->getBuffer()->Vertices[0].Pos);
	}
	// Reported after the loop, so it shows the count left when timing ends.
	state.counters["particles"] = node->getNumberOfParticles();
	device->drop();
}

//! The same arithmetic on plain arrays: gravity blend, fade test, size with grow and fade,
//! motion with the bounding box, and four camera-facing corners per particle.
void ParticleStep_Reference(benchmark::State& state)
{
	// The birth velocities match BurstEmitter's, and the loop below fills the positions with the
	// same 128-wide grid.
	std::vector<f32> px(kParticles), py(kParticles), pz(kParticles), vx(kParticles), vy(kParticles),
		vz(kParticles), bvx(kParticles, 0.001f), bvy(kParticles, 0.002f), bvz(kParticles, 0.0f), size(kParticles);
	std::vector<u32> birth(kParticles, 1016), death(kParticles, 0xF0000000u), color(kParticles, 0xFF3264C8u);
	for (u32 i = 0; i < kParticles; ++i)
	{
		px[i] = static_cast<f32>(i % 128);
		py[i] = static_cast<f32>(i / 128);
		pz[i] = 0.0f;
	}
	std::vector<video::S3DVertex> quads(4 * kParticles);
	// These are the half extents for a size of 5; each particle scales h and v by size / 5.
	const core::vector3df h(2.5f, 0, 0), v(0, -2.5f, 0), n(0, 0, 1);
	u32 now = 1016;
	for (auto _ : state)
	{
		now += kStepMs;
		const f32 dt = static_cast<f32>(kStepMs);
		// The box starts as a point at the origin and grows with each particle as it moves.
		core::aabbox3df box(0, 0, 0, 0, 0, 0);
		for (u32 i = 0; i < kParticles; ++i)
		{
			const f32 age = static_cast<f32>(now - birth[i]);
			f32 d = age / 2000.0f;
			// Clamped so that from 2000 ms of age on, the velocity is all gravity. On the first
			// step, now is 1032, age is 16 and d is 0.008, so vy = 0.002 × 0.992 − 0.01 × 0.008 =
			// 0.001904.
			d = d < 0 ? 0 : (d > 1 ? 1 : d);
			vx[i] = bvx[i] * (1 - d) + 0.0f * d;
			vy[i] = bvy[i] * (1 - d) + -0.01f * d;
			vz[i] = bvz[i] * (1 - d);
			// Time left before death, in milliseconds; once it falls under 1000 the colour drops
			// to zero.
			const f32 remaining = static_cast<f32>(death[i] - now);
			if (remaining < 1000.0f)
				color[i] = 0;
			f32 s = 5.0f;
			// Size ramps up over the first 500 ms and down over the last 500; at age 16 it is 5 ×
			// 16 / 500 = 0.16.
			if (500.0f > age)
				s = 5.0f * (age / 500.0f);
			if (500.0f > remaining)
				s = 5.0f * (remaining / 500.0f);
			size[i] = s;
			px[i] += vx[i] * dt;
			py[i] += vy[i] * dt;
			pz[i] += vz[i] * dt;
			box.addInternalPoint(px[i], py[i], pz[i]);
		}
		// A second pass builds the quads, once every particle has moved.
		for (u32 i = 0; i < kParticles; ++i)
		{
			const core::vector3df p(px[i], py[i], pz[i]);
			// A size of 5 gives half extents of 2.5 along x and y; a size of 0.16 gives 0.08.
			const core::vector3df hs = h * (size[i] / 5.0f), vs = v * (size[i] / 5.0f);
			video::S3DVertex* q = &quads[4 * i];
			// v points down, so the corners run left-lower, left-upper, right-upper, right-lower.
			q[0].Pos = p - hs + vs;
			q[1].Pos = p - hs - vs;
			q[2].Pos = p + hs - vs;
			q[3].Pos = p + hs + vs;
			for (u32 k = 0; k < 4; ++k)
			{
				q[k].Normal = n;
				q[k].Color.setWord(color[i]);
			}
		}
		benchmark::DoNotOptimize(quads[0].Pos);
		benchmark::DoNotOptimize(box);
	}
	state.counters["particles"] = kParticles;
}

// ---------------------------------------------------------------------------------------------
// Mesh nodes

const u32 kMeshNodes = 200;

// Two buffers of 24 vertices and 36 indices each; the indices i % 24 cover 0 to 23, then 0 to 11
// again. The caller owns the returned mesh.
scene::SMesh* makeCrate()
{
	scene::SMesh* mesh = new scene::SMesh();
	for (u32 b = 0; b < 2; ++b)
	{
		scene::SMeshBuffer* mb = new scene::SMeshBuffer();
		for (u32 i = 0; i < 24; ++i)
			mb->Vertices.push_back(video::S3DVertex(core::vector3df(static_cast<f32>(i % 3), static_cast<f32>(i % 5),
																	static_cast<f32>(b)),
													core::vector3df(0, 0, -1), video::SColor(255, 255, 255, 255),
													core::vector2df(0, 0)));
		for (u32 i = 0; i < 36; ++i)
			mb->Indices.push_back(static_cast<u16>(i % 24));
		mb->Material.setFlag(video::EMF_LIGHTING, false);
		mb->recalculateBoundingBox();
		mesh->addMeshBuffer(mb);
		mb->drop();
	}
	// Set by hand to the union of both buffers: x is i % 3, up to 2; y is i % 5, up to 4; z is the
	// buffer number, up to 1.
	mesh->BoundingBox = core::aabbox3df(0, 0, 0, 2, 4, 1);
	return mesh;
}

void MeshNodes_Engine(benchmark::State& state)
{
	DozazeviDevice* device = makeDevice();
	scene::ISceneManager* smgr = device->getSceneManager();
	video::IVideoDriver* driver = device->getVideoDriver();
	smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -200), core::vector3df(0, 0, 0));
	scene::SMesh* mesh = makeCrate();
	// 20 columns 4 units apart and 10 rows 5 units apart. Node 0 sits at (-40, -25, 0) and node
	// 199 at (36, 20, 0); MeshNodes_Reference uses the same formula.
	for (u32 i = 0; i < kMeshNodes; ++i)
		smgr->addMeshSceneNode(mesh, nullptr, -1,
							   core::vector3df(static_cast<f32>(i % 20) * 4 - 40, static_cast<f32>(i / 20) * 5 - 25, 0));
	// Each node keeps its own reference, so the mesh lives on after this drop.
	mesh->drop();
	// One animate pass before timing computes the nodes' absolute transforms; nothing moves
	// afterwards.
	smgr->getRootSceneNode()->OnAnimate(0);
	for (auto _ : state)
	{
		driver->beginScene();
		smgr->drawAll();
		driver->endScene();
	}
	device->drop();
}

void MeshNodes_Reference(benchmark::State& state)
{
	DozazeviDevice* device = makeDevice();
	scene::ISceneManager* smgr = device->getSceneManager();
	video::IVideoDriver* driver = device->getVideoDriver();
	scene::ICameraSceneNode* camera =
		smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -200), core::vector3df(0, 0, 0));
	camera->OnAnimate(0);
	// The view matrix, computed once: the camera stands still.
	camera->OnRegisterSceneNode();
	scene::SMesh* mesh = makeCrate();
	// One world matrix per node, at the same positions as MeshNodes_Engine, so both sides draw the
	// same geometry.
	std::vector<core::matrix4> worlds(kMeshNodes);
	for (u32 i = 0; i < kMeshNodes; ++i)
		worlds[i].setTranslation(
			core::vector3df(static_cast<f32>(i % 20) * 4 - 40, static_cast<f32>(i / 20) * 5 - 25, 0));
	for (auto _ : state)
	{
		driver->beginScene();
		camera->render(nullptr);
		// The driver state the scene manager sets up for its solid pass.
		driver->deleteAllDynamicLights();
		driver->setAmbientLight(video::SColorf(0, 0, 0, 0));
		driver->setOption(video::EDO_KEEP_BATCH_ON_UNBATCHABLE, true);
		// 200 nodes × 2 buffers make 400 draw calls a frame, with a material set before each one.
		for (u32 i = 0; i < kMeshNodes; ++i)
		{
			driver->setTransform(video::ETS_WORLD, worlds[i]);
			for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
			{
				driver->setMaterial(mesh->getMeshBuffer(b)->getMaterial());
				driver->drawMeshBuffer(mesh->getMeshBuffer(b));
			}
		}
		// Reset before endScene, so the option holds only for this frame's draws.
		driver->setOption(video::EDO_KEEP_BATCH_ON_UNBATCHABLE, false);
		driver->endScene();
	}
	mesh->drop();
	device->drop();
}
} // namespace

// Each pair reports its time per iteration in microseconds.
BENCHMARK(ParticleStep_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(ParticleStep_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(MeshNodes_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(MeshNodes_Reference)->Unit(benchmark::kMicrosecond);
