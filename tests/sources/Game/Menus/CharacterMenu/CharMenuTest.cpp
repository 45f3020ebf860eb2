// The character menu frame, its property sheets and the faery sheet in the real menu manager
// on the sample movies, with the fixture's hero as the running level's player: the
// introduction and tutorials turned by clicks on their "btn_next", the tabs lit while points
// wait, every kind of property display, and the faery commands with their "retval" answers.
#include "GameMenus.h"
#include "MenuCharMenu.h"
#include "MenuCharMenu_CharSheet.h"
#include "MenuCharMenu_FaerySheet.h"
#include "MenusDesignSupport.h"

using namespace menustest;

namespace
{
// Property ids of the hero's stat points and skill points, which the tab test drives through
// SetTotal.
const zad::s32 k_statPoints = 96;
const zad::s32 k_skillPoints = 101;

class CharMenuTest : public MenusTest
{
protected:
	void SetUp() override
	{
		MenusTest::SetUp();
		// Builds the hero that tests hand to the running level with RunLevelWith.
		MakeHero(m_hero);
		// The frame is a single shared instance, so state it keeps outlives each test; TearDown
		// pops every menu to leave it closed.
		m_frame = MenuCharMenu::GetInstance();
		ASSERT_TRUE(m_frame->IsValidMenu());
		m_movie = m_frame->GetMovie();
	}
	void TearDown() override
	{
		// m_movie stays null if SetUp stopped before reading it, so the pop is skipped then.
		if (m_movie)
			m_movie->PopAll();
		MenusTest::TearDown();
	}

	// Paths are looked up under the menu's current context, so the same name can be found in
	// different sheets.
	gameswf::character* Clip(MenuBase* menu, const char* path) { return m_movie->Find(path, menu->GetCurrentMenuContext()); }
	std::string Shown(MenuBase* menu, const char* path) { return TextOf(m_movie, Clip(menu, path)); }
	//! Clicks "btn_next" of a tutorial through the menu's event handling.
	void ClickNext(MenuBase* menu, const MenuTutorial& tutorial)
	{
		// The click goes through the menu's OnEvent, the same route a real tap on the button
		// takes.
		RenderFX::Event click = Event(tutorial.GetNextButton(), RenderFX::EVENT_CLICKED);
		menu->OnEvent(click);
	}
	//! Where a finger resting at the middle of a clip lands: the clip the movie gives the focus.
	gameswf::character* Landing(gameswf::character* clip)
	{
		// Takes the centre of the clip's absolute bounds, moves cursor 0 there and returns
		// whatever the movie then gives focus to; a cover over the clip will therefore be returned
		// instead of it.
		const GameSWFUtils::Rect r = GameSWFUtils::GetAbsoluteBoundingRect(clip);
		RenderFX::Cursor cursor;
		cursor.x = (r.left + r.right) / 2;
		cursor.y = (r.top + r.bottom) / 2;
		m_movie->UpdateCursor(cursor, 0);
		return m_movie->GetFocus(0);
	}
	//! The hero's total of a property becomes n (its base value; nothing else sets it here).
	void SetTotal(zad::s32 id, int n)
	{
		// Base values are stored scaled by 256 (3 points is 768), and RecalcProperty carries the
		// new base into the total the menus read.
		m_hero.BaseSheet().properties[id] = n * 256;
		m_hero.RecalcProperty(id);
	}
	static bool Playing(gameswf::character* clip)
	{
		// Treats the clip as a sprite; a null clip counts as not playing.
		return clip && static_cast<gameswf::sprite_instance*>(clip)->get_play_state() == gameswf::sprite_instance::PLAY;
	}
	//! Walks a tutorial through its pages: the texts from the first id on, the clip's frame
	//! following the page, and the clip hidden after the last page.
	void ExpectPages(MenuBase* menu, const MenuTutorial& tutorial, zad::s32 firstText, int pages)
	{
		// Page n must show frame n and text firstText + n; each click on "btn_next" moves on, and
		// the click after the last page hides the tutorial.
		for (int page = 0; page < pages; ++page)
		{
			ASSERT_TRUE(tutorial.IsShown()) << page;
			EXPECT_EQ(tutorial.GetPage(), page);
			EXPECT_EQ(FrameOf(tutorial.GetClip()), page);
			EXPECT_EQ(TextOf(m_movie, tutorial.GetText()), Text(firstText + page));
			ClickNext(menu, tutorial);
		}
		EXPECT_FALSE(tutorial.IsShown());
	}

