// Skinning 30 characters of 1,500 vertices and 40 joints per frame against a plain loop doing
// the same matrix and matrix-vector work over the same data; and the draws per frame of 200
// static meshes of 20 materials in the GL ES driver after batching.
#include "AppPath.h"
#include "BenchSupport.h"
#include "CColladaDatabase.h"
#include "CNullDriver.h"
#include "CResFileManager.h"
#include "CZadDeviceSDL.h"
#include "ColladaDeformableMeshes.h"
#include "ICameraSceneNode.h"
#include "IFileSystem.h"
#include "ISceneManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zad;

namespace
{
// Built once through characters(): a script writes the scene into a scratch folder, the scene is
// constructed on a null driver, every skinned mesh in it is collected, each mesh's position output
// is redirected into a vector of its own, and the plain arrays for the reference loop are filled.
// Any failure returns early and leaves meshes empty, so the benchmarks, which require exactly 30
// meshes, skip.
struct SCharacters
{
	SCharacters() : folder("meshbench")
	{
		const std::string command = "/usr/bin/python3 " + std::string(ZAD_BENCH_SOURCE_DIR) + "/make_mesh_bench.py " + folder.path();
		if (folder.path().empty() || std::system(command.c_str()) != 0)
			return;
		// The application path is the scratch folder with a trailing slash, set before the file
		// system and the scene load so that "characters.bdae" is found there.
		std::snprintf(g_appPath, sizeof(g_appPath), "%s/", folder.path().c_str());
		fs = io::createFileSystem();
		driver = video::createNullDriver(fs, core::dimension2d<s32>(320, 480));
		manager = new collada::CResFileManager(nullptr);
		manager->setServices(fs, driver);
		root = collada::CColladaDatabase::constructScene("characters.bdae", false, &collada::CColladaDatabase::DefaultFactory);
		if (!root)
			return;
		collect(root);
		for (scene::CColladaSkinnedMesh* m : meshes)
		{
			collada::CMeshBufferProxy* const proxy = static_cast<collada::CMeshBufferProxy*>(m->getMeshBuffer(0));
			const u32 start = proxy->getVertexIndexStart();
			const u32 end = proxy->getVertexIndexEnd();
			// Each output holds (end - start) vertices of three floats. The pointer is moved back
			// by start * 3 so that vertex index start lands on element 0: with start 1500 and end
			// 3000 the buffer has 4500 floats and vertex 1500 writes at data()[0]. Moving a
			// std::vector keeps its heap buffer, so growing outputs leaves earlier pointers valid.
			outputs.emplace_back(static_cast<size_t>(end - start) * 3);
			proxy->getStreams().Position.Pointer = outputs.back().data() - static_cast<size_t>(start) * 3;
			// A stride of 12 bytes is three packed f32, matching the size of the vector.
			proxy->getStreams().Position.Stride = 12;
		}
		prepareReference();
	}
	// Depth-first walk that appends, in tree order, the skinned mesh of every mesh node that has
	// one.
	void collect(scene::ISceneNode* n)
	{
		if (auto* node = dynamic_cast<scene::CColladaMeshSceneNode*>(n))
			if (auto* skin = dynamic_cast<scene::CColladaSkinnedMesh*>(node->getMesh()))
				meshes.push_back(skin);
		for (auto it = n->getChildren().begin(); it != n->getChildren().end(); ++it)
			collect(*it);
	}
	//! The same data as plain arrays: source positions, counts, packed influences, weights,
	//! joint and inverse bind matrices.
	void prepareReference()
	{
		// Only meshes[0]'s data is read; the reference loop then runs that same data once per
		// character.
		if (meshes.empty())
			return;
		scene::CColladaSkinnedMesh* const m = meshes[0];
		const collada::CColladaDatabase& db = m->getDatabase();
		const collada::SSkin skin = db.getController("char").skin();
		scene::IMeshBuffer* const source = m->getSourceMesh()->getMeshBuffer(0);
		// Vertices are read from index 0 up to the end index, not from the proxy's start index.
		const u32 n = source->getVertexIndexEnd();
		for (u32 v = 0; v < n; ++v)
		{
			const core::vector3df p = source->getPosition(v);
			positions.insert(positions.end(), {p.X, p.Y, p.Z});
			counts.push_back(skin.influenceCounts().readU8(v));
		}
		u32 total = 0;
		for (u8 c : counts)
			total += c;
		u32 maxWeight = 0;
		for (u32 k = 0; k < total; ++k)
		{
			// Each packed word holds a weight index in its high 16 bits and a joint index in its
			// low 16 bits, as the reference loop decodes it. The largest weight index decides how
			// many weights to read.
			influences.push_back(skin.influences().readU32(4 * k));
			maxWeight = std::max(maxWeight, influences.back() >> 16);
		}
		// The weights table is read up to and including maxWeight, four bytes apart.
		for (u32 k = 0; k <= maxWeight; ++k)
			weights.push_back(skin.weights().readF32(4 * k));
		// The matrix cache must be prepared before its size and entries are read. joints keeps
		// pointers rather than copies, so the reference reads whatever those matrices hold when it
		// runs.
		m->prepareSkeletonMtxCache();
		for (u32 j = 0; j < m->getMatrixCache().size(); ++j)
		{
			joints.push_back(m->getMatrixCache()[j].JointTransform);
			for (u32 k = 0; k < 16; ++k)
				inverse.push_back(skin.inverseBindMatrices().readF32(64 * j + 4 * k));
		}
		// Twelve floats per joint make the 4 x 3 skinning matrix; reference gets one output block
		// per character.
		matrices.resize(joints.size() * 12);
		reference.resize(positions.size() * meshes.size());
	}

