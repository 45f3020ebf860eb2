#pragma once
// A one-time help clip of the character menu and its sheets: a clip found from the movie's
// root with the children "btn_next" and "text", one frame per page. Hidden at construction; a
// menu starts it when its save-slot tutorial flag is set (clearing the flag at once), and each
// click on "btn_next" turns to the next frame and the next string id, hiding the clip after
// the last page. The clip lies outside its menu's clip, so it goes with its menu: a page still
// shown when the menu hides is taken down and its flag set again, so that the tip starts over
// the next time the menu shows.
#include "gameswf_character.h"
#include "zadTypes.h"

#include <vector>

class MenuFX;

class MenuTutorial
{
public:
	MenuTutorial(int flag, zad::s32 firstText, int pages);
	~MenuTutorial();
	MenuTutorial(const MenuTutorial&) = delete;
	MenuTutorial& operator=(const MenuTutorial&) = delete;

	//! Takes a shown page down with its menu; the flag is set again. True when one was shown.
	bool Suspend();
	//! Every tutorial's Suspend (the menus they belong to are all going).
	static void SuspendAll();
	//! The movie goes: the tutorials bound to its clips forget them.
	static void ForgetMovie(const MenuFX* movie);

	//! Finds the clip by name from the movie's root with its two children; hides it on frame 0.
	void Bind(MenuFX* movie, const char* clipName);
	//! When the save slot's flag is set: page 0 shown with the first text, and the flag cleared.
	//! True when it started.
	bool StartIfPending(MenuFX* movie);
	//! A click on "btn_next" turns the page (hiding after the last); true when it was one.
	bool OnClick(MenuFX* movie, const gameswf::character* clicked);
	//! Preloads the glyphs of every page's text in the font of the text field.
	void CacheStrings(MenuFX* movie) const;

	int GetPage() const { return m_tutorialPage; }
	bool IsShown() const;
	gameswf::character* GetClip() const { return m_tutorial; }
	gameswf::character* GetNextButton() const { return m_tutorialNext; }
	gameswf::character* GetText() const { return m_tutorialText; }

private:
	void _ShowPage(MenuFX* movie);

	int m_flag;
	zad::s32 m_firstText;
	//! The movie whose clips the pointers below are.
	const MenuFX* m_movie = nullptr;
	int m_pages;
	gameswf::character* m_tutorial;
	gameswf::character* m_tutorialNext;
	gameswf::character* m_tutorialText;
	zad::s32 m_tutorialPage;

	static std::vector<MenuTutorial*> s_live;
};