	Character m_hero;
	MenuCharMenu* m_frame = nullptr;
	MenuFX* m_movie = nullptr;
};
} // namespace

TEST_F(CharMenuTest, TheIntroductionShowsOncePerSlotThroughItsSevenPages)
{
	RunLevelWith(&m_hero);
	m_rules.tutorial[MenuCharMenu::k_introFlag] = true;
	m_menus->PushMenu(m_frame);
	// The flag is only read on opening, so clearing it is what keeps the introduction from showing
	// on later openings.
	EXPECT_FALSE(m_rules.tutorial[MenuCharMenu::k_introFlag]) << "the flag is cleared as the introduction starts";
	EXPECT_EQ(Text(32821), std::string("Welcome page 1"));
	ExpectPages(m_frame, m_frame->GetIntro(), MenuCharMenu::k_introText, MenuCharMenu::k_introPages);

	// A second opening with the flag already cleared shows no introduction.
	m_menus->PopMenu(m_frame);
	m_menus->PushMenu(m_frame);
	EXPECT_FALSE(m_frame->GetIntro().IsShown());
}

TEST_F(CharMenuTest, WhileTheIntroductionShowsATapBesideItsBoxReachesNoTab)
{
	RunLevelWith(&m_hero);
	m_rules.tutorial[MenuCharMenu::k_introFlag] = true;
	m_menus->PushMenu(m_frame);
	const MenuTutorial& intro = m_frame->GetIntro();
	ASSERT_TRUE(intro.IsShown());
	gameswf::character* tab = Clip(m_frame, "btnSkillTreeTab");
	gameswf::character* close = Clip(m_frame, "btn_MENU_CLOSE");
	ASSERT_NE(nullptr, tab);
	ASSERT_NE(nullptr, close);
	// The tabs and the cross wait under the introduction's touch area; its next button answers.
	for (gameswf::character* under : {tab, close})
	{
		gameswf::character* landed = Landing(under);
		ASSERT_NE(nullptr, landed);
		// The introduction's cover, "btn_modal", takes the touch meant for the tab or the cross.
		EXPECT_STREQ("btn_modal", landed->get_name().c_str());
	}
	EXPECT_EQ(intro.GetNextButton(), Landing(intro.GetNextButton()));
	// One click per page closes the introduction, after which the same spots reach the tab and the
	// cross themselves.
	for (int page = 0; page < MenuCharMenu::k_introPages; ++page)
		ClickNext(m_frame, intro);
	ASSERT_FALSE(intro.IsShown());
	EXPECT_EQ(tab, Landing(tab));
	EXPECT_EQ(close, Landing(close));
}

