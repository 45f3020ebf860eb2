/*
 * Exercises the AI hook set and the queue of external script calls against a fake script host. The
 * hook set binds level scripts named from a set name and a hook name, and its Update appends
 * health-band and timer hooks to a list the caller reads. The call queue starts one script at a
 * time and moves on only once the host reports that the front script has stopped. A last test pins
 * the integer percentage of hit points.
 */
#include "AIHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace
{
// The level's scripts by name (letter case ignored) with a running flag each.
struct Scripts : IAIScriptHost
{
	// Stands in for the level's scripts: a script's id is its index in names, while running and
	// started record what the queue did to them.
	explicit Scripts(std::vector<std::string> n) : names(std::move(n)) {}
	static std::string Lower(std::string s)
	{
		std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
		return s;
	}
	zad::s32 GetIDFromName(const char* name) override
	{
		for (size_t i = 0; i < names.size(); ++i)
			if (Lower(names[i]) == Lower(name))
				return static_cast<zad::s32>(i);
		return -1;
	}
	// An id that was never started reads false, since map::operator[] inserts a default value.
	bool IsScriptRunning(zad::s32 id) override { return running[id]; }
	void StartScript(zad::s32 id) override
	{
		started.push_back(id);
		running[id] = true;
	}
	std::vector<std::string> names;
	std::map<zad::s32, bool> running;
	std::vector<zad::s32> started;
};

// Distinct non-null pointers that the tests only compare, as owners of queued calls.
Character* Fake(int i)
{
	return reinterpret_cast<Character*>(static_cast<uintptr_t>(0x1000 * i));
}
} // namespace

TEST(AIHooks, HookSetBindsScriptsOfAnyLetterCase)
{
	Scripts s({"AI_BOSS_ONDIED", "ai_boss_onhp20", "AI_Other_OnDied"});
	AIHookSet hooks;
	hooks.SetExternalScript(s, "Boss", true);
	// Script names are formed as AI_<set>_<hook>, so AI_BOSS_ONDIED matches hook OnDied of set
	// Boss and yields its index 0.
	EXPECT_EQ(hooks.GetHook("OnDied"), 0);
	EXPECT_EQ(hooks.GetHook("OnHP20"), 1);
	EXPECT_EQ(hooks.GetHook("OnTimer2Sec"), -1);
	EXPECT_EQ(hooks.GetHooks().size(), 2u);
	// Rebinding without reset replaces or removes the old set's hooks.
	hooks.SetExternalScript(s, "Other", false);
	EXPECT_EQ(hooks.GetHook("OnDied"), 2);
	EXPECT_EQ(hooks.GetHook("OnHP20"), -1);
}

TEST(AIHooks, OverlongHookSetNameIsBoundedAndBindsNothing)
{
	const std::string longSet(500, 'x');
	Scripts s({"AI_" + longSet + "_OnDied"});
	AIHookSet hooks;
	hooks.SetExternalScript(s, longSet.c_str(), true);
	EXPECT_TRUE(hooks.GetHooks().empty());
	char buf[8];
	// AI_Boss_OnDied needs 15 bytes with its terminator, more than 8, so formatting fails and
	// leaves an empty string.
	EXPECT_FALSE(AIHookSet::FormatScriptName(buf, sizeof(buf), "Boss", "OnDied"));
	EXPECT_STREQ(buf, "");
	char ok[32];
	EXPECT_TRUE(AIHookSet::FormatScriptName(ok, sizeof(ok), "Boss", "OnDied"));
	EXPECT_STREQ(ok, "AI_Boss_OnDied");
}

TEST(AIHooks, HealthThresholdsFireTheLowestBandOnce)
{
	AIHookSet hooks;
	std::vector<const char*> fire;
	// One hook per update, the lowest armed band above the health: 0.15 fires OnHP20, and 0.1 then
	// fires nothing because OnHP20 is spent.
	hooks.Update(0.15f, 16, fire);
	ASSERT_EQ(fire.size(), 1u);
	EXPECT_STREQ(fire[0], "OnHP20");
	fire.clear();
	hooks.Update(0.1f, 16, fire);
	EXPECT_TRUE(fire.empty());
	// Health rises into the 40 % band: the still armed hook fires there.
	hooks.Update(0.35f, 16, fire);
	ASSERT_EQ(fire.size(), 1u);
	EXPECT_STREQ(fire[0], "OnHP40");
	fire.clear();
	hooks.Update(0.9f, 16, fire);
	EXPECT_TRUE(fire.empty());
	EXPECT_EQ(hooks.GetBits(), 0xCu);
	// AISetHP re-arms every HP hook: from 30 % regenerated to 50 %, "OnHP60" fires next.
	hooks.RearmHP();
	hooks.Update(0.5f, 16, fire);
	ASSERT_EQ(fire.size(), 1u);
	EXPECT_STREQ(fire[0], "OnHP60");
}

