/*
 * Defines the skill tree and quest log sheets' GetInstance through one macro, and a plain function
 * that hands a menu to the menu manager's RegisterMenu.
 */
#include "GameMenus.h"

#include "MenuManager.h"

// Each GetInstance builds its screen on the first call and never deletes it; every later call
// answers that same pointer.
#define ZAD_MENU_SINGLETON(Class)                                                                                        \
	Class* Class::GetInstance()                                                                                          \
	{                                                                                                                    \
		static Class* instance = new Class();                                                                            \
		return instance;                                                                                                 \
	}

ZAD_MENU_SINGLETON(MenuCharMenu_SkillTreeSheet)
ZAD_MENU_SINGLETON(MenuCharMenu_QuestLogSheet)

void RegisterPlaceholderMenu(MenuBase* menu)
{
	MenuManager::GetInstance()->RegisterMenu(menu);
}

