/*
 * Runs the music panel of each display layout. initCachedChars caches the clip pointers per
 * layout, OnEvent turns clicks into calls on the UserMusic player, and Update polls the player
 * each frame. That poll follows the play state, notices track changes, folds the panel after a
 * timeout and scrolls the ticker. The playing flag, current track id, ticker text and
 * pending-refresh flag are static, so a change made in one layout, in the playlist menu or through
 * GetInstance shows in whichever layout is current. Until initCachedChars runs, m_movie and every
 * clip pointer are null, so animation and enable calls are skipped.
 */
#include "MenuHUDITunes.h"

#include "GameShell.h"
#include "MenuManager.h"
#include "MenuText.h"
#include "SavegameManager.h"
#include "UserMusic.h"
#include "gameswf_edit_text.h"
#include "gameswf_string_util.h"

#include <cctype>

bool MenuHUDITunes::m_playing = false;
int MenuHUDITunes::m_currentTrackID = 0;
std::string MenuHUDITunes::m_tickerText;
bool MenuHUDITunes::m_needsPlayingStateUpdate = false;

namespace
{
// Compares byte by byte after std::tolower; lets the ticker skip rewriting a field whose text
// already matches.
bool sameIgnoringCase(const std::string& a, const std::string& b)
{
	if (a.size() != b.size())
		return false;
	for (size_t i = 0; i < a.size(); ++i)
		if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
			return false;
	return true;
}

// Frame time in milliseconds; 0 without a shell, which freezes the panel's timers.
int frameDt()
{
	IGameShell* shell = GetGameShell();
	return shell ? static_cast<int>(shell->GetDtMs()) : 0;
}

// -1 without a shell or savegame manager, which never equals k_languageJapanese.
int savedLanguage()
{
	IGameShell* shell = GetGameShell();
	SavegameManager* saves = shell ? shell->GetSavegameManager() : nullptr;
	return saves ? saves->getLanguage() : -1;
}
} // namespace

MenuHUDITunes::MenuHUDITunes()
	: m_movie(nullptr), m_shownTime(0), m_layoutClip(nullptr), m_trackCheckTimer(k_trackCheckMs), m_panel(nullptr),
	  m_btnITunes(nullptr), m_btnNext(nullptr), m_btnPlay(nullptr), m_btnStop(nullptr), m_btnPrevious(nullptr),
	  m_disableNext(nullptr), m_disablePrevious(nullptr), m_btnPlaylist(nullptr), m_songTitle(nullptr),
	  m_controlsShown(false)
{
	// Each new instance resets the shared playing flag and track id, so building layouts forgets
	// the earlier play state.
	m_playing = false;
	m_currentTrackID = 0;
}

MenuHUDITunes* MenuHUDITunes::GetInstance()
{
	static MenuHUDITunes* instance = new MenuHUDITunes();
	return instance;
}

void MenuHUDITunes::initCachedChars(MenuFX* movie, gameswf::character* layoutClip)
{
	m_movie = movie;
	m_layoutClip = layoutClip;
	// Every clip is cleared first, so a failed lookup never leaves a pointer into an earlier
	// movie.
	m_panel = m_btnITunes = m_btnNext = m_btnPlay = m_btnStop = m_btnPrevious = nullptr;
	m_disableNext = m_disablePrevious = m_btnPlaylist = m_songTitle = nullptr;
	if (!movie || !layoutClip)
		return;
	m_panel = movie->Find("itunes_controls", layoutClip);
	m_btnITunes = movie->Find("btn_itunes", layoutClip);
	m_btnNext = movie->Find("btn_next", layoutClip);
	m_btnPlay = movie->Find("btn_play", layoutClip);
	m_btnStop = movie->Find("btn_stop", layoutClip);
	m_btnPrevious = movie->Find("btn_previous", layoutClip);
	m_disableNext = movie->Find("disable_next", layoutClip);
	m_disablePrevious = movie->Find("disable_previous", layoutClip);
	m_btnPlaylist = movie->Find("btn_playlist", layoutClip);
	m_songTitle = movie->Find("song_title.text", layoutClip);
	// The stop button starts hidden; UpdatePlayingStatus later shows stop or play.
	if (m_btnStop)
		m_btnStop->set_visible(false);
	// This also clears the shared pending refresh and resets m_shownTime.
	SetPlayerEnabled(false);
	_play(m_panel, "idle");
}

void MenuHUDITunes::_play(gameswf::character* clip, const char* label)
{
	if (m_movie && clip)
		m_movie->PlayAnim(clip, label);
}

