/*
 * Drives the playlist menu. Create caches the scroll buttons and the entry buttons in name order,
 * Show reads the player's playlist count, and UpdateButtons fills each entry with the row it shows
 * at the current scroll. Entry i shows row i + m_scroll, with rows running from 0 (all songs) to
 * m_playlistCount. A click on a visible entry calls _choose, which plays that playlist, writes the
 * shared music-panel state and pops this menu.
 */
#include "MenuHUDPlaylist.h"

#include "MenuHUDITunes.h"
#include "MenuManager.h"
#include "MenuText.h"
#include "UserMusic.h"

#include <algorithm>

bool MenuHUDPlaylist::entry_type::operator<(const entry_type& other) const
{
	// A missing button sorts as an empty name, ahead of every named entry.
	const std::string& a = button ? button->get_name() : std::string();
	const std::string& b = other.button ? other.button->get_name() : std::string();
	return a < b;
}

MenuHUDPlaylist* MenuHUDPlaylist::GetInstance()
{
	static MenuHUDPlaylist* instance = new MenuHUDPlaylist();
	return instance;
}

MenuHUDPlaylist::MenuHUDPlaylist()
	: MenuBase("menu_playlist"), m_upButton(nullptr), m_downButton(nullptr), m_scroll(0), m_playlistCount(0)
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

void MenuHUDPlaylist::Create()
{
	m_upButton = m_downButton = nullptr;
	m_entries.clear();
	MenuFX* movie = GetMovie();
	gameswf::character* menu = GetCurrentMenuContext();
	if (!movie || !menu)
		return;
	m_upButton = movie->Find("btn_up", menu);
	m_downButton = movie->Find("btn_down", menu);
	// A copy: the search's list is shared by every search of the movie.
	const RenderFX::CharacterIterator found = movie->FindCharacters(menu, "btn_playlist", 0);
	for (gameswf::character* button : found)
	{
		entry_type entry;
		entry.button = button;
		entry.text = movie->Find("text", button);
		m_entries.push_back(entry);
	}
	// Sorting fixes the on-screen order whatever order the search returned.
	std::sort(m_entries.begin(), m_entries.end());
}

bool MenuHUDPlaylist::CanScrollDown() const
{
	// Example: 3 entries and 5 playlists allow scrolling while m_scroll <= 2, so the last step
	// reaches 3 and shows rows 3 to 5, the final playlist.
	return m_scroll <= m_playlistCount - static_cast<int>(m_entries.size());
}

void MenuHUDPlaylist::Show()
{
	if (!IsValidMenu())
		return;
	MenuBase::Show();
	m_scroll = 0;
	UserMusic* music = UserMusic::Get();
	// -1 without a player hides every entry, since every row is at least 0, and blocks scrolling
	// down.
	m_playlistCount = music ? music->getPlaylistCount() : -1;
	UpdateButtons();
}

void MenuHUDPlaylist::Hide()
{
	if (!IsValidMenu())
		return;
	MenuBase::Hide();
}

void MenuHUDPlaylist::UpdateButtons()
{
	if (!IsValidMenu())
		return;
	UserMusic* music = UserMusic::Get();
	for (size_t i = 0; i < m_entries.size(); ++i)
	{
		const entry_type& entry = m_entries[i];
		const int row = RowOfEntry(static_cast<int>(i));
		// Entries past the last row are hidden and their texts left as they were.
		if (entry.button)
			entry.button->set_visible(row <= m_playlistCount);
		if (row > m_playlistCount)
			continue;
		if (row == 0)
		{
			GetMovie()->SetText(entry.text, MenuText::Get(MenuHUDITunes::k_stringAllSongs), false);
			continue;
		}
		// An empty name leaves the entry's old text.
		const std::string name = music ? music->PlaylistName(row - 1) : std::string();
		if (!name.empty())
			GetMovie()->SetText(entry.text, name.c_str(), false);
	}
}

bool MenuHUDPlaylist::Update()
{
	if (!IsValidMenu())
		return false;
	if (m_upButton)
		m_upButton->set_visible(m_scroll != 0);
	if (m_downButton)
		m_downButton->set_visible(CanScrollDown());
	return false;
}

void MenuHUDPlaylist::OnEvent(RenderFX::Event& event)
{
	if (!IsValidMenu() || event.type != RenderFX::EVENT_CLICKED)
	{
		// Non-click events, or an invalid menu, go straight to the base handling.
		MenuBase::OnEvent(event);
		return;
	}
	gameswf::character* const clip = event.character;
	// Scrolling stops at row 0 at the top and where CanScrollDown fails at the bottom; each step
	// rewrites the entries.
	if (clip && clip == m_upButton && m_scroll > 0)
	{
		--m_scroll;
		UpdateButtons();
	}
	if (clip && clip == m_downButton && CanScrollDown())
	{
		++m_scroll;
		UpdateButtons();
	}
	// Entries are matched on their rows after any scroll above; a match skips the base handling.
	for (size_t i = 0; clip && i < m_entries.size(); ++i)
	{
		const int row = RowOfEntry(static_cast<int>(i));
		if (m_entries[i].button == clip && row <= m_playlistCount)
		{
			_choose(row);
			return;
		}
	}
	MenuBase::OnEvent(event);
}

void MenuHUDPlaylist::_choose(int row)
{
	if (UserMusic* music = UserMusic::Get())
	{
		// Row 0 is every song (playlist -1).
		music->setPlaylist(row - 1);
		music->playTrack();
		const std::string name = music->CurrentTrackName();
		if (!name.empty())
		{
			MenuHUDITunes::GetInstance()->setTicker(name);
			MenuHUDITunes::m_currentTrackID = music->getCurrentTrackID();
		}
	}
	// The flags are set even without a player, so the music panel refreshes its buttons on its
	// next Update.
	MenuHUDITunes::m_needsPlayingStateUpdate = true;
	MenuHUDITunes::m_playing = true;
	MenuManager::GetInstance()->PopMenu(this);
}
