/*
 * Checks the process-wide virtual clock in os::Timer and the CTimer object that forwards to it.
 * Virtual time is the last virtual time plus the real time elapsed since the start real time,
 * scaled by the speed, with 32-bit unsigned wrap. Tests drive it by moving the latched real time
 * StaticTime and reading getTime, and some write LastVirtualTime and StartRealTime directly to
 * reach edge cases. Stops nest through a counter, and setTime and setSpeed keep the time already
 * reached before new real time is counted.
 */
#include "CTimer.h"
#include "os.h"

#include <gtest/gtest.h>

#include <sys/time.h>

using namespace zad;

namespace
{
// The clock is process-wide: every test starts from a running clock at speed 1 and virtual
// time 0. Ticks are simulated by moving the latched real time, so no test sleeps.
class TimerTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The stop counter and speed are reset before initTimer so every test starts running at
		// speed 1.
		os::Timer::VirtualTimerStopCounter = 0;
		os::Timer::VirtualTimerSpeed = 1.0f;
		os::Timer::initTimer();
		// Virtual time 0 is taken at the current latched real time.
		os::Timer::setTime(0);
	}

	// getTime reads this latched value without ticking, so moving it stands in for time passing.
	static void advanceRealTime(u32 ms) { os::Timer::StaticTime += ms; }
};

u32 wallClockMs()
{
	timeval tv;
	gettimeofday(&tv, nullptr);
	// Seconds times 1000 wrap in 32 bits like the timer's milliseconds.
	return static_cast<u32>(tv.tv_sec) * 1000u + static_cast<u32>(tv.tv_usec / 1000);
}
} // namespace

TEST_F(TimerTest, RealTimeIsTheWallClockInMilliseconds)
{
	const u32 before = wallClockMs();
	const u32 real = os::Timer::getRealTime();
	const u32 after = wallClockMs();
	// Unsigned differences check before <= real <= after and still hold across a 32-bit wrap.
	EXPECT_LE(real - before, after - before);
}

TEST_F(TimerTest, VirtualTimeMovesOnlyWithTicks)
{
	os::Timer::setTime(1000);
	EXPECT_EQ(1000u, os::Timer::getTime());
	advanceRealTime(250);
	EXPECT_EQ(1250u, os::Timer::getTime());
	// A second read without advancing gives the same value.
	EXPECT_EQ(1250u, os::Timer::getTime());
}

TEST_F(TimerTest, SetTimeIsReadBackBeforeAnyTick)
{
	os::Timer::setTime(5000);
	EXPECT_EQ(5000u, os::Timer::getTime());
}

TEST_F(TimerTest, SpeedScalesElapsedRealTime)
{
	os::Timer::setSpeed(2.0f);
	os::Timer::setTime(0);
	advanceRealTime(500);
	// 500 real ms at speed 2 give 1000 virtual ms.
	EXPECT_EQ(1000u, os::Timer::getTime());
	EXPECT_FLOAT_EQ(2.0f, os::Timer::getSpeed());
}

TEST_F(TimerTest, SetSpeedKeepsTimeReachedAtOldSpeed)
{
	advanceRealTime(300);
	os::Timer::setSpeed(0.5f);
	// The 300 ms at speed 1 are kept; the next 300 ms at 0.5 add 150, giving 450.
	EXPECT_EQ(300u, os::Timer::getTime());
	advanceRealTime(300);
	EXPECT_EQ(450u, os::Timer::getTime());
}

TEST_F(TimerTest, NegativeSpeedIsStoredAsZeroAndFreezesWhileRunning)
{
	advanceRealTime(40);
	os::Timer::setSpeed(-1.0f);
	// A negative speed is stored as 0, which freezes time without counting as stopped.
	EXPECT_EQ(0.0f, os::Timer::getSpeed());
	EXPECT_FALSE(os::Timer::isStopped());
	advanceRealTime(10000);
	EXPECT_EQ(40u, os::Timer::getTime());
}

TEST_F(TimerTest, StopsNestAndResumeFromFirstStop)
{
	os::Timer::setTime(100);
	advanceRealTime(50);
	os::Timer::stopTimer();
	EXPECT_TRUE(os::Timer::isStopped());
	advanceRealTime(1000);
	os::Timer::stopTimer();
	os::Timer::startTimer();
	// The second stop nests, so one start leaves the clock stopped.
	EXPECT_TRUE(os::Timer::isStopped());
	advanceRealTime(1000);
	// Time froze at 150 (100 plus 50), and the 2000 ms that pass while stopped do not count.
	EXPECT_EQ(150u, os::Timer::getTime());

	os::Timer::startTimer();
	EXPECT_FALSE(os::Timer::isStopped());
	// Resuming continues from 150 rather than jumping forward by the stopped time.
	EXPECT_EQ(150u, os::Timer::getTime());
	advanceRealTime(20);
	EXPECT_EQ(170u, os::Timer::getTime());
}

