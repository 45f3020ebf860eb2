#include "GameMenus.h"

#include "GameShell.h"
#include "IVideoDriver.h"
#include "MenuManager.h"

#define ZAD_MENU_SINGLETON(Class)                                                                                        \
	Class* Class::GetInstance()                                                                                          \
	{                                                                                                                    \
		static Class* instance = new Class();                                                                            \
		return instance;                                                                                                 \
	}

ZAD_MENU_SINGLETON(MenuWorldMap)
ZAD_MENU_SINGLETON(MenuWorldMapHUD)
ZAD_MENU_SINGLETON(MenuMainMenu)
ZAD_MENU_SINGLETON(MenuSplash)
ZAD_MENU_SINGLETON(MenuCharacterSelect)
ZAD_MENU_SINGLETON(MenuLoading)
ZAD_MENU_SINGLETON(MenuStringLoading)
ZAD_MENU_SINGLETON(MenuCharMenu)
ZAD_MENU_SINGLETON(MenuMerchant)
ZAD_MENU_SINGLETON(MenuEnterName)
ZAD_MENU_SINGLETON(MenuIGM)
ZAD_MENU_SINGLETON(MenuHUDPlaylist)
ZAD_MENU_SINGLETON(MenuDebugDisplay)
ZAD_MENU_SINGLETON(MenuDialogText)
ZAD_MENU_SINGLETON(MenuConfirm)
ZAD_MENU_SINGLETON(MenuHUDConfirm)
ZAD_MENU_SINGLETON(MenuSkipCutScene)
ZAD_MENU_SINGLETON(MenuAbout)

void RegisterPlaceholderMenu(MenuBase* menu)
{
	MenuManager::GetInstance()->RegisterMenu(menu);
}

MenuStringLoading::MenuStringLoading() : MenuBase("menu_StringLoading"), m_reloadStrings(false)
{
	RegisterPlaceholderMenu(this);
}

MenuDialogText::MenuDialogText() : MenuBase("DialogBox")
{
	RegisterPlaceholderMenu(this);
}

MenuAbout::MenuAbout() : MenuBase("menu_About")
{
	RegisterPlaceholderMenu(this);
}

void MenuFlash2DCamera::Update()
{
	// A tenth of the way per frame; the division truncates, so the last 9 pixels stay.
	m_offsetX += (m_targetX - m_offsetX) / 10;
	m_offsetY += (m_targetY - m_offsetY) / 10;
	IGameShell* shell = GetGameShell();
	zad::video::IVideoDriver* driver = shell ? shell->GetVideoDriver() : nullptr;
	if (!driver || !m_movie || !m_movie->IsLoaded())
		return;
	// The viewport is the window as the driver has it; the SWF projection turns with the
	// screen's orientation, so after a quarter turn the movie sees the sides swapped.
	const zad::core::dimension2d<zad::s32>& screen = driver->getScreenSize();
	const int orientation = static_cast<int>(driver->getOrthoOrientation());
	const bool turned = orientation == 1 || orientation == 3;
	m_movie->SetViewport(0, 0, screen.Width, screen.Height);
	m_movie->SetBounds(m_offsetX, m_offsetY, turned ? screen.Height : screen.Width,
					   turned ? screen.Width : screen.Height);
}
