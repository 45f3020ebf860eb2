// Fuzzes the movie commands with whole movies: the input is loaded as the main movie of the
// real menu manager, every "menu_" clip becomes a menu registered with it, the first is
// pushed and the movie runs a few frames, so every command its scripts send (any name, any
// argument) reaches the command dispatcher of the menu on top. A level waits at its tap step;
// saves and settings go to memory through the real save-game manager, emptied before each
// input. The seed is the test movie that sends every command with bad arguments
// (regressions/fuzz_menus_commands).
#include "EngineFuzzSupport.h"
#include "FakeShell.h"
#include "FuzzSupport.h"
#include "GameSWFUtils.h"
#include "Level.h"
#include "MenuBase.h"
#include "MenuManager.h"
#include "SavegameManager.h"
#include "gameswf_action.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{

//! A menu that returns to the top after each command, so that popping commands do not leave
//! the rest of the movie's commands without a listener.
class StickyMenu : public MenuBase
{
public:
	explicit StickyMenu(const char* name) : MenuBase(name) {}
	int MyFSCommand(const char* command, const char* argument) override
	{
		const int answer = MenuBase::MyFSCommand(command, argument);
		if (++m_commands < 4096 && IsValidMenu() && !IsTopMost())
			MenuManager::GetInstance()->PushMenu(this);
		return answer;
	}

private:
	int m_commands = 0;
};

class Shell : public FakeShell
{
public:
	Shell() : saves("menus/fuzz.swf")
	{
		files = &saves;
		menusLoaded = true;
	}
	SavegameManager* GetSavegameManager() override { return save.get(); }
	int GetTopStateId() override { return 666; }

	//! Reads the settings from empty storage, as at a first start.
	void start(const uint8_t* data, size_t size)
	{
		saves.data = data;
		saves.size = size;
		save.reset(new SavegameManager(&saves));
		save->loadSettings();
	}
	//! Forgets what the input saved, so that the next one starts from the same storage.
	void finish()
	{
		save.reset();
		saves.clear();
	}

	fuzz::MemorySaves saves;
	std::unique_ptr<SavegameManager> save;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static Shell* shell = [] {
		// Scripts without end are the interpreter's to stop; the budget lets the seed's two
		// loops over every command run to their end, and texts stop at 64 KB (a doubling
		// loop would otherwise spend each run copying megabytes). The manager reads the movie
		// through the shell's files.
		gameswf::as_vm::set_limits(400000, 32, 1u << 16);
		fuzz::printToBoundedBuffer();
		return new Shell();
	}();
	shell->start(data, size);

	MenuManager* manager = MenuManager::GetInstance();
	MenuFX* movie = manager->LoadSWFFile("menus/fuzz.swf", 0);
	std::vector<std::unique_ptr<StickyMenu>> menus;
	if (movie)
	{
		std::vector<std::string> names;
		for (gameswf::character* c : movie->FindCharacters(movie->GetFlashRoot(), "menu_", RenderFX::COLLECT_NAMED))
			if (names.size() < 16)
				names.push_back(c->get_name());
		for (const std::string& name : names)
		{
			menus.emplace_back(new StickyMenu(name.c_str()));
			manager->RegisterMenu(menus.back().get());
		}
		Level level("fuzz_gvmerge.xml", 0);
		level.m_state = Level::k_waitForTap;
		if (!menus.empty())
			manager->PushMenu(menus.front().get());
		for (int frame = 0; frame < 3; ++frame)
			movie->Update(40);
		if (!menus.empty())
			menus.front()->MyFSCommand("GetSaveSlot", nullptr);
	}
	MenuManager::DestroyInstance();
	menus.clear();
	shell->finish();
	// The kit's log says a line once; the next input's lines are its own.
	GameSWFUtils::ResetLoggerMemory();
	// The next input must start as the first did: no manager, no saves.
	if (MenuManager::GetExistingInstance() || shell->saves.saveCount() != 0)
		std::abort();
	return 0;
}
