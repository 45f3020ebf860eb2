/*
 * Checks how Level evaluates rows of the condition table, which each test fills in memory through
 * setRow with an operator kind and sub-conditions built by sub(kind, comparison, id, value). Tests
 * set quest states on the level, then call doesMeetCondition, the three operator handlers or
 * DoesMeetSub directly. They cover comparisons, rows nested in rows, empty and unknown operators,
 * out-of-range row ids, cycles cut by a depth limit that logs a message, and lookup of a row by
 * name.
 */
#include "EngineLogCapture.h"
#include "LevelTestSupport.h"

#include <gtest/gtest.h>

using leveltest::Rows;

namespace
{
typedef Structs::SubConditionReference Sub;

Sub sub(int kind, int comparison, int id, int value)
{
	Sub s;
	s.kind = static_cast<zad::s16>(kind);
	s.comparison = static_cast<zad::s16>(comparison);
	s.subjectId = id;
	s.compareValue = value;
	return s;
}

// An empty initializer list allocates a zero-length list, which gives the empty rows that
// EmptyRowsAndOperators relies on.
void setRow(Structs::AndOperator& row, int op, std::initializer_list<Sub> subs)
{
	row.operatorKind = op;
	row.subConditions.allocate(static_cast<zad::u32>(subs.size()));
	zad::u32 i = 0;
	for (const Sub& s : subs)
	{
		Sub& d = row.subConditions[i++];
		d.kind = s.kind;
		d.comparison = s.comparison;
		d.subjectId = s.subjectId;
		d.compareValue = s.compareValue;
	}
}

struct LevelConditionsTest : ::testing::Test
{
	// The tables are declared before level, so they exist when it is built and when
	// LevelQuests::loadPyData reads the quest table, and they are destroyed after it.
	LevelConditionsTest() : quests(8), conditions(8), level("test.xml", 0) { level.LevelQuests::loadPyData(); }
	Rows<Arrays::QuestTable> quests;
	Rows<Arrays::ConditionTable> conditions;
	Level level;
};
} // namespace

TEST_F(LevelConditionsTest, AndOfQuestStatesFollowsBothQuests)
{
	// Row 0 is an AND of quest 3 under comparison 0 with 2 and quest 5 under comparison 5 with 3;
	// the cases show comparison 0 holding only on equality and comparison 5 holding for states 3
	// and 4 but not 2.
	setRow(conditions[0], 0, {sub(0, 0, 3, 2), sub(0, 5, 5, 3)});
	struct
	{
		int quest3;
		int quest5;
		bool holds;
	} cases[] = {{2, 3, true}, {2, 4, true}, {2, 2, false}, {3, 3, false}, {0, 0, false}};
	for (const auto& c : cases)
	{
		level.setQuestState(3, c.quest3);
		level.setQuestState(5, c.quest5);
		EXPECT_EQ(c.holds, level.doesMeetCondition(0)) << c.quest3 << " " << c.quest5;
	}
}

TEST_F(LevelConditionsTest, NestedRowsCountOnlyWithoutComparison)
{
	setRow(conditions[1], 0, {sub(0, 0, 1, 2)}); // quest 1 active
	setRow(conditions[2], 0, {sub(5, -1, 1, 0)}); // not row 1
	setRow(conditions[3], 0, {sub(5, 0, 1, 0)});  // comparison 0 with 0 = 0: always true
	setRow(conditions[4], 0, {sub(4, 1, 1, 0)});  // comparison 1: always false
	// With quest 1 at 0, row 1 fails so its negation in row 2 holds; at 2, row 1 holds and row 2
	// fails, while rows 3 and 4 keep the same result either way.
	for (int state : {0, 2})
	{
		level.setQuestState(1, state);
		EXPECT_EQ(state != 2, level.doesMeetCondition(2));
		EXPECT_TRUE(level.doesMeetCondition(3));
		EXPECT_FALSE(level.doesMeetCondition(4));
	}
}

TEST_F(LevelConditionsTest, NotOfLockedQuestHoldsOnceUnlocked)
{
	// Operator 2 over two quest-2 tests: while the quest is at 0 the first test holds and the row
	// is false; unlocking moves it off 0, neither test holds and the row turns true.
	setRow(conditions[0], 2, {sub(0, 0, 2, 0), sub(0, 0, 2, 99)});
	EXPECT_FALSE(level.doesMeetCondition(0));
	level.unlockQuest(2);
	EXPECT_TRUE(level.doesMeetCondition(0));
}

TEST_F(LevelConditionsTest, EmptyRowsAndOperators)
{
	setRow(conditions[0], 0, {});
	setRow(conditions[1], 1, {});
	setRow(conditions[2], 2, {});
	setRow(conditions[3], 7, {sub(0, -1, 0, 0)});
	setRow(conditions[4], 0, {sub(0, -1, 0, 0)}); // a quest test without comparison is false
	setRow(conditions[5], 0, {sub(9, 0, 0, 0)});  // a kind without source reads 0
	EXPECT_TRUE(level.doesMeetCondition(0));
	EXPECT_FALSE(level.doesMeetCondition(1));
	EXPECT_FALSE(level.doesMeetCondition(2)); // a "not" with nothing to negate
	EXPECT_FALSE(level.doesMeetCondition(3));
	EXPECT_FALSE(level.doesMeetCondition(4));
	EXPECT_TRUE(level.doesMeetCondition(5));
	EXPECT_TRUE(level.doesMeetCondition(-1));
	EXPECT_FALSE(level.doesMeetCondition(8));
}

