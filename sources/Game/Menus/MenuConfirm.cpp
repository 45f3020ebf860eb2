#include "MenuConfirm.h"

#include "MenuManager.h"

MenuConfirmBase::MenuConfirmBase(const char* name) : MenuBase(name), m_savedInputBehavior(0)
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

void MenuConfirmBase::Show()
{
	MenuBase::Show();
	if (!m_movie)
		return;
	m_savedInputBehavior = m_movie->GetInputBehavior();
	m_movie->SetInputBehavior(m_savedInputBehavior & ~RenderFX::INPUT_HIT_WHOLE_MOVIE);
}

void MenuConfirmBase::Hide()
{
	if (m_movie)
		m_movie->SetInputBehavior(m_savedInputBehavior);
	MenuBase::Hide();
}

MenuConfirm* MenuConfirm::GetInstance()
{
	static MenuConfirm* instance = new MenuConfirm();
	return instance;
}

MenuHUDConfirm* MenuHUDConfirm::GetInstance()
{
	static MenuHUDConfirm* instance = new MenuHUDConfirm();
	return instance;
}
