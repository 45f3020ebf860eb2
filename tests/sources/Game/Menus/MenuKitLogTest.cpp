// What the menus refuse reaches the game's log: the manager's own refusals and the SWF
// player's errors (a refused clip, a cut text, a faulty script) each give one line naming the
// movie and the clip, however often they happen, while the player's chatter stays out.
#include "PrintedLines.h"
#include "GameSWFUtils.h"
#include "MenuTestSupport.h"
#include "os.h"
#include "utility.h"

#include <cstdio>
#include <string>

using namespace menustest;

namespace
{
using zadtest::PrintedLines;

size_t countOf(const std::string& text, const std::string& part)
{
	size_t count = 0;
	for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
		++count;
	return count;
}

class MenuKitLogTest : public MenuTest
{
};
} // namespace

TEST_F(MenuKitLogTest, RefusalsAndScriptFaultsArePrintedOnceEachNamingTheMovieAndTheClip)
{
	loadTestMovies();
	MenuBase& loc = own(new MenuBase("menu_Loc"));
	m_menus->RegisterMenu(&loc);
	m_menus->PushMenu(&loc);
	MenuFX* faults = m_menus->LoadSWFFile("menus/test/faults.swf", 1);
	ASSERT_NE(nullptr, faults);
	MenuFX* base = m_menus->GetMovie(0);
	const std::string longText(RenderFX::s_stringBufferSize + 100, 'x');

	PrintedLines printed;
	const struct
	{
		const char* what;
		void (*act)(MenuManager*, MenuBase&, MenuFX*, MenuFX*, const std::string&);
		const char* line;
	} cases[] = {
		{"an unknown name pushed",
		 [](MenuManager* menus, MenuBase&, MenuFX*, MenuFX*, const std::string&) { menus->PushMenu("menu_Nowhere"); },
		 "[Menus] PushMenu: no menu of that name is registered \"menu_Nowhere\""},
		{"the movie command SwitchMenu with an unknown name",
		 [](MenuManager*, MenuBase& menu, MenuFX*, MenuFX*, const std::string&) {
			 menu.MyFSCommand("SwitchMenu", "menu_Elsewhere");
			 menu.MyFSCommand("SwitchMenu", "menu_Elsewhere");
		 },
		 "[SWF] menus/test/base.swf: MenuFX::SwitchMenu: no menu state named 'menu_Elsewhere'"},
		{"an unknown state pushed in the movie",
		 [](MenuManager*, MenuBase&, MenuFX* base, MenuFX*, const std::string&) {
			 base->PushMenu("menu_Absent");
			 base->PushMenu("menu_Absent");
		 },
		 "[SWF] menus/test/base.swf: MenuFX::PushMenu: no menu state named 'menu_Absent'"},
		{"a missing movie",
		 [](MenuManager* menus, MenuBase&, MenuFX*, MenuFX*, const std::string&) {
			 EXPECT_EQ(nullptr, menus->LoadSWFFile("menus/test/missing.swf", 2));
		 },
		 "[SWF] menus/test/missing.swf: RenderFX::Load: movie 'menus/test/missing.swf' did not load"},
		{"a clip 32 named levels deep refused by the index",
		 [](MenuManager*, MenuBase&, MenuFX*, MenuFX* faults, const std::string&) {
			 faults->GetSearchIndex();
			 faults->GetSearchIndex();
		 },
		 "[SWF] menus/test/faults.swf: RenderFX::SearchIndex: clip 'deep31' left out"},
		{"a formatted text cut to the buffer",
		 [](MenuManager*, MenuBase&, MenuFX* base, MenuFX*, const std::string& text) {
			 base->FormatText("S2", "%s", text.c_str());
			 base->FormatText("S2", "%s", text.c_str());
		 },
		 "[SWF] menus/test/base.swf: RenderFX::FormatText: text of 'S2' cut to 8703 characters"},
		{"a movie command that no menu takes (a damaged name), sent twice",
		 [](MenuManager*, MenuBase& menu, MenuFX*, MenuFX*, const std::string&) {
			 menu.OnFSCommand("PushMen\xf5", "menu_SelectClass");
			 menu.OnFSCommand("PushMen\xf5", "menu_SelectClass");
		 },
		 "[SWF] menus/test/base.swf: movie command 'PushMen\xf5' ('menu_SelectClass') is taken by no menu; nothing is "
		 "done"},
		{"a faulty script run at every pass of its clip",
		 [](MenuManager*, MenuBase&, MenuFX*, MenuFX* faults, const std::string&) {
			 for (int frame = 0; frame < 8; ++frame)
				 faults->Update(40);
		 },
		 "[SWF] menus/test/faults.swf: actions of 'menu_Faulty': action 0x96 runs past the end of its block"},
	};
	for (const auto& c : cases)
	{
		c.act(m_menus, loc, base, faults, longText);
		const std::string lines = printed.text();
		EXPECT_EQ(1u, countOf(lines, c.line)) << c.what << "\n" << lines;
	}
	// A known command refused where it is sent (the level's menus outside a level) is no
	// damage: it prints no such line.
	loc.OnFSCommand("PushState", "menu_CharacterMenu");
	EXPECT_EQ(1u, countOf(printed.text(), "is taken by no menu")) << printed.text();
	// The manager's own line about the movie that did not load names it too.
	const std::string lines = printed.text();
	EXPECT_EQ(1u, countOf(lines, "[Menus] LoadSWFFile: the movie did not load; its menus stay unregistered "
								 "\"menus/test/missing.swf\""))
		<< lines;
	// Every line of the player is an error of a movie the test named.
	EXPECT_EQ(countOf(lines, "[SWF] "), countOf(lines, "[SWF] menus/test/")) << lines;
}

TEST_F(MenuKitLogTest, ThePlayersNotesStayOutAndEachManagerPrintsItsLinesAfresh)
{
	PrintedLines printed;
	gameswf::log_msg("a note of the player");
	gameswf::log_error("an error outside every movie");
	gameswf::log_error("an error outside every movie");
	{
		const gameswf::log_source_scope outer("menus/outer.swf");
		{
			const gameswf::log_source_scope inner("menus/inner.swf");
			gameswf::log_error("inner");
		}
		gameswf::log_error("outer");
	}
	std::string lines = printed.text();
	EXPECT_EQ(std::string::npos, lines.find("a note of the player")) << lines;
	EXPECT_EQ(1u, countOf(lines, "[SWF] an error outside every movie\n")) << lines;
	EXPECT_EQ(1u, countOf(lines, "[SWF] menus/inner.swf: inner\n")) << lines;
	EXPECT_EQ(1u, countOf(lines, "[SWF] menus/outer.swf: outer\n")) << lines;

	// A new manager (a new run of the menus) says it again.
	MenuManager::DestroyInstance();
	m_menus = MenuManager::GetInstance();
	gameswf::log_error("an error outside every movie");
	lines = printed.text();
	EXPECT_EQ(2u, countOf(lines, "[SWF] an error outside every movie\n")) << lines;

	// Past its memory the logger forgets, so a line can come once more instead of never.
	for (size_t i = 0; i < GameSWFUtils::LOGGER_MEMORY; ++i)
		gameswf::log_error("filler %zu", i);
	gameswf::log_error("an error outside every movie");
	lines = printed.text();
	EXPECT_EQ(3u, countOf(lines, "[SWF] an error outside every movie\n")) << lines;
}
