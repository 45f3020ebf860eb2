/*
 * Provides the engine's process-wide helpers: byte reversal for 16-bit and 32-bit integers and
 * float bit patterns, a print and log front end that forwards to an optional logger, a
 * Schrage-stepped random generator and a virtual millisecond clock. All state lives in static
 * members. The clock's getTime reads the StaticTime latched by tick, not the wall clock, so calls
 * between two ticks agree. setTime, startTimer and setSpeed re-base the linear stretch from the
 * current wall time.
 */
#include "os.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/time.h>

namespace zad
{
namespace os
{
// ---- Byteswap ---------------------------------------------------------------------------

u16 Byteswap::byteswap(u16 num)
{
	// Promotion to int keeps both shifted halves, and the cast drops the bits above 16: 0x1234
	// becomes 0x3412.
	return static_cast<u16>((num << 8) | (num >> 8));
}

s16 Byteswap::byteswap(s16 num)
{
	return static_cast<s16>(byteswap(static_cast<u16>(num)));
}

u32 Byteswap::byteswap(u32 num)
{
	return (num << 24) | ((num << 8) & 0x00FF0000u) | ((num >> 8) & 0x0000FF00u) | (num >> 24);
}

s32 Byteswap::byteswap(s32 num)
{
	return static_cast<s32>(byteswap(static_cast<u32>(num)));
}

f32 Byteswap::byteswap(f32 num)
{
	u32 bits;
	// memcpy moves the bits without reading a float through an integer pointer.
	std::memcpy(&bits, &num, sizeof(bits));
	bits = byteswap(bits);
	f32 result;
	std::memcpy(&result, &bits, sizeof(result));
	return result;
}

// ---- Printer ----------------------------------------------------------------------------

ILogger* Printer::Logger = nullptr;
std::FILE* Printer::Output = nullptr;

void Printer::print(const c8* message)
{
	// One call per line, so that an unbuffered stream receives it in one write.
	std::fprintf(getOutput(), "%s\n", message ? message : "");
}

void Printer::setOutput(std::FILE* stream)
{
	Output = stream;
}

std::FILE* Printer::getOutput()
{
	return Output ? Output : stdout;
}

void Printer::log(const c8* message, ELOG_LEVEL ll)
{
	if (Logger)
		Logger->log(message, ll);
}

void Printer::log(const c8* message, const c8* hint, ELOG_LEVEL ll)
{
	if (Logger)
		Logger->log(message, hint, ll);
}

void Printer::log(const wchar_t* message, ELOG_LEVEL ll)
{
	if (Logger)
		Logger->log(message, ll);
}

void Printer::setLogLevel(ELOG_LEVEL ll)
{
	if (Logger)
		Logger->setLogLevel(ll);
}

ELOG_LEVEL Printer::getLogLevel()
{
	return Logger ? Logger->getLogLevel() : ELL_NONE;
}

// ---- Randomizer -------------------------------------------------------------------------

namespace
{
const s32 k_randomStart = 0x0F0F0F0F;
const s32 k_randomMultiplier = 40692;
const s32 k_randomModulus = 2147483399;
// Quotient and remainder of the modulus divided by the multiplier.
const s32 k_randomQuotient = 52774;
const s32 k_randomRemainder = 3791;
} // namespace

s32 Randomizer::seed = k_randomStart;

s32 Randomizer::rand()
{
	// Schrage's step: multiplier times seed modulo the modulus, computed as multiplier*(seed mod
	// q) minus r*(seed div q). Both terms stay below 2^31 because r is smaller than q
	// (40692*52774+3791 is the modulus).
	seed = k_randomMultiplier * (seed % k_randomQuotient) - k_randomRemainder * (seed / k_randomQuotient);
	// The difference lies within one modulus of the true result, so a single addition brings a
	// negative value back into range.
	if (seed < 0)
		seed += k_randomModulus;
	return seed;
}

void Randomizer::reset()
{
	seed = k_randomStart;
}

// ---- Timer ------------------------------------------------------------------------------

u32 Timer::StartRealTime = 0;
u32 Timer::StaticTime = 0;
u32 Timer::LastVirtualTime = 0;
s32 Timer::VirtualTimerStopCounter = 0;
f32 Timer::VirtualTimerSpeed = 1.0f;

namespace
{
// Float to unsigned 32-bit by truncation, wrapping like the integer clock instead of being
// undefined for values past 2^32 (a large speed) or not a number.
u32 truncateMilliseconds(f32 value)
{
	// Also catches NaN, because every comparison with it is false. Values below 1 truncate to 0
	// anyway.
	if (!(value >= 1.0f))
		return 0;
	const f64 wide = static_cast<f64>(value);
	// Converting a value of 2^64 or more to u64 is undefined, so it is first reduced modulo 2^32.
	// Below that, the u64 conversion is defined, and the u32 cast keeps the low 32 bits, giving
	// the wrap.
	if (!(wide < 18446744073709551616.0))
		return static_cast<u32>(static_cast<u64>(std::fmod(wide, 4294967296.0)));
	return static_cast<u32>(static_cast<u64>(wide));
}
} // namespace

u32 Timer::getRealTime()
{
	timeval tv;
	gettimeofday(&tv, nullptr);
	// The u32 product wraps modulo 2^32. getTime only uses differences of these values, which stay
	// right across a wrap as long as the interval is shorter than 2^32 ms.
	return static_cast<u32>(tv.tv_sec) * 1000u + static_cast<u32>(tv.tv_usec / 1000);
}

void Timer::initTimer()
{
	initVirtualTimer();
}

void Timer::initVirtualTimer()
{
	StaticTime = getRealTime();
	StartRealTime = StaticTime;
}

void Timer::tick()
{
	StaticTime = getRealTime();
}

u32 Timer::getTime()
{
	if (isStopped())
		return LastVirtualTime;
	// Single precision on purpose: the virtual clock's resolution coarsens after 2^24 ms.
	const f32 elapsed = static_cast<f32>(StaticTime - StartRealTime) * VirtualTimerSpeed;
	return LastVirtualTime + truncateMilliseconds(elapsed);
}

void Timer::setTime(u32 time)
{
	LastVirtualTime = time;
	StartRealTime = getRealTime();
	StaticTime = StartRealTime;
}

void Timer::stopTimer()
{
	// Only the first of nested stops freezes the current virtual time; the later ones only count.
	if (!isStopped())
		LastVirtualTime = getTime();
	--VirtualTimerStopCounter;
}

void Timer::startTimer()
{
	++VirtualTimerStopCounter;
	// Only the start that balances the last stop re-bases from the wall clock, so time spent
	// stopped is not counted.
	if (VirtualTimerStopCounter == 0)
	{
		StartRealTime = getRealTime();
		StaticTime = StartRealTime;
	}
}

void Timer::setSpeed(f32 speed)
{
	// Folds the time gone so far at the old speed into LastVirtualTime before the new speed
	// applies. A stopped timer just keeps its frozen value.
	LastVirtualTime = getTime();
	StartRealTime = getRealTime();
	StaticTime = StartRealTime;
	VirtualTimerSpeed = speed < 0.0f ? 0.0f : speed;
}

f32 Timer::getSpeed()
{
	return VirtualTimerSpeed;
}

bool Timer::isStopped()
{
	return VirtualTimerStopCounter != 0;
}
} // namespace os
} // namespace zad
