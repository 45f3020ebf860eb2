#pragma once
// A movie's sound through the game's mixer: a streaming source on the OpenAL context the sound
// manager made current, so it reaches the same SDL audio output as the game's sounds. Without
// such a context (no sound manager, no sound device) open() fails and the movie plays silent.
#include "IMovieSound.h"

#include <vector>

namespace cin
{
class CMovieSoundAL : public IMovieSound
{
public:
	~CMovieSoundAL() override { close(); }
	bool open(int rate, int channels) override;
	void queue(const int16_t* samples, uint32_t frames) override;
	void start() override;
	void update() override;
	void close() override;

private:
	unsigned int m_source = 0;
	std::vector<unsigned int> m_free;
	std::vector<unsigned int> m_all;
	int m_rate = 0;
	int m_format = 0;
	int m_channels = 0;
	bool m_started = false;
};
} // namespace cin