TEST(AIHooks, TimerHooksFireInOrderOverSixteenSeconds)
{
	AIHookSet hooks;
	std::vector<const char*> fire;
	hooks.Update(1.0f, 16, fire);
	EXPECT_EQ(hooks.GetTimer(), 0u) << "off: the timer does not count";
	hooks.AICmd_EnableTimer(true);
	// 1000 updates of 16 ms make 16 seconds, past every timer band.
	for (int t = 0; t < 16000; t += 16)
		hooks.Update(1.0f, 16, fire);
	const std::vector<std::string> got(fire.begin(), fire.end());
	EXPECT_EQ(got, (std::vector<std::string>{"OnTimer2Sec", "OnTimer5Sec", "OnTimer10Sec", "OnTimer15Sec"}));
	hooks.AICmd_ResetTimer();
	EXPECT_EQ(hooks.GetTimer(), 0u);
	EXPECT_EQ(hooks.GetBits() & AIHookSet::k_timerBits, 0u);
	fire.clear();
	// A frame that jumps over a band skips its hook.
	hooks.Update(1.0f, 6000, fire);
	ASSERT_EQ(fire.size(), 1u);
	EXPECT_STREQ(fire[0], "OnTimer5Sec");
}

TEST(AIHooks, CallsRunOneAtATimeInCallOrder)
{
	Scripts s({"a", "b"});
	AIExternScriptCallQueue q;
	// The first call on an empty queue starts its script at once; the second waits behind it.
	q.Call(s, 0, Fake(1));
	q.Call(s, 1, Fake(2));
	EXPECT_EQ(s.started, (std::vector<zad::s32>{0}));
	EXPECT_EQ(q.GetRunningCharacter(), Fake(1));
	q.Advance(s);
	EXPECT_EQ(s.started.size(), 1u) << "the first script still runs";
	s.running[0] = false;
	q.Advance(s);
	EXPECT_EQ(s.started, (std::vector<zad::s32>{0, 1}));
	EXPECT_EQ(q.GetRunningCharacter(), Fake(2));
	s.running[1] = false;
	q.Advance(s);
	EXPECT_EQ(q.GetRunningCharacter(), nullptr);
}

TEST(AIHooks, DestroyedCharacterIsPurgedAndTheNextCallStarts)
{
	Scripts s({"a", "b", "c"});
	AIExternScriptCallQueue q;
	q.Call(s, 0, Fake(1));
	q.Call(s, 1, Fake(2));
	// Character 1 owns both the running front call and the third call. Purging it removes both and
	// leaves character 2's call at the front.
	q.Call(s, 2, Fake(1));
	q.Purge(Fake(1));
	ASSERT_EQ(q.GetSize(), 1u);
	EXPECT_EQ(q.GetRunningCharacter(), Fake(2));
	// The purged character's script was running; the next call starts on the next advance.
	q.Advance(s);
	EXPECT_EQ(s.started, (std::vector<zad::s32>{0, 1}));
	q.Advance(s);
	EXPECT_EQ(q.GetSize(), 1u) << "script 1 still runs";
	// Purging a character that is not at the front starts nothing.
	q.Call(s, 2, Fake(3));
	q.Purge(Fake(3));
	q.Advance(s);
	EXPECT_EQ(s.started, (std::vector<zad::s32>{0, 1}));
}

TEST(AIHooks, TeardownClearsTheQueue)
{
	Scripts s({"a", "b"});
	AIExternScriptCallQueue q;
	q.Call(s, 0, Fake(1));
	q.Call(s, 1, Fake(2));
	// Clear drops every queued call without starting any, so the advance below starts nothing.
	q.Clear();
	EXPECT_EQ(q.GetRunningCharacter(), nullptr);
	q.Advance(s);
	EXPECT_EQ(s.started, (std::vector<zad::s32>{0}));
	// The next level's first call starts at once.
	q.Call(s, 1, Fake(3));
	EXPECT_EQ(s.started, (std::vector<zad::s32>{0, 1}));
}

TEST(AIHooks, PercentOfHPIsIntegerAndBounded)
{
	// The result is an integer. Half of 101 is 50.5, truncated to 50. 200 % of 2000000000
	// saturates at the 32-bit maximum, and a negative percentage gives 0.
	EXPECT_EQ(AIPercentOfHP(50, 101), 50);
	EXPECT_EQ(AIPercentOfHP(100, 2000000000), 2000000000);
	EXPECT_EQ(AIPercentOfHP(200, 2000000000), 0x7FFFFFFF);
	EXPECT_EQ(AIPercentOfHP(-10, 100), 0);
}
