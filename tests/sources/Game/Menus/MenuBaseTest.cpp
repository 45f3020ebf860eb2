// The menu base class on the tests' movies and the game's sample movies: localisation by clip
// names, option clips bound to the saved options, show and hide with their callbacks and dead
// zones, roll-over focus, the in-game-menu flag, swipe detectors and the free functions.
#include "GameMenus.h"
#include "MenuTestSupport.h"
#include "gameswf_sprite.h"

#include <cmath>
#include <cstring>
#include <string>

using namespace menustest;

namespace
{
class MenuBaseTest : public MenuTest
{
protected:
	// Creation comes first because the manager can only register a menu that exists; the reference
	// handed back is the same object that was registered, so the test drives exactly what the
	// manager knows.
	RecordingMenu& registered(const char* name)
	{
		RecordingMenu& menu = make(name);
		m_menus->RegisterMenu(&menu);
		return menu;
	}
};

// The && is evaluated before ?:, so a null clip never reaches is(). A null clip or any non-sprite
// gives -1, which no real frame index equals, so such a clip fails the comparison instead of being
// cast to the wrong type.
int currentFrame(gameswf::character* clip)
{
	return clip && clip->is(gameswf::character::SPRITE) ? static_cast<gameswf::sprite_instance*>(clip)->get_current_frame()
														 : -1;
}

// A null clip, a missing member and a member that converts to false all give false, so an absent
// AtMax or AtMin reads the same as one set to false.
bool boolMember(gameswf::character* clip, const char* name)
{
	gameswf::as_value value;
	return clip && clip->get_member(gameswf::tu_stringi(name), &value) && value.to_bool();
}
} // namespace

TEST_F(MenuBaseTest, LocalisationFillsTheFirstFoundPathOfEachSymbolicName)
{
	loadTestMovies();
	RecordingMenu& loc = registered("menu_Loc");
	// stdout is captured only around this first Show, which runs the localisation, so the count
	// below sees only the lines that Show printed for over-long paths.
	testing::internal::CaptureStdout();
	loc.Show();
	const std::string printed = testing::internal::GetCapturedStdout();
	MenuFX* movie = loc.GetMovie();
	gameswf::character* clip = loc.GetCurrentMenuContext();
	// Precedence: "%s.btn_%s.text" > "%s.%s.text" > "%s.%s"; only the first found is filled.
	const struct
	{
		const char* path;
		const char* expected;
	} fields[] = {
		{"btn_S0.text", "Text S0"}, {"S0.text", "old S0"},	   {"S1.text", "Text S1"},
		{"S2", "Text S2"},			{"btn_X", ""} /* a button */,
	};
	// S0 has both "btn_S0.text" and "S0.text"; only the higher one is filled, so "S0.text" keeps
	// "old S0". btn_X is a button and is expected to end up empty.
	for (const auto& f : fields)
		EXPECT_EQ(f.expected, text(movie, f.path, clip)) << f.path;
	// The edit text named S1 beside the clip S1 keeps its text.
	int keptFields = 0;
	// FindCharacters returns every clip named S1 under the menu clip. Only the edit text whose
	// parent is the menu clip is counted, which tells the untouched field apart from the text
	// inside the clip S1.
	for (gameswf::character* c : movie->FindCharacters(clip, "S1", 0))
		if (c->is(gameswf::character::EDIT_TEXT) && c->get_parent() == clip)
			keptFields += movie->GetText(c) == std::string("old field S1") ? 1 : 0;
	EXPECT_EQ(1, keptFields);
	EXPECT_TRUE(loc.IsLocalised());
	// The 600-character symbolic name makes paths longer than the 512-byte buffer: left out,
	// with a line for each of its forms.
	size_t lines = 0;
	// The search restarts one character past each match, so every occurrence is counted once. Each
	// of the three path forms is expected to print exactly one line.
	for (size_t at = printed.find("longer than 511 characters"); at != std::string::npos;
		 at = printed.find("longer than 511 characters", at + 1))
		++lines;
	EXPECT_EQ(3u, lines) << printed;

	// Localised once: a second Show leaves the texts alone until the flag is cleared.
	movie->SetText(movie->Find("btn_S0.text", clip), "changed");
	loc.Show();
	EXPECT_EQ("changed", text(movie, "btn_S0.text", clip));
	loc.SetIsLocalised(false);
	loc.Show();
	EXPECT_EQ("Text S0", text(movie, "btn_S0.text", clip));
}

