// Process entry: the executable's folder, the device, the staged start-up and the frame loop
// with pause and resume on the window's activation.
#include "AppPath.h"
#include "Application.h"
#include "CLogger.h"
#include "CZadDeviceSDL.h"
#include "PDL.h"
#include "QuitSignals.h"
#include "os.h"
#include "SoundManager.h"
#include "WindowOptions.h"
#include "ZadMain.h"
#include "FrameLoop.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

void ComputeAppPath(const char* argument0, char* out, unsigned int size, bool (*readSelfLink)(char*, unsigned int))
{
	if (!out || size == 0)
		return;
	std::snprintf(out, size, "%s", argument0 ? argument0 : "");
	// Any one of the three sends us to the link: phone paths hold no '\', so it always does.
	if (out[0] == '.' || !std::strchr(out, '/') || !std::strchr(out, '\\'))
	{
		char link[256];
		if (readSelfLink && readSelfLink(link, sizeof(link)))
			std::snprintf(out, size, "%s", link);
	}
	for (size_t i = std::strlen(out); i > 0; --i)
	{
		if (out[i - 1] == '/' || out[i - 1] == '\\')
		{
			out[i] = 0;
			break;
		}
	}
}

bool ReadProcSelfExe(char* out, unsigned int size)
{
	if (!out || size == 0)
		return false;
	const ssize_t n = readlink("/proc/self/exe", out, size - 1);
	if (n <= 0)
		return false;
	out[n] = 0;
	return true;
}

namespace
{
// The game's last line on standard error once it has run, however it ends.
const char* const k_exitLine = "Mirefall has ended.\n";
// After SIGINT or SIGTERM the frame loop stops at its next pass; a game that has not left it
// this long after the signal (stuck in one step) is ended at once.
constexpr zad::u32 k_quitGraceMs = 10000;

zad::DozazeviDevice* s_device = nullptr;
// Lives for the process: the device adopts it, and lines may be logged until the end.
zad::CLogger* s_logger = nullptr;
} // namespace

void InstallGameLogger()
{
	zad::os::Printer::setOutput(stderr);
	if (!s_logger)
	{
		s_logger = new zad::CLogger(nullptr);
		// Information lines (versions, timings) are for developers; warnings and errors name
		// the file or step they concern and are for everyone.
		s_logger->setLogLevel(zad::ELL_WARNING);
	}
	zad::os::Printer::Logger = s_logger;
}

std::string DescribeDrawing(bool offscreen, const char* display)
{
	if (!offscreen)
		return std::string("Mirefall is drawing in its window on display ") + (display ? display : "") +
			   ": close the window, or press Ctrl-C here, to quit.\n";
	return "no display: drawing off-screen\n"
		   "Mirefall is running with nothing to see: press Ctrl-C to stop it. Its screen can be seen\n"
		   "on a virtual display with a screenshot (README.md shows how).\n";
}

const char* WindowUsage()
{
	return "usage: zadgame [--scale N] [--smooth] [--portrait]\n"
		   "  --scale N   the window is N times the phone's screen (1 to 8; also ZAD_SCALE=N);\n"
		   "              by default the largest that fits the screen, at most 4\n"
		   "  --smooth    the enlarged picture is smoothed instead of sharp pixels\n"
		   "  --portrait  the phone's own picture, upright as the phone stands, not turned\n";
}

int ZadMain(int argc, char** argv)
{
	InstallGameLogger();
	zad::SWindowOptions options;
	zad::core::stringc optionError;
	if (!zad::parseWindowOptions(argc, argv, std::getenv("ZAD_SCALE"), options, optionError))
	{
		std::fprintf(stderr, "%s\n%s", optionError.c_str(), WindowUsage());
		return 2;
	}
	zad::setWindowOptions(options);
	alc_init();
	ComputeAppPath(argc > 0 ? argv[0] : nullptr, g_appPath, sizeof(g_appPath), ReadProcSelfExe);

	// Before SDL starts, which then leaves both signals to the game: the device's pump and the
	// intro movie end on them, and the way out cannot keep them waiting.
	zad::installQuitSignals("Mirefall", k_quitGraceMs);
	// A write on a connection whose other end is gone (the X server's, as the server ends)
	// fails with an error that the X library hands to the game, instead of ending the process
	// without a word.
	std::signal(SIGPIPE, SIG_IGN);

	const std::string data = std::string(g_appPath) + "data";
	struct stat st;
	if (stat(data.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
	{
		std::fprintf(stderr, "The game's data folder is missing: looked for \"%s\".\n", data.c_str());
		alc_deinit();
		return 1;
	}

	zad::DozazeviDevice* device = zad::createDevice(zad::video::EDT_OGLES1, zad::core::dimension2d<zad::s32>(320, 480),
													16, false, false, false, nullptr);
	if (!device)
	{
		std::fprintf(stderr, "No OpenGL ES device could be created.\nThe step that failed: %s\n",
					 zad::getDeviceStartupFailure());
		zad::beginEnding(1);
		alc_deinit();
		return 1;
	}
	const zad::CZadDeviceSDL* sdlDevice = dynamic_cast<zad::CZadDeviceSDL*>(device);
	std::fputs(DescribeDrawing(!sdlDevice || sdlDevice->isOffscreen(), std::getenv("DISPLAY")).c_str(), stderr);
	Application& app = Application::s_inst;
	app.InitSDL(device, 0, 0, 320, 480);
	PDL_ScreenTimeoutEnable(false);

	RunFrameLoop(device, app);

	const bool failed = app.HasStartupFailed();
	// The clean-up below talks to the X server, which may be gone or frozen by now: a signal
	// from here on ends the process at once.
	zad::beginEnding(failed ? 1 : 0);
	app.Quit();
	alc_deinit();
	if (zad::isDisplayConnectionLost())
	{
		// The game has ended in order; what is left is SDL's clean-up at exit, which would
		// write to the X connection the server has closed. The screen saver, suspended on a
		// connection of its own, is put back first.
		PDL_ScreenTimeoutEnable(true);
		std::fputs(k_exitLine, stderr);
		std::fflush(stdout);
		std::fflush(stderr);
		_exit(failed ? 1 : 0);
	}
	// The device (closed by Quit) lives until the process ends, its driver libraries with it.
	s_device = device;
	std::fputs(k_exitLine, stderr);
	return failed ? 1 : 0;
}
