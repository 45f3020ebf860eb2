// The skill tree sheet in the real menu manager on the sample movies, with the fixture's hero
// as a warrior whose skill list (menus_design_data.py) holds an active skill, a passive one,
// one above the hero's level, an untrained one and one at the highest level: the markers and
// texts of each state, the button members the movie reads, the commands with their results,
// the slot images, the drag of a skill onto a slot through the movie's own drop script, the
// selection kept in the movie and the five-page tutorial.
#include "Character.h"
#include "DragAndDrop.h"
#include "MenuCharMenu_SkillTreeSheet.h"
#include "MenuList.h"
#include "MenusDesignSupport.h"

using namespace menustest;

namespace
{
// The hero's skills (entries of its skill list).
const int k_bash = 0;	  // active, level 3, in slot 0
const int k_passive = 1;  // passive, level 2
const int k_locked = 2;	  // needs character level 5
const int k_untrained = 3; // available, level 0
const int k_mastered = 4; // level 10
const int k_skills = 5;
const zad::s32 k_warriorRow = 83;
const zad::s32 k_skillPoints = 101;

class SkillTreeTest : public MenusTest
{
protected:
	void SetUp() override
	{
		MenusTest::SetUp();
		m_sheet = MenuCharMenu_SkillTreeSheet::GetInstance();
		ASSERT_TRUE(m_sheet->IsValidMenu());
		m_movie = m_sheet->GetMovie();
		MakeHero(m_hero);
		m_hero.m_templateRow = k_warriorRow;
		m_hero.LoadSkills();
		ASSERT_EQ(m_hero.GetNumSkillEntries(), k_skills);
		ASSERT_EQ(m_hero.GetSkillInSlot(0), k_bash);
		const int levels[k_skills] = {3, 2, 0, 0, 10};
		for (int i = 0; i < k_skills; ++i)
			m_hero.m_skills[static_cast<size_t>(i)].level = static_cast<zad::s16>(levels[i]);
		RunLevelWith(&m_hero);
	}
	void TearDown() override
	{
		if (m_movie)
			m_movie->PopAll();
		MenusTest::TearDown();
	}

	void Open() { m_menus->PushMenu(m_sheet); }
	gameswf::character* Clip(const char* path) { return m_movie->Find(path, m_sheet->GetCurrentMenuContext()); }
	std::string Shown(const char* path) { return TextOf(m_movie, Clip(path)); }
	bool Visible(const char* path)
	{
		gameswf::character* clip = Clip(path);
		return clip && clip->get_visible();
	}
	const CharSkillButton& Button(int skill) { return m_sheet->GetSkillButtons()[static_cast<size_t>(skill)]; }
	//! An ActionScript member of a clip as text ("undefined" when absent).
	static std::string Member(gameswf::character* clip, const char* name)
	{
		gameswf::as_value v;
		if (!clip || !clip->get_member(gameswf::tu_stringi(name), &v))
			return "undefined";
		return v.to_string();
	}
	//! The sprite stands on the frame of the label.
	static bool OnLabel(gameswf::character* clip, const char* label)
	{
		const int frame = LabelFrame(clip, label);
		return frame >= 0 && FrameOf(clip) == frame;
	}
	void SetSkillPoints(int n)
	{
		m_hero.BaseSheet().properties[k_skillPoints] = n * 256;
		m_hero.RecalcProperty(k_skillPoints);
	}
	//! Sends an event of the type on the clip to the sheet at a point of the clip's space.
	void Send(gameswf::character* clip, int type, float x = 0, float y = 0)
	{
		RenderFX::Event e = Event(clip, type);
		e.cursor.x = x;
		e.cursor.y = y;
		e.cursor.pressed = type == RenderFX::EVENT_RELEASE ? 0 : 1;
		m_sheet->OnEvent(e);
	}
	static float CentreX(const GameSWFUtils::Rect& r) { return (r.left + r.right) / 2; }
	static float CentreY(const GameSWFUtils::Rect& r) { return (r.top + r.bottom) / 2; }
	//! Drags the clip with two drag events so that its centre ends on the target's centre: a
	//! drag step moves the clip by the finger's point less its own half size, so the first
	//! step (at the point 0, 0) measures that offset.
	void DragOnto(gameswf::character* clip, gameswf::character* target)
	{
		const GameSWFUtils::Rect start = GameSWFUtils::GetAbsoluteBoundingRect(clip);
		Send(clip, RenderFX::EVENT_DRAG, 0, 0);
		const GameSWFUtils::Rect at = GameSWFUtils::GetAbsoluteBoundingRect(clip);
		const GameSWFUtils::Rect to = GameSWFUtils::GetAbsoluteBoundingRect(target);
		const float offsetX = CentreX(at) - CentreX(start), offsetY = CentreY(at) - CentreY(start);
		Send(clip, RenderFX::EVENT_DRAG, (CentreX(to) - CentreX(at) - offsetX) * 20,
			 (CentreY(to) - CentreY(at) - offsetY) * 20);
	}

