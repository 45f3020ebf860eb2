/*
 * Tests the ScriptManager singleton against script and name files written by the fixture tool. It
 * covers the ids given to global and level scripts, byte-exact reading of all 54 command record
 * types, and how running scripts hold or finish frame by frame. The fixture declares ScriptsReset
 * first, so scripts are cleared before the host, tables and Level are built and again after they
 * are destroyed. frame() runs one ExecuteAllScripts pass, and the tests read its result as whether
 * some script is still held. Host fields such as dialogOpen and actorBlocking are flipped between
 * frames to release waits.
 */
#include "Controller.h"
#include "GameObject.h"
#include "LevelTestSupport.h"
#include "ObjectManager.h"
#include "PropertyMap.h"
#include "Random.h"
#include "ScriptCommands.h"

#include <gtest/gtest.h>

#include <tuple>
#include <type_traits>

using leveltest::Fixture;
using leveltest::LoadFixturePair;
using leveltest::RecordingHost;
using leveltest::Rows;

namespace
{
// Global fixture ids, in file order.
enum
{
	k_three,
	k_waitHundred,
	k_showTrophies,
	k_skipChain,
	k_empty,
	k_callsHigher,
	k_higher,
	k_waitZero,
	k_waitQuestUpdate,
	k_trophies,
	k_doors,
	k_actors,
	k_selfLoop,
	k_lockCaps,
	k_unlockAll,
	k_showHide,
	// Equals the number of global scripts, and so is the first id a level script receives.
	k_globalCount
};

struct ScriptManagerTest : ::testing::Test
{
	ScriptManagerTest() : quests(4), levels(20), level("test.xml", 0)
	{
		// Points the host at this Level so that commands which set quest or level states reach it.
		host.level = &level;
		level.LevelQuests::loadPyData();
		level.LevelStates::loadPyData();
		EXPECT_TRUE(LoadFixturePair("global", true));
	}
	bool frame() { return scripts.ExecuteAllScripts(); }

	leveltest::ScriptsReset reset;
	RecordingHost host;
	Rows<Arrays::QuestTable> quests;
	Rows<Arrays::LevelList> levels;
	Level level;
	ScriptManager& scripts = ScriptManager::s_inst;
};
} // namespace

static_assert(std::has_virtual_destructor<ScriptCmdImpl>::value, "commands are deleted through their base");
static_assert(std::has_virtual_destructor<Structs::ScriptCmd>::value, "records are deleted through their base");

TEST_F(ScriptManagerTest, GlobalThenLevelScriptsKeepTheirIds)
{
	EXPECT_EQ(k_globalCount, scripts.GetGlobalCount());
	ASSERT_TRUE(LoadFixturePair("level01", false));
	EXPECT_EQ(k_globalCount + 5, scripts.GetNumScripts());
	// Name lookup ignores letter case and searches only the global or the level set, as the flag
	// chooses. Level scripts are numbered after the 16 global ones, so "one" is 17.
	EXPECT_EQ(k_showTrophies, scripts.GetIDFromName("showunlockedtrophies", true));
	EXPECT_EQ(-1, scripts.GetIDFromName("ShowUnlockedTrophies", false));
	EXPECT_EQ(k_globalCount + 1, scripts.GetIDFromName("one", false));
	EXPECT_STREQ("Camera", scripts.GetNameFromID(k_globalCount + 4));
	// level01 has five scripts, ids 16 to 20, so 21 has no name.
	EXPECT_EQ(nullptr, scripts.GetNameFromID(k_globalCount + 5));
	EXPECT_EQ(nullptr, scripts.GetNameFromID(-1));
	// Global files after level files add nothing.
	EXPECT_FALSE(LoadFixturePair("global", true));
	EXPECT_EQ(k_globalCount + 5, scripts.GetNumScripts());
	// Every level load unloads and loads the global files again: same ids.
	scripts.UnLoadAllScripts();
	EXPECT_EQ(0, scripts.GetNumScripts());
	ASSERT_TRUE(LoadFixturePair("global", true));
	ASSERT_TRUE(LoadFixturePair("level01", false));
	EXPECT_EQ(k_showTrophies, scripts.GetIDFromName("ShowUnlockedTrophies", true));
	EXPECT_EQ(k_globalCount + 1, scripts.GetIDFromName("One", false));
}

