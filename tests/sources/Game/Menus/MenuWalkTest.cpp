// The sample's three menu movies in the game's menu manager: every menu the manager registers
// is bound to its clip, finds every clip the movies' manifest lists below it (the manifest,
// written beside the movies by tools/swfgen/menus, names the clips the game's menus look up),
// and a walk through all of them (each shown, updated, drawn and hidden in turn) leaves no
// line of the menus or of the SWF player behind.
#include "PrintedLines.h"
#include "MenuBase.h"
#include "MenuManager.h"
#include "OverlayDragTestSupport.h"
#include "os.h"
#include "utility.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using namespace overlaytest;

namespace
{
// The movie file of each of the manager's slots.
const char* const k_slotMovies[MenuManager::MOVIE_COUNT] = {"menus/ZRMenus_JP.swf", "menus/ZRMenus2_JP.swf",
															"menus/ZRHUD_JP.swf"};

//! The manifest's clip paths per movie file ("clip <movie> <path>" lines, spaces as "\s").
std::map<std::string, std::vector<std::string>> manifestClips()
{
	std::map<std::string, std::vector<std::string>> clips;
	std::ifstream in(std::string(ZAD_MENU_MANIFEST));
	std::string line;
	while (std::getline(in, line))
	{
		std::istringstream words(line);
		std::string kind, movie, path;
		if (!(words >> kind >> movie >> path) || kind != "clip")
			continue;
		for (size_t at = path.find("\\s"); at != std::string::npos; at = path.find("\\s", at))
			path.replace(at, 2, " ");
		clips[movie].push_back(path);
	}
	return clips;
}

//! The slot of the manager's movie that holds the menu; -1 when none does.
int slotOf(const MenuBase* menu)
{
	for (int slot = 0; slot < MenuManager::MOVIE_COUNT; ++slot)
		if (menu->GetMovie() && MenuManager::GetInstance()->GetMovie(slot) == menu->GetMovie())
			return slot;
	return -1;
}

using zadtest::PrintedLines;

std::vector<std::string>* s_kitLog = nullptr;

typedef SampleMenusTest MenuWalkTest;
} // namespace

TEST_F(MenuWalkTest, EveryRegisteredMenuIsBoundAndFindsEveryClipItsMovieListsBelowIt)
{
	const std::map<std::string, std::vector<std::string>> clips = manifestClips();
	ASSERT_EQ(3u, clips.size()) << ZAD_MENU_MANIFEST;
	MenuManager* menus = MenuManager::GetInstance();
	ASSERT_GT(menus->GetNumMenus(), 0);
	std::set<std::string> rootClips, listedMenus;
	for (const auto& movie : clips)
		for (const std::string& path : movie.second)
			if (path.find('.') == std::string::npos)
			{
				rootClips.insert(path);
				if (path.compare(0, 5, "menu_") == 0)
					listedMenus.insert(path);
			}
	size_t checked = 0;
	for (int i = 0; i < menus->GetNumMenus(); ++i)
	{
		MenuBase* menu = menus->GetMenuByID(i);
		ASSERT_NE(nullptr, menu) << i;
		const std::string name = menu->GetName();
		SCOPED_TRACE(name);
		EXPECT_EQ(name, menus->GetMenuName(i));
		EXPECT_TRUE(menu->IsValidMenu());
		const int slot = slotOf(menu);
		ASSERT_GE(slot, 0) << "bound to no movie of the manager";
		// The manager's stand-in for the whole in-game display movie has no clip of its own.
		if (!menu->GetCurrentMenuContext())
		{
			EXPECT_EQ(MenuManager::GetInstance()->GetMovie(2), menu->GetMovie());
			continue;
		}
		// Every menu clip the manager binds is one the movies' manifest describes.
		EXPECT_EQ(1u, rootClips.count(name)) << "a menu the manifest does not list";
		const std::vector<std::string>& paths = clips.at(k_slotMovies[slot]);
		for (const std::string& path : paths)
		{
			if (path.compare(0, name.size() + 1, name + ".") != 0)
				continue;
			// The path below the menu clip, found as the menus find their own clips.
			EXPECT_NE(nullptr, menu->GetMovie()->Find(path.c_str() + name.size() + 1, menu->GetCurrentMenuContext()))
				<< "missing clip " << path;
			EXPECT_NE(nullptr, menu->GetMovie()->Find(path.c_str())) << "missing clip " << path;
			++checked;
		}
	}
	EXPECT_GT(checked, 500u);
	// Every menu clip of the manifest has its menu in the manager.
	for (const std::string& name : listedMenus)
		EXPECT_NE(nullptr, menus->GetMenuByName(name.c_str())) << name;
}

TEST_F(MenuWalkTest, AWalkThroughEveryMenuLeavesNoLineOfTheMenusOrTheKit)
{
	MenuManager* menus = MenuManager::GetInstance();
	ASSERT_GT(menus->GetNumMenus(), 0);
	menus->Reset();
	menus->Update(false);
	std::vector<std::string> kit;
	s_kitLog = &kit;
	gameswf::register_log_callback([](bool, const char* line) {
		if (s_kitLog)
			s_kitLog->push_back(line);
	});
	PrintedLines printed;
	int shown = 0, walked = 0;
	std::string hidden;
	for (int i = 0; i < menus->GetNumMenus(); ++i)
	{
		MenuBase* menu = menus->GetMenuByID(i);
		ASSERT_NE(nullptr, menu);
		SCOPED_TRACE(menu->GetName());
		// The stand-ins for a whole movie are no menu state of it: nothing to push.
		if (!menu->GetCurrentMenuContext())
			continue;
		++walked;
		menus->PushMenu(menu);
		// Shown at once (the string loading and the dialogue box may close themselves later).
		shown += menu->IsVisible() ? 1 : 0;
		hidden += menu->IsVisible() ? "" : std::string(" ") + menu->GetName();
		for (int frame = 0; frame < 3; ++frame)
		{
			menus->Update(false);
			menus->Draw(false);
		}
		menus->PopMenu(menu);
		menus->Update(false);
		EXPECT_FALSE(menu->IsVisible());
	}
	menus->Reset();
	menus->Update(false);
	// The game's own logger of the SWF player is back.
	gameswf::register_log_callback(GameSWFUtils::gameswf_logger);
	s_kitLog = nullptr;
	EXPECT_GT(walked, 40);
	EXPECT_EQ(walked, shown) << "not shown:" << hidden;
	const std::string lines = printed.text();
	EXPECT_EQ(std::string::npos, lines.find("[Menus]")) << lines;
	std::set<std::string> distinct(kit.begin(), kit.end());
	for (const std::string& l : distinct)
		ADD_FAILURE() << "kit: " << l;
}
