#include "RuntimePaths.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>

namespace zadtest
{
namespace
{
struct STrees
{
	std::string source;
	std::string build;
};

std::string fromEnvironment(const char* name)
{
	const char* value = std::getenv(name);
	return value ? value : "";
}

STrees findTrees()
{
	STrees trees;
	trees.build = fromEnvironment("ZAD_TEST_BUILD_ROOT");
	if (trees.build.empty())
	{
		std::error_code ec;
		const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
		if (!ec)
			trees.build = buildTreeAbove(program.string());
		if (trees.build.empty())
			std::fprintf(stderr, "RuntimePaths: no CMakeCache.txt in a folder above %s; set ZAD_TEST_BUILD_ROOT\n",
			             ec ? "/proc/self/exe" : program.c_str());
	}
	trees.source = fromEnvironment("ZAD_TEST_SOURCE_ROOT");
	if (trees.source.empty() && !trees.build.empty())
	{
		trees.source = sourceTreeOf(trees.build);
		if (trees.source.empty())
			std::fprintf(stderr, "RuntimePaths: %s/CMakeCache.txt names no CMAKE_HOME_DIRECTORY; set ZAD_TEST_SOURCE_ROOT\n",
			             trees.build.c_str());
	}
	return trees;
}

const STrees& trees()
{
	static const STrees s_trees = findTrees();
	return s_trees;
}

// Every path handed out is kept in one set for the rest of the run, so the macros can be used
// as string constants. A set's elements never move, and it is never destroyed: a path may be
// asked for by a static object's destructor.
const char* keep(std::string path)
{
	static std::mutex s_mutex;
	static std::set<std::string>* const s_kept = new std::set<std::string>;
	const std::lock_guard<std::mutex> lock(s_mutex);
	return s_kept->insert(std::move(path)).first->c_str();
}

// A tree that was not found leaves the relative path as it is: the files are then missing and
// the test that wanted them says which, after the log line above.
const char* join(const std::string& root, const char* relative)
{
	const std::string rest = relative ? relative : "";
	if (root.empty())
		return keep(rest);
	return keep(rest.empty() ? root : root + "/" + rest);
}
} // namespace

const char* sourcePath(const char* relative)
{
	return join(trees().source, relative);
}

const char* buildPath(const char* relative)
{
	return join(trees().build, relative);
}

std::string buildTreeAbove(const std::string& program)
{
	std::error_code ec;
	std::filesystem::path folder = std::filesystem::path(program).parent_path();
	while (!folder.empty())
	{
		if (std::filesystem::is_regular_file(folder / "CMakeCache.txt", ec))
			return folder.string();
		if (folder == folder.root_path())
			break;
		folder = folder.parent_path();
	}
	return "";
}

std::string sourceTreeOf(const std::string& buildTree)
{
	std::ifstream cache(buildTree + "/CMakeCache.txt");
	// An entry is "NAME:TYPE=value".
	const std::string entry = "CMAKE_HOME_DIRECTORY:";
	std::string line;
	while (std::getline(cache, line))
	{
		if (line.compare(0, entry.size(), entry) != 0)
			continue;
		const std::size_t equals = line.find('=');
		return equals == std::string::npos ? "" : line.substr(equals + 1);
	}
	return "";
}
} // namespace zadtest
