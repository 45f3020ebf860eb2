// The music panel of the in-game display on a layout clip of the sample movie: its buttons
// as click tables, following the player, folding away, and the ticker's window.
#include "MenuHUDITunes.h"
#include "ScreenTestSupport.h"
#include "gameswf_sprite.h"

using namespace screenstest;

namespace
{
// Each test gets a fresh panel bound to the layout clip "menu_HUD_2" of movie 2, with the
// fixture's fake player installed as the user's music; tests drive the panel directly by clicks,
// Show and Update and read its clips and static state.
class ITunesTest : public ScreensTest
{
protected:
	void SetUp() override
	{
		ScreensTest::SetUp();
		// A skipped or failed base setup leaves no movie to search, so the panel is not built.
		if (IsSkipped() || HasFatalFailure())
			return;
		layout = movie(2)->Find("menu_HUD_2");
		ASSERT_NE(nullptr, layout);
		panel.reset(new MenuHUDITunes());
		// The panel looks up its buttons and title clip below the layout here;
		// FindsItsClipsFoldedWithStopHidden checks that each of them was found.
		panel->initCachedChars(movie(2), layout);
		// Tests may replace this afterwards, as ThePanelShowsOnlyWithUserMediaAndStartsTheTicker
		// does with null.
		UserMusic::Set(&music);
	}
	void TearDown() override
	{
		// The panel goes first, so it is gone before the screens fixture's own teardown runs.
		panel.reset();
		ScreensTest::TearDown();
	}
	// A clicked event named after the clip, given straight to the panel rather than routed through
	// the menu manager.
	void click(gameswf::character* clip)
	{
		ASSERT_NE(nullptr, clip);
		RenderFX::Event event;
		event.character = clip;
		event.name = clip->get_name().c_str();
		event.type = RenderFX::EVENT_CLICKED;
		panel->OnEvent(event);
	}
	// The clip must be a sprite instance; the cast is not checked.
	static bool enabled(gameswf::character* clip)
	{
		return static_cast<gameswf::sprite_instance*>(clip)->get_enabled();
	}
	// Names the first of idle, show or hide whose labelled frame or the frame after it is current,
	// so a clip one frame past its label still counts; for a label at frame 10, frame 11 gives its
	// name. Labels the timeline lacks (frame -1) are skipped, and "?" means none matched.
	std::string label(gameswf::character* clip)
	{
		gameswf::sprite_instance* sprite = static_cast<gameswf::sprite_instance*>(clip);
		for (const char* name : {"idle", "show", "hide"})
		{
			const int frame = sprite->get_timeline()->get_labeled_frame(name);
			const int next = frame + 1;
			if (frame >= 0 && (sprite->get_current_frame() == frame || sprite->get_current_frame() == next))
				return name;
		}
		return "?";
	}

	gameswf::character* layout = nullptr;
	std::unique_ptr<MenuHUDITunes> panel;
	FakeMusic music;
};
} // namespace

// Traced for "Song" stopped at width 14: the text is "Song (Stopped)" followed by " ... ", 19
// characters in all; the window holds until 5199 ms, then moves one character per 200 ms, so 10
// steps show "ped) ... Song " and 19 steps wrap back to the start.
TEST(MenuHUDITunes, TickerWindowMovesAfterItsPauseAndWrapsAround)
{
	const std::string stopped = "Stopped";
	const struct
	{
		const char* base;
		bool playing;
		int shownMs;
		int width;
		const char* window;
	} cases[] = {
		{"Song", true, 0, 14, "Song ... Song "},
		{"Song", false, 0, 14, "Song (Stopped)"},
		{"Song", false, 4999, 14, "Song (Stopped)"},
		{"Song", false, 5199, 14, "Song (Stopped)"},
		{"Song", false, 5200, 14, "ong (Stopped) "},
		{"Song", false, 5000 + 200 * 10, 14, "ped) ... Song "},
		{"Song", false, 5000 + 200 * 19, 14, "Song (Stopped)"},
		{"A very long song title", true, 0, 14, "A very long so"},
		{"A very long song title", true, 0, 7, "A very "},
		{"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe6\xad\x8c", true, 0, 7,
		 "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe6\xad\x8c ."},
		{"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe6\xad\x8c", true, 5000 + 200 * 8, 7,
		 ". \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe6\xad\x8c"},
		// The wrapped part is at most the text once more.
		{"", true, 0, 14, " ...  ... "},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.window, MenuHUDITunes::TickerWindow(c.base, c.playing, stopped, c.shownMs, c.width))
			<< c.base << " " << c.shownMs << " " << c.width;
}

