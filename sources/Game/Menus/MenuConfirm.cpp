/*
 * Confirmation boxes register with the menu manager when built. Show saves the movie's input
 * behaviour and Hide restores it, so a Hide with no earlier Show writes back 0.
 */
#include "MenuConfirm.h"

#include "MenuManager.h"

MenuConfirmBase::MenuConfirmBase(const char* name) : MenuBase(name), m_savedInputBehavior(0)
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

void MenuConfirmBase::Show()
{
	MenuBase::Show();
	MenuFX* movie = GetMovie();
	if (!movie)
		return;
	m_savedInputBehavior = movie->GetInputBehavior();
	movie->SetInputBehavior(m_savedInputBehavior & ~RenderFX::INPUT_HIT_WHOLE_MOVIE);
}

void MenuConfirmBase::Hide()
{
	if (MenuFX* movie = GetMovie())
		movie->SetInputBehavior(m_savedInputBehavior);
	MenuBase::Hide();
}

MenuConfirm* MenuConfirm::GetInstance()
{
	// Built on the first call; later calls return the same box.
	static MenuConfirm* instance = new MenuConfirm();
	return instance;
}

MenuHUDConfirm* MenuHUDConfirm::GetInstance()
{
	static MenuHUDConfirm* instance = new MenuHUDConfirm();
	return instance;
}
