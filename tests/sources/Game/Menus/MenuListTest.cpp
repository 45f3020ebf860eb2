// The scrolling list model on a real movie: the row offset, the entries each row shows, the
// clamp and wrap rules, the scroll buttons' state and the scroll animations.
#include "MenuList.h"
#include "MenuPartsTestSupport.h"

#include <climits>
#include <string>
#include <vector>

using namespace menuparts;

namespace
{
// One recorded call of UpdateTableEntryData: the row filled, the entry it was given and whether
// the table marked that entry as valid.
struct Row
{
	int row, entry;
	bool valid;
	// All three fields are compared, so EXPECT_EQ on whole vectors of rows also catches a wrong
	// valid flag.
	bool operator==(const Row& o) const { return row == o.row && entry == o.entry && valid == o.valid; }
};

// Lets gtest print a failing row as {row,entry,valid} or {row,entry,empty} instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Row& r)
{
	return out << "{" << r.row << "," << r.entry << "," << (r.valid ? "valid" : "empty") << "}";
}

// Opens up the model under test: it records every row the model fills and reaches the protected
// button members and scroll steps, which the tests call directly.
class RecordingTable : public AbstractTableModel
{
public:
	void UpdateTableEntryData(zad::s32 row, zad::s32 entry, bool valid) override { Rows.push_back({row, entry, valid}); }
	void SetButtons(gameswf::character* down, gameswf::character* up)
	{
		m_scrollDownButton = down;
		m_scrollUpButton = up;
	}
	void ScrollDown() { _doScrollDown(); }
	void ScrollUp() { _doScrollUp(); }
	// Just the entry column of the recorded rows, in call order, for comparing whole pages at
	// once.
	std::vector<int> Entries() const
	{
		std::vector<int> out;
		for (const Row& r : Rows)
			out.push_back(r.entry);
		return out;
	}
	std::vector<Row> Rows;
};

class ListTest : public MenuPartsTest
{
protected:
	void SetUp() override
	{
		MenuPartsTest::SetUp();
		if (IsSkipped())
			return;
		// Every test runs in the menu_List clip of lists.swf, so Find resolves the list and button
		// names inside it.
		ASSERT_TRUE(Movie.Load(fixture("lists.swf").c_str()));
		Movie.SetContext(Movie.Find("menu_List"));
		Down = Movie.Find("btn_down");
		Up = Movie.Find("btn_up");
		ASSERT_NE(nullptr, Down);
		ASSERT_NE(nullptr, Up);
		Table.SetButtons(Down, Up);
	}
	void TearDown() override
	{
		// Cleared before Unload so the table never keeps button pointers into a movie that is
		// gone.
		Table.SetButtons(nullptr, nullptr);
		Movie.Unload();
		MenuPartsTest::TearDown();
	}
	gameswf::sprite_instance* sprite(const char* name)
	{
		return static_cast<gameswf::sprite_instance*>(Movie.Find(name));
	}
	//! The label the clip is on, or "" when it is on none of the list's labels.
	std::string labelOf(const char* name)
	{
		gameswf::sprite_instance* s = sprite(name);
		for (const char* label : {"idle", "scroll_up", "scroll_down"})
		{
			const int first = s->get_timeline()->get_labeled_frame(label);
			// The label's first frame or the one after counts as on it, since a clip sent to a
			// label may have stepped one frame on by the time it is read.
			if (s->get_current_frame() == first || s->get_current_frame() == first + 1)
				return label;
		}
		return "";
	}
	//! The button is enabled and visible (on), or disabled and hidden (off).
	::testing::AssertionResult buttonIs(gameswf::character* button, bool on)
	{
		const bool enabled = static_cast<gameswf::sprite_instance*>(button)->get_enabled();
		if (enabled == on && button->get_visible() == on)
			return ::testing::AssertionSuccess();
		return ::testing::AssertionFailure() << button->get_name().c_str() << " enabled " << enabled << " visible "
											 << button->get_visible();
	}
	// Puts the three list clips back on idle, so the next label seen can only come from the scroll
	// just made.
	void resetLists()
	{
		for (const char* name : {"list", "list_upper", "list_lower"})
			Movie.GotoFrame(name, "idle", false);
	}

	MenuFX Movie;
	RecordingTable Table;
	gameswf::character* Down = nullptr;
	gameswf::character* Up = nullptr;
};
} // namespace