TEST_F(MenuBaseTest, OptionClipsShowTheSavedOptions)
{
	loadTestMovies();
	RecordingMenu& opt = registered("menu_Opt");
	opt.RegisterOptions();
	// Only clips whose name matches a saved option are gathered, so option_Unknown is left out and
	// three remain.
	ASSERT_EQ(3u, opt.GetOptions().size()) << "option_Unknown names no saved option";
	for (const MenuOptionClip& o : opt.GetOptions())
	{
		EXPECT_NE(nullptr, o.setting) << o.clip->get_name();
		EXPECT_NE(nullptr, o.label) << o.clip->get_name();
	}
	MenuFX* movie = opt.GetMovie();
	gameswf::character* clip = opt.GetCurrentMenuContext();
	gameswf::character* toggle = movie->Find("option_AutoOrientation", clip);
	ASSERT_NE(nullptr, toggle);
	// The frames are looked up by label, so the cases compare frame indices without fixing their
	// numbers here.
	const int onFrame = GameSWFUtils::GetFrameIDFromName(toggle, "toggle_on");
	const int offFrame = GameSWFUtils::GetFrameIDFromName(toggle, "toggle_off");

	const struct
	{
		int autoOrientation;
		int volume;
		int style;
		const char* toggleText;
		int toggleFrame;
		bool toggleAtMax, toggleAtMin;
		const char* volumeText;
		bool volumeAtMax, volumeAtMin;
		const char* styleText;
	} cases[] = {
		// The saved defaults: toggle on (string 12301), volume 40, style 1.
		{1, 40, 1, "On", onFrame, true, false, "40", false, false, "Style B"},
		{0, 0, 0, "Off", offFrame, false, true, "0", false, true, "Style A"},
		{1, 100, 2, "On", onFrame, true, false, "100", true, false, "Style C"},
	};
	// Each case writes all three saved options, calls updateValues, and then steps the movie with
	// Update(0) so the toggle is on its new frame before it is read. For example, volume 0 sets
	// AtMin and clears AtMax, volume 100 does the reverse, and 40 sets neither. The toggle reports
	// AtMax when on and AtMin when off.
	for (const auto& c : cases)
	{
		m_saves->setOption("AutoOrientation", c.autoOrientation);
		m_saves->setOption("VolumeFX", c.volume);
		m_saves->setOption("HUDStyle", c.style);
		opt.updateValues();
		movie->Update(0);
		EXPECT_EQ(c.toggleText, text(movie, "option_AutoOrientation.setting.text", clip));
		EXPECT_EQ(c.toggleFrame, currentFrame(toggle));
		EXPECT_EQ(c.toggleAtMax, boolMember(toggle, "AtMax"));
		EXPECT_EQ(c.toggleAtMin, boolMember(toggle, "AtMin"));
		gameswf::character* volume = movie->Find("option_VolumeFX", clip);
		EXPECT_EQ(c.volumeText, text(movie, "option_VolumeFX.setting.text", clip));
		EXPECT_EQ(c.volumeAtMax, boolMember(volume, "AtMax"));
		EXPECT_EQ(c.volumeAtMin, boolMember(volume, "AtMin"));
		EXPECT_EQ(c.styleText, text(movie, "option_HUDStyle.setting.text", clip));
	}
	// Labels: the option's label string, or "NOLABEL:" and its name without one.
	EXPECT_EQ("NOLABEL:AutoOrientation", text(movie, "option_AutoOrientation.btn_label.text", clip));
	EXPECT_EQ("Effects", text(movie, "option_VolumeFX.btn_label.text", clip));
	EXPECT_EQ("Style", text(movie, "option_HUDStyle.btn_label.text", clip));
	// The unregistered option's field is never written, so it still holds the movie's own text.
	EXPECT_EQ("old setting", text(movie, "option_Unknown.setting.text", clip));
}

