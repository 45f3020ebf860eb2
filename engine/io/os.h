#pragma once
// Small process-wide services of the engine: the log front end, byte-order reversal, the
// random generator and the virtual clock. Main thread only: nothing here is guarded.
#include "ILogger.h"
#include "zadTypes.h"

#include <cstdio>

namespace zad
{
namespace os
{
class Byteswap
{
public:
	static u16 byteswap(u16 num);
	static s16 byteswap(s16 num);
	static u32 byteswap(u32 num);
	static s32 byteswap(s32 num);
	//! Reverses the bytes of the float's bit pattern.
	static f32 byteswap(f32 num);
};

//! Every engine message goes through here. Without an installed logger log lines vanish;
//! print always reaches its output stream: standard output unless the program chose another.
class Printer
{
public:
	static void print(const c8* message);
	//! Where print (and so every logged line a logger prints) is written; null means standard
	//! output. A program that keeps standard output for its own results sends them to stderr.
	static void setOutput(std::FILE* stream);
	static std::FILE* getOutput();
	static void log(const c8* message, ELOG_LEVEL ll = ELL_INFORMATION);
	static void log(const c8* message, const c8* hint, ELOG_LEVEL ll = ELL_INFORMATION);
	static void log(const wchar_t* message, ELOG_LEVEL ll = ELL_INFORMATION);
	static void setLogLevel(ELOG_LEVEL ll);
	//! ELL_NONE when no logger is installed.
	static ELOG_LEVEL getLogLevel();

	//! Borrowed; set and cleared by the device base.
	static ILogger* Logger;

private:
	static std::FILE* Output;
};

//! Multiplicative congruential generator (multiplier 40692, modulus 2147483399) stepped by
//! Schrage's method so that nothing overflows in signed 32-bit arithmetic.
class Randomizer
{
public:
	//! Advances the seed and returns it: 1 .. 2147483398.
	static s32 rand();
	static void reset();

	static s32 seed;
};

//! Virtual millisecond clock over the wall clock. Virtual time moves only when tick latches
//! the real time; every re-basing stores the current virtual time and restarts the linear
//! stretch from the current real time. All milliseconds wrap modulo 2^32.
class Timer
{
public:
	//! Wall clock in milliseconds (gettimeofday), wrapping after about 49.7 days.
	static u32 getRealTime();
	static void initTimer();
	static void initVirtualTimer();
	static void tick();

	static u32 getTime();
	static void setTime(u32 time);
	//! Stops nest: every stop needs its own start.
	static void stopTimer();
	static void startTimer();
	//! A negative speed is stored as 0.
	static void setSpeed(f32 speed);
	static f32 getSpeed();
	static bool isStopped();

	static u32 StartRealTime;
	static u32 StaticTime;
	static u32 LastVirtualTime;
	static s32 VirtualTimerStopCounter;
	static f32 VirtualTimerSpeed;
};
} // namespace os
} // namespace zad
