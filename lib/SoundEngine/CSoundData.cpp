/*
 * Holds the mixer buffers of one sound row. The streaming constructor only creates four empty
 * buffers for the stream to fill later. The whole-sound constructor creates one buffer and fills
 * it from its own copy of the samples.
 */
#include "CSoundData.h"

#include <cstring>

// The format stays 0 until UpdateInfo is called.
CSoundData::CSoundData(int flags, int row) : m_flags(flags), m_id(row), m_bufferCount(k_streamBuffers)
{
	alGenBuffers(m_bufferCount, m_bufferIds);
}

CSoundData::CSoundData(int flags, int row, int rate, int channels, const void* data, int bytes)
	: m_flags(flags), m_samplingRate(rate), m_channels(channels), m_id(row), m_bufferCount(1)
{
	alGenBuffers(1, m_bufferIds);
	// With no bytes, the buffer is created but left empty, and m_pcmData stays null.
	if (data && bytes > 0)
	{
		m_pcmData = new zad::u8[static_cast<size_t>(bytes)];
		std::memcpy(m_pcmData, data, static_cast<size_t>(bytes));
		UploadBufferData(m_bufferIds[0], FormatFor(channels), m_pcmData, bytes, rate);
	}
}

CSoundData::~CSoundData()
{
	// m_bufferCount is 4 or 1 to match the constructor that ran, so exactly the generated buffers
	// are deleted.
	alDeleteBuffers(m_bufferCount, m_bufferIds);
	delete[] m_pcmData;
}

void CSoundData::UpdateInfo(int rate, int channels)
{
	m_samplingRate = rate;
	m_channels = channels;
}

ALenum CSoundData::FormatFor(int channels)
{
	return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

void CSoundData::UploadBufferData(ALuint buffer, ALenum format, const void* data, int bytes, int rate)
{
	alBufferData(buffer, format, data, bytes, rate);
}
