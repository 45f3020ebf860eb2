/*
 * Runs a private Xvfb child process and tracks it by pid. start() opens a pipe, hands its write
 * end to Xvfb through -displayfd and reads the display number the server writes there, giving up
 * after k_startSeconds. startLate() launches on a fixed display after a delay and does not wait.
 * Both go through spawn(), which forks, points the child's stdin at /dev/null and its stdout and
 * stderr at a temporary log file, then execs. stop() ends and reaps the child and deletes the log;
 * each start calls it first, so one object holds at most one server.
 */
#include "XvfbServer.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace zadtest
{
namespace
{
using Clock = std::chrono::steady_clock;

int millisecondsLeft(Clock::time_point deadline)
{
	const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
	// An elapsed deadline is clamped to 0, so poll returns at once instead of receiving a negative
	// timeout, which would mean wait forever.
	return left > 0 ? static_cast<int>(left) : 0;
}
} // namespace

XvfbServer::~XvfbServer()
{
	stop();
}

bool XvfbServer::spawn(const std::vector<std::string>& argv, int reportFd, double delaySeconds)
{
	char name[] = "/tmp/xvfb-output-XXXXXX";
	// O_CLOEXEC keeps the log descriptor out of other programs this process execs; the child
	// reaches the file only through its dup2 copies on 1 and 2.
	const int output = mkostemp(name, O_CLOEXEC);
	if (output < 0)
	{
		m_failure = std::string("no file for the server's output: ") + std::strerror(errno);
		return false;
	}
	m_log = name;
	const int input = open("/dev/null", O_RDONLY | O_CLOEXEC);
	std::vector<char*> arguments;
	// The char* array points into argv's strings and is built before fork, so the child only has
	// to pass it to execvp.
	for (const std::string& a : argv)
		arguments.push_back(const_cast<char*>(a.c_str()));
	arguments.push_back(nullptr);
	const pid_t parent = getpid();
	const pid_t pid = fork();
	if (pid == 0)
	{
		// The child of a process with threads: only calls that are safe there until exec.
		prctl(PR_SET_PDEATHSIG, SIGKILL);
		// PR_SET_PDEATHSIG only covers a parent death after the call; if the parent already ended
		// between fork and prctl, the child has a new parent and exits here.
		if (getppid() != parent)
			_exit(127);
		if (input >= 0)
			dup2(input, 0);
		dup2(output, 1);
		dup2(output, 2);
		if (reportFd >= 0)
			fcntl(reportFd, F_SETFD, 0);
		if (delaySeconds > 0)
		{
			timespec delay;
			delay.tv_sec = static_cast<time_t>(delaySeconds);
			delay.tv_nsec = static_cast<long>((delaySeconds - static_cast<double>(delay.tv_sec)) * 1e9);
			// nanosleep writes the time still left back into delay, so an interrupted sleep
			// resumes with only the remainder. Example: 1.5 s gives tv_sec 1 and tv_nsec
			// 500000000.
			while (nanosleep(&delay, &delay) != 0 && errno == EINTR)
			{
			}
		}
		execvp(arguments[0], arguments.data());
		_exit(127);
	}
	// The child holds its own copies now, so the parent's log and /dev/null descriptors are
	// closed.
	close(output);
	if (input >= 0)
		close(input);
	if (pid < 0)
	{
		m_failure = std::string("fork failed: ") + std::strerror(errno);
		return false;
	}
	m_pid = pid;
	return true;
}

bool XvfbServer::start(const std::vector<std::string>& arguments)
{
	stop();
	m_failure.clear();
	int fds[2];
	if (pipe2(fds, O_CLOEXEC) != 0)
	{
		m_failure = std::string("pipe failed: ") + std::strerror(errno);
		return false;
	}
	std::vector<std::string> argv = {"Xvfb", "-displayfd", std::to_string(fds[1]), "-noreset"};
	argv.insert(argv.end(), arguments.begin(), arguments.end());
	const bool spawned = spawn(argv, fds[1], 0);
	// With the parent's write end closed, read returns 0 once Xvfb exits, instead of blocking
	// because this process still holds a writer.
	close(fds[1]);
	// The server writes its number and a line end once it takes connections; the pipe ends
	// early when it gives up.
	std::string number;
	bool ended = false;
	const Clock::time_point deadline = Clock::now() + std::chrono::seconds(k_startSeconds);
	while (spawned && !ended)
	{
		pollfd ready = {fds[0], POLLIN, 0};
		const int polled = poll(&ready, 1, millisecondsLeft(deadline));
		// A signal during poll retries with the time left rather than counting as a timeout.
		if (polled < 0 && errno == EINTR)
			continue;
		if (polled <= 0)
			break;
		char bytes[16];
		const ssize_t got = read(fds[0], bytes, sizeof(bytes));
		if (got <= 0)
			break;
		// Bytes after the first newline are ignored. Example: "12\n" gives number "12" and display
		// ":12".
		for (ssize_t i = 0; i < got && !ended; ++i)
		{
			if (bytes[i] == '\n')
				ended = true;
			else
				number += bytes[i];
		}
	}
	close(fds[0]);
	if (ended && !number.empty())
	{
		m_display = ":" + number;
		return true;
	}
	// The deadline check tells a timeout apart from the pipe closing early; a failed spawn has
	// already set m_failure itself.
	if (spawned)
		m_failure = (Clock::now() >= deadline
		                 ? "Xvfb reported no display within " + std::to_string(k_startSeconds) + " s"
		                 : std::string("Xvfb ended without reporting a display")) +
		            "; its output: " + serverOutput();
	// Ends a server that started but never reported, and deletes its log only after its output was
	// copied into m_failure.
	stop();
	return false;
}

bool XvfbServer::startLate(const std::string& display, double delaySeconds, const std::vector<std::string>& arguments)
{
	stop();
	m_failure.clear();
	std::vector<std::string> argv = {"Xvfb", display, "-noreset"};
	argv.insert(argv.end(), arguments.begin(), arguments.end());
	if (!spawn(argv, -1, delaySeconds))
		return false;
	m_display = display;
	return true;
}

std::string XvfbServer::serverOutput() const
{
	std::ifstream file(m_log);
	std::stringstream text;
	text << file.rdbuf();
	return text.str().empty() ? std::string("(none)") : text.str();
}

void XvfbServer::stop()
{
	if (m_pid > 0)
	{
		kill(m_pid, SIGTERM);
		const Clock::time_point deadline = Clock::now() + std::chrono::seconds(k_stopSeconds);
		int status = 0;
		pid_t ended = 0;
		// Polls with WNOHANG every 20 ms until the child is reaped or k_stopSeconds pass; then
		// SIGKILL and a blocking wait, so no zombie is left.
		while ((ended = waitpid(m_pid, &status, WNOHANG)) == 0 && Clock::now() < deadline)
			std::this_thread::sleep_for(std::chrono::milliseconds(20));
		if (ended == 0)
		{
			kill(m_pid, SIGKILL);
			waitpid(m_pid, &status, 0);
		}
	}
	m_pid = 0;
	m_display.clear();
	if (!m_log.empty())
		unlink(m_log.c_str());
	m_log.clear();
}
} // namespace zadtest
