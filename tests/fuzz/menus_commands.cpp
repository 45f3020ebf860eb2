// Fuzzes the movie commands with whole movies: the input is loaded as the main movie of the
// real menu manager, every "menu_" clip becomes a menu registered with it, the first is
// pushed and the movie runs a few frames, so every command its scripts send (any name, any
// argument) reaches the command dispatcher of the menu on top. A level waits at its tap step;
// saves go to a temporary folder through the real save-game manager. The seed is the test
// movie that sends every command with bad arguments (regressions/fuzz_menus_commands).
#include "AppPath.h"
#include "FakeShell.h"
#include "FileSystemIPhone.h"
#include "FuzzSupport.h"
#include "Level.h"
#include "MenuBase.h"
#include "MenuManager.h"
#include "SavegameManager.h"
#include "gameswf_action.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace
{
const uint8_t* g_data = nullptr;
size_t g_size = 0;

//! The platform's files for saves; the input as the one movie resource.
class Files : public FileSystemIPhone
{
public:
	IFileStream* openResource(char const* name) override
	{
		if (!name || std::strcmp(name, "menus/fuzz.swf") != 0)
			return nullptr;
		return new fuzz::MemoryStream(g_data, g_size);
	}
};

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
	Shell()
	{
		files = &saves;
		menusLoaded = true;
	}
	SavegameManager* GetSavegameManager() override { return save.get(); }
	int GetTopStateId() override { return 666; }

	Files saves;
	std::unique_ptr<SavegameManager> save;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static Shell* shell = [] {
		// Scripts without end are the interpreter's to stop; the budget lets the seed's two
		// loops over every command run to their end. The manager reads the movie through the
		// shell's files.
		gameswf::as_vm::set_limits(400000, 32);
		char folder[] = "/tmp/fuzz_menus_commandsXXXXXX";
		const char* made = mkdtemp(folder);
		std::snprintf(g_appPath, sizeof(g_appPath), "%s/", made ? made : "/tmp");
		mkdir((std::string(g_appPath) + "data").c_str(), 0755);
		Shell* s = new Shell();
		s->save.reset(new SavegameManager(&s->saves));
		s->save->loadSettings();
		return s;
	}();
	g_data = data;
	g_size = size;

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
	(void)shell;
	return 0;
}
