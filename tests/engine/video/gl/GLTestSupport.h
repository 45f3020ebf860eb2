#pragma once
// The GL side of the driver tests: the real GL ES context (off-screen 320x480 on Mesa), a
// driver built on it whose internals the tests may read, a recorder wrapped around every GL
// entry the driver calls, a GL texture of the driver's own kind, and pixel readback.
#include "../VideoTestHelpers.h"
#include "CBatchBuffer.h"
#include "COGLES1Driver.h"
#include "CProcessBufferHeap.h"
#include "GLESContext.h"
#include "ICommonGLTexture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace gltest
{
using namespace zad;

const s32 ScreenWidth = 320;
const s32 ScreenHeight = 480;

//! One recorded GL call: its name and its numeric arguments (pointers record as 0).
struct GLCall
{
	std::string Name;
	std::vector<double> Args;
};

std::vector<GLCall>& recordedCalls();

//! Wraps every entry of the driver's GL table while it lives; calls still reach GL.
class GLRecorder
{
public:
	GLRecorder();
	~GLRecorder();
	void clear() { recordedCalls().clear(); }
	const std::vector<GLCall>& calls() const { return recordedCalls(); }
	//! Calls with that name.
	std::vector<GLCall> named(const std::string& name) const;
	size_t count(const std::string& name) const { return named(name).size(); }
	//! The names in call order.
	std::vector<std::string> names() const;

private:
	video::SCommonGLFunctions Saved;
};

//! The driver with its internals open to the tests.
class TestDriver : public video::COpenGLESDriver
{
public:
	explicit TestDriver(const SDozazeviCreationParameters& params) : COpenGLESDriver(params, nullptr) {}

	using CCommonGLDriver::Batch;
	using CCommonGLDriver::BatchSegmentLimit;
	using CCommonGLDriver::CurrentRenderMode;
	using CCommonGLDriver::EnabledClientArrays;
	using CCommonGLDriver::IndexUintSupported;
	using CCommonGLDriver::LastMaterial;
	using CCommonGLDriver::MatrixChanged;
	using CCommonGLDriver::ShadowState;
	using CCommonGLDriver::HWBufferMap;

	//! Screenshots need a software image; this one is plain memory of the asked format.
	video::IImage* createImage(video::ECOLOR_FORMAT format, const core::dimension2d<s32>& size) override;
};

//! Creates the GL ES context once for the whole program.
bool ensureContext();

SDozazeviCreationParameters screenParameters();

//! A fresh initialised driver on the shared context; null without a context.
TestDriver* createTestDriver();

//! Drops a test driver when its owner goes.
struct DriverDeleter
{
	void operator()(TestDriver* d) const
	{
		if (d)
			d->drop();
	}
};
using DriverPtr = std::unique_ptr<TestDriver, DriverDeleter>;

//! No lighting, depth test or back-face culling: what is drawn reaches the screen as given.
video::SMaterial flatMaterial();

//! RGBA of the pixel at (x, y) counted from the top-left corner of the screen.
video::SColor readPixel(s32 x, s32 y);

//! An RGBA texture of this driver's type made straight with GL.
class TestGLTexture : public video::ITexture, public video::ICommonGLTexture
{
public:
	//! pixels: width x height RGBA bytes, top row first.
	TestGLTexture(const c8* name, s32 width, s32 height, const std::vector<u8>& pixels);
	~TestGLTexture() override;

	void* lock(bool) override { return nullptr; }
	void unlock() override {}
	const core::dimension2d<s32>& getOriginalSize() const override { return Size; }
	const core::dimension2d<s32>& getSize() const override { return Size; }
	video::E_DRIVER_TYPE getDriverType() const override { return video::EDT_OGLES1_IMPL; }
	video::ECOLOR_FORMAT getColorFormat() const override { return video::ECF_A8R8G8B8; }
	u32 getPitch() const override { return static_cast<u32>(Size.Width) * 4; }
	void regenerateMipMapLevels() override {}

	u32 getOpenGLTextureName() const override { return Name; }
	void updateParameters() override { State &= ~video::ETS_APPLY_MASK; }
	void bindRTT() override {}
	void unbindRTT() override {}
	void setIsRenderTarget(bool value) override
	{
		State = value ? (State | video::ETS_RENDER_TARGET) : (State & ~video::ETS_RENDER_TARGET);
	}

private:
	core::dimension2d<s32> Size;
	u32 Name;
};

//! Skips the test when the machine has no GL ES context.
#define REQUIRE_GL_CONTEXT()                                                                                           \
	do                                                                                                                 \
	{                                                                                                                  \
		if (!gltest::ensureContext())                                                                                  \
			GTEST_SKIP() << "no GL ES 1.1 context on this machine";                                                   \
	} while (0)

//! A fresh driver for each test on the shared context; the test is skipped without a context.
class DriverTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		REQUIRE_GL_CONTEXT();
		Driver.reset(createTestDriver());
		ASSERT_TRUE(Driver);
	}

	DriverPtr Driver;
};

//! The driver as the game runs it: batching is off by default and the game switches it on.
class BatchingDriverTest : public DriverTest
{
protected:
	void SetUp() override
	{
		DriverTest::SetUp();
		if (Driver)
			Driver->setOption(video::EDO_BATCHING, true);
	}
};

} // namespace gltest
