/*
 * Runs the sox tool and the fixture script as shell commands, and has sox decode audio into signed
 * 16-bit samples to compare with a decoder's output. It also measures sample energy and reads
 * sox's rough-frequency estimate. Temporary files are named after the input path and removed once
 * read. TestSoundHost keeps rows of names and types plus a map of options.
 */
#include "SoundTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <cmath>

namespace soundtest
{
bool sox(const std::string& arguments)
{
	return zadtest::runCommand("sox " + arguments + " 2>/dev/null") == 0;
}

bool fixtureScript(const std::string& arguments)
{
	return zadtest::runCommand(std::string("/usr/bin/python3 ") + ZAD_TEST_SOURCE_DIR + "/sound_fixtures.py " +
							   arguments) == 0;
}

std::vector<short> soxDecode(const std::string& path, const std::string& inputOptions)
{
	const std::string raw = path + ".sox.raw";
	// sox writes the raw samples to a temporary file next to the input; if sox fails, an empty
	// vector is returned.
	if (!sox(inputOptions + " " + path + " -t raw -e signed -b 16 " + raw))
		return {};
	const std::vector<unsigned char> bytes = zadtest::readWholeFile(raw);
	std::vector<short> samples(bytes.size() / 2);
	for (size_t i = 0; i < samples.size(); ++i)
		samples[i] = static_cast<short>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
	std::remove(raw.c_str());
	return samples;
}

std::vector<short> decodeAll(ISoundDecoder& decoder, int frames, int channels)
{
	std::vector<short> all;
	std::vector<short> buffer(static_cast<size_t>(frames) * channels);
	// The guard caps the calls at a million, so a decoder that never returns 0 cannot hang the
	// test.
	for (int guard = 0; guard < 1000000; ++guard)
	{
		const int got = decoder.Decode(buffer.data(), frames, false);
		if (got <= 0)
			break;
		// Only got×channels samples are copied, so a short final read adds none of the buffer's
		// older contents.
		all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<long>(got) * channels);
	}
	return all;
}

double rms(const std::vector<short>& samples, size_t first, size_t count)
{
	if (first >= samples.size())
		return 0.0;
	// Comparing count with what remains avoids overflowing first+count with the default ~0; size
	// 10, first 4, count 100 gives end 10.
	const size_t end = count > samples.size() - first ? samples.size() : first + count;
	double sum = 0.0;
	for (size_t i = first; i < end; ++i)
		sum += static_cast<double>(samples[i]) * samples[i];
	return end > first ? std::sqrt(sum / static_cast<double>(end - first)) : 0.0;
}

int soxRoughFrequency(const std::string& rawPath)
{
	const std::string report = rawPath + ".stat.txt";
	if (zadtest::runCommand("sox -t raw -r 22050 -e signed -b 16 -c 1 " + rawPath + " -n stat 2>" + report) != 0)
		return -1;
	const std::vector<unsigned char> bytes = zadtest::readWholeFile(report);
	const std::string text(bytes.begin(), bytes.end());
	const size_t at = text.find("Rough   frequency:");
	// The report is removed before the result is checked, so it is deleted on both paths.
	std::remove(report.c_str());
	if (at == std::string::npos)
		return -1;
	// The number follows the 18-character label, and atoi skips the spaces before it.
	return std::atoi(text.c_str() + at + 18);
}

void TestSoundHost::addRow(const std::string& fileName, int type)
{
	Row row;
	row.name.assign(fileName.begin(), fileName.end());
	// The trailing NUL lets getSoundFileName hand out a writable C string.
	row.name.push_back('\0');
	row.type = type;
	m_rows.push_back(row);
}

char* TestSoundHost::getSoundFileName(int row)
{
	return m_rows[static_cast<size_t>(row)].name.data();
}

int TestSoundHost::getSavedOption(const char* name) const
{
	const auto found = m_options.find(name);
	return found == m_options.end() ? 0 : found->second;
}
} // namespace soundtest
