#pragma once
// The one engine device: SDL 1.2 window and event pump, the GL ES context from EGL, and the
// phone's touches turned into rotated engine mouse events carrying their finger index.
// On a desktop the window shows the phone's frame upright for the way the phone is held
// (turned, scaled, fitted into a resized window); a pointer at a window point touches the
// phone's point under it.
#include "CZadDeviceStub.h"
#include "ICursorControl.h"
#include "IImagePresenter.h"
#include "PictureGeometry.h"
#include "zadArray.h"

struct SDL_Surface;
union SDL_Event;

//! Raised when the window loses activation; the main loop reads and clears it.
extern zad::u8 g_toOpenIGM;

namespace zad
{
class CZadDeviceSDL : public CZadDeviceStub, public video::IImagePresenter
{
public:
	explicit CZadDeviceSDL(const SDozazeviCreationParameters& params);
	~CZadDeviceSDL() override;

	bool run() override;
	void yield() override;
	void sleep(u32 timeMs, bool pauseTimer = false) override;
	void setWindowCaption(const wchar_t* text) override;
	bool isWindowActive() const override { return WindowActive; }
	bool isWindowFocused() const override { return WindowActive; }
	bool isWindowMinimized() const override { return false; }
	video::ECOLOR_FORMAT getColorFormat() const override;
	void closeDevice() override { Close = true; }
	void setResizeAble(bool resize = false) override;
	video::IVideoModeList* getVideoModeList() override;
	bool present(video::IImage* surface, void* windowId = nullptr, core::rect<s32>* src = nullptr) override;

	//! The orientation mapping of touches, on one coordinate pair in place.
	void mapMouseByOrientation(u16& x, u16& y) const;

	//! The phone's point under the window's point, in place (the same point off-screen).
	void mapWindowToPhone(u16& x, u16& y) const;

	//! How the phone's frame lies in the window.
	const platform::SPictureGeometry& getPicture() const { return Picture; }

	//! True once the window was destroyed by someone else than the game; the device is closed.
	bool isWindowLost() const { return WindowLost; }

	//! Touch positions of this many fingers at most are passed on; the input's tables hold 8.
	static constexpr u32 MaxFingers = 8;

	//! True when the device draws into an off-screen surface (no window).
	bool isOffscreen() const { return Offscreen; }

private:
	struct SKeyMap
	{
		s32 SDLKey;
		s32 Win32Key;
		bool operator<(const SKeyMap& other) const { return SDLKey < other.SDLKey; }
	};

	class CCursorControl : public gui::ICursorControl
	{
	public:
		explicit CCursorControl(CZadDeviceSDL* device) : Device(device), CursorPos(0, 0), IsVisible(true) {}
		void setVisible(bool visible) override;
		bool isVisible() const override { return IsVisible; }
		void setPosition(const core::position2d<f32>& pos) override { setPosition(pos.X, pos.Y); }
		void setPosition(f32 x, f32 y) override;
		void setPosition(const core::position2d<s32>& pos) override { setPosition(pos.X, pos.Y); }
		void setPosition(s32 x, s32 y) override;
		core::position2d<s32> getPosition() override;
		core::position2d<f32> getRelativePosition() override;
		void setReferenceRect(core::rect<s32>*) override {}

	private:
		void updateCursorPos();

		CZadDeviceSDL* Device;
		core::position2d<s32> CursorPos;
		bool IsVisible;
	};

	bool initVideo();
	bool initVideoDriver(const c8* name);
	bool createGLESContext(u32 width, u32 height, SDL_Surface* surface);
	bool createWindow(u32 width, u32 height);
	SDL_Surface* openWindow(u32 width, u32 height);
	void resizeWindow(u32 width, u32 height);
	void handleWindowSystemEvent(const SDL_Event& event);
	void createDriver();
	void createKeyMap();
	void postMouseEvent(u32 finger, s32 x, s32 y, EMOUSE_INPUT_EVENT code);
	s32 orientation() const;

	SDL_Surface* Screen;
	u32 SDL_Flags;
	s32 MouseX, MouseY;
	u32 Width, Height;
	bool Close;
	bool Resizable;
	bool WindowActive;
	bool WindowMinimized;
	bool OwnsGLESContext;
	bool Offscreen;
	bool WindowLost;
	platform::SPictureGeometry Picture;
	core::array<SKeyMap> KeyMap;
};

//! The SDL video driver the device uses: "x11" for a window on the X display named by
//! display, "dummy" (off-screen) when requested, when no display is named, or when the
//! display cannot be opened. SDL's text-mode and console drivers are never chosen.
enum E_DISPLAY_CHOICE
{
	EDC_X11_WINDOW,
	EDC_OFFSCREEN
};
//! The first choice from SDL_VIDEODRIVER (requested, may be null) and DISPLAY (may be null).
E_DISPLAY_CHOICE chooseDisplay(const c8* requestedDriver, const c8* display);

//! Counter-clockwise quarter turns that show the phone's frame upright in a window for the
//! phone's orientation (0 to 3, as set with PDL_SetOrientation).
u32 quarterTurnsForOrientation(s32 orientation);

//! True once the X server has ended the game's connection (its window killed from outside):
//! nothing may use the connection again, the libraries' own clean-up at exit included.
bool isDisplayConnectionLost();

//! What made the last device creation fail (the step and the SDL or EGL error), "" if none.
const c8* getDeviceStartupFailure();

//! Creates the device for the record; null when a driver was asked for and none could be made.
DozazeviDevice* createDeviceEx(const SDozazeviCreationParameters& params);
DozazeviDevice* createDevice(video::E_DRIVER_TYPE deviceType = video::EDT_OGLES1,
                             const core::dimension2d<s32>& windowSize = core::dimension2d<s32>(320, 480),
                             u32 bits = 16, bool fullscreen = false, bool stencilbuffer = false, bool vsync = false,
                             IEventReceiver* receiver = nullptr);
} // namespace zad
