#pragma once
// What the engine's printer writes (the game's and the menus' own lines among it) while the
// object lives, kept in a temporary file and read back whole.
#include <cstdio>
#include <string>

#include "os.h"

namespace zadtest
{
class PrintedLines
{
public:
	PrintedLines() : m_file(std::tmpfile()), m_previous(zad::os::Printer::getOutput())
	{
		zad::os::Printer::setOutput(m_file);
	}
	~PrintedLines()
	{
		zad::os::Printer::setOutput(m_previous);
		std::fclose(m_file);
	}
	PrintedLines(const PrintedLines&) = delete;
	PrintedLines& operator=(const PrintedLines&) = delete;

	std::string text()
	{
		std::fflush(m_file);
		std::rewind(m_file);
		std::string out;
		char block[1024];
		size_t n = 0;
		while ((n = std::fread(block, 1, sizeof(block), m_file)) > 0)
			out.append(block, n);
		return out;
	}

private:
	std::FILE* m_file;
	std::FILE* m_previous;
};
} // namespace zadtest
