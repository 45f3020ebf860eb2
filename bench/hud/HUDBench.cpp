// The in-game display during a fight on the sample data's first level, started and loaded by
// the game itself on the real device off-screen.
//
// HUDCombatFrame_Engine: one frame of the display as the game runs it in combat: the hero's
// health and the experience change every frame (the bars move), three messages wait in the
// queue, a finger holds the movement pad and drags it around; the display updates, the HUD
// movie advances one frame and is drawn. Target: at most 0.5 ms of the game thread's processor
// time per frame.
// HUDCombatFrame_Reference: the same movie with the same layout shown, advanced by the frame time
// and drawn the same way, without the display's logic: what the display adds is the difference.
//
// Both report what the display's vertex batch handed to GL per frame: draws, vertices and
// indices (three a triangle).
//
// What is measured is the processor time of the game's thread (CLOCK_THREAD_CPUTIME_ID) over
// each frame. GL rasterisation is left out by giving the software rasteriser worker threads of
// its own (LP_NUM_THREADS, set before the device is made), as bench/frame does: the game's
// thread hands the frame over and waits in the swap while the workers fill the pixels. What the
// GL library does on the calling thread (state changes, vertex transform, binning) stays in.
#include "AppTestSupport.h"
#include "CZadDeviceSDL.h"
#include "Character.h"
#include "GameStates.h"
#include "HUDLayoutBase.h"
#include "IVideoDriver.h"
#include "Level.h"
#include "MenuHUD.h"
#include "MenuManager.h"
#include "SavegameManager.h"
#include "gameswf_render_handler.h"
#include "render_handler_dozazevi.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace
{
// The software rasteriser's worker threads: rasterisation off the game's thread.
const char* const k_rasterThreads = "2";

double threadSeconds()
{
	timespec t;
	clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
	return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

//! The game with the first level loaded and the display shown (style 0, the pad on); built once.
struct CombatLevel
{
	CombatLevel()
	{
		setenv("LC_ALL", "C", 1);
		setenv("LP_NUM_THREADS", k_rasterThreads, 1);
		if (zadtest::runCommand("cp -R '" + std::string(SAMPLE_DATA_DIR) + "/.' '" + folder.data() + "'") != 0)
			return;
		device = zad::createDevice(zad::video::EDT_OGLES1, zad::core::dimension2d<zad::s32>(320, 480), 16);
		if (!device || !device->getVideoDriver() || !startUpApplication(app, clock, device))
			return;
		app.m_savegameManager->m_options["DPad"].value = 1;
		app.m_savegameManager->m_options["HUDStyle"].value = 0;
		app.LoadLevel("001_CATACOMBS_gvmerge.xml", 0);
		for (int frame = 0; frame < 2000 && !loaded(); ++frame)
		{
			app.Update();
			// The player's tap on the loading screen once the level waits for it.
			if (Level* l = Application::GetCurrentLevel())
				if (l->GetState() == Level::k_waitForTap)
					tapMainMovieClip(app, "menu_Loading.btn_EndLoading");
		}
		if (!loaded())
			return;
		skipOpeningScene(app);
		level = Application::GetCurrentLevel();
		hero = level ? level->GetPlayer() : nullptr;
		hud = MenuHUD::GetInstance();
		layout = hud->GetCurrentLayout();
	}
	//! The game leaves the level and quits before the process's own services go away; the
	//! device stays, as the tests keep theirs.
	~CombatLevel()
	{
		if (!device)
			return;
		leaveForTheMainMenu(app);
		app.Quit();
	}
	CombatLevel(const CombatLevel&) = delete;
	CombatLevel& operator=(const CombatLevel&) = delete;

	static bool loaded()
	{
		Level* l = Application::GetCurrentLevel();
		return GSLevel::s_gsLevel.m_phase == 4 && l && l->GetState() == Level::k_loaded;
	}
	bool ok() const { return hero && layout && layout->GetMovie(); }

	//! The display drawn as the game's frame draws it (the in-game display movie only).
	void draw()
	{
		zad::video::IVideoDriver* driver = device->getVideoDriver();
		driver->beginScene();
		driver->clearBuffers(3);
		MenuManager::GetInstance()->Draw(true);
		driver->endScene();
	}

	AppFolder folder;
	ManualClock clock;
	zad::DozazeviDevice* device = nullptr;
	Application app;
	Level* level = nullptr;
	Character* hero = nullptr;
	MenuHUD* hud = nullptr;
	MenuHUDBase* layout = nullptr;
};

CombatLevel& combat()
{
	static CombatLevel level;
	return level;
}

//! The display's vertex batch, or nullptr without the engine's handler.
BufferedRenderer* swfBatch()
{
	auto* handler = dynamic_cast<render_handler_dozazevi*>(gameswf::get_render_handler());
	return handler ? const_cast<BufferedRenderer*>(&handler->get_batch()) : nullptr;
}

void clearBatchTally()
{
	if (BufferedRenderer* batch = swfBatch())
		batch->clearTally();
}

//! Draws, vertices and indices per frame since clearBatchTally.
void reportBatchTally(benchmark::State& state)
{
	const BufferedRenderer* batch = swfBatch();
	if (!batch)
		return;
	const BufferedRenderer::Tally& t = batch->getTally();
	state.counters["draws"] = benchmark::Counter(t.Draws, benchmark::Counter::kAvgIterations);
	state.counters["vertices"] = benchmark::Counter(t.Vertices, benchmark::Counter::kAvgIterations);
	state.counters["indices"] = benchmark::Counter(t.Indices, benchmark::Counter::kAvgIterations);
}

void HUDCombatFrame_Engine(benchmark::State& state)
{
	CombatLevel& c = combat();
	if (!c.ok())
	{
		state.SkipWithError("the first level or its display did not come up");
		return;
	}
	gameswf::character* ring = c.layout->GetMovie()->Find("btn_dpad_limits", c.layout->GetLayoutClip());
	RenderFX::Event press;
	press.character = ring;
	press.type = RenderFX::EVENT_PRESS;
	press.cursor.x = 920;
	press.cursor.y = 920;
	c.hud->OnEvent(press);
	const zad::s32 maxHp = c.hero->PROPS_GetRaw(26);
	int frame = 0;
	clearBatchTally();
	for (auto _ : state)
	{
		const double start = threadSeconds();
		// The fight: health swings, experience grows, three messages wait, the pad circles.
		c.hero->TotalSheet().properties[25] = static_cast<zad::s32>(maxHp * (0.5 + 0.4 * std::sin(frame * 0.3)));
		c.hero->TotalSheet().properties[22] = (frame % 100) << 8;
		while (c.layout->GetMessages().size() < 3)
			c.hud->AddStatusMessage(2, "%s", "Rusty sword");
		RenderFX::Event drag = press;
		drag.type = RenderFX::EVENT_DRAG;
		drag.cursor.x = 920 + 700 * std::cos(frame * 0.2f);
		drag.cursor.y = 920 + 700 * std::sin(frame * 0.2f);
		c.hud->OnEvent(drag);
		// The movie advances and the display updates, as in the game's frame.
		MenuManager::GetInstance()->Update(true);
		c.draw();
		++frame;
		state.SetIterationTime(threadSeconds() - start);
	}
	reportBatchTally(state);
}
BENCHMARK(HUDCombatFrame_Engine)->UseManualTime()->Unit(benchmark::kMicrosecond);

void HUDCombatFrame_Reference(benchmark::State& state)
{
	CombatLevel& c = combat();
	if (!c.ok())
	{
		state.SkipWithError("the first level or its display did not come up");
		return;
	}
	clearBatchTally();
	for (auto _ : state)
	{
		const double start = threadSeconds();
		c.layout->GetMovie()->Update(40, false);
		c.draw();
		state.SetIterationTime(threadSeconds() - start);
	}
	reportBatchTally(state);
}
BENCHMARK(HUDCombatFrame_Reference)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace
