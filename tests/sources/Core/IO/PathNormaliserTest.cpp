/*
 * Checks makestringfile255, which rewrites a file name into a 256-byte output. It drops a leading
 * "./", slash or backslash, removes "." segments, folds ".." together with the segment before it,
 * and returns an empty string for names that are too long. normalise runs one name through a
 * pre-filled output buffer, and expectNormalised compares a table of inputs with their expected
 * outputs.
 */
#include "AppPath.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

namespace
{
std::string normalise(const char* name)
{
	char out[256];
	// Filling with 'Q' rather than zeros means a result without its own terminator shows up in the
	// check below.
	std::memset(out, 'Q', sizeof(out));
	makestringfile255(name, out);
	EXPECT_TRUE(std::memchr(out, 0, sizeof(out)) != nullptr) << name;
	return out;
}

struct Case
{
	const char* name;
	const char* normalised;
};

void expectNormalised(std::initializer_list<Case> cases)
{
	for (const Case& c : cases)
		EXPECT_EQ(c.normalised, normalise(c.name)) << c.name;
}
} // namespace

TEST(PathNormaliser, ExamplesTable)
{
	expectNormalised({
		{"./data/./menus/a.swf", "data/menus/a.swf"},
		{"data/3D/../menus/a.swf", "data/menus/a.swf"},
		{"./data/data/3D/x.bdae", "data/3D/x.bdae"},
		{"data/levels/mydata/x", "data/x"},
		{"a/b/c/../../d", "a/d"},
		{"a/./b/./c", "a/b/c"},
		{"a/.", "a/."},
		{"xdata/y", "xdata/y"},
	});
}

TEST(PathNormaliser, LeadingSeparators)
{
	// Either slash kind is dropped from the front, as is a leading dot, yet "\\\\x" loses both
	// backslashes while "//x" keeps one slash, and separators inside "a\\b/c" stay as written.
	expectNormalised({
		{"./x", "x"},
		{".\\x", "x"},
		{"/x", "x"},
		{"\\x", "x"},
		{"\\\\x", "x"},
		{".x", "x"},
		{"//x", "/x"},
		{".\\x.bin", "x.bin"},
		{"./data/sounds/a.wav", "data/sounds/a.wav"},
		{"data/x", "data/x"},
		{"a\\b/c", "a\\b/c"},
	});
}

TEST(PathNormaliser, ParentStepsFoldWholeSegmentsOnly)
{
	// Only a segment that is exactly ".." folds, so names such as "a..b.png", "..hidden", "a.." or
	// "..." stay untouched, and "a/b/.." keeps its trailing slash as "a/".
	expectNormalised({
		{"a/b/../c", "a/c"},
		{"a/b/..", "a/"},
		{"menus/a..b.png", "menus/a..b.png"},
		{"a..b.png", "a..b.png"},
		{"data/x/..hidden/y", "data/x/..hidden/y"},
		{"data/x/a../y", "data/x/a../y"},
		{"data/x/.../y", "data/x/.../y"},
		{"a/b/../c/d..e/../f", "a/c/f"},
	});
}

TEST(PathNormaliser, ParentWithoutFolderIsReportedAsBug)
{
	for (const char* name : {"../x", "a/../x", "data/../x"})
	{
		// For each of these names the normaliser is expected to print exactly this line on stdout,
		// and capturing it also keeps it out of the test log.
		testing::internal::CaptureStdout();
		const std::string out = normalise(name);
		EXPECT_EQ("BUG makestringfile \n", testing::internal::GetCapturedStdout()) << name;
		EXPECT_EQ(std::string::npos, out.find("..")) << "an unfolded parent step would leave the folder: " << name;
	}
}

TEST(PathNormaliser, NamesOver255CharactersAreRefused)
{
	// A 255-character name fits, and so does a 257-character one once its "./" is removed, but 256
	// characters and the 5000-character folder both give an empty string.
	const std::string fits(255, 'a');
	EXPECT_EQ(fits, normalise(fits.c_str()));
	EXPECT_EQ(fits, normalise(("./" + fits).c_str()));

	const std::string tooLong(256, 'b');
	EXPECT_EQ("", normalise(tooLong.c_str()));
	const std::string huge = "data/" + std::string(5000, 'c') + "/x.png";
	EXPECT_EQ("", normalise(huge.c_str()));
}
