#include "GLESContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace zad
{
namespace platform
{
namespace
{
using SwapClock = std::chrono::steady_clock;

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

bool hasClientExtension(const char* name)
{
	const char* list = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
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
		eglTerminate(display);
		return false;
	}
	EGLConfig config;
	if (!chooseConfig(display, params, offscreen, config))
	{
		char what[96];
		std::snprintf(what, sizeof(what), "eglChooseConfig for GL ES 1 with %u depth bits%s", params.depthBits,
		              params.stencil ? " and a stencil buffer" : "");
		logEGLFailure(what, offscreen);
		eglTerminate(display);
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
		eglTerminate(display);
		return false;
	}

	const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
	EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
	if (context == EGL_NO_CONTEXT)
	{
		logEGLFailure("eglCreateContext", offscreen);
		eglDestroySurface(display, surface);
		eglTerminate(display);
		return false;
	}
	if (!eglMakeCurrent(display, surface, surface, context))
	{
		logEGLFailure("eglMakeCurrent", offscreen);
		eglDestroyContext(display, context);
		eglDestroySurface(display, surface);
		eglTerminate(display);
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
	if (g_prePresentHook)
		g_prePresentHook->drawBeforePresent(g_egl.width, g_egl.height);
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

void destroyGLESContext()
{
	if (g_egl.display == EGL_NO_DISPLAY)
		return;
	eglMakeCurrent(g_egl.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
	if (g_egl.context != EGL_NO_CONTEXT)
		eglDestroyContext(g_egl.display, g_egl.context);
	if (g_egl.surface != EGL_NO_SURFACE)
		eglDestroySurface(g_egl.display, g_egl.surface);
	// The display stays initialised for the life of the process: terminating it unloads
	// Mesa's driver while the driver still holds allocations of its own.
	g_egl = SEGLState();
}
} // namespace platform
} // namespace zad
