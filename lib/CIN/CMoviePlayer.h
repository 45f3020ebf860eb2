#pragma once
// Plays one movie on a thread of its own: reads and decodes a little ahead of the clock, and
// when a picture's time comes puts it in the frame slot for the screen; sound goes to the sound
// output as it is decoded and starts with the clock, so both keep in step with the movie's
// timestamps. Pictures that are already late when a newer one is due are passed over, and
// sound that comes too late to be heard in step is dropped. At the movie's end (or at a damaged
// packet, which is logged) the host hears that it ended; stop() ends playback at once.
#include "CMovieDecoder.h"
#include "CMovieFrameSlot.h"
#include "IMovieSound.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <string>

namespace cin
{
//! Told about the playback, from the movie's thread.
class IMoviePlayerHost
{
public:
	virtual ~IMoviePlayerHost() {}
	//! A new picture was published in the slot; time is its place in the movie, clock the
	//! seconds since playback started.
	virtual void pictureShown(CMovieFrameSlot& slot, double time, double clock) = 0;
	//! The movie ended by itself (played through, or damaged); not called after stop().
	virtual void movieEnded() = 0;
};

class CMoviePlayer : private IMovieDecoderSink
{
public:
	//! sound and host may be null (silent; nobody told).
	CMoviePlayer(CMovieFrameSlot& slot, IMovieSound* sound, IMoviePlayerHost* host);
	~CMoviePlayer() override;
	CMoviePlayer(const CMoviePlayer&) = delete;
	CMoviePlayer& operator=(const CMoviePlayer&) = delete;

	//! Opens the movie with its pictures fitted to areaWidth x areaHeight; false with one log
	//! line naming the file and the reason.
	bool load(const char* path, uint32_t areaWidth, uint32_t areaHeight);
	//! Starts the playback thread; false when nothing is loaded, it already plays, or no thread
	//! can be made (logged).
	bool play();
	//! Ends playback at once and joins the thread; then the loaded movie is closed.
	void stop();
	//! Stops and closes the movie.
	void unload();

	bool isRunning() const { return m_running; }
	//! Sound frames dropped because they came too late to be heard in step.
	uint64_t droppedSoundFrames() const { return m_droppedSound.load(); }

private:
	using Clock = std::chrono::steady_clock;

	static void* threadMain(void* self);
	void run();
	void prefill();
	bool decodeOne();
	void publishDue(double now);
	void waitUntil(double clockTime);
	double elapsed() const;
	void picture(SMoviePicture& picture) override;
	void sound(SMovieSound& sound) override;

	CMovieFrameSlot& m_slot;
	IMovieSound* m_sound;
	IMoviePlayerHost* m_host;
	CMovieDecoder m_decoder;
	std::string m_path;

	pthread_t m_thread{};
	bool m_running = false;
	std::atomic<bool> m_stop{false};
	std::atomic<uint64_t> m_droppedSound{0};
	std::mutex m_wakeMutex;
	std::condition_variable m_wake;

	// Owned by the movie's thread while it runs.
	std::deque<SMoviePicture> m_pictures;
	std::deque<SMoviePicture> m_spare;
	bool m_soundOpen = false;
	bool m_clockStarted = false;
	bool m_decoderDone = false;
	bool m_damaged = false;
	Clock::time_point m_clockStart;
	double m_soundEnd = 0;
	uint64_t m_soundQueued = 0;
	double m_lastPictureTime = 0;
};
} // namespace cin
