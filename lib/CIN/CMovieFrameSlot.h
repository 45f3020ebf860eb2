#pragma once
// The picture on screen, handed from the movie's thread to the thread that draws.
#include "CMovieDecoder.h"

#include <mutex>

namespace cin
{
class CMovieFrameSlot
{
public:
	//! Takes the picture's pixels (the caller gets the previous buffer back to reuse).
	void publish(SMoviePicture& picture)
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		std::swap(m_picture, picture);
		++m_generation;
	}

	//! Calls use(picture, generation) under the lock when a picture was published; false
	//! (use not called) otherwise. The generation grows by one per published picture.
	template <typename Use> bool read(Use&& use)
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		if (m_generation == 0)
			return false;
		use(static_cast<const SMoviePicture&>(m_picture), m_generation);
		return true;
	}

	void clear()
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		m_picture = SMoviePicture();
		m_generation = 0;
	}

private:
	std::mutex m_mutex;
	SMoviePicture m_picture;
	uint64_t m_generation = 0;
};
} // namespace cin
