#pragma once
// The particle engine's own random generator: the minimal standard Lehmer generator
// (multiplier 48271, modulus 2^31 - 1), the same sequence as std::minstd_rand. Each particle
// system owns one, so a restarted system replays its particles independently of the game.
#include "zadTypes.h"

namespace zad
{
namespace ps
{

struct PSRandom
{
	//! Valid states are 1 to 2147483646; 0 is a fixed point of the recurrence.
	s32 state;

	//! One step of the recurrence, Schrage's method: 48271 · s mod (2^31 − 1) without overflow.
	static s32 next(s32 s)
	{
		s32 r = 48271 * (s % 44488) - 3399 * (s / 44488);
		if (r < 0)
			r += 2147483647;
		return r;
	}

	//! The state as a draw in (0, 1]; states near the modulus round to exactly 1.
	static f32 toFloat(s32 s) { return static_cast<f32>(static_cast<f64>(s) / 2147483647.0); }

	//! Advances the state one step and answers it as a draw.
	f32 Randf()
	{
		state = next(state);
		return toFloat(state);
	}
};

//! Seed of every particle system, at creation and at each restart.
const s32 PSRandomSeed = 123456789;

} // namespace ps
} // namespace zad
