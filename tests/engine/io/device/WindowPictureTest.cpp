// The device's window on a virtual X display (Xvfb): the phone's frame drawn off-screen is
// presented turned upright, scaled and fitted, and the window's picture read back from GL ES
// is the frame turned; pointer positions in the window reach the game at the frame's point
// under them.
#include "CLogger.h"
#include "CZadDeviceSDL.h"
#include "GLESContext.h"
#include "IVideoDriver.h"
#include "TestFiles.h"
#include "WindowOptions.h"
#include "XvfbServer.h"
#include "os.h"

#include <GLES/gl.h>
#include <SDL/SDL.h>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
// Last: through its platform header it brings Xlib's macros (None, Bool, Status).
#include <EGL/egl.h>

using namespace zad;

namespace
{
constexpr int k_frameWidth = 320;
constexpr int k_frameHeight = 480;

struct SRGB
{
	unsigned char r, g, b;
	bool operator==(const SRGB& o) const { return r == o.r && g == o.g && b == o.b; }
};

class TouchReceiver : public IEventReceiver
{
public:
	bool OnEvent(const SEvent& event) override
	{
		// Presses only: the X server may add pointer motions of its own.
		if (event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == EMIE_LMOUSE_PRESSED_DOWN)
			touches.push_back(core::position2d<s32>(event.MouseInput.X, event.MouseInput.Y));
		if (event.EventType == EET_LOG_TEXT_EVENT && event.LogEvent.Text)
			logged += std::string(event.LogEvent.Text) + "\n";
		return true;
	}
	std::vector<core::position2d<s32>> touches;
	//! The device's log, which says why a window was not had.
	std::string logged;
};

//! An Xvfb of its own (a free display number, reported by the server) as DISPLAY for the test.
class WindowOnXvfb : public ::testing::Test
{
protected:
	void SetUp() override
	{
		if (!zadtest::haveProgram("Xvfb"))
			GTEST_SKIP() << "Xvfb is not installed";
		ASSERT_TRUE(server.start({"-screen", "0", "2000x1200x24", "-nolisten", "tcp"})) << server.failure();
		saved("SDL_VIDEODRIVER");
		saved("DISPLAY");
		unsetenv("SDL_VIDEODRIVER");
		setenv("DISPLAY", server.display().c_str(), 1);
		os::Printer::Logger = &logger;
	}
	void TearDown() override
	{
		if (device)
			device->drop();
		setWindowOptions(SWindowOptions());
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
		os::Printer::Logger = nullptr;
		server.stop();
		for (const auto& v : variables)
		{
			if (v.second.first)
				setenv(v.first.c_str(), v.second.second.c_str(), 1);
			else
				unsetenv(v.first.c_str());
		}
	}
	void saved(const char* name)
	{
		const char* value = std::getenv(name);
		variables.push_back({name, {value != nullptr, value ? value : ""}});
	}
	CZadDeviceSDL* create(u32 scale, bool portrait)
	{
		SWindowOptions options;
		options.Scale = scale;
		options.Portrait = portrait;
		setWindowOptions(options);
		device = static_cast<CZadDeviceSDL*>(
		    createDevice(video::EDT_OGLES1, core::dimension2d<s32>(k_frameWidth, k_frameHeight), 16, false, false,
		                 false, &receiver));
		return device;
	}
	//! Runs the device's event pump until the expected state is reached, or for a generous
	//! while on a busy machine: the events pushed reach the game within some pump.
	bool runUntil(const std::function<bool()>& reached)
	{
		const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
		while (true)
		{
			device->run();
			if (reached())
				return true;
			if (std::chrono::steady_clock::now() > deadline)
				return false;
			SDL_Delay(10);
		}
	}
	bool runUntilWindowIs(unsigned width, unsigned height)
	{
		return runUntil([&] {
			return device->getPicture().windowWidth == width && device->getPicture().windowHeight == height;
		});
	}

