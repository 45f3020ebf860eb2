#include "PDL.h"

#include "TestFiles.h"
#include "XvfbServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
// Last: its macros (None, Bool) would rename words of the headers above.
#include <X11/Xlib.h>

namespace
{
// Sets the three locale variables for one test (null unsets) and puts them back afterwards.
class LocaleVariables
{
public:
	LocaleVariables(const char* all, const char* messages, const char* lang)
	{
		save();
		set("LC_ALL", all);
		set("LC_MESSAGES", messages);
		set("LANG", lang);
	}
	~LocaleVariables()
	{
		for (int i = 0; i < 3; ++i)
			set(k_names[i], m_had[i] ? m_saved[i].c_str() : nullptr);
	}

private:
	static void set(const char* name, const char* value)
	{
		if (value)
			setenv(name, value, 1);
		else
			unsetenv(name);
	}
	void save()
	{
		for (int i = 0; i < 3; ++i)
		{
			const char* v = std::getenv(k_names[i]);
			m_had[i] = v != nullptr;
			m_saved[i] = v ? v : "";
		}
	}
	static constexpr const char* k_names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
	bool m_had[3];
	std::string m_saved[3];
};

std::string language(int size = 512)
{
	char buffer[512];
	std::memset(buffer, 'Q', sizeof(buffer));
	EXPECT_EQ(PDL_NOERROR, PDL_GetLanguage(buffer, size));
	return buffer;
}
} // namespace

TEST(PDL, LanguageComesFromFirstSetLocaleVariable)
{
	const struct
	{
		const char* all;
		const char* messages;
		const char* lang;
		const char* expected;
	} cases[] = {
		{"fr_FR.UTF-8", "de_DE.UTF-8", "en_US.UTF-8", "fr_FR"},
		{nullptr, "de_DE.UTF-8", "en_US.UTF-8", "de_DE"},
		{"", "", "ja_JP.UTF-8", "ja_JP"},
		{nullptr, nullptr, "es_ES@euro", "es_ES"},
		{nullptr, nullptr, "it_IT.ISO-8859-15@euro", "it_IT"},
		{nullptr, nullptr, "C", "C"},
		{nullptr, nullptr, nullptr, ""},
	};
	for (const auto& c : cases)
	{
		LocaleVariables vars(c.all, c.messages, c.lang);
		EXPECT_EQ(c.expected, language()) << c.expected;
	}
}

TEST(PDL, LanguageIsCutToTheBuffer)
{
	LocaleVariables vars(nullptr, nullptr, "fr_FR.UTF-8");
	EXPECT_EQ("fr", language(3));
	EXPECT_EQ("", language(1));
}

TEST(PDL, LanguageRefusesMissingBuffer)
{
	EXPECT_EQ(PDL_EINVALIDINPUT, PDL_GetLanguage(nullptr, 512));
	char buffer[4] = {'Q', 'Q', 'Q', 'Q'};
	EXPECT_EQ(PDL_EINVALIDINPUT, PDL_GetLanguage(buffer, 0));
	EXPECT_EQ('Q', buffer[0]);
}

namespace
{
// Sets an environment variable for one test and puts it back afterwards.
class Variable
{
public:
	Variable(const char* name, const char* value) : m_name(name)
	{
		const char* old = std::getenv(name);
		m_had = old != nullptr;
		m_old = old ? old : "";
		if (value)
			setenv(name, value, 1);
		else
			unsetenv(name);
	}
	~Variable()
	{
		if (m_had)
			setenv(m_name.c_str(), m_old.c_str(), 1);
		else
			unsetenv(m_name.c_str());
	}

private:
	std::string m_name;
	bool m_had;
	std::string m_old;
};

std::vector<std::string> lines(const std::string& text)
{
	std::vector<std::string> out;
	size_t start = 0;
	for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
		out.push_back(text.substr(start, end - start));
	return out;
}
} // namespace

