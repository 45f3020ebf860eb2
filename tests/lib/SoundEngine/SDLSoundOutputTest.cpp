// The mixer's output on SDL audio: rendered frames per callback, and sound through the sound
// manager captured by SDL's disk audio driver, measured with sox.
#include "CSound.h"
#include "SDLSoundOutput.h"
#include "SoundManager.h"
#include "SoundTestSupport.h"

#include <gtest/gtest.h>

#include "AL/al.h"

#include <SDL.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using soundtest::rms;
using soundtest::sox;
using soundtest::TestSoundHost;

namespace
{
//! Puts SDL's audio on the disk driver writing into path, about twice as fast as real time,
//! for the life of the object.
class DiskAudio
{
public:
	explicit DiskAudio(const std::string& path)
	{
		save("SDL_AUDIODRIVER");
		save("SDL_DISKAUDIOFILE");
		save("SDL_DISKAUDIODELAY");
		setenv("SDL_AUDIODRIVER", "disk", 1);
		setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
		setenv("SDL_DISKAUDIODELAY", "10", 1);
	}
	~DiskAudio()
	{
		for (const auto& entry : m_saved)
		{
			if (entry.second.first)
				setenv(entry.first.c_str(), entry.second.second.c_str(), 1);
			else
				unsetenv(entry.first.c_str());
		}
	}

private:
	void save(const char* name)
	{
		const char* value = std::getenv(name);
		m_saved.push_back({name, {value != nullptr, value ? value : ""}});
	}
	std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_saved;
};

std::vector<short> readSamples(const std::string& path)
{
	const std::vector<unsigned char> bytes = zadtest::readWholeFile(path);
	std::vector<short> samples(bytes.size() / 2);
	for (size_t i = 0; i < samples.size(); ++i)
		samples[i] = static_cast<short>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
	return samples;
}

//! Index of the first sample whose magnitude exceeds threshold, or the size.
size_t firstSound(const std::vector<short>& samples, int threshold)
{
	size_t i = 0;
	while (i < samples.size() && std::abs(samples[i]) <= threshold)
		++i;
	return i;
}

class SDLSoundOutputTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_host.addRow("tone440.wav", 0);
		m_host.m_appDirectory = m_dir.path() + "/";
		m_host.m_options["VolumeFX"] = 200;
		m_host.m_options["VolumeMusic"] = 200;
		ASSERT_EQ(0, zadtest::runCommand("mkdir -p " + m_dir.file("data/sounds")));
		// Half of full scale: an RMS of 0.354 of full scale.
		ASSERT_TRUE(sox("-r 22050 -n -c 1 -b 16 " + m_dir.file("data/sounds/tone440.wav") + " synth 4 sine 440 vol 0.5"));
	}

	//! Plays the tone as looping music through a manager on the disk driver, calls during
	//! (manager, milliseconds since the start) every 10 ms for ms milliseconds, and returns
	//! the captured output.
	std::vector<short> capture(int ms, const std::function<void(SoundManager&, int)>& during, int fadeInMs = 0)
	{
		const std::string output = m_dir.file("output.raw");
		{
			DiskAudio disk(output);
			SoundManager manager(&m_host);
			SoundManager::s_instance = &manager;
			EXPECT_TRUE(manager.HasMixer());
			EXPECT_EQ(0, manager.PlayEx(0, nullptr, true, fadeInMs, true, 1, -1.f, -1.f));
			for (int t = 0; t < ms; t += 10)
			{
				during(manager, t);
				SDL_Delay(10);
				manager.update(10.0);
			}
		}
		return readSamples(output);
	}

	zadtest::TempDir m_dir;
	TestSoundHost m_host;
};
} // namespace

TEST(SDLSoundOutput, CallbackRendersLengthOverFrameSizeFrames)
{
	ALCdevice* device = nullptr;
	ALCcontext* context = nullptr;
	ASSERT_TRUE(SDLSoundOpenPlayback(&device, &context));
	ASSERT_TRUE(SDLSoundResetPlayback(device));
	// The output runs on the dummy driver; stop it so that only this test renders.
	SDLSoundStopPlayback(device);
	EXPECT_EQ(2, SDLSoundFrameSize());

	std::vector<short> ramp(4096);
	for (size_t i = 0; i < ramp.size(); ++i)
		ramp[i] = static_cast<short>(static_cast<int>(i) * 8 - 16000);
	ALuint buffer = 0, source = 0;
	alGenBuffers(1, &buffer);
	alBufferData(buffer, AL_FORMAT_MONO16, ramp.data(), static_cast<ALsizei>(ramp.size() * 2), k_mixerRate);
	alGenSources(1, &source);
	alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
	alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
	alSourcePlay(source);
	ASSERT_EQ(AL_NO_ERROR, alGetError());

	// 1024 bytes ask for 512 frames: the bytes after them stay untouched.
	std::vector<unsigned char> stream(1024 + 64, 0xA5);
	mixAudio(device, stream.data(), 1024);
	for (size_t i = 1024; i < stream.size(); ++i)
		ASSERT_EQ(0xA5, stream[i]) << i;
	std::vector<short> out(1024);
	for (size_t i = 0; i < 512; ++i)
		out[i] = static_cast<short>(stream[2 * i] | (stream[2 * i + 1] << 8));
	mixAudio(device, stream.data(), 1024);
	for (size_t i = 0; i < 512; ++i)
		out[512 + i] = static_cast<short>(stream[2 * i] | (stream[2 * i + 1] << 8));
	// A relative source at the listener plays its samples unchanged on the mono device, after
	// the mixer's few samples of latency; the second callback continues where the first ended.
	const size_t latency = firstSound(out, 100);
	ASSERT_LT(latency, 64u);
	for (size_t i = latency; i < out.size(); ++i)
		ASSERT_NEAR(ramp[i - latency], out[i], 2) << i;

	alDeleteSources(1, &source);
	alDeleteBuffers(1, &buffer);
	SDLSoundClosePlayback(device, context);
	SDLSoundOpenCapture(device, nullptr);
	EXPECT_FALSE(SDLSoundOpenCapture(device, nullptr));
	EXPECT_EQ(0, SDLSoundAvailableSamples(device));
}

