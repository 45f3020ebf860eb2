#pragma once
// Stand-in for the music controls of the in-game display layouts until they land: the layouts
// call these parts in their order; the stand-in has no panel and handles no command.
#include "menufx.h"

class MenuHUDITunes
{
public:
	MenuHUDITunes() = default;
	virtual ~MenuHUDITunes() = default;
	MenuHUDITunes(const MenuHUDITunes&) = delete;
	MenuHUDITunes& operator=(const MenuHUDITunes&) = delete;

	void initCachedChars(MenuFX* /*movie*/, gameswf::character* /*layoutClip*/) {}
	virtual int MyFSCommand(const char* /*command*/, const char* /*argument*/) { return 0; }
	virtual void OnEvent(RenderFX::Event& /*event*/) {}
	virtual void Show() {}
	virtual void Update() {}
};