TEST_F(CharMenuTest, ATipStillShownGoesWithItsMenuAndStartsOverTheNextTime)
{
	RunLevelWith(&m_hero);
	const MenuTutorial& intro = m_frame->GetIntro();
	MenuCharMenu_CharSheetStats* stats = MenuCharMenu_CharSheetStats::GetInstance();
	const MenuTutorial& statsTip = stats->GetTutorial();
	m_rules.tutorial[MenuCharMenu::k_introFlag] = true;
	m_menus->PushMenu(m_frame);
	// One click moves the introduction to its second page, index 1.
	ClickNext(m_frame, intro);
	ASSERT_TRUE(intro.IsShown());
	ASSERT_EQ(1, intro.GetPage());
	// Closed on its second page: the tip goes with the menu, and waits for the next opening.
	m_menus->PopMenu(m_frame);
	EXPECT_FALSE(intro.IsShown());
	// Closing it early sets the flag back, so the introduction is still owed.
	EXPECT_TRUE(m_rules.tutorial[MenuCharMenu::k_introFlag]);
	m_menus->PushMenu(m_frame);
	ASSERT_TRUE(intro.IsShown());
	// The reopened introduction starts again from its first page and first text.
	EXPECT_EQ(0, intro.GetPage());
	EXPECT_EQ(TextOf(m_movie, intro.GetText()), Text(MenuCharMenu::k_introText));

	// A sheet's tip over the introduction; then the menus reset as the game goes back to its
	// main menu: no tip stays over the screens that follow.
	m_rules.tutorial[MenuCharMenu_CharSheetStats::k_tutorialFlag] = true;
	m_menus->PushMenu(stats);
	ASSERT_TRUE(statsTip.IsShown());
	m_menus->PopMenu(stats);
	EXPECT_FALSE(statsTip.IsShown());
	EXPECT_TRUE(m_rules.tutorial[MenuCharMenu_CharSheetStats::k_tutorialFlag]);
	m_menus->PushMenu(stats);
	ASSERT_TRUE(statsTip.IsShown());
	// Reset followed by an update closes both tips but keeps both flags set, so each tip shows
	// again on its menu's next opening.
	m_menus->Reset();
	m_menus->Update(false);
	EXPECT_FALSE(intro.IsShown());
	EXPECT_FALSE(statsTip.IsShown());
	EXPECT_TRUE(m_rules.tutorial[MenuCharMenu::k_introFlag]);
	EXPECT_TRUE(m_rules.tutorial[MenuCharMenu_CharSheetStats::k_tutorialFlag]);
}

TEST_F(CharMenuTest, FrameKeepsTheTouchesAndSwallowsEveryEvent)
{
	m_menus->PushMenu(m_frame);
	// Pushing the frame makes the whole movie take hits.
	EXPECT_EQ(m_movie->GetInputBehavior(), RenderFX::INPUT_HIT_WHOLE_MOVIE);
	m_movie->SetInputBehavior(0);
	// Update restores that input behaviour after something else has changed it.
	m_frame->Update();
	EXPECT_EQ(m_movie->GetInputBehavior(), RenderFX::INPUT_HIT_WHOLE_MOVIE);
	for (int type : {RenderFX::EVENT_PRESS, RenderFX::EVENT_CLICKED, RenderFX::EVENT_RELEASE, RenderFX::EVENT_DRAG})
	{
		// The counter is cleared for each event type, so each type must be consumed exactly once
		// on its own.
		m_menus->m_consumed = 0;
		RenderFX::Event e = Event(m_frame->GetCurrentMenuContext(), type);
		m_frame->OnEvent(e);
		EXPECT_EQ(m_menus->m_consumed, 1) << type;
	}
	m_menus->PopMenu(m_frame);
	EXPECT_EQ(m_movie->GetInputBehavior(), 0);
}

