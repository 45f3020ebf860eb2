#include "GameMenus.h"

#include "FileSystemBase.h"
#include "GameShell.h"
#include "IVideoDriver.h"

#include <string>

#define ZAD_MENU_SINGLETON(Class)                                                                                        \
	Class* Class::GetInstance()                                                                                          \
	{                                                                                                                    \
		static Class* instance = new Class();                                                                            \
		return instance;                                                                                                 \
	}

ZAD_MENU_SINGLETON(MenuHUD)
ZAD_MENU_SINGLETON(MenuCharMenu)
ZAD_MENU_SINGLETON(MenuCharacterSelect)
ZAD_MENU_SINGLETON(MenuDialogText)
ZAD_MENU_SINGLETON(MenuMainMenu)
ZAD_MENU_SINGLETON(MenuSplash)
ZAD_MENU_SINGLETON(MenuStringLoading)

zad::video::ITexture* GameSWFUtils::SwfTextureLoader(const char* name, int, int)
{
	IGameShell* shell = GetGameShell();
	zad::video::IVideoDriver* driver = shell ? shell->GetVideoDriver() : nullptr;
	FileSystemBase* files = shell ? shell->GetFileSystem() : nullptr;
	if (!driver || !name)
		return nullptr;
	// Relative to the data folder: the engine's file system normalises the joined name.
	const std::string path = std::string(files ? files->getResourcesPath() : "./data/") + name;
	return driver->getTexture(path.c_str());
}
