// Start-up and touches through the real SDL device and GL ES driver (off-screen here).
#include "AppTestSupport.h"
#include "CZadDeviceSDL.h"
#include "TouchCheat.h"
#include "EventManager.h"
#include "IImage.h"
#include "IVideoDriver.h"

#include <GLES/gl.h>
#include <SDL/SDL.h>
#include <cstdlib>
#include "../TouchLog.h"

#include <gtest/gtest.h>

namespace
{
struct Rgb
{
	int r, g, b;
};

//! The frame as the GL context holds it, read back with glReadPixels (RGBA rows).
struct Frame
{
	std::vector<unsigned char> rgba;
	bool valid = false;
};

Frame readFrame()
{
	Frame f;
	f.rgba.assign(320 * 480 * 4, 0);
	while (glGetError() != GL_NO_ERROR)
	{
	}
	glReadPixels(0, 0, 320, 480, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
	f.valid = glGetError() == GL_NO_ERROR;
	return f;
}

//! Pixels within 8 of the colour in each channel (the window has 16-bit colour).
int countPixels(const Frame& f, Rgb c)
{
	int n = 0;
	for (size_t i = 0; i + 3 < f.rgba.size(); i += 4)
		if (std::abs(f.rgba[i] - c.r) <= 8 && std::abs(f.rgba[i + 1] - c.g) <= 8 && std::abs(f.rgba[i + 2] - c.b) <= 8)
			++n;
	return n;
}

class DeviceTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		setenv("LC_ALL", "C", 1);
		const std::string script = std::string(ZAD_SOURCE_ROOT) + "/tools/sampledata/make_startup_pictures.sh";
		if (!zadtest::haveProgram("convert") || !zadtest::haveProgram("ppmtotga"))
			GTEST_SKIP() << "ImageMagick or netpbm is missing";
		ASSERT_EQ(0, zadtest::runCommand("bash '" + script + "' --test-pattern '" + folder.data() + "'"));
		device = zad::createDevice(zad::video::EDT_OGLES1, zad::core::dimension2d<zad::s32>(320, 480), 16);
		if (!device || !device->getVideoDriver())
			GTEST_SKIP() << "no GL ES device on this machine";
	}
	void TearDown() override
	{
		// As in the game, the device lives until the process ends: destroying it would
		// unload the GL driver library and hide its lasting allocations from the leak
		// checker's suppressions.
		if (device)
			s_devices->push_back(device);
		unsetenv("LC_ALL");
	}
	//! Never destroyed, so the devices stay reachable until the leak check at exit.
	static std::vector<zad::DozazeviDevice*>* s_devices;

	// The pictures are drawn into the build tree, one folder per test (tests run in parallel).
	AppFolder folder{std::string(ZAD_TEST_BINARY_DIR) + "/startup_data/" +
					 ::testing::UnitTest::GetInstance()->current_test_info()->name()};
	ManualClock clock;
	zad::DozazeviDevice* device = nullptr;
};
std::vector<zad::DozazeviDevice*>* DeviceTest::s_devices = new std::vector<zad::DozazeviDevice*>();
} // namespace

TEST_F(DeviceTest, StartupShowsTheLogoThenTheSplashWithItsLoadingAnimation)
{
	Application app;
	app.SetClock(&clock);
	app.InitSDL(device, 0, 0, 320, 480);
	const int screen = 320 * 480;

	app.Update();
	const Frame logo = readFrame();
	ASSERT_TRUE(logo.valid);
	EXPECT_EQ(screen, countPixels(logo, {200, 40, 40}));

	// Each start-up frame draws the splash and the next of the 13 animation cells, cell k
	// filled with green 20 k + 10, over the 30 x 30 square at the top right.
	clock.now += 2001;
	// Start-up takes some 130 frames, 28 of them for the glyph pre-caching.
	int frame = 0;
	while (!app.IsGlobalDataLoadingOver() && frame < 240)
	{
		// Frame 0 switches to the splash without running a step.
		app.Update();
		const Frame image = readFrame();
		ASSERT_TRUE(image.valid);
		const int k = frame % 13;
		// The last start-up frame removes the splash and draws nothing.
		if (app.m_startupTexture)
		{
			EXPECT_EQ(900, countPixels(image, {0, 20 * k + 10, 0})) << "frame " << frame;
			EXPECT_EQ(screen - 900, countPixels(image, {40, 40, 200})) << "frame " << frame;
		}
		++frame;
	}
	EXPECT_TRUE(app.IsGlobalDataLoadingOver());
	EXPECT_FALSE(app.HasStartupFailed());
	EXPECT_EQ(nullptr, app.m_startupTexture);
	app.Quit();
}

