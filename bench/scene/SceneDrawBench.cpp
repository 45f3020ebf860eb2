// drawAll of a 2,000-node scene (solid and transparent, 50 materials) against the same scene
// drawn node by node in tree order without render passes: on the null driver, where a material
// switch costs only a copy, and on the GL ES driver, where it sets GL state.
#include <benchmark/benchmark.h>

#include <vector>

#include "CMeshBuffer.h"
#include "CNullDriver.h"
#include "IMaterialRenderer.h"
#include "CSceneManager.h"
#include "CZadDeviceSDL.h"
#include "ISceneNode.h"
#include "os.h"

using namespace zad;

namespace
{
// With the fixed seed below, each node's material is one of the 50 chosen at random, so drawing in
// tree order usually switches material from one node to the next.
const s32 kNodeCount = 2000;
const s32 kMaterialCount = 50;
//! Materials 40 to 49 are transparent.
const s32 kFirstTransparent = 40;

//! The null driver, counting material switches and draws.
class CountingDriver : public video::CNullDriver
{
public:
	CountingDriver() : video::CNullDriver(nullptr, core::dimension2d<s32>(320, 480))
	{
		// Registers one renderer per built-in material type; the renderers for the
		// transparent-add-colour through reflection-2-layer range report themselves as
		// transparent.
		for (u32 i = 0; i < video::EMT_BUILT_IN_COUNT; ++i)
			addAndDropMaterialRenderer(new Renderer(i >= video::EMT_TRANSPARENT_ADD_COLOR &&
													i <= video::EMT_TRANSPARENT_REFLECTION_2_LAYER));
	}
	void setMaterial(const video::SMaterial& material) override
	{
		// Only a change from the previous material is counted and reaches the base driver; a
		// repeated material costs just the comparison.
		if (!HasLast || Last != material)
		{
			++StateChanges;
			Last = material;
			HasLast = true;
			video::CNullDriver::setMaterial(material);
		}
	}
	void drawMeshBuffer(const scene::IMeshBuffer* mb) override
	{
		++Draws;
		video::CNullDriver::drawMeshBuffer(mb);
	}
	// Called before each frame; clearing HasLast makes the frame's first material count as a
	// change.
	void resetCounts()
	{
		StateChanges = 0;
		Draws = 0;
		HasLast = false;
	}

	u64 StateChanges = 0;
	u64 Draws = 0;

private:
	class Renderer : public video::IMaterialRenderer
	{
	public:
		explicit Renderer(bool transparent) : Transparent(transparent) {}
		bool isTransparent() const override { return Transparent; }
		u32 getVertexAttributeMask() const override { return 0x1; }
		bool Transparent;
	};
	bool HasLast = false;
	video::SMaterial Last;
};

class BenchNode : public scene::ISceneNode
{
public:
	// Every node hangs directly under the root, so tree order is creation order.
	BenchNode(scene::ISceneManager* mgr, const core::vector3df& position, const video::SMaterial& material)
		: scene::ISceneNode(mgr->getRootSceneNode(), mgr, 0, position, core::quaternion(0, 0, 0, 1),
							core::vector3df(1, 1, 1)),
		  Box(-1, -1, -1, 1, 1, 1)
	{
		Buffer.Material = material;
		const video::S3DVertex v(core::vector3df(0, 0, 0), core::vector3df(0, 0, 1), video::SColor(0xFFFFFFFF),
								 core::vector2df(0, 0));
		// Four identical vertices at the origin and two triangles give every draw the same tiny
		// payload.
		for (u32 i = 0; i < 4; ++i)
			Buffer.Vertices.push_back(v);
		const u16 indices[6] = {0, 1, 2, 0, 2, 3};
		for (u16 i : indices)
			Buffer.Indices.push_back(i);
		// With culling off, every node is drawn wherever the camera points.
		setAutomaticCulling(scene::EAC_OFF);
	}
	void OnRegisterSceneNode() override
	{
		if (!isVisible())
			return;
		// Registers the node with ESNRP_AUTOMATIC, which leaves the choice of pass to the scene
		// manager, and passes its material along.
		SceneManager->registerNodeForRendering(this, &Buffer.Material, nullptr, scene::ESNRP_AUTOMATIC);
		scene::ISceneNode::OnRegisterSceneNode();
	}
	void render(void*) override
	{
		video::IVideoDriver* driver = SceneManager->getVideoDriver();
		// render sets the world transform and the material itself, so the reference loops can call
		// it directly, without the scene manager.
		driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
		driver->setMaterial(Buffer.Material);
		driver->drawMeshBuffer(&Buffer);
	}
	const core::aabbox3df& getBoundingBox() const override { return Box; }

private:
	core::aabbox3df Box;
	scene::SMeshBuffer Buffer;
};

//! The bench's 2,000 nodes under the scene manager's root, their materials from 50.
std::vector<BenchNode*> addBenchNodes(scene::ISceneManager* smgr)
{
	std::vector<video::SMaterial> materials(kMaterialCount);
	for (s32 m = 0; m < kMaterialCount; ++m)
	{
		// Materials 0 to 39 are solid and 40 to 49 vertex-alpha transparent. Shininess m makes all
		// 50 differ, so the counting driver counts every switch between them.
		materials[m].setMaterialType(m < kFirstTransparent ? video::EMT_SOLID : video::EMT_TRANSPARENT_VERTEX_ALPHA);
		materials[m].setShininess(static_cast<f32>(m));
		materials[m].setFlag(video::EMF_LIGHTING, false);
	}
	std::vector<BenchNode*> nodes;
	u32 seed = 12345;
	for (s32 i = 0; i < kNodeCount; ++i)
	{
		// A fixed-seed linear congruential step, read above its lowest eight bits, gives x from
		// -500 to 499, z from 0 to 999 and a material from 0 to 49. Every scene built gets the
		// same layout.
		seed = seed * 1103515245u + 12345u;
		const f32 x = static_cast<f32>((seed >> 8) % 1000) - 500.0f;
		seed = seed * 1103515245u + 12345u;
		const f32 z = static_cast<f32>((seed >> 8) % 1000);
		seed = seed * 1103515245u + 12345u;
		BenchNode* node = new BenchNode(smgr, core::vector3df(x, 0, z), materials[(seed >> 8) % kMaterialCount]);
		// The root keeps the node alive after this drop; nodes holds plain pointers for the
		// reference loops.
		node->drop();
		nodes.push_back(node);
	}
	smgr->update(0.0f, false);
	return nodes;
}

struct BenchScene
{
	BenchScene()
	{
		// Silences engine logging before the driver and scene manager are built.
		os::Printer::Logger = nullptr;
		driver = new CountingDriver();
		smgr = new scene::CSceneManager(driver, nullptr, nullptr);
		nodes = addBenchNodes(smgr);
	}
	~BenchScene()
	{
		// The scene manager is dropped before the driver it was given.
		smgr->drop();
		driver->drop();
	}

