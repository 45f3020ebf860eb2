#include "PDL.h"

#include <X11/Xlib.h>
#include <atomic>
#include <cctype>
#include <strings.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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
// Taken by the one call that uses the connection. A flag rather than a mutex: the restore at
// exit must never wait for it, since the thread that is exiting may be the one that holds it
// (another connection's loss can end the process from inside any X call).
std::atomic<bool> g_screenSaverBusy{false};
// The X library found the connection broken (the server gone, or the client killed): nothing is
// sent on it again, at exit included.
std::atomic<bool> g_screenSaverConnectionLost{false};
// The process's handler for the loss of any other connection (the game's window's own).
XIOErrorHandler g_otherConnectionsLost = nullptr;

class CScreenSaverClaim
{
public:
	CScreenSaverClaim()
	{
		while (g_screenSaverBusy.exchange(true, std::memory_order_acquire))
			std::this_thread::yield();
	}
	~CScreenSaverClaim() { g_screenSaverBusy.store(false, std::memory_order_release); }
};

// The X library's default for a broken connection ends the process from inside the call that
// met it; the screen saver's loss is only noted, and the call returns. Other connections keep
// the handling they had.
int onConnectionLost(Display* display)
{
	if (display && display == g_screenSaver.display)
	{
		g_screenSaverConnectionLost = true;
		return 0;
	}
	return g_otherConnectionsLost ? g_otherConnectionsLost(display) : 0;
}

// Called where the X library would end the process after the screen saver's connection broke:
// returning lets the call that met the loss return.
void goOnWithoutTheScreenSaver(Display*, void*) {}

bool openScreenSaverConnection()
{
	if (g_screenSaver.display)
		return true;
	const char* name = std::getenv("DISPLAY");
	if (!name || !name[0])
		return false;
	g_screenSaver.display = XOpenDisplay(name);
	if (!g_screenSaver.display)
		return false;
	XSetIOErrorExitHandler(g_screenSaver.display, goOnWithoutTheScreenSaver, nullptr);
	static bool handlerChained = false;
	if (!handlerChained)
	{
		handlerChained = true;
		g_otherConnectionsLost = XSetIOErrorHandler(onConnectionLost);
	}
	return true;
}

// With the claim held. False when the connection is broken, before or during the call.
bool putScreenSaverBack()
{
	if (!g_screenSaver.suspended)
		return !g_screenSaverConnectionLost;
	// Not tried again, whatever comes of it: a server that is gone has nothing to put back.
	g_screenSaver.suspended = false;
	if (g_screenSaverConnectionLost)
		return false;
	XSetScreenSaver(g_screenSaver.display, g_screenSaver.timeout, g_screenSaver.interval,
	                g_screenSaver.preferBlanking, g_screenSaver.allowExposures);
	// Waits until the server has it: a flush only sends, and another client asking right after
	// the call could still be told the old setting.
	XSync(g_screenSaver.display, False);
	return !g_screenSaverConnectionLost;
}

bool restoreScreenSaver()
{
	const CScreenSaverClaim claim;
	return putScreenSaverBack();
}

// Never waits: while a call holds the connection (possibly the very call whose X error is
// ending the process) the setting is left as it is.
void restoreScreenSaverAtExit()
{
	if (g_screenSaverBusy.exchange(true, std::memory_order_acquire))
		return;
	putScreenSaverBack();
	g_screenSaverBusy.store(false, std::memory_order_release);
}

bool suspendScreenSaver()
{
	const CScreenSaverClaim claim;
	if (g_screenSaverConnectionLost)
		return false;
	if (g_screenSaver.suspended || !openScreenSaverConnection())
		return true;
	XGetScreenSaver(g_screenSaver.display, &g_screenSaver.timeout, &g_screenSaver.interval,
	                &g_screenSaver.preferBlanking, &g_screenSaver.allowExposures);
	XSetScreenSaver(g_screenSaver.display, 0, g_screenSaver.interval, g_screenSaver.preferBlanking,
	                g_screenSaver.allowExposures);
	XSync(g_screenSaver.display, False);
	if (g_screenSaverConnectionLost)
		return false;
	g_screenSaver.suspended = true;
	if (!g_screenSaver.restoreAtExit)
	{
		g_screenSaver.restoreAtExit = true;
		std::atexit(restoreScreenSaverAtExit);
	}
	return true;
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
	const bool done = enable ? restoreScreenSaver() : suspendScreenSaver();
	return done ? PDL_NOERROR : PDL_EOTHER;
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
