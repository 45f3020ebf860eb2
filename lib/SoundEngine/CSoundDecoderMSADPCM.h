#pragma once
// IMA ADPCM samples of a RIFF WAVE file (format tag 17), in the standard block layout: each
// block starts with a 4-byte state per channel; stereo data alternates 4 bytes of the left
// and 4 bytes of the right channel, eight samples each, low nibble first.
#include "ImaAdpcm.h"
#include "ISoundDecoder.h"
#include "WaveHeaders.h"

class CSoundInput;

class CSoundDecoderMSADPCM : public ISoundDecoder
{
public:
	//! Read pieces hold whole blocks of at most this many bytes.
	static const zad::u32 k_readBufferSize = 4096;

	//! input is positioned at the first sample byte (layout.dataOffset); both outlive this.
	//! The layout is validated by the wave reader: 1 or 2 channels, a block align that holds
	//! the block headers and at most k_readBufferSize bytes (stereo: a multiple of 8).
	CSoundDecoderMSADPCM(CSoundInput& input, const WaveLayout& layout);
	~CSoundDecoderMSADPCM() override;

	int Decode(zad::s16* out, int frames, bool loop) override;
	void GoTo(int position) override;
	int GetNumSamplesPerDecode(int frames) override;
	int GetSamplingRate() override;
	int GetChannel() override;
	int GetPCMSize() override;
	int GetNbEffectiveSamples() override;
	int GetTotalSamples() override;
	bool IsAtEnd() override;

	int GetSamplesPerBlock() const { return m_samplesPerBlock; }

private:
	//! Expands one block (or the leading part of a truncated one) into out; returns frames.
	int _decodeBlock(const zad::u8* bytes, zad::u32 length, zad::s16* out);

	AdpcmState m_left;
	AdpcmState m_right;
	CSoundInput& m_input;
	const WaveLayout& m_layout;
	zad::u8* m_readBuffer;
	zad::u32 m_readBufferSize;
	int m_samplesPerBlock;
	zad::u32 m_blockHeaderBytes;
	zad::u32 m_consumed = 0;
};
