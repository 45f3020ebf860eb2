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
	//! The sample's menu movies and font, with its design tables and texts or without them.
	void copySample(bool tables)
	{
		const std::string from = "'" + std::string(SAMPLE_DATA_DIR) + "/";
		ASSERT_EQ(0, zadtest::runCommand("cp -r " + from + "menus' " + from + "Komatuna P.ttf' " +
										 (tables ? from + "PyData' " + from + "text' " : std::string()) + "'" +
										 folder.data() + "/'"));
	}
	//! Start-up, then frames of 40 ms in the menu state; the last frame read back.
	Frame startAndShowTheFirstMenu(Application& app, const char* ppm)
	{
		Frame frame;
		if (!startUpApplication(app, clock, device))
			return frame;
		// The state switch applies at the next update; the menu's "show" fades in over frames.
		for (int i = 0; i < 20; ++i)
		{
			clock.now += 40;
			app.Update();
		}
		frame = readFrame();
		writeFrame(frame, std::string(ZAD_TEST_BINARY_DIR) + "/" + ppm);
		return frame;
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
	copySample(true);
	Application app;
	const Frame frame = startAndShowTheFirstMenu(app, "startup_splash.ppm");
	MenuManager* menus = MenuManager::GetInstance();
	EXPECT_EQ(MenuManager::LAST_INIT_STEP, menus->GetInitStep());
	// The glyph pre-caching ran to its end (size 16, sheet 8) and stays there; its done flag
	// is left for the string loading screen to set.
	EXPECT_EQ((16 << 24) | (8 << 16), menus->m_stringCachingCursor) << "the glyph pre-caching ran to its end";
	EXPECT_FALSE(menus->m_stringCachingDone);
	// The design tables have the option "Language": a start with a language, so the splash.
	EXPECT_FALSE(app.m_savegameManager->isFirstStart());
	ASSERT_NE(nullptr, app.m_stateMachine->getTop());
	EXPECT_EQ(69, app.m_stateMachine->getTop()->getStateId());
	MenuBase* first = GSFlashMenu::s_inst.m_currentMenu;
	ASSERT_NE(nullptr, first);
	EXPECT_STREQ("menu_splash", first->GetName());
	EXPECT_TRUE(first->IsVisible());
	EXPECT_TRUE(first->IsTopMost());

	ASSERT_TRUE(frame.valid);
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

TEST_F(StartupMenuTest, FirstStartEndsInTheLanguageMenuDrawnOverTheScreen)
{
	// Without design tables no language is saved: a first start.
	copySample(false);
	Application app;
	const Frame frame = startAndShowTheFirstMenu(app, "startup_language.ppm");
	ASSERT_TRUE(app.m_savegameManager->isFirstStart());
	ASSERT_NE(nullptr, GSFlashMenu::s_inst.m_currentMenu);
	EXPECT_STREQ("menu_language", GSFlashMenu::s_inst.m_currentMenu->GetName());
	EXPECT_TRUE(GSFlashMenu::s_inst.m_currentMenu->IsVisible());
	ASSERT_TRUE(frame.valid);
	// The language menu: a deep blue panel of 380 x 240 with six teal buttons of 160 x 36.
	EXPECT_GT(countPixels(frame, 20, 28, 54), 20000) << "the panel";
	EXPECT_GT(countPixels(frame, 36, 92, 108), 6 * 3000) << "the buttons";
	app.Quit();
}

TEST_F(StartupMenuTest, AScreenPushedOverTheSplashCoversItsTextsAndShowsItsEnterKey)
{
	copySample(true);
	Application app;
	const Frame splash = startAndShowTheFirstMenu(app, "startup_splash_uncovered.ppm");
	ASSERT_TRUE(splash.valid);
	// "Tap to start" in gold at movie (170..310, 262..288), which lies at window x 32..58.
	auto goldOfTheTapText = [](const Frame& f) {
		int n = 0;
		for (int y = 170; y < 310; ++y)
			for (int x = 320 - 288; x < 320 - 262; ++x)
			{
				const unsigned char* p = f.at(x, y);
				n += std::abs(p[0] - 236) <= 24 && std::abs(p[1] - 192) <= 24 && std::abs(p[2] - 96) <= 24 ? 1 : 0;
			}
		return n;
	};
	ASSERT_GT(goldOfTheTapText(splash), 50) << "Tap to start";

	// The name entry over the splash, as the movie's "PushMenu" does: the splash stays on the
	// stack and visible below it, and the new screen's own pictures cover it, texts included.
	MenuManager* menus = MenuManager::GetInstance();
	MenuBase* splashMenu = menus->GetMenuByName("menu_splash");
	MenuBase* nameEntry = menus->GetMenuByName("menu_EnterName");
	ASSERT_NE(nullptr, splashMenu);
	ASSERT_NE(nullptr, nameEntry);
	menus->PushMenu(nameEntry);
	for (int i = 0; i < 20; ++i)
	{
		clock.now += 40;
		app.Update();
	}
	const Frame covered = readFrame();
	writeFrame(covered, std::string(ZAD_TEST_BINARY_DIR) + "/startup_name_entry_over_splash.ppm");
	ASSERT_TRUE(covered.valid);
	EXPECT_TRUE(nameEntry->IsTopMost());
	EXPECT_TRUE(splashMenu->IsVisible()) << "a covered menu is not hidden";
	EXPECT_EQ(0, goldOfTheTapText(covered)) << "the covered splash's text shows through";
	// The screen sent its Enter key to the key's last frame: amber at movie (330..450, 236..270),
	// window x 50..84.
	int enter = 0;
	for (int y = 334; y < 446; ++y)
		for (int x = 320 - 266; x < 320 - 240; ++x)
		{
			const unsigned char* p = covered.at(x, y);
			enter += std::abs(p[0] - 150) <= 12 && std::abs(p[1] - 112) <= 12 && std::abs(p[2] - 44) <= 12 ? 1 : 0;
		}
	EXPECT_GT(enter, 112 * 26 * 3 / 4) << "the Enter key";
	app.Quit();
}