TEST_F(MenuBaseTest, UpdateAnswersWhetherTheMenuClipsAnimationHasEnded)
{
	loadTestMovies();
	RecordingMenu& dead = registered("menu_Dead");
	gameswf::character* clip = dead.GetCurrentMenuContext();
	dead.Show();
	const int frames = dead.GetMovie()->GetFrameCount(clip);
	ASSERT_GT(frames, 1);
	// On frame 0 the clip's animation has not ended, so Update returns false and leaves the count
	// alone. On the last frame it returns true and adds one.
	dead.GetMovie()->GotoFrame(clip, 0, false);
	EXPECT_FALSE(dead.Update());
	EXPECT_EQ(0, dead.GetUpdateCount());
	dead.GetMovie()->GotoFrame(clip, frames - 1, false);
	EXPECT_TRUE(dead.Update());
	EXPECT_EQ(1, dead.GetUpdateCount());
	// A menu whose clip no movie has is never over.
	MenuBase nowhere("menu_Nowhere");
	EXPECT_FALSE(nowhere.Update());
	EXPECT_EQ(0, nowhere.GetUpdateCount());
}

TEST_F(MenuBaseTest, ShowTwiceCallsOnPushTwiceAndGathersDeadZonesOnce)
{
	loadTestMovies();
	RecordingMenu& dead = registered("menu_Dead");
	gameswf::character* clip = dead.GetCurrentMenuContext();
	// The flag is cleared before Show so the assertion after it shows that Show turns it back on.
	MenuBase::m_isRolloverEventEnabled = false;
	dead.Show();
	EXPECT_TRUE(MenuBase::m_isRolloverEventEnabled);
	EXPECT_TRUE(dead.IsVisible());
	EXPECT_TRUE(clip->get_visible());
	EXPECT_EQ(1, member(&dead, "pushes"));
	dead.GetMovie()->GotoFrame(clip, dead.GetMovie()->GetFrameCount(clip) - 1, false);
	dead.Update();
	dead.Update();
	EXPECT_EQ(2, dead.GetUpdateCount());
	// The zone moves; the second Show does not take it again.
	dead.GetMovie()->SetPosition(dead.GetMovie()->Find("zones", clip), 300, 200);
	dead.Show();
	EXPECT_EQ(2, member(&dead, "pushes"));
	EXPECT_EQ(0, dead.GetUpdateCount());
	ASSERT_EQ(1u, dead.GetDeadZones().size());
	EXPECT_FLOAT_EQ(150.0f, dead.GetDeadZones()[0].xMin);

	const struct
	{
		float x, y;
		bool hit;
	} points[] = {{150, 80, true}, {200, 120, true}, {175, 100, true}, {149.5f, 100, false}, {175, 120.5f, false}};
	for (const auto& p : points)
		EXPECT_EQ(p.hit, dead.HasHitDeadZone(p.x, p.y)) << p.x << "," << p.y;
	MenuBase::DeadZone other{0, 200.00001f, 0, 0};
	dead.RemoveDeadZone(other);
	EXPECT_TRUE(dead.GetDeadZones().empty());

	// The menu is registered as a listener first so the test can check that Hide takes it off the
	// manager's listeners.
	m_menus->RegisterListener(&dead);
	dead.Hide();
	EXPECT_FALSE(dead.IsVisible());
	EXPECT_FALSE(clip->get_visible());
	EXPECT_EQ(1, member(&dead, "pops"));
	EXPECT_FALSE(m_menus->IsListening(&dead));
	// SetVisible only changes the clip's visibility; both callback counts stay where Show and Hide
	// left them.
	dead.SetVisible(true);
	EXPECT_TRUE(clip->get_visible());
	EXPECT_EQ(1, member(&dead, "pops"));
	EXPECT_EQ(2, member(&dead, "pushes")) << "SetVisible calls no callback";
	// Both the menu clip itself and its children, such as btn_d, end up hidden.
	dead.MakeAllChildInvisible();
	EXPECT_FALSE(clip->get_visible());
	EXPECT_FALSE(dead.GetMovie()->Find("btn_d", clip)->get_visible());
}

