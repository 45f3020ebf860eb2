#pragma once
// The game-wide random generator. Combat, loot, spawning, AI and animation all draw from the
// one seed, so the same seed replays the same rolls in the same call order.
#include <cstdint>

class Random
{
public:
	//! A draw in 0 .. |n| - 1; n = 0 gives 0 and leaves the seed alone.
	static std::int32_t GetRandom(std::int32_t n);

	//! 0 at process start; start-up sets it from the real-time clock. Game code that steps the
	//! generator inline works on this same seed.
	static std::int32_t s_seed;
};