TEST_F(CharMenuTest, TabsLightWhilePointsWait)
{
	RunLevelWith(&m_hero);
	m_menus->PushMenu(m_frame);
	gameswf::character* sheetTab = Clip(m_frame, "btnCharacterSheet");
	gameswf::character* skillTab = Clip(m_frame, "btnSkillTreeTab");
	// The frame of the tab's "highlight" label, where a lit tab starts playing.
	const int sheetLight = LabelFrame(sheetTab, "highlight");
	ASSERT_GE(sheetLight, 0);
	// The movie's frames run the menu's update too: without points the tabs come to rest.
	auto settle = [&] {
		SetTotal(k_statPoints, 0);
		SetTotal(k_skillPoints, 0);
		// Twenty updates of 40 give any highlight still playing from an earlier case time to stop.
		for (int i = 0; i < 20; ++i)
			m_movie->Update(40);
		ASSERT_FALSE(Playing(sheetTab));
		ASSERT_FALSE(Playing(skillTab));
	};
	settle();

	const struct
	{
		int statPoints, skillPoints;
		bool sheetLit, skillLit;
	} cases[] = {{3, 0, true, false}, {0, 2, false, true}, {1, 1, true, true}, {0, 0, false, false}};
	for (const auto& c : cases)
	{
		SetTotal(k_statPoints, c.statPoints);
		SetTotal(k_skillPoints, c.skillPoints);
		// Confirms that SetTotal reached the total that PROPS_GetInt reads, which the menu's
		// update checks.
		ASSERT_EQ(m_hero.PROPS_GetInt(k_statPoints), c.statPoints);
		m_frame->Update();
		EXPECT_EQ(Playing(sheetTab), c.sheetLit) << c.statPoints << " " << c.skillPoints;
		EXPECT_EQ(Playing(skillTab), c.skillLit) << c.statPoints << " " << c.skillPoints;
		if (c.sheetLit)
		{
			EXPECT_EQ(FrameOf(sheetTab), sheetLight);
			// While it plays the tab is left alone.
			m_movie->Update(40);
			const int playing = FrameOf(sheetTab);
			EXPECT_NE(playing, sheetLight);
			m_frame->Update();
			EXPECT_EQ(FrameOf(sheetTab), playing);
			// Stopped with points still waiting: the next update lights it again.
			GameSWFUtils::GotoFrame(sheetTab, 0);
			ASSERT_FALSE(Playing(sheetTab));
			m_frame->Update();
			EXPECT_TRUE(Playing(sheetTab));
			EXPECT_EQ(FrameOf(sheetTab), sheetLight);
		}
		// Clears both point counts and waits for rest, so the next case starts with both tabs
		// stopped.
		settle();
	}
}

TEST_F(CharMenuTest, TwoHandedFlagIsWrittenOnlyWithAPlayer)
{
	m_movie->SetMember("_root", "IsATwoHandedEquipped", "unset");
	m_menus->PushMenu(m_frame);
	// With no running level, pushing the frame leaves the root variable as it was.
	EXPECT_EQ(Root(m_movie, "IsATwoHandedEquipped"), "unset");
	m_menus->PopMenu(m_frame);
	RunLevelWith(&m_hero);
	m_menus->PushMenu(m_frame);
	// With the hero as player, the frame writes "0" to the root variable.
	EXPECT_EQ(Root(m_movie, "IsATwoHandedEquipped"), "0");
}

TEST_F(CharMenuTest, SheetsBindEveryKindOfPropertyDisplayOnce)
{
	MenuCharMenu_CharSheetStats* stats = MenuCharMenu_CharSheetStats::GetInstance();
	MenuCharMenu_CharSheet* main = MenuCharMenu_CharSheet::GetInstance();
	ASSERT_TRUE(stats->IsValidMenu() && main->IsValidMenu());
	const struct
	{
		MenuBase* sheet;
		const char* clip;
		MenuCharMenu_CharSheetBase::Binding binding;
	} cases[] = {
		{main, "cp_KillCount", MenuCharMenu_CharSheetBase::k_text},
		{main, "cp_Level", MenuCharMenu_CharSheetBase::k_valueChild},
		{stats, "cpb_Stat_Strength", MenuCharMenu_CharSheetBase::k_valueChild},
		{stats, "cpi_Stat_Points", MenuCharMenu_CharSheetBase::k_frame},
		{stats, "cpx_Ornament", MenuCharMenu_CharSheetBase::k_unbound},
	};
	for (const auto& c : cases)
	{
		gameswf::character* clip = Clip(c.sheet, c.clip);
		ASSERT_NE(clip, nullptr) << c.clip;
		gameswf::character* value = nullptr;
		// Classify reports how a clip is bound and fills the out value only for the value-child
		// kind; the last assertion checks both halves of that rule.
		EXPECT_EQ(MenuCharMenu_CharSheetBase::Classify(m_movie, clip, &value), c.binding) << c.clip;
		EXPECT_EQ(value != nullptr, c.binding == MenuCharMenu_CharSheetBase::k_valueChild) << c.clip;
	}
	// Stats: four stats and the points with their "value", the pips; not the ornament.
	EXPECT_EQ(stats->GetFieldCount(), 6u);
	// Main: nine displays with "value" and the bare kill count.
	EXPECT_EQ(main->GetFieldCount(), 10u);
}

