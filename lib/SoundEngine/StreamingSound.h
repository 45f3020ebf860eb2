#pragma once
// A sound decoded from its row's file into a ring of 4 mixer buffers while it plays. The
// decoding of a buffer is spread over frames: one decode per update while the queue is
// healthy, the rest at once when the mixer has used up a buffer.
#include "CSound.h"

#include "zadTypes.h"

class ISoundDecoder;

class StreamingSound : public CSound
{
public:
	static const int k_decodesPerBuffer = 16;

	//! Reads the file of the data's row (or of its source row for a dynamic row) as the
	//! sound manager names it.
	explicit StreamingSound(CSoundData* data);
	//! Reads the file at path.
	StreamingSound(CSoundData* data, const char* path);
	~StreamingSound() override;

	void Play(bool loop, float gain, int fadeMs) override;
	void Update(int dt) override;
	void OnSourceReserved() override;
	void OnSourceStopped() override;

	//! Queues the decode buffer in the next slot and starts a new buffer.
	void Flush();
	//! One decode when the buffer is not full; returns whether it is full.
	bool UpdateDecoding();
	//! Finishes the current buffer and queues it.
	void SaturateBuffersAndFlush();

	int GetSamplesPerDecode() const { return m_samplesPerDecode; }
	ISoundDecoder* GetDecoder() const { return m_decoder; }
	//! Frames per decode = rate x 2 / target rate (24 by default); values below 1 are ignored.
	static void SetTargetRate(int rate);
	static int s_targetRate;

private:
	void _init(const char* path);
	//! Detaches the source's buffers and queues two fresh buffers from the decoder.
	void _startStream();

	ISoundDecoder* m_decoder = nullptr;
	int m_decodeBufferBytes = 0;
	zad::s16* m_decodeBuffer = nullptr;
	int m_samplesPerDecode = 0;
	int m_decodesPerBuffer = k_decodesPerBuffer;
	int m_decodesDone = 0;
	int m_samplesInBuffer = 0;
	int m_nextSlot = 0;
};
