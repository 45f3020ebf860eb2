/*
 * Holds the process-wide factory that decides which concrete file system, scene manager and
 * texture manager the device gets. Constructing a factory makes it the current instance, and
 * getInstance falls back to a static default when none is set.
 */
#include "CZadFactory.h"

#include "CFileSystem.h"
#include "CSceneManager.h"
#include "CTextureManager.h"
#include "FormatStockKinds.h"
#include "NodeStockKinds.h"

namespace zad
{
CZadFactory* CZadFactory::s_instance = nullptr;

CZadFactory::CZadFactory()
{
	s_instance = this;
}

CZadFactory::~CZadFactory()
{
	// Only the current instance clears the pointer, so destroying an older, replaced factory
	// leaves the newer one in place.
	if (s_instance == this)
		s_instance = nullptr;
}

io::IFileSystem* CZadFactory::createFileSystem()
{
	return new io::CFileSystem();
}

scene::ISceneManager* CZadFactory::createSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs,
                                                      gui::ICursorControl* cursorControl,
                                                      gui::IGUIEnvironment* guiEnvironment)
{
	// The stock format and node kinds are registered each time, before a scene manager is built.
	scene::registerFormatStockKinds();
	scene::registerNodeStockKinds();
	return new scene::CSceneManager(driver, fs, cursorControl, nullptr, guiEnvironment);
}

gui::IGUIEnvironment* CZadFactory::createGUIEnvironment(io::IFileSystem*, video::IVideoDriver*, IOSOperator*)
{
	return nullptr;
}

video::CTextureManager* CZadFactory::createTextureManager(video::CNullDriver* driver)
{
	return new video::CTextureManager(driver);
}

CZadFactory* CZadFactory::getInstance()
{
	if (s_instance)
		return s_instance;
	static CZadFactory defaultFactory;
	// The default factory may have been replaced and destroyed since; it is the instance again.
	s_instance = &defaultFactory;
	return s_instance;
}
} // namespace zad
