// The asset layer's steady-state costs.
//  - EffectPlays: 1,000 effect plays over a level, one a frame with every frame's update, after
//    a warm-up level of the same plays; the counter "allocations" is the heap blocks taken in
//    the measured plays (target: 0, every instance comes from its pool).
//  - TextureLookup: a cached texture looked up by name, per call, among 200 cached names,
//    against a plain hash map from name to texture, asked with the same plain texts (target:
//    within 1.5x).
#include <benchmark/benchmark.h>

#include "AppPath.h"
#include "Arrays.h"
#include "AssetManager.h"
#include "BenchObjectHost.h"
#include "CNullDriver.h"
#include "CResFileManager.h"
#include "CTextureManager.h"
#include "FileSystemIPhone.h"
#include "GameShell.h"
#include "IFileSystem.h"
#include "Memory.h"
#include "VisualFXManager.h"

#include <atomic>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{
std::atomic<long> g_mallocs{0};
} // namespace

// Every heap block of the process passes here, so the plays' allocations can be counted. A
// sanitizer build keeps its own allocator: there the count stays 0 and means nothing.
#if !defined(__SANITIZE_ADDRESS__)
extern "C" void* __libc_malloc(size_t size);
extern "C" void* malloc(size_t size)
{
	g_mallocs.fetch_add(1, std::memory_order_relaxed);
	return __libc_malloc(size);
}
#endif

namespace
{
class Driver : public zad::video::CNullDriver
{
public:
	explicit Driver(zad::io::IFileSystem* fs) : zad::video::CNullDriver(fs, zad::core::dimension2d<zad::s32>(320, 480)) {}
	zad::video::ITexture* createDeviceDependentTexture(zad::video::IImage* image, const zad::c8* name) override
	{
		return image ? new zad::video::SDummyTexture(name) : nullptr;
	}
};

class Shell : public IGameShell
{
public:
	Shell(FileSystemBase* files, zad::video::IVideoDriver* driver) : m_files(files), m_driver(driver) {}
	EventManager* GetEventManager() override { return nullptr; }
	FileSystemBase* GetFileSystem() override { return m_files; }
	StringManager* GetStringManager() override { return nullptr; }
	zad::video::IVideoDriver* GetVideoDriver() override { return m_driver; }
	bool IsUsingDPad() override { return false; }
	bool IsCurrentlyInGameView() override { return false; }
	bool IsPlayerMoving() override { return false; }
	bool IsMenuManagerLoaded() override { return false; }
	void SetStringReloadFlag(bool) override {}
	void AnnounceTrophy(int) override {}
	void LevelUpPlayer() override {}
	void GivePlayerGold(int) override {}

private:
	FileSystemBase* m_files;
	zad::video::IVideoDriver* m_driver;
};

//! The fixture folder as the game's and the engine's file root, its files, the design rows of
//! two effects (an animated one and one without animation), the driver and the shell.
struct Setup
{
	Setup()
	{
		// Made first, so that it outlives this set-up at exit.
		AssetManager::GetAssetManager();
		const std::string root = std::string(ZAD_BENCH_ASSET_FIXTURES) + "/";
		std::strncpy(g_appPath, root.c_str(), sizeof(g_appPath) - 1);
		fileSystem = zad::io::createFileSystem();
		driver = new Driver(fileSystem);
		manager = new zad::collada::CResFileManager(nullptr);
		manager->setServices(fileSystem, driver);
		shell = new Shell(&files, driver);
		SetGameShell(shell);
		SetObjectHost(&host);

		effects = static_cast<Structs::AnimatedEffect*>(GameAlloc(sizeof(Structs::AnimatedEffect) * 2));
		dictionary = static_cast<Structs::ColladaFile*>(GameAlloc(sizeof(Structs::ColladaFile) * 2));
		const char* names[2] = {"fx_spin.bdae", "fx_still.bdae"};
		for (int i = 0; i < 2; ++i)
		{
			new (&effects[i]) Structs::AnimatedEffect();
			effects[i].effectFile = i;
			effects[i].animSpeed = 1.0f;
			new (&dictionary[i]) Structs::ColladaFile();
			dictionary[i].fileName.text = const_cast<char*>(names[i]);
			dictionary[i].fileName.length = static_cast<zad::u32>(std::strlen(names[i]));
			dictionary[i].fileName.pooled = true;
		}
		Arrays::AnimatedEffectTable::members = effects;
		Arrays::AnimatedEffectTable::size = 2;
		Arrays::EffectDict::members = dictionary;
		Arrays::EffectDict::size = 2;
	}
	~Setup()
	{
		VisualFXManager::s_inst.FlushLibraries();
		AssetManager::GetAssetManager().clear(INT_MIN);
		SetObjectHost(nullptr);
		SetGameShell(nullptr);
		delete shell;
		manager->drop();
		driver->drop();
		fileSystem->drop();
	}

