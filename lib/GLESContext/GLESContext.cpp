#include "GLESContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <cstdio>
#include <cstring>

namespace zad
{
namespace platform
{
namespace
{
struct SEGLState
{
	EGLDisplay display = EGL_NO_DISPLAY;
	EGLSurface surface = EGL_NO_SURFACE;
	EGLContext context = EGL_NO_CONTEXT;
	bool offscreen = false;
};

SEGLState g_egl;

void logEGLFailure(const char* what)
{
	std::fprintf(stderr, "EGL error: %s failed (0x%04x)\n", what, static_cast<unsigned>(eglGetError()));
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

bool createGLESContext(const SGLESContextParams& params)
{
	destroyGLESContext();

	const bool offscreen = params.nativeDisplay == nullptr || params.nativeWindow == 0;
	EGLDisplay display = openDisplay(params.nativeDisplay, offscreen);
	if (display == EGL_NO_DISPLAY)
	{
		logEGLFailure("eglGetDisplay");
		return false;
	}
	EGLint major = 0, minor = 0;
	if (!eglInitialize(display, &major, &minor))
	{
		logEGLFailure("eglInitialize");
		return false;
	}
	if (!eglBindAPI(EGL_OPENGL_ES_API))
	{
		logEGLFailure("eglBindAPI");
		eglTerminate(display);
		return false;
	}
	EGLConfig config;
	if (!chooseConfig(display, params, offscreen, config))
	{
		logEGLFailure("eglChooseConfig (no GL ES 1 configuration)");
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
		logEGLFailure(offscreen ? "eglCreatePbufferSurface" : "eglCreateWindowSurface");
		eglTerminate(display);
		return false;
	}

	const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
	EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
	if (context == EGL_NO_CONTEXT)
	{
		logEGLFailure("eglCreateContext");
		eglDestroySurface(display, surface);
		eglTerminate(display);
		return false;
	}
	if (!eglMakeCurrent(display, surface, surface, context))
	{
		logEGLFailure("eglMakeCurrent");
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
	return true;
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
	if (g_egl.context != EGL_NO_CONTEXT)
		eglSwapBuffers(g_egl.display, g_egl.surface);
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