	CountingDriver* driver;
	scene::CSceneManager* smgr;
	std::vector<BenchNode*> nodes;
};

//! The same nodes on an off-screen GL ES device; skipped where this machine has none.
struct GLBenchScene
{
	GLBenchScene()
	{
		device = createDevice(video::EDT_OGLES1, core::dimension2d<s32>(320, 480), 16, false, false, false, nullptr);
		if (!device)
			return;
		os::Printer::Logger = nullptr;
		smgr = device->getSceneManager();
		driver = device->getVideoDriver();
		nodes = addBenchNodes(smgr);
	}
	~GLBenchScene()
	{
		// The device owns its scene manager and driver, so only the device is dropped; when there
		// is no device, nothing was built.
		if (device)
			device->drop();
	}

	DozazeviDevice* device = nullptr;
	scene::ISceneManager* smgr = nullptr;
	video::IVideoDriver* driver = nullptr;
	std::vector<BenchNode*> nodes;
};

void DrawScene_Engine(benchmark::State& state)
{
	BenchScene scene;
	for (auto _ : state)
	{
		scene.driver->resetCounts();
		scene.smgr->drawAll();
	}
	// The counts are reset every iteration, so these come from the last frame alone.
	state.counters["state_changes"] = static_cast<double>(scene.driver->StateChanges);
	state.counters["draws"] = static_cast<double>(scene.driver->Draws);
}

void DrawScene_Reference(benchmark::State& state)
{
	BenchScene scene;
	for (auto _ : state)
	{
		scene.driver->resetCounts();
		// Vector order, with no passes or sorting: each node sets its own material.
		for (BenchNode* node : scene.nodes)
			node->render(nullptr);
	}
	state.counters["state_changes"] = static_cast<double>(scene.driver->StateChanges);
	state.counters["draws"] = static_cast<double>(scene.driver->Draws);
}
void DrawSceneGL_Engine(benchmark::State& state)
{
	GLBenchScene scene;
	if (!scene.device)
	{
		state.SkipWithError("no GL ES context");
		return;
	}
	for (auto _ : state)
	{
		// Both GL versions bracket each frame with beginScene and endScene, so the frame overhead
		// is the same on both sides.
		scene.driver->beginScene();
		scene.smgr->drawAll();
		scene.driver->endScene();
	}
}

void DrawSceneGL_Reference(benchmark::State& state)
{
	GLBenchScene scene;
	if (!scene.device)
	{
		state.SkipWithError("no GL ES context");
		return;
	}
	for (auto _ : state)
	{
		scene.driver->beginScene();
		for (BenchNode* node : scene.nodes)
			node->render(nullptr);
		scene.driver->endScene();
	}
}
} // namespace

BENCHMARK(DrawScene_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawScene_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawSceneGL_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawSceneGL_Reference)->Unit(benchmark::kMicrosecond);
