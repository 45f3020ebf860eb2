/*
 * Gives the menu tests an off-screen GL ES context, made once per process, and sets up a GL ES 1
 * driver with RenderFX on it for each test. It also supplies helpers that load a movie at 480 x
 * 320, draw it over black, read screen pixels back and feed touch samples. MenuTest::SetUp skips a
 * test when no context exists, and TearDown undoes SetUp in reverse order. The recorders turn
 * events, commands and state calls into strings through eventName, so tests compare whole logs.
 */
#include "MenuFXTestSupport.h"

#include "CProcessBufferHeap.h"
#include "GLESContext.h"

#include <GLES/gl.h>

#include <cstdlib>

using namespace zad;

namespace menufxtest
{
namespace
{
bool ensureContext()
{
	// A function-local static runs the lambda only once, so a failed context creation is not
	// retried and every later test is skipped too. The heap size is set before the context is
	// created.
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
	return std::string(ZAD_MENUFX_FIXTURES) + "/" + name;
}

const char* eventName(int type)
{
	// Ten names, indexed by event type: type 2 gives "clicked", while 10 or -1 gives "?".
	static const char* const names[] = {"focus_in", "focus_out", "clicked", "key",		   "press",
										"drag",		"release",	 "release_outside", "roll_over", "roll_out"};
	return type >= 0 && type < 10 ? names[type] : "?";
}

Rgb readPixel(int x, int y)
{
	unsigned char rgba[4] = {0, 0, 0, 0};
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	// GL counts rows from the bottom, so the y coordinate is flipped: screen y 40 reads row 480 -
	// 1 - 40 = 439. Alpha is read but dropped.
	glReadPixels(x, ScreenHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
	return {rgba[0], rgba[1], rgba[2]};
}

bool near(Rgb a, Rgb b, int tolerance)
{
	// Each channel must lie within the tolerance (8 by default). For example, {250, 3, 0} is near
	// {255, 0, 0} because the differences are 5, 3 and 0.
	return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance && std::abs(a.B - b.B) <= tolerance;
}

void Recorder::OnEvent(RenderFX::Event& event)
{
	Log.push_back(std::string(eventName(event.type)) + ":" + event.name);
}

void Recorder::OnFSCommand(const char* command, const char* argument)
{
	Log.push_back(std::string("cmd:") + command + "(" + argument + ")");
}

bool Recorder::CanHandleEvent(RenderFX::Event& event)
{
	// With Refuse left at -1, every event of any other type is accepted.
	return event.type != Refuse;
}

void RecordingState::OnEvent(RenderFX::Event& event)
{
	_Add(std::string("OnEvent ") + eventName(event.type) + ":" + event.name);
}

void RecordingState::OnFSCommand(const char* command, const char* argument)
{
	_Add(std::string("OnFSCommand ") + command + "(" + argument + ")");
}

void MenuTest::SetUp()
{
	// GTEST_SKIP only leaves this function, so derived SetUps check IsSkipped before they use
	// Driver.
	if (!ensureContext())
		GTEST_SKIP() << "no GL ES 1.1 context on this machine";
	SDozazeviCreationParameters params;
	params.WindowSize = core::dimension2d<s32>(ScreenWidth, ScreenHeight);
	params.DriverType = video::EDT_OGLES1;
	// This driver gets no file system; the texture-loader test builds its own driver with one.
	Driver = new video::COpenGLESDriver(params, nullptr);
	Driver->initDriver(params.WindowSize, false, false);
	RenderFX::InitializationParameters init;
	init.videoDriver = Driver;
	init.glyphTextureCacheWidth = 256;
	init.glyphTextureCacheHeight = 256;
	RenderFX::Initialize(init);
}

void MenuTest::TearDown()
{
	RenderFX::Finalize();
	// TearDown still runs after a skip, when Driver was never created.
	if (Driver)
		Driver->drop();
	Driver = nullptr;
}

bool MenuTest::load(RenderFX& fx, const std::string& name)
{
	if (!fx.Load(fixture(name).c_str()))
		return false;
	// The viewport and bounds both stay on the movie's own 480 x 320, so touch coordinates are
	// movie pixels.
	fx.SetViewport(0, 0, 480, 320);
	fx.SetBounds(0, 0, 480, 320);
	return true;
}

void MenuTest::drawFrame(RenderFX& fx)
{
	Driver->beginScene();
	Driver->setClearColor(video::SColor(255, 0, 0, 0));
	// The clear is opaque black, so any pixel the movie leaves undrawn reads {0, 0, 0}.
	Driver->clearBuffers(3);
	fx.Render();
	Driver->endScene();
}

void MenuTest::touch(RenderFX& fx, float x, float y, bool pressed, int controller)
{
	RenderFX::Cursor c;
	c.x = x;
	c.y = y;
	c.pressed = pressed ? 1 : 0;
	fx.UpdateCursor(c, controller);
}
} // namespace menufxtest
