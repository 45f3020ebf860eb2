#include "GLESContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES/gl.h>
#include <GLES/glext.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <thread>

namespace zad
{
namespace platform
{
namespace
{
using SwapClock = std::chrono::steady_clock;

// The framebuffer object entry points, from EGL (GL ES 1 libraries need not export them).
struct SFramebufferCalls
{
	PFNGLGENFRAMEBUFFERSOESPROC genFramebuffers = nullptr;
	PFNGLBINDFRAMEBUFFEROESPROC bindFramebuffer = nullptr;
	PFNGLDELETEFRAMEBUFFERSOESPROC deleteFramebuffers = nullptr;
	PFNGLFRAMEBUFFERTEXTURE2DOESPROC framebufferTexture2D = nullptr;
	PFNGLGENRENDERBUFFERSOESPROC genRenderbuffers = nullptr;
	PFNGLBINDRENDERBUFFEROESPROC bindRenderbuffer = nullptr;
	PFNGLDELETERENDERBUFFERSOESPROC deleteRenderbuffers = nullptr;
	PFNGLRENDERBUFFERSTORAGEOESPROC renderbufferStorage = nullptr;
	PFNGLFRAMEBUFFERRENDERBUFFEROESPROC framebufferRenderbuffer = nullptr;
	PFNGLCHECKFRAMEBUFFERSTATUSOESPROC checkFramebufferStatus = nullptr;
};

//! The frame drawn off-screen for a window, and the context that draws it into the window.
struct SPresentedFrame
{
	SFramebufferCalls gl;
	EGLContext presenter = EGL_NO_CONTEXT;
	GLuint framebuffer = 0;
	GLuint texture = 0;
	GLuint depth = 0;
	unsigned int textureWidth = 0;
	unsigned int textureHeight = 0;
	SPictureGeometry picture;
	bool smooth = false;
	//! The picture changed since the presenter last drew: its viewport and corners are set anew.
	bool placed = false;
	//! Triangle strip of the picture (top left, bottom left, top right, bottom right) in the
	//! viewport, and the frame's texture point at each corner.
	GLfloat corners[8] = {-1, 1, -1, -1, 1, 1, 1, -1};
	GLfloat texels[8] = {};
};

struct SEGLState
{
	EGLDisplay display = EGL_NO_DISPLAY;
	EGLSurface surface = EGL_NO_SURFACE;
	EGLContext context = EGL_NO_CONTEXT;
	bool offscreen = false;
	bool paced = false;
	unsigned int width = 0;
	unsigned int height = 0;
	//! The earliest time the next paced swap may return.
	SwapClock::time_point nextSwap;
	//! Null on an off-screen surface: the game draws straight into it.
	SPresentedFrame* frame = nullptr;
};

SEGLState g_egl;
IPrePresentHook* g_prePresentHook = nullptr;
char g_lastError[192] = "";

const struct
{
	EGLint code;
	const char* name;
} k_eglErrors[] = {
	{EGL_SUCCESS, "EGL_SUCCESS"},
	{EGL_NOT_INITIALIZED, "EGL_NOT_INITIALIZED"},
	{EGL_BAD_ACCESS, "EGL_BAD_ACCESS"},
	{EGL_BAD_ALLOC, "EGL_BAD_ALLOC"},
	{EGL_BAD_ATTRIBUTE, "EGL_BAD_ATTRIBUTE"},
	{EGL_BAD_CONFIG, "EGL_BAD_CONFIG"},
	{EGL_BAD_CONTEXT, "EGL_BAD_CONTEXT"},
	{EGL_BAD_CURRENT_SURFACE, "EGL_BAD_CURRENT_SURFACE"},
	{EGL_BAD_DISPLAY, "EGL_BAD_DISPLAY"},
	{EGL_BAD_MATCH, "EGL_BAD_MATCH"},
	{EGL_BAD_NATIVE_PIXMAP, "EGL_BAD_NATIVE_PIXMAP"},
	{EGL_BAD_NATIVE_WINDOW, "EGL_BAD_NATIVE_WINDOW"},
	{EGL_BAD_PARAMETER, "EGL_BAD_PARAMETER"},
	{EGL_BAD_SURFACE, "EGL_BAD_SURFACE"},
	{EGL_CONTEXT_LOST, "EGL_CONTEXT_LOST"},
};

// Records the failed step with the pending EGL error (which reading clears) and writes it on
// standard error, so that a failure names its cause even when nobody asks for it later.
void logEGLFailure(const char* what, bool offscreen)
{
	const EGLint code = eglGetError();
	std::snprintf(g_lastError, sizeof(g_lastError), "%s failed (0x%04x %s) on the %s", what,
	              static_cast<unsigned>(code), eglErrorName(static_cast<unsigned>(code)),
	              offscreen ? "off-screen surface" : "X11 window");
	std::fprintf(stderr, "EGL error: %s\n", g_lastError);
}

// Whether a space-separated extension list names the extension as a whole word.
bool listsExtension(const char* list, const char* name)
{
	if (!list)
		return false;
	const size_t n = std::strlen(name);
	for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name))
	{
		if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == 0))
			return true;
	}
	return false;
}

