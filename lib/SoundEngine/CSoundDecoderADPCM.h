#pragma once
// A raw IMA ADPCM file: a 40-byte header (ignored), the initial 4-byte channel state, then the
// nibbles of one channel, two samples per byte, low nibble first. It plays as 22050 Hz stereo
// with every sample written to both channels.
#include "CSoundInput.h"
#include "ImaAdpcm.h"
#include "ISoundDecoder.h"

#include <cstdio>

class CSoundDecoderADPCM : public ISoundDecoder
{
public:
	static const zad::u32 k_headerSize = 40;
	static const zad::u32 k_readBufferSize = 4096;

	explicit CSoundDecoderADPCM(const char* path);
	//! Reads an already open file, which it closes.
	explicit CSoundDecoderADPCM(FILE* file);
	~CSoundDecoderADPCM() override;

	int Decode(zad::s16* out, int frames, bool loop) override;
	void GoTo(int position) override;
	//! Rounded up to an even count: every byte gives two frames, so an odd count would end
	//! every decode one frame short and a looping stream would rewind each time.
	int GetNumSamplesPerDecode(int frames) override;
	//! No format without a file: a missing file is nothing to play, so a stream of it ends at
	//! once rather than looping over silence.
	int GetSamplingRate() override { return m_input.isOpen() ? 22050 : -1; }
	int GetChannel() override { return m_input.isOpen() ? 2 : -1; }
	bool IsAtEnd() override { return m_atEnd; }

private:
	void _skipHeader();

	AdpcmState* m_state = nullptr;
	CSoundInput m_input;
	zad::u8* m_readBuffer;
	zad::u32 m_readBufferSize;
	bool m_atEnd = false;
};
