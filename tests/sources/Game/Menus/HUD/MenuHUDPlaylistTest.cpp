// The playlist chooser of the music panel on the sample movie's "menu_playlist": rows in view,
// scrolling, and a chosen row played through the user-music player.
#include "MenuHUDITunes.h"
#include "MenuHUDPlaylist.h"
#include "ScreenTestSupport.h"
#include "SoundManager.h"

using namespace screenstest;

namespace
{
// Fixture for the playlist menu. SetUp takes the singleton menu, click hands a synthetic click
// straight to OnEvent without going through the movie, and entries reads each row back through
// movie(2).
class PlaylistTest : public ScreensTest
{
protected:
	void SetUp() override
	{
		ScreensTest::SetUp();
		// When the base setup skipped or failed, the menu must not be touched, so SetUp stops
		// here.
		if (IsSkipped() || HasFatalFailure())
			return;
		playlist = MenuHUDPlaylist::GetInstance();
		ASSERT_TRUE(playlist->IsValidMenu());
		// Every test indexes rows 0 to 3 directly, so the count of four is checked once here.
		ASSERT_EQ(4u, playlist->m_entries.size());
	}
	void click(gameswf::character* clip)
	{
		RenderFX::Event event;
		event.character = clip;
		// A null clip gets an empty event name instead of being dereferenced.
		event.name = clip ? clip->get_name().c_str() : "";
		event.type = RenderFX::EVENT_CLICKED;
		playlist->OnEvent(event);
	}
	//! "-" for a hidden entry, else its text.
	std::vector<std::string> entries()
	{
		std::vector<std::string> out;
		for (const MenuHUDPlaylist::entry_type& e : playlist->m_entries)
			out.push_back(e.button->get_visible() ? movie(2)->GetText(e.text) : "-");
		return out;
	}
	bool upShown() const { return playlist->m_upButton->get_visible(); }
	bool downShown() const { return playlist->m_downButton->get_visible(); }

	MenuHUDPlaylist* playlist = nullptr;
	FakeMusic music;
};
} // namespace

TEST_F(PlaylistTest, EntriesAreTheButtonsBelowTheMenuInTheOrderOfTheirNames)
{
	std::vector<std::string> names;
	for (const MenuHUDPlaylist::entry_type& e : playlist->m_entries)
	{
		names.push_back(e.button->get_name());
		EXPECT_NE(nullptr, e.text);
	}
	EXPECT_EQ((std::vector<std::string>{"btn_playlist01", "btn_playlist02", "btn_playlist03", "btn_playlist04"}), names);
	EXPECT_NE(nullptr, playlist->m_upButton);
	EXPECT_NE(nullptr, playlist->m_downButton);
}

TEST_F(PlaylistTest, WithoutUserMusicEveryEntryAndBothScrollButtonsHide)
{
	// The sound manager of this platform has no user media; and without one, the same.
	SoundManager sound(nullptr);
	ASSERT_EQ(&sound, SoundManager::s_instance);
	for (bool withSoundManager : {true, false})
	{
		SCOPED_TRACE(withSoundManager ? "stub player" : "no sound manager");
		if (!withSoundManager)
			SoundManager::s_instance = nullptr;
		MenuManager::GetInstance()->PushMenu(playlist);
		playlist->Update();
		EXPECT_EQ(-1, playlist->m_playlistCount);
		EXPECT_EQ((std::vector<std::string>{"-", "-", "-", "-"}), entries());
		EXPECT_FALSE(upShown());
		EXPECT_FALSE(downShown());
		// A click on a hidden entry chooses nothing.
		click(playlist->m_entries[0].button);
		EXPECT_TRUE(playlist->IsVisible());
		MenuManager::GetInstance()->PopMenu(playlist);
	}
	SoundManager::s_instance = &sound;
}

