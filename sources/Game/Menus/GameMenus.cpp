#include "GameMenus.h"

#include "MenuManager.h"

#define ZAD_MENU_SINGLETON(Class)                                                                                        \
	Class* Class::GetInstance()                                                                                          \
	{                                                                                                                    \
		static Class* instance = new Class();                                                                            \
		return instance;                                                                                                 \
	}

ZAD_MENU_SINGLETON(MenuCharMenu)
ZAD_MENU_SINGLETON(MenuMerchant)
ZAD_MENU_SINGLETON(MenuHUD)

void RegisterPlaceholderMenu(MenuBase* menu)
{
	MenuManager::GetInstance()->RegisterMenu(menu);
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
