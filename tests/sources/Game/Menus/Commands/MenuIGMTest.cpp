// The pause menu: opening it pauses every sound and plays "MenuBack", closing it resumes
// them, and three taps on the hidden regions while it shows open the cheat menu once.
#include "CommandTestSupport.h"

#include "MenuIGM.h"
#include "MenuManager.h"
#include "TouchScreenIPhone.h"

#include <gtest/gtest.h>

using namespace menucommandtest;

namespace
{
class MenuIGMTest : public CommandTest
{
protected:
	void SetUp() override
	{
		CommandTest::SetUp();
		ASSERT_TRUE(loadMovie("commands.swf"));
		cheats.reset(new RecordingMenu("menu_Cheats"));
		MenuManager::GetInstance()->RegisterMenu(cheats.get());
		igm = MenuIGM::GetInstance();
		if (!igm->IsValidMenu())
			MenuManager::GetInstance()->RegisterMenu(igm);
		ASSERT_TRUE(igm->IsValidMenu());
		igm->m_cheatPosition = 0;
		shell.touches = &touches;
	}
	void TearDown() override
	{
		shell.touches = nullptr;
		CommandTest::TearDown();
		cheats.reset();
	}

	//! One frame with a tap at the point (none for a negative x).
	void frame(short x, short y)
	{
		if (x >= 0)
			touches.touchBegan(Point2D<short>(x, y), 0);
		igm->Update();
		touches.clear();
	}

	TouchScreenIPhone touches{0, 0, 480, 320};
	std::unique_ptr<RecordingMenu> cheats;
	MenuIGM* igm = nullptr;
};
} // namespace

TEST_F(MenuIGMTest, ShowingPlaysMenuBackAndSetsTheInGameFlag)
{
	MenuBase::s_igmOpened = false;
	MenuManager::GetInstance()->PushMenu(igm);
	EXPECT_TRUE(igm->IsVisible());
	EXPECT_TRUE(MenuBase::s_igmOpened);
	EXPECT_EQ(std::vector<std::string>{"PlaySoundFX(0)"}, shell.calls);
	MenuManager::GetInstance()->PopMenu(igm);
	EXPECT_FALSE(igm->IsVisible());
	EXPECT_FALSE(MenuBase::s_igmOpened);
	// Its update is the tap sequence only: the base class's counter stays 0.
	EXPECT_EQ(0, igm->GetUpdateCount());
}

TEST_F(MenuIGMTest, ThreeTapsOnTheRegionsOpenTheCheatMenuOnce)
{
	MenuManager::GetInstance()->PushMenu(igm);
	// The code's first three entries all name region A, at (481..482, 0).
	frame(481, 0);
	EXPECT_EQ(1, igm->m_cheatPosition);
	frame(-1, 0); // no touch: nothing changes
	EXPECT_EQ(1, igm->m_cheatPosition);
	frame(482, 0);
	EXPECT_EQ(2, igm->m_cheatPosition);
	EXPECT_NE(cheats.get(), movie->GetCurrentState());
	frame(481, 0);
	EXPECT_EQ(0, igm->m_cheatPosition);
	EXPECT_EQ(cheats.get(), movie->GetCurrentState());
	const size_t stacked = movie->GetStackSize();
	// A fourth tap starts a new sequence.
	frame(481, 0);
	EXPECT_EQ(1, igm->m_cheatPosition);
	EXPECT_EQ(stacked, movie->GetStackSize());
}

TEST_F(MenuIGMTest, ATapOutsideTheExpectedRegionStartsAgain)
{
	struct Case
	{
		short x, y;
	};
	// Region B, the screen's middle, and points just outside region A.
	for (const Case& c : {Case{0, 321}, Case{240, 160}, Case{480, 0}, Case{483, 0}, Case{481, 1}})
	{
		igm->m_cheatPosition = 0;
		frame(481, 0);
		frame(482, 0);
		ASSERT_EQ(2, igm->m_cheatPosition);
		frame(c.x, c.y);
		EXPECT_EQ(0, igm->m_cheatPosition) << c.x << "," << c.y;
	}
	EXPECT_EQ(0u, std::count(cheats->answers.begin(), cheats->answers.end(), 1));
}

TEST_F(MenuIGMTest, HidingAndShowingKeepsThePosition)
{
	MenuManager::GetInstance()->PushMenu(igm);
	frame(481, 0);
	MenuManager::GetInstance()->PopMenu(igm);
	MenuManager::GetInstance()->PushMenu(igm);
	EXPECT_EQ(1, igm->m_cheatPosition);
}
