// The menu manager on the game's three sample movies (menus_data.py).
// MenusFrame: one frame of the menus while a level runs: the in-game display shown (the
// container and its first layout), a touch sample routed (press, move, release in turn), the
// movies advanced by 40 ms and drawn (Engine: through the manager; Reference: the same three
// movies driven by the wrapper alone, the touch given to the in-game display's movie).
// InitSteps: the manager built from nothing through its 24 start-up steps, each step timed
// (counters step00 .. step23 and the slowest, in milliseconds; Engine), against the three
// movies only loaded by the wrapper (Reference).
#include "BenchBrief.h"
#include "AppPath.h"
#include "COGLES1Driver.h"
#include "CProcessBufferHeap.h"
#include "EventManager.h"
#include "FileSystemIPhone.h"
#include "GLESContext.h"
#include "GameMenus.h"
#include "GameSWFUtils.h"
#include "GameShell.h"
#include "MenuBenchShell.h"
#include "MenuManager.h"
#include "PyDataArrays.h"
#include "SavegameManager.h"
#include "StringManager.h"
#include "SwfCallbacks.h"
#include "utility.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

using namespace zad;

namespace
{
//! The menus' shell: the in-game view is the in-game display being up.
class BenchShell : public MenuBenchShell
{
public:
	bool IsCurrentlyInGameView() override { return MenuHUD::GetInstance()->IsVisible(); }
};

struct Setup
{
	BenchShell shell;
	video::COpenGLESDriver* driver = nullptr;
	Setup()
	{
		if (!shell.Open(MENUS_BENCH_ROOT))
			return;
		driver = shell.driver;
	}
};

Setup& setup()
{
	static Setup s;
	return s;
}

const char* const k_movies[3] = {"menus/ZRMenus_JP.swf", "menus/ZRMenus2_JP.swf", "menus/ZRHUD_JP.swf"};

// A finger over the in-game display's buttons: press, move, release in turn.
void touchSample(int frame, float* x, float* y, int* kind)
{
	*kind = frame % 3;
	*x = static_cast<float>(40 + (frame / 3 * 37) % 400 + (*kind == 1 ? 5 : 0));
	*y = static_cast<float>(40 + (frame / 3 * 23) % 240);
}

MenuManager* startedManager()
{
	MenuManager* menus = MenuManager::GetInstance();
	for (int step = 0; step < 30 && !menus->Init(); ++step)
	{
	}
	return menus;
}

void MenusFrame_Engine(benchmark::State& state)
{
	if (!setup().driver)
	{
		state.SkipWithError("no GL ES context");
		return;
	}
	MenuManager* menus = startedManager();
	if (!menus->GetMovie(2))
	{
		state.SkipWithError("menu movies missing");
		return;
	}
	menus->Reset();
	menus->Update(false);
	MenuHUD::GetInstance()->Show();
	menus->PushMenu("menu_HUD_0");
	int frame = 0;
	for (auto _ : state)
	{
		float x, y;
		int kind;
		touchSample(frame++, &x, &y, &kind);
		if (kind == 1)
		{
			const EvTouchScreenMove move(static_cast<short>(x), static_cast<short>(y), 0);
			menus->onEvent(&move, nullptr);
		}
		else
		{
			const EvTouchScreenPress press(static_cast<short>(x), static_cast<short>(y), 0, kind == 0);
			menus->onEvent(&press, nullptr);
		}
		menus->Update(false);
		setup().driver->beginScene();
		menus->Draw(false);
		setup().driver->endScene();
	}
	MenuManager::DestroyInstance();
}
BENCHMARK(MenusFrame_Engine)->Unit(benchmark::kMicrosecond);

void MenusFrame_Reference(benchmark::State& state)
{
	if (!setup().driver)
	{
		state.SkipWithError("no GL ES context");
		return;
	}
	SwfCallbacks::Register();
	RenderFX::InitializationParameters init;
	init.videoDriver = setup().driver;
	init.glyphTextureCacheWidth = 1024;
	init.glyphTextureCacheHeight = 1024;
	RenderFX::Initialize(init);
	RenderFX movies[3];
	for (int i = 0; i < 3; ++i)
		if (!movies[i].Load(k_movies[i]))
		{
			state.SkipWithError("menu movies missing");
			return;
		}
	for (RenderFX& m : movies)
	{
		m.SetViewport(0, 0, 320, 480);
		m.SetBounds(0, 0, 480, 320);
		m.SetTextBufferingEnabled(true);
	}
	// As the manager leaves them: every menu hidden but the in-game display's first layout.
	for (RenderFX& m : movies)
	{
		const RenderFX::CharacterIterator menus = m.FindCharacters(m.GetFlashRoot(), "menu_", 0);
		for (gameswf::character* clip : menus)
			clip->set_visible(false);
		if (gameswf::character* box = m.Find("DialogBox"))
			box->set_visible(false);
	}
	if (gameswf::character* layout = movies[2].Find("menu_HUD_0"))
		layout->set_visible(true);
	int frame = 0;
	for (auto _ : state)
	{
		float x, y;
		int kind;
		touchSample(frame++, &x, &y, &kind);
		RenderFX::Cursor c;
		c.x = x;
		c.y = y;
		c.pressed = kind < 2 ? 1 : 0;
		movies[2].UpdateCursor(c, 0);
		for (RenderFX& m : movies)
			m.Update(40);
		setup().driver->beginScene();
		for (int i = 2; i >= 0; --i)
			movies[i].Render();
		setup().driver->endScene();
	}
	for (RenderFX& m : movies)
		m.Unload();
	RenderFX::Finalize();
}
BENCHMARK(MenusFrame_Reference)->Unit(benchmark::kMicrosecond);

void InitSteps_Engine(benchmark::State& state)
{
	if (!setup().driver)
	{
		state.SkipWithError("no GL ES context");
		return;
	}
	double steps[24] = {};
	double slowest = 0;
	int runs = 0;
	for (auto _ : state)
	{
		MenuManager* menus = MenuManager::GetInstance();
		for (int step = 0; step < 24; ++step)
		{
			const auto start = std::chrono::steady_clock::now();
			menus->Init();
			const double ms =
				std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
			steps[step] += ms;
			slowest = ms > slowest ? ms : slowest;
		}
		state.PauseTiming();
		MenuManager::DestroyInstance();
		state.ResumeTiming();
		++runs;
	}
	for (int step = 0; step < 24; ++step)
	{
		char name[24];
		std::snprintf(name, sizeof(name), "step%02d_ms", step);
		state.counters[name] = runs ? steps[step] / runs : 0;
	}
	state.counters["slowest_step_ms"] = slowest;
}
BENCHMARK(InitSteps_Engine)->Unit(benchmark::kMillisecond)->Iterations(zadbench::iterations(5));

void InitSteps_Reference(benchmark::State& state)
{
	if (!setup().driver)
	{
		state.SkipWithError("no GL ES context");
		return;
	}
	SwfCallbacks::Register();
	RenderFX::InitializationParameters init;
	init.videoDriver = setup().driver;
	init.glyphTextureCacheWidth = 1024;
	init.glyphTextureCacheHeight = 1024;
	RenderFX::Initialize(init);
	for (auto _ : state)
	{
		MenuFX movies[3];
		for (int i = 0; i < 3; ++i)
			benchmark::DoNotOptimize(movies[i].Load(k_movies[i]));
	}
	RenderFX::Finalize();
}
BENCHMARK(InitSteps_Reference)->Unit(benchmark::kMillisecond)->Iterations(zadbench::iterations(5));
} // namespace

