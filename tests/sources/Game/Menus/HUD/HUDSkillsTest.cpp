// The skill buttons over the first level: the hero's shortcut slots shown on the clicked and the
// sliding layouts, touches and the HUD movie's skill commands, and what reaches the hero.
#include "HUDTestSupport.h"

using namespace hudtest;

namespace
{
// The mage's class row: skill icons are labelled "skill%02d_mage".
const zad::s32 k_mageRow = 94;

//! Gives the hero three usable skill entries and binds the slots (-1 leaves a slot empty).
void bindSkills(Character* hero, int slot0, int slot1, int slot2)
{
	hero->m_templateRow = k_mageRow;
	hero->m_skills.assign(3, Character::SkillEntry{1, 255, 1});
	hero->m_shortcuts.clear();
	const int slots[3] = {slot0, slot1, slot2};
	for (int s = 0; s < 3; ++s)
		if (slots[s] >= 0)
		{
			hero->m_shortcuts[static_cast<zad::u8>(s)] = slots[s];
			hero->m_skills[static_cast<size_t>(slots[s])].slot = static_cast<zad::u8>(s);
		}
}
} // namespace

TEST_F(HUDLevel, ClickedButtonsShowTheSlotsAndSendTheirSkills)
{
	bindSkills(hero, 2, -1, 0);
	MenuHUDBase* layout = showStyle(1);
	ASSERT_NE(nullptr, dynamic_cast<MenuHUD_1*>(layout));
	gameswf::character* b1 = clip("btn_skill1");
	gameswf::character* b2 = clip("btn_skill2");
	gameswf::character* b3 = clip("btn_skill3");
	ASSERT_TRUE(b1 && b2 && b3);
	EXPECT_TRUE(b1->get_visible());
	EXPECT_FALSE(b2->get_visible()) << "an empty slot's button is hidden";
	EXPECT_TRUE(b3->get_visible());
	EXPECT_EQ(labelFrame(clip("btn_skill1.btimg"), "skill03_mage"), frameOf(clip("btn_skill1.btimg")));
	EXPECT_EQ(labelFrame(clip("btn_skill3.btimg"), "skill01_mage"), frameOf(clip("btn_skill3.btimg")));

	struct Command
	{
		const char* command;
		const char* argument;
		const char* sent; // "" none
	};
	const Command commands[] = {{"HUDskill", "0", "BeginSkill 2"},	   {"HUDskillRelease", "0", "EndSkill 2"},
								{"HUDskill", "2", "BeginSkill 0"},	   {"HUDskillRelease", "2", "EndSkill 0"},
								{"HUDskill", "1", ""},				   {"HUDskill", "7", ""},
								{"HUDskill", "", ""},				   {"HUDskillRelease", "1", ""}};
	for (const Command& c : commands)
	{
		SCOPED_TRACE(std::string(c.command) + " " + c.argument);
		recorder->calls.clear();
		MenuHUD_1* clicked = dynamic_cast<MenuHUD_1*>(layout);
		const bool sent = clicked->MenuHUDSkillClick::MyFSCommand(c.command, c.argument);
		EXPECT_EQ(c.sent[0] != 0, sent);
		hud->MyFSCommand(c.command, c.argument);
		if (c.sent[0])
		{
			EXPECT_EQ((std::vector<std::string>{c.sent, c.sent}), recorder->calls);
		}
		else
		{
			EXPECT_TRUE(recorder->calls.empty());
		}
	}

	// While stunned no skill begins, and the buttons go disabled.
	hero->SM_SetStunState(5000, nullptr, true);
	recorder->calls.clear();
	hud->MyFSCommand("HUDskill", "0");
	EXPECT_TRUE(recorder->calls.empty());
	hud->Update();
	EXPECT_FALSE(asSprite(b1)->get_enabled());
}