namespace
{
// The tuple index is the command kind, so the order must match the kind numbering: element K is
// the record type expected for kind K.
typedef std::tuple<Structs::ExecScript, Structs::CONSOLE, Structs::SetCamera, Structs::PlayCamera,
				   Structs::SetCameraClip, Structs::WaitCamera, Structs::SetCameraTarget, Structs::NilCmd,
				   Structs::StartDialog, Structs::StartDialogID, Structs::WaitDialog, Structs::PlaySound,
				   Structs::StopSound, Structs::PlayLevelMusic, Structs::PlayAnimById, Structs::PlayAnimByName,
				   Structs::PlayEffect, Structs::ShowFlash, Structs::HideFlash, Structs::LockCharacter,
				   Structs::UnlockCharacter, Structs::Wait, Structs::SetFaeryState, Structs::IncFaeryLevel,
				   Structs::PutCharacterInLimbus, Structs::SpawnCharacter, Structs::PutCharacterInIdle,
				   Structs::MarkCharacterAsScripted, Structs::AIEnableTimer, Structs::AIResetTimer, Structs::AIDoSkill,
				   Structs::AISetHP, Structs::AIChangeScript, Structs::StopActor, Structs::MoveActor,
				   Structs::LookActor, Structs::ShowActor, Structs::HideActor, Structs::KillActor,
				   Structs::PlayActorAnim, Structs::SetActorPosition, Structs::SetActorMaster, Structs::OpenDoor,
				   Structs::CloseDoor, Structs::SetQuestState, Structs::SetLevelState,
				   Structs::SetWorldMapLocationState, Structs::RestartLevel, Structs::EndGame, Structs::AwardTrophy,
				   Structs::AwardEndGameTrophies, Structs::ShowTrophies, Structs::SaveGame, Structs::BlockSaveGame>
	RecordTypes;
static_assert(std::tuple_size<RecordTypes>::value == 54, "one record type per command kind");

//! Checks each field against the writer's rule for kind and field index.
struct PatternCheck
{
	int kind;
	int index = 0;
	void operator()(const int& v)
	{
		EXPECT_EQ(kind * 100 + index, v) << kind << "/" << index;
		++index;
	}
	void operator()(const bool& v)
	{
		EXPECT_EQ((kind + index) % 2 == 1, v) << kind << "/" << index;
		++index;
	}
	void operator()(const std::string& v)
	{
		EXPECT_EQ("k" + std::to_string(kind) + "f" + std::to_string(index), v) << kind << "/" << index;
		++index;
	}
	void operator()(const std::vector<int>& v)
	{
		EXPECT_EQ((std::vector<int>{kind, index, kind + index}), v) << kind << "/" << index;
		++index;
	}
	// Non-const forms forward to the const ones, so each field is checked and counted once however
	// visit passes it.
	void operator()(int& v) { (*this)(static_cast<const int&>(v)); }
	void operator()(bool& v) { (*this)(static_cast<const bool&>(v)); }
	void operator()(std::string& v) { (*this)(static_cast<const std::string&>(v)); }
	void operator()(std::vector<int>& v) { (*this)(static_cast<const std::vector<int>&>(v)); }
};

// Ends the recursion once all 54 kinds are done.
inline void checkKinds(const ScriptManager&, int, std::integral_constant<size_t, 54>) {}

// Checks command number K of the script, whose commands are laid out in kind order, and then
// recurses to K + 1. A failed ASSERT returns from the current level only, which skips all later
// kinds.
template <size_t K>
void checkKinds(const ScriptManager& scripts, int id, std::integral_constant<size_t, K>)
{
	typedef typename std::tuple_element<K, RecordTypes>::type R;
	const ScriptCmdImpl* const command = scripts.GetCommand(id, static_cast<int>(K));
	ASSERT_NE(nullptr, command) << K;
	EXPECT_EQ(static_cast<int>(K), command->GetKind());
	const R* const record = dynamic_cast<const R*>(command->GetData());
	ASSERT_NE(nullptr, record) << "kind " << K << " has the wrong record type";
	EXPECT_EQ(static_cast<int>(K), record->commandId);
	PatternCheck check{static_cast<int>(K)};
	// const_cast is needed because visit is called on a non-const record.
	const_cast<R*>(record)->visit(check);
	checkKinds(scripts, id, std::integral_constant<size_t, K + 1>());
}

} // namespace

