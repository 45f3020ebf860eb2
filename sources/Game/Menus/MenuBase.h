#pragma once
// Placeholder until the menu framework lands: a named menu with a visible flag (the menu
// issue completes this class).
#include <string>

class MenuBase
{
public:
	explicit MenuBase(const char* name) : m_name(name ? name : ""), m_visible(false) {}
	virtual ~MenuBase() {}

	virtual bool IsVisible() const { return m_visible; }
	virtual void Show() { m_visible = true; }
	virtual void Hide() { m_visible = false; }
	const std::string& GetName() const { return m_name; }

	//! True while the in-game menu is open.
	static bool s_igmOpened;

protected:
	std::string m_name;
	bool m_visible;
};
