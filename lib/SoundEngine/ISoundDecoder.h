#pragma once
// A source of 16-bit samples for a streaming sound: one frame is one sample per channel.
#include "zadTypes.h"

class ISoundDecoder
{
public:
	virtual ~ISoundDecoder() {}

	//! Writes at most frames frames into out (room for frames x channels samples); returns the
	//! frames written. With loop, a decode that reaches the end rewinds for the next call.
	virtual int Decode(zad::s16* out, int frames, bool loop) = 0;
	//! Back to the first sample (the position is ignored).
	virtual void GoTo(int position) = 0;
	//! The frame count adjusted to the decoder's granularity.
	virtual int GetNumSamplesPerDecode(int frames) { return frames; }
	virtual int GetSamplingRate() { return -1; }
	virtual int GetChannel() { return -1; }
	virtual int GetPCMSize() { return -1; }
	virtual int GetNbEffectiveSamples() { return -1; }
	virtual int GetTotalSamples() { return -1; }
	virtual bool IsAtEnd() { return false; }
};