	Character m_hero;
	MenuCharMenu_SkillTreeSheet* m_sheet = nullptr;
	MenuFX* m_movie = nullptr;
};
} // namespace

TEST_F(SkillTreeTest, EachSkillStateShowsItsMarkerAndLevelTexts)
{
	Open();
	const struct
	{
		int skill;
		const char* name;
		bool needsPoints, unlockedAt, maxLevel;
		const char* current;
		const char* next;
		const char* count;
		bool untrained, locked;
	} cases[] = {
		{k_untrained, "Taunt", true, false, false, "", "Rank 1", "", true, false},
		{k_locked, "Whirlwind", false, true, false, "", "", "", true, true},
		{k_mastered, "Cleave", false, false, true, "Rank 10", "", "10", false, false},
		{k_bash, "Shield bash", false, false, false, "Rank 3", "Rank 4", "3", false, false},
		{k_passive, "Toughness", false, false, false, "Rank 2", "Rank 3", "2", false, false},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(m_sheet->MyFSCommand("SetSelectedSkill", std::to_string(c.skill).c_str()), 1);
		EXPECT_EQ(Shown("SKILL_NAME.text"), c.name) << c.skill;
		EXPECT_EQ(Shown("skill_description.text"), std::string(c.name) + " described") << c.skill;
		EXPECT_EQ(Visible("needs_points"), c.needsPoints) << c.skill;
		EXPECT_EQ(Visible("unlocked_at"), c.unlockedAt) << c.skill;
		EXPECT_EQ(Visible("max_level"), c.maxLevel) << c.skill;
		EXPECT_EQ(Shown("current_skill_description.text"), c.current) << c.skill;
		EXPECT_EQ(Shown("next_skill_description.text"), c.next) << c.skill;
		EXPECT_EQ(TextOf(m_movie, Button(c.skill).count), c.count) << c.skill;
		EXPECT_EQ(Button(c.skill).untrained->get_visible(), c.untrained) << c.skill;
		EXPECT_EQ(Button(c.skill).locked->get_visible(), c.locked) << c.skill;
	}
	m_sheet->MyFSCommand("SetSelectedSkill", "2");
	EXPECT_EQ(Shown("unlocked_at.text"), "Unlocked at level 5");
}

