#include "CMoviePlayer.h"

#include "CINLog.h"

#include <algorithm>
#include <utility>

namespace cin
{
namespace
{
// Decoding runs at most this many pictures ahead of the screen, and playback starts with
// this many ready, so that a slow packet does not show as a stall.
constexpr size_t k_maxQueuedPictures = 8;
constexpr size_t k_prefillPictures = 4;
// Sound that would be heard later than this behind its picture is dropped.
constexpr double k_soundLateness = 0.1;
// Silence put before a sound stream that starts after its movie, at most.
constexpr double k_maxLeadingSilence = 5.0;
// Between pictures the thread still wakes this often to recycle heard sound.
constexpr double k_longestSleep = 0.02;
// A file whose packets stop this much before its stated length was cut short.
constexpr double k_truncationMargin = 0.5;
} // namespace

CMoviePlayer::CMoviePlayer(CMovieFrameSlot& slot, IMovieSound* sound, IMoviePlayerHost* host)
    : m_slot(slot), m_sound(sound), m_host(host)
{
}

CMoviePlayer::~CMoviePlayer()
{
	unload();
}

bool CMoviePlayer::load(const char* path, uint32_t areaWidth, uint32_t areaHeight)
{
	unload();
	m_path = path ? path : "";
	m_decoder.setPictureArea(areaWidth, areaHeight);
	if (!m_decoder.openFile(path))
	{
		log("cannot play \"%s\": %s", m_path.c_str(), m_decoder.error().c_str());
		return false;
	}
	return true;
}

bool CMoviePlayer::play()
{
	if (m_running || !m_decoder.isOpen())
		return false;
	m_stop = false;
	m_droppedSound = 0;
	m_pictures.clear();
	m_clockStarted = false;
	m_decoderDone = false;
	m_damaged = false;
	m_soundEnd = 0;
	m_soundQueued = 0;
	m_lastPictureTime = 0;
	if (pthread_create(&m_thread, nullptr, &CMoviePlayer::threadMain, this) != 0)
	{
		log("cannot play \"%s\": no thread can be started for it", m_path.c_str());
		return false;
	}
	m_running = true;
	return true;
}

void CMoviePlayer::stop()
{
	if (!m_running)
		return;
	{
		std::lock_guard<std::mutex> lock(m_wakeMutex);
		m_stop = true;
	}
	m_wake.notify_all();
	pthread_join(m_thread, nullptr);
	m_running = false;
	m_decoder.close();
}

void CMoviePlayer::unload()
{
	stop();
	m_decoder.close();
	m_pictures.clear();
	m_spare.clear();
}

void* CMoviePlayer::threadMain(void* self)
{
	static_cast<CMoviePlayer*>(self)->run();
	return nullptr;
}

double CMoviePlayer::elapsed() const
{
	if (!m_clockStarted)
		return 0;
	return std::chrono::duration<double>(Clock::now() - m_clockStart).count();
}

void CMoviePlayer::run()
{
	m_soundOpen = m_sound && m_decoder.hasSound() && m_sound->open(m_decoder.soundRate(), m_decoder.soundChannels());
	prefill();
	m_clockStart = Clock::now();
	m_clockStarted = true;
	if (m_soundOpen)
		m_sound->start();

	while (!m_stop)
	{
		const double now = elapsed();
		publishDue(now);
		if (m_soundOpen)
			m_sound->update();
		if (!m_decoderDone && m_pictures.size() < k_maxQueuedPictures)
		{
			decodeOne();
			continue;
		}
		if (m_pictures.empty())
		{
			// Everything shown: the movie ends when its last picture and its sound have had
			// their time (a damaged movie ends at once).
			const double end = m_damaged ? now : std::max(m_lastPictureTime + m_decoder.pictureInterval(), m_soundEnd);
			if (now >= end)
			{
				if (m_host)
					m_host->movieEnded();
				break;
			}
			waitUntil(std::min(end, now + k_longestSleep));
			continue;
		}
		waitUntil(std::min(m_pictures.front().time, now + k_longestSleep));
	}
	if (m_soundOpen)
		m_sound->close();
	m_soundOpen = false;
}

void CMoviePlayer::prefill()
{
	while (!m_stop && !m_decoderDone && m_pictures.size() < k_prefillPictures)
		decodeOne();
}

bool CMoviePlayer::decodeOne()
{
	const CMovieDecoder::E_STEP step = m_decoder.step(*this);
	if (step == CMovieDecoder::ES_DECODED)
		return true;
	m_decoderDone = true;
	if (step == CMovieDecoder::ES_FAILED)
	{
		m_damaged = true;
		m_pictures.clear();
		log("\"%s\" ends early at %.2f s: %s", m_path.c_str(), elapsed(), m_decoder.error().c_str());
		return false;
	}
	const double length = m_decoder.duration();
	if (length > 0 && m_decoder.lastPacketTime() < length - k_truncationMargin)
		log("\"%s\" ends early at %.2f s of its %.2f s: the file is cut short", m_path.c_str(),
		    m_decoder.lastPacketTime(), length);
	return false;
}

void CMoviePlayer::publishDue(double now)
{
	while (!m_pictures.empty() && m_pictures.front().time <= now)
	{
		// Only the newest due picture is worth showing.
		if (m_pictures.size() > 1 && m_pictures[1].time <= now)
		{
			m_spare.push_back(std::move(m_pictures.front()));
			m_pictures.pop_front();
			continue;
		}
		const double time = m_pictures.front().time;
		m_slot.publish(m_pictures.front());
		m_spare.push_back(std::move(m_pictures.front()));
		m_pictures.pop_front();
		if (m_host)
			m_host->pictureShown(m_slot, time, now);
	}
}

void CMoviePlayer::waitUntil(double clockTime)
{
	const Clock::time_point deadline =
	    m_clockStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(clockTime));
	std::unique_lock<std::mutex> lock(m_wakeMutex);
	m_wake.wait_until(lock, deadline, [this] { return m_stop.load(); });
}

void CMoviePlayer::picture(SMoviePicture& picture)
{
	SMoviePicture kept;
	if (!m_spare.empty())
	{
		kept = std::move(m_spare.back());
		m_spare.pop_back();
	}
	std::swap(kept, picture);
	m_lastPictureTime = std::max(m_lastPictureTime, kept.time);
	// Pictures come in display order; one stamped before its predecessor shows right after it.
	if (!m_pictures.empty() && kept.time < m_pictures.back().time)
		kept.time = m_pictures.back().time;
	m_pictures.push_back(std::move(kept));
}

void CMoviePlayer::sound(SMovieSound& sound)
{
	const double rate = m_decoder.soundRate();
	const double end = sound.time + sound.frames / rate;
	m_soundEnd = std::max(m_soundEnd, end);
	if (!m_soundOpen)
		return;
	if (m_clockStarted && end < elapsed() - k_soundLateness)
	{
		m_droppedSound += sound.frames;
		return;
	}
	if (m_soundQueued == 0 && sound.time > 0)
	{
		// Sound that starts after the movie starts after a silence of that length.
		const uint32_t frames = static_cast<uint32_t>(std::min(sound.time, k_maxLeadingSilence) * rate);
		const std::vector<int16_t> silence(static_cast<size_t>(frames) * m_decoder.soundChannels(), 0);
		if (frames)
			m_sound->queue(silence.data(), frames);
	}
	m_sound->queue(sound.samples.data(), sound.frames);
	m_soundQueued += sound.frames;
}
} // namespace cin
