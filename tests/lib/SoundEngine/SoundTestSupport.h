#pragma once
// Shared by the sound tests: sox-made fixtures, sox's own decoding for comparison, and a
// sound host that stands in for the application's tables and options.
#include "ISoundDecoder.h"
#include "ISoundHost.h"
#include "TestFiles.h"

#include <map>
#include <string>
#include <vector>

namespace soundtest
{
//! Runs "sox <arguments>" (stderr silenced); true on success.
bool sox(const std::string& arguments);
//! Runs the fixture script of this folder with arguments; true on success.
bool fixtureScript(const std::string& arguments);
//! sox's decoding of path as signed 16-bit samples (input options before the file name).
std::vector<short> soxDecode(const std::string& path, const std::string& inputOptions = "");
//! Decodes until the decoder returns 0 frames, frames at a time (not looping).
std::vector<short> decodeAll(ISoundDecoder& decoder, int frames, int channels);
//! Root mean square of samples, 0 for none.
double rms(const std::vector<short>& samples, size_t first = 0, size_t count = ~size_t(0));
//! The "Rough frequency" that "sox ... -n stat" reports for a raw 22050 Hz mono file.
int soxRoughFrequency(const std::string& rawPath);

//! Sound rows, options and paths for a sound manager under test.
class TestSoundHost : public ISoundHost
{
public:
	struct Row
	{
		std::vector<char> name;
		int type;
	};

	void addRow(const std::string& fileName, int type);
	int getSoundRowCount() const override { return static_cast<int>(m_rows.size()); }
	char* getSoundFileName(int row) override;
	int getSoundFileType(int row) const override { return m_rows[static_cast<size_t>(row)].type; }
	int getSavedOption(const char* name) const override;
	const char* getResourcesPath() const override { return m_resources.c_str(); }
	const char* getAppDirectory() const override { return m_appDirectory.c_str(); }

	std::vector<Row> m_rows;
	std::map<std::string, int> m_options;
	std::string m_resources = "./data/";
	std::string m_appDirectory;
};
} // namespace soundtest
