#include "PDL.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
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
	int fds[2];
	ASSERT_EQ(0, pipe(fds));
	const std::string fd = std::to_string(fds[1]);
	const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", nullptr};
	pid_t server = 0;
	ASSERT_EQ(0, posix_spawnp(&server, "Xvfb", nullptr, nullptr, const_cast<char* const*>(argv), environ));
	close(fds[1]);
	std::string number;
	char c = 0;
	while (read(fds[0], &c, 1) == 1 && c != '\n')
		number += c;
	close(fds[0]);
	const std::string name = ":" + number;
	Variable display("DISPLAY", name.c_str());
	Display* x = number.empty() ? nullptr : XOpenDisplay(name.c_str());
	if (x)
	{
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
	}
	kill(server, SIGTERM);
	int status = 0;
	waitpid(server, &status, 0);
	ASSERT_FALSE(number.empty()) << "Xvfb did not start";
	ASSERT_NE(nullptr, x);
}
