// The menu manager on real movies: the game's three sample movies through its 24 start-up
// steps, and the tests' own movies (menus_fixtures.py) for registration, stacks, listeners,
// touch routing, updating and drawing (read back from the GL ES context).
#include "GameMenus.h"
#include "Level.h"
#include "MenuTestSupport.h"

#include <cstring>
#include <string>

using namespace menustest;

namespace
{
// Adds nothing to MenuTest, whose SetUp gives each test a new manager, driver, strings and saves.
class MenuManagerTest : public MenuTest
{
};

// Scans every ID from 0 to GetNumMenus() - 1 and compares pointers, so only an actual registration
// answers true.
bool registered(MenuManager* menus, const MenuBase* menu)
{
	for (int i = 0; i < menus->GetNumMenus(); ++i)
		if (menus->GetMenuByID(i) == menu)
			return true;
	return false;
}
} // namespace

// 24 answers means that Init moved through steps 0 to 23 and answered 1 only at the last one. A
// later call answers 1 again and leaves the step at 23.
TEST_F(MenuManagerTest, InitAnswersZeroForStepsZeroToTwentyTwoThenOneAtTwentyThree)
{
	const std::vector<int> answers = runInit();
	ASSERT_EQ(24u, answers.size());
	for (size_t step = 0; step < 23; ++step)
		EXPECT_EQ(0, answers[step]) << "step " << step;
	EXPECT_EQ(1, answers[23]);
	EXPECT_EQ(23, m_menus->GetInitStep());
	EXPECT_EQ(1, m_menus->Init()) << "the last step answers 1 again without moving";
	EXPECT_EQ(23, m_menus->GetInitStep());

	// Slots 0, 1, 2 hold the main, second and in-game-display movies.
	ASSERT_NE(nullptr, m_menus->GetMovie(0));
	ASSERT_NE(nullptr, m_menus->GetMovie(1));
	ASSERT_NE(nullptr, m_menus->GetMovie(2));
	EXPECT_NE(nullptr, m_menus->GetMovie(0)->Find("menu_language"));
	EXPECT_NE(nullptr, m_menus->GetMovie(1)->Find("menu_WorldMapNew"));
	EXPECT_NE(nullptr, m_menus->GetMovie(2)->Find("menu_HUD_0"));
	for (int slot = 0; slot < 3; ++slot)
		EXPECT_NE(nullptr, m_menus->GetCamera(slot));
	// The second and in-game-display movies report to the manager; the main movie to its stack.
	EXPECT_EQ(m_menus->GetMovie(0), m_menus->GetMovie(0)->GetEventListener());
	EXPECT_EQ(m_menus, m_menus->GetMovie(1)->GetEventListener());
	EXPECT_EQ(m_menus, m_menus->GetMovie(2)->GetEventListener());

	// Every screen the steps build, bound to the movie that has its clip.
	const struct
	{
		// The menu's singleton, its clip name and the movie slot whose movie holds that clip.
		// WorldMap, Merchant and Confirm belong to slot 1, and playlist, counters, hud_confirm and
		// skipcutscene to slot 2.
		MenuBase* menu;
		const char* name;
		int slot;
	} screens[] = {
		{MenuWorldMap::GetInstance(), "menu_WorldMapNew", 1},
		{MenuWorldMapHUD::GetInstance(), "menu_WorldMapNewHUD", 0},
		{MenuMainMenu::GetInstance(), "menu_MainMenu", 0},
		{MenuSplash::GetInstance(), "menu_splash", 0},
		{MenuCharacterSelect::GetInstance(), "menu_SelectClass", 0},
		{MenuLoading::GetInstance(), "menu_Loading", 0},
		{MenuStringLoading::GetInstance(), "menu_StringLoading", 0},
		{MenuCharMenu::GetInstance(), "menu_CharacterMenu", 0},
		{MenuMerchant::GetInstance(), "menu_Merchant", 1},
		{MenuEnterName::GetInstance(), "menu_EnterName", 0},
		{MenuIGM::GetInstance(), "menu_Ingame", 0},
		{MenuHUDPlaylist::GetInstance(), "menu_playlist", 2},
		{MenuDebugDisplay::GetInstance(), "menu_counters", 2},
		{MenuDialogText::GetInstance(), "DialogBox", 0},
		{MenuConfirm::GetInstance(), "menu_confirm", 1},
		{MenuHUDConfirm::GetInstance(), "menu_hud_confirm", 2},
		{MenuSkipCutScene::GetInstance(), "menu_skipcutscene", 2},
		{MenuAbout::GetInstance(), "menu_About", 0},
	};
	// Every screen must carry its clip's name, be valid and registered, be bound to its slot's
	// movie and have a context clip. It must also be hidden after step 22 and not auto-created,
	// because a class, not the clip scan, built it.
	for (const auto& s : screens)
	{
		EXPECT_STREQ(s.name, s.menu->GetName());
		EXPECT_TRUE(s.menu->IsValidMenu()) << s.name;
		EXPECT_TRUE(registered(m_menus, s.menu)) << s.name;
		EXPECT_EQ(m_menus->GetMovie(s.slot), s.menu->GetMovie()) << s.name;
		EXPECT_NE(nullptr, s.menu->GetCurrentMenuContext()) << s.name;
		EXPECT_FALSE(s.menu->IsVisible()) << s.name << ": step 22 hides every menu";
		EXPECT_FALSE(s.menu->IsAutoCreated()) << s.name;
	}
	// The in-game display is a dummy menu of the in-game-display movie: valid, without clip.
	MenuHUD* hud = MenuHUD::GetInstance();
	EXPECT_TRUE(registered(m_menus, hud));
	EXPECT_TRUE(hud->IsValidMenu());
	EXPECT_EQ(m_menus->GetMovie(2), hud->GetMovie());
	EXPECT_EQ(nullptr, hud->GetCurrentMenuContext());

	// "menu_" clips without a class become plain menus, one per name, in the first movie.
	for (const char* name : {"menu_language", "menu_Options", "menu_Cheats", "menu_bg", "menu_HUD_0", "menu_HUD_3",
							 "menu_MerchantBuy", "menu_CharacterSheetStats", "menu_tutorialfaery"})
	{
		MenuBase* menu = m_menus->GetMenuByName(name);
		ASSERT_NE(nullptr, menu) << name;
		EXPECT_TRUE(menu->IsAutoCreated()) << name;
		EXPECT_TRUE(menu->IsValidMenu()) << name;
	}
	// The count guards the one-per-name rule: a second auto-created entry for a name that is
	// already registered would make this 2.
	int named = 0;
	for (int i = 0; i < m_menus->GetNumMenus(); ++i)
		named += std::strcmp(m_menus->GetMenuName(i), "menu_Options") == 0 ? 1 : 0;
	EXPECT_EQ(1, named);
	// Step 22 bound the options of the options menu to the saved options.
	EXPECT_FALSE(m_menus->GetMenuByName("menu_Options")->GetOptions().empty());
}