bool hasClientExtension(const char* name)
{
	return listsExtension(eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS), name);
}

EGLDisplay openDisplay(void* nativeDisplay, bool offscreen)
{
	// The platform is named explicitly where EGL allows it, so that the choice does not
	// depend on EGL_PLATFORM in the environment.
	if (hasClientExtension("EGL_EXT_platform_base"))
	{
		auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
		    eglGetProcAddress("eglGetPlatformDisplayEXT"));
		if (getPlatformDisplay)
		{
			if (offscreen && hasClientExtension("EGL_MESA_platform_surfaceless"))
				return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
			if (!offscreen && hasClientExtension("EGL_EXT_platform_x11"))
				return getPlatformDisplay(EGL_PLATFORM_X11_EXT, nativeDisplay, nullptr);
		}
	}
	return eglGetDisplay(offscreen ? EGL_DEFAULT_DISPLAY : reinterpret_cast<EGLNativeDisplayType>(nativeDisplay));
}

// Prefers exact 8-bit channels (so that pixels read back are the pixels drawn), then any
// GL ES 1 configuration with enough depth.
bool chooseConfig(EGLDisplay display, const SGLESContextParams& params, bool offscreen, EGLConfig& out)
{
	const EGLint attributes[] = {EGL_SURFACE_TYPE,
	                             offscreen ? EGL_PBUFFER_BIT : EGL_WINDOW_BIT,
	                             EGL_RENDERABLE_TYPE,
	                             EGL_OPENGL_ES_BIT,
	                             EGL_RED_SIZE,
	                             5,
	                             EGL_GREEN_SIZE,
	                             6,
	                             EGL_BLUE_SIZE,
	                             5,
	                             EGL_DEPTH_SIZE,
	                             static_cast<EGLint>(params.depthBits),
	                             EGL_STENCIL_SIZE,
	                             params.stencil ? 1 : 0,
	                             EGL_NONE};
	EGLConfig configs[64];
	EGLint count = 0;
	if (!eglChooseConfig(display, attributes, configs, 64, &count) || count <= 0)
		return false;
	out = configs[0];
	for (EGLint i = 0; i < count; ++i)
	{
		EGLint r = 0, g = 0, b = 0;
		eglGetConfigAttrib(display, configs[i], EGL_RED_SIZE, &r);
		eglGetConfigAttrib(display, configs[i], EGL_GREEN_SIZE, &g);
		eglGetConfigAttrib(display, configs[i], EGL_BLUE_SIZE, &b);
		if (r == 8 && g == 8 && b == 8)
		{
			out = configs[i];
			break;
		}
	}
	return true;
}

