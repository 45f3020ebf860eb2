/*
 * Tests how PyDataArrays loads packed record files and how the table helpers act on the loaded
 * rows. Each test builds a byte image with Bytes and passes it to readFile under a file name that
 * selects the tables it fills. It then checks the static members arrays of the Arrays tables and
 * the m_dataOffsets of the Structs records. Later tests load conditions, classes, number draws and
 * factions the same way. They then drive Evaluate, Apply, Draw, WeightedPick and Relation against
 * those rows, using LogCapture to count logged lines.
 */
#include "Arrays.h"
#include "DataTestSupport.h"
#include "PyDataArrays.h"
#include "Random.h"

#include <gtest/gtest.h>

#include <array>

using namespace datatest;

namespace
{
// An ASSERT inside a void helper returns only from the helper, so the calling test records the
// failure but keeps running.
void load(PyDataArrays& loader, const Bytes& b, const char* file)
{
	ASSERT_TRUE(loader.readFile(b.data(), b.size(), file)) << file;
}
} // namespace

TEST(Records, PackedFieldsOfMixedWidthsReadInFileOrder)
{
	PyDataArrays loader(nullptr, nullptr);
	// Projectile: 31 bytes with bytes at offsets 0, 1 and 18.
	Bytes p;
	// The leading u32 is the row count. The fields follow with no padding: 1+1+4+4+4+4+1+4+4+4
	// makes the 31 bytes checked next.
	p.u32(1).u8(1).u8(2).s32(-1).f32(-1.0f).u32(0xABCDEF01u).s32(4).u8(1).s32(2500).f32(300.5f).f32(12.0f);
	ASSERT_EQ(4u + 31u, p.size());
	load(loader, p, "projectiles_pyarray.bin");
	const Structs::Projectile& pr = Arrays::ProjectileTable::members[0];
	EXPECT_EQ(1, pr.hitsTargetOnly);
	EXPECT_EQ(2, pr.hitsFriends);
	EXPECT_EQ(-1, pr.impactEffect);
	EXPECT_EQ(-1.0f, pr.range);
	EXPECT_EQ(0xABCDEF01u, pr.projParam5);
	EXPECT_EQ(4, pr.modelRow);
	EXPECT_EQ(1, pr.homing);
	EXPECT_EQ(2500, pr.lifetime);
	EXPECT_EQ(300.5f, pr.speed);
	EXPECT_EQ(12.0f, pr.deceleration);
	// Each offset is the running sum of the widths before it; for example, homing at 18 follows
	// modelRow at 14 plus 4 bytes.
	const s32 offsets[] = {0, 1, 2, 6, 10, 14, 18, 19, 23, 27};
	for (int i = 0; i < 10; ++i)
		EXPECT_EQ(offsets[i], Structs::Projectile::m_dataOffsets[i]);

	// Quests: one reward list (two 20-byte rewards), then one 26-byte quest with a signed byte.
	Bytes q;
	// This block holds one list of two rewards, each five 32-bit words. The second reward's last
	// two words, 3 and 1, are read back as lootRow and rewardKind.
	q.u32(1).u32(2).s32(50).s32(22).u32(0).s32(-1).s32(0).s32(0).s32(0).u32(0).s32(3).s32(1);
	// The 0xFF byte must come back as questKind -1, so that field is read as a signed byte. The
	// 12+1+4+8+1 bytes make the 26-byte quest.
	q.u32(1).s32(6 * 4096 + 1).s32(6 * 4096 + 2).s32(6 * 4096 + 3).u8(0xFF).s32(0).u32(6).u32(7).u8(1);
	load(loader, q, "quests_pyarray.bin");
	ASSERT_EQ(2u, Arrays::QuestRewardTable::members[0].rewards.count);
	EXPECT_EQ(3, Arrays::QuestRewardTable::members[0].rewards[1].lootRow);
	EXPECT_EQ(1, Arrays::QuestRewardTable::members[0].rewards[1].rewardKind);
	const Structs::Quest& quest = Arrays::QuestTable::members[0];
	EXPECT_EQ(-1, quest.questKind);
	EXPECT_EQ(0, quest.rewardRow);
	EXPECT_EQ(7u, quest.questParam7);
	EXPECT_EQ(1, quest.countsForAllQuests);

	// Item lists: 7-byte elements (32-bit row, 16-bit weight, signed 8-bit quantity).
	Bytes loot;
	loot.u32(0).u32(0);                                                        // drop tiles, inventory
	loot.u32(1).u32(2).s32(5).u16(30).u8(0xFE).s32(6).u16(70).u8(1);           // item list
	loot.u32(0).u32(0).u32(0).u32(0).u32(0);                                   // items .. number draws
	load(loader, loot, "loot_table_pyarray.bin");
	// The quantity byte 0xFE reads back as -2, and the second element's row and weight land in
	// place, which confirms the 7-byte stride.
	ASSERT_EQ(2u, Arrays::ItemList::members[0].entries.count);
	EXPECT_EQ(-2, Arrays::ItemList::members[0].entries[0].quantity);
	EXPECT_EQ(70, Arrays::ItemList::members[0].entries[1].weight);
	EXPECT_EQ(6, Arrays::ItemList::members[0].entries[1].itemRow);
}

