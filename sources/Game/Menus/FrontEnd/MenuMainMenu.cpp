/*
 * Holds two screens of the title movie, each a singleton that registers with the menu manager when
 * first built. The main menu shows the shared background before itself and hides it after itself,
 * and it stops the music when hidden. The splash uploads the movie's textures when shown. From its
 * updates it counts the static s_delay down, then plays the title music once.
 */
#include "MenuMainMenu.h"

#include "Arrays.h"
#include "GameShell.h"
#include "MenuManager.h"

// ---- main menu ----------------------------------------------------------------------------

MenuMainMenu* MenuMainMenu::GetInstance()
{
	static MenuMainMenu* instance = new MenuMainMenu();
	return instance;
}

MenuMainMenu::MenuMainMenu() : MenuBase("menu_MainMenu")
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

void MenuMainMenu::Show()
{
	if (!IsValidMenu())
		return;
	if (MenuBase* background = MenuManager::GetInstance()->GetMenuByName("menu_bg"))
		background->Show();
	MenuBase::Show();
	// The debug buttons stay in the movie, out of sight.
	GetMovie()->SetAlpha("btn_Debug1", 0.0f);
	GetMovie()->SetAlpha("btn_debug2", 0.0f);
}

void MenuMainMenu::Hide()
{
	if (!IsValidMenu())
		return;
	MenuBase::Hide();
	if (MenuBase* background = MenuManager::GetInstance()->GetMenuByName("menu_bg"))
		background->Hide();
	if (IGameShell* shell = GetGameShell())
		shell->StopMusic();
}

void MenuMainMenu::OnEvent(RenderFX::Event& event)
{
	MenuBase::OnEvent(event);
}

// ---- splash -------------------------------------------------------------------------------

int MenuSplash::s_delay = MenuSplash::k_musicDelay;

MenuSplash* MenuSplash::GetInstance()
{
	static MenuSplash* instance = new MenuSplash();
	return instance;
}

MenuSplash::MenuSplash() : MenuBase("menu_splash"), m_musicStarted(false)
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

void MenuSplash::Show()
{
	if (!IsValidMenu())
		return;
	MenuBase::Show();
	MenuManager::GetInstance()->ForceAllTextureToVRam();
}

bool MenuSplash::Update()
{
	if (!IsValidMenu())
		return false;
	// The base update runs first, so every path returns its animation result.
	const bool animationOver = MenuBase::Update();
	if (m_musicStarted)
		return animationOver;
	if (s_delay > 0)
	{
		// With k_musicDelay at 20, updates 1 to 20 count down and the 21st starts the music.
		--s_delay;
		return animationOver;
	}
	m_musicStarted = true;
	const int row = Arrays::GetMemberIDByString<Arrays::Sounds>("TitleMusic");
	// When the sound table lacks the row, the title stays silent. m_musicStarted is still set, so
	// the row is not looked up again.
	if (row >= 0)
		if (IGameShell* shell = GetGameShell())
			shell->PlayMusic(row, true, false);
	return animationOver;
}
