/*
 * Streams a movie's sound through one OpenAL source. queue copies each chunk into a buffer, taken
 * from the free list or newly made up to k_maxBuffers, and appends it to the source. update
 * returns played buffers to the free list and, after start, restarts a source that ran dry. m_all
 * owns every buffer made, so close deletes them together once the stopped source has let go of
 * them.
 */
#include "CMovieSoundAL.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <cstddef>

namespace cin
{
namespace
{
// Buffers a source may hold queued; more than a movie's read-ahead ever fills.
constexpr size_t k_maxBuffers = 256;
} // namespace

bool CMovieSoundAL::open(int rate, int channels)
{
	close();
	// Only mono and stereo 16-bit formats are mapped below.
	if (!alcGetCurrentContext() || rate <= 0 || channels < 1 || channels > 2)
		return false;
	// Clears any pending error so the check below reflects only alGenSources.
	alGetError();
	alGenSources(1, &m_source);
	if (alGetError() != AL_NO_ERROR)
	{
		m_source = 0;
		return false;
	}
	// The movie plays beside the listener, not somewhere in the scene.
	alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
	alSource3f(m_source, AL_POSITION, 0.f, 0.f, 0.f);
	alSourcef(m_source, AL_GAIN, 1.f);
	m_rate = rate;
	m_channels = channels;
	m_format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
	return true;
}

void CMovieSoundAL::queue(const int16_t* samples, uint32_t frames)
{
	if (!m_source || frames == 0)
		return;
	update();
	ALuint buffer = 0;
	if (!m_free.empty())
	{
		buffer = m_free.back();
		m_free.pop_back();
	}
	else
	{
		// At the cap, the chunk is not queued.
		if (m_all.size() >= k_maxBuffers)
			return;
		alGetError();
		alGenBuffers(1, &buffer);
		if (alGetError() != AL_NO_ERROR)
			return;
		m_all.push_back(buffer);
	}
	// Example: 1024 stereo frames give 1024 x 2 x 2 = 4096 bytes.
	const ALsizei bytes = static_cast<ALsizei>(static_cast<size_t>(frames) * m_channels * sizeof(int16_t));
	alBufferData(buffer, m_format, samples, bytes, m_rate);
	alSourceQueueBuffers(m_source, 1, &buffer);
	if (m_started)
		update();
}

void CMovieSoundAL::start()
{
	if (!m_source)
		return;
	m_started = true;
	alSourcePlay(m_source);
}

void CMovieSoundAL::update()
{
	if (!m_source)
		return;
	ALint processed = 0;
	alGetSourcei(m_source, AL_BUFFERS_PROCESSED, &processed);
	for (; processed > 0; --processed)
	{
		ALuint buffer = 0;
		alSourceUnqueueBuffers(m_source, 1, &buffer);
		if (buffer)
			m_free.push_back(buffer);
	}
	if (!m_started)
		return;
	// A source that ran dry stops; new sound starts it again.
	ALint state = 0, queued = 0;
	alGetSourcei(m_source, AL_SOURCE_STATE, &state);
	alGetSourcei(m_source, AL_BUFFERS_QUEUED, &queued);
	if (state != AL_PLAYING && queued > 0)
		alSourcePlay(m_source);
}

void CMovieSoundAL::close()
{
	if (m_source)
	{
		alSourceStop(m_source);
		// Detaching the queue lets the buffers be deleted below even if some were never played.
		alSourcei(m_source, AL_BUFFER, 0);
		alDeleteSources(1, &m_source);
	}
	if (!m_all.empty())
		alDeleteBuffers(static_cast<ALsizei>(m_all.size()), m_all.data());
	m_source = 0;
	m_all.clear();
	m_free.clear();
	m_started = false;
}
} // namespace cin