TEST_F(ListTest, RowOffsetAndRowsFilledFollowTheShape)
{
	const struct
	{
		int rows;
		bool extra, centred;
		int offset, filled;
	} cases[] = {
		{5, true, true, 2, 7},	{5, false, true, 0, 5}, {5, true, false, 2, 7}, {5, false, false, 0, 5},
		{4, true, true, 2, 6},	{7, true, true, 3, 9},	{1, true, true, 0, 3},	{0, false, false, 0, 0},
	};
	// In these cases extra rows add two to the fill and make the offset rows / 2 (7 rows give 9
	// filled and offset 3), centring changes neither, and each row index is filled once, in order.
	for (const auto& c : cases)
	{
		RecordingTable table;
		table.InitTable(&Movie, 20, c.rows, c.extra, c.centred, false);
		EXPECT_EQ(c.offset, table.GetRowOffset()) << c.rows << c.extra << c.centred;
		EXPECT_EQ(static_cast<size_t>(c.filled), table.Rows.size()) << c.rows << c.extra << c.centred;
		for (size_t i = 0; i < table.Rows.size(); ++i)
			EXPECT_EQ(static_cast<int>(i), table.Rows[i].row);
	}
}

TEST_F(ListTest, CentredRowsBesideTheMiddleRepeatItsEntry)
{
	// With 10 entries, 5 rows and offset 2, row 0 shows first - 1 (here -1, so empty), rows 1 to 3
	// repeat the first entry and later rows count on from it.
	Table.InitTable(&Movie, 10, 5, true, true, false);
	const std::vector<Row> expected = {{0, -1, false}, {1, 0, true}, {2, 0, true}, {3, 0, true},
									   {4, 1, true},   {5, 2, true}, {6, 3, true}};
	EXPECT_EQ(expected, Table.Rows);
	Table.Rows.clear();
	// From first 9 the rows show 8, 9, 9, 9, 10, 11, 12; entry 10 lies past the 10 entries, so
	// only row 4 on is empty.
	EXPECT_TRUE(Table.UpdateTableData(9));
	EXPECT_EQ(9, Table.GetFirst());
	EXPECT_EQ((std::vector<int>{8, 9, 9, 9, 10, 11, 12}), Table.Entries());
	EXPECT_FALSE(Table.Rows[4].valid);
	EXPECT_TRUE(Table.Rows[3].valid);
}

TEST_F(ListTest, ClampsWithoutWrap)
{
	const struct
	{
		int count, rows;
		bool centred, wrap;
		int delta, first;
	} cases[] = {
		// Not centred: at most Count - Rows.
		{10, 4, false, false, 100, 6},
		{10, 4, false, false, -100, 0},
		{3, 4, false, false, 5, 0},
		// Centred: at most Count - 1.
		{10, 4, true, false, 100, 9},
		{10, 4, true, false, -3, 0},
		// Wrap asked for but fewer entries than rows: clamped as without wrap.
		{3, 4, false, true, 5, 0},
		{3, 4, true, true, -1, 0},
		// An empty list has nothing to wrap to; centred it rests on -1.
		{0, 0, false, true, 1, 0},
		{0, 4, true, false, 1, -1},
	};
	for (const auto& c : cases)
	{
		RecordingTable table;
		table.InitTable(&Movie, c.count, c.rows, false, c.centred, c.wrap);
		table.Rows.clear();
		table.UpdateTableData(c.delta);
		EXPECT_EQ(c.first, table.GetFirst()) << c.count << " " << c.rows << " " << c.delta;
		// Validity is exactly the entry lying within 0..count-1, for every row, clamped or not.
		for (const Row& r : table.Rows)
			EXPECT_EQ(r.entry >= 0 && r.entry < c.count, r.valid) << c.count << " " << c.rows << " " << c.delta;
	}
}

TEST_F(ListTest, WrapFoldsOnceAndPassesEntriesUnfolded)
{
	// With wrap on, both buttons stay enabled and visible, since the list can always move either
	// way.
	Table.InitTable(&Movie, 6, 4, false, false, true);
	EXPECT_TRUE(buttonIs(Down, true));
	EXPECT_TRUE(buttonIs(Up, true));
	Table.Rows.clear();
	EXPECT_TRUE(Table.UpdateTableData(-1));
	EXPECT_EQ(5, Table.GetFirst());
	// The rows get 5 to 8, not 5, 0, 1, 2: the entries are left unfolded, yet every row is marked
	// valid.
	EXPECT_EQ((std::vector<int>{5, 6, 7, 8}), Table.Entries());
	for (const Row& r : Table.Rows)
		EXPECT_TRUE(r.valid);
	EXPECT_TRUE(Table.UpdateTableData(1));
	EXPECT_EQ(0, Table.GetFirst());
	// A move of more than a whole count is folded back once only.
	EXPECT_TRUE(Table.UpdateTableData(13));
	// From 0 a move of 13 gives 13, and one fold by the count of 6 leaves 7, not 1.
	EXPECT_EQ(7, Table.GetFirst());
	EXPECT_TRUE(buttonIs(Down, true));
	EXPECT_TRUE(buttonIs(Up, true));
	// The largest moves neither overflow nor leave the 32-bit range: they stop at its ends.
	Table.UpdateTableData(INT_MAX);
	EXPECT_EQ(INT_MAX, Table.GetFirst());
	Table.Rows.clear();
	Table.UpdateTableData(INT_MAX);
	EXPECT_EQ(INT_MAX, Table.GetFirst());
	EXPECT_EQ((std::vector<int>{INT_MAX, INT_MAX, INT_MAX, INT_MAX}), Table.Entries());
	// INT_MAX plus INT_MIN is -1, and one fold by 6 brings it to 5.
	Table.UpdateTableData(INT_MIN);
	EXPECT_EQ(5, Table.GetFirst());
	Table.UpdateTableData(INT_MIN);
	// 5 plus INT_MIN is below zero, so the single fold adds 6.
	EXPECT_EQ(INT_MIN + 5 + 6, Table.GetFirst());
}