TEST_F(SkillTreeTest, ButtonsCarryTheirIndexAvailabilityAndDragLock)
{
	Open();
	ASSERT_EQ(m_sheet->GetSkillButtons().size(), 15u);
	ASSERT_EQ(m_sheet->GetSlotButtons().size(), 3u);
	for (size_t i = 0; i < m_sheet->GetSkillButtons().size(); ++i)
	{
		char name[32];
		std::snprintf(name, sizeof(name), "btn_skill%02d_dragable", static_cast<int>(i) + 1);
		EXPECT_EQ(m_sheet->GetSkillButtons()[i].clip->get_name(), name);
		EXPECT_EQ(Member(m_sheet->GetSkillButtons()[i].clip, "skillid"), std::to_string(i));
	}
	for (size_t j = 0; j < 3; ++j)
		EXPECT_EQ(m_sheet->GetSlotButtons()[j].clip->get_name(), "btn_activeskill" + std::to_string(j) + "_drop");
	const struct
	{
		int skill;
		const char* available;
		const char* dragLocked;
	} cases[] = {
		{k_bash, "true", "false"},	   {k_passive, "true", "true"},	 {k_locked, "false", "true"},
		{k_untrained, "true", "true"}, {k_mastered, "true", "false"}, {k_skills, "false", "undefined"},
	};
	for (const auto& c : cases)
	{
		EXPECT_EQ(Member(Button(c.skill).clip, "skill_available"), c.available) << c.skill;
		EXPECT_EQ(Member(Button(c.skill).clip, "drag_locked"), c.dragLocked) << c.skill;
	}
	// Only available skills are draggable.
	ASSERT_NE(m_sheet->GetDragAndDrop(), nullptr);
	EXPECT_EQ(m_sheet->GetDragAndDrop()->GetDragableCount(), 4);
	EXPECT_EQ(m_sheet->GetDragAndDrop()->GetDropableCount(), 3);
	EXPECT_FALSE(skill_to_include(nullptr));
	EXPECT_FALSE(skill_to_include(Button(k_locked).clip));
	EXPECT_TRUE(skill_to_include(Button(k_bash).clip));
	EXPECT_TRUE(skill_to_include(Clip("SKILL_NAME")));
}

TEST_F(SkillTreeTest, EquipSkillAnswersAndSwitchesTheSlotImageAtOnce)
{
	Open();
	const struct
	{
		const char* command;
		const char* argument;
		int result;
		int slots[3];
		const char* images[3];
	} rows[] = {
		{"EquipSkill2", "1", 0, {k_bash, -1, -1}, {"skill01_warrior", "blank", "blank"}}, // passive
		{"EquipSkill2", "4", 1, {k_bash, -1, k_mastered}, {"skill01_warrior", "blank", "skill05_warrior"}},
		{"EquipSkill2", "3", 0, {k_bash, -1, k_mastered}, {"skill01_warrior", "blank", "skill05_warrior"}},
		{"EquipSkill2", "2", 0, {k_bash, -1, k_mastered}, {"skill01_warrior", "blank", "skill05_warrior"}},
		{"EquipSkill2", "", 0, {k_bash, -1, k_mastered}, {"skill01_warrior", "blank", "skill05_warrior"}},
		{"EquipSkill2", "9", 0, {k_bash, -1, k_mastered}, {"skill01_warrior", "blank", "skill05_warrior"}},
		{"EquipSkill1", "0", 1, {-1, k_bash, k_mastered}, {"blank", "skill01_warrior", "skill05_warrior"}},
	};
	for (const auto& r : rows)
	{
		EXPECT_EQ(m_sheet->MyFSCommand(r.command, r.argument), r.result) << r.command << " " << r.argument;
		for (int j = 0; j < 3; ++j)
		{
			EXPECT_EQ(m_hero.GetSkillInSlot(j), r.slots[j]) << r.command << " " << r.argument << " slot " << j;
			EXPECT_TRUE(OnLabel(m_sheet->GetSlotButtons()[static_cast<size_t>(j)].image, r.images[j]))
				<< r.command << " " << r.argument << " slot " << j;
		}
	}
	for (int i = 0; i < k_skills; ++i)
	{
		const std::string image = "skill0" + std::to_string(i + 1) + "_warrior";
		EXPECT_TRUE(OnLabel(Button(i).image, image.c_str())) << i;
	}
}

TEST_F(SkillTreeTest, IncSkillSpendsAPointShowsTheSkillAndFocusesItsButton)
{
	SetSkillPoints(2);
	Open();
	EXPECT_EQ(Shown("cp_Skill_Points.value"), "2");
	EXPECT_EQ(m_sheet->MyFSCommand("IncSkill", "3"), 1);
	EXPECT_EQ(m_hero.GetSkillLevel(k_untrained), 1);
	EXPECT_EQ(Shown("SKILL_NAME.text"), "Taunt");
	EXPECT_FALSE(Visible("needs_points"));
	EXPECT_EQ(Shown("current_skill_description.text"), "Rank 1");
	EXPECT_EQ(Shown("next_skill_description.text"), "Rank 2");
	EXPECT_EQ(TextOf(m_movie, Button(k_untrained).count), "1");
	EXPECT_FALSE(Button(k_untrained).untrained->get_visible());
	EXPECT_EQ(Member(Button(k_untrained).clip, "drag_locked"), "false");
	EXPECT_EQ(m_movie->GetFocus(0), Button(k_untrained).clip);
	EXPECT_EQ(Shown("cp_Skill_Points.value"), "1");

	// A skill above the hero's level keeps the point; an empty argument is refused.
	EXPECT_EQ(m_sheet->MyFSCommand("IncSkill", "2"), 1);
	EXPECT_EQ(m_hero.GetSkillLevel(k_locked), 0);
	EXPECT_EQ(Shown("cp_Skill_Points.value"), "1");
	EXPECT_EQ(m_sheet->MyFSCommand("IncSkill", ""), 0);
}