TEST_F(CharMenuTest, DisplaysShowFramesPercentagesAndNumbers)
{
	RunLevelWith(&m_hero);
	MenuCharMenu_CharSheetDefense* defense = MenuCharMenu_CharSheetDefense::GetInstance();
	MenuCharMenu_CharSheetStats* stats = MenuCharMenu_CharSheetStats::GetInstance();
	MenuCharMenu_CharSheet* main = MenuCharMenu_CharSheet::GetInstance();
	m_menus->PushMenu(defense);
	std::string over1000;
	// Numbers above 1000 are formatted through the string manager with "^d", so the expected text
	// carries the same grouping as the sheet's.
	m_strings->parse(over1000, "^d", 1001);
	std::string kills;
	m_strings->parse(kills, "^d", 1500);
	const struct
	{
		MenuBase* sheet;
		const char* path;
		std::string shown;
	} cases[] = {
		{defense, "cpp_Rating_Dodge.value", "25%"},
		{defense, "cpp_Rating_Block.value", "1000%"},
		{defense, "cp_Physical_Armor.value", "999"},
		{defense, "cp_Rating_Defense.value", over1000},
		// The main sheet is refreshed with every sub-sheet.
		{main, "cp_Level.value", "2"},
		{main, "cp_Stat_Points.value", "3"},
		{main, "cp_KillCount", kills},
	};
	for (const auto& c : cases)
		EXPECT_EQ(Shown(c.sheet, c.path), c.shown) << c.path;
	m_menus->PushMenu(stats);
	// The points display shows the hero's 3 stat points as frame 3.
	EXPECT_EQ(FrameOf(Clip(stats, "cpi_Stat_Points")), 3);
	EXPECT_EQ(Shown(stats, "cpb_Stat_Strength.value"), "10");
}

TEST_F(CharMenuTest, SpendingAStatPointRefreshesTheStatsAndTheMainSheet)
{
	RunLevelWith(&m_hero);
	MenuCharMenu_CharSheetStats* stats = MenuCharMenu_CharSheetStats::GetInstance();
	MenuCharMenu_CharSheet* main = MenuCharMenu_CharSheet::GetInstance();
	m_menus->PushMenu(stats);
	ASSERT_EQ(Shown(stats, "cpb_Stat_Strength.value"), "10");
	const struct
	{
		// A pointer to the Character method that spends one point on a stat.
		void (Character::*spend)();
		const char* path;
		const char* value;
		int pointsLeft;
	} spends[] = {{&Character::IncStatStr, "cpb_Stat_Strength.value", "11", 2},
				  {&Character::IncStatDex, "cpb_Stat_Dexterity.value", "5", 1},
				  {&Character::IncStatNrg, "cpb_Stat_Energy.value", "7", 0},
				  // No point left: nothing changes.
				  {&Character::IncStatEnd, "cpb_Stat_Endurance.value", "5", 0}};
	for (const auto& s : spends)
	{
		(m_hero.*s.spend)();
		// One refresh of the stats sheet also updates the main sheet's point count, as the next
		// checks show.
		stats->updateValues();
		EXPECT_EQ(Shown(stats, s.path), s.value) << s.path;
		EXPECT_EQ(Shown(stats, "cp_Stat_Points.value"), std::to_string(s.pointsLeft));
		EXPECT_EQ(Shown(main, "cp_Stat_Points.value"), std::to_string(s.pointsLeft));
		EXPECT_EQ(FrameOf(Clip(stats, "cpi_Stat_Points")), s.pointsLeft);
	}
}

