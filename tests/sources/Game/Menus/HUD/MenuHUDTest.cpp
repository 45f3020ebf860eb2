// The in-game display over the first level: its show count and styles, the bars, the potion
// button, the message queue and the HUD movie's commands with their effect on the hero.
#include "HUDTestSupport.h"

#include "AICharacter.h"
#include "ObjectManager.h"
#include "gameswf_edit_text.h"

#include <cstring>

using namespace hudtest;

namespace
{
std::string textOf(gameswf::character* c)
{
	return c && c->is(gameswf::character::EDIT_TEXT) ? static_cast<gameswf::edit_text_character*>(c)->get_text()
													  : std::string("(no field)");
}

std::vector<std::string> queued(const MenuHUDBase* layout)
{
	std::vector<std::string> out;
	for (const MenuHUDBase::status_item& item : layout->GetMessages())
		out.push_back(item.text + "/" + std::to_string(item.colour));
	return out;
}

// Properties of the total sheet (8.8).
const zad::s32 k_hp = 25, k_maxHp = 26, k_mp = 29, k_maxMp = 30, k_xp = 22, k_xpNext = 23;

void setPools(Character* c, zad::s32 hp, zad::s32 maxHp, zad::s32 mp, zad::s32 maxMp)
{
	c->TotalSheet().properties[k_hp] = hp;
	c->TotalSheet().properties[k_maxHp] = maxHp;
	c->TotalSheet().properties[k_mp] = mp;
	c->TotalSheet().properties[k_maxMp] = maxMp;
}
} // namespace

TEST_F(HUDLevel, TheLevelShowsTheDisplayAndShowsAndHidesAreCounted)
{
	EXPECT_TRUE(hud->IsVisible()) << "the loaded level shows the display";
	EXPECT_EQ(1, hud->m_showCount);
	ASSERT_NE(nullptr, hud->GetCurrentLayout());
	hud->Show();
	hud->Hide();
	EXPECT_TRUE(hud->IsVisible()) << "two shows and one hide keep it up";
	EXPECT_TRUE(hud->GetCurrentLayout()->GetLayoutClip()->get_visible());
	hud->Hide();
	EXPECT_FALSE(hud->IsVisible());
	EXPECT_EQ(nullptr, hud->GetCurrentLayout());
	EXPECT_EQ(-1, hud->GetCurrentStyle());
	// Without a layout the in-game menu does not open, and events are still swallowed.
	hud->OpenIGM();
	RenderFX::Event event;
	hud->OnEvent(event);
	EXPECT_EQ(nullptr, hud->GetCurrentLayout());
	hud->Show();
	EXPECT_TRUE(hud->IsVisible());
}

TEST_F(HUDLevel, HUDStyleChoosesTheLayoutAndItsSkillButtons)
{
	struct Row
	{
		int option;
		int style;
		const char* clip;
		bool sliding;
	};
	const Row rows[] = {{0, 0, "menu_HUD_0", true}, {1, 1, "menu_HUD_2", false}, {2, 2, "menu_HUD_1", true},
						{3, 3, "menu_HUD_3", false}, {4, 0, "menu_HUD_0", true}, {-1, 0, "menu_HUD_0", true},
						{1000000, 0, "menu_HUD_0", true}};
	MenuHUDBase* previous = nullptr;
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.option);
		MenuHUDBase* layout = showStyle(row.option);
		ASSERT_NE(nullptr, layout);
		EXPECT_EQ(row.style, hud->GetCurrentStyle());
		EXPECT_STREQ(row.clip, layout->GetLayoutClip()->get_name().c_str());
		EXPECT_EQ(row.sliding, dynamic_cast<MenuHUDSkillSlide*>(layout) != nullptr);
		EXPECT_EQ(!row.sliding, dynamic_cast<MenuHUDSkillClick*>(layout) != nullptr);
		EXPECT_TRUE(layout->GetLayoutClip()->get_visible());
		if (previous && previous != layout)
		{
			EXPECT_FALSE(previous->GetLayoutClip()->get_visible()) << "the old layout hides";
		}
		previous = layout;
	}
}

