#pragma once
// The title screens of the main menu movie: the splash "menu_splash", which starts the title
// music once per run, and the main menu "menu_MainMenu", shown over the shared background
// "menu_bg". What their buttons do is the movie's script, through the generic commands.
#include "MenuBase.h"

class MenuMainMenu : public MenuBase
{
public:
	static MenuMainMenu* GetInstance();
	//! Shows the background, then the menu; its two debug buttons stay invisible.
	void Show() override;
	//! Hides the menu and the background and silences the music.
	void Hide() override;
	//! Whether the menu is valid; the base class's animation counting is not run.
	bool Update() override { return IsValidMenu(); }
	void OnEvent(RenderFX::Event& event) override;

private:
	MenuMainMenu();
};

class MenuSplash : public MenuBase
{
public:
	//! Updates the title music waits after the splash first shows (0.8 s at 25 per second).
	static const int k_musicDelay = 20;

	static MenuSplash* GetInstance();
	//! Shows the splash and uploads every bitmap of the movie while it is up.
	void Show() override;
	//! Starts the title music once per run, k_musicDelay updates after the first showing.
	bool Update() override;

	bool m_musicStarted;
	//! Updates left before the music starts; never reset.
	static int s_delay;

private:
	MenuSplash();
};