// The panel starts folded at its idle label, with play and next disabled and stop hidden; the
// playing flag and track id are static members shared by every panel.
TEST_F(ITunesTest, FindsItsClipsFoldedWithStopHidden)
{
	for (gameswf::character* clip : {panel->m_panel, panel->m_btnITunes, panel->m_btnNext, panel->m_btnPlay,
									 panel->m_btnStop, panel->m_btnPrevious, panel->m_disableNext,
									 panel->m_disablePrevious, panel->m_btnPlaylist, panel->m_songTitle})
		EXPECT_NE(nullptr, clip);
	EXPECT_FALSE(panel->m_btnStop->get_visible());
	EXPECT_FALSE(panel->m_controlsShown);
	EXPECT_FALSE(enabled(panel->m_btnPlay));
	EXPECT_FALSE(enabled(panel->m_btnNext));
	EXPECT_EQ("idle", label(panel->m_panel));
	EXPECT_FALSE(MenuHUDITunes::m_playing);
	EXPECT_EQ(0, MenuHUDITunes::m_currentTrackID);
}

// Show resets the ticker to its start text and the shown time to zero even when the panel stays
// hidden for lack of a player or playable media.
TEST_F(ITunesTest, ThePanelShowsOnlyWithUserMediaAndStartsTheTicker)
{
	const struct
	{
		bool player;
		bool canPlay;
	} cases[] = {{true, true}, {true, false}, {false, false}};
	for (const auto& c : cases)
	{
		UserMusic::Set(c.player ? &music : nullptr);
		music.canPlay = c.canPlay;
		MenuHUDITunes::m_tickerText = "old";
		panel->Show();
		EXPECT_EQ(c.player && c.canPlay, panel->m_panel->get_visible());
		EXPECT_EQ(text(MenuHUDITunes::k_stringTickerStart), MenuHUDITunes::m_tickerText);
		EXPECT_EQ(0, panel->m_shownTime);
	}
}

// Each step sets the name the fake player reports during the click; an empty name leaves the
// ticker as it was while playing, but when stopping it shows the stopped text. Only the first play
// sends setPlaylist -1, and the track id falls back to 0 whenever playback stops.
TEST_F(ITunesTest, ButtonClicksDriveThePlayer)
{
	music.trackName = "Marsh Lament";
	music.trackId = 12;
	const std::string stopped = text(MenuHUDITunes::k_stringStopped);
	const struct
	{
		const char* button;
		std::string trackName;
		std::vector<std::string> calls;
		bool controls;
		bool playing;
		std::string ticker;
		int trackId;
	} steps[] = {
		{"btn_itunes", "Marsh Lament", {}, true, false, "start", 0},
		{"btn_play", "Marsh Lament", {"setPlaylist -1", "playTrack"}, true, true, "Marsh Lament", 12},
		{"btn_next", "Bog Waltz", {"nextTrack"}, true, true, "Bog Waltz", 12},
		{"btn_previous", "", {"prevTrack"}, true, true, "Bog Waltz", 12},
		{"btn_stop", "", {"stopTrack"}, true, false, stopped, 0},
		{"btn_play", "Marsh Lament", {"playTrack"}, true, true, "Marsh Lament", 12},
		{"btn_stop", "Marsh Lament", {"stopTrack"}, true, false, "Marsh Lament", 0},
		{"btn_itunes", "Marsh Lament", {}, false, false, "Marsh Lament", 0},
	};
	// Seeded so the first step can show that opening the panel leaves the ticker alone.
	MenuHUDITunes::m_tickerText = "start";
	for (const auto& s : steps)
	{
		SCOPED_TRACE(s.button);
		music.calls.clear();
		music.trackName = s.trackName;
		click(movie(2)->Find(s.button, layout));
		EXPECT_EQ(s.calls, music.calls);
		EXPECT_EQ(s.controls, panel->m_controlsShown);
		EXPECT_EQ(s.controls, enabled(panel->m_btnPlay));
		EXPECT_EQ(s.playing, MenuHUDITunes::m_playing);
		EXPECT_EQ(s.ticker, MenuHUDITunes::m_tickerText);
		EXPECT_EQ(s.trackId, MenuHUDITunes::m_currentTrackID);
		// The panel's timeline follows the fold state: show while the controls are out, hide once
		// folded.
		EXPECT_EQ(s.controls ? "show" : "hide", label(panel->m_panel));
	}
}