TEST_F(ScriptManagerTest, EveryRecordLayoutReadsByteExact)
{
	ASSERT_TRUE(LoadFixturePair("allkinds", false));
	const int id = scripts.GetIDFromName("AllKinds", false);
	// allkinds is the first level script, so it gets the first level id.
	ASSERT_EQ(k_globalCount, id);
	ASSERT_EQ(54, scripts.GetNumCommands(id));
	checkKinds(scripts, id, std::integral_constant<size_t, 0>());
}

TEST_F(ScriptManagerTest, NonBlockingCommandsFinishInOneFrame)
{
	scripts.StartScript(k_three);
	EXPECT_EQ(1, scripts.GetRunningCount());
	EXPECT_FALSE(frame());
	EXPECT_FALSE(scripts.IsScriptRunning(k_three));
	// k_three runs to its end within the frame and sets level 1 to state 2, so the frame reports
	// nothing held.
	EXPECT_EQ(2, level.getLevelState(1));
	EXPECT_EQ(0, scripts.GetRunningCount());
	EXPECT_FALSE(scripts.IsCutSceneRunning());
}

TEST_F(ScriptManagerTest, WaitsHoldFramesByTheClampedFrameTime)
{
	struct
	{
		int script;
		int durationMs;
		std::vector<bool> held;
	} cases[] = {
		{k_waitHundred, 100, {true, true, true, false}},
		{k_waitZero, 0, {false}},
	};
	for (const auto& c : cases)
	{
		scripts.StartScript(c.script);
		for (size_t f = 0; f < c.held.size(); ++f)
			EXPECT_EQ(c.held[f], frame()) << c.durationMs << " ms, frame " << f;
		EXPECT_FALSE(scripts.IsScriptRunning(c.script)) << c.durationMs;
	}
	EXPECT_EQ(7, level.getLevelState(0));
	EXPECT_EQ(1, level.getLevelState(5));
}

TEST_F(ScriptManagerTest, ScriptWithoutCommandsStopsAtOnce)
{
	// An empty script ends inside StartScript itself, without a frame.
	scripts.StartScript(k_empty);
	EXPECT_FALSE(scripts.IsScriptRunning(k_empty));
	EXPECT_EQ(0, scripts.GetRunningCount());
	EXPECT_FALSE(frame());
}

TEST_F(ScriptManagerTest, UnknownIdsAreIgnored)
{
	// Covers -1, 16 (one past the last global script while no level script is loaded) and a very
	// large id.
	for (int id : {-1, static_cast<int>(k_globalCount), 1 << 30})
	{
		scripts.StartScript(id);
		scripts.StopScript(id);
		EXPECT_FALSE(scripts.IsScriptRunning(id));
		EXPECT_FALSE(scripts.ExecuteScript(id));
	}
	EXPECT_EQ(0, scripts.GetRunningCount());
}

TEST_F(ScriptManagerTest, ExecScriptOfALevelIdPastEveryScriptStartsNothing)
{
	const std::vector<uint8_t> bytes = Fixture("far_exec_pyscripts.bin");
	// A script file loads without its name file here. The level ids its ExecScript names lie past
	// every loaded script.
	ASSERT_TRUE(scripts.LoadScriptBytes(bytes.data(), bytes.size(), false, "far"));
	for (int id : {static_cast<int>(k_globalCount), k_globalCount + 1})
	{
		scripts.StartScript(id);
		frame();
		EXPECT_FALSE(scripts.IsScriptRunning(id)) << id;
	}
	EXPECT_EQ(0, scripts.GetRunningCount());
}

