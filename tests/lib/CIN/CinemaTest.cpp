// The library's calls as the game makes them, with the game's wait for events between
// CIN_Play and CIN_Stop: clear, swap, wait for an event, end on a key, a mouse button or a
// user event.
#include "CIN.h"
#include "CinTestSupport.h"
#include "GLESContext.h"

#include <GLES/gl.h>
#include <SDL.h>
#include <atomic>
#include <condition_variable>
#include <dirent.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace cintest;

namespace
{
const void* const s_pinnedDriver = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);

// A quit event pushed after a long wait, so that a movie that never wakes the loop fails the
// test instead of hanging it.
class CWatchdog
{
public:
	explicit CWatchdog(int seconds) : m_thread([this, seconds] {
		std::unique_lock<std::mutex> lock(m_mutex);
		if (!m_done.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_stop; }))
		{
			SDL_Event quit;
			quit.type = SDL_QUIT;
			SDL_PushEvent(&quit);
		}
	})
	{
	}
	~CWatchdog()
	{
		{
			std::lock_guard<std::mutex> lock(m_mutex);
			m_stop = true;
		}
		m_done.notify_all();
		m_thread.join();
	}

private:
	std::mutex m_mutex;
	std::condition_variable m_done;
	bool m_stop = false;
	std::thread m_thread;
};

struct SLoopResult
{
	Uint8 endedBy = 0;
	int exposes = 0;
};

// The game's loop between CIN_Play and CIN_Stop.
SLoopResult playLoop()
{
	SLoopResult result;
	CWatchdog watchdog(120);
	for (;;)
	{
		glFlush();
		glFinish();
		glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
		glClearColor(0.f, 0.f, 0.f, 0.f);
		glClear(GL_COLOR_BUFFER_BIT);
		zad::platform::swapGLESBuffers();
		SDL_Event event;
		if (!SDL_WaitEvent(&event))
			return result;
		do
		{
			if (event.type == SDL_VIDEOEXPOSE)
				++result.exposes;
			if (event.type == SDL_KEYDOWN || event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_USEREVENT ||
			    event.type == SDL_QUIT)
				result.endedBy = event.type;
		} while (SDL_PollEvent(&event));
		if (result.endedBy)
			return result;
	}
}

// Waits for the library's first picture (an expose event), keeping other events queued.
bool waitForFirstPicture()
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
	while (std::chrono::steady_clock::now() < deadline)
	{
		SDL_PumpEvents();
		SDL_Event event;
		if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_EVENTMASK(SDL_VIDEOEXPOSE)) == 1)
			return true;
		std::this_thread::sleep_for(std::chrono::milliseconds(2));
	}
	return false;
}

int threadCount()
{
	int n = 0;
	if (DIR* tasks = opendir("/proc/self/task"))
	{
		while (const dirent* entry = readdir(tasks))
			n += entry->d_name[0] != '.';
		closedir(tasks);
	}
	return n;
}

// The lines the library wrote.
std::vector<std::string> cinLines(const std::string& captured)
{
	std::vector<std::string> lines;
	std::istringstream in(captured);
	std::string line;
	while (std::getline(in, line))
		if (line.rfind("CIN: ", 0) == 0)
			lines.push_back(line);
	return lines;
}

struct Cinema : ::testing::Test
{
	void SetUp() override
	{
		ASSERT_EQ(0, SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
		ASSERT_TRUE(zad::platform::createGLESContext(zad::platform::SGLESContextParams()));
	}
	void TearDown() override
	{
		CIN_DeInit();
		zad::platform::destroyGLESContext();
		SDL_Quit();
	}
};
} // namespace

TEST_F(Cinema, MovieEndPostsTheUserEventAfterShowingItsPictures)
{
	ASSERT_NE(0, CIN_Init(0));
	ASSERT_EQ(1, CIN_LoadCIN(fixture("bars.mp4").c_str()));
	CIN_Play();
	const SLoopResult result = playLoop();
	CIN_Stop();
	CIN_DeInit();
	EXPECT_EQ(SDL_USEREVENT, result.endedBy);
	// Every picture wakes the loop so that its swap shows it.
	EXPECT_GE(result.exposes, 1);
}