// The files are set to nullptr before runInit, so no movie can load.
TEST_F(MenuManagerTest, InitWithMissingMoviesLeavesTheScreensUnregistered)
{
	// A data folder without movies: the steps still run, and nothing can be shown.
	m_shell.files = nullptr;
	// All 24 answers still arrive and the last is 1, but slot 0 stays empty and the main menu is
	// invalid. Show, Push, Update and Draw then still run, and nothing becomes visible.
	const std::vector<int> answers = runInit();
	ASSERT_EQ(24u, answers.size());
	EXPECT_EQ(1, answers.back());
	EXPECT_EQ(nullptr, m_menus->GetMovie(0));
	EXPECT_FALSE(MenuMainMenu::GetInstance()->IsValidMenu());
	MenuMainMenu::GetInstance()->Show();
	EXPECT_FALSE(MenuMainMenu::GetInstance()->IsVisible());
	m_menus->PushMenu(MenuMainMenu::GetInstance());
	m_menus->Update(false);
	m_menus->Draw(false);
	EXPECT_FALSE(m_menus->HasVisibleMenu());
}

// menu_Missing has no clip in any test movie, so only three of the four menus enter the registry.
TEST_F(MenuManagerTest, RegisterBindsTheFirstMovieThatHasTheClip)
{
	loadTestMovies();
	RecordingMenu& loc = make("menu_Loc");
	RecordingMenu& two = make("menu_Two");
	RecordingMenu& hud = make("menu_HudA");
	RecordingMenu& missing = make("menu_Missing");
	// Registration order fixes the IDs: loc 0, two 1, hud 2.
	for (MenuBase* menu : {static_cast<MenuBase*>(&loc), static_cast<MenuBase*>(&two),
						   static_cast<MenuBase*>(&hud), static_cast<MenuBase*>(&missing)})
		m_menus->RegisterMenu(menu);
	// "menu_Loc" is in slots 0 and 1: slot 0 wins.
	EXPECT_EQ(m_menus->GetMovie(0), loc.GetMovie());
	EXPECT_EQ(m_menus->GetMovie(1), two.GetMovie());
	EXPECT_EQ(m_menus->GetMovie(2), hud.GetMovie());
	EXPECT_FALSE(missing.IsValidMenu());
	EXPECT_EQ(nullptr, missing.GetMovie());
	ASSERT_EQ(3, m_menus->GetNumMenus());

	// Index 3 equals the count and -1 lies below 0. Both answer nullptr and the name "unknown".
	const struct
	{
		int index;
		const void* menu;
		const char* name;
	} byIndex[] = {{0, &loc, "menu_Loc"}, {2, &hud, "menu_HudA"}, {3, nullptr, "unknown"}, {-1, nullptr, "unknown"}};
	for (const auto& row : byIndex)
	{
		EXPECT_EQ(row.menu, m_menus->GetMenuByID(row.index)) << row.index;
		EXPECT_STREQ(row.name, m_menus->GetMenuName(row.index)) << row.index;
	}
	// Lookup by name needs an exact, case-sensitive match. A menu that failed to register and a
	// null name both give nullptr.
	EXPECT_EQ(&two, m_menus->GetMenuByName("menu_Two"));
	EXPECT_EQ(nullptr, m_menus->GetMenuByName("menu_two")) << "names are case-sensitive";
	EXPECT_EQ(nullptr, m_menus->GetMenuByName("menu_Missing"));
	EXPECT_EQ(nullptr, m_menus->GetMenuByName(nullptr));

	// The invalid menu ignores everything.
	missing.Show();
	missing.SetVisible(true);
	missing.RegisterOptions();
	EXPECT_FALSE(missing.IsVisible());
	m_menus->PushMenu("menu_Missing");
	EXPECT_FALSE(m_menus->HasVisibleMenu());
}