// The called script runs to its end inside the caller's frame, while the caller waits one frame
// before it goes on.
TEST_F(ScriptManagerTest, ExecScriptEntersHigherScriptInTheSameFrame)
{
	scripts.StartScript(k_callsHigher);
	// Frame 1: the caller starts "Higher" and waits; "Higher" runs to its end in this frame.
	EXPECT_TRUE(frame());
	EXPECT_EQ(1, level.getLevelState(4));
	EXPECT_EQ(0, level.getLevelState(3));
	// Frame 2: the caller goes on.
	EXPECT_FALSE(frame());
	EXPECT_EQ(1, level.getLevelState(3));
}

TEST_F(ScriptManagerTest, RestartCountsTwiceUntilNoScriptIsHeld)
{
	// Starting a running script again counts it twice. The restarted wait begins over, giving the
	// same three held frames, and both counts clear together.
	scripts.StartScript(k_waitHundred);
	EXPECT_TRUE(frame());
	scripts.StartScript(k_waitHundred);
	EXPECT_EQ(2, scripts.GetRunningCount());
	const std::vector<bool> held = {true, true, true, false};
	for (size_t f = 0; f < held.size(); ++f)
	{
		EXPECT_EQ(held[f], frame()) << f;
		if (held[f])
		{
			EXPECT_EQ(2, scripts.GetRunningCount()) << f;
		}
	}
	EXPECT_EQ(0, scripts.GetRunningCount());
}

TEST_F(ScriptManagerTest, SkippingStopsOnlyAtSetQuestStateUntilItsDialogCloses)
{
	scripts.StartScript(k_skipChain);
	EXPECT_TRUE(frame()); // the camera animation holds
	EXPECT_EQ("camera Intro", host.calls.back());
	// Skipping stops any dialogues at once, as the last logged call shows.
	scripts.SkipScript(-2);
	EXPECT_TRUE(scripts.IsSkipping());
	EXPECT_EQ("stop dialogs", host.calls.back());
	EXPECT_TRUE(frame()); // runs through the dialogue wait, then SetQuestState holds
	EXPECT_EQ(2, level.getQuestState(1));
	EXPECT_EQ(0, level.getLevelState(2));
	// SetQuestState holds while the host reports a dialogue queued. Clearing dialogOpen lets the
	// script finish, and skipping ends with it.
	EXPECT_TRUE(frame());
	host.dialogOpen = false;
	EXPECT_FALSE(frame());
	EXPECT_EQ(9, level.getLevelState(2));
	EXPECT_FALSE(scripts.IsSkipping());
}

TEST_F(ScriptManagerTest, ScriptRestartingItselfIsHeldInsteadOfLoopingForEver)
{
	// The script restarts itself, and each frame returns held instead of running the loop within
	// one frame.
	scripts.StartScript(k_selfLoop);
	EXPECT_TRUE(frame());
	EXPECT_TRUE(scripts.IsScriptRunning(k_selfLoop));
	EXPECT_TRUE(frame());
}

TEST_F(ScriptManagerTest, DamagedFilesAddNothing)
{
	for (const char* name : {"bad_id_pyscripts.bin", "negative_id_pyscripts.bin", "huge_count_pyscripts.bin",
							 "huge_scripts_pyscripts.bin", "short_string_pyscripts.bin", "huge_string_pyscripts.bin"})
	{
		const std::vector<uint8_t> bytes = Fixture(name);
		ASSERT_FALSE(bytes.empty()) << name;
		EXPECT_FALSE(scripts.LoadScriptBytes(bytes.data(), bytes.size(), false, name)) << name;
		EXPECT_EQ(k_globalCount, scripts.GetNumScripts()) << name;
	}
	const std::vector<uint8_t> names = Fixture("short_names_pyscriptnames.bin");
	EXPECT_FALSE(scripts.LoadScriptNameBytes(names.data(), names.size(), false, "short"));
	EXPECT_EQ(nullptr, scripts.GetNameFromID(k_globalCount));
}

