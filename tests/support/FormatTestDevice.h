#pragma once
// Loader tests: relative file names resolved in a chosen folder, and a device that gives a file
// system, a texture cache and a scene manager with the stock loaders.
#include <cstring>
#include <string>

#include "AppPath.h"
#include "CZadDeviceSDL.h"
#include "IFileSystem.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace zadtest
{
//! Relative file names resolve in the folder while the object lives.
class AppFolder
{
public:
	explicit AppFolder(const std::string& folder)
	{
		std::memcpy(m_saved, g_appPath, sizeof(m_saved));
		const std::string root = folder + "/";
		std::strncpy(g_appPath, root.c_str(), sizeof(g_appPath) - 1);
		g_appPath[sizeof(g_appPath) - 1] = 0;
	}
	~AppFolder() { std::memcpy(g_appPath, m_saved, sizeof(m_saved)); }
	AppFolder(const AppFolder&) = delete;
	AppFolder& operator=(const AppFolder&) = delete;

private:
	char m_saved[sizeof(g_appPath)];
};

//! The GL ES driver, whose textures exist, or the null driver (no textures) where there is no
//! GL ES context.
class FormatTestDevice
{
public:
	FormatTestDevice()
		: device(zad::createDevice(zad::video::EDT_OGLES1, zad::core::dimension2d<zad::s32>(320, 480), 16, false, false,
								   false, nullptr))
	{
		if (!device)
			device = zad::createDevice(zad::video::EDT_NULL, zad::core::dimension2d<zad::s32>(320, 480), 16, false,
									   false, false, nullptr);
	}
	~FormatTestDevice()
	{
		if (device)
			device->drop();
	}
	FormatTestDevice(const FormatTestDevice&) = delete;
	FormatTestDevice& operator=(const FormatTestDevice&) = delete;

	bool makesTextures() const { return device->getVideoDriver()->getDriverType() != zad::video::EDT_NULL; }
	zad::scene::ISceneManager* smgr() const { return device->getSceneManager(); }
	zad::io::IFileSystem* fs() const { return device->getFileSystem(); }
	zad::video::IVideoDriver* driver() const { return device->getVideoDriver(); }

	zad::DozazeviDevice* device;
};
} // namespace zadtest