// ---- Glyph pre-caching and re-localisation ------------------------------------------------
// LocalisationSteps: on a started manager with a fresh glyph atlas, the start-up's passes as
// the string loading screen spreads them: the re-localisation one menu per call, then the 28
// glyph pre-caching steps, each timed (counters: the slowest step of each pass, in
// milliseconds; Engine), against the same glyphs preloaded in one go by the wrapper
// (Reference).
namespace
{
double elapsedMs(std::chrono::steady_clock::time_point start)
{
	return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void LocalisationSteps_Engine(benchmark::State& state)
{
	if (!setup().driver)
	{
		state.SkipWithError("no GL ES context");
		return;
	}
	double slowestMenu = 0, slowestGlyphStep = 0;
	for (auto _ : state)
	{
		state.PauseTiming();
		MenuManager::DestroyInstance();
		MenuManager* menus = startedManager();
		menus->m_localisationCursor = 0;
		menus->m_stringCachingDone = false;
		menus->m_stringCachingCursor = 0;
		state.ResumeTiming();
		for (int call = 0; call < 1000; ++call)
		{
			const auto start = std::chrono::steady_clock::now();
			const int done = menus->ResetLocalization(true);
			const double ms = elapsedMs(start);
			slowestMenu = ms > slowestMenu ? ms : slowestMenu;
			if (done)
				break;
		}
		for (int call = 0; call < 100; ++call)
		{
			const auto start = std::chrono::steady_clock::now();
			const int done = menus->BruteForceCacheStrings();
			const double ms = elapsedMs(start);
			slowestGlyphStep = ms > slowestGlyphStep ? ms : slowestGlyphStep;
			if (done)
				break;
		}
	}
	MenuManager::DestroyInstance();
	state.counters["slowest_menu_ms"] = slowestMenu;
	state.counters["slowest_glyph_step_ms"] = slowestGlyphStep;
}
BENCHMARK(LocalisationSteps_Engine)->Unit(benchmark::kMillisecond)->Iterations(zadbench::iterations(5));

void LocalisationSteps_Reference(benchmark::State& state)
{
	if (!setup().driver)
	{
		state.SkipWithError("no GL ES context");
		return;
	}
	for (auto _ : state)
	{
		state.PauseTiming();
		MenuManager::DestroyInstance();
		MenuFX* movie = startedManager()->GetMovie(0);
		state.ResumeTiming();
		if (!movie)
			continue;
		for (const int size : {12, 13, 16})
			for (const char* chars : {GameSWFUtils::CACHE_CHARS_NUMBERS, GameSWFUtils::CACHE_CHARS_A_TO_Z,
									  GameSWFUtils::CACHE_CHARS_a_TO_z})
				benchmark::DoNotOptimize(movie->PreloadGlyphs(chars, "Komatuna P", size, true, false, nullptr));
	}
	MenuManager::DestroyInstance();
}
BENCHMARK(LocalisationSteps_Reference)->Unit(benchmark::kMillisecond)->Iterations(zadbench::iterations(5));
} // namespace
