#include "MenuPartsTestSupport.h"

#include "AppPath.h"
#include "CProcessBufferHeap.h"
#include "GLESContext.h"

#include <cstdio>
#include <cstring>

using namespace zad;

namespace menuparts
{
namespace
{
bool ensureContext()
{
	static const bool made = [] {
		platform::SGLESContextParams params;
		params.width = ScreenWidth;
		params.height = ScreenHeight;
		setProcessBufferHeapSize(4u << 20);
		return platform::createGLESContext(params);
	}();
	return made;
}
} // namespace

std::string fixture(const std::string& name)
{
	return std::string(ZAD_MENU_PARTS_FIXTURES) + "/" + name;
}

std::string sampleMovie(const std::string& name)
{
	return std::string(ZAD_MENU_MOVIES) + "/" + name;
}

SampleData::SampleData()
{
	static_assert(sizeof(m_savedAppPath) == sizeof(g_appPath), "the saved path holds g_appPath");
	std::memcpy(m_savedAppPath, g_appPath, sizeof(g_appPath));
	// The sample's "data" folder sits in the folder the game takes for its own.
	std::snprintf(g_appPath, sizeof(g_appPath), "%s/../", ZAD_SAMPLE_DATA);
}

SampleData::~SampleData()
{
	std::memcpy(g_appPath, m_savedAppPath, sizeof(g_appPath));
}

Shell::Shell() : m_previous(GetGameShell())
{
	SetGameShell(this);
}

Shell::~Shell()
{
	SetGameShell(m_previous);
}

void MenuPartsTest::SetUp()
{
	if (!ensureContext())
		GTEST_SKIP() << "no GL ES 1.1 context on this machine";
	SDozazeviCreationParameters params;
	params.WindowSize = core::dimension2d<s32>(ScreenWidth, ScreenHeight);
	params.DriverType = video::EDT_OGLES1;
	Driver = new video::COpenGLESDriver(params, nullptr);
	Driver->initDriver(params.WindowSize, false, false);
	GameShell.driver = Driver;
	RenderFX::InitializationParameters init;
	init.videoDriver = Driver;
	init.glyphTextureCacheWidth = 256;
	init.glyphTextureCacheHeight = 256;
	RenderFX::Initialize(init);
}

void MenuPartsTest::TearDown()
{
	RenderFX::Finalize();
	GameShell.driver = nullptr;
	if (Driver)
		Driver->drop();
	Driver = nullptr;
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
