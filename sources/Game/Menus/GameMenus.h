#pragma once
// The screens the menu manager builds during start-up that have no class of their own yet:
// each is a plain menu bound to its clip, built once by GetInstance, which registers it with
// the manager (the in-game display as a dummy menu of the in-game-display movie). A screen's
// own class replaces its entry here and keeps the operations other code calls.
#include "MenuBase.h"
#include "MenuHUD.h"

//! The pan camera in front of a movie: it eases its offset towards the target and sets the
//! movie's viewport and bounds to the screen before the movie is drawn.
class MenuFlash2DCamera
{
public:
	explicit MenuFlash2DCamera(MenuFX* movie) : m_movie(movie) {}
	virtual ~MenuFlash2DCamera() {}
	void Update();

	MenuFX* m_movie;
	int m_offsetX = 0, m_offsetY = 0;
	int m_targetX = 0, m_targetY = 0;
};

//! Registers a placeholder screen with the menu manager.
void RegisterPlaceholderMenu(MenuBase* menu);

#define ZAD_PLACEHOLDER_MENU(Class, clipName)                                                                          \
	class Class : public MenuBase                                                                                      \
	{                                                                                                                  \
	public:                                                                                                            \
		static Class* GetInstance();                                                                                   \
                                                                                                                       \
	private:                                                                                                           \
		Class() : MenuBase(clipName) { RegisterPlaceholderMenu(this); }                                                \
	};

ZAD_PLACEHOLDER_MENU(MenuWorldMap, "menu_WorldMapNew")
ZAD_PLACEHOLDER_MENU(MenuWorldMapHUD, "menu_WorldMapNewHUD")
ZAD_PLACEHOLDER_MENU(MenuMainMenu, "menu_MainMenu")
ZAD_PLACEHOLDER_MENU(MenuSplash, "menu_splash")
ZAD_PLACEHOLDER_MENU(MenuCharacterSelect, "menu_SelectClass")
ZAD_PLACEHOLDER_MENU(MenuLoading, "menu_Loading")
ZAD_PLACEHOLDER_MENU(MenuCharMenu, "menu_CharacterMenu")
ZAD_PLACEHOLDER_MENU(MenuMerchant, "menu_Merchant")
ZAD_PLACEHOLDER_MENU(MenuEnterName, "menu_EnterName")
ZAD_PLACEHOLDER_MENU(MenuIGM, "menu_Ingame")
ZAD_PLACEHOLDER_MENU(MenuHUDPlaylist, "menu_playlist")
ZAD_PLACEHOLDER_MENU(MenuDebugDisplay, "menu_counters")
ZAD_PLACEHOLDER_MENU(MenuConfirm, "menu_confirm")
ZAD_PLACEHOLDER_MENU(MenuHUDConfirm, "menu_hud_confirm")
ZAD_PLACEHOLDER_MENU(MenuSkipCutScene, "menu_skipcutscene")

#undef ZAD_PLACEHOLDER_MENU

class MenuStringLoading : public MenuBase
{
public:
	static MenuStringLoading* GetInstance();
	//! Set from a language switch: the menu strings are cached again when it next shows.
	bool m_reloadStrings;

private:
	MenuStringLoading();
};


class MenuDialogText : public MenuBase
{
public:
	static MenuDialogText* GetInstance();
	bool HasDialogQueued() const { return false; }

private:
	MenuDialogText();
};

class MenuAbout : public MenuBase
{
public:
	static MenuAbout* GetInstance();
	//! The event hits the back button.
	bool IsClickingBack(RenderFX::Event& /*event*/) const { return false; }
	//! Acts as if the back button were clicked.
	void SimulateClick() {}

private:
	MenuAbout();
};
