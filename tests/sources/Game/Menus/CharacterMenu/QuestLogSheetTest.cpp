// The quest log sheet in the real menu manager on the sample movies, over a running level
// whose quests start at times of a test clock: the order of the log, the centred and
// selected quest with its palette colours and description, scrolling by arrows, entries and
// drags with one step per list animation, and the empty log.
#include "Arrays.h"
#include "LevelHost.h"
#include "MenuCharMenu_QuestLogSheet.h"
#include "MenusDesignSupport.h"

using namespace menustest;

namespace
{
// Quest rows of the fixture, with their titles and descriptions.
const int A = 0, B = 1, C = 2, D = 3;
const char* const k_titles[] = {"Rising tide", "The ferryman's coin", "Lights in the marsh", "The drowned bell"};
const char* const k_logs[] = {"Find the lantern.", "Pay the ferryman.", "Follow the light.", "Ring the bell."};
const int k_entries = 7;
const int k_centre = 3;

//! A level host whose clock the test sets (quests stamp their state changes with it).
class ClockHost : public LevelHost
{
public:
	int GetTimeMs() override { return now; }
	int now = 0;
};

class QuestLogTest : public MenusTest
{
protected:
	void SetUp() override
	{
		MenusTest::SetUp();
		SetLevelHost(&m_clock);
		m_sheet = MenuCharMenu_QuestLogSheet::GetInstance();
		ASSERT_TRUE(m_sheet->IsValidMenu());
		m_movie = m_sheet->GetMovie();
		ASSERT_EQ(m_sheet->GetEntries().size(), static_cast<size_t>(k_entries));
		MakeHero(m_hero);
		RunLevelWith(&m_hero);
		ASSERT_TRUE(m_level->LevelQuests::loadPyData());
	}
	void TearDown() override
	{
		if (m_movie)
			m_movie->PopAll();
		MenusTest::TearDown();
		SetLevelHost(nullptr);
	}

	void Start(int quest, int time)
	{
		m_clock.now = time;
		m_level->startQuest(quest, true);
		ASSERT_EQ(m_level->getQuestState(quest), LevelQuests::k_active);
	}
	void Open() { m_menus->PushMenu(m_sheet); }
	void Reopen()
	{
		m_menus->PopMenu(m_sheet);
		Open();
	}
	gameswf::character* Entry(int i) { return m_sheet->GetEntries()[static_cast<size_t>(i)].clip; }
	gameswf::character* EntryText(int i) { return m_sheet->GetEntries()[static_cast<size_t>(i)].text; }
	//! The titles of the entries, "-" for a hidden one.
	std::vector<std::string> Titles()
	{
		std::vector<std::string> out;
		for (int i = 0; i < k_entries; ++i)
			out.push_back(Entry(i)->get_visible() ? TextOf(m_movie, EntryText(i)) : "-");
		return out;
	}
	std::string Description() { return TextOf(m_movie, m_sheet->GetDescription()); }
	void Click(gameswf::character* clip)
	{
		RenderFX::Event e = Event(clip, RenderFX::EVENT_CLICKED);
		e.cursor.pressed = 0;
		m_sheet->OnEvent(e);
	}
	//! Runs movie frames (which update the sheet) until the list has stopped and no step waits.
	void Settle()
	{
		for (int frame = 0; frame < 40 && !(m_sheet->hasStoppedScrolling() && m_sheet->GetPendingScroll() == 0);
			 ++frame)
			m_movie->Update(40);
		ASSERT_TRUE(m_sheet->hasStoppedScrolling());
		ASSERT_EQ(m_sheet->GetPendingScroll(), 0);
	}
	//! The colour a font palette row adds to a text (0xRRGGBB), read back from its transform.
	static zad::u32 AddedColour(gameswf::character* text)
	{
		const gameswf::cxform& cx = text->get_cxform();
		return static_cast<zad::u32>(cx.m_[0][1]) << 16 | static_cast<zad::u32>(cx.m_[1][1]) << 8 |
			   static_cast<zad::u32>(cx.m_[2][1]);
	}
	static zad::u32 PaletteColour(zad::u32 row) { return Arrays::FontPalette::row(row)->textColor & 0xFFFFFFu; }

	ClockHost m_clock;
	Character m_hero;
	MenuCharMenu_QuestLogSheet* m_sheet = nullptr;
	MenuFX* m_movie = nullptr;
};
} // namespace

