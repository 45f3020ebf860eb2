// Loading a large binary OGRE mesh (60,025 vertices, 119,072 triangles) against fread of the
// same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "CNullDriver.h"
#include "COgreMeshFileLoader.h"
#include "IAnimatedMesh.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "os.h"

using namespace zad;

namespace
{
//! The large mesh, written once by tools/ogre/ogre_mesh.py.
const std::string& largeMeshPath()
{
	static const std::string path =
		zadbench::writtenFixture(ZAD_BENCH_SOURCE_ROOT, "tools/ogre/ogre_mesh.py", "large", "/tmp/zad-bench-large.mesh");
	return path;
}

void LargeOgreMesh_Engine(benchmark::State& state)
{
	os::Printer::Logger = nullptr;
	io::IFileSystem* fs = io::createFileSystem();
	video::IVideoDriver* driver = video::createNullDriver(fs, core::dimension2d<s32>(64, 64));
	std::vector<char> bytes = zadbench::readWholeFile(largeMeshPath());
	if (bytes.empty())
		state.SkipWithError("no large mesh");
	scene::COgreMeshFileLoader loader(fs, driver);
	for (auto _ : state)
	{
		// Read from the file as the engine does: open, load, drop.
		io::IReadFile* file = fs->createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), "/tmp/x.mesh", false);
		scene::IAnimatedMesh* mesh = loader.createMesh(file);
		// Handed over by value: with the read-write form the sanitizers' build read a broken
		// pointer back.
		benchmark::DoNotOptimize(static_cast<const void*>(mesh));
		if (mesh)
			mesh->drop();
		file->drop();
	}
	driver->drop();
	fs->drop();
}
BENCHMARK(LargeOgreMesh_Engine)->Unit(benchmark::kMillisecond);

void LargeOgreMesh_Reference(benchmark::State& state)
{
	const std::string path = largeMeshPath();
	for (auto _ : state)
	{
		std::vector<char> bytes = zadbench::readWholeFile(path);
		benchmark::DoNotOptimize(bytes.data());
	}
}
BENCHMARK(LargeOgreMesh_Reference)->Unit(benchmark::kMillisecond);
} // namespace
