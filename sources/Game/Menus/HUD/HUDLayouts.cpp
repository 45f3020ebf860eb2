/*
 * Builds the two HUD layouts from the shared base and three parts: the movement pad, the sliding
 * or clicked skill buttons, and MenuHUDITunes. Each override calls the parts by qualified name in
 * a fixed order. Events reach every part, while a movie command goes to the skill part first and
 * reaches the base only when that part returns 0.
 */
#include "HUDLayouts.h"

#include "GameShell.h"

namespace
{
//! The pad is shown exactly when the player steers with it (saved option "DPad").
void showPad(MenuHUDDpad& pad)
{
	IGameShell* shell = GetGameShell();
	const bool on = shell && shell->IsUsingDPad();
	if (gameswf::character* knob = pad.GetKnob())
		knob->set_visible(on);
	if (gameswf::character* limits = pad.GetLimits())
		limits->set_visible(on);
	// The pad is put at rest on each Show, which also stops any walk the pad had started.
	pad.ResetDPad();
}
} // namespace

// ---- sliding skills ----

MenuHUD_0::MenuHUD_0(MenuFX* movie, const char* clipName) : MenuHUDBase(clipName, movie)
{
	// The parts look up their clips under m_layoutClip; when it is null, each part keeps only the
	// movie.
	MenuHUDDpad::initCachedChars(movie, MenuHUDBase::m_layoutClip);
	MenuHUDSkillSlide::initCachedChars(movie, MenuHUDBase::m_layoutClip);
	MenuHUDITunes::initCachedChars(movie, MenuHUDBase::m_layoutClip);
}

void MenuHUD_0::Show()
{
	MenuHUDSkillSlide::UpdateSkillButtons();
	MenuHUDBase::Show();
	showPad(*this);
	MenuHUDITunes::Show();
}

bool MenuHUD_0::Update()
{
	const bool animationOver = MenuHUDBase::Update();
	MenuHUDSkillSlide::Update();
	// Redrawn every frame after the step is applied, so icons and enabled states follow the
	// player's slots.
	MenuHUDSkillSlide::UpdateSkillButtons();
	MenuHUDITunes::Update();
	return animationOver;
}

void MenuHUD_0::OnEvent(RenderFX::Event& event)
{
	MenuHUDSkillSlide::OnEvent(event);
	MenuHUDDpad::OnEvent(event);
	MenuHUDITunes::OnEvent(event);
	MenuBase::OnEvent(event);
}

int MenuHUD_0::MyFSCommand(const char* command, const char* argument)
{
	// The carousel returns 1 for both skill commands, so the base never sees them.
	if (MenuHUDSkillSlide::MyFSCommand(command, argument))
		return 1;
	return MenuHUDBase::MyFSCommand(command, argument);
}

// ---- clicked skills ----

MenuHUD_1::MenuHUD_1(MenuFX* movie, const char* clipName) : MenuHUDBase(clipName, movie)
{
	MenuHUDDpad::initCachedChars(movie, MenuHUDBase::m_layoutClip);
	MenuHUDSkillClick::initCachedChars(movie, MenuHUDBase::m_layoutClip);
	MenuHUDITunes::initCachedChars(movie, MenuHUDBase::m_layoutClip);
}

void MenuHUD_1::Show()
{
	MenuHUDSkillClick::UpdateSkillButtons();
	MenuHUDBase::Show();
	showPad(*this);
	MenuHUDITunes::Show();
}

bool MenuHUD_1::Update()
{
	const bool animationOver = MenuHUDBase::Update();
	MenuHUDSkillClick::Update();
	MenuHUDSkillClick::UpdateSkillButtons();
	MenuHUDITunes::Update();
	return animationOver;
}

void MenuHUD_1::OnEvent(RenderFX::Event& event)
{
	// No skill part here: clicked buttons work only through movie commands.
	MenuHUDDpad::OnEvent(event);
	MenuHUDITunes::OnEvent(event);
	MenuBase::OnEvent(event);
}

int MenuHUD_1::MyFSCommand(const char* command, const char* argument)
{
	if (MenuHUDSkillClick::MyFSCommand(command, argument))
		return 1;
	return MenuHUDBase::MyFSCommand(command, argument);
}
