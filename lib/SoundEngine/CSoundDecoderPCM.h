#pragma once
// Linear 16-bit PCM samples of a RIFF WAVE file, read as they are stored.
#include "ISoundDecoder.h"
#include "WaveHeaders.h"

class CSoundInput;

class CSoundDecoderPCM : public ISoundDecoder
{
public:
	//! input is positioned at the first sample byte (layout.dataOffset); both outlive this.
	CSoundDecoderPCM(CSoundInput& input, const WaveLayout& layout);

	int Decode(zad::s16* out, int frames, bool loop) override;
	void GoTo(int position) override;
	int GetSamplingRate() override;
	int GetChannel() override;
	int GetPCMSize() override;
	int GetNbEffectiveSamples() override;
	int GetTotalSamples() override;
	bool IsAtEnd() override;

private:
	CSoundInput& m_input;
	const WaveLayout& m_layout;
	zad::u32 m_consumed = 0;
};