	zadtest::XvfbServer server;
	std::vector<std::pair<std::string, std::pair<bool, std::string>>> variables;
	CZadDeviceSDL* device = nullptr;
	TouchReceiver receiver;
	// The device hands its logger its own receiver.
	CLogger logger{&receiver};
};

void fillFrame(int x, int y, int width, int height, float r, float g, float b)
{
	// Frame rectangles from its top left corner; GL counts rows from the bottom.
	glScissor(x, k_frameHeight - y - height, width, height);
	glClearColor(r, g, b, 1.f);
	glClear(GL_COLOR_BUFFER_BIT);
}

//! Four coloured corners and an arrow pointing to the frame's top, on grey.
void drawCornersAndArrow()
{
	glEnable(GL_SCISSOR_TEST);
	fillFrame(0, 0, k_frameWidth, k_frameHeight, 0.25f, 0.25f, 0.25f);
	fillFrame(0, 0, 24, 24, 1, 0, 0);                                   // top left red
	fillFrame(k_frameWidth - 24, 0, 24, 24, 0, 1, 0);                   // top right green
	fillFrame(0, k_frameHeight - 24, 24, 24, 0, 0, 1);                  // bottom left blue
	fillFrame(k_frameWidth - 24, k_frameHeight - 24, 24, 24, 1, 1, 1);  // bottom right white
	fillFrame(150, 180, 20, 220, 1, 1, 0);                              // the shaft
	for (int row = 0; row < 10; ++row)                                  // the head, widening down
		fillFrame(160 - 6 * row - 3, 120 + 6 * row, 12 * row + 6, 6, 1, 1, 0);
	glDisable(GL_SCISSOR_TEST);
}

//! The frame as the game drew it, rows from the top.
std::vector<SRGB> readFrame()
{
	std::vector<unsigned char> rgba(k_frameWidth * k_frameHeight * 4);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, k_frameWidth, k_frameHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
	std::vector<SRGB> frame(k_frameWidth * k_frameHeight);
	for (int y = 0; y < k_frameHeight; ++y)
		for (int x = 0; x < k_frameWidth; ++x)
		{
			const unsigned char* p = &rgba[((k_frameHeight - 1 - y) * k_frameWidth + x) * 4];
			frame[y * k_frameWidth + x] = {p[0], p[1], p[2]};
		}
	return frame;
}

std::vector<SRGB> readWindow(unsigned width, unsigned height)
{
	std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
	EXPECT_TRUE(platform::readGLESWindowPicture(rgba.data(), width, height));
	std::vector<SRGB> window(static_cast<size_t>(width) * height);
	for (size_t i = 0; i < window.size(); ++i)
		window[i] = {rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]};
	return window;
}

//! Counts the window pixels that differ from the frame turned a quarter against the clock and
//! scaled by the whole factor, the picture top left at (left, top), black outside it.
size_t turnedMismatches(const std::vector<SRGB>& frame, const std::vector<SRGB>& window, unsigned width,
                        unsigned height, unsigned scale, unsigned left, unsigned top)
{
	size_t wrong = 0;
	const SRGB black = {0, 0, 0};
	for (unsigned wy = 0; wy < height; ++wy)
		for (unsigned wx = 0; wx < width; ++wx)
		{
			const bool inside = wx >= left && wy >= top && wx < left + 480 * scale && wy < top + 320 * scale;
			SRGB expected = black;
			if (inside)
			{
				// Picture pixel (qx, qy) shows the frame's pixel (319 - qy, qx).
				const unsigned qx = (wx - left) / scale;
				const unsigned qy = (wy - top) / scale;
				expected = frame[qx * k_frameWidth + (k_frameWidth - 1 - qy)];
			}
			if (!(window[static_cast<size_t>(wy) * width + wx] == expected))
				++wrong;
		}
	return wrong;
}

SRGB at(const std::vector<SRGB>& window, unsigned width, unsigned x, unsigned y)
{
	return window[static_cast<size_t>(y) * width + x];
}

void pushResize(int width, int height)
{
	SDL_Event e = {};
	e.type = SDL_VIDEORESIZE;
	e.resize.type = SDL_VIDEORESIZE;
	e.resize.w = width;
	e.resize.h = height;
	ASSERT_EQ(0, SDL_PushEvent(&e));
}

void pushClick(u16 x, u16 y)
{
	SDL_Event e = {};
	e.type = SDL_MOUSEBUTTONDOWN;
	e.button.type = e.type;
	e.button.button = SDL_BUTTON_LEFT;
	e.button.state = SDL_PRESSED;
	e.button.x = x;
	e.button.y = y;
	ASSERT_EQ(0, SDL_PushEvent(&e));
}
} // namespace

TEST(WindowScale, LargestThatFitsBelowATitleBarFromOneToFour)
{
	const struct
	{
		u32 screenWidth, screenHeight, expected;
	} cases[] = {{1920, 1080, 3}, {2560, 1440, 4}, {3840, 2160, 4}, {1366, 768, 2},
	             {1024, 600, 1}, {480, 320, 1},    {320, 480, 1},   {0, 0, 1}};
	for (const auto& c : cases)
		EXPECT_EQ(c.expected, chooseWindowScale(480, 320, c.screenWidth, c.screenHeight))
		    << c.screenWidth << "x" << c.screenHeight;
}