TEST_F(QuestLogTest, NewestQuestIsCentredAndSelectedInPaletteRowTwo)
{
	Start(A, 1000);
	Start(B, 2000);
	Start(C, 3000);
	Open();
	const std::vector<std::string> expected = {"-", "-", "-", k_titles[C], k_titles[B], k_titles[A], "-"};
	EXPECT_EQ(Titles(), expected);
	EXPECT_EQ(m_sheet->GetSelected(), 0);
	EXPECT_EQ(Description(), k_logs[C]);
	ASSERT_NE(PaletteColour(1), PaletteColour(2));
	EXPECT_EQ(AddedColour(EntryText(k_centre)), PaletteColour(2));
	EXPECT_EQ(AddedColour(EntryText(k_centre + 1)), PaletteColour(1));
	EXPECT_EQ(AddedColour(EntryText(k_centre + 2)), PaletteColour(1));
	EXPECT_FALSE(m_sheet->GetUpButton()->get_visible());
	EXPECT_TRUE(m_sheet->GetDownButton()->get_visible());
}

TEST_F(QuestLogTest, LogIsOrderedByTheLastStateChangeComparedUnsigned)
{
	const struct
	{
		std::vector<std::pair<int, int>> starts; // quest, time
		std::vector<int> order;					 // newest first
	} cases[] = {
		{{{A, 1000}, {B, 2000}, {C, 3000}}, {C, B, A}},
		{{{C, 10}, {A, 20}}, {A, C}},
		// A time stamp past 2^31 is later than every smaller one.
		{{{D, -5}, {A, 2000}, {B, 0x7FFFFFFF}}, {D, B, A}},
	};
	for (const auto& c : cases)
	{
		ASSERT_TRUE(m_level->LevelQuests::loadPyData());
		for (const auto& s : c.starts)
			Start(s.first, s.second);
		Open();
		ASSERT_EQ(m_sheet->GetQuests().size(), c.order.size());
		for (size_t i = 0; i < c.order.size(); ++i)
		{
			EXPECT_EQ(m_sheet->GetQuests()[i].id, c.order[i]) << i;
			EXPECT_EQ(TextOf(m_movie, EntryText(k_centre + static_cast<int>(i))), k_titles[c.order[i]]) << i;
		}
		m_menus->PopMenu(m_sheet);
	}
}

TEST_F(QuestLogTest, ArrowsDoNothingAtTheEndsOfTheLog)
{
	Start(A, 1000);
	Start(B, 2000);
	Open();
	// "btn_up" on the newest quest.
	Click(m_sheet->GetUpButton());
	EXPECT_TRUE(m_sheet->hasStoppedScrolling());
	EXPECT_EQ(m_sheet->GetPendingScroll(), 0);
	// To the oldest, then "btn_down" there.
	Click(m_sheet->GetDownButton());
	EXPECT_FALSE(m_sheet->hasStoppedScrolling());
	Settle();
	ASSERT_EQ(m_sheet->GetCentredQuest(), 1);
	EXPECT_TRUE(m_sheet->GetUpButton()->get_visible());
	EXPECT_FALSE(m_sheet->GetDownButton()->get_visible());
	Click(m_sheet->GetDownButton());
	EXPECT_TRUE(m_sheet->hasStoppedScrolling());
	Settle();
	EXPECT_EQ(m_sheet->GetCentredQuest(), 1);
}

TEST_F(QuestLogTest, ClickingTheEntryAfterTheCentreSelectsItAndScrollsItIntoTheCentre)
{
	Start(A, 1000);
	Start(B, 2000);
	Start(C, 3000);
	Open();
	Click(Entry(k_centre + 1));
	EXPECT_EQ(m_sheet->GetSelected(), 1);
	EXPECT_EQ(Description(), k_logs[B]);
	EXPECT_EQ(m_sheet->GetPendingScroll(), 1);
	// The texts move once the animation has stopped.
	EXPECT_EQ(TextOf(m_movie, EntryText(k_centre)), k_titles[C]);
	Settle();
	const std::vector<std::string> expected = {"-", "-", k_titles[C], k_titles[B], k_titles[A], "-", "-"};
	EXPECT_EQ(Titles(), expected);
	EXPECT_EQ(AddedColour(EntryText(k_centre)), PaletteColour(2));
	EXPECT_EQ(AddedColour(EntryText(k_centre - 1)), PaletteColour(1));

	// A click on a clip of the sheet that is no entry selects nothing.
	Click(m_sheet->GetDescription());
	Click(m_sheet->GetList());
	EXPECT_EQ(m_sheet->GetSelected(), 1);
	EXPECT_TRUE(m_sheet->hasStoppedScrolling());
	// The centre entry selects without scrolling; an entry before it scrolls back.
	Click(Entry(k_centre));
	EXPECT_TRUE(m_sheet->hasStoppedScrolling());
	Click(Entry(k_centre - 1));
	EXPECT_EQ(m_sheet->GetSelected(), 0);
	EXPECT_EQ(Description(), k_logs[C]);
	Settle();
	EXPECT_EQ(m_sheet->GetCentredQuest(), 0);
}

