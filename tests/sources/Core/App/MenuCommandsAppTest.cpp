// The movie commands with the application as the shell and the sample menu movies in the
// real menu manager: the pause menu opens over a running level only, through the menu state.
#include "AppTestSupport.h"
#include "GameMenus.h"
#include "GameStates.h"
#include "MenuIGM.h"
#include "MenuManager.h"
#include "StateMachine.h"

#include <gtest/gtest.h>

TEST(ApplicationMenuCommands, PushStateOpensThePauseMenuOnlyOverTheLevel)
{
	SampleMenus menus;
	ASSERT_TRUE(menus.loaded());
	Application app;
	app.m_stateMachine = new StateMachine();
	SetGameShell(&app);
	MenuBase* mainMenu = MenuMainMenu::GetInstance();
	ASSERT_TRUE(mainMenu->IsValidMenu());
	ASSERT_TRUE(MenuIGM::GetInstance()->IsValidMenu());

	EXPECT_EQ(-1, app.GetTopStateId());
	EXPECT_EQ(0, mainMenu->MyFSCommand("PushState", "menu_Ingame"));
	app.m_stateMachine->update(0);
	EXPECT_EQ(nullptr, app.m_stateMachine->getTop());

	app.LoadLevel("a.xml", 0);
	app.m_stateMachine->update(0);
	EXPECT_EQ(666, app.GetTopStateId());
	MenuBase::s_igmOpened = false;
	EXPECT_EQ(1, mainMenu->MyFSCommand("PushState", "menu_Ingame"));
	app.m_stateMachine->update(0);
	app.m_stateMachine->update(0);
	EXPECT_EQ(69, app.GetTopStateId());
	EXPECT_EQ(2, app.m_stateMachine->getStackSize());
	EXPECT_TRUE(MenuIGM::GetInstance()->IsVisible());
	EXPECT_TRUE(MenuBase::s_igmOpened);
	EXPECT_FALSE(app.IsEndGameStateOnTop());

	app.m_stateMachine->__clear();
	delete app.m_stateMachine;
	app.m_stateMachine = nullptr;
	MenuManager::GetInstance()->Reset();
	GSFlashMenu::s_inst.m_currentMenu = nullptr;
	GSFlashMenu::s_inst.m_requestedMenu = nullptr;
	MenuBase::s_igmOpened = false;
	SetGameShell(&menus.shell);
}