// The cut gives false even under negations, so rows 1 and 2, which negate each other, never flip
// it into true.
TEST_F(LevelConditionsTest, SelfReferringRowsEndFalse)
{
	setRow(conditions[0], 0, {sub(4, -1, 0, 0)});   // names itself
	setRow(conditions[1], 2, {sub(4, -1, 2, 0)});   // not (row 2)
	setRow(conditions[2], 2, {sub(4, -1, 1, 0)});   // not (row 1): a cycle through a negation
	EXPECT_FALSE(level.doesMeetCondition(0));
	EXPECT_FALSE(level.doesMeetCondition(1));
	EXPECT_FALSE(level.doesMeetCondition(2));
}

TEST_F(LevelConditionsTest, EverySubConditionIsEvaluatedSoACycleAfterADecisiveOneIsCut)
{
	setRow(conditions[1], 0, {sub(4, -1, 1, 0)});			   // names itself
	setRow(conditions[2], 0, {sub(0, 0, 1, 9), sub(4, -1, 1, 0)}); // AND: false first, then the cycle
	setRow(conditions[3], 1, {sub(0, 0, 1, 0), sub(4, -1, 1, 0)}); // OR: true first, then the cycle
	setRow(conditions[4], 1, {sub(0, 0, 1, 0), sub(0, 0, 2, 0)});  // OR of two true tests
	for (int row : {2, 3})
	{
		SCOPED_TRACE(row);
		// The capture is made per row, so each count covers one evaluation: the cycle is still
		// reached after a decisive first test because no operator stops early.
		zadtest::EngineLogCapture log;
		EXPECT_FALSE(level.doesMeetCondition(row)) << "a cut evaluation never holds";
		EXPECT_EQ(1u, log.count("conditions nest too deep")) << "the cycle behind the decisive test is reported";
	}
	zadtest::EngineLogCapture log;
	EXPECT_TRUE(level.doesMeetCondition(4));
	EXPECT_EQ(0u, log.count("conditions nest too deep"));
}

TEST_F(LevelConditionsTest, EachOperatorAndSubConditionOnItsOwn)
{
	setRow(conditions[0], 0, {sub(0, 0, 1, 2), sub(0, 0, 2, 0)});
	setRow(conditions[1], 0, {sub(4, -1, 1, 0)});
	level.setQuestState(1, 2);
	struct
	{
		const char* name;
		bool (*handle)(const Structs::AndOperator&, Arrays::QuestStateSource, void*);
		bool plain;
		bool cycle;
	} cases[] = {{"and", &Arrays::ConditionTable::HandleAnd, true, false},
				 {"or", &Arrays::ConditionTable::HandleOr, true, false},
				 {"not", &Arrays::ConditionTable::HandleNot, false, false}};
	// A lambda without captures converts to the QuestStateSource function pointer; the level
	// travels as the context argument and is cast back inside.
	const Arrays::QuestStateSource states = [](void* context, zad::s32 quest) {
		return static_cast<zad::s32>(static_cast<Level*>(context)->getQuestState(quest));
	};
	for (const auto& c : cases)
	{
		// Row 0 has both tests true with quest 1 at 2 and quest 2 at 0, so and and or hold while
		// not fails; row 1 names itself, so each handler returns false and logs the depth message
		// once.
		EXPECT_EQ(c.plain, c.handle(conditions[0], states, &level)) << c.name;
		zadtest::EngineLogCapture log;
		EXPECT_EQ(c.cycle, c.handle(conditions[1], states, &level)) << c.name;
		EXPECT_EQ(1u, log.count("conditions nest too deep")) << c.name;
	}
	EXPECT_TRUE(Arrays::ConditionTable::DoesMeetSub(sub(0, 0, 1, 2), states, &level));
	EXPECT_FALSE(Arrays::ConditionTable::DoesMeetSub(sub(0, 3, 1, 2), states, &level));
	EXPECT_FALSE(Arrays::ConditionTable::DoesMeetSub(sub(5, -1, 0, 0), states, &level)); // not row 0
}

TEST_F(LevelConditionsTest, NamesFindRows)
{
	char a[] = "OpenGate";
	char b[] = "opengate";
	// Only three of the eight names are set and the rest are null; lookup is case-sensitive and
	// returns the first match, so the second "OpenGate" at index 2 is never returned.
	char* names[8] = {a, b, a};
	Arrays::ConditionTable::m_memberNames = names;
	EXPECT_EQ(0, Level::getConditionIdFromName("OpenGate"));
	EXPECT_EQ(1, Level::getConditionIdFromName("opengate"));
	EXPECT_EQ(-1, Level::getConditionIdFromName("Invalid"));
	EXPECT_EQ(-1, Level::getConditionIdFromName("Nothing"));
	// Reset before the local names go out of scope; with no names every lookup gives -1.
	Arrays::ConditionTable::m_memberNames = nullptr;
	EXPECT_EQ(-1, Level::getConditionIdFromName("OpenGate"));
}
