#pragma once
// Two menus whose single button works even while another menu owns the touches: the credits
// screen "menu_About" with its back button, and the cut-scene skip button
// "menu_skipcutscene". Each keeps its button's rectangle in the movie's root coordinates, so
// other menus test a press against it directly (the generic event handling tests the back
// button, the dialogue box the skip button). What a click does is the button's own script.
#include "MenuBase.h"

#include "gameswf_types.h"

class MenuAbout : public MenuBase
{
public:
	static MenuAbout* GetInstance();
	//! A press (not a release or a drag) inside the back button.
	bool IsClickingBack(const RenderFX::Event& event) const;
	//! Plays "pressed" and runs the back button's "onRelease".
	void SimulateClick();
	//! Binding to the movie: the button and its rectangle are found (again after a new
	//! manager).
	void Create() override;
	//! Stops every sound, takes the touches of the whole movie and plays the credits music.
	void Show() override;
	//! Plays the title music again when the screen was visible; gives the touches back.
	void Hide() override;

	gameswf::character* m_button;
	//! The button's bounds in the movie's root coordinates (twips).
	gameswf::rect m_buttonRect;

private:
	MenuAbout();
};

class MenuSkipCutScene : public MenuBase
{
public:
	static MenuSkipCutScene* GetInstance();
	//! A press (not a release or a drag) inside the skip button.
	bool IsClickingSkip(const RenderFX::Event& event) const;
	//! Plays "pressed" and "released" and runs the skip button's "onRelease".
	void SimulateClick();
	void Create() override;
	void Show() override;
	void Hide() override;

	gameswf::character* m_button;
	gameswf::rect m_buttonRect;

private:
	MenuSkipCutScene();
};