	zadbench::ScratchFolder folder;
	io::IFileSystem* fs = nullptr;
	video::IVideoDriver* driver = nullptr;
	collada::CResFileManager* manager = nullptr;
	scene::ISceneNode* root = nullptr;
	std::vector<scene::CColladaSkinnedMesh*> meshes;
	std::vector<std::vector<f32> > outputs;
	std::vector<f32> positions, weights, inverse, matrices, reference;
	std::vector<u8> counts;
	std::vector<u32> influences;
	std::vector<const core::matrix4*> joints;
};

SCharacters& characters()
{
	static SCharacters s;
	return s;
}

void Skin30Characters_Engine(benchmark::State& state)
{
	SCharacters& c = characters();
	if (c.meshes.size() != 30)
	{
		state.SkipWithError("characters not built");
		return;
	}
	u32 t = 0;
	for (auto _ : state)
	{
		for (scene::CColladaSkinnedMesh* m : c.meshes)
		{
			// t rises by one each iteration. skin(0) writes through the redirected position stream
			// into outputs.
			m->onAnimate(t);
			m->skin(0);
		}
		++t;
		benchmark::DoNotOptimize(c.outputs[0].data());
	}
	// Vertices of one character times the character count; at 1,500 vertices each this gives
	// 45,000.
	state.counters["vertices"] = static_cast<double>(c.positions.size() / 3 * c.meshes.size());
}
BENCHMARK(Skin30Characters_Engine)->Unit(benchmark::kMicrosecond);

void Skin30Characters_Reference(benchmark::State& state)
{
	SCharacters& c = characters();
	if (c.meshes.size() != 30)
	{
		state.SkipWithError("characters not built");
		return;
	}
	const size_t vertices = c.positions.size() / 3;
	for (auto _ : state)
	{
		for (size_t ch = 0; ch < c.meshes.size(); ++ch)
		{
			// Joint times inverse bind, upper 4 x 3 parts, per character and frame.
			for (size_t j = 0; j < c.joints.size(); ++j)
			{
				const f32* a = c.joints[j]->pointer();
				const f32* b = &c.inverse[16 * j];
				f32* m = &c.matrices[12 * j];
				// a is read column-major (a[4 * col + row]). The fourth row of the inverse bind is
				// taken as 0, 0, 0, 1: it adds nothing to the first three columns and only a's
				// translation to the fourth.
				for (u32 col = 0; col < 4; ++col)
					for (u32 row = 0; row < 3; ++row)
						m[3 * col + row] = a[row] * b[4 * col] + a[4 + row] * b[4 * col + 1] +
										   a[8 + row] * b[4 * col + 2] + (col == 3 ? a[12 + row] : 0.0f);
			}
			const u32* influence = c.influences.data();
			f32* out = &c.reference[ch * vertices * 3];
			for (size_t v = 0; v < vertices; ++v)
			{
				const f32 px = c.positions[3 * v], py = c.positions[3 * v + 1], pz = c.positions[3 * v + 2];
				f32 x = 0, y = 0, z = 0;
				for (u32 k = 0; k < c.counts[v]; ++k)
				{
					// The low 16 bits select the joint matrix and the high 16 bits select the
					// weight, the packing read in prepareReference.
					const u32 word = influence[k];
					const f32 w = c.weights[word >> 16];
					const f32* m = &c.matrices[12 * (word & 0xffffu)];
					// Columns 0 to 2 of the 4 x 3 matrix scale the position and column 3,
					// m[9..11], adds the translation.
					x += w * (m[0] * px + m[3] * py + m[6] * pz + m[9]);
					y += w * (m[1] * px + m[4] * py + m[7] * pz + m[10]);
					z += w * (m[2] * px + m[5] * py + m[8] * pz + m[11]);
				}
				// The packed influences are consecutive per vertex, so the cursor advances by this
				// vertex's count.
				influence += c.counts[v];
				out[3 * v] = x;
				out[3 * v + 1] = y;
				out[3 * v + 2] = z;
			}
		}
		benchmark::DoNotOptimize(c.reference.data());
	}
}
BENCHMARK(Skin30Characters_Reference)->Unit(benchmark::kMicrosecond);

//! A module switch on a 5-category character: the module is built and every merged buffer
//! rebuilt.
void ModuleSwitch5Categories(benchmark::State& state)
{
	SCharacters& c = characters();
	// A non-null file system means the characters' setup got that far, so the scratch folder and
	// application path are already in place.
	scene::ISceneNode* const root =
		c.fs ? collada::CColladaDatabase::constructScene("modular5.bdae", false, &collada::CColladaDatabase::DefaultFactory)
			 : nullptr;
	scene::ISceneNode* const character = root ? root->getSceneNodeFromUID("character") : nullptr;
	collada::CModularSkinnedMeshSceneNode* const node =
		character ? dynamic_cast<collada::CModularSkinnedMeshSceneNode*>(*character->getChildren().begin()) : nullptr;
	if (!node)
	{
		if (root)
			root->drop();
		state.SkipWithError("modular character not built");
		return;
	}
	s32 module = 0;
	for (auto _ : state)
	{
		// Alternating between modules 0 and 1 makes every iteration a real switch of category 2.
		module = 1 - module;
		node->setCategoryModule(2, module);
	}
	// Reports the material count left by the last switch.
	state.counters["buffers"] = node->getMaterialCount();
	root->drop();
}
BENCHMARK(ModuleSwitch5Categories)->Unit(benchmark::kMicrosecond);

//! 200 static meshes of 20 materials drawn by the GL ES driver: draw calls per frame, with the
//! driver's batching on as the application switches it on at start (argument 1) and with the
//! driver's default options, batching off (argument 0).
void DrawStatics200(benchmark::State& state)
{
	zadbench::ScratchFolder folder("meshstatics");
	const std::string command = "/usr/bin/python3 " + std::string(ZAD_BENCH_SOURCE_DIR) + "/make_mesh_bench.py " + folder.path();
	if (folder.path().empty() || std::system(command.c_str()) != 0)
	{
		state.SkipWithError("scene not written");
		return;
	}
	DozazeviDevice* const device =
		createDevice(video::EDT_OGLES1, core::dimension2d<s32>(320, 480), 16, false, false, false, nullptr);
	if (!device)
	{
		state.SkipWithError("no GL ES context");
		return;
	}
	// The application path is set only once the device exists and before the scene is built from
	// the scratch folder.
	std::snprintf(g_appPath, sizeof(g_appPath), "%s/", folder.path().c_str());
	scene::ISceneManager* const smgr = device->getSceneManager();
	video::IVideoDriver* const driver = device->getVideoDriver();
	scene::ISceneNode* const root = collada::CColladaDatabase::constructScene("statics.bdae");
	if (!root)
	{
		device->drop();
		state.SkipWithError("scene not built");
		return;
	}
	smgr->getRootSceneNode()->addChild(root);
	root->drop();
	smgr->setActiveCamera(smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -2), core::vector3df(0, 0, 2)));
	// Argument 1 switches batching on and argument 0 leaves it off, one run each.
	driver->setOption(video::EDO_BATCHING, state.range(0) != 0);
	u32 draws = 0;
	for (auto _ : state)
	{
		driver->beginScene();
		driver->clearBuffers(3);
		smgr->drawAll();
		driver->endScene();
		// Only the last frame's count is kept, so the counter is draws per frame, not a total.
		draws = driver->getDrawCallCount();
	}
	state.counters["draws_per_frame"] = draws;
	device->drop();
}
BENCHMARK(DrawStatics200)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
} // namespace
