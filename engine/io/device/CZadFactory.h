#pragma once
// The engine object factory: the one place that picks the classes of the device's services.
#include "zadTypes.h"

namespace zad
{
class IOSOperator;
namespace io
{
class IFileSystem;
}
namespace gui
{
class ICursorControl;
class IGUIEnvironment;
} // namespace gui
namespace scene
{
class ISceneManager;
}
namespace video
{
class CNullDriver;
class CTextureManager;
class IVideoDriver;
} // namespace video

class CZadFactory
{
public:
	//! A factory constructed later replaces the earlier one as the instance.
	CZadFactory();
	virtual ~CZadFactory();

	virtual io::IFileSystem* createFileSystem();
	virtual scene::ISceneManager* createSceneManager(video::IVideoDriver* driver, io::IFileSystem* fs,
	                                                 gui::ICursorControl* cursorControl,
	                                                 gui::IGUIEnvironment* guiEnvironment);
	//! The system has no GUI environment: always null.
	virtual gui::IGUIEnvironment* createGUIEnvironment(io::IFileSystem* fs, video::IVideoDriver* driver,
	                                                   IOSOperator* op);
	virtual video::CTextureManager* createTextureManager(video::CNullDriver* driver);

	//! The current factory; the default one is made on first use and lives to process exit.
	static CZadFactory* getInstance();

	static CZadFactory* s_instance;
};
} // namespace zad