TEST(Records, StringsAndListsOfARowAreOwnedAndTerminated)
{
	PyDataArrays loader(nullptr, nullptr);
	// Animated effect: byte, two words, three bytes, word, two bytes, float, string, byte.
	Bytes e;
	e.u32(1).u8(1).s32(250).s32(3).u8(0).u8(1).u8(0).s32(4).u8(1).u8(0).f32(1.5f).str("fx_fire").u8(9);
	// The second block is one row of three words; its last word, -1, is expected as spareEffect.
	e.u32(1).s32(2).s32(3).s32(-1);
	load(loader, e, "effects_pyarray.bin");
	const Structs::AnimatedEffect& fx = Arrays::AnimatedEffectTable::members[0];
	EXPECT_EQ(250, fx.spawnPeriod);
	EXPECT_EQ(4, fx.poolSize);
	EXPECT_EQ(1.5f, fx.animSpeed);
	// The length counts text bytes without the terminator, so "fx_fire" gives 7.
	EXPECT_EQ(7u, fx.nodeName.length);
	EXPECT_STREQ("fx_fire", fx.nodeName.text);
	EXPECT_EQ(9, fx.spareFlag);
	EXPECT_EQ(-1, Arrays::CharEffectTable::members[0].spareEffect);

	// Languages: an empty file name reads as an empty text with its terminator.
	Bytes lang;
	// One row holds two sheets, each a file name followed by a sheet name, and the first file name
	// is empty.
	lang.u32(1).u32(2).str("").str("A").str("b.bin").str("B");
	load(loader, lang, "Common_text_pyarray.bin");
	const Structs::LangSheetList& row = Arrays::StrID_Languages::members[0];
	ASSERT_EQ(2u, row.sheets.count);
	EXPECT_EQ(0u, row.sheets[0].fileName.length);
	ASSERT_NE(nullptr, row.sheets[0].fileName.text);
	EXPECT_STREQ("", row.sheets[0].fileName.text);
	EXPECT_STREQ("B", row.sheets[1].sheetName.text);

	// finalize releases the row's list, leaving count 0 and a null items pointer.
	Arrays::StrID_Languages::members[0].finalize();
	EXPECT_EQ(0u, Arrays::StrID_Languages::members[0].sheets.count);
	EXPECT_EQ(nullptr, Arrays::StrID_Languages::members[0].sheets.items);
}

TEST(Records, CharacterPropertyOffsetsStepByFourBytes)
{
	// Every character property is 4 bytes wide, so property i sits at offset 4*i.
	for (u32 i = 0; i < Structs::k_characterPropertyCount; ++i)
		EXPECT_EQ(static_cast<s32>(4 * i), Structs::CharacterProperties::m_dataOffsets[i]);
	// Fields 12 and 13 sit at 48 and 49, so field 12 is one byte wide.
	EXPECT_EQ(48, Structs::DestructibleContainer::m_dataOffsets[12]);
	EXPECT_EQ(49, Structs::DestructibleContainer::m_dataOffsets[13]);
	EXPECT_EQ(-1, Structs::Skill::m_dataOffsets[19]);
}

namespace
{
// Holds one condition test as the file stores it: two 16-bit codes, then the subject and the
// value.
struct Test
{
	int16_t kind, comparison;
	int32_t subject, value;
};

// Builds one condition row: an s32 operator, a u32 test count, then 16 bytes per test (two u16
// fields, subject, value and a zero word).
Bytes conditionRow(int32_t op, std::initializer_list<Test> tests)
{
	Bytes b;
	b.s32(op).u32(static_cast<uint32_t>(tests.size()));
	for (const Test& t : tests)
		b.u16(static_cast<uint16_t>(t.kind)).u16(static_cast<uint16_t>(t.comparison)).s32(t.subject).s32(t.value).s32(0);
	return b;
}

// The quest-state callback for Evaluate treats the context as a vector of states indexed by quest.
// A quest outside that vector reads as state 0.
s32 questStates(void* context, s32 quest)
{
	const std::vector<s32>& states = *static_cast<const std::vector<s32>*>(context);
	return quest >= 0 && static_cast<size_t>(quest) < states.size() ? states[quest] : 0;
}
} // namespace

