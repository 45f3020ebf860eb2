#include "MenuPartsTestSupport.h"

#include "AppPath.h"
#include "CProcessBufferHeap.h"
#include "GLESContext.h"
#include "StringManager.h"

#include <cstdio>

using namespace zad;

namespace menuparts
{
std::string fixture(const std::string& name)
{
	return std::string(ZAD_MENU_PARTS_FIXTURES) + "/" + name;
}

World& world()
{
	static World* made = [] {
		World* w = new World();
		platform::SGLESContextParams params;
		params.width = ScreenWidth;
		params.height = ScreenHeight;
		setProcessBufferHeapSize(4u << 20);
		if (!platform::createGLESContext(params))
			return w;
		SDozazeviCreationParameters device;
		device.WindowSize = core::dimension2d<s32>(ScreenWidth, ScreenHeight);
		device.DriverType = video::EDT_OGLES1;
		w->Driver = new video::COpenGLESDriver(device, nullptr);
		w->Driver->initDriver(device.WindowSize, false, false);
		// The sample's "data" folder sits in the folder the game takes for its own.
		std::snprintf(g_appPath, sizeof(g_appPath), "%s/../", ZAD_SAMPLE_DATA);
		w->Files = new FileSystemIPhone();
		w->Strings = new StringManager(w->Files);
		SetGameShell(&w->GameShell);
		RenderFX::InitializationParameters init;
		init.videoDriver = w->Driver;
		init.glyphTextureCacheWidth = 1024;
		init.glyphTextureCacheHeight = 1024;
		RenderFX::Initialize(init);
		w->Ready = true;
		return w;
	}();
	return *made;
}

void MenuPartsTest::SetUp()
{
	World& w = world();
	if (!w.Ready)
		GTEST_SKIP() << "no GL ES 1.1 context on this machine";
	Driver = w.Driver;
	GameShell.driver = w.Driver;
	GameShell.files = w.Files;
	GameShell.strings = w.Strings;
	GameShell.timeMs = 0;
	GameShell.mainMenuVisits = 0;
}

void MenuPartsTest::TearDown()
{
	GameShell.driver = world().Driver;
}

void MenuPartsTest::drawFrame(RenderFX& fx)
{
	Driver->beginScene();
	Driver->setClearColor(video::SColor(255, 0, 0, 0));
	Driver->clearBuffers(3);
	fx.Render();
	Driver->endScene();
}
} // namespace menuparts
