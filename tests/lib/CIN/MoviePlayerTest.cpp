// The player against ffmpeg's own decoding of the same movie: the pictures it puts on screen,
// when it puts them there, and the sound it hands out.
#include "CinTestSupport.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <algorithm>
#include <unistd.h>

using namespace cintest;

namespace
{
const uint32_t k_barsWidth = 480;
const uint32_t k_barsHeight = 320;
const double k_barsRate = 25;

struct SPlayed
{
	std::vector<SShown> shown;
	double lasted = 0;
	uint64_t droppedSound = 0;
};

// Plays the movie through with the recording host (and sound output, when given).
SPlayed playThrough(const std::string& name, cin::IMovieSound* sound = nullptr)
{
	cin::CMovieFrameSlot slot;
	CRecordingHost host;
	cin::CMoviePlayer player(slot, sound, &host);
	SPlayed played;
	if (!player.load(fixture(name).c_str(), k_barsWidth, k_barsHeight))
		return played;
	const auto start = std::chrono::steady_clock::now();
	EXPECT_TRUE(player.play());
	EXPECT_TRUE(waitForEnd(host)) << name << " never ended";
	player.stop();
	played.shown = host.shown();
	played.lasted = std::chrono::duration<double>(host.endedAt() - start).count();
	played.droppedSound = player.droppedSoundFrames();
	return played;
}

// name -> {RMS lev dB, Pk lev dB, ...} of sox's statistics of raw 16-bit stereo at 44100 Hz.
std::map<std::string, double> soxStats(const std::string& raw)
{
	const std::string text =
	    commandOutput("sox -t raw -r 44100 -e signed -b 16 -c 2 '" + raw + "' -n stats 2>&1");
	std::map<std::string, double> stats;
	std::istringstream lines(text);
	std::string line;
	while (std::getline(lines, line))
	{
		// "RMS lev dB    -11.03   -8.98  -11.48": the name, then Overall.
		const size_t digits = line.find_first_of("-0123456789", 12);
		if (digits == std::string::npos || line.size() < 14)
			continue;
		std::string name = line.substr(0, digits);
		while (!name.empty() && name.back() == ' ')
			name.pop_back();
		stats[name] = std::atof(line.c_str() + digits);
	}
	return stats;
}
} // namespace

TEST(MoviePlayer, PicturesOnScreenMatchFfmpegsDecodedRgb)
{
	const std::vector<unsigned char> oracle = readBytes(fixture("bars.rgb"));
	const size_t frameBytes = static_cast<size_t>(k_barsWidth) * k_barsHeight * 3;
	ASSERT_EQ(0u, oracle.size() % frameBytes);
	const size_t frames = oracle.size() / frameBytes;
	ASSERT_EQ(50u, frames);

	const SPlayed played = playThrough("bars.mp4");
	ASSERT_FALSE(played.shown.empty());
	// The first picture is on screen when playback starts; the last is never passed over.
	EXPECT_EQ(0, std::lround(played.shown.front().time * k_barsRate));
	EXPECT_EQ(static_cast<long>(frames - 1), std::lround(played.shown.back().time * k_barsRate));
	for (const SShown& s : played.shown)
	{
		const long index = std::lround(s.time * k_barsRate);
		ASSERT_GE(index, 0);
		ASSERT_LT(static_cast<size_t>(index), frames);
		ASSERT_EQ(k_barsWidth, s.picture.width);
		ASSERT_EQ(k_barsHeight, s.picture.height);
		ASSERT_EQ(frameBytes, s.picture.rgb.size());
		const unsigned char* expected = oracle.data() + static_cast<size_t>(index) * frameBytes;
		int worst = 0;
		for (size_t i = 0; i < frameBytes; ++i)
			worst = std::max(worst, std::abs(int(s.picture.rgb[i]) - int(expected[i])));
		// Both convert the same YUV pictures to RGB; only the conversion's rounding may differ.
		EXPECT_LE(worst, 2) << "picture " << index;
	}
}

TEST(MoviePlayer, PicturesGoOnScreenAtTheirTimestamps)
{
	const std::vector<double> times = oracleTimes("bars.times");
	ASSERT_EQ(50u, times.size());
	const SPlayed played = playThrough("bars.mp4");
	ASSERT_FALSE(played.shown.empty());
	double previous = -1;
	for (const SShown& s : played.shown)
	{
		const bool stamped = std::any_of(times.begin(), times.end(), [&](double t) { return std::fabs(t - s.time) < 1e-6; });
		EXPECT_TRUE(stamped) << s.time << " is no picture's timestamp";
		EXPECT_GT(s.time, previous);
		// Never early: a picture goes on screen once the clock has reached its time.
		EXPECT_GE(s.clock, s.time);
		previous = s.time;
	}
	// The movie lasts as long as its pictures: it ends after the last one had its time.
	EXPECT_GE(played.lasted, times.back() + 1 / k_barsRate - 0.005);
}

TEST(MoviePlayer, SoundMatchesFfmpegsDecodedPcm)
{
	CRecordingSound sound;
	const SPlayed played = playThrough("bars.mp4", &sound);
	EXPECT_TRUE(sound.started);
	EXPECT_TRUE(sound.closed);
	ASSERT_EQ(44100, sound.rate);
	ASSERT_EQ(2, sound.channels);
	const std::vector<unsigned char> oracle = readBytes(fixture("bars.pcm"));
	ASSERT_FALSE(oracle.empty());
	ASSERT_FALSE(sound.pcm.empty());

	const std::string mine = std::string(CIN_FIXTURES) + "/../played-" + std::to_string(getpid()) + ".pcm";
	{
		std::ofstream out(mine, std::ios::binary);
		out.write(reinterpret_cast<const char*>(sound.pcm.data()), static_cast<std::streamsize>(sound.pcm.size() * 2));
	}
	std::map<std::string, double> expected = soxStats(fixture("bars.pcm"));
	std::map<std::string, double> got = soxStats(mine);
	std::remove(mine.c_str());
	ASSERT_TRUE(expected.count("RMS lev dB") && expected.count("Pk lev dB") && expected.count("Length s"));
	// Sound dropped for lateness (only on a starved machine) is missing from the end result.
	const double dropped = static_cast<double>(played.droppedSound) / 44100;
	EXPECT_NEAR(expected["Length s"], got["Length s"] + dropped, 0.001);
	if (played.droppedSound == 0)
	{
		EXPECT_NEAR(expected["RMS lev dB"], got["RMS lev dB"], 0.01);
		EXPECT_NEAR(expected["Pk lev dB"], got["Pk lev dB"], 0.01);
		EXPECT_NEAR(expected["DC offset"], got["DC offset"], 0.0001);
		// The same decoder and the same conversion to 16 bits: the very same samples.
		ASSERT_EQ(oracle.size(), sound.pcm.size() * 2);
		EXPECT_EQ(0, std::memcmp(oracle.data(), sound.pcm.data(), oracle.size()));
	}
}
