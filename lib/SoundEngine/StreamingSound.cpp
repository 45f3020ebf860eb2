/*
 * Streams a row's file into a mixer source. A decoder, chosen by the row's flags (raw ADPCM or
 * RIFF WAVE), fills one decode buffer in m_decodesPerBuffer steps, and each full buffer is queued
 * into the next of the source's stream slots. Play rewinds the decoder and queues two buffers
 * ahead. Update then decodes one step per frame and queues another buffer once the source has
 * processed enough. When the source stops, a looping or unfinished stream restarts from where the
 * decoder is.
 */
#include "StreamingSound.h"

#include "CSoundData.h"
#include "CSoundDecoderADPCM.h"
#include "CSoundDecoderMSWAV.h"
#include "SoundManager.h"

#include <string>

using namespace zad;

int StreamingSound::s_targetRate = 24;

void StreamingSound::SetTargetRate(int rate)
{
	if (rate > 0)
		s_targetRate = rate;
}

StreamingSound::StreamingSound(CSoundData* data) : CSound(data)
{
	const std::string path = (SoundManager::s_instance && data) ? SoundManager::s_instance->GetSoundFilePath(data->GetId())
																: std::string();
	_init(path.c_str());
}

StreamingSound::StreamingSound(CSoundData* data, const char* path) : CSound(data)
{
	_init(path);
}

StreamingSound::~StreamingSound()
{
	delete m_decoder;
	delete[] m_decodeBuffer;
}

void StreamingSound::_init(const char* path)
{
	m_selfLoopingStream = true;
	if (!m_data)
		return;
	if (m_data->m_flags & SoundManager::FLAG_RAW_ADPCM)
		m_decoder = new CSoundDecoderADPCM(path);
	else if (m_data->m_flags & SoundManager::FLAG_RIFF_WAVE)
		m_decoder = new CSoundDecoderMSWAV(path, m_data->GetId());
	if (!m_decoder)
		return;
	const int rate = m_decoder->GetSamplingRate();
	const int channels = m_decoder->GetChannel();
	m_data->UpdateInfo(rate, channels);
	// A decoder that found nothing playable reports no format: the sound then has no decode
	// buffer and ends as soon as it is played.
	if (rate <= 0 || channels <= 0)
		return;
	// Example at 22050 Hz with the default rate 24: 22050 * 2 / 24 = 1837 frames are asked per
	// decode, and the decoder may adjust that number.
	const int frames = m_decoder->GetNumSamplesPerDecode(static_cast<int>(static_cast<s64>(rate) * 2 / s_targetRate));
	// The buffer holds m_decodesPerBuffer decodes of 16-bit samples for each channel. No frames,
	// or more than 2^31 - 1 bytes, leaves the sound without a buffer.
	const s64 bytes = static_cast<s64>(frames) * channels * 2 * m_decodesPerBuffer;
	if (frames <= 0 || bytes > 0x7fffffff)
		return;
	m_samplesPerDecode = frames;
	m_decodeBufferBytes = static_cast<int>(bytes);
	m_decodeBuffer = new s16[static_cast<size_t>(bytes / 2)];
}

bool StreamingSound::UpdateDecoding()
{
	// Once the buffer holds all its decodes, further calls only report it full until Flush resets
	// the count.
	if (m_decodesDone >= m_decodesPerBuffer)
		return true;
	if (m_decodeBuffer)
	{
		// Each decode appends after the frames already in the buffer. Without a buffer, only the
		// step count advances.
		s16* out = m_decodeBuffer + static_cast<size_t>(m_samplesInBuffer) * m_data->m_channels;
		m_samplesInBuffer += m_decoder->Decode(out, m_samplesPerDecode, m_loop);
	}
	++m_decodesDone;
	return m_decodesDone >= m_decodesPerBuffer;
}

void StreamingSound::Flush()
{
	if (m_data)
		QueueStreamBuffer(m_decodeBuffer, m_nextSlot, m_samplesInBuffer * m_data->m_channels * 2);
	m_decodesDone = 0;
	m_samplesInBuffer = 0;
	// Slots advance 0, 1, and so on up to the last stream buffer, then become -1 and stay there.
	if (m_nextSlot >= 0)
		m_nextSlot = m_nextSlot + 1 < CSoundData::k_streamBuffers ? m_nextSlot + 1 : -1;
}

void StreamingSound::SaturateBuffersAndFlush()
{
	while (!UpdateDecoding())
	{
	}
	Flush();
}

void StreamingSound::_startStream()
{
	alSourceStop(m_source);
	alSourcei(m_source, AL_BUFFER, 0);
	// Two full buffers are decoded and queued, into slots 0 and 1, before CSound::Play starts the
	// source.
	m_decodesDone = 0;
	m_samplesInBuffer = 0;
	m_nextSlot = 0;
	SaturateBuffersAndFlush();
	SaturateBuffersAndFlush();
}

void StreamingSound::Play(bool loop, float gain, int fadeMs)
{
	if (m_source && !m_decodeBuffer)
	{
		// Nothing to decode (missing or refused file): finished without a sound.
		m_state = STATE_FINISHED;
		return;
	}
	m_loop = loop;
	if (m_source)
	{
		m_decoder->GoTo(0);
		_startStream();
	}
	CSound::Play(loop, gain, fadeMs);
}

void StreamingSound::OnSourceReserved()
{
	CSound::OnSourceReserved();
}

void StreamingSound::Update(int dt)
{
	CSound::Update(dt);
	if (!m_source || m_state != STATE_PLAYING)
		return;
	UpdateDecoding();
	const int processed = GetProcessedBuffer();
	// While slots remain, a buffer is queued once the source has processed m_nextSlot - 1 buffers;
	// after start, with m_nextSlot at 2, one processed buffer is enough. Once all slots are used,
	// any processed buffer triggers the next one.
	const bool due = m_nextSlot == -1 ? processed > 0 : processed >= m_nextSlot - 1;
	if (due)
		SaturateBuffersAndFlush();
}

void StreamingSound::OnSourceStopped()
{
	if (!m_loop && (!m_decoder || m_decoder->IsAtEnd()))
	{
		CSound::OnSourceStopped();
		return;
	}
	// A looping stream, or an underrun before the end: queue from where the decoder is.
	_startStream();
	Resume();
}