bool hasGLExtension(const char* name)
{
	return listsExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

template <typename T> bool loadCall(T& call, const char* name)
{
	call = reinterpret_cast<T>(eglGetProcAddress(name));
	return call != nullptr;
}

bool loadFramebufferCalls(SFramebufferCalls& gl)
{
	return loadCall(gl.genFramebuffers, "glGenFramebuffersOES") &&
	       loadCall(gl.bindFramebuffer, "glBindFramebufferOES") &&
	       loadCall(gl.deleteFramebuffers, "glDeleteFramebuffersOES") &&
	       loadCall(gl.framebufferTexture2D, "glFramebufferTexture2DOES") &&
	       loadCall(gl.genRenderbuffers, "glGenRenderbuffersOES") &&
	       loadCall(gl.bindRenderbuffer, "glBindRenderbufferOES") &&
	       loadCall(gl.deleteRenderbuffers, "glDeleteRenderbuffersOES") &&
	       loadCall(gl.renderbufferStorage, "glRenderbufferStorageOES") &&
	       loadCall(gl.framebufferRenderbuffer, "glFramebufferRenderbufferOES") &&
	       loadCall(gl.checkFramebufferStatus, "glCheckFramebufferStatusOES");
}

unsigned int nextPowerOfTwo(unsigned int n)
{
	unsigned int p = 1;
	while (p < n && p < 0x80000000u)
		p <<= 1;
	return p;
}

void recordFailure(const char* what)
{
	std::snprintf(g_lastError, sizeof(g_lastError), "%s", what);
	std::fprintf(stderr, "GL ES error: %s\n", g_lastError);
}

// The frame's texture and depth as a framebuffer object of the game's context, left bound:
// every frame the game draws lands there. Called with the game's context current.
bool createFrame(SPresentedFrame& frame, const SGLESContextParams& params)
{
	if (!hasGLExtension("GL_OES_framebuffer_object") || !loadFramebufferCalls(frame.gl))
	{
		recordFailure("the frame cannot be drawn off-screen for the window: no GL_OES_framebuffer_object");
		return false;
	}
	// A texture of the frame's own size where GL ES allows it, else the next powers of two with
	// the frame in their lower left corner.
	const bool npot = hasGLExtension("GL_OES_texture_npot") || hasGLExtension("GL_ARB_texture_non_power_of_two");
	frame.textureWidth = npot ? params.width : nextPowerOfTwo(params.width);
	frame.textureHeight = npot ? params.height : nextPowerOfTwo(params.height);
	const SFramebufferCalls& gl = frame.gl;

	glGenTextures(1, &frame.texture);
	glBindTexture(GL_TEXTURE_2D, frame.texture);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
	// No alpha, like the phone's screen: the window gets opaque pixels whatever the game blends.
	glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, static_cast<GLsizei>(frame.textureWidth),
	             static_cast<GLsizei>(frame.textureHeight), 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
	glBindTexture(GL_TEXTURE_2D, 0);

	const bool packed = params.stencil && hasGLExtension("GL_OES_packed_depth_stencil");
	if (params.stencil && !packed)
		std::fprintf(stderr, "GL ES: the window's frame has no stencil buffer (no GL_OES_packed_depth_stencil)\n");
	const GLenum depthFormat = packed ? GL_DEPTH24_STENCIL8_OES
	                           : params.depthBits > 16 && hasGLExtension("GL_OES_depth24") ? GL_DEPTH_COMPONENT24_OES
	                                                                                          : GL_DEPTH_COMPONENT16_OES;
	gl.genRenderbuffers(1, &frame.depth);
	gl.bindRenderbuffer(GL_RENDERBUFFER_OES, frame.depth);
	gl.renderbufferStorage(GL_RENDERBUFFER_OES, depthFormat, static_cast<GLsizei>(frame.textureWidth),
	                       static_cast<GLsizei>(frame.textureHeight));
	gl.bindRenderbuffer(GL_RENDERBUFFER_OES, 0);

	gl.genFramebuffers(1, &frame.framebuffer);
	gl.bindFramebuffer(GL_FRAMEBUFFER_OES, frame.framebuffer);
	gl.framebufferTexture2D(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, frame.texture, 0);
	gl.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES, frame.depth);
	if (packed)
		gl.framebufferRenderbuffer(GL_FRAMEBUFFER_OES, GL_STENCIL_ATTACHMENT_OES, GL_RENDERBUFFER_OES, frame.depth);
	const GLenum status = gl.checkFramebufferStatus(GL_FRAMEBUFFER_OES);
	if (status != GL_FRAMEBUFFER_COMPLETE_OES)
	{
		char what[128];
		std::snprintf(what, sizeof(what), "the window's frame is not a complete framebuffer (status 0x%04x)",
		              static_cast<unsigned>(status));
		recordFailure(what);
		return false;
	}
	glViewport(0, 0, static_cast<GLsizei>(params.width), static_cast<GLsizei>(params.height));
	glClearColor(0.f, 0.f, 0.f, 1.f);
	glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
	return true;
}

// Releases the frame's objects; called with the game's context current.
void releaseFrame(SPresentedFrame& frame)
{
	const SFramebufferCalls& gl = frame.gl;
	if (frame.framebuffer && gl.deleteFramebuffers)
	{
		gl.bindFramebuffer(GL_FRAMEBUFFER_OES, 0);
		gl.deleteFramebuffers(1, &frame.framebuffer);
	}
	if (frame.depth && gl.deleteRenderbuffers)
		gl.deleteRenderbuffers(1, &frame.depth);
	if (frame.texture)
		glDeleteTextures(1, &frame.texture);
	frame.framebuffer = frame.depth = frame.texture = 0;
}

