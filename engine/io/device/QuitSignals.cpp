#include "QuitSignals.h"

#include <SDL/SDL.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <semaphore.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace zad
{
namespace
{
const c8* g_name = "The game";
u32 g_graceMs = 0;
std::atomic<s32> g_quitSignal{0};
std::atomic<bool> g_ending{false};
std::atomic<s32> g_endingStatus{0};
// Posted by the handler, which may make hardly any call (sem_post is one it may): the watcher
// thread does the rest.
sem_t g_signalled;
// Orders the watcher's quit event and its end at once against beginEnding: once the game is
// ending, SDL may be shutting down under it, and the grace time is over.
std::mutex g_endingLock;
// What the game cannot go on without (its X server), looked at by the watcher while no signal
// has come, and how the line names its loss.
std::atomic<bool (*)()> g_isLost{nullptr};
std::atomic<const c8*> g_lostWhat{""};

// The handler may only write(2): the line is put together in a buffer of its own.
size_t append(c8* line, size_t at, size_t size, const c8* text)
{
	while (*text && at + 1 < size)
		line[at++] = *text++;
	line[at] = 0;
	return at;
}

[[noreturn]] void endAtOnce(const c8* cause, const c8* why)
{
	c8 line[320];
	size_t at = append(line, 0, sizeof(line), g_name);
	at = append(line, at, sizeof(line), " has ended at once ");
	at = append(line, at, sizeof(line), cause);
	at = append(line, at, sizeof(line), why);
	at = append(line, at, sizeof(line), "\n");
	const ssize_t written = write(STDERR_FILENO, line, at);
	static_cast<void>(written);
	_exit(g_endingStatus.load());
}

void onQuitSignal(int signal)
{
	const int savedErrno = errno;
	const c8* const cause = signal == SIGINT ? "on SIGINT" : "on SIGTERM";
	if (g_ending.load())
		endAtOnce(cause, ": it was ending already, the rest of its clean-up is left undone.");
	s32 none = 0;
	if (!g_quitSignal.compare_exchange_strong(none, signal))
		endAtOnce(cause, ", the second quit signal: its clean-up is left undone.");
	sem_post(&g_signalled);
	errno = savedErrno;
}

// Waits for a quit signal, or for the watched connection to be found gone. True for the loss.
bool waitForTheEndToBeAsked()
{
	for (;;)
	{
		timespec until;
		clock_gettime(CLOCK_REALTIME, &until);
		until.tv_nsec += 50 * 1000 * 1000;
		until.tv_sec += until.tv_nsec / 1000000000;
		until.tv_nsec %= 1000000000;
		if (sem_timedwait(&g_signalled, &until) == 0)
			return false;
		const auto isLost = g_isLost.load();
		if (isLost && isLost())
			return true;
	}
}

void watchForQuitSignal()
{
	const bool lost = waitForTheEndToBeAsked();
	{
		const std::lock_guard<std::mutex> hold(g_endingLock);
		if (g_ending)
			return;
		// Before SDL's event queue exists the push fails; the device's pump looks at the signal
		// itself.
		SDL_Event quit;
		std::memset(&quit, 0, sizeof(quit));
		quit.type = SDL_QUIT;
		SDL_PushEvent(&quit);
	}
	const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(g_graceMs);
	for (;;)
	{
		std::this_thread::sleep_for(std::chrono::milliseconds(20));
		const std::lock_guard<std::mutex> hold(g_endingLock);
		if (g_ending)
			return;
		if (std::chrono::steady_clock::now() < deadline)
			continue;
		c8 why[200];
		std::snprintf(why, sizeof(why), ": it did not stop within %u ms, its clean-up is left undone.", g_graceMs);
		if (lost)
			endAtOnce(g_lostWhat.load(), why);
		endAtOnce(g_quitSignal.load() == SIGINT ? "on SIGINT" : "on SIGTERM", why);
	}
}
} // namespace

void installQuitSignals(const c8* name, u32 graceMs)
{
	static bool installed = false;
	if (installed)
		return;
	installed = true;
	g_name = name && *name ? name : g_name;
	g_graceMs = graceMs;
	sem_init(&g_signalled, 0, 0);
	std::thread(watchForQuitSignal).detach();
	struct sigaction action;
	std::memset(&action, 0, sizeof(action));
	action.sa_handler = onQuitSignal;
	// Interrupted reads and waits go on; one quit signal is handled at a time.
	action.sa_flags = SA_RESTART;
	sigemptyset(&action.sa_mask);
	sigaddset(&action.sa_mask, SIGINT);
	sigaddset(&action.sa_mask, SIGTERM);
	sigaction(SIGINT, &action, nullptr);
	sigaction(SIGTERM, &action, nullptr);
}

s32 getQuitSignal()
{
	return g_quitSignal.load();
}

void watchForLoss(bool (*isLost)(), const c8* what)
{
	g_lostWhat = what ? what : "";
	g_isLost = isLost;
}

void beginEnding(s32 status)
{
	const std::lock_guard<std::mutex> hold(g_endingLock);
	g_endingStatus = status;
	g_ending = true;
}
} // namespace zad
