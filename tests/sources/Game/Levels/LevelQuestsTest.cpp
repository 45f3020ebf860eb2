/*
 * Tests the quest side of Level: state changes, dialogues, objectives and launchers driven by
 * update, trophies, rewards and the saved quest section. FakeObjective and FakeLauncher answer the
 * level's questions from public fields and count the calls it makes back. RecordingHost records
 * dialogues and trophies and supplies the time. The fixture builds six quest rows with dialogue
 * ids 100 to 105 and two reward rows, sets the host time to 5000 ms, then loads quest data before
 * any test touches quest states.
 */
#include "Character.h"
#include "LevelTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using leveltest::Fixture;
using leveltest::RecordingHost;
using leveltest::Rows;

namespace
{
// Completion and failure come from the completed and failed fields; SetCompleted writes completed,
// so the level can flag the objective itself.
struct FakeObjective : IQuestObjective
{
	explicit FakeObjective(int quest, int type = 0) : quest(quest), type(type) {}
	int GetQuestId() const override { return quest; }
	int GetHelperType() const override { return type; }
	void SetCompleted(bool c) override { completed = c; }
	bool HasBeenCompleted(Character*) override { return completed; }
	bool HasBeenFailed(Character*) override { return failed; }
	int GetCompletionScript() const override { return completionScript; }
	int GetFailureScript() const override { return failureScript; }
	IQuestLauncher* GetNextLauncher() const override { return next; }
	void ConfirmCompletion() override { ++confirmedCompletion; }
	void ConfirmFailure() override { ++confirmedFailure; }
	void UpdateMarker() override { ++markerUpdates; }
	void UnloadMarker() override { ++markerUnloads; }

	int quest;
	int type;
	bool completed = false;
	bool failed = false;
	int completionScript = -1;
	int failureScript = -1;
	IQuestLauncher* next = nullptr;
	int confirmedCompletion = 0;
	int confirmedFailure = 0;
	int markerUpdates = 0;
	int markerUnloads = 0;
};

// A launcher whose triggered field the test sets; ConfirmCompletion calls are counted.
struct FakeLauncher : IQuestLauncher
{
	explicit FakeLauncher(int quest) : quest(quest) {}
	int GetQuestId() const override { return quest; }
	bool HasBeenTriggered() override { return triggered; }
	int GetStartScript() const override { return startScript; }
	int GetSecondScript() const override { return secondScript; }
	void ConfirmCompletion() override { ++confirmed; }
	int quest;
	bool triggered = false;
	int startScript = -1;
	int secondScript = -1;
	int confirmed = 0;
};

struct LevelQuestsTest : ::testing::Test
{
	// Members are built in declaration order, with host and tables before level, so the tables
	// exist when the body fills them and loads quest data.
	LevelQuestsTest() : quests(6), rewards(2), level("test.xml", 0)
	{
		for (zad::u32 i = 0; i < 6; ++i)
			quests[i].dialogStringId = 100 + static_cast<int>(i);
		host.level = &level;
		host.timeMs = 5000;
		EXPECT_TRUE(level.LevelQuests::loadPyData());
	}
	leveltest::ScriptsReset reset;
	RecordingHost host;
	Rows<Arrays::QuestTable> quests;
	Rows<Arrays::QuestRewardTable> rewards;
	Level level;
};
} // namespace

TEST_F(LevelQuestsTest, TransitionsFollowTheirStates)
{
	struct
	{
		int from;
		const char* op;
		int to;
	} cases[] = {
		{0, "start", 2}, {1, "start", 2}, {2, "start", 2}, {3, "start", 3}, {4, "start", 4},
		{0, "unlock", 1}, {1, "unlock", 1}, {1, "lock", 0}, {2, "lock", 2}, {2, "abandon", 1},
		{2, "fail", 4}, {1, "fail", 1}, {2, "complete", 3}, {3, "complete", 3},
	};
	// Each move applies only from certain states: start works from 0 and 1 but leaves 3 and 4
	// alone, lock moves 1 to 0 but not 2, and fail moves 2 to 4 but not 1.
	for (const auto& c : cases)
	{
		level.setQuestState(0, c.from);
		const std::string op = c.op;
		if (op == "start")
			level.startQuest(0, true);
		else if (op == "unlock")
			level.unlockQuest(0);
		else if (op == "lock")
			level.lockQuest(0);
		else if (op == "abandon")
			level.abandonQuest(0);
		else if (op == "fail")
			level.stopQuest(0, true, false, true);
		else
			level.stopQuest(0, false, false, true);
		EXPECT_EQ(c.to, level.getQuestState(0)) << c.from << " " << c.op;
	}
	// The last change was stamped with the host time of 5000 ms.
	EXPECT_EQ(5000, level.getQuestStateTimestamp(0));
	EXPECT_EQ(0, level.getQuestState(77));
	// Quest 77 has no row: it reads 0 and starting it sets no timestamp.
	level.startQuest(77, false); // no entry: nothing
	EXPECT_EQ(0, level.getQuestStateTimestamp(77));
}

