#include "MenuLoading.h"

#include "Arrays.h"
#include "GameShell.h"
#include "MenuManager.h"
#include "Random.h"
#include "StringManager.h"
#include "gameswf_sprite.h"
#include "menufx.h"

namespace
{
// Colour transforms as multiplier 0xAARRGGBB with no additive terms: the identity, and the
// identity with an alpha multiplier of 0.
const unsigned int k_shown = 0xFFFFFFFFu;
const unsigned int k_hidden = 0x00FFFFFFu;
const int k_lastFrame = 100;
// The continue text is shown for the first half of every two seconds.
const unsigned int k_blinkPeriod = 2000;
const unsigned int k_blinkShown = 1000;

gameswf::character* findBelow(MenuBase& menu, const char* path)
{
	if (!menu.m_owner || !menu.m_character)
		return nullptr;
	return menu.m_owner->Find(path, menu.m_character.get_ptr());
}
} // namespace

// ---- MenuLoading --------------------------------------------------------------------------

MenuLoading* MenuLoading::GetInstance()
{
	// Never destroyed: a later manager of the process binds the same screen again.
	static MenuLoading* instance = new MenuLoading();
	return instance;
}

MenuLoading::MenuLoading()
	: MenuBase("menu_Loading"), m_hintText(nullptr), m_progressAnim(nullptr), m_continueText(nullptr)
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

void MenuLoading::Create()
{
	m_hintText = findBelow(*this, "loading.text");
	m_progressAnim = findBelow(*this, "loading_anim");
	m_continueText = findBelow(*this, "continue_text");
}

void MenuLoading::Show()
{
	if (!IsValidMenu())
		return;
	// A random hint; with no hint rows the movie's own text stays.
	const zad::s32 hints = static_cast<zad::s32>(Arrays::HintPages::size);
	IGameShell* shell = GetGameShell();
	StringManager* strings = shell ? shell->GetStringManager() : nullptr;
	if (hints > 0)
	{
		const Structs::HintPage& row = Arrays::HintPages::members[Random::GetRandom(hints)];
		const char* hint = strings ? strings->getString(row.hintStringId) : nullptr;
		if (hint && hint != StringManager::k_missing && m_hintText)
			m_owner->FormatHTML(m_hintText, "%s", hint);
	}
	MenuBase::Show();
	if (m_continueText)
	{
		m_owner->SetColorTransform(m_continueText, k_hidden, 0);
		if (m_continueText->is(gameswf::character::SPRITE))
			static_cast<gameswf::sprite_instance*>(m_continueText)
				->set_play_state(gameswf::sprite_instance::STOP);
	}
}

void MenuLoading::Hide()
{
	MenuBase::Hide();
}

void MenuLoading::SetPercentage(int percentage)
{
	if (!IsValidMenu())
		return;
	const int frame = percentage < 1 ? 0 : (percentage > 99 ? k_lastFrame : percentage);
	if (m_progressAnim)
		m_owner->GotoFrame(m_progressAnim, frame, false);
	if (percentage <= 99 || !m_continueText)
		return;
	IGameShell* shell = GetGameShell();
	const unsigned int now = shell ? shell->GetCurrentTimeMs() : 0u;
	m_owner->SetColorTransform(m_continueText, now % k_blinkPeriod < k_blinkShown ? k_shown : k_hidden, 0);
}

// ---- MenuStringLoading --------------------------------------------------------------------

MenuStringLoading* MenuStringLoading::GetInstance()
{
	static MenuStringLoading* instance = new MenuStringLoading();
	return instance;
}

MenuStringLoading::MenuStringLoading()
	: MenuBase("menu_StringLoading"), m_goToMainMenu(false), m_reloadStrings(false), m_phase(0),
	  m_loadingCircle(nullptr)
{
	MenuManager::GetInstance()->RegisterMenu(this);
}

void MenuStringLoading::Create()
{
	m_loadingCircle = findBelow(*this, "anim_loading_circle");
}

void MenuStringLoading::Show()
{
	MenuBase::Show();
	m_phase = m_reloadStrings ? 0 : 3;
}

void MenuStringLoading::Hide()
{
	MenuBase::Hide();
	m_goToMainMenu = false;
	m_reloadStrings = false;
}

bool MenuStringLoading::Update()
{
	if (!IsValidMenu())
		return false;
	MenuManager* menus = MenuManager::GetInstance();
	switch (m_phase)
	{
	case 0:
		// A movie without the circle has nothing to wait for.
		if (!m_loadingCircle || m_owner->IsAnimOver(m_loadingCircle))
		{
			menus->m_localisationCursor = 0;
			m_phase = 1;
		}
		break;
	case 1:
		if (menus->ResetLocalization(true) == 1)
			m_phase = 2;
		break;
	case 2:
		if (menus->m_stringCachingDone)
			m_phase = 3;
		else if (menus->BruteForceCacheStrings() == 1)
			menus->m_stringCachingDone = true;
		break;
	default:
		if (m_goToMainMenu)
		{
			if (IGameShell* shell = GetGameShell())
				shell->GoToMainMenu();
			m_goToMainMenu = false;
		}
		else if (!MyFSCommand("PopMenu", ""))
		{
			// A dispatcher that does not take the command must not leave the screen up for
			// good: its movie's top state is popped as the command would.
			menus->PopMenu(this);
		}
		break;
	}
	return false;
}
