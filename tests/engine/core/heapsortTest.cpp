/*
 * Checks core::heapsort on fixed tables, including empty, single-element, duplicate and negative
 * input, and against std::sort on 200 random vectors.
 */
#include "heapsort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

TEST(Heapsort, SortsSmallTables)
{
	const struct
	{
		std::vector<int> input;
		std::vector<int> expected;
	} cases[] = {
		{{3, 1, 2}, {1, 2, 3}},
		{{}, {}},
		{{7}, {7}},
		{{2, 1}, {1, 2}},
		{{5, 5, 5}, {5, 5, 5}},
		{{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
		{{-1, 3, -7, 0, 3}, {-7, -1, 0, 3, 3}},
	};
	for (const auto& c : cases)
	{
		std::vector<int> v = c.input;
		zad::core::heapsort(v.data(), static_cast<zad::s32>(v.size()));
		EXPECT_EQ(v, c.expected);
	}
}

TEST(Heapsort, AgreesWithStandardSortOnRandomInput)
{
	std::mt19937 random(42);
	for (int round = 0; round < 200; ++round)
	{
		// Sizes range from 0 to 299 and values from −25 to 24, so duplicates are common; seed 42
		// keeps the rounds reproducible.
		std::vector<int> v(random() % 300);
		for (int& x : v)
			x = static_cast<int>(random() % 50) - 25;
		std::vector<int> expected = v;
		std::sort(expected.begin(), expected.end());
		zad::core::heapsort(v.data(), static_cast<zad::s32>(v.size()));
		// ASSERT stops at the first mismatching round instead of reporting all 200.
		ASSERT_EQ(v, expected);
	}
}