TEST_F(ListTest, ScrollingUpStopsAtTheLastPageWithoutAnimation)
{
	// Ten entries on four rows, not centred: first runs from 0 to 6, so the down button starts off
	// and the up button on.
	Table.InitTable(&Movie, 10, 4, false, false, false);
	EXPECT_TRUE(buttonIs(Down, false));
	EXPECT_TRUE(buttonIs(Up, true));
	for (int first = 1; first <= 6; ++first)
	{
		resetLists();
		Table.ScrollUp();
		EXPECT_EQ(first, Table.GetFirst());
		// Only the whole list plays scroll_up; the upper half is left on idle in a list that is
		// not centred.
		EXPECT_EQ("scroll_up", labelOf("list"));
		EXPECT_EQ("idle", labelOf("list_upper"));
		EXPECT_TRUE(buttonIs(Down, true));
	}
	EXPECT_TRUE(buttonIs(Up, false));
	resetLists();
	Table.Rows.clear();
	// At 6 the page cannot move: UpdateTableData answers false, and the following ScrollUp plays
	// no animation.
	EXPECT_FALSE(Table.UpdateTableData(1));
	Table.ScrollUp();
	EXPECT_EQ(6, Table.GetFirst());
	EXPECT_EQ("idle", labelOf("list"));
	// The rows are refilled even when nothing moved.
	EXPECT_EQ((std::vector<int>{6, 7, 8, 9, 6, 7, 8, 9}), Table.Entries());

	Table.ScrollDown();
	EXPECT_EQ(5, Table.GetFirst());
	EXPECT_EQ("scroll_down", labelOf("list"));
	EXPECT_TRUE(buttonIs(Up, true));
}

TEST_F(ListTest, CentredListScrollsBothHalves)
{
	// Centred, first runs from 0 to count - 1, here 0 to 2, so two steps up reach the end.
	Table.InitTable(&Movie, 3, 3, true, true, false);
	EXPECT_TRUE(buttonIs(Down, false));
	EXPECT_TRUE(buttonIs(Up, true));
	Table.ScrollUp();
	EXPECT_EQ("scroll_up", labelOf("list_upper"));
	EXPECT_EQ("scroll_up", labelOf("list_lower"));
	// A centred list animates its upper and lower halves and leaves the whole-list clip idle.
	EXPECT_EQ("idle", labelOf("list"));
	Table.ScrollUp();
	EXPECT_EQ(2, Table.GetFirst());
	EXPECT_TRUE(buttonIs(Up, false));
	Table.ScrollDown();
	EXPECT_EQ("scroll_down", labelOf("list_upper"));
	EXPECT_EQ("scroll_down", labelOf("list_lower"));
}

TEST_F(ListTest, OnlyClicksOnTheScrollButtonsScroll)
{
	Table.InitTable(&Movie, 10, 4, false, false, false);
	const struct
	{
		gameswf::character* clip;
		int type;
		int first;
	} cases[] = {
		{Up, RenderFX::EVENT_CLICKED, 1},	 {Up, RenderFX::EVENT_PRESS, 1},	{Up, RenderFX::EVENT_RELEASE, 1},
		{Up, RenderFX::EVENT_CLICKED, 2},	 {Down, RenderFX::EVENT_CLICKED, 1}, {Down, RenderFX::EVENT_ROLL_OVER, 1},
		{nullptr, RenderFX::EVENT_CLICKED, 1}, {Movie.Find("list"), RenderFX::EVENT_CLICKED, 1},
	};
	for (const auto& c : cases)
	{
		RenderFX::Event event;
		event.character = c.clip;
		event.type = c.type;
		Table.ProcessTableEvent(event);
		EXPECT_EQ(c.first, Table.GetFirst()) << (c.clip ? c.clip->get_name().c_str() : "null") << " " << c.type;
	}
}

TEST_F(ListTest, WorksWithoutButtonsOrMovie)
{
	RecordingTable table;
	// Without a movie or buttons the offset still moves and clamps: the second step down from 0
	// stays at 0.
	table.InitTable(nullptr, 10, 4, false, false, false);
	table.ScrollUp();
	EXPECT_EQ(1, table.GetFirst());
	table.ScrollDown();
	table.ScrollDown();
	EXPECT_EQ(0, table.GetFirst());
}
