#pragma once
// Helpers for the file tests: a logger that records the engine's log lines, a scope that roots
// loose files in a test folder, and small byte helpers.
#include "AppPath.h"
#include "ILogger.h"
#include "IReadFile.h"
#include "TestFiles.h"
#include "os.h"

#include <cstring>
#include <unistd.h>
#include <string>
#include <vector>

namespace iotest
{

//! Installed as the engine's logger while it lives; keeps every line as "text: hint" or "text".
class CapturedLog : public zad::ILogger
{
public:
	CapturedLog() : m_previous(zad::os::Printer::Logger) { zad::os::Printer::Logger = this; }
	~CapturedLog() override { zad::os::Printer::Logger = m_previous; }

	zad::ELOG_LEVEL getLogLevel() const override { return zad::ELL_INFORMATION; }
	void setLogLevel(zad::ELOG_LEVEL) override {}
	void log(const zad::c8* text, zad::ELOG_LEVEL ll) override { add(text ? text : "", ll); }
	void log(const zad::c8* text, const zad::c8* hint, zad::ELOG_LEVEL ll) override
	{
		add(std::string(text ? text : "") + ": " + (hint ? hint : ""), ll);
	}
	void log(const wchar_t*, const wchar_t*, zad::ELOG_LEVEL) override {}
	void log(const wchar_t*, zad::ELOG_LEVEL) override {}

	bool contains(const std::string& line, zad::ELOG_LEVEL level = zad::ELL_ERROR) const
	{
		for (size_t i = 0; i < m_lines.size(); ++i)
		{
			if (m_lines[i] == line && m_levels[i] == level)
				return true;
		}
		return false;
	}
	const std::vector<std::string>& lines() const { return m_lines; }

private:
	void add(const std::string& line, zad::ELOG_LEVEL ll)
	{
		m_lines.push_back(line);
		m_levels.push_back(ll);
	}

	zad::ILogger* m_previous;
	std::vector<std::string> m_lines;
	std::vector<zad::ELOG_LEVEL> m_levels;
};

//! Makes loose files resolve under the folder while it lives.
class AppPathScope
{
public:
	explicit AppPathScope(const std::string& folder)
	{
		memcpy(m_saved, g_appPath, sizeof(m_saved));
		const std::string root = folder + "/";
		strncpy(g_appPath, root.c_str(), sizeof(g_appPath) - 1);
		g_appPath[sizeof(g_appPath) - 1] = 0;
	}
	~AppPathScope() { memcpy(g_appPath, m_saved, sizeof(m_saved)); }

private:
	char m_saved[sizeof(g_appPath)];
};

//! Every byte of the file from its current position to its end, read in pieces of the given size.
inline std::vector<unsigned char> readAll(zad::io::IReadFile* file, zad::u32 piece = 4096)
{
	std::vector<unsigned char> out;
	std::vector<unsigned char> buffer(piece);
	for (;;)
	{
		const zad::s32 got = file->read(buffer.data(), piece);
		if (got <= 0)
			break;
		out.insert(out.end(), buffer.begin(), buffer.begin() + got);
	}
	return out;
}

//! Bytes that do not compress and differ from seed to seed.
inline std::vector<unsigned char> noise(size_t size, unsigned seed)
{
	std::vector<unsigned char> out(size);
	unsigned x = seed * 2654435761u + 1;
	for (size_t i = 0; i < size; ++i)
	{
		x ^= x << 13;
		x ^= x >> 17;
		x ^= x << 5;
		out[i] = static_cast<unsigned char>(x >> 8);
	}
	return out;
}

inline std::string shellQuoted(const std::string& text)
{
	std::string out = "'";
	for (char c : text)
		out += (c == '\'') ? std::string("'\\''") : std::string(1, c);
	return out + "'";
}

//! The system's python3: a version manager's shim on PATH can take a second to start.
inline std::string python3()
{
	return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

//! Standard output of a shell command as bytes.
inline std::vector<unsigned char> commandOutput(const zadtest::TempDir& dir, const std::string& command)
{
	const std::string out = dir.file(".command-output");
	if (zadtest::runCommand(command + " > " + shellQuoted(out)) != 0)
		return {};
	return zadtest::readWholeFile(out);
}

} // namespace iotest
