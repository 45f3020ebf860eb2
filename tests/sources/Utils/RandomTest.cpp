/*
 * Tests Random::GetRandom, which advances the shared seed Random::s_seed and draws below the
 * magnitude of its bound. The cases cover fixed first draws from seed 0, zero, one and negative
 * bounds, replay from a reset seed, and agreement with a Python model. The fixture zeroes the seed
 * before and after each test, since every draw changes it.
 */
#include "Random.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>

namespace
{
class RandomTest : public ::testing::Test
{
protected:
	void SetUp() override { Random::s_seed = 0; }
	void TearDown() override { Random::s_seed = 0; }
};
} // namespace

TEST_F(RandomTest, FirstDrawsFromSeedZero)
{
	// The third step's product wraps in 32 bits and the seed turns negative.
	const struct
	{
		std::int32_t draw;
		std::int32_t seed;
	} expected[] = {
		{49, 177149}, {46, 5710246}, {67, -11562267}, {33, 7408433}, {66, -8455866}, {42, -6093842},
	};
	for (const auto& step : expected)
	{
		// Traced through the model below, the first step takes seed 0 to 0*59051+177149 = 177149,
		// which is under 14348907 and so is kept; 177149 % 100 then gives the draw 49.
		EXPECT_EQ(Random::GetRandom(100), step.draw);
		EXPECT_EQ(Random::s_seed, step.seed);
	}
}

TEST_F(RandomTest, ZeroBoundReturnsZeroAndKeepsSeed)
{
	Random::s_seed = 12345;
	EXPECT_EQ(Random::GetRandom(0), 0);
	EXPECT_EQ(Random::s_seed, 12345);
}

TEST_F(RandomTest, UnitBoundReturnsZeroButAdvances)
{
	EXPECT_EQ(Random::GetRandom(1), 0);
	EXPECT_EQ(Random::s_seed, 177149);
	EXPECT_EQ(Random::GetRandom(1), 0);
	EXPECT_EQ(Random::s_seed, 5710246);
}

TEST_F(RandomTest, NegativeBoundDrawsBelowItsMagnitude)
{
	// The draw is the magnitude of a remainder, so 0 <= r < |n|; -INT_MIN has no int32 value, so
	// for that bound only r >= 0 is checked.
	for (const std::int32_t n : {-1, -7, -100, std::numeric_limits<std::int32_t>::min()})
	{
		for (int i = 0; i < 200; ++i)
		{
			const std::int32_t r = Random::GetRandom(n);
			EXPECT_GE(r, 0);
			if (n != std::numeric_limits<std::int32_t>::min())
			{
				EXPECT_LT(r, -n);
			}
		}
	}
}

TEST_F(RandomTest, DrawsFollowOneSequenceInCallOrder)
{
	// Draws with different bounds advance the same seed: the same seed replays the same rolls.
	Random::s_seed = -987654;
	const std::int32_t a1 = Random::GetRandom(10);
	const std::int32_t b1 = Random::GetRandom(1000);
	Random::s_seed = -987654;
	EXPECT_EQ(Random::GetRandom(10), a1);
	EXPECT_EQ(Random::GetRandom(1000), b1);
}

TEST_F(RandomTest, MatchesIndependentModel)
{
	// A Python model of 32-bit wrap and truncating remainder, from start seeds that reach
	// both signs and the extremes.
	if (!zadtest::haveProgram("python3"))
		GTEST_SKIP() << "python3 not available";
	zadtest::TempDir dir;
	const std::string script = dir.file("model.py");
	const std::string output = dir.file("draws.txt");
	ASSERT_TRUE(zadtest::writeWholeFile(script,
		"def wrap(x):\n"
		"    x &= 0xFFFFFFFF\n"
		"    return x - (1 << 32) if x >= (1 << 31) else x\n"
		"def tmod(a, b):\n"
		"    r = abs(a) % abs(b)\n"
		"    return -r if a < 0 else r\n"
		"for seed in (0, 1, -1, 2147483647, -2147483648, 14348906, -14348906):\n"
		"    s = seed\n"
		"    for n in (100, 7, -13, 2147483647, 3, 1, 65536) * 60:\n"
		"        s = tmod(wrap(s * 59051 + 177149), 14348907)\n"
		"        print(seed, n, abs(tmod(s, n)), s)\n"));
	// Each printed line holds the start seed, the bound, the expected draw and the seed after that
	// draw.
	ASSERT_EQ(zadtest::runCommand("python3 " + script + " > " + output), 0);

	std::ifstream in(output);
	std::int64_t seed, n, draw, after;
	// Each start seed runs the 7 bounds 60 times over, so a new start begins every 420 lines, and
	// the seed is reset there.
	const int drawsPerStart = 7 * 60;
	int lines = 0;
	while (in >> seed >> n >> draw >> after)
	{
		if (lines % drawsPerStart == 0)
			Random::s_seed = static_cast<std::int32_t>(seed);
		ASSERT_EQ(Random::GetRandom(static_cast<std::int32_t>(n)), draw) << "start " << seed << " line " << lines;
		ASSERT_EQ(Random::s_seed, after);
		++lines;
	}
	EXPECT_EQ(lines, 7 * drawsPerStart);
}
