#include "AppTestSupport.h"
#include "CEmptySceneNode.h"
#include "GameMenus.h"
#include "MenuManager.h"
#include "GameStates.h"
#include "SavegameManager.h"
#include "SoundManager.h"
#include "StateMachine.h"
#include "UnderlaySceneNode.h"

#include "CZadDeviceSDL.h"
#include "GLPixels.h"
#include "IVideoDriver.h"

#include <SDL.h>
#include <chrono>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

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

TEST(ApplicationServices, IntroMovieThatCannotPlayIsPassedOverWithOneLine)
{
	// No file, an empty one, and a picture under the movie's name: the game goes on each time.
	for (const char* make : {"", ": >", "convert -size 8x8 xc:red png:-  >"})
	{
		AppFolder folder;
		const std::string movie = folder.data() + "/video/ZR_TRAILER_SUB-EN.mp4";
		if (*make)
		{
			ASSERT_EQ(0, zadtest::runCommand("mkdir -p '" + folder.data() + "/video' && " + make + " '" + movie + "'"));
		}
		Application app;
		testing::internal::CaptureStdout();
		testing::internal::CaptureStderr();
		app.PlayVideo();
		const std::string errors = testing::internal::GetCapturedStderr();
		const std::string said = testing::internal::GetCapturedStdout();
		// The path is built with the folder's own trailing separator, so it doubles.
		EXPECT_EQ(std::string("path : ") + g_appPath + "\n" + g_appPath + "/data/video/ZR_TRAILER_SUB-EN.mp4", said);
		EXPECT_EQ(0u, errors.find("CIN: cannot play \"" + std::string(g_appPath) + "/data/video/ZR_TRAILER_SUB-EN.mp4\""))
		    << errors;
		EXPECT_EQ(std::string::npos, errors.find('\n', errors.find('\n') + 1)) << errors;
	}
}

TEST(ApplicationServices, IntroMovieShowsTurnedOnScreenUntilAKeyIsPressedAndEndsOnAQuit)
{
	AppFolder folder;
	ASSERT_EQ(0, zadtest::runCommand("mkdir -p '" + folder.data() + "/video' && cp '" + std::string(SAMPLE_DATA_DIR) +
	                                  "/video/ZR_TRAILER_SUB-EN.mp4' '" + folder.data() + "/video/'"));
	// The game's own device: SDL's event queue and the GL ES context the movie is drawn in. Like
	// the game, the process keeps it to the end (the GL driver's lasting allocations stay named).
	static zad::DozazeviDevice* const device =
	    zad::createDevice(zad::video::EDT_OGLES1, zad::core::dimension2d<zad::s32>(320, 480), 16);
	if (!device || !device->getVideoDriver())
		GTEST_SKIP() << "no GL ES device on this machine";
	Application app;
	app.InitSDL(device, 0, 0, 320, 480);
	// A player's key press while the movie plays.
	std::thread player([] {
		std::this_thread::sleep_for(std::chrono::seconds(2));
		SDL_Event key = {};
		key.type = SDL_KEYDOWN;
		SDL_PushEvent(&key);
	});
	testing::internal::CaptureStdout();
	const auto start = std::chrono::steady_clock::now();
	app.PlayVideo();
	const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	testing::internal::GetCapturedStdout();
	player.join();
	// Ended by the key, not by the 8 s movie's end.
	EXPECT_LT(took, 7.5);
	// The last swap showed the picture turned to landscape: its white subtitle line, near the
	// picture's bottom edge, runs down the left of the portrait frame.
	int subtitle = 0, elsewhere = 0;
	for (int y = 0; y < 480; y += 2)
		for (int x = 0; x < 320; ++x)
		{
			const zad::video::SColor c = zadtest::readPixel(x, y);
			const bool white = c.getRed() > 220 && c.getGreen() > 220 && c.getBlue() > 220;
			(x >= 20 && x < 48 ? subtitle : elsewhere) += white;
		}
	EXPECT_GT(subtitle, 100);
	EXPECT_LT(elsewhere, subtitle);

	// Ctrl-C (or the window's close button) while the movie plays ends the movie, and the quit
	// is left for the frame loop, which ends the game: a movie that swallowed it left the game
	// running on after Ctrl-C. The quit is queued first, so the movie meets it at once.
	SDL_Event waiting[64];
	while (SDL_PeepEvents(waiting, 64, SDL_GETEVENT, SDL_ALLEVENTS) > 0)
	{
	}
	SDL_Event quit = {};
	quit.type = SDL_QUIT;
	ASSERT_EQ(0, SDL_PushEvent(&quit));
	testing::internal::CaptureStdout();
	app.PlayVideo();
	testing::internal::GetCapturedStdout();
	EXPECT_EQ(1, SDL_PeepEvents(waiting, 64, SDL_GETEVENT, SDL_QUITMASK));
	app.Quit();
}
