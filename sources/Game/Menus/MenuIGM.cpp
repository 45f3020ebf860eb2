#include "MenuIGM.h"

#include "Arrays.h"
#include "GameShell.h"
#include "MenuManager.h"
#include "SoundManager.h"
#include "TouchScreenBase.h"

namespace
{
// Both edges included, in touch-screen coordinates; both lie on the screen's far edges, out of
// the way of the menu's buttons.
const zad::core::rect<float> k_regionA(481.f, 0.f, 482.f, 0.f);
const zad::core::rect<float> k_regionB(0.f, 321.f, 0.f, 322.f);
} // namespace

const int MenuIGM::k_cheatCode[9] = {1, 1, 1, 1, 0, 0, 0, 0, 1};

MenuIGM* MenuIGM::GetInstance()
{
	// Lives until the process ends, like the other screens.
	static MenuIGM* instance = new MenuIGM();
	return instance;
}

MenuIGM::MenuIGM() : MenuBase("menu_Ingame"), m_cheatPosition(0)
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

void MenuIGM::Show()
{
	MenuBase::Show();
	if (SoundManager::s_instance)
		SoundManager::s_instance->PauseAllSounds();
	if (IGameShell* shell = GetGameShell())
		shell->PlaySoundFX(Arrays::GetMemberIDByString<Arrays::Sounds>("MenuBack"), false);
}

void MenuIGM::Hide()
{
	MenuBase::Hide();
	if (SoundManager::s_instance)
		SoundManager::s_instance->ResumeAllSounds();
}

bool MenuIGM::Update()
{
	IGameShell* shell = GetGameShell();
	TouchScreenBase* touches = shell ? shell->GetTouchScreen() : nullptr;
	if (!touches || !touches->hasTouch())
		return false;
	const zad::core::rect<float>& expected = k_cheatCode[m_cheatPosition] != 0 ? k_regionA : k_regionB;
	if (!touches->isRegionPressed(expected))
	{
		m_cheatPosition = 0;
		return false;
	}
	++m_cheatPosition;
	// The same tap must not count twice.
	touches->clear();
	if (m_cheatPosition < k_sequenceLength)
		return false;
	MyFSCommand("PushMenu", "menu_Cheats");
	m_cheatPosition = 0;
	touches->clear();
	return false;
}
