#pragma once
// Shared pieces of the design-data tests: a byte builder for hand-made files, a logger that
// records lines, and the full fixture set written by tools/designdata at test time.
#include "FileSystemIPhone.h"
#include "PyDataArrays.h"
#include "ILogger.h"
#include "TestFiles.h"
#include "os.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace datatest
{
using zad::f32;
using zad::s32;
using zad::u32;
//! Little-endian bytes of a hand-made design or text file.
class Bytes
{
public:
	Bytes& u8(uint8_t v) { m_b.push_back(v); return *this; }
	Bytes& u16(uint16_t v) { return raw(&v, 2); }
	Bytes& u32(uint32_t v) { return raw(&v, 4); }
	Bytes& s32(int32_t v) { return raw(&v, 4); }
	Bytes& f32(float v) { return raw(&v, 4); }
	//! 32-bit length and the bytes.
	Bytes& str(const std::string& s) { u32(static_cast<uint32_t>(s.size())); return raw(s.data(), s.size()); }
	//! 16-bit length and the bytes (text sheets).
	Bytes& str16(const std::string& s) { u16(static_cast<uint16_t>(s.size())); return raw(s.data(), s.size()); }
	Bytes& raw(const void* p, size_t n)
	{
		const unsigned char* c = static_cast<const unsigned char*>(p);
		m_b.insert(m_b.end(), c, c + n);
		return *this;
	}
	const std::vector<unsigned char>& bytes() const { return m_b; }
	const unsigned char* data() const { return m_b.data(); }
	uint64_t size() const { return m_b.size(); }

private:
	std::vector<unsigned char> m_b;
};

//! Installs itself as the engine's logger while it lives and keeps every line.
class LogCapture : public zad::ILogger
{
public:
	LogCapture() : m_previous(zad::os::Printer::Logger) { zad::os::Printer::Logger = this; }
	~LogCapture() override { zad::os::Printer::Logger = m_previous; }

	zad::ELOG_LEVEL getLogLevel() const override { return zad::ELL_INFORMATION; }
	void setLogLevel(zad::ELOG_LEVEL) override {}
	void log(const zad::c8* text, zad::ELOG_LEVEL) override { lines.push_back(text); }
	void log(const zad::c8* text, const zad::c8* hint, zad::ELOG_LEVEL) override
	{
		lines.push_back(std::string(text) + ": " + hint);
	}
	void log(const wchar_t*, const wchar_t*, zad::ELOG_LEVEL) override {}
	void log(const wchar_t*, zad::ELOG_LEVEL) override {}

	//! Lines that contain every one of the given parts.
	int count(const std::string& a, const std::string& b = "") const
	{
		int n = 0;
		for (const std::string& l : lines)
			n += (l.find(a) != std::string::npos && l.find(b) != std::string::npos) ? 1 : 0;
		return n;
	}
	std::string all() const
	{
		std::string s;
		for (const std::string& l : lines)
			s += l + "\n";
		return s;
	}

	std::vector<std::string> lines;

private:
	zad::ILogger* m_previous;
};

//! The writer's manifest: rows per table, whether names are kept, and strings per sheet.
struct Manifest
{
	std::map<std::string, uint32_t> rows;
	std::map<std::string, bool> keepsNames;
	std::map<std::string, uint64_t> fileBytes;
	//! The writer's own view of one row per table: table -> (row, fields in file order).
	std::map<std::string, std::pair<uint32_t, std::vector<std::string>>> sampleRows;
	uint32_t sheetStrings = 0;
};

//! A design-data set written by tools/designdata into a temporary folder laid out like the
//! executable's folder ("<dir>/data/PyData", "<dir>/data/text"), with the application path
//! pointing at it while the object lives.
class FixtureSet
{
public:
	explicit FixtureSet(const std::string& scale = "test");
	~FixtureSet();

	bool ok() const { return m_ok; }
	const std::string& dataDir() const { return m_dataDir; }
	std::string dataFile(const std::string& rel) const { return m_dataDir + "/" + rel; }
	const Manifest& manifest() const { return m_manifest; }
	FileSystemIPhone& files() { return m_files; }

private:
	bool copyPrebuilt(const std::string& scale) const;

	zadtest::TempDir m_dir;
	std::string m_dataDir;
	std::string m_previousAppPath;
	Manifest m_manifest;
	FileSystemIPhone m_files;
	bool m_ok;
};

//! Loads every table of the set through the loader's 65 steps; the loader is returned so
//! that the tables stay loaded while it lives.
std::unique_ptr<PyDataArrays> loadAll(FixtureSet& set);
} // namespace datatest
