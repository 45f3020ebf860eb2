#include "GameMenus.h"

#include "MenuManager.h"

#define ZAD_MENU_SINGLETON(Class)                                                                                        \
	Class* Class::GetInstance()                                                                                          \
	{                                                                                                                    \
		static Class* instance = new Class();                                                                            \
		return instance;                                                                                                 \
	}

ZAD_MENU_SINGLETON(MenuWorldMap)
ZAD_MENU_SINGLETON(MenuWorldMapHUD)
ZAD_MENU_SINGLETON(MenuMainMenu)
ZAD_MENU_SINGLETON(MenuSplash)
ZAD_MENU_SINGLETON(MenuCharacterSelect)
ZAD_MENU_SINGLETON(MenuCharMenu)
ZAD_MENU_SINGLETON(MenuMerchant)
ZAD_MENU_SINGLETON(MenuEnterName)
ZAD_MENU_SINGLETON(MenuIGM)
ZAD_MENU_SINGLETON(MenuHUD)
ZAD_MENU_SINGLETON(MenuHUDPlaylist)
ZAD_MENU_SINGLETON(MenuDebugDisplay)
ZAD_MENU_SINGLETON(MenuDialogText)
ZAD_MENU_SINGLETON(MenuConfirm)
ZAD_MENU_SINGLETON(MenuHUDConfirm)
ZAD_MENU_SINGLETON(MenuSkipCutScene)
ZAD_MENU_SINGLETON(MenuAbout)

void RegisterPlaceholderMenu(MenuBase* menu)
{
	MenuManager::GetInstance()->RegisterMenu(menu);
}

MenuDialogText::MenuDialogText() : MenuBase("DialogBox")
{
	RegisterPlaceholderMenu(this);
}

MenuAbout::MenuAbout() : MenuBase("menu_About")
{
	RegisterPlaceholderMenu(this);
}

MenuHUD::MenuHUD() : MenuBase("HUD")
{
	MenuManager* menus = MenuManager::GetInstance();
	menus->RegisterDummyMenu(menus->GetMovie(2), this);
}

void MenuHUD::OpenIGM()
{
	MenuManager::GetInstance()->PushMenu("menu_Ingame");
}
