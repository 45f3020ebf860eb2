#pragma once
// The screens the menu manager builds during start-up that have no class of their own yet:
// each is a plain menu bound to its clip, built once by GetInstance, which registers it with
// the manager (the in-game display as a dummy menu of the in-game-display movie). A screen's
// own class replaces its entry here and keeps the operations other code calls.
#include "MenuAbout.h"
#include "MenuBase.h"
#include "MenuConfirm.h"
#include "MenuDialogText.h"
#include "MenuHUDPlaylist.h"
#include "MenuMainMenu.h"
#include "MenuIGM.h"
#include "MenuDebugDisplay.h"
#include "MenuFlash2DCamera.h"
#include "MenuLoading.h"
#include "MenuCharacterSelect.h"
#include "MenuEnterName.h"
#include "MenuWorldMap.h"
#include "MenuCharMenu.h"
#include "MenuCharMenu_InvMain.h"
#include "MenuMerchant.h"
#include "MenuHUD.h"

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

ZAD_PLACEHOLDER_MENU(MenuCharMenu_SkillTreeSheet, "menu_SkillTreeSheet")
ZAD_PLACEHOLDER_MENU(MenuCharMenu_QuestLogSheet, "menu_QuestLogSheet")

#undef ZAD_PLACEHOLDER_MENU
