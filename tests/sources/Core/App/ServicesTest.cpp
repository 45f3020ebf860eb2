#include "AppTestSupport.h"
#include "CEmptySceneNode.h"
#include "GameMenus.h"
#include "MenuManager.h"
#include "GameStates.h"
#include "SavegameManager.h"
#include "SoundManager.h"
#include "StateMachine.h"
#include "UnderlaySceneNode.h"

#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

TEST(ApplicationServices, VersionStringNeverPassesTheGivenSize)
{
	Application app;
	char buffer[8];
	std::memset(buffer, 'x', sizeof(buffer));
	app.GetVersionString(buffer, 3);
	EXPECT_STREQ("1.", buffer);
	EXPECT_EQ('x', buffer[3]);
	app.GetVersionString(buffer, sizeof(buffer));
	EXPECT_STREQ("1.0.3", buffer);
	app.GetVersionString(nullptr, 8);
	app.GetVersionString(buffer, 0);
	EXPECT_STREQ("1.0.3", buffer);
}

TEST(ApplicationServices, MusicRowsFollowTheRequests)
{
	Application app;
	SoundManager::s_instance = new SoundManager();
	app.PlayMusic(5, false, false);
	EXPECT_EQ(5, app.m_musicSound);
	app.PlayMusic(-1, false, false);
	EXPECT_EQ(5, app.m_musicSound);
	app.PlayMusic(-1, false, true);
	EXPECT_EQ(-1, app.m_musicSound);
	app.PlayBeat(7, true, false);
	EXPECT_EQ(7, app.m_beatSound);
	app.m_soundAllowed = false;
	app.PlayMusic(9, true, false);
	app.PlayBeat(-1, false, true);
	EXPECT_EQ(-1, app.m_musicSound);
	EXPECT_EQ(7, app.m_beatSound);
	app.m_soundAllowed = true;
	app.StopAllSounds();
	EXPECT_EQ(-1, app.m_beatSound);
	delete SoundManager::s_instance;
	SoundManager::s_instance = nullptr;
	// Without a sound manager the rows are still remembered.
	app.PlayMusic(3, false, false);
	EXPECT_EQ(3, app.m_musicSound);
}

TEST(ApplicationServices, UnderlayNodesAreListedOnceAndHidden)
{
	Application app;
	app.Init(nullptr);
	zad::scene::CEmptySceneNode* a = new zad::scene::CEmptySceneNode(1);
	zad::scene::CEmptySceneNode* b = new zad::scene::CEmptySceneNode(2);
	app.AddUnderlayNode(a);
	app.AddUnderlayNode(a);
	app.AddUnderlayNode(b);
	EXPECT_EQ(2u, app.m_underlayNode->m_nodes.size());
	EXPECT_FALSE(a->isVisible());
	app.RemoveUnderlayNode(a);
	app.RemoveUnderlayNode(a);
	ASSERT_EQ(1u, app.m_underlayNode->m_nodes.size());
	EXPECT_EQ(b, app.m_underlayNode->m_nodes[0]);
	EXPECT_FALSE(a->isVisible());
	app.Quit();
	a->drop();
	b->drop();
}

TEST(ApplicationServices, LevelPauseFollowsTheTopStateAndTheMenus)
{
	SampleMenus menus;
	ASSERT_TRUE(menus.loaded());
	Application app;
	app.m_stateMachine = new StateMachine();
	EXPECT_FALSE(app.IsLevelPaused(true));
	EXPECT_FALSE(app.IsLevelPaused(false));
	app.LoadLevel("a.xml", 0);
	app.m_stateMachine->update(0);
	EXPECT_FALSE(app.IsLevelPaused(true));
	EXPECT_FALSE(app.IsLevelPaused(false));
	MenuBase::s_igmOpened = true;
	EXPECT_TRUE(app.IsLevelPaused(false));
	EXPECT_FALSE(app.IsLevelPaused(true));
	MenuBase::s_igmOpened = false;
	GSFlashMenu::s_inst.m_requestedMenu = MenuMainMenu::GetInstance();
	app.m_stateMachine->pushState(&GSFlashMenu::s_inst, false);
	app.m_stateMachine->update(0);
	EXPECT_TRUE(app.IsLevelPaused(false));
	EXPECT_FALSE(app.IsLevelPaused(true));
	MenuCharMenu::GetInstance()->Show();
	EXPECT_TRUE(app.IsLevelPaused(true));
	MenuCharMenu::GetInstance()->Hide();
	app.m_stateMachine->__clear();
	delete app.m_stateMachine;
	app.m_stateMachine = nullptr;
	MenuManager::GetInstance()->Reset();
}

TEST(ApplicationServices, ResumeDuringARunningLevelOpensTheInGameMenu)
{
	SampleMenus menus;
	ASSERT_TRUE(menus.loaded());
	Application app;
	app.m_loadStep = Application::k_loadSteps;
	app.m_stateMachine = new StateMachine();
	app.LoadLevel("a.xml", 0);
	app.m_stateMachine->update(0);
	// The in-game menu opens through the display, which the running level shows.
	MenuHUD::GetInstance()->m_showCount = 0;
	MenuHUD::GetInstance()->Show();
	ASSERT_NE(nullptr, MenuHUD::GetInstance()->GetCurrentLayout());
	MenuBase::s_igmOpened = false;
	// The display's command reaches the application's state machine through the shell.
	SetGameShell(&app);
	app.Pause();
	app.Resume();
	// The menu state with the in-game menu is pushed at the machine's next update.
	app.m_stateMachine->update(0);
	SetGameShell(&menus.shell);
	EXPECT_TRUE(MenuBase::s_igmOpened);
	EXPECT_FALSE(app.m_paused);
	MenuBase::s_igmOpened = false;
	app.m_stateMachine->__clear();
	delete app.m_stateMachine;
	app.m_stateMachine = nullptr;
	// Outside a level nothing opens.
	app.Resume();
	EXPECT_FALSE(MenuBase::s_igmOpened);
}

TEST(ApplicationServices, QuitSavesTheSettingsUnlessTheMenuStateIsOnTop)
{
	for (bool menuOnTop : {true, false})
	{
		AppFolder folder;
		Application app;
		app.InitSDL(nullptr, 0, 0, 320, 480);
		app.m_stateMachine = new StateMachine();
		app.m_savegameManager->loadSettings();
		if (menuOnTop)
		{
			GSFlashMenu::s_inst.m_requestedMenu = MenuMainMenu::GetInstance();
			app.m_stateMachine->pushState(&GSFlashMenu::s_inst, false);
			app.m_stateMachine->update(0);
		}
		app.Quit();
		EXPECT_EQ(!menuOnTop, std::ifstream(folder.data() + "/RUR_Settings.savegame").good()) << menuOnTop;
		EXPECT_EQ(nullptr, app.m_stateMachine);
		EXPECT_EQ(nullptr, app.m_savegameManager);
		MenuManager::GetInstance()->Reset();
	}
}

TEST(ApplicationServices, IntroMovieIsSkippedWithoutMoviePlayback)
{
	Application app;
	testing::internal::CaptureStdout();
	app.PlayVideo();
	// A line of its own: the next line printed must not run into it.
	EXPECT_EQ("cinema initialize fail\n", testing::internal::GetCapturedStdout());
}