TEST_F(HUDLevel, BarsRiseOnePerCentAFrameAndAHitDropsHealthAtOnce)
{
	showStyle(1);
	setPools(hero, 60 << 8, 100 << 8, 30 << 8, 50 << 8);
	hero->TotalSheet().properties[k_xp] = 10 << 8;
	hero->TotalSheet().properties[k_xpNext] = 40 << 8;
	MenuHUDBase::s_prevHp = MenuHUDBase::s_prevMp = MenuHUDBase::s_prevXp = 0;
	gameswf::character* hp = clip("player.bar_hp");
	gameswf::character* mp = clip("player.bar_mp");
	gameswf::character* xp = clip("player.bar_xp");
	for (int update = 1; update <= 70; ++update)
	{
		hud->Update();
		ASSERT_EQ(std::min(update, 60), frameOf(hp)) << update;
		ASSERT_EQ(std::min(update, 60), frameOf(mp)) << update;
		ASSERT_EQ(std::min(update, 25), frameOf(xp)) << update;
	}
	// A hit takes the bar down at once; experience creeps down.
	hero->TotalSheet().properties[k_hp] = 20 << 8;
	hero->TotalSheet().properties[k_xp] = 0;
	hud->Update();
	EXPECT_EQ(20, frameOf(hp));
	EXPECT_EQ(24, frameOf(xp));
	// Large pools: 90,000 of 100,000 points is 90 per cent (the 8.8 values times 100 pass
	// 32 bits).
	setPools(hero, 90000 << 8, 100000 << 8, 0, 0);
	MenuHUDBase::s_prevHp = 100;
	hud->Update();
	EXPECT_EQ(90, frameOf(hp));
	EXPECT_EQ(0, frameOf(mp)) << "no mana pool shows empty";
}

TEST_F(HUDLevel, PotionHighlightReplaysAtFourteenPerCentNotAtFifteen)
{
	showStyle(0);
	gameswf::character* potion = clip("btn_potion");
	ASSERT_NE(nullptr, potion);
	const int highlight = labelFrame(potion, "highlight");
	ASSERT_GE(highlight, 0);
	struct Row
	{
		zad::s32 hp;
		bool highlighted;
	};
	for (const Row& row : {Row{15, false}, Row{14, true}, Row{1, true}})
	{
		SCOPED_TRACE(row.hp);
		GameSWFUtils::GotoFrame(potion, 0);
		setPools(hero, row.hp << 8, 100 << 8, 10 << 8, 10 << 8);
		hud->Update();
		EXPECT_EQ(row.highlighted, isPlaying(potion) && frameOf(potion) >= highlight);
		if (!row.highlighted)
			continue;
		// Once the highlight has played out, the next update plays it again.
		frames(20);
		GameSWFUtils::GotoFrame(potion, 0);
		hud->Update();
		EXPECT_TRUE(isPlaying(potion));
		EXPECT_EQ(highlight, frameOf(potion));
	}
	// Full health and mana disable the button; no mana pool never counts as full.
	setPools(hero, 100 << 8, 100 << 8, 10 << 8, 10 << 8);
	hud->Update();
	EXPECT_FALSE(asSprite(potion)->get_enabled());
	setPools(hero, 100 << 8, 100 << 8, 0, 0);
	hud->Update();
	EXPECT_EQ(hero->HasPotion(), asSprite(potion)->get_enabled());
}

TEST_F(HUDLevel, MessagesQueueNewestFirstAndTheLastColourBehindTheRest)
{
	MenuHUDBase* layout = showStyle(3);
	ASSERT_NE(nullptr, layout);
	while (!layout->GetMessages().empty())
		frames(1);
	hud->AddStatusMessage(-2, "%s", "last");
	hud->AddStatusMessage(4, "%s", "status");
	hud->AddMessage("plain");
	hud->AddStatusMessage(-2, "%s", "very last");
	EXPECT_EQ((std::vector<std::string>{"plain/-1", "status/4", "last/-2", "very last/-2"}), queued(layout));
	// The inventory-full notice is queued once while it stands first or last.
	hud->ShowInventoryFull();
	const std::string full = queued(layout).front();
	hud->ShowInventoryFull();
	EXPECT_EQ(5u, layout->GetMessages().size());
	EXPECT_EQ(full, queued(layout).front());

	// One message per finished scroll, the front first.
	gameswf::character* scroller = clip("itemname_text");
	gameswf::character* info = clip("itemname_text.infotext");
	std::vector<std::string> shown;
	for (int frame = 0; frame < 400 && !layout->GetMessages().empty(); ++frame)
	{
		const size_t before = layout->GetMessages().size();
		frames(1);
		if (layout->GetMessages().size() < before)
		{
			EXPECT_TRUE(isPlaying(scroller));
			shown.push_back(textOf(info) + (info->get_visible() ? "" : " (hidden)"));
		}
	}
	ASSERT_EQ(5u, shown.size());
	EXPECT_EQ("plain", shown[1]);
	EXPECT_EQ("status", shown[2]);
	EXPECT_EQ("last (hidden)", shown[3]);
	EXPECT_EQ("very last (hidden)", shown[4]);
	// Taken from the queue, the notice may be queued again.
	hud->ShowInventoryFull();
	EXPECT_EQ(1u, layout->GetMessages().size());
}