// PostLoad scans slots 0, 1 and 2 in order, so the names come out grouped by movie: Loc, Opt and
// Dead from slot 0, then Two, then HudA and HudB. The second menu_Loc, in slot 1, is skipped.
TEST_F(MenuManagerTest, PostLoadMakesOneMenuPerNameAndInstallsTheTextFlushMarkers)
{
	loadTestMovies();
	m_menus->PostLoad();
	// menu_Loc is in two movies: one menu, of slot 0.
	std::vector<std::string> names;
	for (int i = 0; i < m_menus->GetNumMenus(); ++i)
		names.push_back(m_menus->GetMenuName(i));
	EXPECT_EQ((std::vector<std::string>{"menu_Loc", "menu_Opt", "menu_Dead", "menu_Two", "menu_HudA", "menu_HudB"}),
			  names);
	EXPECT_EQ(m_menus->GetMovie(0), m_menus->GetMenuByName("menu_Loc")->GetMovie());
	for (int i = 0; i < m_menus->GetNumMenus(); ++i)
		EXPECT_TRUE(m_menus->GetMenuByID(i)->IsAutoCreated());
	// The movies buffer their texts; the marker's display draws the buffered ones of its root.
	gameswf::root* root = m_menus->GetMovie(0)->GetRoot();
	EXPECT_TRUE(root->get_text_buffering_enabled());
	gameswf::character* marker = m_menus->GetMovie(0)->Find("flush_text");
	ASSERT_NE(nullptr, marker);
	// One buffered text gives a count of 1. The marker's display callback runs inside a scene, and
	// afterwards the count is 0.
	root->buffer_text(m_menus->GetMovie(0)->Find("menu_Loc.S2"));
	ASSERT_EQ(1u, root->get_buffered_text_count());
	m_driver->beginScene();
	marker->do_display_callback();
	m_driver->endScene();
	EXPECT_EQ(0u, root->get_buffered_text_count());
}

