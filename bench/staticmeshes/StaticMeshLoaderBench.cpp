// The static mesh loaders against references on the same files. 3DS (glmark2's asteroid-high
// and horse) and a 100,000-facet binary STL against "assimp info -r", less assimp's time on a
// one-triangle file of the same format (its start-up); the four formats that only our writers
// produce, at about 1 MB, against reading the same bytes with fread. The DMF reader, a text
// format, is judged against a bare loop over the same bytes (DmfText_Reference): the file read,
// cut into lines and the lines into ";" fields, each field trimmed and every number in it
// converted with the exact reader (std::from_chars, which the loader also takes for what its
// short path leaves); target: engine / reference at most 1.3. Files are made when the program
// starts (make_static_mesh_bench.py), small ones in the brief run.
#include "BenchBrief.h"
#include "C3DSMeshFileLoader.h"
#include "CCSMLoader.h"
#include "CDMFLoader.h"
#include "CLMTSMeshFileLoader.h"
#include "CMY3DMeshFileLoader.h"
#include "CNullDriver.h"
#include "CSTLMeshFileLoader.h"
#include "CSceneManager.h"
#include "IAnimatedMesh.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "os.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace zad;

namespace
{
const std::string kGlmarkModels = "/usr/share/glmark2/models/";

const std::string& files()
{
	static std::string folder;
	static zadbench::ScratchFolder kept("staticmeshbench");
	if (!folder.empty() || kept.path().empty())
		return folder;
	const std::string command = std::string("/usr/bin/python3 ") + ZAD_BENCH_SOURCE_DIR +
								"/make_static_mesh_bench.py " + kept.path() + (zadbench::brief() ? " --brief" : "") +
								" >/dev/null 2>&1";
	if (std::system(command.c_str()) == 0)
		folder = kept.path();
	return folder;
}

std::vector<unsigned char> readFile(const std::string& path)
{
	std::vector<unsigned char> bytes;
	FILE* f = std::fopen(path.c_str(), "rb");
	if (!f)
		return bytes;
	unsigned char chunk[65536];
	size_t n;
	while ((n = std::fread(chunk, 1, sizeof(chunk), f)) > 0)
		bytes.insert(bytes.end(), chunk, chunk + n);
	std::fclose(f);
	return bytes;
}

//! A scene manager over a null driver, quiet.
struct Services
{
	Services()
	{
		os::Printer::Logger = nullptr;
		os::Printer::setLogLevel(ELL_NONE);
		fs = io::createFileSystem();
		driver = new video::CNullDriver(fs, core::dimension2d<s32>(320, 480));
		manager = new scene::CSceneManager(driver, fs, nullptr);
	}
	io::IFileSystem* fs;
	video::CNullDriver* driver;
	scene::CSceneManager* manager;
};

Services& services()
{
	static Services s;
	return s;
}

scene::IMeshLoader* makeLoader(const std::string& kind)
{
	Services& s = services();
	if (kind == "3ds")
		return new scene::C3DSMeshFileLoader(s.manager, s.fs);
	if (kind == "stl")
		return new scene::CSTLMeshFileLoader();
	if (kind == "dmf")
		return new scene::CDMFLoader(s.manager, s.fs);
	if (kind == "lmts")
		return new scene::CLMTSMeshFileLoader(s.fs, s.driver, s.manager->getParameters());
	if (kind == "csm")
		return new scene::CCSMLoader(s.manager, s.fs);
	return new scene::CMY3DMeshFileLoader(s.manager, s.fs);
}

//! Reads the file as the reference does and loads it from memory. With manualTime the
//! iteration's wall-clock time is reported as manual time, to pair with a reference that
//! reports its own.
void engineLoad(benchmark::State& state, const std::string& path, const std::string& kind, bool manualTime = false)
{
	scene::IMeshLoader* loader = makeLoader(kind);
	for (auto _ : state)
	{
		const auto start = std::chrono::steady_clock::now();
		std::vector<unsigned char> bytes = readFile(path);
		io::IReadFile* file = io::createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()),
														 ("bench." + kind).c_str(), false);
		scene::IAnimatedMesh* mesh = loader->createMesh(file);
		file->drop();
		if (!mesh || mesh->getMeshBufferCount() == 0)
		{
			state.SkipWithError("the loader refused the file");
			break;
		}
		mesh->drop();
		if (manualTime)
			state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
	}
	loader->drop();
}

double secondsOf(const std::string& command)
{
	const auto start = std::chrono::steady_clock::now();
	const int status = std::system(command.c_str());
	const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
	return status == 0 ? took.count() : -1.0;
}

//! assimp's time on the file less its time on the one-triangle file, as manual time.
void assimpLoad(benchmark::State& state, const std::string& path, const std::string& triangle)
{
	for (auto _ : state)
	{
		const double full = secondsOf("assimp info '" + path + "' -r >/dev/null 2>&1");
		const double fixed = secondsOf("assimp info '" + triangle + "' -r >/dev/null 2>&1");
		if (full < 0.0 || fixed < 0.0)
		{
			state.SkipWithError("assimp failed");
			break;
		}
		state.SetIterationTime(full > fixed ? full - fixed : 1e-6);
	}
}

