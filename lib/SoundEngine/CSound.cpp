/*
 * Plays sounds on OpenAL sources taken from one fixed pool shared by every CSound. The first
 * s_poolSourceUsed entries of the pool are in use and the rest are free. A sound reserves a source
 * when built and frees it when destroyed; a sound built with no free source waits in
 * STATE_WAITING, and Update retries the reservation, then starts it with the saved parameters.
 * Update also follows the source's state, the master pitch, the category volume and fades.
 * StaticSound attaches its data's single buffer, while streams feed buffers through
 * QueueStreamBuffer.
 */
#include "CSound.h"

#include "CSoundData.h"
#include "SoundManager.h"

ALuint CSound::s_poolSourceIds[CSound::k_poolSize] = {};
int CSound::s_poolSourceUsed = 0;

void CSound::GenSourcesPool()
{
	// Clear an error left by earlier calls: only this call's error counts below.
	alGetError();
	alGenSources(k_poolSize, s_poolSourceIds);
	if (alGetError() != AL_NO_ERROR)
	{
		// A zero first id marks the pool as missing, and ReserveALSource then hands nothing out.
		for (ALuint& id : s_poolSourceIds)
			id = 0;
	}
	s_poolSourceUsed = 0;
}

void CSound::DeleteSourcesPool()
{
	if (s_poolSourceIds[0] != 0)
		alDeleteSources(k_poolSize, s_poolSourceIds);
	for (ALuint& id : s_poolSourceIds)
		id = 0;
	s_poolSourceUsed = 0;
}

CSound::CSound(CSoundData* data) : m_data(data)
{
	ReserveALSource();
}

CSound::~CSound()
{
	if (m_source)
		ReleaseALSource(m_source);
	m_source = 0;
}

// The next free id is taken. Its defaults are reset, including no buffer, so a source from an
// earlier sound carries nothing over. Each new source is also made non-positional: relative, at
// the listener.
ALuint CSound::ReserveALSource()
{
	// Without a generated pool (no mixer) every source is taken.
	if (s_poolSourceUsed >= k_poolSize || s_poolSourceIds[0] == 0)
		return 0;
	const ALuint source = s_poolSourceIds[s_poolSourceUsed++];
	alSourceStop(source);
	alSourcei(source, AL_BUFFER, 0);
	alSourcef(source, AL_REFERENCE_DISTANCE, 3.f);
	alSourcef(source, AL_MAX_DISTANCE, 10.f);
	alSourcef(source, AL_ROLLOFF_FACTOR, 0.01f);
	alSourcef(source, AL_PITCH, 1.f);
	alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
	alSource3f(source, AL_POSITION, 0.f, 0.f, 0.f);
	m_source = source;
	return source;
}

// The freed id swaps places with the last used one so that the used entries stay at the front.
// Example: used 3 holding [A,B,C]; releasing A gives used 2 and [C,B,A]. An id not in use is
// ignored. m_source itself is not cleared here.
void CSound::ReleaseALSource(ALuint source)
{
	for (int i = 0; i < s_poolSourceUsed; ++i)
	{
		if (s_poolSourceIds[i] != source)
			continue;
		// Stopped first: the mixer refuses to detach the buffers of a playing source.
		alSourceStop(source);
		alSourcei(source, AL_BUFFER, 0);
		--s_poolSourceUsed;
		s_poolSourceIds[i] = s_poolSourceIds[s_poolSourceUsed];
		s_poolSourceIds[s_poolSourceUsed] = source;
		return;
	}
}

ALint CSound::GetProcessedBuffer() const
{
	ALint processed = 0;
	if (m_source)
		alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
	return processed;
}

void CSound::QueueStreamBuffer(const void* data, int slot, int bytes)
{
	if (!m_source || !m_data || bytes <= 0)
		return;
	ALuint buffer = 0;
	// Slot -1 recycles a buffer the source has finished playing; when none has finished, the
	// unqueue fails and nothing is queued. Slots 0 to m_bufferCount-1 prime the data's own buffers
	// without starting playback.
	if (slot == -1)
	{
		alGetError();
		alSourceUnqueueBuffers(m_source, 1, &buffer);
		if (alGetError() != AL_NO_ERROR)
			return;
		++m_recycledBuffers;
	}
	else if (slot >= 0 && slot < m_data->m_bufferCount)
	{
		buffer = m_data->m_bufferIds[slot];
	}
	else
	{
		return;
	}
	CSoundData::UploadBufferData(buffer, CSoundData::FormatFor(m_data->m_channels), data, bytes,
								 m_data->m_samplingRate);
	alSourceQueueBuffers(m_source, 1, &buffer);
	if (slot != -1)
		return;
	ALint state = AL_STOPPED;
	ALint queued = 0;
	alGetSourcei(m_source, AL_SOURCE_STATE, &state);
	alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
	// A source that starved and stopped is restarted once a recycled buffer is back in its queue.
	if (state != AL_PLAYING && queued > 0)
		alSourcePlay(m_source);
}

float CSound::GetAbsoluteVolume() const
{
	// Example: gain 0.8, fade length 500, position 250 gives 0.4.
	if (m_fadeDirection != 0 && m_fadeLength > 0)
		return m_gain * static_cast<float>(m_fadePosition) / static_cast<float>(m_fadeLength);
	return m_gain;
}

void CSound::Play(bool loop, float gain, int fadeMs)
{
	m_fadeLength = fadeMs;
	m_loop = loop;
	m_fadeDirection = 0;
	if (fadeMs > 0)
	{
		// A fade-in starts from nearly silent.
		m_fadePosition = 1;
		m_fadeDirection = 1;
	}
	m_gain = gain;
	m_elapsed = 0;
	// The parameters are kept for OnSourceReserved, which replays them.
	if (!m_source)
	{
		m_state = STATE_WAITING;
		return;
	}
	alSourcei(m_source, AL_LOOPING, (loop && !m_selfLoopingStream) ? AL_TRUE : AL_FALSE);
	alSourcef(m_source, AL_GAIN, GetAbsoluteVolume());
	alSourcePlay(m_source);
	m_state = STATE_PLAYING;
}

