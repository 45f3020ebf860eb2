// The inventory details sheet on the game's sample movies (inventory_data.py), the running
// level's hero carrying 100 rings (one equipment slot's list of 100 rows).
// InventoryScroll: one frame while the details sheet shows: its list moved by one row (a click
// on "btn_NextEntry" or "btn_PrevEntry", turning round at either end), the movies advanced by
// 40 ms and drawn (Engine), against the same frame whose six entry clips the wrapper fills
// with the next rows' names and stack sizes directly (Reference: the least a scroll must do).
// InventoryOpen: the slot chosen afresh ("SetInvCat") and the sheet pushed, then one frame
// (Engine), against the wrapper showing the sheet's clip again with the slot's rows fetched and
// six entries filled (Reference).
#include "AppPath.h"
#include "COGLES1Driver.h"
#include "CProcessBufferHeap.h"
#include "Character.h"
#include "EventManager.h"
#include "FileSystemIPhone.h"
#include "GLESContext.h"
#include "GameMenus.h"
#include "GameRules.h"
#include "GameShell.h"
#include "MenuBenchShell.h"
#include "Level.h"
#include "MenuCharMenu_InvDetails.h"
#include "MenuManager.h"
#include "PyDataArrays.h"
#include "SavegameManager.h"
#include "StringManager.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace zad;

namespace
{
// Rows of the design data: the ring (either ring slot) and the hero.
const int k_ringRow = 5;
const int k_heroRow = 2;
const int k_items = 100;

using BenchShell = MenuBenchShell;

class BenchRules : public IGameRules
{
public:
	void UnlockTrophy(int) override {}
	bool IsSavedOptionOn(const char*) override { return false; }
	int GetSavedOption(const char*) override { return 0; }
	const Structs::GameDifficulty* GetDifficultyData() override { return nullptr; }
	Savegame* GetSlotFile() override { return nullptr; }
	void SaveGame() override {}
	StringManager* GetStringManager() override { return strings; }
	bool GetTutorialFlag(int) override { return false; }
	void SetTutorialFlag(int, bool) override {}
	bool IsTouchCheatOn() override { return false; }
	void PlaySoundFX(int, bool) override {}

	StringManager* strings = nullptr;
};

struct Setup
{
	BenchShell shell;
	BenchRules rules;
	video::COpenGLESDriver* driver = nullptr;
	std::unique_ptr<Character> hero;
	std::unique_ptr<Level> level;