TEST_F(MenuManagerTest, PushShowsOncePopHidesAndInGameDisplayMenusListen)
{
	loadTestMovies();
	RecordingMenu& loc = make("menu_Loc");
	RecordingMenu& dead = make("menu_Dead");
	RecordingMenu& hud = make("menu_HudA");
	m_menus->RegisterMenu(&loc);
	m_menus->RegisterMenu(&dead);
	m_menus->RegisterMenu(&hud);

	// The second push, by name, finds loc already stacked: the stack stays at 1 and the script's
	// "pushes" counter stays at 1.
	m_menus->PushMenu(&loc);
	m_menus->PushMenu("menu_Loc");
	EXPECT_EQ(1u, m_menus->GetMovie(0)->GetStackSize()) << "an already stacked menu is not pushed again";
	EXPECT_TRUE(loc.IsVisible());
	EXPECT_EQ(1, member(&loc, "pushes"));
	EXPECT_TRUE(loc.IsTopMost());
	EXPECT_FALSE(m_menus->IsListening(&loc)) << "only menus of the in-game-display movie listen";

	// Pushing dead makes it the top state, so loc is no longer topmost.
	m_menus->PushMenu(&dead);
	EXPECT_TRUE(dead.IsTopMost());
	EXPECT_FALSE(loc.IsTopMost());
	// Pop takes the movie's top state, whichever menu is named.
	m_menus->PopMenu(&loc);
	EXPECT_FALSE(dead.IsVisible());
	EXPECT_EQ(1, member(&dead, "pops"));
	EXPECT_TRUE(loc.IsVisible());
	// The first of these two pops removes loc. The second finds an empty stack and leaves loc's
	// "pops" at 1. The pop of nullptr after them also runs on an empty stack.
	m_menus->PopMenu(&loc);
	m_menus->PopMenu(&loc);
	EXPECT_EQ(0u, m_menus->GetMovie(0)->GetStackSize());
	EXPECT_EQ(1, member(&loc, "pops"));
	m_menus->PopMenu(nullptr);

	// hud belongs to slot 2, so pushing it enables its listener entry. A second push adds no
	// entry, and the pop disables the entry without removing it.
	m_menus->PushMenu(&hud);
	EXPECT_TRUE(m_menus->IsListening(&hud));
	m_menus->PushMenu(&hud);
	EXPECT_EQ(1u, m_menus->GetListenerCount());
	m_menus->PopMenu(&hud);
	EXPECT_FALSE(m_menus->IsListening(&hud));
	EXPECT_EQ(1u, m_menus->GetListenerCount()) << "an entry is disabled, never removed singly";
}