TEST_F(Cinema, KeyMouseButtonOrUserEventEndsPlayback)
{
	for (const Uint8 type : {Uint8(SDL_KEYDOWN), Uint8(SDL_MOUSEBUTTONDOWN), Uint8(SDL_USEREVENT)})
	{
		ASSERT_NE(0, CIN_Init(0));
		ASSERT_EQ(1, CIN_LoadCIN(fixture("long.mp4").c_str()));
		const auto start = std::chrono::steady_clock::now();
		CIN_Play();
		ASSERT_TRUE(waitForFirstPicture());
		SDL_Event event = {};
		event.type = type;
		ASSERT_EQ(0, SDL_PushEvent(&event));
		const SLoopResult result = playLoop();
		CIN_Stop();
		CIN_DeInit();
		EXPECT_EQ(type, result.endedBy);
		// The 20 s movie was cut short, not played to its end.
		EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 15.0) << int(type);
		SDL_Event left;
		while (SDL_PollEvent(&left))
			EXPECT_NE(SDL_USEREVENT, left.type) << "the stopped movie still posted its end";
	}
}

TEST_F(Cinema, StopMidMovieJoinsAtOnceAndDeInitLeavesNoThread)
{
	const int before = threadCount();
	ASSERT_NE(0, CIN_Init(0));
	ASSERT_EQ(1, CIN_LoadCIN(fixture("long.mp4").c_str()));
	CIN_Play();
	ASSERT_TRUE(waitForFirstPicture());
	EXPECT_EQ(before + 1, threadCount());
	const auto start = std::chrono::steady_clock::now();
	CIN_Stop();
	const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
	// The thread looks at the stop request between packets and while it waits. ThreadSanitizer
	// slows every step of it several times over: there the bound only shows that it joins.
#if defined(__SANITIZE_THREAD__)
	EXPECT_LT(took, 2.0);
#else
	EXPECT_LT(took, 0.1);
#endif
	CIN_DeInit();
	EXPECT_EQ(before, threadCount());
}

TEST_F(Cinema, CallsOutOfOrderDoNothing)
{
	testing::internal::CaptureStderr();
	CIN_Play();
	CIN_Stop();
	CIN_DeInit();
	EXPECT_EQ(0, CIN_LoadCIN(fixture("bars.mp4").c_str()));
	ASSERT_NE(0, CIN_Init(0));
	CIN_Play();
	CIN_Stop();
	EXPECT_EQ(0, CIN_LoadCIN(nullptr));
	CIN_DeInit();
	CIN_DeInit();
	EXPECT_EQ(2u, cinLines(testing::internal::GetCapturedStderr()).size());
}

TEST_F(Cinema, DamagedFilesAreRefusedOrEndEarlyWithOneLine)
{
	enum E_OUTCOME
	{
		REFUSED,
		ENDS_EARLY,
		EITHER
	};
	const struct
	{
		const char* name;
		E_OUTCOME outcome;
		const char* says;
	} cases[] = {
	    {"missing.mp4", REFUSED, "cannot be opened"},
	    {"empty.mp4", REFUSED, "cannot be opened"},
	    {"picture.mp4", REFUSED, "cannot be opened"},
	    {"soundonly.mp4", REFUSED, "no video stream"},
	    {"huge.mp4", REFUSED, "4608x16"},
	    {"truncated.mp4", ENDS_EARLY, "ends early"},
	    {"flipped.mp4", EITHER, ""},
	};
	for (const auto& c : cases)
	{
		const std::string path = fixture(c.name);
		testing::internal::CaptureStderr();
		ASSERT_NE(0, CIN_Init(0));
		const int loaded = CIN_LoadCIN(path.c_str());
		SLoopResult result;
		if (loaded)
		{
			CIN_Play();
			result = playLoop();
		}
		CIN_Stop();
		CIN_DeInit();
		const std::vector<std::string> lines = cinLines(testing::internal::GetCapturedStderr());
		if (c.outcome == REFUSED)
		{
			EXPECT_EQ(0, loaded) << c.name;
		}
		if (c.outcome == ENDS_EARLY)
		{
			EXPECT_EQ(1, loaded) << c.name;
		}
		if (loaded)
		{
			EXPECT_EQ(SDL_USEREVENT, result.endedBy) << c.name;
		}
		ASSERT_EQ(1u, lines.size()) << c.name;
		EXPECT_NE(std::string::npos, lines[0].find(path)) << lines[0];
		EXPECT_NE(std::string::npos, lines[0].find(c.says)) << lines[0];
	}
}
