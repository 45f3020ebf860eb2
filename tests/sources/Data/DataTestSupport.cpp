/*
 * Sets up the design data the loader tests read. The data is copied from the build's prebuilt
 * test-scale set when it can be, and otherwise written by the Python writer into a temporary
 * folder. Then g_appPath points at that folder while the set lives, and the writer's manifest is
 * parsed into row counts, name flags, file sizes, one sample row per table and a sheet string
 * count. The set is ok only when the manifest lists 61 tables. loadAll then drives a loader over
 * the set until it reports done.
 */
#include "DataTestSupport.h"

#include "AppPath.h"
#include "PyDataArrays.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace datatest
{
// Only the "test" scale has a prebuilt copy, and only when its manifest exists. Copy errors land
// in ec instead of throwing, so a failed copy returns false and the constructor falls back to
// running the writer.
bool FixtureSet::copyPrebuilt(const std::string& scale) const
{
	// The build writes the test-scale set once; copying it is much faster than running the
	// writer in every test process.
	if (scale != "test" || !std::filesystem::exists(std::string(ZAD_DESIGNDATA_FIXTURE) + "/manifest.txt"))
		return false;
	std::error_code ec;
	std::filesystem::copy(ZAD_DESIGNDATA_FIXTURE, m_dataDir, std::filesystem::copy_options::recursive, ec);
	return !ec;
}

// m_dataDir is built from m_dir.path(), which works only because m_dir is declared before
// m_dataDir and so is constructed first.
FixtureSet::FixtureSet(const std::string& scale) : m_dataDir(m_dir.path() + "/data"), m_ok(false)
{
	// Saved before anything can fail, so the destructor restores the right path even when the
	// constructor returns early with m_ok still false.
	m_previousAppPath = g_appPath;
	if (!copyPrebuilt(scale))
	{
		const std::string command = "python3 \"" + std::string(ZAD_SOURCE_ROOT) + "/tools/designdata/write_design_data.py\" --out \"" +
									m_dataDir + "\" --scale " + scale;
		// A nonzero exit leaves m_ok false and g_appPath untouched, and the fixture's SetUp then
		// fails every test.
		if (zadtest::runCommand(command) != 0)
			return;
	}
	// The trailing slash matters: the folder layout is "<dir>/data/...", so the application path
	// must end in a separator before "data" is joined to it.
	std::snprintf(g_appPath, sizeof(g_appPath), "%s/", m_dir.path().c_str());
	std::ifstream in(m_dataDir + "/manifest.txt");
	std::string line;
	// Each manifest line is a kind word and a table or file name separated by whitespace, followed
	// by kind-specific fields. Lines of unknown kinds are ignored.
	while (std::getline(in, line))
	{
		std::istringstream fields(line);
		std::string kind, name;
		fields >> kind >> name;
		if (kind == "table")
		{
			uint32_t rows = 0;
			int names = 0;
			// A names flag of 0 means the table has no names block, and any other value means it
			// keeps names.
			fields >> rows >> names;
			m_manifest.rows[name] = rows;
			m_manifest.keepsNames[name] = names != 0;
		}
		else if (kind == "file")
		{
			uint64_t bytes = 0;
			fields >> bytes;
			m_manifest.fileBytes[name] = bytes;
		}
		else if (kind == "row")
		{
			uint32_t row = 0;
			fields >> row;
			std::vector<std::string> values;
			// Values follow the first tab, one per tab-separated field, and the last runs to the
			// end of the line. For example "row T 3\tx\t\ty" gives row 3 and the values {"x", "",
			// "y"}.
			const size_t tab = line.find('\t');
			for (size_t at = tab; at != std::string::npos;)
			{
				const size_t next = line.find('\t', at + 1);
				values.push_back(line.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
				at = next;
			}
			m_manifest.sampleRows[name] = std::make_pair(row, values);
		}
		else if (kind == "sheet")
		{
			// The sheet index is read only to reach the count, and only the last sheet line's
			// count is kept.
			uint32_t sheet = 0, count = 0;
			fields >> sheet >> count;
			m_manifest.sheetStrings = count;
		}
	}
	// 61 is the number of tables that allTables reports in the loader tests, so a manifest that
	// lists fewer tables marks the set as unusable.
	m_ok = m_manifest.rows.size() == 61;
}

FixtureSet::~FixtureSet()
{
	// Restores the path saved at construction, so later tests see the engine's own application
	// folder again.
	std::snprintf(g_appPath, sizeof(g_appPath), "%s", m_previousAppPath.c_str());
}

std::unique_ptr<PyDataArrays> loadAll(FixtureSet& set)
{
	std::unique_ptr<PyDataArrays> loader(new PyDataArrays(nullptr, &set.files()));
	// Load returns 0 for each of its 64 file steps and 1 once done, so at most 65 calls are made.
	// The loop also stops early as soon as a call returns nonzero.
	for (int i = 0; i < 65 && loader->Load() == 0; ++i)
	{
	}
	return loader;
}
} // namespace datatest
