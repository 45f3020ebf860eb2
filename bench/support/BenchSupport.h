// Helpers shared by the benchmark programs.
#pragma once

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace zadbench
{
//! A fresh folder "/tmp/<prefix>-XXXXXX", removed with everything in it when the object dies
//! (a function-local static keeps it until the program ends). path() is "" when mkdtemp failed.
class ScratchFolder
{
public:
	explicit ScratchFolder(const char* prefix)
	{
		std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
		if (mkdtemp(&pattern[0]))
			Path = pattern;
	}
	~ScratchFolder()
	{
		if (!Path.empty())
			std::system(("rm -rf " + Path).c_str());
	}
	ScratchFolder(const ScratchFolder&) = delete;
	ScratchFolder& operator=(const ScratchFolder&) = delete;

	const std::string& path() const { return Path; }

private:
	std::string Path;
};
} // namespace zadbench
