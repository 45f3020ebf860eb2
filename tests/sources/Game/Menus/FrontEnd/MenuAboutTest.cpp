// The About screen and the cut-scene skip button: music on entry and exit, the touches of the
// whole movie while shown, and their buttons hit-tested by other menus.
#include "Arrays.h"
#include "MenuAbout.h"
#include "ScreenTestSupport.h"

using namespace screenstest;

namespace
{
int soundRow(const char* name)
{
	return Arrays::GetMemberIDByString<Arrays::Sounds>(name);
}

RenderFX::Event eventAt(gameswf::character* clip, int type, float rootX, float rootY)
{
	RenderFX::Event event;
	event.character = clip;
	event.type = type;
	// Event positions are local to their clip.
	gameswf::matrix inverse;
	inverse.set_inverse(clip->get_world_matrix());
	const gameswf::point local = inverse.transform(gameswf::point(rootX, rootY));
	event.cursor.x = local.m_x;
	event.cursor.y = local.m_y;
	return event;
}
} // namespace

TEST_F(ScreensTest, AboutPlaysItsMusicTakesTheMovieAndPlaysTheTitleMusicWhenClosed)
{
	MenuAbout* about = MenuAbout::GetInstance();
	ASSERT_TRUE(about->IsValidMenu());
	const int credits = soundRow("DavodiBarracksMusic");
	const int title = soundRow("TitleMusic");
	ASSERT_GE(credits, 0);
	ASSERT_GE(title, 0);
	MenuManager* menus = MenuManager::GetInstance();

	menus->PushMenu(about);
	EXPECT_EQ((std::vector<std::string>{"StopAllSounds", "PlayMusic " + std::to_string(credits) + " loop"}),
			  m_shell.calls);
	EXPECT_EQ(RenderFX::INPUT_HIT_WHOLE_MOVIE, movie(0)->GetInputBehavior());
	EXPECT_TRUE(menus->IsListening(about));

	m_shell.calls.clear();
	menus->PopMenu(about);
	EXPECT_EQ((std::vector<std::string>{"PlayMusic " + std::to_string(title) + " loop"}), m_shell.calls);
	EXPECT_EQ(0, movie(0)->GetInputBehavior());
	EXPECT_FALSE(menus->IsListening(about));

	// Closing it again while hidden does not restart the title music.
	m_shell.calls.clear();
	about->Hide();
	EXPECT_TRUE(m_shell.calls.empty());
}

TEST_F(ScreensTest, OnlyAPressInsideTheButtonCounts)
{
	MenuAbout* about = MenuAbout::GetInstance();
	MenuSkipCutScene* skip = MenuSkipCutScene::GetInstance();
	ASSERT_NE(nullptr, about->m_button);
	ASSERT_NE(nullptr, skip->m_button);
	// A clip of another menu at the root's origin and a clip deep in the About screen: the
	// test is the same in the root's coordinates.
	gameswf::character* elsewhere = movie(0)->Find("menu_MainMenu.btn_MENU_NEWGAME");
	ASSERT_NE(nullptr, elsewhere);
	const gameswf::rect& r = about->m_buttonRect;
	const float cx = (r.m_x_min + r.m_x_max) / 2, cy = (r.m_y_min + r.m_y_max) / 2;
	const struct
	{
		gameswf::character* clip;
		int type;
		float x, y;
		bool clicking;
	} cases[] = {
		{elsewhere, RenderFX::EVENT_PRESS, cx, cy, true},
		{about->m_button, RenderFX::EVENT_PRESS, cx, cy, true},
		{elsewhere, RenderFX::EVENT_PRESS, r.m_x_min, r.m_y_min, true},
		{elsewhere, RenderFX::EVENT_PRESS, r.m_x_max, r.m_y_max, true},
		{elsewhere, RenderFX::EVENT_PRESS, r.m_x_min - 20, cy, false},
		{elsewhere, RenderFX::EVENT_PRESS, cx, r.m_y_max + 20, false},
		{elsewhere, RenderFX::EVENT_RELEASE, cx, cy, false},
		{elsewhere, RenderFX::EVENT_DRAG, cx, cy, false},
		{elsewhere, RenderFX::EVENT_CLICKED, cx, cy, false},
	};
	for (const auto& c : cases)
	{
		RenderFX::Event event = eventAt(c.clip, c.type, c.x, c.y);
		EXPECT_EQ(c.clicking, about->IsClickingBack(event)) << c.type << " at " << c.x << "," << c.y;
	}
	// The skip button is elsewhere: a press on the back button is no skip.
	RenderFX::Event onBack = eventAt(elsewhere, RenderFX::EVENT_PRESS, cx, cy);
	EXPECT_FALSE(skip->IsClickingSkip(onBack));
	const gameswf::rect& s = skip->m_buttonRect;
	RenderFX::Event onSkip = eventAt(elsewhere, RenderFX::EVENT_PRESS, (s.m_x_min + s.m_x_max) / 2, s.m_y_max);
	EXPECT_TRUE(skip->IsClickingSkip(onSkip));
}

TEST_F(ScreensTest, APressOnTheBackButtonUnderAnotherMenuStillRunsItsScript)
{
	MenuManager* menus = MenuManager::GetInstance();
	MenuAbout* about = MenuAbout::GetInstance();
	menus->PushMenu(about);
	// A menu of the same movie on top of the About screen, recording the commands it gets.
	CommandLog top;
	ASSERT_TRUE(movie(0)->RegisterState(&top, "menu_Cheats"));
	ASSERT_TRUE(movie(0)->PushMenu(top.GetName()));
	ASSERT_FALSE(about->IsTopMost());
	const gameswf::rect& r = about->m_buttonRect;
	const float x = (r.m_x_min + r.m_x_max) / 40.0f, y = (r.m_y_min + r.m_y_max) / 40.0f;
	// The press alone runs the back button's "onRelease" (the sample's sends "PopMenu" to the
	// menu on top).
	touch(0, x, y, true);
	EXPECT_EQ((std::vector<std::string>{"PopMenu()"}), top.lines);
	// The menu on top goes, as the generic command does; the release is the About screen's.
	movie(0)->PopMenu();
	ASSERT_TRUE(about->IsTopMost());
	touch(0, x, y, false);
	EXPECT_EQ(1u, top.lines.size());
	// A press elsewhere is no back button.
	ASSERT_TRUE(movie(0)->PushMenu(top.GetName()));
	touch(0, 10, 10, true);
	touch(0, 10, 10, false);
	EXPECT_EQ(1u, top.lines.size());
	movie(0)->PopMenu();
	menus->PopMenu(about);
	top.Unbind();
}

TEST_F(ScreensTest, SkipButtonTakesTheMovieWhileShownAndGivesItBackAtZero)
{
	MenuManager* menus = MenuManager::GetInstance();
	MenuSkipCutScene* skip = MenuSkipCutScene::GetInstance();
	ASSERT_TRUE(skip->IsValidMenu());
	movie(2)->SetInputBehavior(1);
	menus->PushMenu(skip);
	EXPECT_TRUE(skip->IsVisible());
	EXPECT_EQ(RenderFX::INPUT_HIT_WHOLE_MOVIE, movie(2)->GetInputBehavior());
	EXPECT_TRUE(menus->IsListening(skip));
	menus->PopMenu(skip);
	EXPECT_FALSE(skip->IsVisible());
	EXPECT_EQ(0, movie(2)->GetInputBehavior());
	EXPECT_FALSE(menus->IsListening(skip));
	EXPECT_TRUE(m_shell.calls.empty());
}