// No movies are loaded here: OnFSCommand goes straight to the listener list.
TEST_F(MenuManagerTest, CommandsGoToEnabledListenersInRegistrationOrderUntilOneAnswers)
{
	RecordingMenu& first = make("a", 0);
	RecordingMenu& off = make("b", 1);
	RecordingMenu& second = make("c", 1);
	RecordingMenu& third = make("d", 1);
	m_menus->RegisterListener(&first);
	m_menus->RegisterListener(&off);
	m_menus->RegisterListener(&second);
	m_menus->RegisterListener(&third);
	// b stays in the list but is disabled, so the walk skips it.
	m_menus->UnRegisterListener(&off);
	// a was made with 0 and the walk went past it. c was made with 1 and the walk stopped there,
	// before d.
	m_menus->OnFSCommand("PopMenu", "x");
	EXPECT_EQ(std::vector<std::string>{"a:PopMenu(x)"}, first.log);
	EXPECT_TRUE(off.log.empty());
	EXPECT_EQ(std::vector<std::string>{"c:PopMenu(x)"}, second.log);
	EXPECT_TRUE(third.log.empty()) << "the first non-zero answer ends the walk";
	// Registering b again re-enables its original entry in second place, so b (made with 1) now
	// ends the walk before c. The count stays at 4 because no new entry is added.
	m_menus->RegisterListener(&off);
	m_menus->OnFSCommand("Go", "");
	EXPECT_EQ(std::vector<std::string>{"b:Go()"}, off.log);
	EXPECT_EQ(1u, second.log.size());
	EXPECT_EQ(4u, m_menus->GetListenerCount());
	// A default-constructed event is accepted.
	RenderFX::Event event;
	EXPECT_TRUE(m_menus->CanHandleEvent(event));
}

TEST_F(MenuManagerTest, ResetEmptiesStacksHidesMenusAndClearsListenersAtTheNextUpdate)
{
	loadTestMovies();
	RecordingMenu& loc = make("menu_Loc");
	RecordingMenu& two = make("menu_Two");
	RecordingMenu& hud = make("menu_HudA");
	m_menus->RegisterMenu(&loc);
	m_menus->RegisterMenu(&two);
	m_menus->RegisterMenu(&hud);
	m_menus->PushMenu(&loc);
	m_menus->PushMenu(&two);
	m_menus->PushMenu(&hud);
	ASSERT_TRUE(m_menus->HasVisibleMenu());
	// Reset empties all three stacks, so loc's pop callback runs at least once.
	m_menus->Reset();
	for (int slot = 0; slot < 3; ++slot)
		EXPECT_EQ(0u, m_menus->GetMovie(slot)->GetStackSize());
	EXPECT_FALSE(m_menus->HasVisibleMenu());
	EXPECT_GE(member(&loc, "pops"), 1);
	// Kept until the next update; already disabled by the menu's Hide.
	EXPECT_EQ(1u, m_menus->GetListenerCount());
	EXPECT_FALSE(m_menus->IsListening(&hud));
	m_menus->Update(false);
	EXPECT_EQ(0u, m_menus->GetListenerCount());

	// HideAll hides without callbacks and leaves the stacks.
	m_menus->PushMenu(&loc);
	// The counter is read before HideAll, so equality afterwards shows that HideAll ran no pop
	// callback. The stack keeps its one entry.
	const double pops = member(&loc, "pops");
	m_menus->HideAll();
	EXPECT_FALSE(loc.IsVisible());
	EXPECT_FALSE(loc.GetCurrentMenuContext()->get_visible());
	EXPECT_EQ(pops, member(&loc, "pops"));
	EXPECT_EQ(1u, m_menus->GetMovie(0)->GetStackSize());
}

TEST_F(MenuManagerTest, FingerFourIsConsumedUnseen)
{
	loadTestMovies();
	RecordingMenu& dead = make("menu_Dead");
	m_menus->RegisterMenu(&dead);
	m_menus->PushMenu(&dead);
	const struct
	{
		int finger;
		bool consumed;
		bool seen;
	} cases[] = {{4, true, false}, {-1, true, false}, {100, true, false}, {3, false, true}};
	for (const auto& c : cases)
	{
		dead.events.clear();
		EXPECT_EQ(c.consumed, press(110, 60, true, c.finger)) << c.finger;
		press(110, 60, false, c.finger);
		EXPECT_EQ(c.seen, !dead.events.empty()) << c.finger;
		// After each press and release pair, no touch remains being routed.
		EXPECT_FALSE(m_menus->IsRoutingEvent());
	}
}

