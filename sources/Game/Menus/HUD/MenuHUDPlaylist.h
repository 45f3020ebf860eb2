#pragma once
// The playlist chooser "menu_playlist" of the in-game display's music panel: its entry
// buttons ("btn_playlist..." in the order of their names) list "all songs" and the user's
// playlists, scrolled by "btn_up" and "btn_down"; choosing one plays it and closes the menu.
#include "MenuBase.h"

#include <vector>

class MenuHUDPlaylist : public MenuBase
{
public:
	struct entry_type
	{
		gameswf::character* button = nullptr;
		gameswf::character* text = nullptr;
		//! Entries are ordered by the byte order of their clip names.
		bool operator<(const entry_type& other) const;
	};

	static MenuHUDPlaylist* GetInstance();
	//! Binding to the movie: the scroll buttons and the entries are found (again after a new
	//! manager).
	void Create() override;
	//! Starts at the first row with the player's playlist count.
	void Show() override;
	void Hide() override;
	//! The scroll buttons are visible while there is somewhere to scroll.
	bool Update() override;
	void OnEvent(RenderFX::Event& event) override;
	//! Shows the entries of the rows in view with their names; hides the others.
	void UpdateButtons();

	//! The row entry i shows: 0 all songs, a >= 1 the playlist a - 1.
	int RowOfEntry(int entry) const { return entry + m_scroll; }
	bool CanScrollDown() const;

	gameswf::character* m_upButton;
	gameswf::character* m_downButton;
	std::vector<entry_type> m_entries;
	//! The row shown in the first entry.
	int m_scroll;
	int m_playlistCount;

private:
	MenuHUDPlaylist();
	//! Plays the row's playlist and gives its first track to the music panels.
	void _choose(int row);
};
