// Skinning 30 meshes of 1,500 vertices and 40 joints per frame (sampling, joint matrices,
// software skinning) against a plain loop doing the same work over the same data; and loading
// the largest MS3D, B3D and MD2 test files against `assimp info -r` on the same files, less
// assimp's time on a one-triangle file of the format (its start-up). A run of assimp lasts a
// couple of milliseconds, of which the loading is a few tenths, so single runs minus a start-up
// measured apart mostly time the machine's noise: both files are run once to warm the caches,
// then in turns, and the reference is the fastest run of the file less the fastest run of the
// one-triangle file. The engine's loads are likewise warmed once and repeated.
#include "BenchBrief.h"
#include "BenchSupport.h"
#include "CB3DMeshFileLoader.h"
#include "CMD2MeshFileLoader.h"
#include "CMS3DMeshFileLoader.h"
#include "CSkinnedMesh.h"
#include "IReadFile.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using namespace zad;
using scene::CSkinnedMesh;
using scene::ISkinnedMesh;

namespace
{
const u32 MESHES = 30;
const u32 VERTICES = 1500;
const u32 JOINTS = 40;
const u32 KEYS = 31;

//! One mesh's data as plain arrays, shared by the engine meshes and the reference loop.
struct SSkinData
{
	std::vector<core::vector3df> rest;
	std::vector<u32> jointA, jointB;
	std::vector<f32> weightA;
	std::vector<s32> parent;
	std::vector<core::vector3df> offset;
	std::vector<std::vector<core::quaternion> > keys; // per joint, one per frame 0..KEYS-1
};

struct SSkinBench
{
	SSkinBench()
	{
		std::mt19937 random(7);
		std::uniform_real_distribution<f32> unit(-1.0f, 1.0f);
		for (u32 v = 0; v < VERTICES; ++v)
		{
			data.rest.push_back(core::vector3df(unit(random), unit(random) * 4.0f, unit(random)));
			const u32 a = random() % JOINTS;
			data.jointA.push_back(a);
			data.jointB.push_back(a ? a - 1 : 1);
			data.weightA.push_back(0.5f + 0.5f * std::fabs(unit(random)));
		}
		data.keys.resize(JOINTS);
		for (u32 j = 0; j < JOINTS; ++j)
		{
			data.parent.push_back(j ? static_cast<s32>((j - 1) / 2) : -1);
			data.offset.push_back(core::vector3df(0.0f, j ? 0.1f : 0.0f, 0.0f));
			for (u32 k = 0; k < KEYS; ++k)
				data.keys[j].push_back(core::quaternion(unit(random) * 0.3f, unit(random) * 0.3f, unit(random) * 0.3f));
		}
		for (u32 m = 0; m < MESHES; ++m)
			meshes.push_back(build());
		// The reference's bind inverses: the joints' bind transforms are pure offsets.
		for (u32 j = 0; j < JOINTS; ++j)
		{
			core::vector3df bind = data.offset[j];
			for (s32 p = data.parent[j]; p >= 0; p = data.parent[p])
				bind += data.offset[p];
			inverseBind.push_back(-bind);
		}
		output.resize(static_cast<size_t>(MESHES) * VERTICES);
		// Each mesh of the reference has its own copy of the vertex data, as each engine mesh
		// has its own weights: both loops stream the same amount of memory.
		perMesh.assign(MESHES, data);
	}
	~SSkinBench()
	{
		for (CSkinnedMesh* m : meshes)
			m->drop();
	}

	CSkinnedMesh* build() const
	{
		CSkinnedMesh* mesh = new CSkinnedMesh();
		scene::SSkinMeshBuffer* buffer = mesh->createBuffer();
		for (const core::vector3df& p : data.rest)
			buffer->standardVertices.push_back(
				video::S3DVertex(p, core::vector3df(0, 0, 1), video::SColor(0xFFFFFFFFu), core::vector2df()));
		std::vector<ISkinnedMesh::SJoint*> joints;
		for (u32 j = 0; j < JOINTS; ++j)
		{
			ISkinnedMesh::SJoint* joint = mesh->createJoint(data.parent[j] >= 0 ? joints[data.parent[j]] : nullptr);
			joint->localTransform.setTranslation(data.offset[j]);
			joint->posePosition = data.offset[j];
			for (u32 k = 0; k < KEYS; ++k)
			{
				ISkinnedMesh::SRotationKey* key = mesh->createRotationKey(joint);
				key->frame = static_cast<f32>(k);
				key->rotation = data.keys[j][k];
			}
			joints.push_back(joint);
		}
		for (u32 v = 0; v < VERTICES; ++v)
		{
			scene::SSkinWeight* w = mesh->createWeight(joints[data.jointA[v]]);
			w->vertexIndex = v;
			w->influence = data.weightA[v];
			w = mesh->createWeight(joints[data.jointB[v]]);
			w->vertexIndex = v;
			w->influence = 1.0f - data.weightA[v];
		}
		mesh->finalize();
		return mesh;
	}

