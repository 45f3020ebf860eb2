#include "OverlayDragTestSupport.h"

#include "GLPixels.h"
#include "MenuManager.h"
#include "SceneNodeUtils.h"
#include "gameswf_freetype.h"
#include "tu_file.h"

#include <cstdio>
#include <cstring>

using namespace zad;

namespace overlaytest
{
namespace
{
// Every device font of the test movies is the installed face.
bool faceFile(const char*, bool, bool, char* out, int size)
{
	std::snprintf(out, static_cast<size_t>(size), "%s", "/usr/share/fonts/truetype/komatuna/komatuna-p.ttf");
	return true;
}
} // namespace

std::string fixture(const std::string& name)
{
	return std::string(ZAD_OVERLAY_DRAG_FIXTURES) + "/" + name;
}

void CommandRecorder::OnEvent(RenderFX::Event& event)
{
	if (Events)
		Events(event);
}

void CommandRecorder::OnFSCommand(const char* command, const char* argument)
{
	Log.push_back(std::string(command) + "(" + argument + ")");
}

void MovieTest::SetUp()
{
	Device = createDevice(video::EDT_OGLES1, core::dimension2d<s32>(zadtest::kWindowWidth, zadtest::kWindowHeight),
						  16, false, false, false, nullptr);
	if (!Device)
		GTEST_SKIP() << "no GL ES 1.1 context on this machine";
	Driver = Device->getVideoDriver();
	Scene = Device->getSceneManager();
	SetSceneNodeUtilsSceneManager(Scene);
	// The test movies are read from their files (a menu manager of an earlier test left the
	// game's file system in charge).
	gameswf::register_file_opener_callback(nullptr);
	gameswf::register_fontfile_callback(faceFile);
	RenderFX::InitializationParameters init;
	init.videoDriver = Driver;
	init.glyphTextureCacheWidth = 256;
	init.glyphTextureCacheHeight = 256;
	RenderFX::Initialize(init);
}

void MovieTest::TearDown()
{
	if (!Device)
		return;
	RenderFX::Finalize();
	SetSceneNodeUtilsSceneManager(nullptr);
	Device->drop();
	Device = nullptr;
}

bool MovieTest::load(MenuFX& fx, const std::string& name)
{
	if (!fx.Load(fixture(name).c_str()))
		return false;
	fx.SetViewport(0, 0, 480, 320);
	fx.SetBounds(0, 0, 480, 320);
	return true;
}

void MovieTest::touch(RenderFX& fx, float x, float y, bool pressed, int controller)
{
	RenderFX::Cursor c;
	c.x = x;
	c.y = y;
	c.pressed = pressed ? 1 : 0;
	fx.UpdateCursor(c, controller);
}
void SampleMenusTest::SetUp()
{
	std::memcpy(SavedAppPath, g_appPath, sizeof(g_appPath));
	// The menu tests' data folder holds the sample movies in its "menus" folder.
	std::snprintf(g_appPath, sizeof(g_appPath), "%s/../", ZAD_DESIGNDATA_FIXTURE);
	Shell.files = &Files;
	MenuManager* menus = MenuManager::GetInstance();
	for (int step = 0; step < 40 && !menus->Init(); ++step)
	{
	}
	ASSERT_EQ(int(MenuManager::LAST_INIT_STEP), menus->GetInitStep());
}

void SampleMenusTest::TearDown()
{
	MenuManager::DestroyInstance();
	std::memcpy(g_appPath, SavedAppPath, sizeof(g_appPath));
}
} // namespace overlaytest
