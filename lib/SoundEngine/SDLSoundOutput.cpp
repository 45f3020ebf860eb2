#include "SDLSoundOutput.h"

#include "SoundLog.h"

#include "AL/al.h"
#include "AL/alext.h"

#include <SDL.h>

#include <cstdlib>

namespace
{
LPALCLOOPBACKOPENDEVICESOFT s_loopbackOpenDevice = nullptr;
LPALCISRENDERFORMATSUPPORTEDSOFT s_isRenderFormatSupported = nullptr;
LPALCRENDERSAMPLESSOFT s_renderSamples = nullptr;
int s_frameSize = 0;
bool s_audioOpen = false;
} // namespace

void alc_init()
{
	// The mixer is a loopback device and SDL plays what it renders: OpenAL's own output
	// back-ends are never used. Left to itself, the first device would probe every one of them
	// (a JACK client, a PulseAudio main loop, each with a thread of its own). A choice made in
	// the environment stays.
	setenv("ALSOFT_DRIVERS", "null", 0);
	s_loopbackOpenDevice =
		reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
	s_isRenderFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
		alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
	s_renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
	if (!s_loopbackOpenDevice || !s_renderSamples)
		SoundLog("The mixer library has no loopback device: sound is off\n");
}

void alc_deinit()
{
	s_loopbackOpenDevice = nullptr;
	s_isRenderFormatSupported = nullptr;
	s_renderSamples = nullptr;
}

bool SDLSoundOpenPlayback(ALCdevice** device, ALCcontext** context)
{
	*device = nullptr;
	*context = nullptr;
	if (!s_loopbackOpenDevice)
		alc_init();
	if (!s_loopbackOpenDevice || !s_renderSamples)
		return false;
	ALCdevice* opened = s_loopbackOpenDevice(nullptr);
	if (!opened)
	{
		SoundLog("The mixer device cannot be opened: sound is off\n");
		return false;
	}
	if (s_isRenderFormatSupported &&
		!s_isRenderFormatSupported(opened, k_mixerRate, ALC_MONO_SOFT, ALC_SHORT_SOFT))
		SoundLog("The mixer refuses 22050 Hz 16-bit mono output\n");
	// The game uses 12 sources; the device offers 256 like the mixer's own default set-up.
	const ALCint attributes[] = {ALC_FREQUENCY,   k_mixerRate,    ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT,
								 ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, ALC_MONO_SOURCES,         256,
								 0};
	ALCcontext* created = alcCreateContext(opened, attributes);
	if (!created)
	{
		SoundLog("The mixer context cannot be created: sound is off\n");
		alcCloseDevice(opened);
		return false;
	}
	alcMakeContextCurrent(created);
	*device = opened;
	*context = created;
	return true;
}

void SDLSoundClosePlayback(ALCdevice* device, ALCcontext* context)
{
	alcMakeContextCurrent(nullptr);
	if (context)
		alcDestroyContext(context);
	if (device)
		alcCloseDevice(device);
}

bool SDLSoundResetPlayback(ALCdevice* device)
{
	if (!device)
		return false;
	SDL_AudioSpec wanted;
	wanted.freq = k_mixerRate;
	wanted.format = AUDIO_S16LSB;
	wanted.channels = k_mixerChannels;
	wanted.silence = 0;
	wanted.samples = k_mixerBufferFrames;
	wanted.padding = 0;
	wanted.size = 0;
	wanted.callback = mixAudio;
	wanted.userdata = device;
	// No obtained format: SDL converts to the device's own format if it must. The error text
	// is cleared first: SDL 1.2 does not always set one when no audio driver opens, and a
	// stale text from another subsystem would name the wrong cause.
	SDL_ClearError();
	if (SDL_OpenAudio(&wanted, nullptr) < 0)
	{
		const char* const cause = SDL_GetError();
		SoundLog("SDL cannot open the audio device (%s): sound is off\n",
				 cause && *cause ? cause : "no audio driver could open a device");
		return false;
	}
	s_frameSize = 2 * k_mixerChannels;
	s_audioOpen = true;
	SDL_PauseAudio(0);
	return true;
}

void SDLSoundStopPlayback(ALCdevice*)
{
	if (!s_audioOpen)
		return;
	SDL_CloseAudio();
	s_audioOpen = false;
}

bool SDLSoundOpenCapture(ALCdevice*, const char*)
{
	return false;
}

void SDLSoundCloseCapture(ALCdevice*) {}

void SDLSoundStartCapture(ALCdevice*) {}

void SDLSoundStopCapture(ALCdevice*) {}

void SDLSoundCaptureSamples(ALCdevice*, void*, int) {}

int SDLSoundAvailableSamples(ALCdevice*)
{
	return 0;
}

void mixAudio(void* device, unsigned char* stream, int length)
{
	if (!device || !stream || length <= 0 || s_frameSize <= 0 || !s_renderSamples)
		return;
	s_renderSamples(static_cast<ALCdevice*>(device), stream, length / s_frameSize);
}

int SDLSoundFrameSize()
{
	return s_frameSize;
}