	SSkinData data;
	std::vector<SSkinData> perMesh;
	std::vector<CSkinnedMesh*> meshes;
	std::vector<core::vector3df> inverseBind;
	std::vector<core::vector3df> output;
};

SSkinBench& skinBench()
{
	static SSkinBench s;
	return s;
}

void Skin30Meshes_Engine(benchmark::State& state)
{
	SSkinBench& b = skinBench();
	f32 frame = 0.0f;
	for (auto _ : state)
	{
		frame = frame >= KEYS - 2 ? 0.25f : frame + 0.5f;
		for (CSkinnedMesh* m : b.meshes)
		{
			m->animateMesh(frame, 1.0f);
			m->skinMesh();
		}
		benchmark::DoNotOptimize(b.meshes[0]->getMeshBuffer(0u)->getVertices());
	}
	state.counters["vertices"] = static_cast<double>(MESHES * VERTICES);
}
BENCHMARK(Skin30Meshes_Engine)->Unit(benchmark::kMicrosecond);

void Skin30Meshes_Reference(benchmark::State& state)
{
	SSkinBench& b = skinBench();
	std::vector<core::matrix4> global(JOINTS), pull(JOINTS);
	f32 frame = 0.0f;
	for (auto _ : state)
	{
		frame = frame >= KEYS - 2 ? 0.25f : frame + 0.5f;
		const u32 k = static_cast<u32>(std::ceil(frame));
		const f32 t = (frame - k) / (static_cast<f32>(k) - 1.0f - k);
		for (u32 m = 0; m < MESHES; ++m)
		{
			const SSkinData& d = b.perMesh[m];
			for (u32 j = 0; j < JOINTS; ++j)
			{
				core::quaternion q;
				q.slerp(d.keys[j][k], d.keys[j][k - 1], t);
				core::matrix4 local(core::matrix4::EM4CONST_NOTHING);
				CSkinnedMesh::makeJointRotationMatrix(q, local);
				local[12] = d.offset[j].X;
				local[13] = d.offset[j].Y;
				local[14] = d.offset[j].Z;
				global[j] = d.parent[j] >= 0 ? global[d.parent[j]] * local : local;
				core::matrix4 inverse;
				inverse.setTranslation(b.inverseBind[j]);
				global[j].mult34(inverse, pull[j]);
			}
			core::vector3df* out = &b.output[static_cast<size_t>(m) * VERTICES];
			for (u32 v = 0; v < VERTICES; ++v)
			{
				core::vector3df pa, pb;
				pull[d.jointA[v]].transformVect(pa, d.rest[v]);
				pull[d.jointB[v]].transformVect(pb, d.rest[v]);
				out[v] = pa * d.weightA[v] + pb * (1.0f - d.weightA[v]);
			}
		}
		benchmark::DoNotOptimize(b.output.data());
	}
	state.counters["vertices"] = static_cast<double>(MESHES * VERTICES);
}
BENCHMARK(Skin30Meshes_Reference)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// Loading

struct SLoadFiles
{
	SLoadFiles() : folder("skinnedbench")
	{
		const std::string command =
			"/usr/bin/python3 " + std::string(ZAD_BENCH_SOURCE_DIR) + "/make_skinned_bench.py " + folder.path() +
			(zadbench::brief() ? " --brief" : "") + " >/dev/null 2>&1";
		ready = !folder.path().empty() && std::system(command.c_str()) == 0;
	}
	std::string path(const char* name) const { return folder.path() + "/" + name; }
	zadbench::ScratchFolder folder;
	bool ready = false;
};

SLoadFiles& loadFiles()
{
	static SLoadFiles s;
	return s;
}

std::vector<u8> readBytes(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<u8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

c8* copyOf(const std::vector<u8>& bytes)
{
	c8* copy = new c8[bytes.size()];
	std::copy(bytes.begin(), bytes.end(), copy);
	return copy;
}

void loadWithEngine(benchmark::State& state, scene::IMeshLoader* loader, const char* file)
{
	const std::vector<u8> bytes = readBytes(loadFiles().path(file));
	if (bytes.empty())
	{
		state.SkipWithError("test file missing (openarena-085-data, mm3d)");
		loader->drop();
		return;
	}
	// One untimed load, as assimp's warm-up run.
	io::IReadFile* warmRead = io::createMemoryReadFile(copyOf(bytes), static_cast<s32>(bytes.size()), file, true);
	if (scene::IAnimatedMesh* warm = loader->createMesh(warmRead))
		warm->drop();
	warmRead->drop();
	for (auto _ : state)
	{
		const auto start = std::chrono::steady_clock::now();
		io::IReadFile* read = io::createMemoryReadFile(copyOf(bytes), static_cast<s32>(bytes.size()), file, true);
		scene::IAnimatedMesh* mesh = loader->createMesh(read);
		read->drop();
		if (!mesh)
		{
			state.SkipWithError("the engine did not load the file");
			break;
		}
		mesh->drop();
		state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
	}
	loader->drop();
}

double assimpSeconds(const std::string& path)
{
	const std::string command = "assimp info " + path + " -r >/dev/null 2>&1";
	const auto start = std::chrono::steady_clock::now();
	const int status = std::system(command.c_str());
	const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	return status == 0 ? seconds : -1.0;
}

void loadWithAssimp(benchmark::State& state, const char* file, const char* tiny)
{
	const std::string path = loadFiles().path(file);
	const std::string tinyPath = loadFiles().path(tiny);
	if (readBytes(path).empty())
	{
		state.SkipWithError("test file missing (openarena-085-data, mm3d)");
		return;
	}
	// A brief run checks that assimp and the files work: one turn, no warm-up.
	const int runs = zadbench::brief() ? 1 : 25;
	const int first = zadbench::brief() ? 0 : -1;
	double fastest = 1e9;
	double startUp = 1e9;
	for (int i = first; i < runs; ++i)
	{
		const double tinySeconds = assimpSeconds(tinyPath);
		const double seconds = assimpSeconds(path);
		if (seconds < 0.0 || tinySeconds < 0.0)
		{
			state.SkipWithError("assimp failed");
			return;
		}
		// Run -1 warms the caches.
		if (i < 0)
			continue;
		startUp = std::min(startUp, tinySeconds);
		fastest = std::min(fastest, seconds);
	}
	for (auto _ : state)
		state.SetIterationTime(std::max(fastest - startUp, 1e-6));
	state.counters["run_ms"] = fastest * 1e3;
	state.counters["startup_ms"] = startUp * 1e3;
}

void LoadMS3D_Engine(benchmark::State& state)
{
	loadWithEngine(state, new scene::CMS3DMeshFileLoader(nullptr), "real/gargoyle.ms3d");
}
void LoadMS3D_Reference(benchmark::State& state)
{
	loadWithAssimp(state, "real/gargoyle.ms3d", "tiny.ms3d");
}
void LoadB3D_Engine(benchmark::State& state)
{
	loadWithEngine(state, new scene::CB3DMeshFileLoader(nullptr), "grid.b3d");
}
void LoadB3D_Reference(benchmark::State& state)
{
	loadWithAssimp(state, "grid.b3d", "tiny.b3d");
}
void LoadMD2_Engine(benchmark::State& state)
{
	loadWithEngine(state, new scene::CMD2MeshFileLoader(), "real/smarine_upper.md2");
}
void LoadMD2_Reference(benchmark::State& state)
{
	loadWithAssimp(state, "real/smarine_upper.md2", "tiny.md2");
}
BENCHMARK(LoadMS3D_Engine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(zadbench::iterations(50));
BENCHMARK(LoadMS3D_Reference)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(zadbench::iterations(50));
BENCHMARK(LoadB3D_Engine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(zadbench::iterations(50));
BENCHMARK(LoadB3D_Reference)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(zadbench::iterations(50));
BENCHMARK(LoadMD2_Engine)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(zadbench::iterations(50));
BENCHMARK(LoadMD2_Reference)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(zadbench::iterations(50));
} // namespace