TEST(Records, ConditionsEvaluateTheirOperatorsAndStopSelfReference)
{
	PyDataArrays loader(nullptr, nullptr);
	const Bytes rows[] = {
		conditionRow(0, {}),                                   // 0 all, empty: holds
		conditionRow(1, {}),                                   // 1 any, empty: does not hold
		conditionRow(0, {{0, 5, 0, 2}}),                       // 2 quest 0 active or later
		conditionRow(2, {{4, -1, 2, 0}, {4, -1, 1, 0}}),       // 3 not row 2 (second test ignored)
		conditionRow(0, {{5, -1, -1, 0}}),                     // 4 kind 5 on -1: does not hold
		conditionRow(1, {{4, -1, 5, 0}}),                      // 5 names itself
		conditionRow(0, {{4, -1, 99, 0}}),                     // 6 row outside the table
		conditionRow(7, {{4, -1, -1, 0}}),                     // 7 unknown operator
		conditionRow(0, {{0, -1, 0, 2}}),                      // 8 quest test without comparison
		conditionRow(0, {{4, 0, 1, 0}}),                       // 9 nested kind compared: 0 == 0
		conditionRow(1, {{4, -1, 10, 0}, {4, -1, 10, 0}, {4, -1, 10, 0}}), // 10 names itself thrice
		conditionRow(0, {{5, -1, 11, 0}}),                     // 11 not itself: cut, never holds
	};
	Bytes file;
	file.u32(static_cast<uint32_t>(sizeof(rows) / sizeof(rows[0])));
	for (const Bytes& r : rows)
		file.raw(r.data(), r.size());
	load(loader, file, "conditions_pyarray.bin");

	struct Case
	{
		s32 row;
		s32 questState;
		bool holds;
		int logLines;
	};
	// Row -1 holds without logging, while the unknown row 42 fails and logs once. The
	// self-referencing rows 5, 10 and 11 each fail with exactly one log line, so naming itself
	// three times is still reported once.
	const Case cases[] = {
		{-1, 0, true, 0}, {0, 0, true, 0}, {1, 0, false, 0}, {2, 1, false, 0}, {2, 2, true, 0},
		{2, 4, true, 0}, {3, 2, false, 0}, {3, 1, true, 0}, {4, 0, false, 0}, {5, 0, false, 1},
		{6, 0, false, 1}, {7, 0, false, 0}, {8, 3, false, 0}, {9, 0, true, 0}, {42, 0, false, 1},
		{10, 0, false, 1}, {11, 0, false, 1},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.row);
		// Quest 0 is the only quest, and its state comes from the case.
		std::vector<s32> states{c.questState};
		LogCapture log;
		EXPECT_EQ(c.holds, Arrays::ConditionTable::Evaluate(c.row, &questStates, &states));
		EXPECT_EQ(c.logLines, static_cast<int>(log.lines.size())) << log.all();
	}
}

namespace
{
// Builds one class row: a u32 function count, then five s32 values per function.
Bytes classRow(std::initializer_list<std::array<int32_t, 5>> functions)
{
	Bytes b;
	b.u32(static_cast<uint32_t>(functions.size()));
	for (const auto& f : functions)
		for (int32_t v : f)
			b.s32(v);
	return b;
}

// The context is the sheet being changed, so reads see the values written by earlier functions of
// the same Apply. The bool argument is ignored.
s32 readTotal(void* context, s32 property, bool)
{
	return static_cast<const s32*>(context)[property];
}
} // namespace