TEST_F(HUDLevel, StatusMessagesTakeTheNameAsTextAndCutItToTheBuffer)
{
	MenuHUDBase* layout = showStyle(0);
	// An item name with format codes shows as it stands.
	hud->AddStatusMessage(2, "%s", "Ring of 100%s %n%d");
	ASSERT_FALSE(layout->GetMessages().empty());
	EXPECT_EQ("Ring of 100%s %n%d", layout->GetMessages().front().text);
	// A name longer than the buffer is cut to 255 bytes.
	const std::string longName(400, 'x');
	hud->AddStatusMessage("%s", longName.c_str());
	EXPECT_EQ(std::string(255, 'x'), layout->GetMessages().front().text);
	EXPECT_EQ(MenuHUD::k_defaultStatusColour, layout->GetMessages().front().colour);
	// Without a layout the text is formatted and dropped.
	hud->m_showCount = 1;
	hud->Hide();
	hud->AddStatusMessage(2, "%s", "dropped");
	EXPECT_EQ(std::string(255, 'x'), layout->GetMessages().front().text);
}

TEST_F(HUDLevel, AttackInteractSpellAndPotionCommandsReachTheHero)
{
	showStyle(1);
	struct Row
	{
		const char* command;
		std::vector<std::string> calls;
	};
	// The grunt stands far off: "attack" finds no enemy in sight and swings at nothing;
	// nothing in reach while idle, "interact" swings too.
	const Row rows[] = {{"HUDspell", {"HeadToward null", "BeginCast"}},
						{"HUDspellRelease", {"EndCast"}},
						{"HUDpotion", {"UsePotion"}},
						{"HUDinteract", {"Attack null"}}};
	for (const Row& row : rows)
	{
		SCOPED_TRACE(row.command);
		hero->SM_SetIdleState(false, nullptr);
		hero->m_interest = nullptr;
		recorder->calls.clear();
		EXPECT_EQ(1, hud->MyFSCommand(row.command, ""));
		EXPECT_EQ(row.calls, recorder->calls);
	}
	// While the hero walks, "interact" with nothing in reach does nothing.
	hero->GetController()->MoveTo(hero->GetPosition() + Point3D<float>(600, 0, 0));
	for (int frame = 0; frame < 5 && !hero->SM_IsMoving(); ++frame)
		frames(1);
	ASSERT_TRUE(hero->SM_IsMoving());
	hero->m_interest = nullptr;
	recorder->calls.clear();
	EXPECT_EQ(1, hud->MyFSCommand("HUDinteract", ""));
	EXPECT_TRUE(recorder->calls.empty());

	// "HUDattack" takes the nearest enemy when the hero has no target.
	Character* grunt = dynamic_cast<Character*>(app.m_objectManager->GetObjectByName("Monster01", false).GetObject());
	ASSERT_NE(nullptr, grunt);
	hero->AI_SetTarget(nullptr);
	hero->SetPosition(grunt->GetPosition() + Point3D<float>(150, 0, 0));
	recorder->calls.clear();
	EXPECT_EQ(1, hud->MyFSCommand("HUDattack", ""));
	EXPECT_EQ((std::vector<std::string>{"Attack Monster01"}), recorder->calls);
	EXPECT_EQ(grunt, hero->AI_GetTarget());
	EXPECT_FALSE(hero->m_stickyTarget);

	// Stunned, the attack goes on to the generic handler and reaches nobody.
	hero->SM_SetStunState(5000, nullptr, true);
	recorder->calls.clear();
	hud->MyFSCommand("HUDattack", "");
	hud->MyFSCommand("HUDspell", "");
	EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(HUDLevel, TargetPanelNamesTheEnemyAndTheBoss)
{
	showStyle(0);
	struct Row
	{
		const char* name;
		const char* panel;
	};
	for (const Row& row : {Row{"Monster01", "enemy"}, Row{"Boss01", "boss"}})
	{
		SCOPED_TRACE(row.name);
		Character* target = dynamic_cast<Character*>(app.m_objectManager->GetObjectByName(row.name, false).GetObject());
		ASSERT_NE(nullptr, target);
		hero->AI_SetTarget(target);
		hud->Update();
		for (const char* panel : {"enemy", "boss", "npc"})
		{
			gameswf::character* c = clip(panel);
			const bool shown = std::strcmp(panel, row.panel) == 0;
			EXPECT_EQ(shown ? labelFrame(c, "show") : 0, frameOf(c)) << panel;
		}
	}
	hero->AI_SetTarget(nullptr);
	hud->Update();
	EXPECT_EQ(0, frameOf(clip("enemy")));
	EXPECT_EQ(0, frameOf(clip("boss")));
}

TEST_F(HUDLevel, LevelUpNoticePlaysOnTheCurrentLayout)
{
	showStyle(2);
	gameswf::character* notice = clip("Level_up");
	ASSERT_NE(nullptr, notice);
	GameSWFUtils::GotoFrame(notice, 0);
	ASSERT_FALSE(isPlaying(notice));
	hud->ShowLevelUp();
	EXPECT_TRUE(isPlaying(notice));
	EXPECT_EQ(labelFrame(notice, "show"), frameOf(notice));
}