TEST_F(CharMenuTest, WithoutAPlayerTheSheetsKeepWhatTheyShowed)
{
	MenuCharMenu_CharSheetDefense* defense = MenuCharMenu_CharSheetDefense::GetInstance();
	// The text is set before the push, and a push without a running level keeps it.
	m_movie->SetText(Clip(defense, "cpp_Rating_Dodge.value"), "before", false);
	m_menus->PushMenu(defense);
	EXPECT_EQ(Shown(defense, "cpp_Rating_Dodge.value"), "before");
}

TEST_F(CharMenuTest, StatsTutorialShowsOnceWhenRaisedAndAnySheetClearsTheLevelUpFlag)
{
	RunLevelWith(&m_hero);
	MenuCharMenu_CharSheetStats* stats = MenuCharMenu_CharSheetStats::GetInstance();
	m_rules.tutorial[MenuCharMenu_CharSheetStats::k_tutorialFlag] = true;
	// The level-up flag is also cleared when the stats sheet opens.
	m_rules.tutorial[MenuCharMenu_CharSheetBase::k_levelUpFlag] = true;
	m_menus->PushMenu(stats);
	EXPECT_FALSE(m_rules.tutorial[MenuCharMenu_CharSheetStats::k_tutorialFlag]);
	EXPECT_FALSE(m_rules.tutorial[MenuCharMenu_CharSheetBase::k_levelUpFlag]);
	// The stats tutorial has two pages.
	ExpectPages(stats, stats->GetTutorial(), MenuCharMenu_CharSheetStats::k_tutorialText, 2);
	m_menus->PopMenu(stats);
	m_menus->PushMenu(stats);
	EXPECT_FALSE(stats->GetTutorial().IsShown());

	m_rules.tutorial[MenuCharMenu_CharSheetBase::k_levelUpFlag] = true;
	// Opening a different sheet, the magic one, clears a newly set level-up flag in the same way.
	m_menus->PushMenu(MenuCharMenu_CharSheetMagic::GetInstance());
	EXPECT_FALSE(m_rules.tutorial[MenuCharMenu_CharSheetBase::k_levelUpFlag]);
}

// ---- faery sheet --------------------------------------------------------------------------

namespace
{
class FaerySheetTest : public CharMenuTest
{
protected:
	void SetUp() override
	{
		CharMenuTest::SetUp();
		m_sheet = MenuCharMenu_FaerySheet::GetInstance();
		ASSERT_TRUE(m_sheet->IsValidMenu());
		// Four faery slots: the first two unlocked.
		m_hero.m_faeries.assign(4, Character::FaeryEntry{0, 1});
		// A state of 1 marks slots 0 and 1 as unlocked; the other two keep the state from the
		// initialiser.
		m_hero.m_faeries[0].state = 1;
		m_hero.m_faeries[1].state = 1;
		// The stored id counts from 0, while the commands use faery numbers from 1, so id 0 is
		// answered as "1".
		m_hero.m_faeryId = 0;
	}
	MenuCharMenu_FaerySheet* m_sheet = nullptr;
};
} // namespace

