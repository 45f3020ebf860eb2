// Loading a 5 MB ".bdae" scene in place (read into memory, relocated, post-processed) against
// only reading the same bytes with fread; the streamed load against the in-place load; building
// a scene of 500 nodes against making and linking 500 empty nodes by hand. The scenes are
// written by the shared fixture writer when the program starts.
#include "AppPath.h"
#include "CColladaDatabase.h"
#include "CEmptySceneNode.h"
#include "CMemoryReadFile.h"
#include "CNullDriver.h"
#include "CResFileManager.h"
#include "IFileSystem.h"
#include "ISceneNode.h"

#include "ColladaBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace zad;

namespace
{
using colladabench::SServices;
using colladabench::services;

// Reads the whole file in one fread after seeking to the end for its size. A file that won't open,
// or a read that comes up short, gives an empty vector, so callers see zero bytes rather than a
// partial scene.
std::vector<char> readWithFread(const std::string& path)
{
	std::vector<char> bytes;
	FILE* const f = std::fopen(path.c_str(), "rb");
	if (!f)
		return bytes;
	std::fseek(f, 0, SEEK_END);
	bytes.resize(static_cast<size_t>(std::ftell(f)));
	std::fseek(f, 0, SEEK_SET);
	if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
		bytes.clear();
	std::fclose(f);
	return bytes;
}

// Wraps the caller's buffer in a memory read file named "large.bdae", loads it, then unloads it
// under that same name. The result only says whether load returned something.
bool loadInPlace(SServices& s, std::vector<char>& bytes)
{
	io::IReadFile* const file = new io::CMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), "large.bdae", false);
	const bool loaded = s.manager->load(file, false, nullptr, true) != nullptr;
	// The unload name must match the name given to the memory file. Otherwise the manager would
	// keep the scene, and the next iteration would not pay a full load.
	s.manager->unload("large.bdae", true);
	file->drop();
	return loaded;
}
} // namespace

static void LoadInPlace_Engine(benchmark::State& state)
{
	SServices& s = services();
	for (auto _ : state)
	{
		// The fread is inside the timed loop. The gap to LoadInPlace_Reference, which times the
		// same read alone, is therefore the in-memory load work.
		std::vector<char> bytes = readWithFread(s.path("large.bdae"));
		if (!loadInPlace(s, bytes))
			state.SkipWithError("the scene did not load");
	}
	// Measured once more after the timed loop, so it does not count toward the timing. It is in
	// decimal megabytes: 5,000,000 bytes shows as 5.0.
	state.counters["MB"] = static_cast<double>(readWithFread(s.path("large.bdae")).size()) / 1e6;
}
BENCHMARK(LoadInPlace_Engine)->Unit(benchmark::kMillisecond);

static void LoadInPlace_Reference(benchmark::State& state)
{
	SServices& s = services();
	for (auto _ : state)
	{
		std::vector<char> bytes = readWithFread(s.path("large.bdae"));
		// Keeps the read buffer observable so the read cannot be dropped as unused.
		benchmark::DoNotOptimize(bytes.data());
	}
}
BENCHMARK(LoadInPlace_Reference)->Unit(benchmark::kMillisecond);

static void LoadStreamed_Engine(benchmark::State& state)
{
	SServices& s = services();
	for (auto _ : state)
	{
		// Opens the scene by name. Services set g_appPath to the scratch folder, so the name
		// resolves to the same file the in-place runs read.
		if (!s.manager->load("large.bdae"))
			state.SkipWithError("the scene did not load");
		s.manager->unload("large.bdae", true);
	}
}
BENCHMARK(LoadStreamed_Engine)->Unit(benchmark::kMillisecond);

//! The in-place load (with its fread) is the reference of the streamed load.
static void LoadStreamed_Reference(benchmark::State& state)
{
	SServices& s = services();
	for (auto _ : state)
	{
		std::vector<char> bytes = readWithFread(s.path("large.bdae"));
		if (!loadInPlace(s, bytes))
			state.SkipWithError("the scene did not load");
	}
}
BENCHMARK(LoadStreamed_Reference)->Unit(benchmark::kMillisecond);

static void Construct500Nodes_Engine(benchmark::State& state)
{
	SServices& s = services();
	// The services are one shared static, so switching auto-unload off here also leaves it off for
	// every benchmark that runs after this one.
	s.manager->setAutoUnload(false);
	const collada::CColladaDatabase db("nodes.bdae");
	for (auto _ : state)
	{
		// Every iteration builds a fresh tree and drops its root, so both building and releasing
		// the nodes are timed.
		scene::ISceneNode* const root = db.constructScene();
		if (!root)
			state.SkipWithError("the scene did not build");
		else
			root->drop();
	}
}
BENCHMARK(Construct500Nodes_Engine)->Unit(benchmark::kMicrosecond);

//! The same tree made by hand: 500 empty nodes named, placed and linked with fan-out 4.
static void Construct500Nodes_Reference(benchmark::State& state)
{
	for (auto _ : state)
	{
		scene::ISceneNode* const root = new scene::CEmptySceneNode(-1);
		std::vector<scene::ISceneNode*> nodes(500);
		char name[32];
		for (int i = 0; i < 500; ++i)
		{
			nodes[i] = new scene::CEmptySceneNode(-1);
			std::snprintf(name, sizeof(name), "node %d", i);
			nodes[i]->setName(name);
			nodes[i]->setPosition(core::vector3df(static_cast<f32>(i), i * 0.5f, static_cast<f32>(-i)));
			nodes[i]->setRotation(core::quaternion());
			nodes[i]->setScale(core::vector3df(1.0f, 1.0f, 1.0f));
			// Node 0 hangs off the root, and node i goes under node (i - 1) / 4. Nodes 1 to 4 land
			// under node 0, and nodes 5 to 8 under node 1.
			scene::ISceneNode* const parent = i ? nodes[(i - 1) / 4] : root;
			parent->addChild(nodes[i]);
			// Dropping the node right after addChild leaves the parent's reference as its only
			// one. Dropping the root then frees the whole tree.
			nodes[i]->drop();
		}
		root->drop();
	}
}
BENCHMARK(Construct500Nodes_Reference)->Unit(benchmark::kMicrosecond);

// The same build-and-drop loop as the 500-node case, run on the 5 MB scene. It has no hand-made
// reference.
static void Construct5MBScene_Engine(benchmark::State& state)
{
	SServices& s = services();
	s.manager->setAutoUnload(false);
	const collada::CColladaDatabase db("large.bdae");
	for (auto _ : state)
	{
		scene::ISceneNode* const root = db.constructScene();
		if (!root)
			state.SkipWithError("the scene did not build");
		else
			root->drop();
	}
}
BENCHMARK(Construct5MBScene_Engine)->Unit(benchmark::kMicrosecond);
