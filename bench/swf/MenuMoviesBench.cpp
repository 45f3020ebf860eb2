// The sample data's three menu movies.
//
// MenuMovieLoad/N: movie N (0 the main menus, 1 the second movie, 2 the in-game display)
// loaded into a player of the kit, as the game's start-up does in one of its steps, with its
// first frame run (Engine), against yaswfp parsing the same file (Reference, a child process:
// the best of 3 passes). The game's budget is 40 ms per start-up step.
//
// MenuMovieGenerate: writing and linting the three movies with the project's writer (a child
// process, wall-clock time), as the sample-data step does.
#include "BenchBrief.h"
#include "gameswf_movie_def.h"
#include "gameswf_player.h"
#include "gameswf_root.h"
#include "utility.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
const char* Movies[] = {"menus/ZRMenus_JP.swf", "menus/ZRMenus2_JP.swf", "menus/ZRHUD_JP.swf"};

std::string moviePath(int n)
{
	return std::string(ZAD_MENU_MOVIES) + "/" + Movies[n];
}

void MenuMovieLoad_Engine(benchmark::State& state)
{
	gameswf::register_log_callback([](bool, const char*) {});
	gameswf::register_standard_tag_loaders();
	const std::string path = moviePath(static_cast<int>(state.range(0)));
	gameswf::player_context context;
	for (auto _ : state)
	{
		gameswf::smart_ptr<gameswf::player> p = new gameswf::player(&context);
		gameswf::root* r = p->load_file(path.c_str());
		if (!r)
		{
			state.SkipWithError("the movie did not load");
			return;
		}
		r->advance(1.0f / 25.0f);
		benchmark::DoNotOptimize(r->get_root_movie());
	}
}
BENCHMARK(MenuMovieLoad_Engine)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void MenuMovieLoad_Reference(benchmark::State& state)
{
	// The brief run only checks that the reference works: one pass.
	const std::string cmd = "/usr/bin/python3 '" + std::string(ZAD_BENCH_SOURCE_DIR) + "/yaswfp_parse.py' '" +
							moviePath(static_cast<int>(state.range(0))) + "' " + (zadbench::brief() ? "1" : "3");
	FILE* p = popen(cmd.c_str(), "r");
	double seconds = 0;
	int count = 0;
	if (!p || std::fscanf(p, "%lf %d", &seconds, &count) != 2 || count == 0)
	{
		if (p)
			pclose(p);
		state.SkipWithError("yaswfp not available");
		return;
	}
	pclose(p);
	for (auto _ : state)
		state.SetIterationTime(seconds);
}
BENCHMARK(MenuMovieLoad_Reference)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

void MenuMovieGenerate(benchmark::State& state)
{
	const std::string out = std::string(ZAD_MENU_MOVIES) + "-generated";
	const std::string cmd = "PYTHONPATH='" + std::string(ZAD_SOURCE_ROOT) +
							"/tools' PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -m swfgen.menus '" + out +
							"' >/dev/null";
	for (auto _ : state)
	{
		const auto start = std::chrono::steady_clock::now();
		if (std::system(cmd.c_str()) != 0)
		{
			state.SkipWithError("the writer failed");
			return;
		}
		state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
	}
}
BENCHMARK(MenuMovieGenerate)->UseManualTime()->Iterations(zadbench::iterations(3))->Unit(benchmark::kMillisecond);
} // namespace
