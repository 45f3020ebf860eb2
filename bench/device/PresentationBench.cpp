// The swap of a frame at scale 3 (a 1440 x 960 window): the phone's 320 x 480 frame presented
// turned and scaled into the window (Engine), against a game drawing straight into a window of
// that size and swapping it (Reference, plain EGL). Both clear their frame first. The CPU time
// is the calling thread's, the game's thread; the difference between the two is the
// presentation step itself, printed per frame at the end.
#include "BenchBrief.h"
#include "GLESContext.h"

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <benchmark/benchmark.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
// Last: its macros (None, Bool) would rename words of the headers above.
#include <X11/Xlib.h>

using namespace zad;

namespace
{
constexpr unsigned k_windowWidth = 1440;
constexpr unsigned k_windowHeight = 960;

//! An Xvfb of the program's own and a mapped window of the scale-3 size on it.
struct SDisplay
{
	pid_t server = 0;
	Display* display = nullptr;
	Window window = 0;

	bool open()
	{
		int fds[2];
		if (pipe(fds) != 0)
			return false;
		const std::string fd = std::to_string(fds[1]);
		const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1600x1000x24", "-nolisten", "tcp",
		                      nullptr};
		if (posix_spawnp(&server, "Xvfb", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
			return false;
		close(fds[1]);
		std::string number;
		char c = 0;
		while (read(fds[0], &c, 1) == 1 && c != '\n')
			number += c;
		close(fds[0]);
		display = number.empty() ? nullptr : XOpenDisplay((":" + number).c_str());
		if (!display)
			return false;
		window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, k_windowWidth, k_windowHeight, 0, 0, 0);
		XMapWindow(display, window);
		XSync(display, False);
		return true;
	}
	~SDisplay()
	{
		if (display)
		{
			XDestroyWindow(display, window);
			XCloseDisplay(display);
		}
		if (server > 0)
		{
			kill(server, SIGTERM);
			int status = 0;
			waitpid(server, &status, 0);
		}
	}
};

SDisplay* g_display = nullptr;

void Presentation_Engine(benchmark::State& state)
{
	if (!g_display)
	{
		state.SkipWithError("no X display");
		return;
	}
	platform::SGLESContextParams params;
	params.nativeDisplay = g_display->display;
	params.nativeWindow = g_display->window;
	// Vertical sync asked for: the swap is not paced to 60 frames a second (Xvfb has no sync).
	params.vsync = true;
	params.picture = platform::fitPicture(320, 480, 1, k_windowWidth, k_windowHeight);
	if (!platform::createGLESContext(params) || !platform::isGLESFramePresented())
	{
		state.SkipWithError("no presented GL ES frame on the window");
		return;
	}
	glClearColor(0.2f, 0.4f, 0.6f, 1.f);
	for (auto _ : state)
	{
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		platform::swapGLESBuffers();
	}
	platform::destroyGLESContext();
}

void Presentation_Reference(benchmark::State& state)
{
	if (!g_display)
	{
		state.SkipWithError("no X display");
		return;
	}
	EGLDisplay display = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(g_display->display));
	EGLint major = 0, minor = 0;
	eglInitialize(display, &major, &minor);
	eglBindAPI(EGL_OPENGL_ES_API);
	const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES_BIT,
	                             EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_DEPTH_SIZE, 16, EGL_NONE};
	EGLConfig config;
	EGLint count = 0;
	if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1)
	{
		state.SkipWithError("no EGL configuration for the window");
		return;
	}
	EGLSurface surface = eglCreateWindowSurface(display, config, g_display->window, nullptr);
	const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 1, EGL_NONE};
	EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
	if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT || !eglMakeCurrent(display, surface, surface, context))
	{
		state.SkipWithError("no GL ES context on the window");
		return;
	}
	eglSwapInterval(display, 0);
	glClearColor(0.2f, 0.4f, 0.6f, 1.f);
	for (auto _ : state)
	{
		glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
		eglSwapBuffers(display, surface);
	}
	eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
	eglDestroyContext(display, context);
	eglDestroySurface(display, surface);
}

BENCHMARK(Presentation_Engine)->Unit(benchmark::kMicrosecond)->MinTime(zadbench::minTime(2.0))->Repetitions(zadbench::repetitions(3));
BENCHMARK(Presentation_Reference)->Unit(benchmark::kMicrosecond)->MinTime(zadbench::minTime(2.0))->Repetitions(zadbench::repetitions(3));

// Opens the display before the benchmarks run (the shared main runs them).
struct SOpen
{
	SOpen()
	{
		static SDisplay display;
		if (display.open())
			g_display = &display;
		else
			std::fprintf(stderr, "bench_device: no Xvfb display could be opened\n");
	}
} s_open;
} // namespace