TEST_F(SkillTreeTest, SelectionLivesInTheMovieAndHidingForgetsIt)
{
	Open();
	const struct
	{
		const char* command;
		const char* argument;
		const char* stored;
		const char* name;
	} rows[] = {
		{"SetSelectedSkill", "3", "3", "Taunt"},
		// Empty: nothing selected, the texts of the previous skill stay.
		{"SetSelectedSkill", "", "-1", "Taunt"},
		{"SetSelectedSkill", nullptr, "-1", "Taunt"},
		{"SetSelec", "4", "4", "Cleave"},
		{"SetSelectedSkill", "x", "-1", "Cleave"},
		{"SetSelectedSkill", "0", "0", "Shield bash"},
	};
	for (const auto& r : rows)
	{
		EXPECT_EQ(m_sheet->MyFSCommand(r.command, r.argument), 1);
		EXPECT_EQ(Root(m_movie, "selected_skillid"), r.stored) << r.argument;
		EXPECT_EQ(Shown("SKILL_NAME.text"), r.name) << r.argument;
	}
	// A roll over a skill button selects it; the previous one plays "focus_out".
	gameswf::character* previous = Button(k_bash).clip;
	Send(Button(k_mastered).clip, RenderFX::EVENT_ROLL_OVER);
	EXPECT_EQ(Root(m_movie, "selected_skillid"), "4");
	EXPECT_EQ(Shown("SKILL_NAME.text"), "Cleave");
	EXPECT_EQ(FrameOf(previous), LabelFrame(previous, "focus_out"));
	// The images highlight the selection with "focus_in" playing.
	m_sheet->updateImages();
	EXPECT_EQ(FrameOf(Button(k_mastered).clip), LabelFrame(Button(k_mastered).clip, "focus_in"));
	EXPECT_EQ(static_cast<gameswf::sprite_instance*>(Button(k_mastered).clip)->get_play_state(),
			  gameswf::sprite_instance::PLAY);
	EXPECT_EQ(static_cast<gameswf::sprite_instance*>(previous)->get_play_state(), gameswf::sprite_instance::STOP);

	m_menus->PopMenu(m_sheet);
	EXPECT_EQ(Root(m_movie, "selected_skillid"), "");
}

