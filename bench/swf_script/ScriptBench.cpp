// Scripts of the SWF kit.
//
// ScriptLoop: 100,000 iterations of arithmetic, a member read and write and a function call,
// timed by the movie itself (GetTime before and after the loop): the kit (Engine) against the
// independent player Ruffle in headless Chromium playing the same movie (Reference, one run
// whose own figure is reported for each iteration; skipped without Chromium or the player).
//
// MenuScripts: the first-frame scripts of the sample menu movie (functions and handlers
// defined, texts and members set) run by one advance; the target is under 0.5 ms.
#include "gameswf_action.h"
#include "gameswf_root.h"
#include "utility.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
std::vector<unsigned char> readFile(const std::string& path)
{
	std::ifstream f(path, std::ios::binary);
	return std::vector<unsigned char>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

std::string s_last_trace;

void quiet()
{
	gameswf::register_log_callback([](bool, const char*) {});
	gameswf::register_trace_callback([](const char* text) { s_last_trace = text; });
}

void ScriptLoop_Engine(benchmark::State& state)
{
	quiet();
	const auto movie = readFile(ZAD_LOOP_MOVIE);
	for (auto _ : state)
	{
		gameswf::smart_ptr<gameswf::player> p = new gameswf::player(nullptr);
		gameswf::root* r = p->load_memory(movie.data(), movie.size());
		if (!r)
		{
			state.SkipWithError("the loop movie does not load");
			return;
		}
		const auto start = std::chrono::steady_clock::now();
		r->advance(0.0f); // runs the first frame's script: the loop
		const auto end = std::chrono::steady_clock::now();
		state.SetIterationTime(std::chrono::duration<double>(end - start).count());
	}
	if (s_last_trace != "result 299998")
		state.SkipWithError(("the loop ended with '" + s_last_trace + "'").c_str());
}

// The player's own figure for the loop, from its "elapsed MS" trace; negative when it cannot run.
double ruffleLoopSeconds()
{
	static double seconds = [] {
		const std::string out = "/tmp/zad_bench_ruffle_loop.json";
		const std::string command = "PYTHONPATH=" + std::string(ZAD_SOURCE_ROOT) +
									"/tools /usr/bin/python3 -m swfgen.ruffle_oracle " + ZAD_RUFFLE_DIR + " " + out +
									" " + ZAD_LOOP_MOVIE + " >/dev/null 2>&1";
		if (std::system(command.c_str()) != 0)
			return -1.0;
		std::ifstream f(out);
		const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
		const size_t at = text.find("trace elapsed ");
		return at == std::string::npos ? -1.0 : std::atof(text.c_str() + at + 14) / 1000.0;
	}();
	return seconds;
}

void ScriptLoop_Reference(benchmark::State& state)
{
	const double seconds = ruffleLoopSeconds();
	if (seconds <= 0)
	{
		state.SkipWithError("Chromium or the Ruffle player is not available");
		return;
	}
	for (auto _ : state)
		state.SetIterationTime(seconds);
}

void MenuScripts(benchmark::State& state)
{
	quiet();
	const auto movie = readFile(std::string(ZAD_SWF_CORPUS) + "/menu_sample.swf");
	for (auto _ : state)
	{
		state.PauseTiming();
		gameswf::smart_ptr<gameswf::player> p = new gameswf::player(nullptr);
		gameswf::root* r = p->load_memory(movie.data(), movie.size());
		state.ResumeTiming();
		if (r)
			r->advance(0.0f);
		state.PauseTiming();
		p = nullptr;
		state.ResumeTiming();
	}
}
} // namespace

BENCHMARK(ScriptLoop_Engine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ScriptLoop_Reference)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(MenuScripts)->Unit(benchmark::kMicrosecond);
