#pragma once
// An X server of a test's own (Xvfb). Its output goes to a file of its own, never to the
// test's: a server left holding the test's standard output would keep ctest waiting for it
// until the test's time limit, long after the test itself had ended. It dies with the test's
// process, so a test that crashes leaves no server behind. It runs with -noreset: an X server
// otherwise starts afresh whenever its last client leaves (a device's probe of the display
// does), which takes seconds on a busy machine, and a connection made meanwhile can be refused.
#include <string>
#include <sys/types.h>
#include <vector>

namespace zadtest
{
class XvfbServer
{
public:
	//! How long a server has to report its display, and to end when asked: long enough for a
	//! machine whose every core is busy several times over.
	static constexpr int k_startSeconds = 120;
	static constexpr int k_stopSeconds = 30;

	XvfbServer() = default;
	~XvfbServer();
	XvfbServer(const XvfbServer&) = delete;
	XvfbServer& operator=(const XvfbServer&) = delete;

	//! Starts Xvfb on a display number it picks itself (-displayfd) with these further
	//! arguments, and waits until it reports the number. False, with failure() saying why,
	//! when it does not.
	bool start(const std::vector<std::string>& arguments);
	//! Starts Xvfb on the given display ":N" after a delay, without waiting for it: for a
	//! server that comes up while the code under test is already looking for it.
	bool startLate(const std::string& display, double delaySeconds, const std::vector<std::string>& arguments);
	//! Asks the server to end and waits for it (killing it after k_stopSeconds).
	void stop();

	//! ":N" once started.
	const std::string& display() const { return m_display; }
	//! Why start() failed, with the server's own output.
	const std::string& failure() const { return m_failure; }

private:
	bool spawn(const std::vector<std::string>& argv, int reportFd, double delaySeconds);
	std::string serverOutput() const;

	pid_t m_pid = 0;
	std::string m_display;
	std::string m_failure;
	std::string m_log;
};
} // namespace zadtest
