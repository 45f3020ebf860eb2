// The levels' dialogues through the application: the level host starts the dialogue box,
// which starts the dialogue state once however often the scripts start or poll it, and the
// state leaves when the box's queue is empty without taking another menu with it.
#include "AppTestSupport.h"
#include "EventManager.h"
#include "GameMenus.h"
#include "GameSWFUtils.h"
#include "GameStates.h"
#include "LevelDialogs.h"
#include "LevelHost.h"
#include "StateMachine.h"

#include <gtest/gtest.h>

TEST(DialogueState, ScriptDialoguesRunInOneDialogueStateOverTheMenuBelow)
{
	AppFolder folder;
	copySampleMenus(folder.data());
	Application app;
	app.Init(nullptr);
	// What start-up makes before the menus (the application's quit deletes them).
	app.m_fileSystem = new FileSystemIPhone();
	app.m_stateMachine = new StateMachine();
	// Frames of 40 ms: the movies' animations advance.
	app.m_dt = 40;
	MenuManager* menus = MenuManager::GetInstance();
	for (int step = 0; step < 40 && !menus->Init(); ++step)
	{
	}
	ASSERT_EQ(static_cast<int>(MenuManager::LAST_INIT_STEP), menus->GetInitStep());
	MenuDialogText* dialog = MenuDialogText::GetInstance();
	ASSERT_TRUE(dialog->IsValidMenu());
	StateMachine& sm = *app.m_stateMachine;

	// A menu of the same movie is up under the dialogue.
	MenuBase* below = menus->GetMenuByName("menu_Options");
	ASSERT_NE(nullptr, below);
	menus->PushMenu(below);
	ASSERT_TRUE(below->IsTopMost());

	// Started and polled in the same frame: one push is queued.
	LevelDialogs dialogs;
	dialogs.startCustomDialog(std::string("The water rises."), std::string("Maren"), -1, -1);
	EXPECT_TRUE(sm.hasStateInQueue(68));
	EXPECT_TRUE(dialogs.hasActiveDialog());
	dialogs.startCustomDialog(std::string("Find the lantern."), std::string("Maren"), -1, -1);
	sm.update(0);
	ASSERT_NE(nullptr, sm.getTop());
	EXPECT_EQ(68, sm.getTop()->getStateId());
	EXPECT_EQ(1, sm.getStackSize());
	EXPECT_TRUE(dialog->IsTopMost());
	EXPECT_TRUE(dialog->IsDialogDisplayed());
	EXPECT_STREQ("The water rises.", menus->GetMovie(0)->GetText("DialogBox.dialog.text"));

	// Started while the state is current: queued, no second state.
	dialogs.startCustomDialog(std::string("Hurry."), std::string(""), -1, -1);
	EXPECT_FALSE(sm.hasStateInQueue(68));
	sm.update(0);
	EXPECT_EQ(1, sm.getStackSize());
	EXPECT_EQ(3u, dialog->GetSteps().size());

	// "btn_next" tapped through the manager's touch routing: the box plays "hide", whose end
	// sends "StopDialog", and the next step scrolls in.
	// Without a driver no camera places the movie: it covers the touch screen 1:1.
	menus->GetMovie(0)->SetViewport(0, 0, 480, 320);
	menus->GetMovie(0)->SetBounds(0, 0, 480, 320);
	gameswf::character* next = menus->GetMovie(0)->Find("DialogBox.btn_next");
	ASSERT_NE(nullptr, next);
	const GameSWFUtils::Rect r = GameSWFUtils::GetAbsoluteBoundingRect(next);
	const short x = static_cast<short>((r.left + r.right) / 2), y = static_cast<short>((r.top + r.bottom) / 2);
	for (const char* following : {"Find the lantern.", "Hurry.", ""})
	{
		const size_t queued = dialog->GetSteps().size();
		app.m_eventManager->raise(EvTouchScreenPress(x, y, 0, true));
		app.m_eventManager->raise(EvTouchScreenPress(x, y, 0, false));
		for (int frame = 0; frame < 20 && dialog->GetSteps().size() == queued; ++frame)
			sm.update(0);
		ASSERT_EQ(queued - 1, dialog->GetSteps().size()) << following;
		if (*following)
		{
			EXPECT_STREQ(following, menus->GetMovie(0)->GetText("DialogBox.dialog.text"));
		}
	}
	EXPECT_FALSE(dialogs.hasActiveDialog());
	sm.update(0); // the state asks to leave
	sm.update(0); // it leaves, popping the box
	EXPECT_EQ(nullptr, sm.getTop());
	EXPECT_FALSE(dialog->IsVisible());
	// The menu below is still up and on top of its movie.
	EXPECT_TRUE(below->IsVisible());
	EXPECT_TRUE(below->IsTopMost());

	// A skipped script empties the queue through the level host.
	dialogs.startCustomDialog(std::string("Skipped."), std::string(""), -1, -1);
	EXPECT_TRUE(dialog->HasDialogQueued());
	GetLevelHost().StopAllDialogs();
	EXPECT_FALSE(dialog->HasDialogQueued());
	app.Quit();
}
