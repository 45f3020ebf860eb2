#pragma once
// Helpers for tests that work with files: a private temporary folder per test and
// whole-file reads and writes.
#include <string>
#include <vector>

namespace zadtest
{
//! A fresh empty folder under the system's temporary folder, removed when the object dies.
class TempDir
{
public:
	TempDir();
	~TempDir();
	TempDir(const TempDir&) = delete;
	TempDir& operator=(const TempDir&) = delete;

	const std::string& path() const { return m_path; }
	//! path() + "/" + name
	std::string file(const std::string& name) const;

private:
	std::string m_path;
};

std::vector<unsigned char> readWholeFile(const std::string& path);
bool writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes);
bool writeWholeFile(const std::string& path, const std::string& text);

//! Runs a shell command; returns its exit status (-1 when it could not run).
int runCommand(const std::string& command);
//! True when the named program is on PATH.
bool haveProgram(const std::string& name);
} // namespace zadtest