TEST_F(MenuBaseTest, InGameMenuFlagFollowsTheMenusThatOpenAndCloseIt)
{
	ASSERT_EQ(24u, runInit().size());
	const struct
	{
		const char* name;
		bool afterShow;
		bool afterHide;
	} menus[] = {{"menu_Ingame", true, false},
				 {"menu_playlist", true, false},
				 {"menu_Merchant", false, false},
				 {"menu_MainMenu", false, false}};
	for (const auto& m : menus)
	{
		MenuBase* menu = m_menus->GetMenuByName(m.name);
		ASSERT_NE(nullptr, menu) << m.name;
		// The flag is cleared before each Show and set before each Hide, so each check sees only
		// what that menu does. Only menu_Ingame and menu_playlist set it on Show. Hide clears it
		// for every menu except menu_MainMenu, which leaves it set.
		MenuBase::s_igmOpened = false;
		menu->Show();
		EXPECT_EQ(m.afterShow, MenuBase::s_igmOpened) << m.name;
		MenuBase::s_igmOpened = true;
		menu->Hide();
		EXPECT_EQ(!m.afterHide && std::strcmp(m.name, "menu_MainMenu") == 0, MenuBase::s_igmOpened) << m.name;
	}
}

TEST_F(MenuBaseTest, AboutShowsTheVersionInItsTemplateAndTheBackgroundAtTheEndOfTheGame)
{
	ASSERT_EQ(24u, runInit().size());
	MenuBase* about = MenuAbout::GetInstance();
	MenuBase* background = m_menus->GetMenuByName("menu_bg");
	ASSERT_NE(nullptr, background);
	about->Show();
	// Template string 24727 reads "Credits v%s 100%%": only "%s" takes the version.
	EXPECT_EQ("Credits v1.0.3 100%", text(about->GetMovie(), "MENU_CREDITS.text", about->GetCurrentMenuContext()));
	EXPECT_FALSE(background->IsVisible());
	about->Hide();
	// With the game ended, Showing the about menu also shows the background menu, and Hiding it
	// hides the background again.
	m_shell.endGame = true;
	about->Show();
	EXPECT_TRUE(background->IsVisible());
	about->Hide();
	EXPECT_FALSE(background->IsVisible());
}

TEST_F(MenuBaseTest, RollOverMovesTheFocusToEnabledButtonsOnly)
{
	loadTestMovies();
	RecordingMenu& loc = registered("menu_Loc");
	loc.Show();
	MenuFX* movie = loc.GetMovie();
	gameswf::character* button = movie->Find("btn_X", loc.GetCurrentMenuContext());
	gameswf::character* text = movie->Find("S2", loc.GetCurrentMenuContext());
	ASSERT_NE(nullptr, button);
	const struct
	{
		gameswf::character* clip;
		int type;
		bool rollOverEnabled;
		bool clipEnabled;
		bool focused;
	} cases[] = {
		{button, RenderFX::EVENT_ROLL_OVER, true, true, true},	   {button, RenderFX::EVENT_ROLL_OVER, false, true, false},
		{button, RenderFX::EVENT_ROLL_OVER, true, false, false},   {button, RenderFX::EVENT_PRESS, true, true, false},
		{text, RenderFX::EVENT_ROLL_OVER, true, true, false},
	};
	// Focus is reset before each case. Only the first case focuses the button: a roll-over on an
	// enabled button while roll-over events are enabled. Turning the flag off, disabling the
	// button, sending a press instead, or rolling over a text field all leave the focus empty.
	for (const auto& c : cases)
	{
		movie->ResetFocus(0);
		MenuBase::m_isRolloverEventEnabled = c.rollOverEnabled;
		static_cast<gameswf::sprite_instance*>(button)->set_enabled(c.clipEnabled);
		RenderFX::Event event;
		event.character = c.clip;
		event.name = c.clip->get_name().c_str();
		event.type = c.type;
		loc.OnEvent(event);
		EXPECT_EQ(c.focused ? button : nullptr, movie->GetFocus(0)) << c.type << " " << c.rollOverEnabled;
	}
}