	Setup()
	{
		if (!shell.Open(INVENTORY_BENCH_ROOT))
			return;
		driver = shell.driver;
		rules.strings = shell.strings;
		SetGameRules(&rules);

		hero.reset(new Character());
		hero->SetKind(Character::k_kindPlayer);
		hero->LoadBaseProperties(k_heroRow);
		hero->RecalcProperties(false);
		for (int i = 0; i < k_items; ++i)
		{
			ItemInstance* ring = new ItemInstance(k_ringRow, static_cast<unsigned int>(1 + i % 3));
			ring->SetValue(10 + i);
			hero->_AddItemInstance(ring, true, false);
		}
		level.reset(new Level("inventory_bench.xml", 0));
		level->SetPlayer(hero.get());
	}
};

Setup& setup()
{
	static Setup s;
	return s;
}

MenuManager* startedManager()
{
	MenuManager* menus = MenuManager::GetInstance();
	for (int step = 0; step < 30 && !menus->Init(); ++step)
	{
	}
	return menus->GetInitStep() == MenuManager::LAST_INIT_STEP ? menus : nullptr;
}

void drawFrame(MenuManager* menus)
{
	menus->Update(false);
	setup().driver->beginScene();
	menus->Draw(false);
	setup().driver->endScene();
}

//! The details sheet showing the ring slot from its first row.
MenuCharMenu_InvDetails* openRings(MenuManager* menus)
{
	MenuCharMenu_InvMain* main = MenuCharMenu_InvMain::GetInstance();
	MenuCharMenu_InvDetails* details = MenuCharMenu_InvDetails::GetInstance();
	details->GetMovie()->PopAll();
	main->MyFSCommand("SetInvCat", "torso");
	main->MyFSCommand("SetInvCat", "ring1");
	menus->PushMenu(details);
	return details;
}

//! The six entry clips of the details sheet in list order.
struct Entries
{
	gameswf::character* text[6] = {};
	gameswf::character* count[6] = {};
};

Entries entriesOf(RenderFX* movie, gameswf::character* menu)
{
	Entries e;
	for (int i = 0; i < 6; ++i)
	{
		char path[32];
		std::snprintf(path, sizeof(path), "list.entry%02d", i);
		gameswf::character* clip = movie->Find(path, menu);
		e.text[i] = clip ? movie->Find("text", clip) : nullptr;
		e.count[i] = clip ? movie->Find("multiplier.value", clip) : nullptr;
	}
	return e;
}

//! The wrapper alone: the six entries show rows from `first` on.
void fillEntries(RenderFX* movie, const Entries& e, const std::vector<ItemInventory::Item>& rows, int first)
{
	for (int i = 0; i < 6; ++i)
	{
		const int r = first + i;
		const bool shown = r >= 0 && r < static_cast<int>(rows.size());
		movie->SetText(e.text[i], shown ? rows[static_cast<size_t>(r)].instance->GetName().c_str() : "", false);
		const int qty = shown ? rows[static_cast<size_t>(r)].instance->GetQty() : 0;
		movie->SetText(e.count[i], qty >= 2 ? std::to_string(qty).c_str() : "", false);
	}
}

bool ready(benchmark::State& state, MenuManager*& menus)
{
	if (!setup().driver)
	{
		state.SkipWithError("no GL ES context");
		return false;
	}
	menus = startedManager();
	if (!menus || !MenuCharMenu_InvDetails::GetInstance()->IsValidMenu())
	{
		state.SkipWithError("menu movies missing");
		return false;
	}
	return true;
}

void InventoryScroll_Engine(benchmark::State& state)
{
	MenuManager* menus = nullptr;
	if (!ready(state, menus))
		return;
	MenuCharMenu_InvDetails* details = openRings(menus);
	if (details->GetItems().size() != static_cast<size_t>(k_items))
	{
		state.SkipWithError("the ring slot does not list the hero's rings");
		return;
	}
	MenuFX* movie = details->GetMovie();
	gameswf::character* on = movie->Find("btn_NextEntry", details->GetCurrentMenuContext());
	gameswf::character* back = movie->Find("btn_PrevEntry", details->GetCurrentMenuContext());
	int step = 1;
	for (auto _ : state)
	{
		if (details->GetCurrentRow() + step < 0 || details->GetCurrentRow() + step >= k_items)
			step = -step;
		RenderFX::Event click;
		click.character = step > 0 ? on : back;
		click.name = click.character->get_name().c_str();
		click.type = RenderFX::EVENT_CLICKED;
		details->OnEvent(click);
		drawFrame(menus);
	}
	movie->PopAll();
}
BENCHMARK(InventoryScroll_Engine)->Unit(benchmark::kMicrosecond);

void InventoryScroll_Reference(benchmark::State& state)
{
	MenuManager* menus = nullptr;
	if (!ready(state, menus))
		return;
	MenuCharMenu_InvDetails* details = openRings(menus);
	MenuFX* movie = details->GetMovie();
	const Entries entries = entriesOf(movie, details->GetCurrentMenuContext());
	std::vector<ItemInventory::Item> rows;
	setup().hero->GetItemListForSlot(5, &rows);
	int first = 0;
	int step = 1;
	for (auto _ : state)
	{
		if (first + step < 0 || first + step >= k_items)
			step = -step;
		first += step;
		fillEntries(movie, entries, rows, first - 2);
		drawFrame(menus);
	}
	movie->PopAll();
}
BENCHMARK(InventoryScroll_Reference)->Unit(benchmark::kMicrosecond);

void InventoryOpen_Engine(benchmark::State& state)
{
	MenuManager* menus = nullptr;
	if (!ready(state, menus))
		return;
	for (auto _ : state)
	{
		openRings(menus);
		drawFrame(menus);
	}
	MenuCharMenu_InvDetails::GetInstance()->GetMovie()->PopAll();
}
BENCHMARK(InventoryOpen_Engine)->Unit(benchmark::kMicrosecond);

void InventoryOpen_Reference(benchmark::State& state)
{
	MenuManager* menus = nullptr;
	if (!ready(state, menus))
		return;
	// The sheet's movie draws while it has the sheet on its stack.
	MenuCharMenu_InvDetails* details = openRings(menus);
	MenuFX* movie = details->GetMovie();
	gameswf::character* clip = details->GetCurrentMenuContext();
	const Entries entries = entriesOf(movie, clip);
	for (auto _ : state)
	{
		clip->set_visible(false);
		std::vector<ItemInventory::Item> rows;
		setup().hero->GetItemListForSlot(5, &rows);
		clip->set_visible(true);
		fillEntries(movie, entries, rows, -2);
		drawFrame(menus);
	}
	movie->PopAll();
}
BENCHMARK(InventoryOpen_Reference)->Unit(benchmark::kMicrosecond);
} // namespace