void CSound::Stop(int fadeMs)
{
	// A sound that waits for a source has nothing to fade: it ends at once (a fade would
	// otherwise start it playing when a source frees).
	if (fadeMs < 1 || !m_source)
	{
		m_fadeDirection = 0;
		if (m_source)
		{
			alSourceStop(m_source);
			m_state = STATE_STOPPING;
		}
		else
		{
			m_state = STATE_FINISHED;
		}
		return;
	}
	// The fade runs down from full volume; Update stops the source when the position reaches 0.
	m_fadeLength = fadeMs;
	m_fadePosition = fadeMs;
	m_fadeDirection = -1;
}

void CSound::Pause()
{
	if (m_state != STATE_PLAYING)
		return;
	alSourcePause(m_source);
	m_state = STATE_PAUSED;
}

void CSound::Resume()
{
	if (m_state != STATE_PAUSED)
		return;
	alSourcePlay(m_source);
	m_state = STATE_PLAYING;
}

void CSound::SetPosition(const float* position)
{
	if (!position)
		return;
	// Kept even without a source, so OnSourceReserved can apply it later. The source then uses
	// world coordinates.
	m_positional = true;
	m_position[0] = position[0];
	m_position[1] = position[1];
	m_position[2] = position[2];
	if (!m_source)
		return;
	alSourcei(m_source, AL_SOURCE_RELATIVE, AL_FALSE);
	alSource3f(m_source, AL_POSITION, m_position[0], m_position[1], m_position[2]);
}

void CSound::Set3DAudioParams(float referenceDistance, float maxDistance)
{
	if (!m_source)
		return;
	// Example: 300 and 1000 become 3 and 10. A negative value restores ReserveALSource's 3 and 10,
	// but the rolloff becomes 1 instead of 0.01.
	if (referenceDistance >= 0.f && maxDistance >= 0.f)
	{
		referenceDistance *= 0.01f;
		maxDistance *= 0.01f;
	}
	else
	{
		referenceDistance = 3.f;
		maxDistance = 10.f;
	}
	alSourcef(m_source, AL_REFERENCE_DISTANCE, referenceDistance);
	alSourcef(m_source, AL_MAX_DISTANCE, maxDistance);
	alSourcef(m_source, AL_ROLLOFF_FACTOR, 1.f);
}

void CSound::OnSourceReserved()
{
	if (m_state != STATE_WAITING)
		return;
	if (m_positional)
		SetPosition(m_position);
	Play(m_loop, m_gain, m_fadeLength);
}

void CSound::OnSourceStopped()
{
	Stop(0);
}

void CSound::Update(int dt)
{
	if (!m_source)
	{
		if (m_state == STATE_WAITING && ReserveALSource())
			OnSourceReserved();
		return;
	}
	const SoundManager* manager = SoundManager::s_instance;
	if (!manager)
		return;
	ALint sourceState = AL_STOPPED;
	alGetSourcei(m_source, AL_SOURCE_STATE, &sourceState);
	if (m_state == STATE_PLAYING)
	{
		// Pause then Stop(0) leaves STATE_STOPPING.
		if (sourceState != AL_PLAYING)
		{
			// The source ran out of data.
			Pause();
			OnSourceStopped();
			return;
		}
		m_elapsed += dt;
		if (manager->GetMasterPitch() != m_pitch)
		{
			m_pitch = manager->GetMasterPitch();
			alSourcef(m_source, AL_PITCH, m_pitch);
		}
		// The category volume replaces m_gain, so the gain given to Play lasts only until the
		// first Update that sees a different volume.
		const float volume = manager->GetCategoryVolume(m_category);
		if (volume != m_gain)
		{
			m_gain = volume;
			alSourcef(m_source, AL_GAIN, GetAbsoluteVolume());
		}
		if (m_fadeDirection == 0)
			return;
		// Example: a 500 ms fade-out at dt 16 reaches 0 or below on the 32nd Update.
		m_fadePosition += dt * m_fadeDirection;
		if (m_fadeDirection < 0 && m_fadePosition <= 0)
		{
			m_fadeDirection = 0;
			Stop(0);
		}
		else if (m_fadeDirection > 0 && m_fadePosition >= m_fadeLength)
		{
			m_fadeDirection = 0;
		}
		// After Stop(0) the state is STATE_STOPPING, so the gain is left alone.
		if (m_state == STATE_PLAYING)
			alSourcef(m_source, AL_GAIN, GetAbsoluteVolume());
		return;
	}
	// While the source reports stopped or initial, each Update moves the state one step, from
	// STATE_STOPPING to the state after STATE_STOPPED_2.
	if (m_state >= STATE_STOPPING && m_state <= STATE_STOPPED_2 &&
		(sourceState == AL_STOPPED || sourceState == AL_INITIAL))
		++m_state;
}

StaticSound::StaticSound(CSoundData* data) : CSound(data)
{
	if (m_source && m_data && m_data->m_bufferIds[0])
		alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_data->m_bufferIds[0]));
}

StaticSound::~StaticSound() {}

void StaticSound::OnSourceReserved()
{
	// ReserveALSource cleared the buffer of a late-reserved source, so it is attached again before
	// playing.
	if (m_source && m_data && m_data->m_bufferIds[0])
		alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_data->m_bufferIds[0]));
	CSound::OnSourceReserved();
}