TEST_F(LevelQuestsTest, DialoguesOfStartCompleteAndFail)
{
	level.startQuest(1, false);
	level.stopQuest(1, false, false, false);
	level.startQuest(2, false);
	level.stopQuest(2, true, false, false);
	// Dialogue ids 101 and 102 come from the fixture's 100 + i; the last field is -1 on start and
	// the quest id on completion or failure.
	const std::vector<std::string> expected = {"s101|s12341|5|-1", "s101|s12344|5|1", "s102|s12341|5|-1",
											   "s102|s12345|5|2"};
	EXPECT_EQ(expected, host.dialogs);
}

TEST_F(LevelQuestsTest, PlainObjectiveIsFlaggedAndChainsOnUpdate)
{
	FakeObjective plain(0, -1);
	FakeLauncher next(1);
	plain.next = &next;
	level.addObjective(&plain);
	level.addLauncher(&next);
	level.startQuest(0, true);
	// With helper type -1, stopping flags the objective completed while the quest stays at 2 until
	// the next update.
	level.stopQuest(0, false, false, true);
	EXPECT_EQ(2, level.getQuestState(0));
	EXPECT_TRUE(plain.completed);
	level.update(true);
	EXPECT_EQ(3, level.getQuestState(0));
	EXPECT_EQ(2, level.getQuestState(1));
	// The next-quest dialogue waited for a quiet frame: shown by the same update.
	ASSERT_EQ(1u, host.dialogs.size());
	EXPECT_EQ("s101|s12343|5|-1", host.dialogs[0]);
	level.update(true);
	EXPECT_EQ(1, plain.confirmedCompletion);
	// One confirmation after two updates, and the marker updated on each update.
	EXPECT_EQ(2, plain.markerUpdates);
}

TEST_F(LevelQuestsTest, PendingDialogWaitsForScriptsAndTheLevelState)
{
	FakeObjective done(0);
	done.completed = true;
	FakeLauncher next(1);
	done.next = &next;
	level.addObjective(&done);
	level.setQuestState(0, 2);
	// While the level is not on top, the dialogue stays pending; the first update after it returns
	// shows it.
	host.levelOnTop = false;
	level.update(true);
	EXPECT_EQ(1u, level.getPendingDialogCount());
	EXPECT_TRUE(host.dialogs.empty());
	host.levelOnTop = true;
	level.update(true);
	EXPECT_EQ(0u, level.getPendingDialogCount());
	EXPECT_EQ(1u, host.dialogs.size());
}

TEST_F(LevelQuestsTest, FailureScriptRunsBeforeTheQuestFails)
{
	ASSERT_TRUE(leveltest::LoadFixturePair("global", true));
	// WaitHundred is still running at the second update; ThreeNonBlocking has ended by then.
	struct
	{
		const char* script;
		bool runFrame;
		int stateAfter;
		size_t dialogs;
	} cases[] = {{"WaitHundred", false, 4, 1}, {"ThreeNonBlocking", true, 2, 0}};
	// Each case builds its own level so the failing objective starts fresh; the script is looked
	// up among the loaded globals.
	for (const auto& c : cases)
	{
		const int script = ScriptManager::s_inst.GetIDFromName(c.script, true);
		FakeObjective failing(0);
		failing.failed = true;
		failing.failureScript = script;
		Level level("failing.xml", 0);
		level.LevelQuests::loadPyData();
		level.addObjective(&failing);
		level.setQuestState(0, 2);
		host.dialogs.clear();
		level.update(false);
		EXPECT_EQ(2, level.getQuestState(0)) << c.script;
		EXPECT_TRUE(ScriptManager::s_inst.IsScriptRunning(script)) << c.script;
		if (c.runFrame)
			ScriptManager::s_inst.ExecuteAllScripts();
		level.update(false);
		EXPECT_EQ(c.stateAfter, level.getQuestState(0)) << c.script;
		EXPECT_EQ(c.dialogs, host.dialogs.size()) << c.script;
		// Started again when it had ended.
		EXPECT_TRUE(ScriptManager::s_inst.IsScriptRunning(script) || c.stateAfter == 4) << c.script;
		// Running cut-scenes are drained so the next case starts with no script active.
		while (ScriptManager::s_inst.IsCutSceneRunning())
			ScriptManager::s_inst.ExecuteAllScripts();
	}
}

TEST_F(LevelQuestsTest, LaunchersStartQuestsAndConfirmEndedOnes)
{
	FakeLauncher giver(0);
	FakeLauncher done(1);
	level.addLauncher(&giver);
	level.addLauncher(&done);
	level.setQuestState(0, 1);
	level.setQuestState(1, 3);
	// An untriggered launcher leaves quest 0 unlocked; once triggered, two updates start it.
	level.update(true);
	EXPECT_EQ(1, level.getQuestState(0));
	giver.triggered = true;
	level.update(true);
	level.update(true);
	EXPECT_EQ(2, level.getQuestState(0));
	// Only the launcher of the completed quest 1 is confirmed.
	EXPECT_EQ(1, done.confirmed);
	EXPECT_EQ(0, giver.confirmed);
}