TEST_F(MenuManagerTest, DeadZoneOfTheMainMoviesMenuConsumesTheTouchBeforeTheSecondMovie)
{
	loadTestMovies();
	RecordingMenu& dead = make("menu_Dead");
	RecordingMenu& two = make("menu_Two");
	m_menus->RegisterMenu(&dead);
	m_menus->RegisterMenu(&two);
	m_menus->PushMenu(&dead);
	m_menus->PushMenu(&two);
	// The second movie reports to the manager and menu_Two is a listener, so two.events shows
	// whether the touch reached that movie.
	m_menus->GetMovie(1)->SetEventListener(m_menus);
	m_menus->RegisterListener(&two);
	// menu_Dead at (100,50): btn_d covers (100..200, 50..110), its dead zone (150..200, 80..120).
	const struct
	{
		int x, y;
		bool consumed;
		bool secondSees;
	} touches[] = {{160, 90, true, false}, {110, 60, false, true}, {60, 150, false, true}};
	for (const auto& t : touches)
	{
		dead.events.clear();
		two.events.clear();
		EXPECT_EQ(t.consumed, press(t.x, t.y, true)) << t.x << "," << t.y;
		EXPECT_EQ(t.secondSees, !two.events.empty()) << t.x << "," << t.y;
		press(t.x, t.y, false);
	}
	// The dead zone was taken once, at the first Show.
	ASSERT_EQ(1u, dead.GetDeadZones().size());
	const MenuBase::DeadZone zone = dead.GetDeadZones()[0];
	EXPECT_FLOAT_EQ(150.0f, zone.xMin);
	EXPECT_FLOAT_EQ(200.0f, zone.xMax);
	EXPECT_FLOAT_EQ(80.0f, zone.yMin);
	EXPECT_FLOAT_EQ(120.0f, zone.yMax);
}

TEST_F(MenuManagerTest, InGameViewSendsTouchesOnlyToTheInGameDisplayWithAnEmptyMainStack)
{
	loadTestMovies();
	RecordingMenu& dead = make("menu_Dead");
	RecordingMenu& two = make("menu_Two");
	RecordingMenu& hud = make("menu_HudA");
	m_menus->RegisterMenu(&dead);
	m_menus->RegisterMenu(&two);
	m_menus->RegisterMenu(&hud);
	m_menus->PushMenu(&two);
	m_menus->PushMenu(&hud);
	m_menus->GetMovie(1)->SetEventListener(m_menus);
	m_menus->GetMovie(2)->SetEventListener(m_menus);
	m_menus->RegisterListener(&two);
	Level level("menus.xml", 0);
	m_shell.inGameView = true;
	// The movies' last cursors tell which of them saw the touch.
	auto lastX = [&](int slot) { return m_menus->GetMovie(slot)->GetController(0).m_lastCursor.x; };
	// In the game view with the main stack empty, only slot 2 records x = 60.
	press(60, 150, true);
	press(60, 150, false);
	EXPECT_EQ(0.0f, lastX(0)) << "the in-game display keeps touches from the menu movies";
	EXPECT_EQ(0.0f, lastX(1));
	EXPECT_EQ(60.0f, lastX(2));
	EXPECT_FALSE(hud.events.empty()) << "the in-game display's events reach its listening menus";
	// A menu stacked on the main movie keeps them from the in-game display.
	m_shell.inGameView = false;
	m_menus->PushMenu(&dead);
	press(70, 160, true);
	press(70, 160, false);
	EXPECT_EQ(70.0f, lastX(0));
	EXPECT_EQ(70.0f, lastX(1));
	EXPECT_EQ(60.0f, lastX(2));
}

