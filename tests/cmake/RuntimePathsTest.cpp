/*
 * Checks the runtime path helpers. It first checks the build's ZAD_SOURCE_ROOT,
 * ZAD_TEST_SOURCE_DIR and ZAD_TEST_BINARY_DIR macros against real files and the running program.
 * It then checks that sourcePath and buildPath hand out pointers that stay valid and repeat.
 * Finally, against folders made case by case in fresh TempDirs, it checks that buildTreeAbove
 * finds the nearest folder above the program with a CMakeCache.txt and that sourceTreeOf reads the
 * CMAKE_HOME_DIRECTORY entry of a cache.
 */
#include "RuntimePaths.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// The macros the build gives every test program, resolved by this very program.
TEST(RuntimePaths, MacrosNameTheFoldersOfThisProgram)
{
	EXPECT_EQ(std::string(ZAD_SOURCE_ROOT) + "/tests/cmake", ZAD_TEST_SOURCE_DIR);
	EXPECT_TRUE(fs::is_regular_file(std::string(ZAD_TEST_SOURCE_DIR) + "/RuntimePathsTest.cpp")) << ZAD_TEST_SOURCE_DIR;
	EXPECT_TRUE(fs::is_regular_file(std::string(ZAD_SOURCE_ROOT) + "/cmake/ZadRuntimePaths.cmake")) << ZAD_SOURCE_ROOT;
	std::error_code ec;
	// The error_code form of fs::equivalent returns false instead of throwing when either path
	// cannot be resolved, so a missing /proc fails this expectation without aborting the test.
	EXPECT_TRUE(fs::equivalent(std::string(ZAD_TEST_BINARY_DIR) + "/test_cmake_runtime_paths", "/proc/self/exe", ec))
		<< ZAD_TEST_BINARY_DIR;
	EXPECT_EQ(std::string(zadtest::buildPath("")) + "/tests/cmake", ZAD_TEST_BINARY_DIR);
	EXPECT_TRUE(fs::is_regular_file(zadtest::buildPath("CMakeCache.txt")));
}

TEST(RuntimePaths, PathsStayValidAndRepeat)
{
	const std::string root = zadtest::sourcePath("");
	ASSERT_FALSE(root.empty());
	EXPECT_NE('/', root.back());
	// The pointer is kept across the thousand calls below, so the text it points at must not live
	// in storage that later calls can move or free.
	const char* first = zadtest::sourcePath("a/b.txt");
	// Enough further paths to make any growing container move its elements.
	std::vector<std::string> others;
	for (int i = 0; i < 1000; ++i)
		others.push_back(zadtest::buildPath(("many/" + std::to_string(i)).c_str()));
	EXPECT_EQ(root + "/a/b.txt", first);
	// Both sides are const char*, so gtest compares the addresses: the same relative path must
	// give back the very same pointer, not just equal text.
	EXPECT_EQ(first, zadtest::sourcePath("a/b.txt"));
	EXPECT_EQ(std::string(zadtest::buildPath("")) + "/many/999", others.back());
}

TEST(RuntimePaths, BuildTreeIsTheNearestFolderAboveWithACache)
{
	const struct
	{
		std::vector<std::string> caches;
		std::string program;
		std::string expected;
	} cases[] = {
		{{"b"}, "b/prog", "b"},
		{{"b"}, "b/tests/engine/core/prog", "b"},
		// A build tree inside another (the fuzzing build in the test build) is its own tree.
		{{"b", "b/fuzz"}, "b/fuzz/tests/prog", "b/fuzz"},
		{{"b", "b/fuzz"}, "b/tests/prog", "b"},
		// A cache beside the program's folder, not above it, does not count.
		{{"b/other"}, "b/tests/prog", ""},
	};
	for (const auto& c : cases)
	{
		const zadtest::TempDir dir;
		for (const std::string& cache : c.caches)
		{
			fs::create_directories(dir.file(cache));
			ASSERT_TRUE(zadtest::writeWholeFile(dir.file(cache + "/CMakeCache.txt"), std::string("# cache\n")));
		}
		fs::create_directories(fs::path(dir.file(c.program)).parent_path());
		ASSERT_TRUE(zadtest::writeWholeFile(dir.file(c.program), std::string("program")));
		// An empty expected string means no folder above the program has a cache, and
		// buildTreeAbove must then return an empty path.
		EXPECT_EQ(c.expected.empty() ? "" : dir.file(c.expected), zadtest::buildTreeAbove(dir.file(c.program)))
			<< c.program;
	}
}

TEST(RuntimePaths, SourceTreeIsTheCachesHomeDirectory)
{
	// Only an exact CMAKE_HOME_DIRECTORY:INTERNAL= line counts: the longer _X key, a commented
	// copy and a key with no '=' all give "", and the value keeps its inner space.
	const struct
	{
		const char* cache; // nullptr: no cache file
		std::string expected;
	} cases[] = {
		{"# This is the CMakeCache file.\n//Value Computed by CMake\nCMAKE_CACHEFILE_DIR:INTERNAL=/b\n"
		 "//Source directory with the top level CMakeLists.txt file for this project\n"
		 "CMAKE_HOME_DIRECTORY:INTERNAL=/work/src tree\nCMAKE_HOME_DIRECTORY_X:INTERNAL=/wrong\n",
		 "/work/src tree"},
		{"CMAKE_HOME_DIRECTORY_X:INTERNAL=/wrong\n# CMAKE_HOME_DIRECTORY:INTERNAL=/commented\n", ""},
		{"CMAKE_HOME_DIRECTORY:INTERNAL", ""},
		{nullptr, ""},
	};
	for (const auto& c : cases)
	{
		const zadtest::TempDir dir;
		if (c.cache)
		{
			ASSERT_TRUE(zadtest::writeWholeFile(dir.file("CMakeCache.txt"), std::string(c.cache)));
		}
		EXPECT_EQ(c.expected, zadtest::sourceTreeOf(dir.path())) << (c.cache ? c.cache : "no cache");
	}
}