TEST_F(LevelQuestsTest, LastCountedQuestUnlocksTheTrophy)
{
	quests[1].countsForAllQuests = 1;
	quests[3].countsForAllQuests = 1;
	level.setQuestState(1, 2);
	level.setQuestState(3, 2);
	level.setQuestState(4, 2);
	// Quest 4 has no countsForAllQuests flag, so completing it counts for nothing; trophy 16 comes
	// when quest 3, the last flagged one, completes.
	level.stopQuest(4, false, false, true); // uncounted
	level.stopQuest(1, false, false, true);
	EXPECT_TRUE(host.trophies.empty());
	level.stopQuest(3, false, false, true);
	EXPECT_EQ(std::vector<int>{16}, host.trophies);
}

TEST_F(LevelQuestsTest, GoldRewardAndPropertyOtherThanXPGivesNothing)
{
	rewards[1].rewards.allocate(2);
	rewards[1].rewards[0].rewardKind = 0;
	rewards[1].rewards[0].amount = 250;
	rewards[1].rewards[1].rewardKind = 2;
	rewards[1].rewards[1].propertyIndex = 21;
	rewards[1].rewards[1].amount = 1000;
	quests[2].rewardRow = 1;
	// Quest 2 takes reward row 1, with 250 gold under kind 0 and 1000 under kind 2 for property
	// 21; quest 3 has no reward row, and only the gold reaches the player.
	quests[3].rewardRow = -1;
	std::unique_ptr<Character> player(new Character());
	level.setPlayer(player.get());
	level.setQuestState(2, 2);
	level.setQuestState(3, 2);
	level.stopQuest(2, false, true, true);
	level.stopQuest(3, false, true, true);
	EXPECT_EQ(250, player->GetGold());
}

TEST_F(LevelQuestsTest, UnloadGivesBackMarkers)
{
	FakeObjective a(0);
	// Quest 40 is beyond the six rows, so the objective is never linked and its marker is not
	// unloaded.
	FakeObjective orphan(40); // no such quest: not linked
	level.addObjective(&a);
	level.addObjective(&orphan);
	level.Unload();
	EXPECT_EQ(1, a.markerUnloads);
	EXPECT_EQ(0, orphan.markerUnloads);
}

TEST_F(LevelQuestsTest, SectionMatchesPythonStruct)
{
	const std::vector<uint8_t> three = Fixture("qust_three.bin");
	ASSERT_FALSE(three.empty());
	// Quest 200 has no entry in a table of six rows: skipped.
	ASSERT_TRUE(level.loadQuestBytes(three.data(), three.size()));
	// A completed state with timestamp 1000 and an active one with a negative timestamp come
	// through loading.
	EXPECT_EQ(3, level.getQuestState(0));
	EXPECT_EQ(1000, level.getQuestStateTimestamp(0));
	EXPECT_EQ(2, level.getQuestState(2));
	EXPECT_EQ(-5, level.getQuestStateTimestamp(2));
	// Saved: all six quests, in id order, 6 bytes each after the 8-byte header.
	const std::vector<uint8_t> saved = level.saveQuestBytes();
	ASSERT_EQ(8u + 6 * 6, saved.size());
	// The first four header bytes and the first 6-byte record match the file.
	EXPECT_EQ(std::vector<uint8_t>(three.begin(), three.begin() + 4), std::vector<uint8_t>(saved.begin(), saved.begin() + 4));
	EXPECT_EQ(std::vector<uint8_t>(three.begin() + 8, three.begin() + 14),
			  std::vector<uint8_t>(saved.begin() + 8, saved.begin() + 14));
	Level other("other.xml", 0);
	other.LevelQuests::loadPyData();
	// Loading the saved bytes into a fresh level and saving again gives the same bytes.
	ASSERT_TRUE(other.loadQuestBytes(saved.data(), saved.size()));
	EXPECT_EQ(saved, other.saveQuestBytes());
}

TEST_F(LevelQuestsTest, DamagedOrOldSectionsLeaveDefaults)
{
	for (const char* name : {"qust_version0.bin", "qust_overcount.bin"})
	{
		const std::vector<uint8_t> bytes = Fixture(name);
		ASSERT_FALSE(bytes.empty()) << name;
		// Both files are refused and quest 0 keeps its default 0.
		EXPECT_FALSE(level.loadQuestBytes(bytes.data(), bytes.size())) << name;
		EXPECT_EQ(0, level.getQuestState(0)) << name;
	}
	const uint8_t shortHeader[] = {0, 0, 1};
	// Three bytes are shorter than the 8-byte header.
	EXPECT_FALSE(level.loadQuestBytes(shortHeader, sizeof shortHeader));
}

TEST(LevelQuestsTable, TableOverTwoHundredFiftySixRowsIsRefused)
{
	Rows<Arrays::QuestTable> quests(257);
	Level level("test.xml", 0);
	// More than 256 rows makes loadPyData fail and leaves no quests.
	EXPECT_FALSE(level.LevelQuests::loadPyData());
	EXPECT_EQ(0, level.getQuestCount());
}
