/*
 * Tests the AI's timed effects against a fake timer host that records each timer start and stop.
 * AISlow keeps one running slow: a stronger (smaller) factor replaces it and restarts its timer,
 * and a weaker one is ignored. AIDotList hits each live entry once per tick in the order added and
 * drops spent entries. AIStepLifeTimer counts a timer down and reports the kill.
 */
#include "AITimedEffects.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Each timer started is recorded with its settings and gets an id from 3 upward, unless full is
// set, where the start is refused with -1.
struct Timers : IAITimerHost
{
	struct Started
	{
		zad::u32 ms;
		zad::s32 event;
		bool repeat;
	};
	zad::s32 StartAITimer(zad::u32 ms, zad::s32 event, bool repeat) override
	{
		if (full)
			return -1;
		started.push_back({ms, event, repeat});
		return nextId++;
	}
	void StopAITimer(zad::s32 id) override { stopped.push_back(id); }
	std::vector<Started> started;
	std::vector<zad::s32> stopped;
	// Ids start at 3, so any id a test sees differs from -1, which means no timer.
	zad::s32 nextId = 3;
	bool full = false;
};
} // namespace

TEST(AISlow, WeakerSlowKeepsTheRunningOneStrongerReplacesIt)
{
	Timers t;
	AISlow slow;
	slow.Apply(t, 2000, 0.5f);
	EXPECT_FLOAT_EQ(slow.GetSpeedFactor(), 0.5f);
	ASSERT_EQ(t.started.size(), 1u);
	EXPECT_EQ(t.started[0].ms, 2000u);
	EXPECT_EQ(t.started[0].event, 36);
	EXPECT_FALSE(t.started[0].repeat);
	const zad::s32 first = slow.GetTimerId();

	// 0.8 is weaker than the running 0.5, so neither the factor nor the timer changes.
	slow.Apply(t, 5000, 0.8f);
	EXPECT_FLOAT_EQ(slow.GetSpeedFactor(), 0.5f);
	EXPECT_EQ(slow.GetTimerId(), first);
	EXPECT_TRUE(t.stopped.empty());

	// 0.3 is stronger, so the running timer is stopped and a new 1000 ms one is started.
	slow.Apply(t, 1000, 0.3f);
	EXPECT_FLOAT_EQ(slow.GetSpeedFactor(), 0.3f);
	ASSERT_EQ(t.stopped.size(), 1u);
	EXPECT_EQ(t.stopped[0], first);
	ASSERT_EQ(t.started.size(), 2u);
	EXPECT_EQ(t.started[1].ms, 1000u);
	EXPECT_NE(slow.GetTimerId(), first);

	slow.OnEnded();
	EXPECT_FLOAT_EQ(slow.GetSpeedFactor(), 1.0f);
	EXPECT_EQ(slow.GetTimerId(), -1);
	// With nothing running any factor applies, even a speed-up.
	slow.Apply(t, 100, 1.5f);
	EXPECT_FLOAT_EQ(slow.GetSpeedFactor(), 1.5f);
}

TEST(AISlow, NoFreeTimerSlotLeavesMinusOneAndNextSlowApplies)
{
	Timers t;
	t.full = true;
	AISlow slow;
	slow.Apply(t, 2000, 0.5f);
	EXPECT_EQ(slow.GetTimerId(), -1);
	EXPECT_FLOAT_EQ(slow.GetSpeedFactor(), 0.5f);
	t.full = false;
	slow.Apply(t, 2000, 0.9f);
	EXPECT_FLOAT_EQ(slow.GetSpeedFactor(), 0.9f);
}

TEST(AIDotList, EntriesHitOncePerTickInArrivalOrderUntilSpent)
{
	AIDotList dots;
	Character* const a = reinterpret_cast<Character*>(0x10);
	Character* const b = reinterpret_cast<Character*>(0x20);
	dots.Add(false, 1, 5, 1, a);	// 1 to 3000 ms: exactly one hit
	dots.Add(false, 3000, 6, 2, b); // still one
	dots.Add(false, 3001, 7, 3, a); // two hits
	dots.Add(true, 9000, 8, 4, a);	// a dead character takes none
	std::vector<zad::s32> hits;
	const auto hit = [&](const AIDotList::Dot& d) { hits.push_back(d.damage); };
	// The first tick hits every live entry once in the order added, and the entry marked dead is
	// never hit.
	dots.Tick(hit);
	EXPECT_EQ(hits, (std::vector<zad::s32>{5, 6, 7}));
	dots.Tick(hit);
	EXPECT_EQ(hits, (std::vector<zad::s32>{5, 6, 7, 7}));
	dots.Tick(hit);
	EXPECT_EQ(hits.size(), 4u);
	EXPECT_TRUE(dots.GetDots().empty());
}

TEST(AIDotList, HostileDurationsDoNotWrap)
{
	AIDotList dots;
	// The lowest int still gives one hit, and the highest loses 3000 after its first hit instead
	// of wrapping.
	dots.Add(false, -2147483647 - 1, 1, 0, nullptr);
	dots.Add(false, 2147483647, 2, 0, nullptr);
	int hits = 0;
	dots.Tick([&](const AIDotList::Dot&) { ++hits; });
	EXPECT_EQ(hits, 2);
	ASSERT_EQ(dots.GetDots().size(), 1u);
	EXPECT_EQ(dots.GetDots().front().remaining, 2147483647 - 3000);
}

TEST(AIDotList, ForgetSourceKeepsTheEntryWithoutItsSource)
{
	AIDotList dots;
	Character* const a = reinterpret_cast<Character*>(0x10);
	dots.Add(false, 6000, 5, 1, a);
	dots.ForgetSource(a);
	EXPECT_EQ(dots.GetDots().front().source, nullptr);
}

TEST(AILifeTimer, CountsDownAndKillsOnceAtZero)
{
	struct Case
	{
		zad::s32 start;
		zad::s32 dt;
		bool kill;
		zad::s32 after;
	};
	// A timer at 0 or below is left alone, while a positive one drops by dt and kills on reaching
	// 0 or less: 1 - 16 = -15 kills, 17 - 16 = 1 does not.
	const Case cases[] = {
		{0, 16, false, 0}, {-5, 16, false, -5}, {1, 16, true, -15}, {16, 16, true, 0}, {17, 16, false, 1},
	};
	for (const Case& c : cases)
	{
		zad::s32 t = c.start;
		EXPECT_EQ(AIStepLifeTimer(t, c.dt), c.kill) << c.start;
		EXPECT_EQ(t, c.after) << c.start;
	}
}
