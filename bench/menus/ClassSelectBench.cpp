// One frame of the class selection: the menu's update (scene animation, the three heroes'
// animators) and the menus' drawing, whose display callback draws the 3-D scene of the three
// heroes and the decor; against the same scene drawn by the scene manager alone, without the
// movie or the menu. The target is under 4 ms of CPU per frame.
#include "MenuCharacterSelect.h"
#include "ScreensTestSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
void ClassSelectFrame_Engine(benchmark::State& state)
{
	std::unique_ptr<screens::World> world(new screens::World());
	if (!world->ok())
	{
		state.SkipWithError("no GL ES context or no menu movies");
		return;
	}
	MenuCharacterSelect* menu = MenuCharacterSelect::GetInstance();
	world->menus->PushMenu(menu);
	for (auto _ : state)
		world->frame();
	world->menus->PopMenu(menu);
}
BENCHMARK(ClassSelectFrame_Engine)->Unit(benchmark::kMillisecond);

void ClassSelectFrame_Reference(benchmark::State& state)
{
	std::unique_ptr<screens::World> world(new screens::World());
	if (!world->ok())
	{
		state.SkipWithError("no GL ES context or no menu movies");
		return;
	}
	MenuCharacterSelect* menu = MenuCharacterSelect::GetInstance();
	world->menus->PushMenu(menu);
	zad::video::IVideoDriver* driver = world->shell.driver;
	for (auto _ : state)
	{
		driver->beginScene();
		driver->clearBuffers(3);
		world->scene()->drawAll();
		driver->endScene();
	}
	world->menus->PopMenu(menu);
}
BENCHMARK(ClassSelectFrame_Reference)->Unit(benchmark::kMillisecond);
} // namespace
