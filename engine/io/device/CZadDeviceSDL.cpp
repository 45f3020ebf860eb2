#include "CZadDeviceSDL.h"

#include "COGLES1DriverFactory.h"
#include "COSOperator.h"
#include "CTimer.h"
#include "ISceneManager.h"
#include "CNullDriver.h"
#include "GLESContext.h"
#include "IImage.h"
#include "IVideoDriver.h"
#include "PDL.h"
#include "QuitSignals.h"
#include "TouchCheat.h"
#include "WindowOptions.h"
#include "os.h"
#include "zadString.h"

#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

zad::u8 g_toOpenIGM = 0;

namespace zad
{
namespace
{
// SDL_HWSURFACE with SDL_ANYFORMAT.
constexpr u32 k_defaultVideoFlags = 0x10000001;
// The phone's SDL takes this attribute as the OpenGL ES major version to create.
constexpr int k_glesVersionAttribute = 17;
// A display that is named but not ready (an X server still starting on a loaded machine) is
// tried this many times, this long apart, before the device draws off-screen instead.
constexpr u32 k_displayAttempts = 8;
constexpr u32 k_displayRetryMs = 250;
// The same for a GL ES context on a window that EGL does not take at once.
constexpr u32 k_contextAttempts = 3;
constexpr u32 k_contextRetryMs = 250;

char g_startupFailure[256] = "";

// The X server closed the game's connection (its window killed from outside): the game ends
// as if the window had been closed.
std::atomic<bool> g_xConnectionLost{false};
// SDL's two connections, for its events and for its drawing. The handler below is the
// process's: other connections (the screen saver's) are left to their own exit handlers.
Display* g_windowDisplays[2] = {nullptr, nullptr};

int onXConnectionLost(Display* display)
{
	if (!display || (display != g_windowDisplays[0] && display != g_windowDisplays[1]))
		return 0;
	// Said once, whichever thread finds the loss first.
	if (!g_xConnectionLost.exchange(true))
		os::Printer::log("The game's window was closed from outside (its X connection was ended): the game ends.",
		                 ELL_WARNING);
	return 0;
}

// The socket of the window's connection: its peer gone (the server ended, or the connection
// killed) shows as a hang-up without reading from it, so the quit watcher's thread may look. It
// can show before any X call meets the loss, and after one inside the GL driver, which the X
// library's handler never hears of (the driver's put-image loop then never ends).
std::atomic<int> g_windowConnectionFd{-1};

bool isWindowServerGone()
{
	const int fd = g_windowConnectionFd.load();
	if (fd < 0)
		return false;
	pollfd connection = {fd, POLLRDHUP, 0};
	if (poll(&connection, 1, 0) <= 0 || (connection.revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0)
		return false;
	onXConnectionLost(g_windowDisplays[0]);
	return true;
}

// Once the window is gone, the requests that still name it (SDL's own clean-up at exit) fail:
// those failures are expected and must not end the process with an error.
int ignoreErrorsOnTheLostWindow(Display*, XErrorEvent* error)
{
	if (error->error_code != BadWindow && error->error_code != BadDrawable && error->error_code != BadMatch)
		std::fprintf(stderr, "X error %d after the game's window was closed\n", error->error_code);
	return 0;
}

// Called where the X library would end the process after a lost connection: returning lets the
// game end by itself; the library does nothing more on that connection.
void goOnWithoutTheConnection(Display*, void*) {}

// Keeps the first failure of a device creation: later steps fail because of it.
void recordStartupFailure(const c8* step, const c8* cause)
{
	if (g_startupFailure[0])
		return;
	std::snprintf(g_startupFailure, sizeof(g_startupFailure), "%s: %s", step, cause && *cause ? cause : "no cause given");
}

// SDL's sound drivers probe the machine's devices, and the ALSA library writes a page of lines
// on standard error when it finds none. Those lines stay off the terminal; one line of the
// game's says what they mean, and the game goes on with SDL's silent driver.
void initAudio()
{
	std::fflush(stderr);
	const int saved = dup(2);
	const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
	if (saved >= 0 && null >= 0)
		dup2(null, 2);
	SDL_ClearError();
	const bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
	if (saved >= 0)
	{
		std::fflush(stderr);
		dup2(saved, 2);
		close(saved);
	}
	if (null >= 0)
		close(null);
	if (opened)
		return;
	core::stringc line = "No sound device could be opened (";
	const c8* cause = SDL_GetError();
	line += cause && *cause ? cause : "no sound driver of SDL found one";
	line += "): sound is off.";
	os::Printer::log(line.c_str(), ELL_WARNING);
	setenv("SDL_AUDIODRIVER", "dummy", 1);
	SDL_InitSubSystem(SDL_INIT_AUDIO);
}

core::stringc sdlVersionText(const SDL_version& version)
{
	core::stringc text = "SDL Version ";
	text += core::stringc(static_cast<s32>(version.major));
	text += ".";
	text += core::stringc(static_cast<s32>(version.minor));
	text += ".";
	text += core::stringc(static_cast<s32>(version.patch));
	return text;
}
} // namespace

CZadDeviceSDL::CZadDeviceSDL(const SDozazeviCreationParameters& params)
    : CZadDeviceStub(params), Screen(params.WindowId), SDL_Flags(k_defaultVideoFlags), MouseX(0), MouseY(0),
      Width(static_cast<u32>(params.WindowSize.Width)), Height(static_cast<u32>(params.WindowSize.Height)),
      Close(false), Resizable(false), WindowActive(true), WindowMinimized(false), OwnsGLESContext(false),
      Offscreen(false), WindowLost(false)
{
	Picture = platform::fitPicture(Width, Height, 0, Width, Height);
	// The screen saver is the game's to suspend (PDL_ScreenTimeoutEnable), not SDL's.
	setenv("SDL_VIDEO_ALLOW_SCREENSAVER", "1", 1);
	// Sound goes to the desktop's device, or nowhere when it has none. Video is started on a
	// driver of the device's own choice (never one of SDL's text-mode drivers); a failure is an
	// error the user must see.
	initAudio();
	if (!initVideo())
	{
		os::Printer::log("Unable to initialize SDL!", SDL_GetError(), ELL_ERROR);
		Close = true;
	}
	std::atexit(SDL_Quit);

	SDL_SysWMinfo info;
	info.version.major = 1;
	info.version.minor = 2;
	info.version.patch = 13;
	SDL_GetWMInfo(&info);
	const core::stringc versionText = sdlVersionText(info.version);
	Operator = new COSOperator(versionText.c_str());
	os::Printer::log(versionText.c_str(), ELL_INFORMATION);

	createKeyMap();

	if (CreationParams.DriverType == video::EDT_OGLES1)
		SDL_Flags |= SDL_OPENGL;
	if (CreationParams.DriverType != video::EDT_NULL)
		createWindow(Width, Height);

	CursorControl = new CCursorControl(this);

	createDriver();
	if (VideoDriver)
		createGUIAndScene();
}

CZadDeviceSDL::~CZadDeviceSDL()
{
	if (Screen && !CreationParams.WindowId)
		SDL_FreeSurface(Screen);
	// The driver and the scene manager that holds it go while their GL ES context is still
	// current; then the context this device made is released.
	if (VideoDriver)
	{
		VideoDriver->drop();
		VideoDriver = nullptr;
	}
	if (SceneManager)
	{
		SceneManager->drop();
		SceneManager = nullptr;
	}
	if (OwnsGLESContext)
		platform::destroyGLESContext(!WindowLost && !g_xConnectionLost);
}

E_DISPLAY_CHOICE chooseDisplay(const c8* requestedDriver, const c8* display)
{
	if (requestedDriver && std::strcmp(requestedDriver, "dummy") == 0)
		return EDC_OFFSCREEN;
	return display && *display ? EDC_X11_WINDOW : EDC_OFFSCREEN;
}

bool isDisplayConnectionLost()
{
	return g_xConnectionLost;
}

const c8* getDeviceStartupFailure()
{
	return g_startupFailure;
}

bool CZadDeviceSDL::initVideoDriver(const c8* name)
{
	// SDL 1.2 takes its driver from the environment; set there, it also holds for any later
	// start of the video subsystem in this process.
	setenv("SDL_VIDEODRIVER", name, 1);
	return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

bool CZadDeviceSDL::initVideo()
{
	const c8* const requested = std::getenv("SDL_VIDEODRIVER");
	const c8* const display = std::getenv("DISPLAY");
	if (requested && *requested && std::strcmp(requested, "x11") != 0 && std::strcmp(requested, "dummy") != 0)
		os::Printer::log("SDL_VIDEODRIVER is not used: the game draws in an X window or off-screen", requested,
		                 ELL_WARNING);
	if (chooseDisplay(requested, display) == EDC_X11_WINDOW)
	{
		for (u32 attempt = 1;; ++attempt)
		{
			if (initVideoDriver("x11"))
				return true;
			if (attempt == k_displayAttempts)
				break;
			SDL_Delay(k_displayRetryMs);
		}
		core::stringc line = "X display \"";
		line += display;
		line += "\" could not be opened (";
		line += SDL_GetError();
		line += ")";
		os::Printer::log(line.c_str(), ELL_WARNING);
	}
	Offscreen = true;
	if (initVideoDriver("dummy"))
		return true;
	recordStartupFailure("SDL_InitSubSystem (off-screen video)", SDL_GetError());
	return false;
}

bool CZadDeviceSDL::createGLESContext(u32 width, u32 height, SDL_Surface* surface)
{
	platform::SGLESContextParams context;
	context.width = width;
	context.height = height;
	context.depthBits = CreationParams.ZBufferBits;
	context.stencil = CreationParams.Stencilbuffer;
	context.vsync = CreationParams.Vsync;
	context.picture = Picture;
	context.smooth = getWindowOptions().Smooth;
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (surface && SDL_GetWMInfo(&info) == 1 && info.subsystem == SDL_SYSWM_X11)
	{
		context.nativeDisplay = info.info.x11.display;
		context.nativeWindow = info.info.x11.window;
	}
	const bool window = context.nativeWindow != 0;
	// A window just mapped on a busy X server is sometimes refused at first: try again.
	for (u32 attempt = 1;; ++attempt)
	{
		if (platform::createGLESContext(context))
		{
			Offscreen = platform::isGLESContextOffscreen();
			return true;
		}
		if (!window || attempt == k_contextAttempts)
			break;
		SDL_Delay(k_contextRetryMs);
	}
	recordStartupFailure("GL ES context (EGL)", platform::getGLESContextError());
	return false;
}

u32 quarterTurnsForOrientation(s32 orientation)
{
	switch (orientation)
	{
	case 1:
		return 3;
	case 2:
		return 2;
	case 3:
		return 1;
	default:
		return 0;
	}
}

SDL_Surface* CZadDeviceSDL::openWindow(u32 width, u32 height)
{
	if (Offscreen)
		return SDL_SetVideoMode(static_cast<int>(width), static_cast<int>(height), 0, 0);
	const SWindowOptions& options = getWindowOptions();
	const u32 turns = options.Portrait ? 0 : quarterTurnsForOrientation(PDL_GetOrientation());
	const u32 turnedWidth = turns % 2 ? height : width;
	const u32 turnedHeight = turns % 2 ? width : height;
	u32 scale = options.Scale;
	if (scale == 0)
	{
		// Before the first video mode SDL reports the desktop's own size.
		const SDL_VideoInfo* info = SDL_GetVideoInfo();
		scale = info && info->current_w > 0 && info->current_h > 0
		            ? chooseWindowScale(turnedWidth, turnedHeight, static_cast<u32>(info->current_w),
		                                static_cast<u32>(info->current_h))
		            : 1;
	}
	const u32 windowWidth = turnedWidth * scale;
	const u32 windowHeight = turnedHeight * scale;
	Picture = platform::fitPicture(width, height, turns, windowWidth, windowHeight);
	// Structure events of the window tell when it is destroyed from outside.
	SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
	SDL_Surface* surface =
	    SDL_SetVideoMode(static_cast<int>(windowWidth), static_cast<int>(windowHeight), 0, SDL_RESIZABLE);
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (surface && SDL_GetWMInfo(&info) == 1 && info.subsystem == SDL_SYSWM_X11)
	{
		g_windowDisplays[0] = info.info.x11.display;
		g_windowDisplays[1] = info.info.x11.gfxdisplay;
		XSetIOErrorHandler(onXConnectionLost);
		for (Display* display : g_windowDisplays)
			if (display)
				XSetIOErrorExitHandler(display, goOnWithoutTheConnection, nullptr);
		g_windowConnectionFd = ConnectionNumber(info.info.x11.display);
		watchForLoss(isWindowServerGone, "because its X server went away");
	}
	return surface;
}

bool CZadDeviceSDL::createWindow(u32 width, u32 height)
{
	if (Close)
		return false;

	SDL_GL_SetAttribute(static_cast<SDL_GLattr>(k_glesVersionAttribute), 1);
	SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);

	// The phone is held in landscape; the window shows its frame upright for that hold.
	PDL_SetOrientation(3);
	// Desktop SDL 1.2 can only make desktop GL contexts, so the window is a plain one and the
	// GL ES context comes from EGL on it (or off-screen where there is no window system).
	SDL_Surface* surface = openWindow(width, height);
	if (!surface)
	{
		// Drawing goes on off-screen; the line tells why there is no window.
		std::fprintf(stderr, "SDL error: %s\n", SDL_GetError());
	}

	SDL_WM_SetCaption("Thornvale", nullptr);
	PDL_NotifyMusicPlaying(true);
	PDL_BannerMessagesEnable(false);
	SDL_WM_SetCaption("Mirefall SDL", nullptr);

	if (CreationParams.DriverType == video::EDT_OGLES1)
		OwnsGLESContext = createGLESContext(width, height, surface);
	return true;
}

void CZadDeviceSDL::resizeWindow(u32 width, u32 height)
{
	if (Offscreen || WindowLost || width == 0 || height == 0)
		return;
	// SDL 1.2 keeps the same X window (and so the GL ES surface on it) when only the size
	// changes; without the new mode its pointer positions would stop at the old size.
	if (!SDL_SetVideoMode(static_cast<int>(width), static_cast<int>(height), 0, SDL_RESIZABLE))
		return;
	Picture = platform::fitPicture(Picture.frameWidth, Picture.frameHeight, Picture.quarterTurns, width, height);
	platform::setGLESPicture(Picture);
}

void CZadDeviceSDL::handleWindowSystemEvent(const SDL_Event& event)
{
	if (!event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
		return;
	const XEvent& x = event.syswm.msg->event.xevent;
	if (x.type != DestroyNotify)
		return;
	SDL_SysWMinfo info;
	SDL_VERSION(&info.version);
	if (SDL_GetWMInfo(&info) != 1)
		return;
	if (x.xdestroywindow.window != info.info.x11.wmwindow && x.xdestroywindow.window != info.info.x11.window)
		return;
	os::Printer::log("The game's window was closed from outside: the game ends.", ELL_WARNING);
	XSetErrorHandler(ignoreErrorsOnTheLostWindow);
	WindowLost = true;
	Close = true;
}

void CZadDeviceSDL::createDriver()
{
	switch (CreationParams.DriverType)
	{
	case video::EDT_NULL:
		VideoDriver = video::createNullDriver(FileSystem, CreationParams.WindowSize);
		break;
	case video::EDT_OGLES1:
		if (OwnsGLESContext)
			VideoDriver = video::createOpenGLES1Driver(CreationParams, FileSystem);
		if (OwnsGLESContext && !VideoDriver)
			recordStartupFailure("GL ES 1 driver", "the driver could not be made on the context");
		break;
	default:
		if (CreationParams.DriverType == 16 || CreationParams.DriverType == 24)
			os::Printer::log("This driver is not available in SDL.", ELL_ERROR);
		else
			os::Printer::log("Unable to create video driver of unknown type.", ELL_ERROR);
		break;
	}
}

void CZadDeviceSDL::createKeyMap()
{
	// Keys are ignored by the event pump; the map only records the platform's key symbols.
	const SKeyMap keys[] = {{SDLK_LEFT, 0x25}, {SDLK_UP, 0x26}, {SDLK_RIGHT, 0x27}, {SDLK_DOWN, 0x28},
	                        {SDLK_RETURN, 0x0D}, {SDLK_ESCAPE, 0x1B}, {SDLK_SPACE, 0x20}, {SDLK_BACKSPACE, 0x08}};
	KeyMap.reallocate(105);
	for (const SKeyMap& key : keys)
		KeyMap.push_back(key);
	KeyMap.sort();
}

s32 CZadDeviceSDL::orientation() const
{
	return VideoDriver ? static_cast<s32>(VideoDriver->getOrthoOrientation()) : 0;
}

void CZadDeviceSDL::mapMouseByOrientation(u16& x, u16& y) const
{
	const u16 W = static_cast<u16>(CreationParams.WindowSize.Width);
	const u16 H = static_cast<u16>(CreationParams.WindowSize.Height);
	const u16 ox = x;
	const u16 oy = y;
	switch (orientation())
	{
	case 1:
		x = static_cast<u16>(H - oy);
		y = ox;
		break;
	case 2:
		x = static_cast<u16>(W - ox);
		y = static_cast<u16>(H - oy);
		break;
	case 3:
		x = oy;
		y = static_cast<u16>(W - ox);
		break;
	default:
		break;
	}
}

void CZadDeviceSDL::mapWindowToPhone(u16& x, u16& y) const
{
	// Only a presented window shows the frame turned or scaled; without one (off-screen, or a
	// driver that opens no window) the points are the frame's own, as they always were.
	if (!platform::isGLESFramePresented())
		return;
	int fx = 0, fy = 0;
	platform::windowToFrame(Picture, x, y, fx, fy);
	x = static_cast<u16>(fx);
	y = static_cast<u16>(fy);
}

void CZadDeviceSDL::postMouseEvent(u32 finger, s32 x, s32 y, EMOUSE_INPUT_EVENT code)
{
	SEvent event;
	event.EventType = EET_MOUSE_INPUT_EVENT;
	event.InputIndex = static_cast<s32>(finger);
	event.MouseInput.X = x;
	event.MouseInput.Y = y;
	event.MouseInput.Wheel = 0.f;
	event.MouseInput.Event = code;
	postEventFromUser(event);
}

bool CZadDeviceSDL::run()
{
	os::Timer::tick();
	// Before the frame is drawn: the GL driver's present on a lost connection may never return.
	if (g_xConnectionLost || isWindowServerGone())
	{
		WindowLost = true;
		Close = true;
	}
	// Also when SDL's queue had not started when the signal came, and so never got its event.
	if (getQuitSignal() != 0)
		Close = true;

	SDL_Event sdlEvent;
	while (!Close && SDL_PollEvent(&sdlEvent))
	{
		switch (sdlEvent.type)
		{
		case SDL_ACTIVEEVENT:
			// The phone's panel never loses the pointer; on a desktop the pointer leaving the
			// window is no loss of activation, or the game would pause whenever it did.
			if ((sdlEvent.active.state & (SDL_APPINPUTFOCUS | SDL_APPACTIVE)) == 0)
				break;
			WindowActive = sdlEvent.active.gain != 0;
			if (!WindowActive)
				g_toOpenIGM = 1;
			break;
		case SDL_MOUSEMOTION:
		{
			// Finger tables downstream hold 8 entries; other fingers are not passed on.
			if (sdlEvent.motion.which >= MaxFingers)
				break;
			u16 x = sdlEvent.motion.x;
			u16 y = sdlEvent.motion.y;
			mapWindowToPhone(x, y);
			mapMouseByOrientation(x, y);
			MouseX = x;
			MouseY = y;
			postMouseEvent(sdlEvent.motion.which, x, y, EMIE_MOUSE_MOVED);
			break;
		}
		case SDL_MOUSEBUTTONDOWN:
		case SDL_MOUSEBUTTONUP:
		{
			if (sdlEvent.button.which >= MaxFingers)
				break;
			u16 x = sdlEvent.button.x;
			u16 y = sdlEvent.button.y;
			mapWindowToPhone(x, y);
			mapMouseByOrientation(x, y);
			const bool pressed = sdlEvent.type == SDL_MOUSEBUTTONDOWN;
			postMouseEvent(sdlEvent.button.which, x, y, pressed ? EMIE_LMOUSE_PRESSED_DOWN : EMIE_LMOUSE_LEFT_UP);
			// One call per tap, so that sequences of different squares can complete.
			if (pressed)
				touchCheatUpdate(x, y);
			break;
		}
		case SDL_VIDEORESIZE:
			resizeWindow(static_cast<u32>(sdlEvent.resize.w), static_cast<u32>(sdlEvent.resize.h));
			break;
		case SDL_SYSWMEVENT:
			handleWindowSystemEvent(sdlEvent);
			break;
		case SDL_QUIT:
			Close = true;
			return false;
		default:
			break;
		}
	}
	return !Close;
}

void CZadDeviceSDL::yield()
{
	SDL_Delay(1);
}

void CZadDeviceSDL::sleep(u32 timeMs, bool pauseTimer)
{
	const bool wasStopped = Timer ? Timer->isStopped() : true;
	if (pauseTimer && !wasStopped)
	{
		Timer->stop();
		SDL_Delay(timeMs);
		Timer->start();
		return;
	}
	SDL_Delay(timeMs);
}

void CZadDeviceSDL::setWindowCaption(const wchar_t* text)
{
	core::stringc narrow;
	for (const wchar_t* p = text; p && *p; ++p)
		narrow += static_cast<c8>(*p & 0xFF);
	SDL_WM_SetCaption(narrow.c_str(), narrow.c_str());
}

video::ECOLOR_FORMAT CZadDeviceSDL::getColorFormat() const
{
	if (!Screen)
		return CZadDeviceStub::getColorFormat();
	const SDL_PixelFormat* format = Screen->format;
	if (format->BitsPerPixel == 16)
		return format->Amask != 0 ? video::ECF_A1R5G5B5 : video::ECF_R5G6B5;
	return format->Amask != 0 ? video::ECF_A8R8G8B8 : video::ECF_R8G8B8;
}

void CZadDeviceSDL::setResizeAble(bool resize)
{
	if (resize == Resizable)
		return;
	if (resize)
		SDL_Flags |= SDL_RESIZABLE;
	else
		SDL_Flags &= ~static_cast<u32>(SDL_RESIZABLE);
	if (Screen)
		SDL_FreeSurface(Screen);
	Screen = SDL_SetVideoMode(static_cast<int>(Width), static_cast<int>(Height), CreationParams.Bits,
	                          SDL_Flags & ~static_cast<u32>(SDL_OPENGL));
	Resizable = resize;
}

video::IVideoModeList* CZadDeviceSDL::getVideoModeList()
{
	if (VideoModeList.getVideoModeCount() != 0)
		return &VideoModeList;
	const SDL_VideoInfo* info = SDL_GetVideoInfo();
	if (!info)
		return &VideoModeList;
	SDL_Rect** modes = SDL_ListModes(info->vfmt, SDL_Flags & ~static_cast<u32>(SDL_OPENGL));
	if (!modes)
		return &VideoModeList;
	if (modes == reinterpret_cast<SDL_Rect**>(-1))
	{
		os::Printer::log("All modes available.\n", ELL_INFORMATION);
		return &VideoModeList;
	}
	for (s32 i = 0; modes[i]; ++i)
		VideoModeList.addMode(core::dimension2d<s32>(modes[i]->w, modes[i]->h), info->vfmt->BitsPerPixel);
	return &VideoModeList;
}

bool CZadDeviceSDL::present(video::IImage* surface, void*, core::rect<s32>* src)
{
	if (!surface)
		return false;
	SDL_Surface* screen = SDL_GetVideoSurface();
	void* pixels = surface->lock();
	const core::dimension2d<s32>& size = surface->getDimension();
	SDL_Surface* image = SDL_CreateRGBSurfaceFrom(pixels, size.Width, size.Height,
	                                             static_cast<int>(surface->getBitsPerPixel()),
	                                             static_cast<int>(surface->getPitch()), surface->getRedMask(),
	                                             surface->getGreenMask(), surface->getBlueMask(), 0);
	if (image && screen)
	{
		if (src)
		{
			SDL_Rect rect;
			rect.x = static_cast<Sint16>(src->UpperLeftCorner.X);
			rect.y = static_cast<Sint16>(src->UpperLeftCorner.Y);
			rect.w = static_cast<Uint16>(src->getWidth());
			rect.h = static_cast<Uint16>(src->getHeight());
			SDL_BlitSurface(image, &rect, screen, nullptr);
		}
		else
		{
			SDL_BlitSurface(image, nullptr, screen, nullptr);
		}
		SDL_UpdateRect(screen, 0, 0, static_cast<Uint32>(size.Width), static_cast<Uint32>(size.Height));
	}
	if (image)
		SDL_FreeSurface(image);
	surface->unlock();
	return true;
}

void CZadDeviceSDL::CCursorControl::setVisible(bool visible)
{
	IsVisible = visible;
	SDL_ShowCursor(visible ? 1 : 0);
}

void CZadDeviceSDL::CCursorControl::setPosition(f32 x, f32 y)
{
	setPosition(static_cast<s32>(x * Device->Width), static_cast<s32>(y * Device->Height));
}

void CZadDeviceSDL::CCursorControl::setPosition(s32 x, s32 y)
{
	SDL_WarpMouse(static_cast<Uint16>(x), static_cast<Uint16>(y));
}

void CZadDeviceSDL::CCursorControl::updateCursorPos()
{
	s32 x = Device->MouseX;
	s32 y = Device->MouseY;
	const s32 w = static_cast<s32>(Device->Width);
	const s32 h = static_cast<s32>(Device->Height);
	x = x < 0 ? 0 : (x > w ? w : x);
	y = y < 0 ? 0 : (y > h ? h : y);
	CursorPos = core::position2d<s32>(x, y);
}

core::position2d<s32> CZadDeviceSDL::CCursorControl::getPosition()
{
	updateCursorPos();
	return CursorPos;
}

core::position2d<f32> CZadDeviceSDL::CCursorControl::getRelativePosition()
{
	updateCursorPos();
	return core::position2d<f32>(CursorPos.X / static_cast<f32>(Device->Width),
	                             CursorPos.Y / static_cast<f32>(Device->Height));
}

DozazeviDevice* createDeviceEx(const SDozazeviCreationParameters& params)
{
	g_startupFailure[0] = 0;
	CZadDeviceSDL* device = new CZadDeviceSDL(params);
	if (!device->getVideoDriver() && params.DriverType != video::EDT_NULL)
	{
		device->drop();
		return nullptr;
	}
	return device;
}

DozazeviDevice* createDevice(video::E_DRIVER_TYPE deviceType, const core::dimension2d<s32>& windowSize, u32 bits,
                             bool fullscreen, bool stencilbuffer, bool vsync, IEventReceiver* receiver)
{
	SDozazeviCreationParameters params;
	params.DriverType = deviceType;
	params.WindowSize = windowSize;
	params.Bits = static_cast<u8>(bits);
	params.Fullscreen = fullscreen;
	params.Stencilbuffer = stencilbuffer;
	params.Vsync = vsync;
	params.EventReceiver = receiver;
	return createDeviceEx(params);
}
} // namespace zad
