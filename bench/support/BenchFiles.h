#pragma once
// Files of the benchmarks: a fixture written once by one of the project's writers, and a
// whole file read into memory.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace zadbench
{
//! Runs "/usr/bin/python3 <source root>/<script> <fixture> <out> <options>"; the path, or empty
//! when the writer failed.
inline std::string writtenFixture(const std::string& sourceRoot, const std::string& script, const std::string& fixture,
								  const std::string& out, const std::string& options = "")
{
	const std::string command = "/usr/bin/python3 " + sourceRoot + "/" + script + " " + fixture + " " + out + " " + options;
	return std::system(command.c_str()) == 0 ? out : std::string();
}

inline std::vector<char> readWholeFile(const std::string& path)
{
	std::vector<char> bytes;
	if (FILE* f = std::fopen(path.c_str(), "rb"))
	{
		std::fseek(f, 0, SEEK_END);
		bytes.resize(static_cast<size_t>(std::ftell(f)));
		std::fseek(f, 0, SEEK_SET);
		if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size())
			bytes.clear();
		std::fclose(f);
	}
	return bytes;
}
} // namespace zadbench
