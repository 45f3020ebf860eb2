#pragma once
// The services the menu benchmarks run with: a GL ES context and driver of the phone's 320 x 480
// screen, the design tables, texts and settings of a data folder, and a game shell that hands
// them out (the tests' shell, with the answers of a menu frame). Header-only: only the
// benchmarks that link the menus include it.
#include "AppPath.h"
#include "COGLES1Driver.h"
#include "CProcessBufferHeap.h"
#include "FakeShell.h"
#include "FileSystemIPhone.h"
#include "GLESContext.h"
#include "PyDataArrays.h"
#include "SavegameManager.h"
#include "StringManager.h"

#include <cstdio>

class MenuBenchShell : public FakeShell
{
public:
	MenuBenchShell() { menusLoaded = true; }
	~MenuBenchShell() override { delete tables; }
	MenuBenchShell(const MenuBenchShell&) = delete;
	MenuBenchShell& operator=(const MenuBenchShell&) = delete;

	StringManager* GetStringManager() override { return strings; }
	zad::video::IVideoDriver* GetVideoDriver() override { return driver; }
	unsigned int GetDtMs() override { return 40; }
	SavegameManager* GetSavegameManager() override { return saves; }

	//! Opens the GL ES context and driver and loads the folder's tables, texts and settings
	//! (the shell is installed from its construction); false without a context.
	bool Open(const char* dataRoot)
	{
		zad::platform::SGLESContextParams params;
		params.width = 320;
		params.height = 480;
		zad::setProcessBufferHeapSize(4u << 20);
		if (!zad::platform::createGLESContext(params))
			return false;
		zad::SDozazeviCreationParameters p;
		p.WindowSize = zad::core::dimension2d<zad::s32>(320, 480);
		p.DriverType = zad::video::EDT_OGLES1;
		driver = new zad::video::COpenGLESDriver(p, nullptr);
		driver->initDriver(p.WindowSize, false, false);
		std::snprintf(g_appPath, sizeof(g_appPath), "%s/", dataRoot);
		files = new FileSystemIPhone();
		tables = new PyDataArrays(nullptr, files);
		for (int i = 0; i < 65 && tables->Load() == 0; ++i)
		{
		}
		strings = new StringManager(files);
		strings->switchPack(0, false);
		saves = new SavegameManager(files);
		saves->loadSettings();
		return true;
	}

	PyDataArrays* tables = nullptr;
	StringManager* strings = nullptr;
	SavegameManager* saves = nullptr;
	zad::video::COpenGLESDriver* driver = nullptr;
};