TEST_F(TimerTest, StartWithoutStopCountsAsStopped)
{
	os::Timer::startTimer();
	// A start without a preceding stop leaves the clock stopped until a matching stop balances it.
	EXPECT_TRUE(os::Timer::isStopped());
	os::Timer::stopTimer();
	EXPECT_FALSE(os::Timer::isStopped());
}

TEST_F(TimerTest, SetSpeedWhileStoppedKeepsFrozenTime)
{
	os::Timer::setTime(700);
	os::Timer::stopTimer();
	advanceRealTime(100);
	os::Timer::setSpeed(3.0f);
	// Changing the speed while stopped keeps 700; after the start, 100 ms at speed 3 add 300,
	// giving 1000.
	EXPECT_EQ(700u, os::Timer::getTime());
	os::Timer::startTimer();
	advanceRealTime(100);
	EXPECT_EQ(1000u, os::Timer::getTime());
}

TEST_F(TimerTest, ElapsedTimeIsSinglePrecision)
{
	// Past 2^24 ms a float no longer holds every millisecond: odd values round to even.
	os::Timer::LastVirtualTime = 0;
	os::Timer::StartRealTime = 0;
	os::Timer::StaticTime = (1u << 24) + 1;
	// 2^24 + 1 rounds to 2^24 in a float, and 2^24 + 3 rounds to 2^24 + 4.
	EXPECT_EQ(1u << 24, os::Timer::getTime());
	os::Timer::StaticTime = (1u << 24) + 3;
	EXPECT_EQ((1u << 24) + 4, os::Timer::getTime());
}

TEST_F(TimerTest, RealTimeDifferencesWrapModulo32Bits)
{
	os::Timer::LastVirtualTime = 10;
	os::Timer::StartRealTime = 0xFFFFFF00u;
	os::Timer::StaticTime = 0x00000100u;
	// 0x100 - 0xFFFFFF00 in 32-bit unsigned arithmetic is 0x200, so the result is 10 + 0x200.
	EXPECT_EQ(10u + 0x200u, os::Timer::getTime());
}

TEST_F(TimerTest, ScaledTimePast32BitsWrapsLikeMilliseconds)
{
	os::Timer::LastVirtualTime = 5;
	os::Timer::VirtualTimerSpeed = 4194304.0f; // 2^22
	os::Timer::StartRealTime = 0;
	os::Timer::StaticTime = 2048; // 2^33 virtual ms
	// 2048 ms times 2^22 is 2^33, which wraps to 0 modulo 2^32 and leaves 5; 2049 ms add one more
	// 2^22.
	EXPECT_EQ(5u, os::Timer::getTime());
	os::Timer::StaticTime = 2049;
	EXPECT_EQ(5u + 4194304u, os::Timer::getTime());
}

TEST_F(TimerTest, CTimerForwardsToProcessClock)
{
	// CTimer keeps no clock of its own: its setTime, stop, start and setSpeed are checked against
	// os::Timer directly.
	CTimer* timer = new CTimer();
	timer->setTime(42);
	EXPECT_EQ(42u, os::Timer::getTime());
	advanceRealTime(8);
	EXPECT_EQ(50u, timer->getTime());

	timer->stop();
	EXPECT_TRUE(os::Timer::isStopped());
	EXPECT_TRUE(timer->isStopped());
	timer->start();
	EXPECT_FALSE(timer->isStopped());

	timer->setSpeed(1.5f);
	EXPECT_FLOAT_EQ(1.5f, os::Timer::getSpeed());
	EXPECT_FLOAT_EQ(1.5f, timer->getSpeed());

	const u32 before = os::Timer::getRealTime();
	// tick latches the current real time into StaticTime, so the value is at least the real time
	// read just before.
	timer->tick();
	EXPECT_LE(before, os::Timer::StaticTime);
	EXPECT_LE(before, timer->getRealTime());
	// drop returns true because new gave the only reference.
	EXPECT_TRUE(timer->drop());
}