// Opening the playlist folds the panel and raises the in-game menu flag, which popping the
// playlist clears again.
TEST_F(ITunesTest, ThePlaylistButtonFoldsThePanelAndOpensThePlaylist)
{
	click(panel->m_btnITunes);
	ASSERT_TRUE(panel->m_controlsShown);
	click(panel->m_btnPlaylist);
	EXPECT_FALSE(panel->m_controlsShown);
	EXPECT_EQ("hide", label(panel->m_panel));
	MenuBase* playlist = MenuManager::GetInstance()->GetMenuByName("menu_playlist");
	ASSERT_NE(nullptr, playlist);
	EXPECT_TRUE(playlist->IsVisible());
	EXPECT_TRUE(MenuBase::s_igmOpened);
	MenuManager::GetInstance()->PopMenu(playlist);
	EXPECT_FALSE(MenuBase::s_igmOpened);
}

TEST_F(ITunesTest, UpdateFollowsThePlayerAndFoldsAwayAfterFifteenSeconds)
{
	// Each panel Update advances the panel's time by this many milliseconds.
	m_shell.dt = 40;
	// The player started by itself: the panel takes the track and refreshes its buttons.
	music.state = UserMusic::k_playing;
	music.trackName = "Night Bells";
	music.trackId = 3;
	panel->Update();
	EXPECT_TRUE(MenuHUDITunes::m_playing);
	EXPECT_EQ("Night Bells", MenuHUDITunes::m_tickerText);
	EXPECT_EQ(3, MenuHUDITunes::m_currentTrackID);
	// Folded, the refresh unfolds it with the stop button shown.
	EXPECT_TRUE(panel->m_controlsShown);
	EXPECT_TRUE(panel->m_btnStop->get_visible());
	EXPECT_FALSE(panel->m_btnPlay->get_visible());
	EXPECT_FALSE(MenuHUDITunes::m_needsPlayingStateUpdate);

	// The ticker shows the window of the playing title.
	panel->Update();
	EXPECT_EQ(MenuHUDITunes::TickerWindow("Night Bells", true, "", panel->m_shownTime, 14),
			  movie(2)->GetText(panel->m_songTitle));

	// Paused by the player: stopped, the track's name stays in the ticker.
	music.state = UserMusic::k_paused;
	panel->Update();
	EXPECT_FALSE(MenuHUDITunes::m_playing);
	EXPECT_EQ("Night Bells", MenuHUDITunes::m_tickerText);
	EXPECT_FALSE(panel->m_btnStop->get_visible());
	EXPECT_TRUE(panel->m_btnPlay->get_visible());

	// The panel folds itself away after 15 seconds without a change.
	int updates = 0;
	// Capped so that a panel which never folds fails the test instead of looping forever.
	while (panel->m_controlsShown && updates < 1000)
	{
		panel->Update();
		++updates;
	}
	EXPECT_FALSE(panel->m_controlsShown);
	// 15000 / 40 = 375 updates of 40 ms fold the panel.
	EXPECT_EQ(15000 / 40 + 1, updates + 1);
	EXPECT_EQ("hide", label(panel->m_panel));
}

// The loop runs 124 updates, 4960 ms, leaving the old id; the 125th update reaches 5000 ms and
// takes the player's new track and title.
TEST_F(ITunesTest, ATrackChangedByThePlayerUnfoldsThePanelAtTheNextCheck)
{
	m_shell.dt = 40;
	MenuHUDITunes::m_playing = true;
	MenuHUDITunes::m_currentTrackID = 5;
	music.state = UserMusic::k_playing;
	music.trackId = 6;
	music.trackName = "Tower Hymn";
	// Checked every five seconds: not before.
	for (int elapsed = 40; elapsed < 5000; elapsed += 40)
		panel->Update();
	EXPECT_EQ(5, MenuHUDITunes::m_currentTrackID);
	EXPECT_FALSE(panel->m_controlsShown);
	panel->Update();
	EXPECT_EQ(6, MenuHUDITunes::m_currentTrackID);
	EXPECT_EQ("Tower Hymn", MenuHUDITunes::m_tickerText);
	EXPECT_TRUE(panel->m_controlsShown);
	EXPECT_EQ("show", label(panel->m_panel));
}
