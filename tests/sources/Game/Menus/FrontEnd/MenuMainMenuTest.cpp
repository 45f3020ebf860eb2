// The title screens: the main menu over the shared background, silencing the music when it
// goes, and the splash that starts the title music once per run.
#include "Arrays.h"
#include "MenuMainMenu.h"
#include "ScreenTestSupport.h"

using namespace screenstest;

TEST_F(ScreensTest, MainMenuShowsOverTheBackgroundAndHidingStopsTheMusic)
{
	MenuManager* menus = MenuManager::GetInstance();
	MenuMainMenu* menu = MenuMainMenu::GetInstance();
	MenuBase* background = menus->GetMenuByName("menu_bg");
	ASSERT_TRUE(menu->IsValidMenu());
	ASSERT_NE(nullptr, background);
	menus->PushMenu(menu);
	EXPECT_TRUE(menu->IsVisible());
	EXPECT_TRUE(background->IsVisible());
	for (const char* button : {"menu_MainMenu.btn_Debug1", "menu_MainMenu.btn_debug2"})
	{
		gameswf::character* clip = movie(0)->Find(button);
		ASSERT_NE(nullptr, clip) << button;
		EXPECT_EQ(0.0f, clip->get_cxform().m_[3][0]) << button;
		EXPECT_TRUE(clip->get_visible()) << button;
	}
	// Its update counts nothing and answers that the menu is there.
	for (int i = 0; i < 5; ++i)
		frame();
	EXPECT_EQ(0, menu->GetUpdateCount());
	EXPECT_TRUE(menu->Update());
	EXPECT_EQ(0, menu->GetUpdateCount());

	// Music started by the movie's own command stops too.
	m_shell.PlayMusic(Arrays::GetMemberIDByString<Arrays::Sounds>("MenuSelect"), true, false);
	m_shell.calls.clear();
	menus->PopMenu(menu);
	EXPECT_FALSE(menu->IsVisible());
	EXPECT_FALSE(background->IsVisible());
	EXPECT_EQ((std::vector<std::string>{"StopMusic"}), m_shell.calls);
}

TEST_F(ScreensTest, MainMenuDebugButtonsTakeNoTapsWhileHidden)
{
	MenuManager* menus = MenuManager::GetInstance();
	MenuMainMenu* menu = MenuMainMenu::GetInstance();
	MenuBase* cheats = menus->GetMenuByName("menu_Cheats");
	ASSERT_TRUE(menu->IsValidMenu());
	ASSERT_NE(nullptr, cheats);
	menus->PushMenu(menu);
	for (int i = 0; i < 10; ++i)
		frame();
	m_shell.calls.clear();
	// The top corners, where the two buttons lie: the menu stays as it is.
	for (const char* button : {"menu_MainMenu.btn_Debug1", "menu_MainMenu.btn_debug2"})
	{
		gameswf::character* clip = movie(0)->Find(button);
		ASSERT_NE(nullptr, clip) << button;
		tap(0, clip);
		for (int i = 0; i < 25; ++i)
			frame();
		EXPECT_TRUE(menu->IsTopMost()) << button;
		EXPECT_FALSE(cheats->IsVisible()) << button;
		EXPECT_EQ(std::vector<std::string>{}, m_shell.calls) << button;
	}
	// Seen again, each takes its tap: their alpha alone kept the taps out.
	const struct
	{
		const char* button;
		bool cheatsShown;
		std::vector<std::string> calls;
	} shown[] = {{"menu_MainMenu.btn_debug2", false, {"LoadWorldMap -1"}},
				 {"menu_MainMenu.btn_Debug1", true, {}}};
	for (const auto& c : shown)
	{
		movie(0)->SetAlpha(c.button, 1.0f);
		tap(0, movie(0)->Find(c.button));
		for (int i = 0; i < 25; ++i)
			frame();
		EXPECT_EQ(c.cheatsShown, cheats->IsVisible()) << c.button;
		EXPECT_EQ(c.calls, m_shell.calls) << c.button;
		m_shell.calls.clear();
	}
	menus->PopMenu(cheats);
	menus->PopMenu(menu);
}

TEST_F(ScreensTest, SplashStartsTheTitleMusicOnItsTwentyFirstUpdateOncePerRun)
{
	MenuSplash* splash = MenuSplash::GetInstance();
	ASSERT_TRUE(splash->IsValidMenu());
	const int title = Arrays::GetMemberIDByString<Arrays::Sounds>("TitleMusic");
	ASSERT_GE(title, 0);
	MenuManager* menus = MenuManager::GetInstance();
	menus->PushMenu(splash);
	ASSERT_TRUE(splash->IsVisible());
	const std::vector<std::string> music = {"PlayMusic " + std::to_string(title) + " loop"};
	if (!splash->m_musicStarted)
	{
		// The first showing in this process.
		for (int update = 1; update <= 20; ++update)
		{
			splash->Update();
			ASSERT_TRUE(m_shell.calls.empty()) << "update " << update;
		}
		splash->Update();
		EXPECT_EQ(music, m_shell.calls);
		EXPECT_TRUE(splash->m_musicStarted);
	}
	// Later updates and later showings leave the music alone.
	m_shell.calls.clear();
	for (int update = 0; update < 30; ++update)
		splash->Update();
	menus->PopMenu(splash);
	menus->PushMenu(splash);
	for (int update = 0; update < 30; ++update)
		splash->Update();
	EXPECT_TRUE(m_shell.calls.empty());
	EXPECT_EQ(0, MenuSplash::s_delay);
	menus->PopMenu(splash);
}

TEST_F(ScreensTest, TitleScreensWithoutTheirMoviesDoNothing)
{
	MenuMainMenu* menu = MenuMainMenu::GetInstance();
	MenuSplash* splash = MenuSplash::GetInstance();
	// The manager goes with its movies: the screens forget their clips.
	MenuManager::DestroyInstance();
	EXPECT_FALSE(menu->IsValidMenu());
	EXPECT_FALSE(splash->IsValidMenu());
	const int delay = MenuSplash::s_delay;
	menu->Show();
	menu->Hide();
	EXPECT_FALSE(menu->Update());
	splash->Show();
	for (int i = 0; i < 30; ++i)
		splash->Update();
	EXPECT_FALSE(menu->IsVisible());
	EXPECT_FALSE(splash->IsVisible());
	EXPECT_EQ(delay, MenuSplash::s_delay);
	EXPECT_TRUE(m_shell.calls.empty());
}