TEST(WindowOptionsLine, ScaleSmoothAndPortraitFromArgumentsAndTheEnvironment)
{
	const struct
	{
		std::vector<const char*> arguments;
		const char* variable;
		bool parsed;
		u32 scale;
		bool smooth, portrait;
		const char* error;
	} cases[] = {
		{{"zadgame"}, nullptr, true, 0, false, false, ""},
		{{"zadgame", "--scale", "2"}, nullptr, true, 2, false, false, ""},
		{{"zadgame", "--scale=3", "--smooth"}, "1", true, 3, true, false, ""},
		{{"zadgame", "--portrait"}, "4", true, 4, false, true, ""},
		{{"zadgame", "--scale", "0"}, nullptr, false, 0, false, false, "--scale takes a whole number from 1 to 8, not \"0\""},
		{{"zadgame", "--scale"}, nullptr, false, 0, false, false, "--scale takes a whole number from 1 to 8, not \"\""},
		{{"zadgame", "--scale", "99999999999"}, nullptr, false, 0, false, false,
		 "--scale takes a whole number from 1 to 8, not \"99999999999\""},
		{{"zadgame"}, "2x", false, 0, false, false, "ZAD_SCALE takes a whole number from 1 to 8, not \"2x\""},
		{{"zadgame", "--fullscreen"}, nullptr, false, 0, false, false, "unknown argument \"--fullscreen\""},
	};
	for (const auto& c : cases)
	{
		SWindowOptions options;
		core::stringc error;
		const bool parsed = parseWindowOptions(static_cast<int>(c.arguments.size()), c.arguments.data(), c.variable,
		                                       options, error);
		const std::string line = c.arguments.size() > 1 ? c.arguments[1] : "(none)";
		EXPECT_EQ(c.parsed, parsed) << line;
		EXPECT_EQ(c.scale, options.Scale) << line;
		EXPECT_EQ(c.smooth, options.Smooth) << line;
		EXPECT_EQ(c.portrait, options.Portrait) << line;
		EXPECT_STREQ(c.error, error.c_str()) << line;
	}
}

TEST_F(WindowOnXvfb, PresentedPictureIsTheFrameTurnedAtEachScaleAndAfterAResize)
{
	// Scale 2 asked for; 1 and 3 and a taller window by resizing the same window.
	ASSERT_NE(nullptr, create(2, false)) << getDeviceStartupFailure();
	ASSERT_FALSE(device->isOffscreen()) << receiver.logged;
	ASSERT_TRUE(platform::isGLESFramePresented()) << receiver.logged;
	EXPECT_EQ(960u, device->getPicture().windowWidth);
	EXPECT_EQ(640u, device->getPicture().windowHeight);

	drawCornersAndArrow();
	const std::vector<SRGB> frame = readFrame();
	ASSERT_EQ((SRGB{255, 0, 0}), frame[0]);
	ASSERT_EQ((SRGB{255, 255, 0}), frame[130 * k_frameWidth + 160]);

	const struct
	{
		int width, height;
		unsigned scale, left, top;
	} cases[] = {{960, 640, 2, 0, 0}, {480, 320, 1, 0, 0}, {1440, 960, 3, 0, 0}, {960, 800, 2, 0, 80}};
	for (const auto& c : cases)
	{
		const unsigned width = static_cast<unsigned>(c.width);
		const unsigned height = static_cast<unsigned>(c.height);
		if (c.width != 960 || c.height != 640 || c.top)
			pushResize(c.width, c.height);
		ASSERT_TRUE(runUntilWindowIs(width, height))
		    << device->getPicture().windowWidth << "x" << device->getPicture().windowHeight;
		const std::vector<SRGB> window = readWindow(width, height);
		EXPECT_EQ(0u, turnedMismatches(frame, window, width, height, c.scale, c.left, c.top))
		    << c.width << "x" << c.height;
		// Upright for the landscape hold: the frame's top left (red) at the picture's bottom
		// left, its top right (green) at the top left, and the arrow points left.
		const unsigned s = c.scale;
		EXPECT_EQ((SRGB{255, 0, 0}), at(window, width, c.left + 2 * s, c.top + 318 * s));
		EXPECT_EQ((SRGB{0, 255, 0}), at(window, width, c.left + 2 * s, c.top + 2 * s));
		EXPECT_EQ((SRGB{0, 0, 255}), at(window, width, c.left + 477 * s, c.top + 318 * s));
		EXPECT_EQ((SRGB{255, 255, 255}), at(window, width, c.left + 477 * s, c.top + 2 * s));
		EXPECT_EQ((SRGB{255, 255, 0}), at(window, width, c.left + 125 * s, c.top + 160 * s));
		EXPECT_EQ((SRGB{64, 64, 64}), at(window, width, c.left + 125 * s, c.top + 130 * s));
		EXPECT_EQ((SRGB{255, 255, 0}), at(window, width, c.left + 175 * s, c.top + 135 * s));
		platform::swapGLESBuffers();
	}
}