	zad::io::IFileSystem* fileSystem;
	Driver* driver;
	zad::collada::CResFileManager* manager;
	FileSystemIPhone files;
	Shell* shell;
	zadbench::LevelHost host;
	Structs::AnimatedEffect* effects;
	Structs::ColladaFile* dictionary;
};

Setup& setup()
{
	static Setup s;
	return s;
}

//! One level: a play a frame, alternating the two effects and the places, every frame updated.
void playLevel(int plays)
{
	VisualFXManager& fx = VisualFXManager::s_inst;
	for (int i = 0; i < plays; ++i)
	{
		const float x = static_cast<float>((i * 37) % 2000);
		fx.PlayAnimatedFX(i % 2, Point3D<float>(x, 100.0f, 0.0f), nullptr);
		fx.Update();
	}
}

void EffectPlays_Engine(benchmark::State& state)
{
	setup();
	VisualFXManager& fx = VisualFXManager::s_inst;
	fx.BuildLibraries();
	playLevel(1000);
	long allocations = 0;
	for (auto _ : state)
	{
		const long before = g_mallocs.load();
		playLevel(1000);
		allocations += g_mallocs.load() - before;
	}
	state.counters["allocations"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
	fx.FlushLibraries();
}
BENCHMARK(EffectPlays_Engine)->Unit(benchmark::kMicrosecond);

//! 200 texture files, copies of the fixture texture, under the fixture folder.
std::vector<std::string> textureNames()
{
	std::vector<std::string> names;
	const std::string folder = std::string(ZAD_BENCH_ASSET_FIXTURES) + "/textures";
	mkdir(folder.c_str(), 0755);
	std::ifstream source(std::string(ZAD_BENCH_ASSET_FIXTURES) + "/white.png", std::ios::binary);
	const std::string bytes((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
	for (int i = 0; i < 200; ++i)
	{
		const std::string name = "textures/texture_" + std::to_string(i) + ".png";
		std::ofstream(std::string(ZAD_BENCH_ASSET_FIXTURES) + "/" + name, std::ios::binary) << bytes;
		names.push_back(name);
	}
	return names;
}

void TextureLookup_Engine(benchmark::State& state)
{
	setup();
	AssetManager& cache = AssetManager::GetAssetManager();
	const std::vector<std::string> names = textureNames();
	for (const std::string& name : names)
	{
		if (!cache.loadTexture(name.c_str(), 0))
			state.SkipWithError("a texture did not load");
	}
	size_t i = 0;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(cache.loadTexture(names[i].c_str(), 0));
		i = (i + 1) % names.size();
	}
}
BENCHMARK(TextureLookup_Engine);

void TextureLookup_Reference(benchmark::State& state)
{
	const std::vector<std::string> names = textureNames();
	// The names as the game passes them: plain texts, measured on each call.
	std::unordered_map<std::string_view, void*> table;
	for (const std::string& name : names)
		table[std::string_view(name)] = &table;
	size_t i = 0;
	for (auto _ : state)
	{
		benchmark::DoNotOptimize(table.find(std::string_view(names[i].c_str())));
		i = (i + 1) % names.size();
	}
}
BENCHMARK(TextureLookup_Reference);
} // namespace