TEST_F(MenuBaseTest, SwipeDirectionsAndTheMethodTheyName)
{
	const struct
	{
		float dx, dy;
		float angle;
	} moves[] = {{100, 0, 0}, {-100, 0, 180}, {0, -100, 90}, {0, 100, 270}, {100, -100, 45}, {-100, -100, 135},
				 {-100, 100, 225}, {100, 100, 315}};
	// Angles run counter-clockwise from the positive x axis in degrees 0 to 360, with screen y
	// pointing down. So dy -100 is 90 (up) and dy 100 is 270 (down).
	for (const auto& m : moves)
		EXPECT_NEAR(m.angle, SlideEventCharacter::AngleOf(m.dx, m.dy), 0.01f) << m.dx << "," << m.dy;
	const struct
	{
		float angle;
		unsigned int tolerance;
		const char* method;
	} methods[] = {{180, 45, "OnSlideLeft"},  {0, 45, "OnSlideRight"},	{44, 45, "OnSlideRight"},
				   {90, 45, "OnSlideUp"},	  {270, 45, "OnSlideDown"}, {350, 45, "OnSlideDownRight"},
				   {45, 10, "OnSlideUpRight"}, {20, 10, nullptr}};
	// 44 lies within 45 degrees of right, so it names OnSlideRight. With a tolerance of 10, 20 is
	// too far from both 0 and 45, so no method is named.
	for (const auto& m : methods)
	{
		const char* method = SlideEventCharacter::MethodFor(m.angle, m.tolerance);
		EXPECT_STREQ(m.method, method) << m.angle;
	}

	loadTestMovies();
	RecordingMenu& loc = registered("menu_Loc");
	gameswf::character* clip = loc.GetMovie()->Find("btn_X", loc.GetCurrentMenuContext());
	SlideEventCharacter detector(loc.GetMovie(), clip);
	auto event = [&](int type, float x, float y) {
		RenderFX::Event e;
		e.character = clip;
		e.type = type;
		e.cursor.x = x;
		e.cursor.y = y;
		return e;
	};
	// The press records the start point. A drag 50 pixels away does not fire, while one 80 pixels
	// away does, so the swipe threshold lies between those two distances.
	RenderFX::Event e = event(RenderFX::EVENT_PRESS, 10, 10);
	EXPECT_FALSE(detector.Test(e));
	e = event(RenderFX::EVENT_DRAG, 60, 10);
	EXPECT_FALSE(detector.Test(e)) << "50 pixels are not a swipe";
	e = event(RenderFX::EVENT_DRAG, 90, 10);
	EXPECT_TRUE(detector.Test(e));
	EXPECT_TRUE(detector.m_fired);
	e = event(RenderFX::EVENT_DRAG, 300, 10);
	EXPECT_FALSE(detector.Test(e)) << "one swipe per press";
	// A drag that starts more than 5 seconds after the press starts tracking again.
	e = event(RenderFX::EVENT_PRESS, 10, 10);
	detector.Test(e);
	// The clock moves 5001 ms past the press, so this drag restarts tracking from x 200 instead of
	// firing.
	m_shell.now += 5001;
	e = event(RenderFX::EVENT_DRAG, 200, 10);
	EXPECT_FALSE(detector.Test(e));
	EXPECT_FLOAT_EQ(200.0f, detector.m_startX);

	loc.RegisterSlideEvent();
	EXPECT_EQ(0u, loc.GetSlideEventCount()) << "the movie has no slide_ clip";
}

TEST(MenuBaseFunctions, ClassRowsNameTheirClass)
{
	const struct
	{
		int row;
		int stringId;
		const char* name;
	} rows[] = {{83, 8208, "warrior"}, {117, 8209, "rogue"}, {94, 8210, "mage"}, {5, -1, nullptr}, {-1, -1, nullptr}};
	for (const auto& r : rows)
	{
		EXPECT_EQ(r.stringId, playerClassAsStrID(r.row)) << r.row;
		EXPECT_STREQ(r.name, playerClassAsStr(r.row)) << r.row;
	}
	// Menus are ordered by name, and a null pointer sorts after any menu.
	MenuBase a("menu_a"), b("menu_b");
	EXPECT_TRUE(MenuBaseStar_sortlessthen(&a, &b));
	EXPECT_FALSE(MenuBaseStar_sortlessthen(&b, &a));
	EXPECT_FALSE(MenuBaseStar_sortlessthen(nullptr, &a));
	EXPECT_TRUE(MenuBaseStar_sortlessthen(&a, nullptr));
	// Names are kept to 63 characters.
	MenuBase longName(std::string(100, 'n').c_str());
	EXPECT_EQ(63u, std::strlen(longName.GetName()));
}