TEST_F(WindowOnXvfb, PortraitShowsTheFrameUnturned)
{
	ASSERT_NE(nullptr, create(2, true)) << getDeviceStartupFailure();
	ASSERT_TRUE(platform::isGLESFramePresented()) << receiver.logged;
	ASSERT_EQ(640u, device->getPicture().windowWidth);
	ASSERT_EQ(960u, device->getPicture().windowHeight);
	drawCornersAndArrow();
	const std::vector<SRGB> frame = readFrame();
	const std::vector<SRGB> window = readWindow(640, 960);
	size_t wrong = 0;
	for (unsigned y = 0; y < 960; ++y)
		for (unsigned x = 0; x < 640; ++x)
			if (!(at(window, 640, x, y) == frame[(y / 2) * k_frameWidth + x / 2]))
				++wrong;
	EXPECT_EQ(0u, wrong);
}

TEST_F(WindowOnXvfb, ClickReachesTheGameAtThePointUnderItInEveryMode)
{
	const struct
	{
		u32 scale;
		bool portrait;
		int resizeWidth, resizeHeight;
		u16 x, y;
		s32 gameX, gameY;
	} cases[] = {
		// Upright landscape: a window point is the landscape point (one row lower, as the phone
		// counts its touches), whatever the scale.
		{1, false, 0, 0, 100, 50, 100, 51},
		{2, false, 0, 0, 200, 100, 100, 51},
		{3, false, 0, 0, 1437, 957, 479, 320},
		// Resized: the picture 960 x 640 centred in 960 x 800; the bars touch the nearest edge.
		{1, false, 960, 800, 200, 180, 100, 51},
		{1, false, 960, 800, 200, 10, 100, 1},
		// The phone's own picture: the phone's point, turned to the landscape point by the game.
		{2, true, 0, 0, 200, 100, 50, 220},
	};
	for (const auto& c : cases)
	{
		ASSERT_NE(nullptr, create(c.scale, c.portrait)) << getDeviceStartupFailure();
		ASSERT_TRUE(platform::isGLESFramePresented()) << receiver.logged;
		device->getVideoDriver()->setOrthoOrientation(video::EOO_270);
		if (c.resizeWidth)
		{
			pushResize(c.resizeWidth, c.resizeHeight);
			ASSERT_TRUE(runUntilWindowIs(static_cast<unsigned>(c.resizeWidth), static_cast<unsigned>(c.resizeHeight)));
		}
		receiver.touches.clear();
		pushClick(c.x, c.y);
		ASSERT_TRUE(runUntil([&] { return !receiver.touches.empty(); }));
		ASSERT_EQ(1u, receiver.touches.size());
		EXPECT_EQ(core::position2d<s32>(c.gameX, c.gameY), receiver.touches[0])
		    << "scale " << c.scale << (c.portrait ? " portrait" : "") << " at " << c.x << "," << c.y;
		device->drop();
		device = nullptr;
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
	}
}

TEST_F(WindowOnXvfb, DeviceLeavesNoEGLDisplayOnTheXConnectionItsWindowHad)
{
	// EGL keeps one display for each X connection, found again by the connection's address.
	// SDL closes the connection after the device has gone, and a later connection may get the
	// same address: a display left initialised would hand the next device the closed
	// connection's state (a crash in eglCreateWindowSurface, or a wait for a reply that never
	// comes).
	ASSERT_NE(nullptr, create(1, false)) << getDeviceStartupFailure();
	ASSERT_TRUE(platform::isGLESFramePresented()) << receiver.logged;
	const EGLDisplay display = eglGetCurrentDisplay();
	ASSERT_NE(EGL_NO_DISPLAY, display);
	ASSERT_NE(nullptr, eglQueryString(display, EGL_VENDOR));
	device->drop();
	device = nullptr;
	EXPECT_EQ(nullptr, eglQueryString(display, EGL_VENDOR));
	EXPECT_EQ(EGL_NOT_INITIALIZED, eglGetError());
	// The next device on a connection of its own draws in its window as the first did.
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
	ASSERT_NE(nullptr, create(1, false)) << getDeviceStartupFailure();
	ASSERT_TRUE(platform::isGLESFramePresented()) << receiver.logged;
	drawCornersAndArrow();
	const std::vector<SRGB> window = readWindow(480, 320);
	EXPECT_EQ(0u, turnedMismatches(readFrame(), window, 480, 320, 1, 0, 0));
}
