#include "fast_atof.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

using namespace zad;

namespace
{
//! Distance in units in the last place between two finite floats of any sign.
int64_t ulpDistance(float a, float b)
{
	auto ordered = [](float f) {
		int32_t i;
		std::memcpy(&i, &f, sizeof(i));
		return i < 0 ? static_cast<int64_t>(INT32_MIN) - i : static_cast<int64_t>(i);
	};
	const int64_t d = ordered(a) - ordered(b);
	return d < 0 ? -d : d;
}

//! The correctly rounded float of a decimal text.
float reference(const std::string& text)
{
	return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

struct ParseCase
{
	const char* text;
	float expected; //!< by the reader's own arithmetic, which may differ from strtod by an ulp
	int consumed; //!< characters that belong to the number
};

const ParseCase kSyntaxCases[] = {
    {"12.5", 12.5f, 4},
    {"-0.25", -0.25f, 5},
    {"1.5e2", 150.f, 5},
    {"2.5e-1", 0.25f, 6},
    {"1e2", 1.f, 1}, // no fraction point: the exponent is not read
    {"5.", 5.f, 2},
    {"+1", 0.f, 0},
    {" 1", 0.f, 0},
    {"", 0.f, 0},
    {"abc", 0.f, 0},
    {".5", 0.5f, 2},
    {"-.5", -0.5f, 3},
    {"7", 7.f, 1},
    {"1.5E2", 1.5f, 3},   // upper-case E ends the number
    // An "e" (or "e-") with no digit after it is not an exponent: the number ends before it.
    {"1.5e+2", 1.5f, 3},  // the reader takes no '+'
    {"1.5e", 1.5f, 3},
    {"1.5e-", 1.5f, 3},
    {"1.5e-x", 1.5f, 3},
    {"1.5e--2", 1.5f, 3},
    {"2.ex", 2.f, 2},
    {"-1.5e-2,", -0.015f, 7},
    {"3.25,4", 3.25f, 4},
    // The fraction is its digits as an integer times the table entry, added in float.
    {"0.05", 5.f * 0.01f, 4},
    {"100.001x", 100.f + 1.f * 0.001f, 7},
    {"0.333", 333.f * 0.001f, 5},
    {"2.e3", 2000.f, 4},
};

TEST(FastAtof, ReadsTheSmallSyntaxAndStopsAfterTheNumber)
{
	for (const ParseCase& c : kSyntaxCases)
	{
		SCOPED_TRACE(c.text);
		EXPECT_EQ(core::fast_atof(c.text), c.expected);
		f32 value = -1.f;
		const c8* end = core::fast_atof_move(c.text, value);
		EXPECT_EQ(value, c.expected);
		EXPECT_EQ(end - c.text, c.consumed);
	}
}

TEST(FastAtof, MinusAloneGivesNegativeZeroAndNullGivesZero)
{
	const f32 minus = core::fast_atof("-");
	EXPECT_EQ(minus, 0.f);
	EXPECT_TRUE(std::signbit(minus));
	EXPECT_EQ(core::fast_atof(nullptr), 0.f);
	f32 value = 1.f;
	EXPECT_EQ(core::fast_atof_move(nullptr, value), nullptr);
	EXPECT_EQ(value, 0.f);
}

TEST(FastAtof, TableHoldsTheFloatsNearestToNegativePowersOfTen)
{
	EXPECT_EQ(core::fast_atof_table[0], 0.f);
	for (int k = 1; k < 16; ++k)
	{
		const std::string text = "1e-" + std::to_string(k);
		EXPECT_EQ(core::fast_atof_table[k], std::strtof(text.c_str(), nullptr)) << k;
	}
}

TEST(FastAtof, FractionDigitsBeyondTheTableAreIgnored)
{
	// 15 digits are scaled by the last entry; every later digit is read over.
	const char* longFraction = "0.1234567890123456789";
	EXPECT_EQ(core::fast_atof(longFraction), core::fast_atof("0.123456789012345"));
	EXPECT_LE(ulpDistance(core::fast_atof(longFraction), reference(longFraction)), 1);

	f32 value = 0.f;
	const char* withExponent = "1.00000000000000000000000001e2";
	const c8* end = core::fast_atof_move(withExponent, value);
	EXPECT_EQ(value, 100.f);
	EXPECT_EQ(*end, '\0');
}

TEST(FastAtof, LongFractionsDoNotWrapTheirAccumulator)
{
	// 10 to 15 fraction digits exceed 32 bits.
	const char* cases[] = {"0.99999999999", "0.123456789012", "3.141592653589793", "0.000000000000001"};
	for (const char* text : cases)
		EXPECT_LE(ulpDistance(core::fast_atof(text), reference(text)), 1) << text;
}

struct SaturationCase
{
	std::string text;
	float expected;
};

TEST(FastAtof, IntegerPartsBeyond32BitsKeepTheirMagnitude)
{
	const SaturationCase cases[] = {
	    {"4294967295", 4294967295.f},
	    {"4294967296", 4294967296.f}, // a 32-bit accumulator would wrap to 0
	    {"10000000000", 1e10f},
	    {"-42949672950", -42949672950.f},
	    {"123456789012345678901234567890", 1.2345679e29f},
	};
	for (const SaturationCase& c : cases)
	{
		const f32 value = core::fast_atof(c.text.c_str());
		EXPECT_LE(ulpDistance(value, c.expected), 1) << c.text << " gave " << value;
	}
}

TEST(FastAtof, MagnitudesBeyondTheFloatRangeSaturate)
{
	const SaturationCase cases[] = {
	    {std::string(400, '9'), FLT_MAX},
	    {"-" + std::string(400, '9'), -FLT_MAX},
	    {"1.0e39", FLT_MAX},
	    {"-3.5e99999999999999", -FLT_MAX}, // an exponent that would wrap 32 bits
	    {"1.0e4294967297", FLT_MAX},       // wraps to 1 in 32 bits
	    {"1.0e-99999999999", 0.f},
	    {"0.0e99999", 0.f}, // zero stays zero, not NaN
	    {"3.4e38", static_cast<float>(static_cast<double>(3.4f) * 1e38)}, // scaled in double
	};
	for (const SaturationCase& c : cases)
	{
		const f32 value = core::fast_atof(c.text.c_str());
		EXPECT_FALSE(std::isnan(value)) << c.text;
		EXPECT_FALSE(std::isinf(value)) << c.text;
		EXPECT_EQ(value, c.expected) << c.text.substr(0, 40);
	}
}

//! Numbers as the engine and its tools write them: fixed notation with up to six fraction
//! digits, and d.dddddde±x scientific notation (seven significant digits; with nine, the
//! float arithmetic of the format can land two ulps away).
TEST(FastAtof, MatchesStrtodWithinOneUlpOnWellFormedInput)
{
	std::mt19937 rng(20261212);
	std::uniform_real_distribution<double> fixedMagnitude(-6.0, 5.0);
	std::uniform_real_distribution<double> scientificMagnitude(-30.0, 30.0);
	std::uniform_int_distribution<int> digits(0, 6);
	std::uniform_int_distribution<int> sign(0, 1);
	char text[64];
	for (int i = 0; i < 20000; ++i)
	{
		const double s = sign(rng) ? -1.0 : 1.0;
		if (i % 2 == 0)
			std::snprintf(text, sizeof(text), "%.*f", digits(rng), s * std::pow(10.0, fixedMagnitude(rng)));
		else
			std::snprintf(text, sizeof(text), "%.6e", s * std::pow(10.0, scientificMagnitude(rng)));
		// The reader knows no '+': positive exponents are written without it.
		std::string number(text);
		const size_t plus = number.find("e+");
		if (plus != std::string::npos)
			number.erase(plus + 1, 1);
		const f32 value = core::fast_atof(number.c_str());
		const f32 expected = reference(number);
		ASSERT_LE(ulpDistance(value, expected), 1) << number << " gave " << value << ", strtod " << expected;
	}
}

} // namespace
