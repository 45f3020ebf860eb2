#pragma once
// Placeholder until the game menus land: the menus the shell asks for, as named menus with
// their visible flags (the menus issue completes these classes).
#include "MenuBase.h"

namespace zad
{
namespace video
{
class ITexture;
}
} // namespace zad

class MenuHUD : public MenuBase
{
public:
	static MenuHUD* GetInstance();
	//! Opens the in-game menu over the level.
	void OpenIGM() { s_igmOpened = true; }

private:
	MenuHUD() : MenuBase("menu_Ingame") {}
};

class MenuCharMenu : public MenuBase
{
public:
	static MenuCharMenu* GetInstance();

private:
	MenuCharMenu() : MenuBase("menu_CharacterMenu") {}
};

class MenuCharacterSelect : public MenuBase
{
public:
	static MenuCharacterSelect* GetInstance();

private:
	MenuCharacterSelect() : MenuBase("menu_CharacterSelect") {}
};

class MenuDialogText : public MenuBase
{
public:
	static MenuDialogText* GetInstance();
	bool HasDialogQueued() const { return false; }

private:
	MenuDialogText() : MenuBase("menu_DialogText") {}
};

class MenuMainMenu : public MenuBase
{
public:
	static MenuMainMenu* GetInstance();

private:
	MenuMainMenu() : MenuBase("menu_MainMenu") {}
};

class MenuSplash : public MenuBase
{
public:
	static MenuSplash* GetInstance();

private:
	MenuSplash() : MenuBase("menu_splash") {}
};

class MenuStringLoading : public MenuBase
{
public:
	static MenuStringLoading* GetInstance();
	//! Set from a language switch: the menu strings are cached again when it next shows.
	bool m_reloadStrings;

private:
	MenuStringLoading() : MenuBase("menu_StringLoading"), m_reloadStrings(false) {}
};

class GameSWFUtils
{
public:
	//! The file (relative to the data folder) as an engine texture; null when it cannot be
	//! loaded. The two integers are ignored.
	static zad::video::ITexture* SwfTextureLoader(const char* name, int, int);
};
