// The menu layer's per-frame cost and its path lookups.
// MenuFrame: one 480x320 menu of 300 clips, each frame a touch sample (press, drag, release
// in turn), an update of 40 ms and the draw through the engine handler (Engine: through the
// wrapper, with hit testing, focus and events; Reference: the same movie advanced, hit tested
// and drawn by the kit alone).
// Find: 100 dotted paths looked up in a 2,221-clip tree, through the name index rebuilt once
// per batch as menu localisation does (Engine), against plain walks of the tree (Reference).
#include "CProcessBufferHeap.h"
#include "COGLES1Driver.h"
#include "GLESContext.h"
#include "menufx.h"
#include "utility.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace zad;

namespace
{
struct Layer
{
	video::COpenGLESDriver* Driver = nullptr;
	Layer()
	{
		platform::SGLESContextParams params;
		params.width = 320;
		params.height = 480;
		setProcessBufferHeapSize(4u << 20);
		if (!platform::createGLESContext(params))
			return;
		SDozazeviCreationParameters p;
		p.WindowSize = core::dimension2d<s32>(320, 480);
		p.DriverType = video::EDT_OGLES1;
		Driver = new video::COpenGLESDriver(p, nullptr);
		Driver->initDriver(p.WindowSize, false, false);
		gameswf::register_log_callback([](bool, const char*) {});
		RenderFX::InitializationParameters init;
		init.videoDriver = Driver;
		RenderFX::Initialize(init);
	}
};

Layer& layer()
{
	static Layer l;
	return l;
}

std::string movie(const char* name)
{
	return std::string(ZAD_MENUFX_MOVIES) + "/" + name;
}

// A finger tapping and dragging over the grid of buttons, one sample a frame.
RenderFX::Cursor sample(int frame)
{
	RenderFX::Cursor c;
	const int step = frame % 3;
	const int button = (frame / 3) % 100;
	c.x = static_cast<float>(10 + (button % 10) * 47 + (step == 1 ? 3 : 0));
	c.y = static_cast<float>(10 + (button / 10) * 31);
	c.pressed = step < 2 ? 1 : 0;
	return c;
}

void MenuFrame_Engine(benchmark::State& state)
{
	if (!layer().Driver)
	{
		state.SkipWithError("no GL ES context");
		return;
	}
	struct Main : MenuFX::State
	{
		Main() : MenuFX::State("menu_Main") {}
	} main;
	MenuFX fx;
	if (!fx.Load(movie("menu300.swf").c_str()) || !fx.RegisterState(&main) || !fx.PushMenu("menu_Main"))
	{
		state.SkipWithError("menu movie missing");
		return;
	}
	fx.SetViewport(0, 0, 480, 320);
	fx.SetBounds(0, 0, 480, 320);
	fx.Update(40);
	fx.Render();
	int frame = 0;
	for (auto _ : state)
	{
		fx.UpdateCursor(sample(frame++), 0);
		fx.Update(40);
		layer().Driver->beginScene();
		fx.Render();
		layer().Driver->endScene();
	}
}
BENCHMARK(MenuFrame_Engine)->Unit(benchmark::kMicrosecond);

void MenuFrame_Reference(benchmark::State& state)
{
	if (!layer().Driver)
	{
		state.SkipWithError("no GL ES context");
		return;
	}
	gameswf::smart_ptr<gameswf::player> player = new gameswf::player(RenderFX::s_default_context);
	gameswf::root* r = player->load_file(movie("menu300.swf").c_str());
	if (!r)
	{
		state.SkipWithError("menu movie missing");
		return;
	}
	r->set_display_viewport(0, 0, 480, 320);
	r->set_display_bounds(0, 0, 480, 320);
	r->display();
	int frame = 0;
	for (auto _ : state)
	{
		const RenderFX::Cursor c = sample(frame++);
		r->notify_mouse_state(static_cast<int>(c.x), static_cast<int>(c.y), 0);
		benchmark::DoNotOptimize(r->get_topmost_mouse_entity(c.x * 20.0f, c.y * 20.0f));
		r->advance(0.04f);
		layer().Driver->beginScene();
		r->display();
		layer().Driver->endScene();
	}
}
BENCHMARK(MenuFrame_Reference)->Unit(benchmark::kMicrosecond);

std::vector<std::string> treePaths()
{
	std::vector<std::string> paths;
	for (int i = 0; i < 100; ++i)
	{
		char path[64];
		std::snprintf(path, sizeof(path), "row_%d.item_%02d_%d_%d", (i * 7) % 10, (i * 13) % 20, (i * 7) % 10, i % 10);
		paths.push_back(path);
	}
	return paths;
}

void Find_Engine(benchmark::State& state)
{
	MenuFX fx;
	if (!layer().Driver || !fx.Load(movie("tree2000.swf").c_str()))
	{
		state.SkipWithError("tree movie missing");
		return;
	}
	const std::vector<std::string> paths = treePaths();
	for (auto _ : state)
	{
		RenderFX::SearchIndex& index = fx.GetSearchIndex();
		for (const std::string& p : paths)
			benchmark::DoNotOptimize(index.Find(p.c_str()));
	}
}
BENCHMARK(Find_Engine)->Unit(benchmark::kMicrosecond);

void Find_Reference(benchmark::State& state)
{
	MenuFX fx;
	if (!layer().Driver || !fx.Load(movie("tree2000.swf").c_str()))
	{
		state.SkipWithError("tree movie missing");
		return;
	}
	const std::vector<std::string> paths = treePaths();
	for (auto _ : state)
		for (const std::string& p : paths)
			benchmark::DoNotOptimize(fx.Find(p.c_str()));
}
BENCHMARK(Find_Reference)->Unit(benchmark::kMicrosecond);
} // namespace
