// Scripts of the SWF kit.
//
// ScriptLoop: 100,000 iterations of arithmetic, a member read and write and a function call,
// timed by the movie itself (GetTime before and after the loop): the kit (Engine) against the
// independent player Ruffle in headless Chromium playing the same movie (Reference, one run
// whose own figure is reported for each iteration; skipped with an error without Chromium or
// the player, which tools/setup.sh --tests installs in the oracle folder).
//
// MenuScripts: the frame scripts of the game's three menu movies (tools/swfgen/menus), each
// movie in its own player as the game holds them; the target is under 0.5 ms per frame for the
// three together. FirstFrame is the heaviest frame: every first-frame script of the three
// (functions, handlers, texts and members set up); NextFrames are the frames after it, while
// the clips play their first segments, reported per frame with the slowest frame as a counter.
// Loading is not timed. Both fail when a movie is missing; FirstFrame also when, after it, no
// menu clip holds the onPush handler its first-frame script defines.
#include "BenchBrief.h"
#include "gameswf_action.h"
#include "gameswf_root.h"
#include "utility.h"

#include <benchmark/benchmark.h>

#include <algorithm>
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
		const std::string why = "Chromium or the Ruffle player in " + std::string(ZAD_RUFFLE_DIR) +
								" (tools/setup.sh --tests installs it) is not available";
		state.SkipWithError(why.c_str());
		return;
	}
	for (auto _ : state)
		state.SetIterationTime(seconds);
}

const char* const kMenuMovies[] = {"menus/ZRMenus_JP.swf", "menus/ZRMenus2_JP.swf", "menus/ZRHUD_JP.swf"};

//! The three movies' bytes, or what is missing.
struct SMenuMovies
{
	SMenuMovies()
	{
		for (const char* name : kMenuMovies)
		{
			bytes.push_back(readFile(std::string(ZAD_MENU_MOVIES) + "/" + name));
			if (bytes.back().empty() && missing.empty())
				missing = std::string("menu movie ") + ZAD_MENU_MOVIES + "/" + name +
						  " is missing (written by swfgen.menus at build time)";
		}
	}
	std::vector<std::vector<unsigned char>> bytes;
	std::string missing;
};

const SMenuMovies& menuMovies()
{
	static SMenuMovies m;
	return m;
}

//! The three movies just loaded, their first frames' actions waiting for the first advance.
struct SMenuPlayers
{
	bool load(const SMenuMovies& movies)
	{
		for (const std::vector<unsigned char>& movie : movies.bytes)
		{
			players.push_back(new gameswf::player(nullptr));
			gameswf::root* r = players.back()->load_memory(movie.data(), movie.size());
			if (!r)
				return false;
			roots.push_back(r);
		}
		return true;
	}
	//! The clips on the movies' roots with an onPush function: every menu's first-frame
	//! script defines one.
	int menusSetUp() const
	{
		int count = 0;
		for (gameswf::root* r : roots)
		{
			const gameswf::display_list& list = r->get_root_movie()->get_display_list();
			for (size_t i = 0; i < list.size(); ++i)
			{
				gameswf::as_value handler;
				gameswf::character* clip = list.get(i);
				count += clip && clip->get_member("onPush", &handler) && handler.is_function();
			}
		}
		return count;
	}
	std::vector<gameswf::smart_ptr<gameswf::player>> players;
	std::vector<gameswf::root*> roots;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void MenuScripts_FirstFrame(benchmark::State& state)
{
	quiet();
	const SMenuMovies& movies = menuMovies();
	if (!movies.missing.empty())
	{
		state.SkipWithError(movies.missing.c_str());
		return;
	}
	int menus = 0;
	for (auto _ : state)
	{
		SMenuPlayers players;
		if (!players.load(movies))
		{
			state.SkipWithError("a menu movie does not load");
			return;
		}
		const auto start = std::chrono::steady_clock::now();
		for (gameswf::root* r : players.roots)
			r->advance(0.0f); // the first frame's actions only
		state.SetIterationTime(secondsSince(start));
		menus = players.menusSetUp();
		if (menus == 0)
		{
			state.SkipWithError("no menu clip has an onPush handler: the first-frame scripts did not run");
			return;
		}
	}
	state.counters["menus"] = menus;
}

void MenuScripts_NextFrames(benchmark::State& state)
{
	quiet();
	const SMenuMovies& movies = menuMovies();
	if (!movies.missing.empty())
	{
		state.SkipWithError(movies.missing.c_str());
		return;
	}
	// The menus' clips play segments of up to a dozen frames after their first frame; a fresh
	// load every second of frames keeps them playing rather than stopped.
	const int framesPerLoad = 30;
	SMenuPlayers* menus = nullptr;
	int frame = 0;
	double slowest = 0.0;
	for (auto _ : state)
	{
		if (frame++ % framesPerLoad == 0)
		{
			delete menus;
			menus = new SMenuPlayers();
			if (!menus->load(movies))
			{
				state.SkipWithError("a menu movie does not load");
				break;
			}
			for (gameswf::root* r : menus->roots)
				r->advance(0.0f);
		}
		const auto start = std::chrono::steady_clock::now();
		for (gameswf::root* r : menus->roots)
			r->advance_frame();
		const double seconds = secondsSince(start);
		slowest = std::max(slowest, seconds);
		state.SetIterationTime(seconds);
	}
	delete menus;
	state.counters["slowest_us"] = slowest * 1e6;
}
} // namespace

BENCHMARK(ScriptLoop_Engine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(zadbench::iterations(3));
BENCHMARK(ScriptLoop_Reference)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(zadbench::iterations(3));
BENCHMARK(MenuScripts_FirstFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(MenuScripts_NextFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);
