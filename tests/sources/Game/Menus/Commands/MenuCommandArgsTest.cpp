// The readers of the movies' command arguments: whole numbers only, two-part arguments in
// bounded parts, option names only past their prefix.
#include "MenuCommandArgs.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace MenuCommandArgs;

TEST(MenuCommandArgs, ParseIntTakesWholeNumbersInRangeOnly)
{
	struct Case
	{
		const char* text;
		int low, high;
		bool ok;
		int value;
	};
	const Case cases[] = {
		{"0", -1, 999, true, 0},
		{"4", -1, 999, true, 4},
		{"-1", -1, 999, true, -1},
		{"+7", 0, 9, true, 7},
		{"999", -1, 999, true, 999},
		{"1000", -1, 999, false, 0},
		{"-2", -1, 999, false, 0},
		{nullptr, -1, 999, false, 0},
		{"", -1, 999, false, 0},
		{"undefined", -1, 999, false, 0},
		{"12abc", -1, 999, false, 0},
		{" 3", -1, 999, false, 0},
		{"3 ", -1, 999, false, 0},
		{"0x10", 0, 999, false, 0},
		{"1e3", 0, 9999, false, 0},
		{"-", -1, 999, false, 0},
		{"99999999999999999999", INT_MIN, INT_MAX, false, 0},
		{"2147483647", INT_MIN, INT_MAX, true, INT_MAX},
		{"-2147483648", INT_MIN, INT_MAX, true, INT_MIN},
		{"2147483648", INT_MIN, INT_MAX, false, 0},
	};
	for (const Case& c : cases)
	{
		int out = 12345;
		EXPECT_EQ(c.ok, ParseInt(c.text, c.low, c.high, out)) << (c.text ? c.text : "(null)");
		EXPECT_EQ(c.ok ? c.value : 12345, out) << (c.text ? c.text : "(null)");
	}
}

TEST(MenuCommandArgs, SplitPairCopiesPartsUpTo63Characters)
{
	const std::string p63(63, 'p');
	const std::string p64(64, 'p');
	struct Case
	{
		std::string argument;
		bool ok;
		std::string first, second;
	};
	const Case cases[] = {
		{"clip.path|label", true, "clip.path", "label"},
		{"a|b|c", true, "a", "b|c"},
		{"|", true, "", ""},
		{"a|", true, "a", ""},
		{"|b", true, "", "b"},
		{"no bar", false, "", ""},
		{"", false, "", ""},
		{p63 + "|" + p63, true, p63, p63},
		{p64 + "|x", false, "", ""},
		{"x|" + p64, false, "", ""},
		{std::string(5000, 'A') + "|" + std::string(5000, 'B'), false, "", ""},
	};
	for (const Case& c : cases)
	{
		char first[k_partSize];
		char second[k_partSize];
		// Guard bytes after each buffer would show an overrun under the sanitizer anyway; the
		// contents show that a refused argument leaves both parts empty.
		EXPECT_EQ(c.ok, SplitPair("Test", c.argument.c_str(), first, second)) << c.argument.substr(0, 80);
		EXPECT_EQ(c.first, first) << c.argument.substr(0, 80);
		EXPECT_EQ(c.second, second) << c.argument.substr(0, 80);
	}
	char first[k_partSize];
	char second[k_partSize];
	EXPECT_FALSE(SplitPair("Test", nullptr, first, second));
	EXPECT_STREQ("", first);
}

TEST(MenuCommandArgs, OptionNameIsTheTextAfterSevenCharacters)
{
	EXPECT_STREQ("VolumeFX", OptionName("IncOption", "option_VolumeFX"));
	EXPECT_STREQ("", OptionName("IncOption", "option_"));
	EXPECT_STREQ("X", OptionName("IncOption", "abcdefgX"));
	// Too short to hold the prefix: no name, rather than a pointer past the text.
	EXPECT_EQ(nullptr, OptionName("IncOption", "option"));
	EXPECT_EQ(nullptr, OptionName("IncOption", ""));
	EXPECT_EQ(nullptr, OptionName("IncOption", nullptr));
}