TEST_F(MenuManagerTest, RawEventPositionOnlyWhileATouchIsRouted)
{
	// The -7 sentinels show that the call leaves x and y untouched while no touch is being routed.
	int x = -7, y = -7;
	m_menus->GetRawCurrentEventPosition(x, y);
	EXPECT_EQ(-7, x);
	EXPECT_EQ(-7, y);
	loadTestMovies();
	struct PositionMenu : RecordingMenu
	{
		PositionMenu() : RecordingMenu("menu_Dead") {}
		// The position is read inside OnEvent, that is while the manager routes the touch. Both
		// the press at (123,77) and the move to (130,70) come back unchanged.
		void OnEvent(RenderFX::Event& event) override
		{
			MenuManager::GetExistingInstance()->GetRawCurrentEventPosition(px, py);
			RecordingMenu::OnEvent(event);
		}
		int px = 0, py = 0;
	};
	PositionMenu& dead = own(new PositionMenu());
	m_menus->RegisterMenu(&dead);
	m_menus->PushMenu(&dead);
	press(123, 77, true);
	EXPECT_EQ(123, dead.px);
	EXPECT_EQ(77, dead.py);
	move(130, 70);
	EXPECT_EQ(130, dead.px);
	EXPECT_EQ(70, dead.py);
}

TEST_F(MenuManagerTest, UpdateAdvancesTheInGameDisplayOnlyWithAnEmptyMainStack)
{
	loadTestMovies();
	RecordingMenu& loc = make("menu_Loc");
	RecordingMenu& hud = make("menu_HudA");
	m_menus->RegisterMenu(&loc);
	m_menus->RegisterMenu(&hud);
	m_menus->PushMenu(&hud);
	// The update counter counts updates whose menu animation is over: the clip on its last frame.
	MenuFX* hudMovie = m_menus->GetMovie(2);
	// The context clip jumps to frame count - 1, its last frame, so the menu's animation counts as
	// over and its update counter can advance.
	auto toLastFrame = [&](MenuBase& menu) {
		menu.GetMovie()->GotoFrame(menu.GetCurrentMenuContext(), menu.GetMovie()->GetFrameCount(menu.GetCurrentMenuContext()) - 1, false);
	};
	toLastFrame(hud);
	// Once by its movie's update (the top state), once by the manager's walk of visible menus.
	m_menus->Update(true);
	EXPECT_EQ(2, hud.GetUpdateCount());
	// Once loc is stacked on the main movie, the in-game display's movie is not advanced, so hud
	// gains only the single count from the manager's walk, going from 2 to 3.
	m_menus->PushMenu(&loc);
	toLastFrame(hud);
	m_menus->Update(true);
	EXPECT_EQ(3, hud.GetUpdateCount()) << "a stacked main menu stops the in-game display's movie";
	toLastFrame(loc);
	// With true, the main movie is not advanced, so loc gains exactly one count, from the walk.
	const int locCount = loc.GetUpdateCount();
	m_menus->Update(true);
	EXPECT_EQ(locCount + 1, loc.GetUpdateCount()) << "hud-only: the main movie is not advanced";
	(void)hudMovie;
}

TEST_F(MenuManagerTest, DrawWithAMainMenuStackedDrawsNoInGameDisplay)
{
	loadTestMovies();
	RecordingMenu& dead = make("menu_Dead");
	RecordingMenu& hud = make("menu_HudA");
	m_menus->RegisterMenu(&dead);
	m_menus->RegisterMenu(&hud);
	m_menus->PushMenu(&hud);
	// The in-game display's movie is a blue button over all its 480 x 320 pixels.
	clearScreen();
	m_menus->Draw(true);
	m_driver->endScene();
	// readPixel(160, 240) reads the middle of the 320 x 480 screen: GL row 239.
	EXPECT_TRUE(near({0, 0, 255}, readPixel(160, 240))) << "the in-game display alone";
	m_menus->PushMenu(&dead);
	clearScreen();
	m_menus->Draw(true);
	m_driver->endScene();
	EXPECT_TRUE(near({0, 0, 0}, readPixel(160, 240))) << "nothing at all with a main menu stacked";
	clearScreen();
	// Drawing with false, with dead still stacked, leaves the middle pixel not blue.
	m_menus->Draw(false);
	m_driver->endScene();
	EXPECT_FALSE(near({0, 0, 255}, readPixel(160, 240))) << "the main movie lies on top";
}
