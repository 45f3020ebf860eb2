#include "OverlayDragTestSupport.h"

#include "GLPixels.h"
#include "SceneNodeUtils.h"
#include "gameswf_freetype.h"

#include <cstdio>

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
} // namespace overlaytest