// The presenter's fixed state: one texture, one textured quad, nothing else enabled. Called
// with the presenter current.
void setUpPresenter(SPresentedFrame& frame)
{
	glClearColor(0.f, 0.f, 0.f, 1.f);
	glDisable(GL_DITHER);
	glDisable(GL_DEPTH_TEST);
	glDisable(GL_BLEND);
	glEnable(GL_TEXTURE_2D);
	glBindTexture(GL_TEXTURE_2D, frame.texture);
	glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
	glMatrixMode(GL_PROJECTION);
	glLoadIdentity();
	glMatrixMode(GL_MODELVIEW);
	glLoadIdentity();
	glEnableClientState(GL_VERTEX_ARRAY);
	glEnableClientState(GL_TEXTURE_COORD_ARRAY);
	glVertexPointer(2, GL_FLOAT, 0, frame.corners);
	glTexCoordPointer(2, GL_FLOAT, 0, frame.texels);
}

// The viewport, the corners' texture points and the filter of the picture as placed. Called
// with the presenter current.
void placePicture(SPresentedFrame& frame)
{
	const SPictureGeometry& p = frame.picture;
	const bool sideways = p.quarterTurns % 2 == 1;
	const double turnedWidth = sideways ? p.frameHeight : p.frameWidth;
	const double turnedHeight = sideways ? p.frameWidth : p.frameHeight;
	const double cornerU[4] = {0, 0, turnedWidth, turnedWidth};
	const double cornerV[4] = {0, turnedHeight, 0, turnedHeight};
	for (int i = 0; i < 4; ++i)
	{
		double fx = 0, fy = 0;
		pictureToFrame(p, cornerU[i], cornerV[i], fx, fy);
		// Texture rows count from the frame's bottom.
		frame.texels[2 * i] = static_cast<GLfloat>(fx / frame.textureWidth);
		frame.texels[2 * i + 1] = static_cast<GLfloat>((p.frameHeight - fy) / frame.textureHeight);
	}
	glViewport(p.x, static_cast<GLint>(p.windowHeight) - p.y - static_cast<GLint>(p.height),
	           static_cast<GLsizei>(p.width), static_cast<GLsizei>(p.height));
	const GLint filter = frame.smooth ? GL_LINEAR : GL_NEAREST;
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
	glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
	frame.placed = true;
}

