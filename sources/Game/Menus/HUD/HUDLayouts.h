#pragma once
// The two kinds of in-game display layout: the layout base, the movement pad, one kind of
// skill buttons and the music controls, run in that order. MenuHUD_0 slides its skills
// (styles 0 and 2), MenuHUD_1 has a button per skill slot (styles 1 and 3).
#include "HUDLayoutBase.h"
#include "HUDLayoutDpad.h"
#include "HUDLayoutSkills.h"
#include "MenuHUDITunes.h"

class MenuHUD_0 : public MenuHUDBase, public MenuHUDDpad, public MenuHUDSkillSlide, public MenuHUDITunes
{
public:
	MenuHUD_0(MenuFX* movie, const char* clipName);

	void Show() override;
	bool Update() override;
	void OnEvent(RenderFX::Event& event) override;
	int MyFSCommand(const char* command, const char* argument) override;
};

class MenuHUD_1 : public MenuHUDBase, public MenuHUDDpad, public MenuHUDSkillClick, public MenuHUDITunes
{
public:
	MenuHUD_1(MenuFX* movie, const char* clipName);

	void Show() override;
	bool Update() override;
	void OnEvent(RenderFX::Event& event) override;
	int MyFSCommand(const char* command, const char* argument) override;
};
