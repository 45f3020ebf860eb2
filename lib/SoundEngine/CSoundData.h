#pragma once
// A sound row's format and mixer buffers: four for a stream, one holding the whole sound.
#include "zadTypes.h"

#include "AL/al.h"

class CSoundData
{
public:
	static const int k_streamBuffers = 4;

	//! Streaming data: four mixer buffers, format unknown until the stream reads it.
	CSoundData(int flags, int row);
	//! Whole-buffer data: one mixer buffer holding bytes of 16-bit samples, mono for one
	//! channel, stereo for any other count; the bytes are copied.
	CSoundData(int flags, int row, int rate, int channels, const void* data, int bytes);
	virtual ~CSoundData();
	CSoundData(const CSoundData&) = delete;
	CSoundData& operator=(const CSoundData&) = delete;

	int GetId() const { return m_id; }
	void UpdateInfo(int rate, int channels);
	//! The 16-bit format for a channel count: mono for 1, stereo otherwise.
	static ALenum FormatFor(int channels);
	static void UploadBufferData(ALuint buffer, ALenum format, const void* data, int bytes, int rate);

	int m_flags;
	int m_samplingRate = 0;
	int m_channels = 0;
	zad::u8* m_pcmData = nullptr;
	int m_id;
	ALuint m_bufferIds[k_streamBuffers] = {0, 0, 0, 0};
	int m_bufferCount;
};
