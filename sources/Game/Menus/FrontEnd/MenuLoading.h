#pragma once
// The two screens that cover work spread over several frames: the level loading screen (a
// random hint, the progress animation and the blinking continue text once the level is
// ready) and the string loading screen shown after a change of language (it re-localises
// every menu and finishes the glyph pre-caching, one step per frame).
#include "MenuBase.h"
#include "gameswf_character.h"
#include "zadTypes.h"

class MenuLoading : public MenuBase
{
public:
	static MenuLoading* GetInstance();

	//! Looks up the hint text, the progress animation and the continue text below the menu
	//! clip (when the manager binds the menu to its movie).
	void Create() override;
	void Show() override;
	void Hide() override;
	//! Progress 0 to 99 stops the animation on that frame; above 99 it stops on frame 100 and
	//! the continue text blinks, one second shown and one hidden.
	void SetPercentage(int percentage);

private:
	MenuLoading();

	// Looked up below the menu clip when it is bound; null when the movie lacks them. Not
	// owned: the movie keeps them, and they are used only while the menu is valid.
	gameswf::character* m_hintText;
	gameswf::character* m_progressAnim;
	gameswf::character* m_continueText;
};

class MenuStringLoading : public MenuBase
{
public:
	static MenuStringLoading* GetInstance();

	//! Looks up the loading circle below the menu clip.
	void Create() override;
	void Show() override;
	void Hide() override;
	//! One step of the pass: waits for the loading circle, re-localises one menu, caches one
	//! glyph step, then closes or goes to the main menu.
	bool Update() override;

	//! Set by the command "GoToMainMenuAndLoad": the pass ends in the main menu.
	bool m_goToMainMenu;
	//! Set by every change of language to whether the string pack changed: only then does a
	//! visit re-localise.
	bool m_reloadStrings;
	//! 0 waiting for the circle, 1 re-localising, 2 caching glyphs, 3 closing.
	zad::s32 m_phase;

private:
	MenuStringLoading();

	gameswf::character* m_loadingCircle;
};