// Draws the frame into the window's back buffer with the presenter; the bars are cleared only
// when the picture leaves some.
void drawPicture(SPresentedFrame& frame)
{
	if (!frame.placed)
		placePicture(frame);
	const SPictureGeometry& p = frame.picture;
	if (p.width < p.windowWidth || p.height < p.windowHeight)
		glClear(GL_COLOR_BUFFER_BIT);
	glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// The paths of the loaded Mesa drivers ("..._dri.so").
struct SDriverPaths
{
	char paths[4][256] = {};
	int count = 0;
};

int collectDriverPath(dl_phdr_info* info, size_t, void* out)
{
	SDriverPaths& drivers = *static_cast<SDriverPaths*>(out);
	const char* const name = info->dlpi_name;
	const size_t length = name ? std::strlen(name) : 0;
	const char suffix[] = "_dri.so";
	const size_t suffixLength = sizeof(suffix) - 1;
	if (drivers.count < 4 && length > suffixLength && length < sizeof(drivers.paths[0]) &&
	    std::strcmp(name + length - suffixLength, suffix) == 0)
		std::memcpy(drivers.paths[drivers.count++], name, length + 1);
	return 0;
}

// Ends an EGL display. Mesa unloads its driver with the last display, while the driver still
// holds allocations for the process (its compiler's, its caches): kept loaded, those stay
// reachable and named. The paths are gathered first: the loader's list is locked while it is
// walked.
void terminateDisplay(EGLDisplay display)
{
	SDriverPaths drivers;
	dl_iterate_phdr(collectDriverPath, &drivers);
	for (int i = 0; i < drivers.count; ++i)
		dlopen(drivers.paths[i], RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
	eglTerminate(display);
}

bool makeCurrent(EGLContext context)
{
	return eglMakeCurrent(g_egl.display, g_egl.surface, g_egl.surface, context) == EGL_TRUE;
}

// The presentation step: the presenter draws the frame into the window's back buffer and
// swaps; then the game's context, its frame still bound, is current again. A window that can
// no longer be drawn (destroyed from outside) leaves the game drawing into its frame unseen.
void presentFrame(SPresentedFrame& frame)
{
	if (makeCurrent(frame.presenter))
	{
		drawPicture(frame);
		eglSwapBuffers(g_egl.display, g_egl.surface);
	}
	if (!makeCurrent(g_egl.context))
		eglMakeCurrent(g_egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, g_egl.context);
}

// The frame and its presenter for a window, the game's context current.
bool createPresentedFrame(void* config, const SGLESContextParams& params)
{
	SPresentedFrame* frame = new SPresentedFrame();
	g_egl.frame = frame;
	if (!createFrame(*frame, params))
		return false;
	const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
	frame->presenter = eglCreateContext(g_egl.display, static_cast<EGLConfig>(config), g_egl.context, contextAttributes);
	if (frame->presenter == EGL_NO_CONTEXT)
	{
		logEGLFailure("eglCreateContext (the window's presenter)", false);
		return false;
	}
	if (!makeCurrent(frame->presenter))
	{
		logEGLFailure("eglMakeCurrent (the window's presenter)", false);
		return false;
	}
	frame->smooth = params.smooth;
	frame->picture = params.picture;
	setUpPresenter(*frame);
	eglSwapInterval(g_egl.display, params.vsync ? 1 : 0);
	if (!makeCurrent(g_egl.context))
	{
		logEGLFailure("eglMakeCurrent (back to the game's context)", false);
		return false;
	}
	return true;
}
} // namespace

const char* eglErrorName(unsigned int code)
{
	for (const auto& e : k_eglErrors)
		if (static_cast<unsigned int>(e.code) == code)
			return e.name;
	return "unknown EGL error";
}

const char* getGLESContextError()
{
	return g_lastError;
}

bool createGLESContext(const SGLESContextParams& params)
{
	destroyGLESContext();
	g_lastError[0] = 0;

	const bool offscreen = params.nativeDisplay == nullptr || params.nativeWindow == 0;
	EGLDisplay display = openDisplay(params.nativeDisplay, offscreen);
	if (display == EGL_NO_DISPLAY)
	{
		logEGLFailure("eglGetDisplay", offscreen);
		return false;
	}
	EGLint major = 0, minor = 0;
	if (!eglInitialize(display, &major, &minor))
	{
		logEGLFailure("eglInitialize", offscreen);
		return false;
	}
	if (!eglBindAPI(EGL_OPENGL_ES_API))
	{
		logEGLFailure("eglBindAPI", offscreen);
		terminateDisplay(display);
		return false;
	}
	EGLConfig config;
	if (!chooseConfig(display, params, offscreen, config))
	{
		char what[96];
		std::snprintf(what, sizeof(what), "eglChooseConfig for GL ES 1 with %u depth bits%s", params.depthBits,
		              params.stencil ? " and a stencil buffer" : "");
		logEGLFailure(what, offscreen);
		terminateDisplay(display);
		return false;
	}

	EGLSurface surface = EGL_NO_SURFACE;
	if (offscreen)
	{
		const EGLint size[] = {EGL_WIDTH, static_cast<EGLint>(params.width), EGL_HEIGHT,
		                       static_cast<EGLint>(params.height), EGL_NONE};
		surface = eglCreatePbufferSurface(display, config, size);
	}
	else
	{
		surface = eglCreateWindowSurface(display, config, static_cast<EGLNativeWindowType>(params.nativeWindow), nullptr);
	}
	if (surface == EGL_NO_SURFACE)
	{
		logEGLFailure(offscreen ? "eglCreatePbufferSurface" : "eglCreateWindowSurface", offscreen);
		terminateDisplay(display);
		return false;
	}

	const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
	EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
	if (context == EGL_NO_CONTEXT)
	{
		logEGLFailure("eglCreateContext", offscreen);
		eglDestroySurface(display, surface);
		terminateDisplay(display);
		return false;
	}
	if (!eglMakeCurrent(display, surface, surface, context))
	{
		logEGLFailure("eglMakeCurrent", offscreen);
		eglDestroyContext(display, context);
		eglDestroySurface(display, surface);
		terminateDisplay(display);
		return false;
	}
	eglSwapInterval(display, params.vsync ? 1 : 0);

	g_egl.display = display;
	g_egl.surface = surface;
	g_egl.context = context;
	g_egl.offscreen = offscreen;
	g_egl.width = params.width;
	g_egl.height = params.height;
	g_egl.paced = offscreen || !params.vsync;
	g_egl.nextSwap = SwapClock::now();
	if (!offscreen && !createPresentedFrame(config, params))
	{
		destroyGLESContext();
		return false;
	}
	return true;
}

void setPrePresentHook(IPrePresentHook* hook)
{
	g_prePresentHook = hook;
}

IPrePresentHook* getPrePresentHook()
{
	return g_prePresentHook;
}

bool isGLESFramePresented()
{
	return g_egl.frame != nullptr;
}

void setGLESPicture(const SPictureGeometry& picture)
{
	if (!g_egl.frame)
		return;
	g_egl.frame->picture = picture;
	g_egl.frame->placed = false;
}

bool readGLESWindowPicture(unsigned char* rgba, unsigned int width, unsigned int height)
{
	SPresentedFrame* frame = g_egl.frame;
	if (!frame || !rgba || width != frame->picture.windowWidth || height != frame->picture.windowHeight)
		return false;
	if (!makeCurrent(frame->presenter))
		return false;
	drawPicture(*frame);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE, rgba);
	const bool read = glGetError() == GL_NO_ERROR;
	makeCurrent(g_egl.context);
	// GL gives the bottom row first.
	const size_t row = static_cast<size_t>(width) * 4;
	for (unsigned int y = 0; y < height / 2; ++y)
	{
		unsigned char* a = rgba + y * row;
		unsigned char* b = rgba + (height - 1 - y) * row;
		for (size_t i = 0; i < row; ++i)
		{
			const unsigned char t = a[i];
			a[i] = b[i];
			b[i] = t;
		}
	}
	return read;
}

