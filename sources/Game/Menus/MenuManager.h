#pragma once
// Placeholder until the menu framework lands: a registry of menus shown and hidden by push and
// pop, loading and string caching finished at once, no movies drawn (the menu issue completes
// this class).
#include "GameEvents.h"

#include <string>
#include <vector>

class MenuBase;

class MenuManager : public IEventReceiver
{
public:
	//! The one menu manager; on first use it attaches to touch events with priority 10.
	static MenuManager* GetInstance();

	bool Init() { return true; }
	bool BruteForceCacheStrings() { return true; }
	bool ResetLocalization(bool /*onePerCall*/) { return true; }
	void Update(bool /*hudOnly*/) {}
	void Draw(bool /*hudOnly*/) const {}
	void DBG_Draw() const {}

	void PushMenu(MenuBase* menu);
	void PushMenu(const char* name);
	void PopMenu(MenuBase* menu);
	void Reset();
	bool HasVisibleMenu() const;
	MenuBase* GetMenuByName(const char* name) const;
	int GetNumMenus() const { return static_cast<int>(m_menus.size()); }
	MenuBase* GetMenuByID(int id) const;
	std::string GetMenuName(int id) const;
	void RegisterMenu(MenuBase* menu);

	bool onEvent(const IEvent* event, const EventManager* manager) override;

	bool m_stringCachingDone;
	int m_stringCachingCursor;

private:
	MenuManager();
	std::vector<MenuBase*> m_menus;
	std::vector<MenuBase*> m_stack;
};
