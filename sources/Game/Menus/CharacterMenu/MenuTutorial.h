#pragma once
// A one-time help clip of the character menu and its sheets: a clip found from the movie's
// root with the children "btn_next" and "text", one frame per page. Hidden at construction; a
// menu starts it when its save-slot tutorial flag is set (clearing the flag at once), and each
// click on "btn_next" turns to the next frame and the next string id, hiding the clip after
// the last page.
#include "gameswf_character.h"
#include "zadTypes.h"

class MenuFX;

class MenuTutorial
{
public:
	MenuTutorial(int flag, zad::s32 firstText, int pages)
		: m_flag(flag), m_firstText(firstText), m_pages(pages), m_tutorial(nullptr), m_tutorialNext(nullptr),
		  m_tutorialText(nullptr), m_tutorialPage(0)
	{
	}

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
	int m_pages;
	gameswf::character* m_tutorial;
	gameswf::character* m_tutorialNext;
	gameswf::character* m_tutorialText;
	zad::s32 m_tutorialPage;
};
