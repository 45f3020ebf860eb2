#pragma once
// The RIFF WAVE reader: walks the chunks to "fmt " and "data" and hands the samples to the
// inner decoder of their format, 16-bit PCM (tag 1) or IMA ADPCM (tag 17). A file it cannot
// play (missing, damaged, another format) leaves it without an inner decoder: it then
// delivers no frames and reports its end.
#include "CSoundInput.h"
#include "ISoundDecoder.h"
#include "WaveHeaders.h"

#include <cstdio>

class CSoundDecoderMSWAV : public ISoundDecoder
{
public:
	//! Reads the cached copy of row when there is one, else the file at path.
	CSoundDecoderMSWAV(const char* path, int row);
	//! Reads an already open file, which it closes.
	explicit CSoundDecoderMSWAV(FILE* file);
	~CSoundDecoderMSWAV() override;

	int Decode(zad::s16* out, int frames, bool loop) override;
	void GoTo(int position) override;
	int GetNumSamplesPerDecode(int frames) override;
	int GetSamplingRate() override;
	int GetChannel() override;
	int GetPCMSize() override;
	int GetNbEffectiveSamples() override;
	int GetTotalSamples() override;
	bool IsAtEnd() override;

	bool HasDecoder() const { return m_decoder != nullptr; }
	const WaveLayout& GetLayout() const { return m_layout; }

private:
	void _open(const char* what);
	//! Fills m_layout from the chunks up to "data"; false with a log line when they are damaged.
	bool _readChunks(const char* what);
	bool _formatIsPlayable(const char* what) const;

	ISoundDecoder* m_decoder = nullptr;
	CSoundInput m_input;
	WaveLayout m_layout;
};
