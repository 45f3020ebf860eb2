// Character timers: ten slots, once and repeating timers, several expiries in one update, the
// frozen clock while the controller may not act, and the minimum period.
#include "ActorTestSupport.h"

using namespace actortest;

namespace
{
// Tests write m_host.dt before each update; the case table's counts show it is the frame length in
// milliseconds that the timers advance by.
class ActorTimers : public ActorTables
{
protected:
	TestObjectHost m_host;
};
} // namespace

TEST_F(ActorTimers, TheEleventhTimerIsRefused)
{
	EventCharacter c;
	for (int i = 0; i < 10; ++i)
		EXPECT_EQ(c.TMR_Start(100, 0, 40), i);
	// Slots 0 to 9 are all taken, so the eleventh start returns -1. Freeing slot 4 makes it the
	// only free slot, and the next start reuses it.
	EXPECT_EQ(c.TMR_Start(100, 0, 40), -1);
	c.TMR_Stop(4);
	EXPECT_EQ(c.TMR_Start(100, 0, 40), 4);
}

TEST_F(ActorTimers, FiresPerUpdateAsATable)
{
	struct Case
	{
		const char* name;
		unsigned int period;
		int repeats;
		std::vector<zad::u32> dts;
		std::vector<int> firedPerUpdate;
		bool activeAfter;
	};
	// Worked case: period 30 with repeats 2 expires at 30, 60 and 90 ms of total time 40, 80 and
	// 120. That is one expiry per update, and then the timer stops. Period 10 with repeats 1 fires
	// only twice in a 100 ms frame, though the frame spans ten periods.
	const Case cases[] = {
		{"once at 100 ms", 100, 0, {40, 40, 40, 40}, {0, 0, 1, 0}, false},
		{"repeating 20 ms, 40 ms frames", 20, -1, {40, 40}, {2, 2}, true},
		{"repeats 2 fire three times", 30, 2, {40, 40, 40, 40}, {1, 1, 1, 0}, false},
		{"a long frame covers several periods", 10, -1, {35}, {3}, true},
		{"repeats 1 in one long frame", 10, 1, {100}, {2}, false},
	};
	for (const Case& k : cases)
	{
		EventCharacter c;
		const int id = c.TMR_Start(k.period, k.repeats, 40);
		ASSERT_EQ(id, 0) << k.name;
		std::vector<int> fired;
		for (zad::u32 dt : k.dts)
		{
			m_host.dt = dt;
			// The qualified call runs CharTimers' own Update without virtual dispatch.
			c.CharTimers::Update();
			const std::vector<int> events = c.Take();
			for (int e : events)
				EXPECT_EQ(e, 40) << k.name;
			fired.push_back(static_cast<int>(events.size()));
		}
		EXPECT_EQ(fired, k.firedPerUpdate) << k.name;
		EXPECT_EQ(c.TMR_IsActive(0), k.activeAfter) << k.name;
	}
}

TEST_F(ActorTimers, WithoutAnEventRaisesTheTimerEventWithTheSlot)
{
	EventCharacter c;
	c.TMR_Start(10, 0, 40);
	const int id = c.TMR_Start(10, 0, -1);
	m_host.dt = 10;
	c.CharTimers::Update();
	// Slots fire in slot order. An event of -1 raises k_timerEvent with data_[1] pointing at the
	// expiring Timer and data_[0] null.
	ASSERT_EQ(c.events, (std::vector<int>{40, CharTimers::k_timerEvent}));
	const CharTimers::Timer* slot = static_cast<const CharTimers::Timer*>(c.data_[1]);
	ASSERT_NE(slot, nullptr);
	EXPECT_EQ(slot->GetID(), id);
	EXPECT_EQ(c.data_[0], nullptr);
}

TEST_F(ActorTimers, StandStillWhileTheControllerMayNotAct)
{
	EventCharacter c;
	c.GetController()->m_locked = true;
	c.TMR_Start(100, 0, 40);
	for (int i = 0; i < 5; ++i)
		c.CharTimers::Update();
	EXPECT_TRUE(c.events.empty());
	// While the controller is locked no time accumulates, so elapsed stays 0 instead of catching
	// up after the unlock.
	EXPECT_EQ(c.TMR_Get(0).m_elapsed, 0u);
	c.GetController()->m_locked = false;
	c.GetController()->m_exempt = false;
	for (int i = 0; i < 3; ++i)
		c.CharTimers::Update();
	EXPECT_EQ(c.events, std::vector<int>{40});
	// The static Controller::s_blocked also holds timers: a fresh 40 ms timer raises nothing in
	// this update.
	Controller::s_blocked = true;
	c.TMR_Start(40, 0, 41);
	c.CharTimers::Update();
	Controller::s_blocked = false;
	EXPECT_EQ(c.events, std::vector<int>{40});
}

TEST_F(ActorTimers, StopIgnoresInactiveAndOutOfRangeSlots)
{
	EventCharacter c;
	c.TMR_Start(50, 0, 40);
	c.TMR_Stop(3);
	c.TMR_Stop(12);
	// -1 cast to unsigned is the largest slot number, far outside the ten slots.
	c.TMR_Stop(static_cast<unsigned int>(-1));
	EXPECT_TRUE(c.TMR_IsActive(0));
	c.TMR_Stop(0);
	EXPECT_FALSE(c.TMR_IsActive(0));
	c.CharTimers::Update();
	c.CharTimers::Update();
	EXPECT_TRUE(c.events.empty());
}

// A repeating timer of period 0 would never leave its update; it runs at 1 ms instead.
TEST_F(ActorTimers, ARepeatingTimerOfPeriodZeroRunsAtOneMillisecond)
{
	EventCharacter c;
	// A period of 0 is stored as 1, so a 40 ms frame fires the timer 40 times, and it stays
	// active.
	ASSERT_EQ(c.TMR_Start(0, -1, 40), 0);
	EXPECT_EQ(c.TMR_Get(0).m_period, 1u);
	m_host.dt = 40;
	c.CharTimers::Update();
	EXPECT_EQ(c.events.size(), 40u);
	EXPECT_TRUE(c.TMR_IsActive(0));
}