TEST_F(ScriptManagerTest, NamesAndScriptsOfDifferentLengthsStayInBounds)
{
	// Five level names over one level script.
	const std::vector<uint8_t> names = Fixture("level01_pyscriptnames.bin");
	const std::vector<uint8_t> one = Fixture("allkinds_pyscripts.bin");
	ASSERT_TRUE(scripts.LoadScriptNameBytes(names.data(), names.size(), false, "names"));
	ASSERT_TRUE(scripts.LoadScriptBytes(one.data(), one.size(), false, "scripts"));
	// Only names whose id has a loaded script resolve. The first name maps to 16, and "Three"
	// gives -1, which StartScript ignores.
	EXPECT_EQ(k_globalCount, scripts.GetIDFromName("LevelStart", false));
	EXPECT_EQ(-1, scripts.GetIDFromName("Three", false));
	scripts.StartScript(scripts.GetIDFromName("Three", false));
	EXPECT_EQ(0, scripts.GetRunningCount());
}

TEST_F(ScriptManagerTest, ExecScriptDrawsALevelCandidate)
{
	ASSERT_TRUE(LoadFixturePair("level01", false));
	// The same draw is made here first and the seed is then restored, so the script's own draw
	// repeats it. Only the chosen candidate, at level 9 + candidate, ends at state 1.
	Random::s_seed = 4242;
	const int32_t seed = Random::s_seed;
	const int expected = 1 + Random::GetRandom(3);
	Random::s_seed = seed;
	scripts.StartScript(scripts.GetIDFromName("LevelStart", false));
	frame();
	for (int candidate = 1; candidate <= 3; ++candidate)
		EXPECT_EQ(candidate == expected ? 1 : 0, level.getLevelState(9 + candidate)) << candidate;
}

TEST_F(ScriptManagerTest, CameraDialogueAndSoundCommands)
{
	ASSERT_TRUE(LoadFixturePair("level01", false));
	host.calls.clear();
	scripts.StartScript(scripts.GetIDFromName("Camera", false));
	frame();
	// The far plane comes from the host's 900 level value, the target name is empty, and the
	// strings come from GetString as "s<id>".
	const std::vector<std::string> calls = {"far 900", "target '' 500", "music 4 loop"};
	EXPECT_EQ(calls, host.calls);
	EXPECT_EQ(std::vector<std::string>{"s77|s0|5|3"}, host.dialogs);
}

TEST_F(ScriptManagerTest, TrophiesAreAwardedAndAnnouncedOneByOne)
{
	host.savedClass = 117;
	host.deathCount = 0;
	scripts.StartScript(k_trophies);
	frame();
	// Trophies are awarded in order and the game is saved afterwards.
	EXPECT_EQ((std::vector<int>{3, 11, 22}), host.trophies);
	EXPECT_EQ("save", host.calls.back());
	scripts.StartScript(k_showTrophies);
	EXPECT_TRUE(frame());
	// Each queued trophy gets its own dialogue, and the next one opens only after the test closes
	// the current one.
	for (int shown = 1; shown < 3; ++shown)
	{
		EXPECT_TRUE(frame()); // the dialogue is open
		host.dialogOpen = false;
		EXPECT_TRUE(frame()); // the next trophy is shown
	}
	host.dialogOpen = false;
	EXPECT_FALSE(frame());
	const std::vector<std::string> expected = {"trophy3|s12477|0|3", "trophy11|s12477|0|11", "trophy22|s12477|0|22"};
	EXPECT_EQ(expected, host.dialogs);
}

TEST_F(ScriptManagerTest, AllIsToldApartByLetterCaseOnlyWhenUnlocking)
{
	struct
	{
		int script;
		bool skipping;
		bool blockedBefore;
		bool blockedAfter;
	} cases[] = {
		{k_lockCaps, false, false, true},  // "ALL" locks everyone; "ALL" unlocks no one
		{k_unlockAll, false, true, false}, // "All" unlocks
		{k_lockCaps, true, false, false},  // no locking while skipping
		{k_unlockAll, true, true, false},  // unlocking goes on while skipping
	};
	for (const auto& c : cases)
	{
		// Controller::s_blocked is global, so each case sets it first and the loop restores it to
		// false afterwards.
		Controller::s_blocked = c.blockedBefore;
		scripts.StartScript(c.script);
		if (c.skipping)
			scripts.SkipScript(-2);
		frame();
		EXPECT_EQ(c.blockedAfter, Controller::s_blocked) << c.script << " " << c.skipping;
	}
	Controller::s_blocked = false;
}