TEST_F(HUDLevel, SlidingCarouselTurnsOnASwipeOnceItsAnimationEnds)
{
	bindSkills(hero, 0, -1, 2);
	MenuHUDBase* layout = showStyle(2);
	MenuHUD_0* sliding = dynamic_cast<MenuHUD_0*>(layout);
	ASSERT_NE(nullptr, sliding);
	EXPECT_STREQ("menu_HUD_1", layout->GetLayoutClip()->get_name().c_str());
	EXPECT_EQ(2, sliding->GetSkillCount());
	gameswf::character* centre = clip("btn_skill1");
	gameswf::character* list = clip("list");
	ASSERT_TRUE(centre && list);
	// From slot 0: previous shows slot 0, centre slot 2, next slot 0 again.
	EXPECT_EQ(labelFrame(clip("skill3.btimg"), "skill01_mage"), frameOf(clip("skill3.btimg")));
	EXPECT_EQ(labelFrame(clip("btn_skill1.btimg"), "skill03_mage"), frameOf(clip("btn_skill1.btimg")));
	EXPECT_EQ(labelFrame(clip("skill2.btimg"), "skill01_mage"), frameOf(clip("skill2.btimg")));

	// A tap uses the skill after the selected slot.
	recorder->calls.clear();
	EXPECT_EQ(1, hud->MyFSCommand("HUDskill", "0"));
	EXPECT_EQ(1, hud->MyFSCommand("HUDskillRelease", "0"));
	EXPECT_EQ((std::vector<std::string>{"BeginSkill 2", "EndSkill 2"}), recorder->calls);
	recorder->calls.clear();
	EXPECT_EQ(1, hud->MyFSCommand("HUDskillRelease", "1")) << "handled, but nothing is sent";
	EXPECT_TRUE(recorder->calls.empty());

	struct Swipe
	{
		float from, to;
		int step;
		const char* animation;
	};
	const Swipe swipes[] = {{1000, 1040, 0, nullptr}, {1000, 1041, -1, "scroll_right"}, {1000, 959, 1, "scroll_left"}};
	for (const Swipe& s : swipes)
	{
		SCOPED_TRACE(std::to_string(s.to - s.from));
		touch(centre, RenderFX::EVENT_DRAG, s.from, 0);
		touch(centre, RenderFX::EVENT_DRAG, s.to, 0);
		EXPECT_EQ(s.step, sliding->GetScrollStep());
		if (!s.animation)
			continue;
		EXPECT_TRUE(isPlaying(list));
		EXPECT_LE(labelFrame(list, s.animation), frameOf(list));
		// A second swipe while the carousel turns is ignored.
		touch(centre, RenderFX::EVENT_DRAG, s.from, 0);
		touch(centre, RenderFX::EVENT_DRAG, s.from - 3 * (s.to - s.from), 0);
		EXPECT_EQ(s.step, sliding->GetScrollStep());
		const int before = sliding->GetSelectedSlot();
		frames(12);
		EXPECT_EQ(0, sliding->GetScrollStep());
		// One assigned slot per swipe: from 0 back to 2, or from 2 on to 0.
		EXPECT_NE(before, sliding->GetSelectedSlot());
		EXPECT_NE(-1, hero->GetSkillInSlot(sliding->GetSelectedSlot()));
	}
}

TEST_F(HUDLevel, SlidingLayoutWithOneSkillIgnoresSwipesAndWithNoneHidesItsButtons)
{
	bindSkills(hero, -1, 1, -1);
	MenuHUD_0* sliding = dynamic_cast<MenuHUD_0*>(showStyle(0));
	ASSERT_NE(nullptr, sliding);
	gameswf::character* centre = clip("btn_skill1");
	EXPECT_TRUE(centre->get_visible());
	EXPECT_FALSE(clip("skill2")->get_visible());
	EXPECT_FALSE(clip("skill3")->get_visible());
	EXPECT_EQ(labelFrame(clip("btn_skill1.btimg"), "skill02_mage"), frameOf(clip("btn_skill1.btimg")));
	touch(centre, RenderFX::EVENT_DRAG, 1000, 0);
	touch(centre, RenderFX::EVENT_DRAG, 1200, 0);
	EXPECT_EQ(0, sliding->GetScrollStep());

	// No skill in any slot: the walk over the slots ends, the buttons hide and the commands
	// send nothing.
	bindSkills(hero, -1, -1, -1);
	hud->Update();
	EXPECT_EQ(0, sliding->GetSkillCount());
	for (const char* path : {"btn_skill1", "skill2", "skill3"})
		EXPECT_FALSE(clip(path)->get_visible()) << path;
	recorder->calls.clear();
	EXPECT_EQ(1, hud->MyFSCommand("HUDskillRelease", "0"));
	EXPECT_TRUE(recorder->calls.empty());
}