TEST_F(PlaylistTest, ScrollingShowsTheRowsInViewWithTheirNames)
{
	music.playlistCount = 6;
	music.playlists = {"Calm", "Battle", "Town", "Night", "Rain", "Bells"};
	UserMusic::Set(&music);
	MenuManager::GetInstance()->PushMenu(playlist);
	// Row 0 is the all-songs text, so six playlists make seven rows. With four in view, scroll
	// runs from 0 to 7 - 4 = 3. Further clicks at either end keep the value and hide that end's
	// button.
	const std::string all = text(MenuHUDITunes::k_stringAllSongs);
	const struct
	{
		const char* click;
		int scroll;
		std::vector<std::string> entries;
		bool up, down;
	} steps[] = {
		{nullptr, 0, {all, "Calm", "Battle", "Town"}, false, true},
		{"btn_down", 1, {"Calm", "Battle", "Town", "Night"}, true, true},
		{"btn_down", 2, {"Battle", "Town", "Night", "Rain"}, true, true},
		{"btn_down", 3, {"Town", "Night", "Rain", "Bells"}, true, false},
		{"btn_down", 3, {"Town", "Night", "Rain", "Bells"}, true, false},
		{"btn_up", 2, {"Battle", "Town", "Night", "Rain"}, true, true},
		{"btn_up", 1, {"Calm", "Battle", "Town", "Night"}, true, true},
		{"btn_up", 0, {all, "Calm", "Battle", "Town"}, false, true},
		{"btn_up", 0, {all, "Calm", "Battle", "Town"}, false, true},
	};
	for (const auto& s : steps)
	{
		SCOPED_TRACE(s.click ? s.click : "shown");
		if (s.click)
			click(std::string(s.click) == "btn_up" ? playlist->m_upButton : playlist->m_downButton);
		playlist->Update();
		EXPECT_EQ(s.scroll, playlist->m_scroll);
		EXPECT_EQ(s.entries, entries());
		EXPECT_EQ(s.up, upShown());
		EXPECT_EQ(s.down, downShown());
	}
	// Scrolling alone must never reach the player.
	EXPECT_TRUE(music.calls.empty());
}

TEST_F(PlaylistTest, RowsBeyondTheCountHideAndEmptyNamesKeepTheOldText)
{
	music.playlistCount = 2;
	music.playlists = {"", "Battle"};
	UserMusic::Set(&music);
	// Playlist 0 has an empty name, so row 1 must keep this preset "old" text. With a count of 2
	// there are only rows 0 to 2, so row 3 hides and no scroll button is needed.
	movie(2)->SetText(playlist->m_entries[1].text, "old", false);
	MenuManager::GetInstance()->PushMenu(playlist);
	playlist->Update();
	EXPECT_EQ((std::vector<std::string>{text(MenuHUDITunes::k_stringAllSongs), "old", "Battle", "-"}), entries());
	EXPECT_FALSE(upShown());
	EXPECT_FALSE(downShown());
	click(playlist->m_entries[3].button);
	EXPECT_TRUE(playlist->IsVisible());
	EXPECT_TRUE(music.calls.empty());
}

TEST_F(PlaylistTest, ATappedRowPlaysItsPlaylistAndClosesTheMenu)
{
	const struct
	{
		int entry;
		int scroll;
		const char* trackName;
		std::vector<std::string> calls;
		std::string ticker;
	} cases[] = {
		{0, 0, "First song", {"setPlaylist -1", "playTrack"}, "First song"},
		{2, 0, "", {"setPlaylist 1", "playTrack"}, "kept"},
		{3, 2, "Rainfall", {"setPlaylist 4", "playTrack"}, "Rainfall"},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE("entry " + std::to_string(c.entry));
		FakeMusic player;
		player.playlistCount = 6;
		player.playlists = {"Calm", "Battle", "Town", "Night", "Rain", "Bells"};
		player.trackName = c.trackName;
		player.trackId = 77;
		UserMusic::Set(&player);
		// The ticker and the play state are statics shared across cases, so each case resets them
		// first.
		MenuHUDITunes::GetInstance()->setTicker("kept");
		MenuHUDITunes::m_playing = false;
		MenuHUDITunes::m_currentTrackID = 0;
		MenuHUDITunes::m_needsPlayingStateUpdate = false;
		MenuManager::GetInstance()->PushMenu(playlist);
		for (int i = 0; i < c.scroll; ++i)
			click(playlist->m_downButton);
		// A real tap: the button's click reaches the menu through the movie's listener.
		tap(2, playlist->m_entries[static_cast<size_t>(c.entry)].button);
		// The menu closes over later frames, not within the tap; ten frames bound the wait.
		for (int i = 0; i < 10 && playlist->IsVisible(); ++i)
			frame();
		EXPECT_FALSE(playlist->IsVisible());
		EXPECT_EQ(c.calls, player.calls);
		EXPECT_EQ(c.ticker, MenuHUDITunes::m_tickerText);
		// An empty track name leaves the ticker at "kept" and the track id at 0. A named track
		// sets both.
		EXPECT_EQ(c.trackName[0] ? 77 : 0, MenuHUDITunes::m_currentTrackID);
		EXPECT_TRUE(MenuHUDITunes::m_playing);
		EXPECT_TRUE(MenuHUDITunes::m_needsPlayingStateUpdate);
		// The player is local to this iteration, so it is unregistered before it goes out of
		// scope.
		UserMusic::Set(nullptr);
	}
}