void MenuHUDITunes::SetPlayerEnabled(bool on)
{
	if (m_movie)
	{
		// m_btnITunes is not in the list, so the fold button stays usable while the rest is
		// disabled.
		gameswf::character* const clips[] = {m_btnNext, m_btnPrevious, m_btnPlaylist, m_songTitle, m_btnStop, m_btnPlay};
		for (gameswf::character* clip : clips)
			m_movie->SetEnabled(clip, on);
	}
	m_controlsShown = on;
	// Enabling asks for a play and stop refresh on the next Update; disabling drops any pending
	// one for every layout, since the flag is shared.
	m_needsPlayingStateUpdate = on;
	m_shownTime = 0;
}

void MenuHUDITunes::setTicker(const std::string& text)
{
	if (&text != &m_tickerText)
		m_tickerText = text;
	// Resetting the time restarts both the ticker's pause and the fold countdown.
	m_shownTime = 0;
}

void MenuHUDITunes::Show()
{
	UserMusic* music = UserMusic::Get();
	if (m_panel)
		m_panel->set_visible(music && music->canPlayUserMedia());
	// Re-applies this layout's own fold state to its buttons.
	SetPlayerEnabled(m_controlsShown);
	// Every Show puts back the start text, replacing any track name.
	m_tickerText = MenuText::Get(k_stringTickerStart);
	m_shownTime = 0;
}

void MenuHUDITunes::UpdatePlayingStatus()
{
	// A folded panel is unfolded first, so m_controlsShown is true below and exactly one of stop
	// and play becomes visible.
	if (!m_controlsShown)
	{
		_play(m_panel, "show");
		SetPlayerEnabled(true);
	}
	if (m_btnStop)
		m_btnStop->set_visible(m_playing && m_controlsShown);
	if (m_btnPlay)
		m_btnPlay->set_visible(!m_playing && m_controlsShown);
	UserMusic* music = UserMusic::Get();
	// The next and previous overlays are hidden once a playlist is chosen or when there is no
	// player; nothing here shows them again.
	if (!music || music->getCurPlaylist() != UserMusic::k_noPlaylist)
	{
		if (m_disableNext)
			m_disableNext->set_visible(false);
		if (m_disablePrevious)
			m_disablePrevious->set_visible(false);
	}
	m_needsPlayingStateUpdate = false;
}

void MenuHUDITunes::_takeCurrentTrack()
{
	UserMusic* music = UserMusic::Get();
	if (!music)
		return;
	const std::string name = music->CurrentTrackName();
	// An empty name keeps the old ticker and track id.
	if (name.empty())
		return;
	setTicker(name);
	m_currentTrackID = music->getCurrentTrackID();
}

void MenuHUDITunes::_tickerAfterStop()
{
	UserMusic* music = UserMusic::Get();
	const std::string name = music ? music->CurrentTrackName() : std::string();
	setTicker(name.empty() ? std::string(MenuText::Get(k_stringStopped)) : name);
}

void MenuHUDITunes::OnEvent(RenderFX::Event& event)
{
	if (event.type != RenderFX::EVENT_CLICKED)
		return;
	gameswf::character* const clip = event.character;
	UserMusic* music = UserMusic::Get();
	// The fold button is matched by name; the other buttons are matched by clip pointer.
	if (m_btnITunes && event.name && m_btnITunes->get_name() == event.name)
	{
		_play(m_btnITunes, "pressed");
		// Toggles: an unfolded panel folds and disables, a folded one unfolds and enables.
		const bool fold = m_controlsShown;
		_play(m_panel, fold ? "hide" : "show");
		SetPlayerEnabled(!fold);
	}
	if (clip && clip == m_btnNext)
	{
		_play(m_btnNext, "pressed");
		if (music)
		{
			music->nextTrack();
			_takeCurrentTrack();
		}
	}
	if (clip && clip == m_btnPlay)
	{
		_play(m_btnPlay, "pressed");
		if (music)
		{
			// With no playlist chosen, all songs are selected first so play has something to play.
			if (music->getCurPlaylist() == UserMusic::k_noPlaylist)
				music->setPlaylist(UserMusic::k_allSongs);
			music->playTrack();
			_takeCurrentTrack();
		}
		// The flags are set even without a player, so the buttons swap to stop on the next Update.
		m_needsPlayingStateUpdate = true;
		m_playing = true;
	}
	if (clip && clip == m_btnStop)
	{
		_play(m_btnStop, "pressed");
		if (music)
		{
			music->stopTrack();
			_tickerAfterStop();
		}
		// A track id of 0 turns off the periodic track-change check in Update.
		m_currentTrackID = 0;
		m_needsPlayingStateUpdate = true;
		m_playing = false;
	}
	if (clip && clip == m_btnPrevious)
	{
		_play(m_btnPrevious, "pressed");
		if (music)
		{
			music->prevTrack();
			_takeCurrentTrack();
		}
	}
	if (clip && clip == m_btnPlaylist)
	{
		// The panel folds before the playlist menu opens; that menu's choice sets the shared flags
		// itself.
		_play(m_panel, "hide");
		SetPlayerEnabled(false);
		_play(m_btnPlaylist, "pressed");
		MenuManager::GetInstance()->PushMenu("menu_playlist");
	}
}

