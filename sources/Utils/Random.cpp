#include "Random.h"

#include <cstdlib>

std::int32_t Random::s_seed = 0;

std::int32_t Random::GetRandom(std::int32_t n)
{
	if (n == 0)
		return 0;
	// The product and sum wrap as in 32-bit two's complement; computing them unsigned keeps
	// the wrap defined. The remainders truncate toward zero, so the seed may turn negative.
	const std::uint32_t wrapped = static_cast<std::uint32_t>(s_seed) * 59051u + 177149u;
	s_seed = static_cast<std::int32_t>(wrapped) % 14348907;
	// |seed| < 14348907, so the remainder's absolute value cannot overflow even for the most
	// negative n.
	return std::abs(s_seed % n);
}
