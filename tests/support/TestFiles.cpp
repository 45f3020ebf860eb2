/*
 * Small POSIX helpers for tests. TempDir makes a uniquely named folder with mkdtemp and deletes
 * its whole tree when it dies, and file() joins names onto it. Whole files are read and written
 * through binary streams, and runCommand and haveProgram run shell commands through std::system
 * and decode the wait status.
 */
#include "TestFiles.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>

namespace zadtest
{
TempDir::TempDir()
{
	std::string pattern = (std::filesystem::temp_directory_path() / "zadtest-XXXXXX").string();
	// mkdtemp fills in the XXXXXX in place; when it fails, m_path stays empty and the destructor
	// removes nothing.
	if (mkdtemp(pattern.data()))
		m_path = pattern;
}

TempDir::~TempDir()
{
	if (m_path.empty())
		return;
	std::error_code ec;
	// The error_code overload ignores a failed removal instead of throwing from a destructor.
	std::filesystem::remove_all(m_path, ec);
}

std::string TempDir::file(const std::string& name) const
{
	return m_path + "/" + name;
}

std::vector<unsigned char> readWholeFile(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	// A file that cannot be opened gives an empty vector, the same as an empty file.
	return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeWholeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
	std::ofstream out(path, std::ios::binary);
	out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	return static_cast<bool>(out);
}

bool writeWholeFile(const std::string& path, const std::string& text)
{
	return writeWholeFile(path, std::vector<unsigned char>(text.begin(), text.end()));
}

int runCommand(const std::string& command)
{
	const int status = std::system(command.c_str());
	// A shell that could not start and a child ended by a signal both map to -1; otherwise the
	// child's exit code, 0..255.
	if (status == -1 || !WIFEXITED(status))
		return -1;
	return WEXITSTATUS(status);
}

bool haveProgram(const std::string& name)
{
	return runCommand("command -v " + name + " >/dev/null 2>&1") == 0;
}
} // namespace zadtest
