#pragma once
// Shared pieces of the movie library's tests: the fixtures, a host and a sound output that
// record what the player hands out, and the oracle's pictures.
#include "CMoviePlayer.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace cintest
{
inline std::string fixture(const std::string& name)
{
	return std::string(CIN_FIXTURES) + "/" + name;
}

inline std::vector<unsigned char> readBytes(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct SShown
{
	double time = 0;
	double clock = 0;
	cin::SMoviePicture picture;
};

//! Keeps a copy of every picture put on screen, and the time the movie ended.
class CRecordingHost : public cin::IMoviePlayerHost
{
public:
	void pictureShown(cin::CMovieFrameSlot& slot, double time, double clock) override
	{
		SShown shown;
		shown.time = time;
		shown.clock = clock;
		slot.read([&](const cin::SMoviePicture& picture, uint64_t) { shown.picture = picture; });
		std::lock_guard<std::mutex> lock(m_mutex);
		m_shown.push_back(std::move(shown));
	}
	void movieEnded() override
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		m_endedAt = std::chrono::steady_clock::now();
		m_ended = true;
	}
	bool ended()
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		return m_ended;
	}
	std::vector<SShown> shown()
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		return m_shown;
	}
	std::chrono::steady_clock::time_point endedAt()
	{
		std::lock_guard<std::mutex> lock(m_mutex);
		return m_endedAt;
	}

private:
	std::mutex m_mutex;
	std::vector<SShown> m_shown;
	bool m_ended = false;
	std::chrono::steady_clock::time_point m_endedAt;
};

//! A sound output that keeps every sample it is given.
class CRecordingSound : public cin::IMovieSound
{
public:
	bool open(int rate, int channels) override
	{
		this->rate = rate;
		this->channels = channels;
		return true;
	}
	void queue(const int16_t* samples, uint32_t frames) override
	{
		pcm.insert(pcm.end(), samples, samples + static_cast<size_t>(frames) * channels);
	}
	void start() override { started = true; }
	void update() override {}
	void close() override { closed = true; }

	int rate = 0;
	int channels = 0;
	bool started = false;
	bool closed = false;
	std::vector<int16_t> pcm;
};

//! Waits (generously) for the player's host to hear the end; false when it never came.
inline bool waitForEnd(CRecordingHost& host, double seconds = 120)
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
	while (!host.ended())
	{
		if (std::chrono::steady_clock::now() > deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(5));
	}
	return true;
}

//! ffprobe's picture times of the fixture, one per picture.
inline std::vector<double> oracleTimes(const std::string& name)
{
	std::vector<double> times;
	std::ifstream in(fixture(name));
	double t = 0;
	while (in >> t)
		times.push_back(t);
	return times;
}

//! The output of a shell command.
inline std::string commandOutput(const std::string& command)
{
	std::string out;
	if (FILE* pipe = popen(command.c_str(), "r"))
	{
		char buffer[4096];
		size_t n = 0;
		while ((n = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
			out.append(buffer, n);
		pclose(pipe);
	}
	return out;
}
} // namespace cintest
