#include "CLogger.h"
#include "CZadDeviceSDL.h"
#include "TestFiles.h"
#include "XvfbServer.h"
#include "os.h"

#include <SDL/SDL.h>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using namespace zad;

namespace
{
class LineRecorder : public IEventReceiver
{
public:
	bool OnEvent(const SEvent& event) override
	{
		if (event.EventType == EET_LOG_TEXT_EVENT)
			lines.push_back(event.LogEvent.Text ? event.LogEvent.Text : "");
		return true;
	}
	bool saw(const std::string& part) const
	{
		for (const std::string& line : lines)
			if (line.find(part) != std::string::npos)
				return true;
		return false;
	}
	std::vector<std::string> lines;
};

//! Saves the display variables, records logged lines, and leaves SDL's video stopped so that
//! the next device chooses its driver again.
class DisplayChoice : public ::testing::Test
{
protected:
	void SetUp() override
	{
		save("SDL_VIDEODRIVER");
		save("DISPLAY");
		save("TERM");
		os::Printer::Logger = &logger;
	}
	void TearDown() override
	{
		if (device)
			device->drop();
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
		os::Printer::Logger = nullptr;
		for (const auto& saved : savedVariables)
		{
			if (saved.second.set)
				setenv(saved.first.c_str(), saved.second.value.c_str(), 1);
			else
				unsetenv(saved.first.c_str());
		}
	}
	void save(const char* name)
	{
		const char* value = std::getenv(name);
		savedVariables.push_back({name, {value != nullptr, value ? value : ""}});
	}
	CZadDeviceSDL* create(video::E_DRIVER_TYPE type)
	{
		// The device hands its logger its own receiver: the recorder is that receiver.
		device = static_cast<CZadDeviceSDL*>(
		    zad::createDevice(type, core::dimension2d<s32>(320, 480), 16, false, false, false, &recorder));
		return device;
	}
	std::string sdlDriver() const
	{
		char name[32] = "";
		return SDL_VideoDriverName(name, sizeof(name)) ? name : "";
	}

	struct SSaved
	{
		bool set;
		std::string value;
	};
	std::vector<std::pair<std::string, SSaved>> savedVariables;
	LineRecorder recorder;
	CLogger logger{&recorder};
	CZadDeviceSDL* device = nullptr;
};
} // namespace

TEST(DisplayChoiceRule, WindowOnlyWhenADisplayIsNamedAndOffscreenIsNotAsked)
{
	const struct
	{
		const char* requested;
		const char* display;
		E_DISPLAY_CHOICE expected;
	} cases[] = {
		{nullptr, nullptr, EDC_OFFSCREEN},   {nullptr, "", EDC_OFFSCREEN},       {nullptr, ":0", EDC_X11_WINDOW},
		{"x11", ":1", EDC_X11_WINDOW},       {"x11", nullptr, EDC_OFFSCREEN},    {"dummy", ":0", EDC_OFFSCREEN},
		{"aalib", nullptr, EDC_OFFSCREEN},   {"caca", ":0", EDC_X11_WINDOW},     {"fbcon", "", EDC_OFFSCREEN},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.expected, chooseDisplay(c.requested, c.display))
		    << (c.requested ? c.requested : "(unset)") << " / " << (c.display ? c.display : "(unset)");
}

TEST_F(DisplayChoice, TextModeDriverWithoutDisplayDrawsOffscreen)
{
	const char* const textModeDrivers[] = {"aalib", "caca"};
	for (const char* requested : textModeDrivers)
	{
		setenv("SDL_VIDEODRIVER", requested, 1);
		unsetenv("DISPLAY");
		unsetenv("TERM");
		ASSERT_NE(nullptr, create(video::EDT_OGLES1)) << getDeviceStartupFailure();
		EXPECT_TRUE(device->isOffscreen());
		EXPECT_EQ("dummy", sdlDriver());
		EXPECT_NE(nullptr, device->getVideoDriver());
		EXPECT_TRUE(recorder.saw(std::string("SDL_VIDEODRIVER is not used: the game draws in an X window or off-screen: ") +
		                         requested));
		EXPECT_STREQ("", getDeviceStartupFailure());
		device->drop();
		device = nullptr;
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
	}
}

TEST_F(DisplayChoice, UnreachableDisplayIsRetriedThenDrawsOffscreen)
{
	unsetenv("SDL_VIDEODRIVER");
	// A display number no X server of this machine uses (they count up from 0 or 99).
	setenv("DISPLAY", ":4093", 1);
	const auto start = std::chrono::steady_clock::now();
	ASSERT_NE(nullptr, create(video::EDT_OGLES1)) << getDeviceStartupFailure();
	const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	EXPECT_TRUE(device->isOffscreen());
	EXPECT_EQ("dummy", sdlDriver());
	EXPECT_TRUE(recorder.saw("X display \":4093\" could not be opened (")) << recorder.lines.size();
	// Eight attempts a quarter of a second apart: the display had about two seconds to come up.
	EXPECT_GE(seconds, 1.7);
}

TEST_F(DisplayChoice, DisplayThatComesUpLateGivesAWindow)
{
	if (!zadtest::haveProgram("Xvfb"))
		GTEST_SKIP() << "Xvfb is not installed";
	const std::string display = ":" + std::to_string(1000 + getpid() % 3000);
	// The X server starts 0.3 s after the device begins to look for it.
	zadtest::XvfbServer server;
	ASSERT_TRUE(server.startLate(display, 0.3, {"-screen", "0", "320x480x24", "-nolisten", "tcp"})) << server.failure();
	unsetenv("SDL_VIDEODRIVER");
	setenv("DISPLAY", display.c_str(), 1);
	// No GL ES context: the choice of display is what is tested, and the null driver keeps
	// EGL away from an X server that is stopped at the end.
	ASSERT_NE(nullptr, create(video::EDT_NULL));
	const bool offscreen = device->isOffscreen();
	const std::string driver = sdlDriver();
	device->drop();
	device = nullptr;
	SDL_QuitSubSystem(SDL_INIT_VIDEO);
	server.stop();
	EXPECT_FALSE(offscreen);
	EXPECT_EQ("x11", driver);
}
