// The confirmation boxes of the second and in-game-display movies: modal for touches while
// shown, the movie's input behaviour given back when hidden.
#include "MenuConfirm.h"
#include "ScreenTestSupport.h"

using namespace screenstest;

TEST_F(ScreensTest, ConfirmBoxesClearWholeMovieHitsWhileShownAndRestoreTheBehaviour)
{
	const struct
	{
		MenuConfirmBase* box;
		int slot;
		int before;
		int shown;
	} cases[] = {
		{MenuConfirm::GetInstance(), 1, 5, 1},	  {MenuConfirm::GetInstance(), 1, 4, 0},
		{MenuConfirm::GetInstance(), 1, 0, 0},	  {MenuHUDConfirm::GetInstance(), 2, 5, 1},
		{MenuHUDConfirm::GetInstance(), 2, 1, 1}, {MenuHUDConfirm::GetInstance(), 2, 7, 3},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::string(c.box->GetName()) + " over " + std::to_string(c.before));
		ASSERT_TRUE(c.box->IsValidMenu());
		ASSERT_EQ(movie(c.slot), c.box->GetMovie());
		movie(c.slot)->SetInputBehavior(c.before);
		MenuManager::GetInstance()->PushMenu(c.box);
		EXPECT_TRUE(c.box->IsVisible());
		EXPECT_EQ(c.shown, movie(c.slot)->GetInputBehavior());
		EXPECT_EQ(c.before, c.box->m_savedInputBehavior);
		MenuManager::GetInstance()->PopMenu(c.box);
		EXPECT_FALSE(c.box->IsVisible());
		EXPECT_EQ(c.before, movie(c.slot)->GetInputBehavior());
	}
}

TEST_F(ScreensTest, ConfirmBoxOverAWholeMovieBehaviourTakesTheTapsOnItsButtons)
{
	// The in-game display's box over the behaviour a dialogue leaves (whole-movie hits and
	// default focus): a tap on its Yes button reaches the button's script, which sends
	// "PopMenu" to the movie's listeners.
	MenuManager* menus = MenuManager::GetInstance();
	MenuHUDConfirm* box = MenuHUDConfirm::GetInstance();
	CommandLog log;
	menus->RegisterListener(&log);
	movie(2)->SetInputBehavior(5);
	menus->PushMenu(box);
	ASSERT_TRUE(box->IsVisible());
	// Showing it asked for its message first.
	ASSERT_EQ(1u, log.lines.size());
	EXPECT_EQ(0u, log.lines[0].find("GetString2("));
	tap(2, movie(2)->Find("menu_hud_confirm.btn_MENU_YES"));
	for (int i = 0; i < 10 && log.lines.size() == 1; ++i)
		frame();
	EXPECT_EQ((std::vector<std::string>{log.lines[0], "PopMenu()"}), log.lines);
	menus->PopMenu(box);
	EXPECT_EQ(5, movie(2)->GetInputBehavior());
	menus->UnRegisterListener(&log);
}
