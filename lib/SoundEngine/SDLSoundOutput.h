#pragma once
// The mixer's output on the SDL 1.2 audio device. The mixer library (OpenAL Soft) renders
// into a loopback device at 22050 Hz, 16-bit mono; the SDL audio callback (mixAudio) asks it
// for exactly the frames SDL wants, so the mixed sound reaches the device in SDL's format.
#include "AL/alc.h"

//! Start and end of the mixer library, around the whole process: they look up the loopback
//! functions of the library (alc_init) and forget them (alc_deinit).
void alc_init();
void alc_deinit();

//! The output format: 22050 Hz, signed 16-bit little-endian, 1 channel, 512-frame buffers.
const int k_mixerRate = 22050;
const int k_mixerChannels = 1;
const int k_mixerBufferFrames = 512;

//! Opens the mixer device and its context at the output format and makes the context
//! current; false (both null) when the mixer library cannot.
bool SDLSoundOpenPlayback(ALCdevice** device, ALCcontext** context);
//! Clears the current context, destroys the context and closes the device.
void SDLSoundClosePlayback(ALCdevice* device, ALCcontext* context);
//! Opens the SDL audio output with mixAudio rendering device and starts it; false when SDL
//! refuses (the mixer then cannot play: the game runs silent).
bool SDLSoundResetPlayback(ALCdevice* device);
//! Closes the SDL audio output (waits for a running callback to return).
void SDLSoundStopPlayback(ALCdevice* device);

//! Capture is not supported: opening fails, the others do nothing.
bool SDLSoundOpenCapture(ALCdevice* device, const char* name);
void SDLSoundCloseCapture(ALCdevice* device);
void SDLSoundStartCapture(ALCdevice* device);
void SDLSoundStopCapture(ALCdevice* device);
void SDLSoundCaptureSamples(ALCdevice* device, void* buffer, int samples);
int SDLSoundAvailableSamples(ALCdevice* device);

//! The SDL audio callback: renders length / frame size frames of the mixer device
//! (user data) into stream.
void mixAudio(void* device, unsigned char* stream, int length);
//! Bytes per output frame, set when playback is reset (2 for 16-bit mono).
int SDLSoundFrameSize();
