/*
 * Tests what sys::print and sys::println write to stdout, including how they cut long text, and
 * tests lstr, whose call answers whether two texts differ.
 */
#include "Sys.h"

#include <gtest/gtest.h>

#include <string>

TEST(SysPrint, WritesFormattedTextUnchanged)
{
	testing::internal::CaptureStdout();
	sys::print("%s=%d;", "hp", -42);
	sys::print("%%no newline");
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "hp=-42;%no newline");
}

TEST(SysPrint, PrintlnAddsNewLine)
{
	testing::internal::CaptureStdout();
	sys::println("%u items", 3u);
	sys::println("%s", "");
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "3 items\n\n");
}

TEST(SysPrint, LongOutputIsCutAt1023Characters)
{
	const std::string longText(3000, 'x');
	testing::internal::CaptureStdout();
	sys::print("%s", longText.c_str());
	sys::println("%s", longText.c_str());
	// The cut comes before println adds its newline: 3000 characters give 1023 and then one
	// newline.
	EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(1023, 'x') + std::string(1023, 'x') + "\n");
}

TEST(Lstr, TrueWhenTextsDiffer)
{
	const lstr differ;
	EXPECT_FALSE(differ("abc", "abc"));
	EXPECT_TRUE(differ("abc", "abd"));
	EXPECT_TRUE(differ("abc", "ab"));
	EXPECT_FALSE(differ("", ""));
}
