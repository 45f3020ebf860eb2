#pragma once
// The in-game display's music panel: a fold-out panel with play, stop, next, previous and
// playlist buttons and a song-title ticker, mixed into every display layout. It acts only
// through the user-music player (UserMusic); the ticker text, the playing flag and the
// current track are shared by all layouts and by the playlist menu.
#include "menufx.h"

#include <string>

class MenuHUDITunes
{
public:
	//! Milliseconds between checks for a track changed by the player itself.
	static const int k_trackCheckMs = 5000;
	//! The panel folds itself away this long after its last change.
	static const int k_autoHideMs = 15000;
	//! The ticker holds still this long, then moves one character per k_tickerStepMs.
	static const int k_tickerPauseMs = 5000;
	static const int k_tickerStepMs = 200;
	//! Characters the ticker shows: Japanese texts are twice as wide.
	static const int k_tickerWidth = 14;
	static const int k_tickerWidthJapanese = 7;
	static const int k_languageJapanese = 4;
	// Texts: the all-songs playlist row, the ticker's first text, stopped or no track.
	static const int k_stringAllSongs = 24935;
	static const int k_stringTickerStart = 24936;
	static const int k_stringStopped = 24937;

	MenuHUDITunes();
	virtual ~MenuHUDITunes() {}
	MenuHUDITunes(const MenuHUDITunes&) = delete;
	MenuHUDITunes& operator=(const MenuHUDITunes&) = delete;

	//! Finds the panel's clips below the layout clip of the movie; the panel starts folded.
	void initCachedChars(MenuFX* movie, gameswf::character* layoutClip);
	//! Enables or disables the panel's buttons and ticker; restarts the panel's time.
	void SetPlayerEnabled(bool on);
	//! The ticker's base text, shared by every layout.
	void setTicker(const std::string& text);
	//! The panel of a layout being shown: visible only when user music can be played.
	virtual void Show();
	//! Refreshes the play and stop buttons (unfolding the panel when folded).
	void UpdatePlayingStatus();
	//! Clicks on the panel's buttons.
	virtual void OnEvent(RenderFX::Event& event);
	//! Once per frame of the current layout (run by the layout's Update): follows the player,
	//! folds away, scrolls the ticker.
	void Update();
	//! The panel answers no movie command (0).
	virtual int MyFSCommand(const char* /*command*/, const char* /*argument*/) { return 0; }

	//! The text the ticker shows after that many milliseconds of the panel (its window of
	//! width characters over the base text, wrapped around).
	static std::string TickerWindow(const std::string& base, bool playing, const std::string& stoppedText,
									int shownTimeMs, int width);

	//! A music part without clips, used to reach setTicker.
	static MenuHUDITunes* GetInstance();

	static bool m_playing;
	static int m_currentTrackID;
	static std::string m_tickerText;
	static bool m_needsPlayingStateUpdate;

	RenderFX* m_movie;
	int m_shownTime;
	gameswf::character* m_layoutClip;
	int m_trackCheckTimer;
	gameswf::character* m_panel;
	gameswf::character* m_btnITunes;
	gameswf::character* m_btnNext;
	gameswf::character* m_btnPlay;
	gameswf::character* m_btnStop;
	gameswf::character* m_btnPrevious;
	gameswf::character* m_disableNext;
	gameswf::character* m_disablePrevious;
	gameswf::character* m_btnPlaylist;
	gameswf::character* m_songTitle;
	bool m_controlsShown;

private:
	void _play(gameswf::character* clip, const char* label);
	//! Takes the current track's name into the ticker (when it has one) and its id.
	void _takeCurrentTrack();
	//! The ticker after a stop: the track's name, or the stopped text.
	void _tickerAfterStop();
	void _updateTickerField();
};
