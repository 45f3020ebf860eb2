#pragma once
// Where a playing movie's sound goes. Every call comes from the movie's own thread.
#include <cstdint>

namespace cin
{
class IMovieSound
{
public:
	virtual ~IMovieSound() {}
	//! Prepares for sound at rate frames a second of 1 or 2 channels; false when there is no
	//! way to play it (the movie then plays silent).
	virtual bool open(int rate, int channels) = 0;
	//! Appends frames (channels interleaved) to what will be heard.
	virtual void queue(const int16_t* samples, uint32_t frames) = 0;
	//! Starts hearing what was queued, at the moment the movie's clock starts.
	virtual void start() = 0;
	//! Called often while playing: recycles what was heard, resumes after running dry.
	virtual void update() = 0;
	//! Stops at once and frees everything open() took.
	virtual void close() = 0;
};
} // namespace cin