namespace
{
void pushButton(bool down, int finger, int x, int y)
{
	SDL_Event e;
	e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
	e.button.type = e.type;
	e.button.which = static_cast<Uint8>(finger);
	e.button.button = SDL_BUTTON_LEFT;
	e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
	e.button.x = static_cast<Uint16>(x);
	e.button.y = static_cast<Uint16>(y);
	SDL_PushEvent(&e);
}

void pushMotion(int finger, int x, int y)
{
	SDL_Event e;
	e.type = SDL_MOUSEMOTION;
	e.motion.type = SDL_MOUSEMOTION;
	e.motion.which = static_cast<Uint8>(finger);
	e.motion.state = SDL_BUTTON(1);
	e.motion.x = static_cast<Uint16>(x);
	e.motion.y = static_cast<Uint16>(y);
	e.motion.xrel = 0;
	e.motion.yrel = 0;
	SDL_PushEvent(&e);
}
} // namespace

TEST_F(DeviceTest, SdlTouchesReachGameReceiversRotatedAtTheNextFrame)
{
	Application app;
	app.SetClock(&clock);
	app.InitSDL(device, 0, 0, 320, 480);
	app.m_loadStep = Application::k_loadSteps;
	TouchLog log;
	app.m_eventManager->attach(EV_TOUCH_PRESS, &log, 0);
	app.m_eventManager->attach(EV_TOUCH_MOVE, &log, 0);

	pushButton(true, 0, 10, 20);
	pushButton(true, 1, 100, 200);
	pushMotion(1, 110, 205);
	pushButton(false, 0, 12, 22);
	ASSERT_TRUE(device->run());
	// Queued until the frame processes touches.
	EXPECT_TRUE(log.lines.empty());
	app.Update();
	// Orientation 3: the landscape point is (y, 320 - x).
	EXPECT_EQ((std::vector<std::string>{"press 0 (20,310)", "press 1 (200,220)", "move 1 (205,210)",
										"release 0 (22,308)"}),
			  log.lines);

	// Twenty moves while the game does not process touches: the release still arrives.
	log.lines.clear();
	for (int i = 0; i < 20; ++i)
		pushMotion(1, 110 + i, 205);
	pushButton(false, 1, 140, 205);
	ASSERT_TRUE(device->run());
	app.Update();
	ASSERT_FALSE(log.lines.empty());
	EXPECT_EQ("release 1 (205,180)", log.lines.back());
	EXPECT_EQ("move 1 (205,191)", log.lines[log.lines.size() - 2]);
	app.Quit();
}

TEST_F(DeviceTest, CornerTapsThroughTheDeviceSwitchTheTouchCheatOn)
{
	Application app;
	app.SetClock(&clock);
	app.InitSDL(device, 0, 0, 320, 480);
	app.m_loadStep = Application::k_loadSteps;
	g_isTouchCheatEnable = false;
	g_touchCheatCount = 0;
	g_touchCheatMistakes = 0;
	// Bottom-left, bottom-left, top-left, top-right of the landscape screen, given as the
	// portrait positions the window reports (landscape x = portrait y, y = 320 - portrait x).
	const int taps[4][2] = {{20, 10}, {20, 10}, {310, 10}, {310, 470}};
	for (const auto& tap : taps)
	{
		pushButton(true, 0, tap[0], tap[1]);
		pushButton(false, 0, tap[0], tap[1]);
		ASSERT_TRUE(device->run());
		app.Update();
	}
	EXPECT_TRUE(isTouchCheatEnable());
	g_isTouchCheatEnable = false;
	app.Quit();
}
