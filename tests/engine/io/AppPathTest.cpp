// The path normaliser shared by every layer that opens loose files (its full table of cases is
// tested with the platform file system that relies on it).
#include "AppPath.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
std::string normalise(const std::string& name)
{
	char out[256];
	makestringfile255(name.c_str(), out);
	return out;
}
} // namespace

TEST(AppPath, NormalisesNames)
{
	struct Case
	{
		const char* name;
		const char* normalised;
	};
	const Case cases[] = {
		{"./data/./menus/a.swf", "data/menus/a.swf"},
		{"data/3D/../menus/a.swf", "data/menus/a.swf"},
		{"./data/data/3D/x.bdae", "data/3D/x.bdae"},
		{"a/b/c/../../d", "a/d"},
		{"a/b/..", "a/"},
		{"menus/a..b.png", "menus/a..b.png"}, // dots inside a name are no step up
		{"a/b/../c/d..e/../f", "a/c/f"},
		{".\\x", "x"},
		{"//x", "/x"},
		{"", ""},
	};
	for (const Case& c : cases)
		EXPECT_EQ(normalise(c.name), c.normalised) << c.name;
}

TEST(AppPath, StepAboveTheRootIsReportedAndRefused)
{
	for (const char* name : {"../x", "a/../x"})
	{
		testing::internal::CaptureStdout();
		EXPECT_EQ(normalise(name), "") << name;
		EXPECT_EQ(testing::internal::GetCapturedStdout(), "BUG makestringfile \n") << name;
	}
}

TEST(AppPath, NamesOver255CharactersAreRefused)
{
	EXPECT_EQ(normalise("./" + std::string(255, 'n')), std::string(255, 'n'));
	EXPECT_EQ(normalise(std::string(256, 'n')), "");
}