TEST_F(ScriptManagerTest, ActorCommandsActOnRegisteredObjects)
{
	ObjectManager objects;
	// Local objects registered under the names that the script looks up.
	GameObject* const spot = static_cast<GameObject*>(objects.GetNewObject("Dummy", "Spot").GetObject());
	GameObject* const mover = static_cast<GameObject*>(objects.GetNewObject("Dummy", "Mover").GetObject());
	ASSERT_NE(nullptr, spot);
	ASSERT_NE(nullptr, mover);
	spot->SetPosition(Point3D<float>(120, 40, 0));
	mover->SetVisible(false);
	host.actorBlocking = true;
	scripts.StartScript(k_showHide);
	// The door command goes to the host, which holds the script.
	EXPECT_TRUE(frame());
	// The script hides Spot, shows Mover and moves Mover to Spot's position, and then the door
	// command reaches the host.
	EXPECT_FALSE(spot->IsVisible());
	EXPECT_TRUE(mover->IsVisible());
	EXPECT_EQ(Point3D<float>(120, 40, 0), mover->GetPosition());
	EXPECT_EQ("actor 42", host.calls.back());
	host.actorBlocking = false;
	EXPECT_FALSE(frame());
	// Frees the objects and property maps so that nothing outlives the test.
	objects.Flush();
	PropertyMap::DestroyPropertyMaps();
}

TEST_F(ScriptManagerTest, PlayActorAnimWithoutRowsOrCharacterChangesNothing)
{
	Rows<Arrays::AnimTable> anims(8);
	for (zad::u32 i = 0; i < 8; ++i)
	{
		anims[i].steps.allocate(1);
		anims[i].steps[0].clip = 5;
	}
	// With these eight rows, RowsExist accepts 1 and -2 but not 2, -3 or the largest int.
	EXPECT_TRUE(Script_PlayActorAnim::RowsExist(1));
	EXPECT_TRUE(Script_PlayActorAnim::RowsExist(-2));
	EXPECT_FALSE(Script_PlayActorAnim::RowsExist(2));
	EXPECT_FALSE(Script_PlayActorAnim::RowsExist(-3));
	EXPECT_FALSE(Script_PlayActorAnim::RowsExist(0x7FFFFFFF));
	// Slot 1 names rows 3 and 7, but "Hero" is no character: the rows stay.
	scripts.StartScript(k_actors);
	frame();
	EXPECT_EQ(5, anims[3].steps[0].clip);
	EXPECT_EQ(5, anims[7].steps[0].clip);
}

TEST_F(ScriptManagerTest, DoorWaitHoldsWhileTheHostSaysSo)
{
	scripts.StartScript(k_doors);
	host.actorBlocking = true;
	EXPECT_TRUE(frame());
	EXPECT_TRUE(frame());
	host.actorBlocking = false;
	EXPECT_FALSE(frame());
}

TEST(ScriptManagerCallback, NamedObjectWithoutManagerIsNull)
{
	// Statics let the capture-free lambdas reach the counters. last starts non-null so the test
	// can see it overwritten with null.
	static int calls;
	static ObjectBase* last;
	calls = 0;
	last = reinterpret_cast<ObjectBase*>(1);
	ScriptManager::Script_CharacterState_Callback("Hero", [](ObjectBase* o) {
		++calls;
		last = o;
	});
	// "aLL" calls nothing: the count stays at the one call made for "Hero".
	ScriptManager::Script_CharacterState_Callback("aLL", [](ObjectBase*) { ++calls; });
	EXPECT_EQ(1, calls);
	EXPECT_EQ(nullptr, last);
}
