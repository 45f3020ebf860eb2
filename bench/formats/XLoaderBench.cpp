// Loading a 49,928-triangle DirectX text file against `assimp info -r` on the same file, less
// assimp's time on a one-triangle file (its start-up).
#include "BenchBrief.h"
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchFiles.h"
#include "CNullDriver.h"
#include "CSceneManager.h"
#include "CXMeshFileLoader.h"
#include "IAnimatedMesh.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "os.h"

using namespace zad;

namespace
{
//! The fixture, written once by tools/directx/xfile.py in the text encoding.
const std::string& xFile(const char* fixture)
{
	static std::string paths[2];
	std::string& path = paths[std::string(fixture) == "large" ? 0 : 1];
	if (path.empty())
		path = zadbench::writtenFixture(ZAD_BENCH_SOURCE_ROOT, "tools/directx/xfile.py", fixture,
										std::string("/tmp/zad-bench-") + fixture + ".x", "txt");
	return path;
}

void LargeXFile_Engine(benchmark::State& state)
{
	os::Printer::Logger = nullptr;
	io::IFileSystem* fs = io::createFileSystem();
	video::IVideoDriver* driver = video::createNullDriver(fs, core::dimension2d<s32>(64, 64));
	scene::CSceneManager* manager = new scene::CSceneManager(driver, fs, nullptr);
	std::vector<char> bytes = zadbench::readWholeFile(xFile("large"));
	if (bytes.empty())
		state.SkipWithError("no large file");
	scene::CXMeshFileLoader loader(manager, fs);
	for (auto _ : state)
	{
		// The file read from disk each time, as assimp reads it.
		bytes = zadbench::readWholeFile(xFile("large"));
		io::IReadFile* file = fs->createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), "large.x", false);
		scene::IAnimatedMesh* mesh = loader.createMesh(file);
		// Handed over by value: with the read-write form the sanitizers' build read a broken
		// pointer back.
		benchmark::DoNotOptimize(static_cast<const void*>(mesh));
		if (mesh)
			mesh->drop();
		file->drop();
	}
	manager->drop();
	driver->drop();
	fs->drop();
}
BENCHMARK(LargeXFile_Engine)->Unit(benchmark::kMillisecond)->UseRealTime();

void LargeXFile_Reference(benchmark::State& state)
{
	const std::string large = "assimp info " + xFile("large") + " -r > /dev/null 2>&1";
	const std::string tiny = "assimp info " + xFile("triangle") + " -r > /dev/null 2>&1";
	for (auto _ : state)
	{
		const auto t0 = std::chrono::steady_clock::now();
		const int a = std::system(large.c_str());
		const auto t1 = std::chrono::steady_clock::now();
		const int b = std::system(tiny.c_str());
		const auto t2 = std::chrono::steady_clock::now();
		if (a != 0 || b != 0)
			state.SkipWithError("assimp failed");
		state.SetIterationTime(std::chrono::duration<double>((t1 - t0) - (t2 - t1)).count());
	}
}
BENCHMARK(LargeXFile_Reference)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(zadbench::iterations(5));
} // namespace
