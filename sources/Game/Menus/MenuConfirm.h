#pragma once
// Confirmation boxes. Their text and buttons are driven by the movie's own script; the boxes
// only make themselves modal for touches while shown: only clips below the box take them.
#include "MenuBase.h"

class MenuConfirmBase : public MenuBase
{
public:
	explicit MenuConfirmBase(const char* name);
	//! Keeps the movie's input behaviour and clears its whole-movie hit testing.
	void Show() override;
	//! Restores the input behaviour kept by Show.
	void Hide() override;

	int m_savedInputBehavior;
};

//! The merchant's confirmation box.
class MenuConfirm : public MenuConfirmBase
{
public:
	static MenuConfirm* GetInstance();

private:
	MenuConfirm() : MenuConfirmBase("menu_confirm") {}
};

//! The in-game display's confirmation box.
class MenuHUDConfirm : public MenuConfirmBase
{
public:
	static MenuHUDConfirm* GetInstance();

private:
	MenuHUDConfirm() : MenuConfirmBase("menu_hud_confirm") {}
};