TEST_F(SkillTreeTest, DroppingASkillOnASlotEquipsItThroughTheMovie)
{
	Open();
	gameswf::character* slot2 = m_sheet->GetSlotButtons()[2].clip;
	DragOnto(Button(k_mastered).clip, slot2);
	ASSERT_TRUE(m_sheet->GetDragAndDrop()->IsDraggingSomething());
	// No roll-over selection while a skill is dragged.
	m_sheet->Update();
	EXPECT_FALSE(MenuBase::m_isRolloverEventEnabled);
	Send(Button(k_bash).clip, RenderFX::EVENT_ROLL_OVER);
	EXPECT_NE(Root(m_movie, "selected_skillid"), std::to_string(k_bash));

	EXPECT_TRUE(m_sheet->GetDragAndDrop()->GetDropable(2)->IsHovered());
	Send(Button(k_mastered).clip, RenderFX::EVENT_RELEASE);
	EXPECT_EQ(m_hero.GetSkillInSlot(2), k_mastered);
	EXPECT_TRUE(OnLabel(m_sheet->GetSlotButtons()[2].image, "skill05_warrior"));
	m_sheet->Update();
	EXPECT_TRUE(MenuBase::m_isRolloverEventEnabled);

	// A skill that cannot be equipped does not move.
	const gameswf::matrix before = Button(k_untrained).clip->get_matrix();
	DragOnto(Button(k_untrained).clip, m_sheet->GetSlotButtons()[1].clip);
	EXPECT_FALSE(m_sheet->GetDragAndDrop()->IsDraggingSomething());
	EXPECT_EQ(Button(k_untrained).clip->get_matrix().m_[0][2], before.m_[0][2]);
	Send(Button(k_untrained).clip, RenderFX::EVENT_RELEASE);
	EXPECT_EQ(m_hero.GetSkillInSlot(1), -1);

	// A sheet hidden in the middle of a drag leaves the other menus their roll-overs.
	DragOnto(Button(k_bash).clip, m_sheet->GetSlotButtons()[1].clip);
	m_sheet->Update();
	ASSERT_FALSE(MenuBase::m_isRolloverEventEnabled);
	m_menus->PopMenu(m_sheet);
	EXPECT_TRUE(MenuBase::m_isRolloverEventEnabled);
	EXPECT_EQ(m_hero.GetSkillInSlot(1), -1);
}

TEST_F(SkillTreeTest, ShowingTwiceKeepsOnePropertyFieldPerClip)
{
	Open();
	ASSERT_EQ(m_sheet->GetPropFields().size(), 1u);
	EXPECT_EQ(m_sheet->GetPropFields()[0]->GetPropertyID(), k_skillPoints);
	m_menus->PopMenu(m_sheet);
	Open();
	EXPECT_EQ(m_sheet->GetPropFields().size(), 1u);
}

TEST_F(SkillTreeTest, WithoutAPlayerTheButtonsAndSlotsStayAsTheyWere)
{
	Open();
	m_menus->PopMenu(m_sheet);
	m_level.reset();
	m_movie->SetText(Button(k_bash).count, "before", false);
	GameSWFUtils::GotoFrame(m_sheet->GetSlotButtons()[1].image, "skill03_warrior");
	Open();
	EXPECT_EQ(TextOf(m_movie, Button(k_bash).count), "before");
	EXPECT_TRUE(OnLabel(m_sheet->GetSlotButtons()[1].image, "skill03_warrior"));
	EXPECT_EQ(m_sheet->GetSkillButtons().size(), 15u);
	// No player, no class: no symbol names a text, and no marker shows.
	m_sheet->showSkillInfo(k_bash);
	EXPECT_EQ(Shown("SKILL_NAME.text"), "");
	EXPECT_EQ(Shown("skill_description.text"), "");
	EXPECT_FALSE(Visible("needs_points"));
	EXPECT_FALSE(Visible("unlocked_at"));
	EXPECT_FALSE(Visible("max_level"));
	EXPECT_EQ(m_sheet->MyFSCommand("EquipSkill2", "0"), 0);
}

TEST_F(SkillTreeTest, TutorialShowsItsFivePagesOnce)
{
	Open();
	EXPECT_FALSE(m_sheet->GetTutorial().IsShown());
	m_menus->PopMenu(m_sheet);
	m_rules.tutorial[MenuCharMenu_SkillTreeSheet::k_tutorialFlag] = true;
	Open();
	EXPECT_FALSE(m_rules.tutorial[MenuCharMenu_SkillTreeSheet::k_tutorialFlag]);
	const MenuTutorial& tutorial = m_sheet->GetTutorial();
	for (int page = 0; page < MenuCharMenu_SkillTreeSheet::k_tutorialPages; ++page)
	{
		ASSERT_TRUE(tutorial.IsShown()) << page;
		EXPECT_EQ(FrameOf(tutorial.GetClip()), page);
		EXPECT_EQ(TextOf(m_movie, tutorial.GetText()), "Skills page " + std::to_string(page + 1));
		Send(tutorial.GetNextButton(), RenderFX::EVENT_CLICKED);
	}
	EXPECT_FALSE(tutorial.IsShown());
	m_menus->PopMenu(m_sheet);
	Open();
	EXPECT_FALSE(tutorial.IsShown());
}
