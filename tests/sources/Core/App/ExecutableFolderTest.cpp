/*
 * Checks ComputeAppPath, which writes the executable's folder into a buffer. It uses the path from
 * the given link reader when that reader succeeds, and otherwise the argument's text up to its
 * last '/'. An argument with no '/' comes back whole. fakeLink serves a fixed path or fails, as
 * g_linkReadable says.
 */
#include "ZadMain.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace
{
bool g_linkReadable = true;
bool fakeLink(char* out, unsigned int size)
{
	if (!g_linkReadable)
		return false;
	std::snprintf(out, size, "/opt/game/bin/zadgame");
	return true;
}
} // namespace

TEST(ExecutableFolder, DirectoryOfTheExecutableWithItsSeparator)
{
	struct Case
	{
		const char* argument;
		bool linkReadable;
		const char* expected;
	} cases[] = {
		{"./zadgame", true, "/opt/game/bin/"},
		{"/usr/games/zadgame", true, "/opt/game/bin/"},
		{"/usr/games/zadgame", false, "/usr/games/"},
		{"C:\\games\\zad/x", false, "C:\\games\\zad/"},
		{"zadgame", false, "zadgame"},
		{"dir/", false, "dir/"},
		{"", false, ""},
	};
	for (const Case& c : cases)
	{
		g_linkReadable = c.linkReadable;
		char out[256];
		// A readable link wins over any argument.
		ComputeAppPath(c.argument, out, sizeof(out), fakeLink);
		EXPECT_STREQ(c.expected, out) << c.argument;
	}
}

TEST(ExecutableFolder, LongArgumentIsCutAndTheRealLinkEndsWithASeparator)
{
	// Cut to 255 characters before the directory is taken: the separator after the long
	// name is gone.
	const std::string longPath = "/dir/" + std::string(300, 'a') + "/x";
	char out[256];
	g_linkReadable = false;
	// The argument is first cut to 255 characters, inside the run of 'a's, so "/dir/" is the last
	// folder left.
	ComputeAppPath(longPath.c_str(), out, sizeof(out), fakeLink);
	EXPECT_STREQ("/dir/", out);
	// The real reader gives an absolute folder that ends in '/'.
	ComputeAppPath("./zadgame", out, sizeof(out), ReadProcSelfExe);
	ASSERT_GT(std::strlen(out), 1u);
	EXPECT_EQ('/', out[0]);
	EXPECT_EQ('/', out[std::strlen(out) - 1]);
}
