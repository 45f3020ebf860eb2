#include "GLESContext.h"

#include <GLES/gl.h>
#include <chrono>
#include <dlfcn.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>

using namespace zad::platform;

namespace
{
// A failed context set-up makes EGL unload Mesa's software driver; what the driver keeps for
// the process would then reach LeakSanitizer's report with no module name, past its
// suppression. Kept loaded for this program, it stays named (absent elsewhere, nothing happens).
const void* const s_pinnedDriver = dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);

struct ContextFixture : ::testing::Test
{
	void TearDown() override { destroyGLESContext(); }
};
} // namespace

TEST_F(ContextFixture, OffscreenContextIsGLES11OfTheRequestedSize)
{
	SGLESContextParams params;
	ASSERT_TRUE(createGLESContext(params));
	EXPECT_TRUE(hasGLESContext());
	EXPECT_TRUE(isGLESContextOffscreen());
	// Off-screen the game draws straight into the surface: no frame is presented anywhere.
	EXPECT_FALSE(isGLESFramePresented());
	unsigned char pixel[4];
	EXPECT_FALSE(readGLESWindowPicture(pixel, 1, 1));

	const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
	ASSERT_NE(version, nullptr);
	EXPECT_EQ(std::strncmp(version, "OpenGL ES-CM 1.", 15), 0) << version;

	GLint viewport[4] = {};
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(viewport[2], 320);
	EXPECT_EQ(viewport[3], 480);
}

TEST_F(ContextFixture, ClearedColourReadsBackExactly)
{
	ASSERT_TRUE(createGLESContext(SGLESContextParams()));
	const struct
	{
		float r, g, b;
		unsigned char expected[3];
	} cases[] = {{1, 0, 0, {255, 0, 0}}, {0, 1, 0, {0, 255, 0}}, {0, 0, 1, {0, 0, 255}}, {1, 1, 1, {255, 255, 255}}};
	for (const auto& c : cases)
	{
		glClearColor(c.r, c.g, c.b, 1.f);
		glClear(GL_COLOR_BUFFER_BIT);
		unsigned char pixel[4] = {};
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(160, 240, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
		EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
		EXPECT_EQ(pixel[0], c.expected[0]);
		EXPECT_EQ(pixel[1], c.expected[1]);
		EXPECT_EQ(pixel[2], c.expected[2]);
	}
	swapGLESBuffers();
}

TEST_F(ContextFixture, DestroyReleasesAndRecreateWorks)
{
	ASSERT_TRUE(createGLESContext(SGLESContextParams()));
	destroyGLESContext();
	EXPECT_FALSE(hasGLESContext());
	swapGLESBuffers(); // harmless without a context
	SGLESContextParams params;
	params.width = 64;
	params.height = 32;
	ASSERT_TRUE(createGLESContext(params));
	GLint viewport[4] = {};
	glGetIntegerv(GL_VIEWPORT, viewport);
	EXPECT_EQ(viewport[2], 64);
	EXPECT_EQ(viewport[3], 32);
}

TEST_F(ContextFixture, FailureNamesTheStepAndTheEGLError)
{
	ASSERT_TRUE(createGLESContext(SGLESContextParams()));
	EXPECT_STREQ("", getGLESContextError());
	SGLESContextParams params;
	params.depthBits = 99;
	testing::internal::CaptureStderr();
	EXPECT_FALSE(createGLESContext(params));
	const std::string err = testing::internal::GetCapturedStderr();
	EXPECT_FALSE(hasGLESContext());
	const std::string cause = getGLESContextError();
	EXPECT_NE(std::string::npos, cause.find("eglChooseConfig for GL ES 1 with 99 depth bits failed (0x")) << cause;
	EXPECT_NE(std::string::npos, cause.find("on the off-screen surface")) << cause;
	EXPECT_EQ("EGL error: " + cause + "\n", err);
	// A later success clears the cause.
	ASSERT_TRUE(createGLESContext(SGLESContextParams()));
	EXPECT_STREQ("", getGLESContextError());
}

TEST(EGLErrorName, NamesEveryCodeAndOnlyThose)
{
	const struct
	{
		unsigned int code;
		const char* name;
	} cases[] = {{0x3000, "EGL_SUCCESS"},       {0x3001, "EGL_NOT_INITIALIZED"}, {0x3008, "EGL_BAD_DISPLAY"},
	             {0x300B, "EGL_BAD_NATIVE_WINDOW"}, {0x300E, "EGL_CONTEXT_LOST"},    {0x300F, "unknown EGL error"},
	             {0, "unknown EGL error"}};
	for (const auto& c : cases)
		EXPECT_STREQ(c.name, eglErrorName(c.code)) << std::hex << c.code;
}

namespace
{
double secondsOfSwaps(int swaps)
{
	const auto start = std::chrono::steady_clock::now();
	for (int i = 0; i < swaps; ++i)
		swapGLESBuffers();
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

const double k_frame = k_unsyncedFrameMicroseconds / 1e6;
} // namespace

TEST_F(ContextFixture, UnsyncedSwapsKeepToSixtyFramesPerSecond)
{
	SGLESContextParams params;
	params.vsync = true; // an off-screen surface has no vertical sync whatever is asked
	ASSERT_TRUE(createGLESContext(params));
	swapGLESBuffers();
	// Each of the next swaps waits out its frame: 12 swaps take at least 12 frames.
	EXPECT_GE(secondsOfSwaps(12), 12 * k_frame - 0.002);
}

TEST_F(ContextFixture, LateSwapIsNotFollowedByABurst)
{
	ASSERT_TRUE(createGLESContext(SGLESContextParams()));
	swapGLESBuffers();
	// Five frames late: the cadence restarts, so the three swaps after the late one still
	// wait out a frame each instead of running through the owed frames at once.
	std::this_thread::sleep_for(std::chrono::microseconds(5 * k_unsyncedFrameMicroseconds));
	EXPECT_GE(secondsOfSwaps(4), 3 * k_frame - 0.002);
}

namespace
{
// Paints the whole frame green when called, and counts its calls.
struct CGreenHook : IPrePresentHook
{
	void drawBeforePresent(unsigned int w, unsigned int h) override
	{
		++calls;
		width = w;
		height = h;
		glClearColor(0.f, 1.f, 0.f, 1.f);
		glClear(GL_COLOR_BUFFER_BIT);
	}
	int calls = 0;
	unsigned int width = 0;
	unsigned int height = 0;
};
} // namespace

TEST_F(ContextFixture, PrePresentHookDrawsOverTheFrameAtEachSwapUntilRemoved)
{
	CGreenHook hook;
	setPrePresentHook(&hook);
	swapGLESBuffers(); // no context: nothing to draw on
	EXPECT_EQ(0, hook.calls);

	ASSERT_TRUE(createGLESContext(SGLESContextParams()));
	glClearColor(0.f, 0.f, 1.f, 1.f);
	glClear(GL_COLOR_BUFFER_BIT);
	swapGLESBuffers();
	EXPECT_EQ(1, hook.calls);
	EXPECT_EQ(320u, hook.width);
	EXPECT_EQ(480u, hook.height);
	unsigned char pixel[4] = {};
	glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
	EXPECT_EQ(0, pixel[0]);
	EXPECT_EQ(255, pixel[1]);

	EXPECT_EQ(&hook, getPrePresentHook());
	setPrePresentHook(nullptr);
	glClearColor(0.f, 0.f, 1.f, 1.f);
	glClear(GL_COLOR_BUFFER_BIT);
	swapGLESBuffers();
	EXPECT_EQ(1, hook.calls);
	glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
	EXPECT_EQ(255, pixel[2]);
}