TEST(PDL, SettingsCallsSucceedAndTheOrientationIsKept)
{
	LocaleVariables vars(nullptr, nullptr, "en_GB.UTF-8");
	{
		// Without a display the screen time-out has nothing to change.
		Variable display("DISPLAY", nullptr);
		EXPECT_EQ(PDL_NOERROR, PDL_ScreenTimeoutEnable(false));
		EXPECT_EQ(PDL_NOERROR, PDL_ScreenTimeoutEnable(true));
	}
	EXPECT_EQ(PDL_NOERROR, PDL_NotifyMusicPlaying(true));
	EXPECT_EQ(PDL_NOERROR, PDL_SetOrientation(3));
	EXPECT_EQ(3, PDL_GetOrientation());
	EXPECT_EQ(PDL_EINVALIDINPUT, PDL_SetOrientation(4));
	EXPECT_EQ(PDL_EINVALIDINPUT, PDL_SetOrientation(-1));
	EXPECT_EQ(3, PDL_GetOrientation());
	EXPECT_EQ(PDL_NOERROR, PDL_BannerMessagesEnable(false));
	EXPECT_EQ("en_GB", language());
}

TEST(PDL, WebAddressesGoToXdgOpenAndNothingElseDoes)
{
	// A stand-in xdg-open first on PATH writes down the address it is given.
	zadtest::TempDir dir;
	const std::string record = dir.file("opened");
	const std::string tool = dir.file("xdg-open");
	ASSERT_TRUE(zadtest::writeWholeFile(tool, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record + "'\n"));
	ASSERT_EQ(0, chmod(tool.c_str(), 0755));
	const char* path = std::getenv("PATH");
	Variable onPath("PATH", (dir.path() + ":" + (path ? path : "/usr/bin:/bin")).c_str());
	// A desktop session to open the pages in (the stand-in does not look at it).
	Variable display("DISPLAY", ":4094");

	const char* const refused[] = {"file:///etc/passwd", "", "javascript:alert(1)", "ftp://example.org/",
	                               "http://", "https://example.org/a b", "http://example.org/\n-x", "/etc/passwd"};
	testing::internal::CaptureStderr();
	for (const char* url : refused)
		EXPECT_EQ(PDL_EINVALIDINPUT, PDL_LaunchBrowser(url)) << url;
	EXPECT_EQ(PDL_EINVALIDINPUT, PDL_LaunchBrowser(nullptr));
	const std::string said = testing::internal::GetCapturedStderr();
	EXPECT_NE(std::string::npos,
	          said.find("PDL_LaunchBrowser: \"file:///etc/passwd\" is not opened: only http and https addresses are"))
	    << said;
	EXPECT_NE(std::string::npos, said.find("PDL_LaunchBrowser: \"\" is not opened")) << said;

	const auto start = std::chrono::steady_clock::now();
	EXPECT_EQ(PDL_NOERROR, PDL_LaunchBrowser("https://example.org/mirefall?page=1&lang=en"));
	EXPECT_EQ(PDL_NOERROR, PDL_LaunchBrowser("HTTP://example.org/"));
	// The stand-in runs on its own; it is given a generous while to write.
	std::vector<std::string> opened;
	while (std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
	{
		const std::vector<unsigned char> bytes = zadtest::readWholeFile(record);
		opened = lines(std::string(bytes.begin(), bytes.end()));
		if (opened.size() >= 2)
			break;
		std::this_thread::sleep_for(std::chrono::milliseconds(50));
	}
	std::sort(opened.begin(), opened.end());
	EXPECT_EQ((std::vector<std::string>{"HTTP://example.org/", "https://example.org/mirefall?page=1&lang=en"}), opened);
}

TEST(PDL, MissingXdgOpenOrDesktopSessionIsNamed)
{
	zadtest::TempDir dir;
	Variable onPath("PATH", dir.path().c_str());
	Variable wayland("WAYLAND_DISPLAY", nullptr);
	{
		Variable display("DISPLAY", ":4094");
		testing::internal::CaptureStderr();
		EXPECT_EQ(PDL_EOTHER, PDL_LaunchBrowser("https://example.org/"));
		const std::string said = testing::internal::GetCapturedStderr();
		EXPECT_NE(std::string::npos, said.find("PDL_LaunchBrowser: xdg-open cannot be started (")) << said;
		EXPECT_NE(std::string::npos, said.find("open https://example.org/ in a browser")) << said;
	}
	Variable display("DISPLAY", nullptr);
	testing::internal::CaptureStderr();
	EXPECT_EQ(PDL_EOTHER, PDL_LaunchBrowser("https://example.org/"));
	const std::string said = testing::internal::GetCapturedStderr();
	EXPECT_EQ("PDL_LaunchBrowser: no desktop session to show a browser in: open https://example.org/ in a browser\n",
	          said);
}

TEST(PDL, ScreenTimeoutOffSuspendsTheXScreenSaverUntilItIsOnAgain)
{
	if (!zadtest::haveProgram("Xvfb"))
		GTEST_SKIP() << "Xvfb is not installed";
	zadtest::XvfbServer server;
	ASSERT_TRUE(server.start({"-nolisten", "tcp"})) << server.failure();
	Variable display("DISPLAY", server.display().c_str());
	Display* x = XOpenDisplay(server.display().c_str());
	ASSERT_NE(nullptr, x);
	XSetScreenSaver(x, 300, 120, PreferBlanking, AllowExposures);
	XSync(x, False);
	int timeout = -1, interval = 0, blanking = 0, exposures = 0;
	EXPECT_EQ(PDL_NOERROR, PDL_ScreenTimeoutEnable(false));
	XGetScreenSaver(x, &timeout, &interval, &blanking, &exposures);
	EXPECT_EQ(0, timeout);
	EXPECT_EQ(PDL_NOERROR, PDL_ScreenTimeoutEnable(true));
	XGetScreenSaver(x, &timeout, &interval, &blanking, &exposures);
	EXPECT_EQ(300, timeout);
	EXPECT_EQ(120, interval);
	XCloseDisplay(x);
	server.stop();
}

namespace
{
// What the process does once its X server has gone away with the screen saver suspended.
enum EAfterTheServer
{
	// Turns the screen time-out on again, then exits.
	EAS_RESTORE,
	// Exits: only the restore at exit meets the dead server.
	EAS_EXIT,
	// As the game: a handler for the window's connection that returns is the process's I/O
	// error handler before the screen saver is suspended; turns the time-out on, then exits.
	EAS_RESTORE_UNDER_A_WINDOW_HANDLER,
	// Another connection of the process meets the loss first, with the X library's default
	// handling, which ends the process from inside the call; the restore at exit follows.
	EAS_OTHER_CONNECTION_FIRST,
};
const char* const k_childCase = "ZAD_PDL_AFTER_THE_SERVER";
const char* const k_childPipes = "ZAD_PDL_PIPES";

int returnFromTheLoss(Display*)
{
	return 0;
}
} // namespace

// The process's side of ScreenSaverOnADeadServer..., run by a copy of this program of its own
// (so that the screen saver's state and the exit handlers are fresh): it suspends the screen
// saver, says so, waits until the server is gone and then does what its case says. Its exit
// status is 0 when the time-out call answered that the connection is gone.
TEST(PDL, DISABLED_ScreenSaverWhenTheServerGoesAway)
{
	const char* which = std::getenv(k_childCase);
	const char* pipes = std::getenv(k_childPipes);
	if (!which || !pipes)
		GTEST_SKIP() << "run by ScreenSaverOnADeadServerNeitherHangsNorEndsTheProcessInTheCall";
	const EAfterTheServer after = static_cast<EAfterTheServer>(std::atoi(which));
	int toParent = -1, fromParent = -1;
	ASSERT_EQ(2, std::sscanf(pipes, "%d %d", &toParent, &fromParent));
	if (after == EAS_RESTORE_UNDER_A_WINDOW_HANDLER)
		XSetIOErrorHandler(returnFromTheLoss);
	Display* other = after == EAS_OTHER_CONNECTION_FIRST ? XOpenDisplay(std::getenv("DISPLAY")) : nullptr;
	ASSERT_EQ(PDL_NOERROR, PDL_ScreenTimeoutEnable(false));
	char c = 'S';
	ASSERT_EQ(1, write(toParent, &c, 1));
	ASSERT_EQ(1, read(fromParent, &c, 1));
	if (other)
		XSync(other, False);
	if (after == EAS_RESTORE || after == EAS_RESTORE_UNDER_A_WINDOW_HANDLER)
		std::exit(PDL_ScreenTimeoutEnable(true) == PDL_EOTHER ? 0 : 3);
	std::exit(0);
}

TEST(PDL, ScreenSaverOnADeadServerNeitherHangsNorEndsTheProcessInTheCall)
{
	if (!zadtest::haveProgram("Xvfb"))
		GTEST_SKIP() << "Xvfb is not installed";
	const struct
	{
		EAfterTheServer after;
		const char* name;
		int status;
		// What standard error must say, or null for nothing of the X library's.
		const char* said;
	} cases[] = {
		{EAS_RESTORE, "time-out on, then exit", 0, nullptr},
		{EAS_EXIT, "exit", 0, nullptr},
		{EAS_RESTORE_UNDER_A_WINDOW_HANDLER, "time-out on under the window's handler", 0, nullptr},
		// The other connection keeps the X library's own message and status.
		{EAS_OTHER_CONNECTION_FIRST, "another connection meets the loss", 1, "X connection to"},
	};
	// Generous: the process only has to end, which takes well under a second on a quiet
	// machine; one that waits on itself never ends.
	const int deadlineSeconds = 60;
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		zadtest::XvfbServer server;
		ASSERT_TRUE(server.start({"-nolisten", "tcp"})) << server.failure();
		zadtest::TempDir dir;
		const std::string err = dir.file("stderr");
		// The process gets its ends as descriptors 100 and 101 (far above any the pipes could
		// have), and none of the test's.
		int toParent[2], fromParent[2];
		ASSERT_EQ(0, pipe2(toParent, O_CLOEXEC));
		ASSERT_EQ(0, pipe2(fromParent, O_CLOEXEC));
		const std::string which = std::to_string(c.after);
		Variable display("DISPLAY", server.display().c_str());
		Variable childCase(k_childCase, which.c_str());
		Variable childPipes(k_childPipes, "100 101");
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
		posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
		posix_spawn_file_actions_adddup2(&actions, toParent[1], 100);
		posix_spawn_file_actions_adddup2(&actions, fromParent[0], 101);
		const char* argv[] = {"test_lib_pdl", "--gtest_filter=PDL.DISABLED_ScreenSaverWhenTheServerGoesAway",
		                      "--gtest_also_run_disabled_tests", nullptr};
		pid_t child = 0;
		const int spawned =
		    posix_spawn(&child, "/proc/self/exe", &actions, nullptr, const_cast<char* const*>(argv), environ);
		posix_spawn_file_actions_destroy(&actions);
		close(toParent[1]);
		close(fromParent[0]);
		char byte = 0;
		const bool suspended = spawned == 0 && read(toParent[0], &byte, 1) == 1;
		server.stop();
		if (suspended)
		{
			EXPECT_EQ(1, write(fromParent[1], "G", 1));
		}
		close(toParent[0]);
		close(fromParent[1]);
		ASSERT_EQ(0, spawned);
		int status = 0;
		bool ended = false;
		const auto start = std::chrono::steady_clock::now();
		while (!ended && std::chrono::steady_clock::now() - start < std::chrono::seconds(deadlineSeconds))
		{
			ended = waitpid(child, &status, WNOHANG) == child;
			if (!ended)
				std::this_thread::sleep_for(std::chrono::milliseconds(50));
		}
		if (!ended)
		{
			kill(child, SIGKILL);
			waitpid(child, &status, 0);
		}
		const std::vector<unsigned char> bytes = zadtest::readWholeFile(err);
		const std::string said(bytes.begin(), bytes.end());
		EXPECT_TRUE(suspended) << said;
		EXPECT_TRUE(ended) << "still running " << deadlineSeconds << " s after its server went away:\n" << said;
		if (!ended)
			continue;
		ASSERT_TRUE(WIFEXITED(status)) << said;
		EXPECT_EQ(c.status, WEXITSTATUS(status)) << said;
		// The X library's own message stays with the connections it still ends the process for.
		const char* expected = c.said ? c.said : "X connection to";
		EXPECT_EQ(c.said != nullptr, said.find(expected) != std::string::npos) << said;
	}
}