TEST_F(FaerySheetTest, CommandsAnswerInRetvalAndRefuseFaeriesOutsideTheUnlockedSlots)
{
	RunLevelWith(&m_hero);
	const struct
	{
		const char* command;
		const char* argument;
		const char* retval;
		int activeAfter;
	} rows[] = {
		{"GetActiveFaery", "", "1", 0},
		{"GetIsFaeryUnlocked", "1", "1", 0},
		{"GetIsFaeryUnlocked", "2", "1", 0},
		{"GetIsFaeryUnlocked", "3", "0", 0},
		{"GetIsFaeryUnlocked", "5", "0", 0},
		{"GetIsFaeryUnlocked", "0", "0", 0},
		{"GetIsFaeryUnlocked", "x", "0", 0},
		{"SetActiveFaery", "2", "", 1},
		{"GetActiveFaery", "", "2", 1},
		{"SetActiveFaery", "3", "", 1},	 // locked
		{"SetActiveFaery", "5", "", 1},	 // beyond the slots
		{"SetActiveFaery", "0", "", 1},	 // faery numbers start at 1
		{"SetActiveFaery", "-4", "", 1},
		{"SetActiveFaery", "", "", 1},
		{"SetActiveFaery", "1", "", 0},
		{"GetActiveFaery", "", "1", 0},
	};
	for (const auto& r : rows)
	{
		// The Command helper returns the "retval" the command left, which for SetActiveFaery is
		// empty.
		EXPECT_EQ(Command(m_sheet, r.command, r.argument), r.retval) << r.command << " " << r.argument;
		EXPECT_EQ(m_hero.GetFaeryId(), r.activeAfter) << r.command << " " << r.argument;
	}
	// The "AllFaeries" option unlocks every one of the four slots, but a number beyond them is
	// still refused.
	m_rules.options["AllFaeries"] = true;
	EXPECT_EQ(Command(m_sheet, "GetIsFaeryUnlocked", "4"), "1");
	EXPECT_EQ(Command(m_sheet, "GetIsFaeryUnlocked", "5"), "0");
	Command(m_sheet, "SetActiveFaery", "4");
	// Faery number 4 becomes id 3.
	EXPECT_EQ(m_hero.GetFaeryId(), 3);
}

TEST_F(FaerySheetTest, WithoutALevelTheCommandsAreNotHandled)
{
	// Without a running level each faery command returns 0 and the id stays 0; an unknown name
	// also returns 0.
	for (const char* command : {"SetActiveFaery", "GetActiveFaery", "GetIsFaeryUnlocked"})
		EXPECT_EQ(m_sheet->MyFSCommand(command, "2"), 0) << command;
	EXPECT_EQ(m_hero.GetFaeryId(), 0);
	EXPECT_EQ(m_sheet->MyFSCommand("NoSuchCommand", ""), 0);
}

TEST_F(FaerySheetTest, TheMoviesButtonsFollowTheAnswers)
{
	RunLevelWith(&m_hero);
	// Id 1 is faery number 2, which should show as activated.
	m_hero.m_faeryId = 1;
	m_menus->PushMenu(m_sheet);
	// Three movie updates give the sheet's "onPush" script time to ask its questions and move the
	// buttons.
	for (int i = 0; i < 3; ++i)
		m_movie->Update(40);
	// The sheet's "onPush" asks for each faery and the active one; locked faeries are disabled.
	const struct
	{
		const char* button;
		const char* label;
	} cases[] = {{"btn_FAERY_2", "activated"}, {"btn_FAERY_3", "disabled"}, {"btn_FAERY_4", "disabled"}};
	for (const auto& c : cases)
	{
		gameswf::character* b = Clip(m_sheet, c.button);
		const int at = FrameOf(b);
		const int label = LabelFrame(b, c.label);
		// A button may already have played a few frames past its label, so any of the first four
		// frames from the label counts.
		EXPECT_TRUE(at >= label && at < label + 4) << c.button << " at " << at << ", " << c.label << " at " << label;
	}
}

TEST_F(FaerySheetTest, TutorialShowsItsThreePagesOnceAfterTheSecondFaery)
{
	RunLevelWith(&m_hero);
	m_menus->PushMenu(m_sheet);
	// With the flag clear, the faery tutorial stays hidden.
	EXPECT_FALSE(m_sheet->GetTutorial().IsShown());
	m_menus->PopMenu(m_sheet);
	m_rules.tutorial[MenuCharMenu_FaerySheet::k_tutorialFlag] = true;
	m_menus->PushMenu(m_sheet);
	// Opening with the flag set clears it and shows three pages; a further opening then shows
	// nothing.
	EXPECT_FALSE(m_rules.tutorial[MenuCharMenu_FaerySheet::k_tutorialFlag]);
	ExpectPages(m_sheet, m_sheet->GetTutorial(), MenuCharMenu_FaerySheet::k_tutorialText, 3);
	m_menus->PopMenu(m_sheet);
	m_menus->PushMenu(m_sheet);
	EXPECT_FALSE(m_sheet->GetTutorial().IsShown());
}