// The mixer is a loopback device whose output SDL plays: opening it must not start OpenAL's own
// output back-ends, which nothing here uses and which run threads of their own (a JACK client's,
// a PulseAudio main loop's). The JACK client library is loaded by that probe only (PulseAudio's
// comes with SDL anyway).
TEST(SDLSoundOutput, OpeningTheMixerProbesNoSoundServer)
{
	ALCdevice* device = nullptr;
	ALCcontext* context = nullptr;
	ASSERT_TRUE(SDLSoundOpenPlayback(&device, &context));
	const std::vector<unsigned char> maps = zadtest::readWholeFile("/proc/self/maps");
	const std::string mapped(maps.begin(), maps.end());
	SDLSoundClosePlayback(device, context);
	ASSERT_NE(std::string::npos, mapped.find("libopenal"));
	EXPECT_EQ(std::string::npos, mapped.find("libjack"));
}

TEST_F(SDLSoundOutputTest, ToneReachesTheAudioDeviceAtItsFrequencyAndLevel)
{
	const std::vector<short> out = capture(1200, [](SoundManager&, int) {});
	const size_t start = firstSound(out, 1000);
	ASSERT_LT(start + 11025, out.size()) << "no sound reached the device";
	const std::vector<short> tone(out.begin() + static_cast<long>(start), out.begin() + static_cast<long>(start) + 11025);
	const std::string path = m_dir.file("tone.raw");
	std::vector<unsigned char> bytes(tone.size() * 2);
	for (size_t i = 0; i < tone.size(); ++i)
	{
		bytes[2 * i] = static_cast<unsigned char>(tone[i] & 0xff);
		bytes[2 * i + 1] = static_cast<unsigned char>((tone[i] >> 8) & 0xff);
	}
	ASSERT_TRUE(zadtest::writeWholeFile(path, bytes));
	EXPECT_NEAR(440, soundtest::soxRoughFrequency(path), 5);
	EXPECT_NEAR(0.3536 * 32767, rms(tone), 0.3536 * 32767 * 0.05);
}

TEST_F(SDLSoundOutputTest, MusicVolumeScalesTheLevel)
{
	const std::vector<short> full = capture(800, [](SoundManager&, int) {});
	m_host.m_options["VolumeMusic"] = 100;
	const std::vector<short> half = capture(800, [](SoundManager&, int) {});
	const size_t a = firstSound(full, 500);
	const size_t b = firstSound(half, 500);
	ASSERT_LT(a + 8000, full.size());
	ASSERT_LT(b + 8000, half.size());
	const double ratio = rms(half, b + 500, 7000) / rms(full, a + 500, 7000);
	EXPECT_NEAR(0.5, ratio, 0.03);
}

TEST_F(SDLSoundOutputTest, FadeOutLowersTheLevelToSilence)
{
	// 500 ms steady, then a 600 ms fade-out, then silence.
	const std::vector<short> out = capture(1600, [](SoundManager& manager, int t) {
		if (t == 500)
			manager.Stop(0, 600);
	});
	const size_t start = firstSound(out, 1000);
	ASSERT_LT(start + 4410, out.size());
	const double steady = rms(out, start + 500, 4410);
	EXPECT_NEAR(0.3536 * 32767, steady, 0.3536 * 32767 * 0.05);
	// Windows of 50 ms: the loudest after the steady part falls window by window to silence.
	std::vector<double> windows;
	for (size_t at = start + 11025; at + 1102 <= out.size(); at += 1102)
		windows.push_back(rms(out, at, 1102));
	ASSERT_GT(windows.size(), 10u);
	size_t falling = 0;
	for (size_t i = 1; i < windows.size(); ++i)
		falling += windows[i] <= windows[i - 1] + 50.0 ? 1 : 0;
	EXPECT_EQ(windows.size() - 1, falling);
	EXPECT_LT(windows.back(), 10.0);
	EXPECT_LT(windows.front(), steady * 1.02);
}

TEST_F(SDLSoundOutputTest, FadeInRaisesTheLevelFromSilence)
{
	const std::vector<short> out = capture(1500, [](SoundManager&, int) {}, 500);
	const size_t start = firstSound(out, 20);
	ASSERT_LT(start + 22050, out.size());
	// Windows of 50 ms from the first sound to the end: rising to the full level and
	// staying there (the output runs faster than the updates, so the fade spans more than
	// 500 ms of sound).
	std::vector<double> windows;
	for (size_t at = start; at + 1102 <= out.size(); at += 1102)
		windows.push_back(rms(out, at, 1102));
	const double full = 0.3536 * 32767;
	EXPECT_LT(windows.front(), full * 0.3);
	for (size_t i = 1; i < windows.size(); ++i)
		EXPECT_GE(windows[i] + 50.0, windows[i - 1]) << i;
	EXPECT_NEAR(full, windows.back(), full * 0.05);
}
