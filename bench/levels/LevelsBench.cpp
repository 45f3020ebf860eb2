// Loading a level of 2,000 objects and 200 scripts through every loading step, against
// parsing the same level file with TinyXML alone. The slowest single step (one frame of
// loading) is reported as a counter in milliseconds: the loading bar must keep moving.
#include "AppPath.h"
#include "FileSystemIPhone.h"
#include "Level.h"
#include "LevelHost.h"
#include "ObjectManager.h"
#include "PropertyMap.h"
#include "ScriptManager.h"

#include "tinyxml.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{
const char* const k_levelFile = "050_TEST_gvmerge.xml";

class BenchHost : public LevelHost
{
public:
	FileSystemBase* GetFileSystem() override { return &files; }
	FileSystemIPhone files;
};

struct Folder
{
	Folder() { std::snprintf(g_appPath, sizeof g_appPath, "%s/", LEVELS_BENCH_ROOT); }
};

//! Loads the level to the player's tap; the slowest step per step number, in milliseconds.
//! Answers the slowest step of this load.
double loadLevel(std::map<int, double>& slowest)
{
	double worst = 0;
	ObjectManager objects;
	{
		Level level(k_levelFile, 0);
		level.Load();
		while (level.GetState() != Level::k_waitForTap)
		{
			const int step = level.GetState();
			const auto start = std::chrono::steady_clock::now();
			level.Update(false);
			const double ms =
				std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
			slowest[step] = std::max(slowest[step], ms);
			worst = std::max(worst, ms);
		}
		objects.Flush();
	}
	ScriptManager::s_inst.UnLoadAllScripts();
	PropertyMap::DestroyPropertyMaps();
	return worst;
}

void LevelLoad_Engine(benchmark::State& state)
{
	static Folder folder;
	BenchHost host;
	SetLevelHost(&host);
	std::map<int, double> slowest;
	std::vector<double> worstPerLoad;
	for (auto _ : state)
		worstPerLoad.push_back(loadLevel(slowest));
	std::sort(worstPerLoad.begin(), worstPerLoad.end());
	if (!worstPerLoad.empty())
		state.counters["median_slowest_step_ms"] = worstPerLoad[worstPerLoad.size() / 2];
	SetLevelHost(nullptr);
	double worst = 0;
	int worstStep = -1;
	for (const auto& s : slowest)
		if (s.second > worst)
		{
			worst = s.second;
			worstStep = s.first;
		}
	state.counters["slowest_step_ms"] = worst;
	state.counters["slowest_step"] = worstStep;
	state.counters["file_step_ms"] = slowest[8];
	state.counters["setup_step_ms"] = slowest[11];
	state.counters["scripts_step_ms"] = slowest[10];
}

void LevelLoad_Reference(benchmark::State& state)
{
	const std::string path = std::string(LEVELS_BENCH_ROOT) + "/data/scene/" + k_levelFile;
	for (auto _ : state)
	{
		std::ifstream in(path, std::ios::binary);
		const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		TiXmlDocument document;
		document.Parse(text.c_str());
		int elements = 0;
		for (TiXmlNode* node = document.FirstChild(); node; node = node->NextSibling())
			for (TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement())
				++elements;
		benchmark::DoNotOptimize(elements);
	}
}
} // namespace

BENCHMARK(LevelLoad_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(LevelLoad_Reference)->Unit(benchmark::kMillisecond);
