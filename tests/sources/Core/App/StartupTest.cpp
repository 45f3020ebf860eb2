#include "SoundManager.h"
#include "AppTestSupport.h"
#include "Accelerometer.h"
#include "CZadDeviceSDL.h"
#include "EventManager.h"
#include "GameMenus.h"
#include "GameStates.h"
#include "IImage.h"
#include "ITexture.h"
#include "IVideoDriver.h"
#include "MenuManager.h"
#include "SavegameManager.h"
#include "StateMachine.h"
#include "TouchScreenIPhone.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace
{
//! Runs start-up frames until the step changes or the frame budget is spent.
int framesUntilStepChanges(Application& app, int budget)
{
	const int step = app.m_loadStep;
	int frames = 0;
	while (app.m_loadStep == step && frames < budget)
	{
		app.Update();
		++frames;
	}
	return frames;
}

class StartupTest : public ::testing::Test
{
protected:
	void SetUp() override { setenv("LC_ALL", "fr_FR", 1); }
	void TearDown() override { unsetenv("LC_ALL"); }
	AppFolder folder;
	ManualClock clock;
};
} // namespace

TEST_F(StartupTest, LogoStaysTwoThousandMillisecondsThenOneSplashFrameWithoutAStep)
{
	Application app;
	app.SetClock(&clock);
	app.InitSDL(nullptr, 0, 0, 320, 480);
	const zad::u32 start = clock.now;
	app.Update();
	EXPECT_EQ(start, app.m_logoStartTime);
	clock.now = start + 2000;
	app.Update();
	EXPECT_EQ(start, app.m_logoStartTime);
	EXPECT_EQ(0, app.m_loadStep);
	clock.now = start + 2001;
	app.Update();
	EXPECT_EQ(1u, app.m_logoStartTime);
	EXPECT_EQ(0, app.m_loadStep);
	app.Update();
	EXPECT_EQ(1, app.m_loadStep);
	app.Quit();
}

TEST_F(StartupTest, RunsEveryStepOncePerFrameAndEndsInTheMenuState)
{
	copySampleMenus(folder.data());
	Application app;
	app.SetClock(&clock);
	app.InitSDL(nullptr, 0, 0, 320, 480);
	app.Update();
	clock.now += 2001;
	app.Update();
	// One frame per step, the design tables one file per frame, steps 16 and 17 together.
	std::vector<int> frames;
	while (!app.IsGlobalDataLoadingOver() && frames.size() < 40)
		frames.push_back(framesUntilStepChanges(app, 200));
	ASSERT_TRUE(app.IsGlobalDataLoadingOver());
	EXPECT_EQ(18, app.m_loadStep);
	EXPECT_EQ(17u, frames.size());
	EXPECT_EQ(65, frames[5]) << "design tables: 64 files, then the finishing call";
	EXPECT_EQ(24, frames[9]) << "the menu manager's 24 start-up steps, one per frame";
	EXPECT_FALSE(app.HasStartupFailed());
	EXPECT_TRUE(app.IsMenuManagerLoaded());

	const std::vector<IUpdatable*> expected{app.m_touchScreen, app.m_accelerometer, SoundManager::s_instance,
											app.m_eventManager, app.m_stateMachine};
	EXPECT_EQ(expected, std::vector<IUpdatable*>(app.m_updatables.begin(), app.m_updatables.end()));
	EXPECT_EQ(1u, app.m_sceneDrawables.size());
	EXPECT_EQ(1u, app.m_hudDrawables.size());

	// Without design tables there is no "Language" option: a first start, so the language
	// menu comes first, in the frame after the switch.
	EXPECT_TRUE(app.m_savegameManager->isFirstStart());
	EXPECT_EQ(nullptr, app.m_stateMachine->getTop());
	app.Update();
	ASSERT_NE(nullptr, app.m_stateMachine->getTop());
	EXPECT_EQ(69, app.m_stateMachine->getTop()->getStateId());
	ASSERT_NE(nullptr, GSFlashMenu::s_inst.m_currentMenu);
	EXPECT_STREQ("menu_language", GSFlashMenu::s_inst.m_currentMenu->GetName());
	EXPECT_TRUE(GSFlashMenu::s_inst.m_currentMenu->IsVisible());
	// While the menu stays visible the state stays; once it hides, the state pops.
	app.Update();
	EXPECT_EQ(69, app.m_stateMachine->getTop()->getStateId());
	GSFlashMenu::s_inst.m_currentMenu->Hide();
	app.Update();
	app.Update();
	EXPECT_EQ(nullptr, app.m_stateMachine->getTop());
	app.m_stateMachine->pushState(&GSFlashMenu::s_inst, false);
	GSFlashMenu::s_inst.m_requestedMenu = MenuMainMenu::GetInstance();
	app.Update();

	// Quitting from the menu state does not save the settings.
	app.Quit();
	EXPECT_FALSE(std::ifstream(folder.data() + "/RUR_Settings.savegame").good());
}

TEST_F(StartupTest, RepeatingStepThatNeverFinishesFailsWithAMessage)
{
	Application app;
	app.SetClock(&clock);
	app.InitSDL(nullptr, 0, 0, 320, 480);
	app.Update();
	clock.now += 2001;
	app.Update();
	app.Update();
	ASSERT_EQ(1, app.m_loadStep);
	app.Update();
	app.Update();
	ASSERT_EQ(3, app.m_loadStep);
	app.Update();
	ASSERT_EQ(4, app.m_loadStep);
	app.Update();
	ASSERT_EQ(5, app.m_loadStep);
	// The design tables load one file per frame; frames that take two minutes each make the
	// step outlast its time limit.
	int frames = 0;
	while (!app.HasStartupFailed() && app.m_loadStep == 5 && frames < 10)
	{
		app.Update();
		clock.now += 60000;
		++frames;
	}
	EXPECT_TRUE(app.HasStartupFailed());
	EXPECT_EQ(5, app.m_loadStep);
	const int step = app.m_loadStep;
	app.Update();
	EXPECT_EQ(step, app.m_loadStep);
	app.Quit();
}