TEST(Records, ClassFunctionsApplyInOrderAndSelfGroupsStop)
{
	PyDataArrays loader(nullptr, nullptr);
	const Bytes rows[] = {
		classRow({{20, 7, 0, 0, 0}, {20, 6, 5, 0, 0}}),            // 0 stop first: nothing
		classRow({{20, 1, -666, 25, 0}}),                          // 1 base kept, factor 0
		classRow({{20, 2, 10, 20, 0}}),                            // 2 min/max 10..20
		classRow({{20, 1, 100, 25, 3}}),                           // 3 100 + 3 x int(P25)
		classRow({{20, 4, 21, 0, 0}, {20, 5, 22, 0, 0}}),          // 4 add P21, scale by P22
		classRow({{20, 6, 1, 0, 0}, {0, 0, 5, -1, -1}}),           // 5 adds 1 then names itself
		classRow({{0, 0, 2, 6, -1}, {200, 6, 1, 0, 0}}),           // 6 group of 2 and 6; bad target
		classRow({{20, 6, 1, 0, 0}, {0, 0, 7, 7, 7}}),             // 7 names itself thrice
	};
	Bytes file;
	file.u32(static_cast<uint32_t>(sizeof(rows) / sizeof(rows[0])));
	for (const Bytes& r : rows)
		file.raw(r.data(), r.size());
	load(loader, file, "character_classes_pyarray.bin");

	struct Case
	{
		s32 row;
		s32 start;
		s32 expected;
		bool logs;
	};
	// Row 3 traces as 100 + 3 * 4 = 112, because property 25 holds 4*256+128 and only its integer
	// part 4 counts. Row 4 gives (2+3)*512>>8 = 10. Row 6 clamps 25 to 20 through row 2 and logs
	// once.
	const Case cases[] = {
		{0, 5, 5, false}, {1, 7, 7, false}, {2, 5, 10, false}, {2, 15, 15, false}, {2, 25, 20, false},
		{3, 0, 112, false}, {4, 2, (2 + 3) * 512 >> 8, false}, {5, 0, 17, true}, {6, 25, 20, true},
		{-1, 9, 9, false}, {99, 9, 9, false}, {7, 0, -1, true},
	};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(c.row);
		// Property 20 is the target of every row. Properties 21, 22 and 25 are the inputs that
		// rows 3 and 4 read.
		s32 sheet[Structs::k_characterPropertyCount] = {};
		sheet[20] = c.start;
		sheet[21] = 3;
		sheet[22] = 512;
		sheet[25] = 4 * 256 + 128;
		LogCapture log;
		Arrays::ClassTable::Apply(c.row, sheet, &readTotal, sheet);
		// A negative expected value marks the looping row 7, for which only a bound is checked:
		// the result may not exceed k_maxSteps.
		if (c.expected >= 0)
			EXPECT_EQ(c.expected, sheet[20]);
		else
			EXPECT_LE(sheet[20], static_cast<s32>(Arrays::ClassTable::k_maxSteps));
		EXPECT_EQ(c.logs ? 1u : 0u, log.lines.size()) << log.all();
	}
}

TEST(Records, NumberDrawsSkipZeroWeightsAndClampTheBias)
{
	PyDataArrays loader(nullptr, nullptr);
	Bytes loot;
	loot.u32(0).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0); // the seven other blocks
	loot.u32(3);
	loot.u32(2).u16(1).u16(0).u16(2).u16(5);               // {1 weight 0, 2 weight 5}
	loot.u32(2).u16(7).u16(0).u16(8).u16(0);               // all weights 0
	loot.u32(3).u16(1).u16(1).u16(2).u16(1).u16(3).u16(1); // 1, 2, 3 evenly
	load(loader, loot, "loot_table_pyarray.bin");
	// Over seeds 1 to 39, row 0 always yields 2 because the weight-0 value is never drawn, and
	// all-zero weights yield 0. A bias of 10 on row 2 yields its last value, 3.
	for (int seed = 1; seed < 40; ++seed)
	{
		Random::s_seed = seed;
		EXPECT_EQ(2, Arrays::NumProbArray::Draw(0, 0));
		EXPECT_EQ(2, Arrays::NumProbArray::Draw(0, 10));
		EXPECT_EQ(0, Arrays::NumProbArray::Draw(1, 0));
		EXPECT_EQ(3, Arrays::NumProbArray::Draw(2, 10));
		const s32 v = Arrays::NumProbArray::Draw(2, 0);
		EXPECT_TRUE(v >= 1 && v <= 3);
	}
	// Rows 3 and -1 lie outside the three loaded rows, so Draw returns 0.
	EXPECT_EQ(0, Arrays::NumProbArray::Draw(3, 0));
	EXPECT_EQ(0, Arrays::NumProbArray::Draw(-1, 0));
	// WeightedPick returns 1 for row 0, the position of its only weighted entry, and returns 0
	// when every weight is 0.
	EXPECT_EQ(1, Arrays::WeightedPick(Arrays::NumProbArray::members[0].entries));
	EXPECT_EQ(0, Arrays::WeightedPick(Arrays::NumProbArray::members[1].entries));
}

TEST(Records, FactionRelationIsTheFirstEntryAndNotSymmetric)
{
	PyDataArrays loader(nullptr, nullptr);
	Bytes f;
	f.u32(3);
	f.u32(2).s32(1).s32(-1).s32(1).s32(1); // faction 0: 1 enemy, then a second entry for 1 ignored
	f.u32(1).s32(0).s32(1);                 // faction 1: 0 friend
	f.u32(0);                               // faction 2: neutral to all
	load(loader, f, "ai_factions_pyarray.bin");
	// Faction 0 lists 1 as an enemy while 1 lists 0 as a friend, so Relation reads only the first
	// faction's own list. A faction that is not loaded, such as 9, gives 0.
	EXPECT_GT(0, Arrays::AIFactionTable::Relation(0, 1));
	EXPECT_LT(0, Arrays::AIFactionTable::Relation(1, 0));
	EXPECT_EQ(0, Arrays::AIFactionTable::Relation(2, 0));
	EXPECT_EQ(0, Arrays::AIFactionTable::Relation(0, 2));
	EXPECT_EQ(0, Arrays::AIFactionTable::Relation(9, 0));
}
