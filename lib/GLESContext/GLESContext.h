#pragma once
// The OpenGL ES 1.x context of the process, taken from EGL. Desktop SDL 1.2 cannot create
// a GL ES context itself, so the device opens its window with SDL and asks this layer for
// the context: on the window when one is given (X11), otherwise on an off-screen pbuffer of
// the frame's size (Mesa's surfaceless platform), so that drawing is real everywhere.
// Everything above this layer calls only GL ES 1.1.
//
// On a window the game still draws its frame of the phone's size: into a framebuffer object
// (GL_OES_framebuffer_object) bound in its context for good. At each swap that frame is drawn
// into the window by a second context that shares its texture, turned and scaled as the
// window shows it; the game's context and its state are never touched by the presentation.
#include "PictureGeometry.h"
#include "IPrePresentHook.h"

namespace zad
{
namespace platform
{
struct SGLESContextParams
{
	//! The frame the game draws: the off-screen surface, or the frame presented in the window.
	unsigned int width = 320;
	unsigned int height = 480;
	unsigned int depthBits = 16;
	bool stencil = false;
	//! With vertical sync the display bounds the frame rate; without it (and always on an
	//! off-screen surface) each swap waits out the rest of a 1/60 s frame, like a phone's screen.
	bool vsync = false;
	//! X11 Display* and Window of the SDL window; both null/0 for an off-screen surface.
	void* nativeDisplay = nullptr;
	unsigned long nativeWindow = 0;
	//! How the frame lies in the window (a window only).
	SPictureGeometry picture;
	//! Linear filtering of the scaled picture; nearest pixels otherwise.
	bool smooth = false;
};

//! Creates the context and makes it current. Returns false (and writes the failed step and
//! its EGL error on standard error) when no GL ES 1.x context can be had. A second call
//! replaces the first.
bool createGLESContext(const SGLESContextParams& params);

//! The step and EGL error of the last failed createGLESContext ("" after a success), e.g.
//! "eglInitialize failed (0x3001 EGL_NOT_INITIALIZED) on the X11 window".
const char* getGLESContextError();

//! The name of an EGL error code ("EGL_BAD_DISPLAY"), or "unknown EGL error".
const char* eglErrorName(unsigned int code);

//! Shortest time between two swaps of a surface without vertical sync, in microseconds.
constexpr unsigned int k_unsyncedFrameMicroseconds = 16667;

//! True while a context made by createGLESContext is current.
bool hasGLESContext();

//! True when the context draws into an off-screen surface rather than a window.
bool isGLESContextOffscreen();

//! Registers the one hook run by every swap right before the frame is shown (null: none).
//! The hook belongs to the caller and must outlive its registration.
void setPrePresentHook(IPrePresentHook* hook);
IPrePresentHook* getPrePresentHook();

//! True when the frame is drawn off-screen and presented in a window at each swap.
bool isGLESFramePresented();

//! Places the frame anew in the window (after the window was resized); only the picture's
//! geometry changes, the frame stays as it is.
void setGLESPicture(const SPictureGeometry& picture);

//! Runs the pre-present hook, then shows the frame (eglSwapBuffers; on a window, the frame drawn into it first), then, without
//! vertical sync, waits until a 1/60 s frame has passed since the previous swap. A swap that is
//! already late does not wait, and the frames after it are not hurried to make up. Harmless
//! without a context.
void swapGLESBuffers();

//! The window's picture as the next swap shows it (the frame turned, scaled, with its bars),
//! read back from GL ES as RGBA rows from the window's top; false without a presented frame
//! or when the size is not the window's. The game's context is current again afterwards.
bool readGLESWindowPicture(unsigned char* rgba, unsigned int width, unsigned int height);

//! Releases the context and its surface. A window's EGL display is ended with them, unless
//! the window's X connection is known to be lost: ending the display would wait on it.
void destroyGLESContext(bool windowConnectionAlive = true);
} // namespace platform
} // namespace zad
