// The movie's sound through the game's mixer: a streaming source on the mixer's context, heard
// in what the mixer renders for SDL's audio output, and nothing opened without a mixer.
#include "CMovieSoundAL.h"
#include "SDLSoundOutput.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// What the mixer renders for the output, frames at a time (mono 16-bit).
std::vector<short> render(ALCdevice* device, size_t frames)
{
	std::vector<short> out(frames);
	std::vector<unsigned char> stream(frames * 2);
	mixAudio(device, stream.data(), static_cast<int>(stream.size()));
	for (size_t i = 0; i < frames; ++i)
		out[i] = static_cast<short>(stream[2 * i] | (stream[2 * i + 1] << 8));
	return out;
}

double rms(const std::vector<short>& samples)
{
	double sum = 0;
	for (short s : samples)
		sum += static_cast<double>(s) * s;
	return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size())) / 32768.0;
}
} // namespace

TEST(MovieSound, PlaysThroughTheMixerAndStaysSilentWithoutOne)
{
	cin::CMovieSoundAL sound;
	// No mixer context: the movie plays silent.
	EXPECT_FALSE(sound.open(44100, 2));

	ALCdevice* device = nullptr;
	ALCcontext* context = nullptr;
	ASSERT_TRUE(SDLSoundOpenPlayback(&device, &context));
	ASSERT_TRUE(SDLSoundResetPlayback(device));
	// Only this test renders: the output's own thread is stopped.
	SDLSoundStopPlayback(device);

	ASSERT_TRUE(sound.open(k_mixerRate, 1));
	// Half a second of a 440 Hz tone at half of full scale, in chunks as a movie hands them.
	std::vector<int16_t> tone(k_mixerRate / 2);
	for (size_t i = 0; i < tone.size(); ++i)
		tone[i] = static_cast<int16_t>(16384 * std::sin(2 * M_PI * 440 * static_cast<double>(i) / k_mixerRate));
	for (size_t at = 0; at < tone.size(); at += 1024)
		sound.queue(tone.data() + at, static_cast<uint32_t>(std::min<size_t>(1024, tone.size() - at)));
	// Silence is the mixer's dither at most.
	EXPECT_LT(rms(render(device, 2048)), 1e-3) << "heard before the movie's clock started";
	sound.start();
	// A sine of amplitude 0.5 has an RMS of 0.354.
	EXPECT_NEAR(0.354, rms(render(device, 4096)), 0.03);
	sound.update();
	sound.close();
	// The mixer fades a stopped source out over a few milliseconds rather than click.
	render(device, 1024);
	EXPECT_LT(rms(render(device, 2048)), 1e-3) << "heard after the movie stopped";
	SDLSoundClosePlayback(device, context);
}