void MenuHUDITunes::Update()
{
	UserMusic* music = UserMusic::Get();
	const int dt = frameDt();

	// Follow the player: it may have stopped or started by itself.
	if (music)
	{
		const int state = music->getPlayerState();
		// Example: a true flag with state k_paused flips the flag to false and shows the stopped
		// ticker; a state other than the three known never flips it.
		const bool flip = m_playing ? state == UserMusic::k_stopped || state == UserMusic::k_paused
									: state == UserMusic::k_playing;
		if (flip)
		{
			m_playing = !m_playing;
			if (m_playing)
				_takeCurrentTrack();
			else
				_tickerAfterStop();
			m_needsPlayingStateUpdate = true;
		}
	}

	m_trackCheckTimer -= dt;
	if (m_trackCheckTimer <= 0)
	{
		// Runs only while a track id is known. A new id with a name updates the ticker and unfolds
		// the panel; the id is taken even when the name is empty, so the change is not reported
		// twice.
		if (music && m_currentTrackID != 0 && music->getCurrentTrackID() != m_currentTrackID)
		{
			const std::string name = music->CurrentTrackName();
			if (!name.empty())
			{
				setTicker(name);
				SetPlayerEnabled(true);
				_play(m_panel, "show");
			}
			m_currentTrackID = music->getCurrentTrackID();
		}
		// The timer is reset rather than topped up, so time past zero is dropped.
		m_trackCheckTimer = k_trackCheckMs;
	}

	// While folded, the ticker does not scroll and the fold timer does not run, but a pending
	// refresh still runs and unfolds the panel.
	if (!m_controlsShown)
	{
		if (m_needsPlayingStateUpdate)
			UpdatePlayingStatus();
		return;
	}

	m_shownTime += dt;
	// After more than k_autoHideMs unfolded without a change, the panel folds and its time
	// restarts; that frame neither scrolls nor refreshes.
	if (m_shownTime > k_autoHideMs)
	{
		_play(m_panel, "hide");
		m_shownTime = 0;
		m_controlsShown = false;
		return;
	}

	_updateTickerField();
	if (m_needsPlayingStateUpdate)
		UpdatePlayingStatus();
}

std::string MenuHUDITunes::TickerWindow(const std::string& base, bool playing, const std::string& stoppedText,
										int shownTimeMs, int width)
{
	std::string text = base;
	if (!playing)
		text += " (" + stoppedText + ")";
	// The trailing " ... " is the gap before the text repeats.
	text += " ... ";
	const int count = static_cast<int>(gameswf::utf8_length(text));
	// An empty text or a width of zero or less gives an empty window.
	if (count <= 0 || width <= 0)
		return std::string();
	// The offset holds at 0 during the pause, then moves one character per step and wraps at
	// count. Example: count 20 at 9000 ms gives (9000 - 5000) / 200 = 20 % 20 = 0; at 9200 ms it
	// gives 1.
	const int offset = shownTimeMs < k_tickerPauseMs ? 0 : ((shownTimeMs - k_tickerPauseMs) / k_tickerStepMs) % count;
	const int end = offset + width < count ? offset + width : count;
	std::string window = gameswf::utf8_substr(text, static_cast<size_t>(offset), static_cast<size_t>(end - offset));
	// The text wraps around: its beginning follows its end.
	if (offset + width > count)
	{
		// Example: count 20, width 14, offset 10 gives characters 10 to 19, then 4 from the start;
		// with count 5 and width 14 the text only appears twice, since rest is capped at count.
		const int rest = width - (end - offset);
		window += gameswf::utf8_substr(text, 0, static_cast<size_t>(rest < count ? rest : count));
	}
	return window;
}

void MenuHUDITunes::_updateTickerField()
{
	if (!m_movie || !m_songTitle || !m_songTitle->is(gameswf::character::EDIT_TEXT))
		return;
	// Japanese uses the narrower character count.
	const bool japanese = savedLanguage() == k_languageJapanese;
	std::string window = TickerWindow(m_tickerText, m_playing, MenuText::Get(k_stringStopped), m_shownTime,
									  japanese ? k_tickerWidthJapanese : k_tickerWidth);
	gameswf::edit_text_character* field = static_cast<gameswf::edit_text_character*>(m_songTitle);
	if (sameIgnoringCase(window, field->get_text()))
		return;
	m_movie->SetText(m_songTitle, window.c_str(), false);
	// Too wide for the field: drop characters from the end until it fits.
	size_t count = gameswf::utf8_length(window);
	// Each pass drops one character and sets the text again, ending at an empty text.
	while (count > 0 && field->is_text_wider_than_field())
	{
		--count;
		window = gameswf::utf8_substr(window, 0, count);
		m_movie->SetText(m_songTitle, window.c_str(), false);
	}
}
