#include "MenuManager.h"

#include "EventManager.h"
#include "GameMenus.h"
#include "GameShell.h"
#include "MenuBase.h"

#include <algorithm>

bool MenuBase::s_igmOpened = false;

MenuManager::MenuManager() : m_stringCachingDone(false), m_stringCachingCursor(0) {}

MenuManager* MenuManager::GetInstance()
{
	static MenuManager* instance = nullptr;
	if (!instance)
	{
		instance = new MenuManager();
		instance->RegisterMenu(MenuSplash::GetInstance());
		instance->RegisterMenu(MenuMainMenu::GetInstance());
		instance->RegisterMenu(MenuHUD::GetInstance());
		instance->RegisterMenu(MenuCharMenu::GetInstance());
		instance->RegisterMenu(MenuCharacterSelect::GetInstance());
		instance->RegisterMenu(MenuDialogText::GetInstance());
		instance->RegisterMenu(MenuStringLoading::GetInstance());
		// Menus known only by name until the movies define them.
		static MenuBase language("menu_language");
		static MenuBase about("menu_About");
		instance->RegisterMenu(&language);
		instance->RegisterMenu(&about);
		IGameShell* shell = GetGameShell();
		if (EventManager* events = shell ? shell->GetEventManager() : nullptr)
		{
			events->attach(EV_TOUCH_MOVE, instance, 10);
			events->attach(EV_TOUCH_PRESS, instance, 10);
		}
	}
	return instance;
}

void MenuManager::RegisterMenu(MenuBase* menu)
{
	if (menu && std::find(m_menus.begin(), m_menus.end(), menu) == m_menus.end())
		m_menus.push_back(menu);
}

void MenuManager::PushMenu(MenuBase* menu)
{
	if (!menu || std::find(m_stack.begin(), m_stack.end(), menu) != m_stack.end())
		return;
	RegisterMenu(menu);
	m_stack.push_back(menu);
	menu->Show();
}

void MenuManager::PushMenu(const char* name)
{
	PushMenu(GetMenuByName(name));
}

void MenuManager::PopMenu(MenuBase* menu)
{
	if (!menu || m_stack.empty() || m_stack.back() != menu)
		return;
	m_stack.pop_back();
	menu->Hide();
}

void MenuManager::Reset()
{
	m_stack.clear();
	for (MenuBase* menu : m_menus)
		if (menu->IsVisible())
			menu->Hide();
}

bool MenuManager::HasVisibleMenu() const
{
	for (const MenuBase* menu : m_menus)
		if (menu->IsVisible())
			return true;
	return false;
}

MenuBase* MenuManager::GetMenuByName(const char* name) const
{
	for (MenuBase* menu : m_menus)
		if (name && menu->GetName() == name)
			return menu;
	return nullptr;
}

MenuBase* MenuManager::GetMenuByID(int id) const
{
	return id >= 0 && id < GetNumMenus() ? m_menus[static_cast<size_t>(id)] : nullptr;
}

std::string MenuManager::GetMenuName(int id) const
{
	const MenuBase* menu = GetMenuByID(id);
	return menu ? menu->GetName() : std::string();
}

bool MenuManager::onEvent(const IEvent* /*event*/, const EventManager* /*manager*/)
{
	// No movie is loaded, so no menu clip takes a touch.
	return false;
}