void freadOnly(benchmark::State& state, const std::string& path)
{
	for (auto _ : state)
	{
		std::vector<unsigned char> bytes = readFile(path);
		benchmark::DoNotOptimize(bytes.data());
	}
}

bool isBlank(char c)
{
	return c == ' ' || c == '\t' || c == '\r';
}

//! Lines cut at "\n", fields at ";", each field trimmed and converted when it holds a number:
//! an integer when it has no fraction or exponent, otherwise a float.
void splitAndConvert(benchmark::State& state, const std::string& path)
{
	for (auto _ : state)
	{
		const std::vector<unsigned char> bytes = readFile(path);
		const char* p = reinterpret_cast<const char*>(bytes.data());
		const char* const end = p + bytes.size();
		double sum = 0.0;
		size_t numbers = 0;
		while (p < end)
		{
			const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
			if (!lineEnd)
				lineEnd = end;
			while (p < lineEnd)
			{
				const char* fieldEnd = static_cast<const char*>(std::memchr(p, ';', static_cast<size_t>(lineEnd - p)));
				if (!fieldEnd)
					fieldEnd = lineEnd;
				const char* a = p;
				const char* b = fieldEnd;
				while (a < b && isBlank(*a))
					++a;
				while (b > a && isBlank(b[-1]))
					--b;
				if (a < b && *a == '+')
					++a;
				if (a < b && (*a == '-' || *a == '.' || (*a >= '0' && *a <= '9')))
				{
					bool whole = true;
					for (const char* c = a; c < b && whole; ++c)
						whole = *c != '.' && *c != 'e' && *c != 'E';
					if (whole)
					{
						int value = 0;
						std::from_chars(a, b, value);
						sum += value;
					}
					else
					{
						float value = 0.0f;
						std::from_chars(a, b, value);
						sum += value;
					}
					++numbers;
				}
				p = fieldEnd + 1;
			}
			p = lineEnd + 1;
		}
		benchmark::DoNotOptimize(sum);
		state.counters["numbers"] = static_cast<double>(numbers);
	}
}

void ThreeDs_Engine(benchmark::State& state, const char* model)
{
	engineLoad(state, kGlmarkModels + model, "3ds", true);
}
void ThreeDs_Reference(benchmark::State& state, const char* model)
{
	assimpLoad(state, kGlmarkModels + model, files() + "/tri.3ds");
}
void Stl_Engine(benchmark::State& state)
{
	engineLoad(state, files() + "/big.stl", "stl", true);
}
void Stl_Reference(benchmark::State& state)
{
	assimpLoad(state, files() + "/big.stl", files() + "/tri.stl");
}
void Written_Engine(benchmark::State& state, const char* kind)
{
	engineLoad(state, files() + "/big." + kind, kind);
}
void Written_Reference(benchmark::State& state, const char* kind)
{
	freadOnly(state, files() + "/big." + kind);
}
void DmfText_Engine(benchmark::State& state)
{
	engineLoad(state, files() + "/big.dmf", "dmf");
}
void DmfText_Reference(benchmark::State& state)
{
	splitAndConvert(state, files() + "/big.dmf");
}
} // namespace

BENCHMARK_CAPTURE(ThreeDs_Engine, asteroid, "asteroid-high.3ds")->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(zadbench::repetitions(5));
BENCHMARK_CAPTURE(ThreeDs_Reference, asteroid, "asteroid-high.3ds")->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(zadbench::repetitions(5));
BENCHMARK_CAPTURE(ThreeDs_Engine, horse, "horse.3ds")->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(zadbench::repetitions(5));
BENCHMARK_CAPTURE(ThreeDs_Reference, horse, "horse.3ds")->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(zadbench::repetitions(5));
BENCHMARK(Stl_Engine)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(zadbench::repetitions(5));
BENCHMARK(Stl_Reference)->Unit(benchmark::kMillisecond)->UseManualTime()->Repetitions(zadbench::repetitions(5));
BENCHMARK_CAPTURE(Written_Engine, dmf, "dmf")->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zadbench::repetitions(5));
BENCHMARK_CAPTURE(Written_Reference, dmf, "dmf")->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zadbench::repetitions(5));
BENCHMARK(DmfText_Engine)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zadbench::repetitions(5));
BENCHMARK(DmfText_Reference)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zadbench::repetitions(5));
BENCHMARK_CAPTURE(Written_Engine, lmts, "lmts")->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zadbench::repetitions(5));
BENCHMARK_CAPTURE(Written_Reference, lmts, "lmts")->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zadbench::repetitions(5));
BENCHMARK_CAPTURE(Written_Engine, csm, "csm")->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zadbench::repetitions(5));
BENCHMARK_CAPTURE(Written_Reference, csm, "csm")->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zadbench::repetitions(5));
BENCHMARK_CAPTURE(Written_Engine, my3d, "my3d")->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zadbench::repetitions(5));
BENCHMARK_CAPTURE(Written_Reference, my3d, "my3d")->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(zadbench::repetitions(5));