TEST_F(QuestLogTest, TwoClicksDuringOneAnimationScrollOneStep)
{
	Start(A, 1000);
	Start(B, 2000);
	Start(C, 3000);
	Open();
	Click(m_sheet->GetDownButton());
	Click(m_sheet->GetDownButton());
	Settle();
	EXPECT_EQ(m_sheet->GetCentredQuest(), 1);
	EXPECT_EQ(TextOf(m_movie, EntryText(k_centre)), k_titles[B]);
	// A selection made while the list moves shows in the colours with the step, and leaves the
	// description.
	Click(m_sheet->GetDownButton());
	Click(Entry(k_centre));
	EXPECT_EQ(m_sheet->GetSelected(), 1);
	EXPECT_EQ(Description(), k_logs[C]);
	Settle();
	EXPECT_EQ(m_sheet->GetCentredQuest(), 2);
	EXPECT_EQ(AddedColour(EntryText(k_centre - 1)), PaletteColour(2));
}

TEST_F(QuestLogTest, VerticalDragsScrollOneStepPerAnimation)
{
	Start(A, 1000);
	Start(B, 2000);
	Start(C, 3000);
	Open();
	auto drag = [&](float y) {
		RenderFX::Event e = Event(Entry(k_centre), RenderFX::EVENT_DRAG);
		e.cursor.y = y;
		e.cursor.pressed = 1;
		m_sheet->OnEvent(e);
	};
	drag(1000);
	EXPECT_EQ(m_sheet->GetPendingScroll(), 0) << "the first drag event only starts the drag";
	drag(400); // upwards: on to older quests
	EXPECT_EQ(m_sheet->GetPendingScroll(), 1);
	drag(200); // further up during the animation: nothing more
	Settle();
	EXPECT_EQ(m_sheet->GetCentredQuest(), 1);
	drag(900); // downwards again
	EXPECT_EQ(m_sheet->GetPendingScroll(), -1);
	Settle();
	EXPECT_EQ(m_sheet->GetCentredQuest(), 0);
	drag(1500); // down at the newest quest: nothing
	EXPECT_EQ(m_sheet->GetPendingScroll(), 0);
}

TEST_F(QuestLogTest, CompletedQuestLeavesTheLogWhenItReopens)
{
	Start(A, 1000);
	Start(B, 2000);
	Open();
	m_clock.now = 5000;
	m_level->setQuestState(B, LevelQuests::k_completed);
	EXPECT_EQ(TextOf(m_movie, EntryText(k_centre)), k_titles[B]) << "the open log is not rebuilt";
	Reopen();
	const std::vector<std::string> expected = {"-", "-", "-", k_titles[A], "-", "-", "-"};
	EXPECT_EQ(Titles(), expected);
	EXPECT_EQ(Description(), k_logs[A]);
}

TEST_F(QuestLogTest, EmptyLogHidesEverythingAndSaysSo)
{
	// A level whose only started quest has failed, then no level at all.
	Start(A, 1000);
	m_level->setQuestState(A, LevelQuests::k_failed);
	for (bool level : {true, false})
	{
		if (!level)
			m_level.reset();
		Open();
		EXPECT_EQ(Titles(), std::vector<std::string>(k_entries, "-")) << level;
		EXPECT_FALSE(m_sheet->GetUpButton()->get_visible());
		EXPECT_FALSE(m_sheet->GetDownButton()->get_visible());
		EXPECT_EQ(Description(), Text(MenuCharMenu_QuestLogSheet::k_emptyLogText));
		EXPECT_EQ(Description(), "No quest in the log");
		Click(Entry(k_centre + 1));
		EXPECT_EQ(m_sheet->GetPendingScroll(), 0);
		EXPECT_EQ(Description(), "No quest in the log");
		m_menus->PopMenu(m_sheet);
	}
}
