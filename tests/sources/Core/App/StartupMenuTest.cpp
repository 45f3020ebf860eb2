// The game's start-up on the real SDL device and GL ES driver (off-screen) over the sample
// data's menu movies, design tables and texts: it ends in the menu state with the first menu
// drawn, checked on the frame read back from the GL context.
#include "AppTestSupport.h"
#include "CZadDeviceSDL.h"
#include "GameMenus.h"
#include "GameStates.h"
#include "IVideoDriver.h"
#include "MenuManager.h"
#include "SavegameManager.h"
#include "StateMachine.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
const int k_width = 320;
const int k_height = 480;

struct Frame
{
	std::vector<unsigned char> rgba;
	bool valid = false;
	//! The pixel at (x, y), top-left origin.
	const unsigned char* at(int x, int y) const { return &rgba[static_cast<size_t>(((k_height - 1 - y) * k_width + x) * 4)]; }
};

Frame readFrame()
{
	Frame f;
	f.rgba.assign(k_width * k_height * 4, 0);
	while (glGetError() != GL_NO_ERROR)
	{
	}
	glReadPixels(0, 0, k_width, k_height, GL_RGBA, GL_UNSIGNED_BYTE, f.rgba.data());
	f.valid = glGetError() == GL_NO_ERROR;
	return f;
}

//! Pixels within the tolerance of the colour in each channel (the window has 16-bit colour).
int countPixels(const Frame& f, int r, int g, int b, int tolerance = 8)
{
	int n = 0;
	for (size_t i = 0; i + 3 < f.rgba.size(); i += 4)
		if (std::abs(f.rgba[i] - r) <= tolerance && std::abs(f.rgba[i + 1] - g) <= tolerance &&
			std::abs(f.rgba[i + 2] - b) <= tolerance)
			++n;
	return n;
}

//! The frame as a binary PPM beside the test, for a look when the test fails.
void writeFrame(const Frame& f, const std::string& path)
{
	std::FILE* out = std::fopen(path.c_str(), "wb");
	if (!out)
		return;
	std::fprintf(out, "P6\n%d %d\n255\n", k_width, k_height);
	for (int y = 0; y < k_height; ++y)
		for (int x = 0; x < k_width; ++x)
			std::fwrite(f.at(x, y), 1, 3, out);
	std::fclose(out);
}

class StartupMenuTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		setenv("LC_ALL", "C", 1);
		const std::string data = folder.data();
		ASSERT_EQ(0, zadtest::runCommand("cp -r '" SAMPLE_DATA_DIR "/menus' '" SAMPLE_DATA_DIR "/PyData' '" SAMPLE_DATA_DIR
										 "/text' '" SAMPLE_DATA_DIR "/Komatuna P.ttf' '" +
										 data + "/'"));
		device = zad::createDevice(zad::video::EDT_OGLES1, zad::core::dimension2d<zad::s32>(k_width, k_height), 16);
		if (!device || !device->getVideoDriver())
			GTEST_SKIP() << "no GL ES device on this machine";
	}
	void TearDown() override
	{
		// As in the game, the device lives until the process ends (see DeviceTest).
		if (device)
			s_devices->push_back(device);
		unsetenv("LC_ALL");
	}
	static std::vector<zad::DozazeviDevice*>* s_devices;

	AppFolder folder;
	ManualClock clock;
	zad::DozazeviDevice* device = nullptr;
};
std::vector<zad::DozazeviDevice*>* StartupMenuTest::s_devices = new std::vector<zad::DozazeviDevice*>();
} // namespace

TEST_F(StartupMenuTest, StartUpEndsInTheSplashMenuDrawnOverTheScreen)
{
	Application app;
	ASSERT_TRUE(startUpApplication(app, clock, device));
	MenuManager* menus = MenuManager::GetInstance();
	EXPECT_EQ(MenuManager::LAST_INIT_STEP, menus->GetInitStep());
	EXPECT_TRUE(menus->m_stringCachingDone) << "the glyph pre-caching ran to its end";
	// The design tables have the option "Language": a start with a language, so the splash.
	EXPECT_FALSE(app.m_savegameManager->isFirstStart());
	// The state switch applies at the next update; the menu shows and is drawn from then on.
	for (int frame = 0; frame < 3; ++frame)
	{
		clock.now += 40;
		app.Update();
	}
	ASSERT_NE(nullptr, app.m_stateMachine->getTop());
	EXPECT_EQ(69, app.m_stateMachine->getTop()->getStateId());
	MenuBase* first = GSFlashMenu::s_inst.m_currentMenu;
	ASSERT_NE(nullptr, first);
	EXPECT_STREQ("menu_splash", first->GetName());
	EXPECT_TRUE(first->IsVisible());
	EXPECT_TRUE(first->IsTopMost());

	const Frame frame = readFrame();
	ASSERT_TRUE(frame.valid);
	writeFrame(frame, std::string(ZAD_TEST_BINARY_DIR) + "/startup_menu.ppm");
	// The splash, landscape on the upright screen (movie point (x, y) at screen (320 - y, x)):
	// the night sky over the whole screen, the moon centred at (406, 60), the title in moon
	// colour and "Tap to start" in gold.
	const unsigned char* moon = frame.at(320 - 60, 406);
	EXPECT_NEAR(236, moon[0], 24);
	EXPECT_NEAR(222, moon[1], 24);
	EXPECT_NEAR(170, moon[2], 24);
	EXPECT_GT(countPixels(frame, 236, 222, 170, 16), 1500) << "the moon and the title";
	EXPECT_GT(countPixels(frame, 236, 192, 96, 24), 100) << "Tap to start";
	EXPECT_LT(countPixels(frame, 0, 0, 0, 4), 320 * 480 / 100) << "the movie covers the screen";
	app.Quit();
}
