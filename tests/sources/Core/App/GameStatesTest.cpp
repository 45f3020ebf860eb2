#include "AppTestSupport.h"
#include "GameMenus.h"
#include "GameStates.h"
#include "Level.h"
#include "MenuManager.h"
#include "PropertyMap.h"
#include "StateMachine.h"

#include <gtest/gtest.h>

namespace
{
class GameStatesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		ASSERT_TRUE(menus.loaded());
		MenuManager::GetInstance()->Reset();
		MenuBase::s_igmOpened = false;
		GSFlashMenu::s_inst.m_requestedMenu = nullptr;
		GSFlashMenu::s_inst.m_currentMenu = nullptr;
	}
	void TearDown() override
	{
		sm.__clear();
		// As the application's quit does: the class tables the levels declared go.
		PropertyMap::DestroyPropertyMaps();
	}
	SampleMenus menus;
	StateMachine sm;
};
} // namespace

TEST_F(GameStatesTest, LevelLoadsFromItsSecondUpdateAndShowsTheDisplayOnceRunning)
{
	sm.switchState(GSLevel::Inst("001_CATACOMBS_gvmerge.xml", 2), false);
	sm.update(0);
	ASSERT_NE(nullptr, GSLevel::s_level);
	EXPECT_EQ("001_CATACOMBS_gvmerge.xml", GSLevel::s_level->GetFileName());
	EXPECT_EQ(2, GSLevel::s_level->GetEntry());
	EXPECT_EQ(2, GSLevel::s_gsLevel.m_phase);
	sm.update(0);
	EXPECT_EQ(3, GSLevel::s_gsLevel.m_phase);
	// One loading step per update; with no loading screen to tap, the state lets the level
	// past its wait at step 31 by itself.
	int updates = 0;
	while (GSLevel::s_gsLevel.m_phase == 3 && updates < 200)
	{
		sm.update(0);
		++updates;
		if (GSLevel::s_gsLevel.m_phase == 3)
		{
			EXPECT_LT(GSLevel::s_level->GetState(), Level::k_loaded);
		}
	}
	EXPECT_EQ(4, GSLevel::s_gsLevel.m_phase);
	// Steps 0 to 32, one update each (the missing level file makes step 8 one update too),
	// less the wait at step 31, which ends in the update that reaches it.
	EXPECT_EQ(Level::k_loaded - 1, updates);
	EXPECT_EQ(Level::k_loaded, GSLevel::s_level->GetState());
	EXPECT_TRUE(GSLevel::s_level->IsStarted());
	EXPECT_EQ(GSLevel::s_level, Application::GetCurrentLevel());
}

TEST_F(GameStatesTest, MenuOverTheLevelHidesTheDisplayUntilItsMenuHides)
{
	// As the level loader does: the start-up's hiding of every menu left the count below 0.
	MenuHUD::GetInstance()->m_showCount = 0;
	MenuHUD::GetInstance()->Show();
	ASSERT_TRUE(MenuHUD::GetInstance()->IsVisible());
	sm.switchState(GSLevel::Inst("a.xml", 0), false);
	sm.update(0);
	GSFlashMenu::s_inst.m_requestedMenu = MenuMainMenu::GetInstance();
	sm.pushState(&GSFlashMenu::s_inst, false);
	sm.update(0);
	EXPECT_FALSE(MenuHUD::GetInstance()->IsVisible());
	EXPECT_TRUE(MenuMainMenu::GetInstance()->IsVisible());
	EXPECT_EQ(69, sm.getTop()->getStateId());

	MenuMainMenu::GetInstance()->Hide();
	sm.update(0); // the menu state notices and asks to pop
	EXPECT_EQ(69, sm.getTop()->getStateId());
	EXPECT_TRUE(GSFlashMenu::s_inst.m_closed);
	sm.update(0); // popped: the level resumes and shows the display again
	EXPECT_EQ(666, sm.getTop()->getStateId());
	EXPECT_TRUE(MenuHUD::GetInstance()->IsVisible());
}

TEST_F(GameStatesTest, SwitchingToTheWorldMapUnloadsTheLevelFirst)
{
	sm.switchState(GSLevel::Inst("a.xml", 0), false);
	sm.update(0);
	ASSERT_NE(nullptr, GSLevel::s_level);
	sm.switchState(GSLevelMap::Inst(3), false);
	sm.update(0);
	EXPECT_EQ(nullptr, GSLevel::s_level);
	EXPECT_EQ(999, sm.getTop()->getStateId());
	ASSERT_NE(nullptr, GSLevelMap::Inst(3)->m_worldMap);
	EXPECT_EQ(3, GSLevelMap::Inst(3)->m_worldMap->m_map);
}

TEST_F(GameStatesTest, ReloadRebuildsTheLevelFromTheStoredNameAndEntry)
{
	sm.switchState(GSLevel::Inst("a.xml", 1), false);
	sm.update(0);
	sm.update(0);
	GSLevel::Inst("b.xml", 5);
	GSLevel::s_gsLevel.reload();
	ASSERT_NE(nullptr, GSLevel::s_level);
	EXPECT_EQ("b.xml", GSLevel::s_level->GetFileName());
	EXPECT_EQ(5, GSLevel::s_level->GetEntry());
	EXPECT_EQ(1, GSLevel::s_gsLevel.m_phase);
}

TEST_F(GameStatesTest, MenuStateWithoutAMenuAndDialogueWithoutDialoguePopThemselves)
{
	sm.pushState(&GSFlashMenu::s_inst, false);
	sm.update(0);
	sm.update(0);
	EXPECT_EQ(nullptr, sm.getTop());
	sm.pushState(GSFlashDialog::Inst(), false);
	sm.update(0);
	EXPECT_EQ(68, sm.getTop()->getStateId());
	sm.update(0);
	EXPECT_EQ(nullptr, sm.getTop());
	EXPECT_FALSE(MenuDialogText::GetInstance()->IsVisible());
}

TEST_F(GameStatesTest, EndOfGameShowsAboutThenSwitchesToTheMainMenu)
{
	sm.switchState(&GSEndGame::s_inst, false);
	sm.update(0);
	MenuBase* about = MenuManager::GetInstance()->GetMenuByName("menu_About");
	ASSERT_NE(nullptr, about);
	EXPECT_TRUE(about->IsVisible());
	sm.update(0);
	EXPECT_EQ(&GSEndGame::s_inst, sm.getTop());
	about->Hide();
	sm.update(0);
	EXPECT_EQ(2, GSEndGame::s_inst.m_phase);
	sm.update(0);
	EXPECT_TRUE(sm.hasStateInQueue(69));
	sm.update(0);
	EXPECT_EQ(69, sm.getTop()->getStateId());
	EXPECT_EQ(MenuMainMenu::GetInstance(), GSFlashMenu::s_inst.m_currentMenu);
}