bool hasGLESContext()
{
	return g_egl.context != EGL_NO_CONTEXT;
}

bool isGLESContextOffscreen()
{
	return g_egl.offscreen;
}

void swapGLESBuffers()
{
	if (g_egl.context == EGL_NO_CONTEXT)
		return;
	// The game's frame is complete here, still bound in the game's context: whatever must go
	// into the frame itself before the player sees it (a movie's picture) is drawn at this point.
	if (g_prePresentHook)
		g_prePresentHook->drawBeforePresent(g_egl.width, g_egl.height);
	if (g_egl.frame)
		presentFrame(*g_egl.frame);
	else
		eglSwapBuffers(g_egl.display, g_egl.surface);
	if (!g_egl.paced)
		return;
	// Frame pacing without vertical sync: a steady cadence of one swap per period; a late
	// swap restarts the cadence from now instead of letting the next frames run unpaced.
	const SwapClock::duration period = std::chrono::microseconds(k_unsyncedFrameMicroseconds);
	const SwapClock::time_point now = SwapClock::now();
	if (now < g_egl.nextSwap)
	{
		std::this_thread::sleep_until(g_egl.nextSwap);
		g_egl.nextSwap += period;
	}
	else
	{
		g_egl.nextSwap = now + period;
	}
}

void destroyGLESContext(bool windowConnectionAlive)
{
	if (g_egl.display == EGL_NO_DISPLAY)
		return;
	if (g_egl.frame)
	{
		if (eglGetCurrentContext() == g_egl.context)
			releaseFrame(*g_egl.frame);
		eglMakeCurrent(g_egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
		if (g_egl.frame->presenter != EGL_NO_CONTEXT)
			eglDestroyContext(g_egl.display, g_egl.frame->presenter);
		delete g_egl.frame;
		g_egl.frame = nullptr;
	}
	eglMakeCurrent(g_egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
	if (g_egl.context != EGL_NO_CONTEXT)
		eglDestroyContext(g_egl.display, g_egl.context);
	if (g_egl.surface != EGL_NO_SURFACE)
		eglDestroySurface(g_egl.display, g_egl.surface);
	// A window's display is ended with its context. EGL keeps one display for each X
	// connection, found again by the connection's address: left initialised, it would outlive
	// the connection its window's owner closes next, and a later connection at the same
	// address would be handed this one, with the closed connection's state (a crash or a wait
	// for a reply that never comes). The off-screen display depends on nothing that closes,
	// and stays initialised for the process; so does one whose connection is lost (ending it
	// would wait on that connection), as the process is ending then.
	if (!g_egl.offscreen && windowConnectionAlive)
		terminateDisplay(g_egl.display);
	g_egl = SEGLState();
}
} // namespace platform
} // namespace zad
