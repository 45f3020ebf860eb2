#include "PDL.h"

#include <X11/Xlib.h>
#include <cctype>
#include <strings.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace
{
// The locale variables in the order the C library ranks them for messages.
const char* const k_languageVariables[] = {"LC_ALL", "LC_MESSAGES", "LANG"};

const char* userLocale()
{
	for (const char* name : k_languageVariables)
	{
		const char* value = std::getenv(name);
		if (value && value[0])
			return value;
	}
	return "";
}

int g_orientation = 0;

// The X screen saver's settings as found before the game turned it off, and the connection
// that turned it off (its own, so that it outlives whatever happens to the game's window).
struct SScreenSaver
{
	Display* display = nullptr;
	int timeout = 0;
	int interval = 0;
	int preferBlanking = 0;
	int allowExposures = 0;
	bool suspended = false;
	bool restoreAtExit = false;
};
SScreenSaver g_screenSaver;
std::mutex g_screenSaverLock;

void restoreScreenSaver()
{
	std::lock_guard<std::mutex> hold(g_screenSaverLock);
	if (!g_screenSaver.suspended)
		return;
	XSetScreenSaver(g_screenSaver.display, g_screenSaver.timeout, g_screenSaver.interval,
	                g_screenSaver.preferBlanking, g_screenSaver.allowExposures);
	// Waits until the server has it: a flush only sends, and another client asking right after
	// the call could still be told the old setting.
	XSync(g_screenSaver.display, False);
	g_screenSaver.suspended = false;
}

void suspendScreenSaver()
{
	std::lock_guard<std::mutex> hold(g_screenSaverLock);
	if (g_screenSaver.suspended)
		return;
	const char* name = std::getenv("DISPLAY");
	if (!name || !name[0])
		return;
	if (!g_screenSaver.display)
		g_screenSaver.display = XOpenDisplay(name);
	if (!g_screenSaver.display)
		return;
	XGetScreenSaver(g_screenSaver.display, &g_screenSaver.timeout, &g_screenSaver.interval,
	                &g_screenSaver.preferBlanking, &g_screenSaver.allowExposures);
	XSetScreenSaver(g_screenSaver.display, 0, g_screenSaver.interval, g_screenSaver.preferBlanking,
	                g_screenSaver.allowExposures);
	XSync(g_screenSaver.display, False);
	g_screenSaver.suspended = true;
	if (!g_screenSaver.restoreAtExit)
	{
		g_screenSaver.restoreAtExit = true;
		std::atexit(restoreScreenSaver);
	}
}

// Only web pages leave the game: a "file:" or any other scheme could open a local program or
// document in the desktop's handler for it.
bool isWebAddress(const char* url)
{
	if (!url)
		return false;
	size_t scheme = 0;
	if (strncasecmp(url, "http://", 7) == 0)
		scheme = 7;
	else if (strncasecmp(url, "https://", 8) == 0)
		scheme = 8;
	else
		return false;
	if (!url[scheme])
		return false;
	for (const char* p = url; *p; ++p)
		if (std::iscntrl(static_cast<unsigned char>(*p)) || *p == ' ')
			return false;
	return true;
}
} // namespace

extern "C" {

PDL_Err PDL_ScreenTimeoutEnable(bool enable)
{
	if (enable)
		restoreScreenSaver();
	else
		suspendScreenSaver();
	return PDL_NOERROR;
}

PDL_Err PDL_NotifyMusicPlaying(bool /*playing*/)
{
	return PDL_NOERROR;
}

PDL_Err PDL_SetOrientation(int orientation)
{
	if (orientation < 0 || orientation > 3)
		return PDL_EINVALIDINPUT;
	g_orientation = orientation;
	return PDL_NOERROR;
}

int PDL_GetOrientation(void)
{
	return g_orientation;
}

PDL_Err PDL_BannerMessagesEnable(bool /*enable*/)
{
	return PDL_NOERROR;
}

PDL_Err PDL_GetLanguage(char* buffer, int bufferSize)
{
	if (!buffer || bufferSize <= 0)
		return PDL_EINVALIDINPUT;
	const char* locale = userLocale();
	// "fr_FR.UTF-8@euro": the codeset and modifier could hold letters that look like a
	// language code, so only the language and territory are handed on.
	const size_t length = std::strcspn(locale, ".@");
	const size_t kept = length < static_cast<size_t>(bufferSize - 1) ? length : static_cast<size_t>(bufferSize - 1);
	std::memcpy(buffer, locale, kept);
	buffer[kept] = 0;
	return PDL_NOERROR;
}

PDL_Err PDL_LaunchBrowser(const char* url)
{
	if (!isWebAddress(url))
	{
		std::fprintf(stderr, "PDL_LaunchBrowser: \"%.200s\" is not opened: only http and https addresses are\n",
		             url ? url : "");
		return PDL_EINVALIDINPUT;
	}
	const char* x = std::getenv("DISPLAY");
	const char* wayland = std::getenv("WAYLAND_DISPLAY");
	if (!(x && x[0]) && !(wayland && wayland[0]))
	{
		std::fprintf(stderr, "PDL_LaunchBrowser: no desktop session to show a browser in: open %s in a browser\n", url);
		return PDL_EOTHER;
	}
	char* const argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url), nullptr};
	pid_t child = 0;
	const int failed = posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ);
	if (failed)
	{
		std::fprintf(stderr, "PDL_LaunchBrowser: xdg-open cannot be started (%s): open %s in a browser\n",
		             std::strerror(failed), url);
		return PDL_EOTHER;
	}
	// The browser may take its time or stay: a thread of its own waits for xdg-open to end, so
	// that the game goes on at once and leaves no zombie behind.
	std::thread([child]() {
		int status = 0;
		while (waitpid(child, &status, 0) < 0 && errno == EINTR)
		{
		}
	}).detach();
	return PDL_NOERROR;
}
}
