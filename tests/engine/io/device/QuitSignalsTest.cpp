#include "CZadDeviceSDL.h"
#include "QuitSignals.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <unistd.h>

using namespace zad;

// Each case runs in a process of its own (a death test): the handlers are the process's, and
// most cases end it.
namespace
{
class QuitSignals : public ::testing::Test
{
protected:
	// A fresh copy of the program rather than a fork of this one, whose other threads a fork
	// would leave half-way.
	void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

const int k_quitSignals[] = {SIGINT, SIGTERM};

// Waits for something that another thread does, for a generous while on a busy machine.
template <class Test>
bool waitUntil(Test reached)
{
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	while (!reached())
	{
		if (std::chrono::steady_clock::now() > deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::milliseconds(10));
	}
	return true;
}

[[noreturn]] void waitForEver()
{
	for (;;)
		pause();
}

// Status 0 when the signal was recorded and SDL's queue got a quit event; the event is looked
// for as the intro movie does, by waiting on SDL's events.
[[noreturn]] void firstSignalAsksToEnd(int signal)
{
	installQuitSignals("Game", 600000);
	// SDL starts after the game took the signals, as in the game, and leaves them to it.
	if (SDL_Init(SDL_INIT_VIDEO) != 0)
		_exit(10);
	raise(signal);
	if (getQuitSignal() != signal)
		_exit(11);
	SDL_Event event;
	const bool quit = waitUntil([&] { return SDL_PollEvent(&event) == 1 && event.type == SDL_QUIT; });
	_exit(quit ? 0 : 12);
}
} // namespace

TEST_F(QuitSignals, FirstSignalIsRecordedAndQueuesAnSdlQuitEvent)
{
	for (const int signal : k_quitSignals)
		EXPECT_EXIT(firstSignalAsksToEnd(signal), ::testing::ExitedWithCode(0), "") << signal;
}

TEST_F(QuitSignals, SecondSignalEndsTheProcessAtOnceWithItsLine)
{
	const struct
	{
		int first, second;
		const char* said;
	} cases[] = {
		{SIGINT, SIGINT, "^Game has ended at once on SIGINT, the second quit signal: its clean-up is left undone\\.\n$"},
		{SIGTERM, SIGINT, "^Game has ended at once on SIGINT, the second quit signal"},
		{SIGINT, SIGTERM, "^Game has ended at once on SIGTERM, the second quit signal"},
	};
	for (const auto& c : cases)
		EXPECT_EXIT(
		    {
			    installQuitSignals("Game", 600000);
			    raise(c.first);
			    raise(c.second);
			    waitForEver();
		    },
		    ::testing::ExitedWithCode(0), c.said);
}

TEST_F(QuitSignals, SignalWhileEndingEndsAtOnceWithTheEndingStatus)
{
	for (const int signal : k_quitSignals)
		EXPECT_EXIT(
		    {
			    installQuitSignals("Game", 600000);
			    beginEnding(3);
			    raise(signal);
			    waitForEver();
		    },
		    ::testing::ExitedWithCode(3),
		    signal == SIGINT ? "^Game has ended at once on SIGINT: it was ending already, the rest of its clean-up is left undone\\.\n$"
		                     : "^Game has ended at once on SIGTERM: it was ending already");
	// Ended after a quit signal, then signalled again while ending: also at once.
	EXPECT_EXIT(
	    {
		    installQuitSignals("Game", 600000);
		    raise(SIGTERM);
		    beginEnding(0);
		    raise(SIGTERM);
		    waitForEver();
	    },
	    ::testing::ExitedWithCode(0), "^Game has ended at once on SIGTERM: it was ending already");
}

TEST_F(QuitSignals, GameThatDoesNotStopWithinTheGraceIsEnded)
{
	EXPECT_EXIT(
	    {
		    installQuitSignals("Game", 200);
		    raise(SIGTERM);
		    waitForEver();
	    },
	    ::testing::ExitedWithCode(0), "^Game has ended at once on SIGTERM: it did not stop within 200 ms");
}

TEST_F(QuitSignals, GameStillRunningAGraceAfterItsDisplayWasLostIsEnded)
{
	// No signal: the loss alone starts the grace (a game stuck in its driver on the lost
	// connection would never end).
	EXPECT_EXIT(
	    {
		    installQuitSignals("Game", 200);
		    watchForLoss([] { return true; }, "because its X server went away");
		    waitForEver();
	    },
	    ::testing::ExitedWithCode(0),
	    "^Game has ended at once because its X server went away: it did not stop within 200 ms, its clean-up is "
	    "left undone\\.\n$");
}

TEST_F(QuitSignals, GameThatBeginsToEndWithinTheGraceIsLeftToFinish)
{
	// Ending begins at once after the signal; the process then outlives the grace several
	// times and ends by itself.
	EXPECT_EXIT(
	    {
		    installQuitSignals("Game", 2000);
		    raise(SIGTERM);
		    beginEnding(5);
		    std::this_thread::sleep_for(std::chrono::seconds(6));
		    _exit(9);
	    },
	    ::testing::ExitedWithCode(9), "^$");
}

TEST_F(QuitSignals, DeviceStopsRunningOnceASignalCame)
{
	// Also when the signal came before SDL's queue existed, so that its quit event was lost.
	EXPECT_EXIT(
	    {
		    installQuitSignals("Game", 600000);
		    raise(SIGINT);
		    DozazeviDevice* device = createDevice(video::EDT_NULL, core::dimension2d<s32>(320, 480));
		    if (!device)
			    _exit(10);
		    SDL_Event drain;
		    while (SDL_PollEvent(&drain))
		    {
		    }
		    _exit(device->run() ? 1 : 0);
	    },
	    ::testing::ExitedWithCode(0), "");
}
