// 1,000 textured quads of 4 materials per frame, submitted sorted by material as the scene
// manager does: through the batching driver (Engine) against the same quads drawn one GL call
// each (Reference). Counters per frame: GL draw calls, and state changes the mirror skipped
// (the state calls a full state setting would make for every material setting, less those made).
// The time is the CPU the frame's submission costs; rasterising (glFinish) is left out.
#include "CCommonGLDriver.h"
#include "COGLES1DriverFactory.h"
#include "CProcessBufferHeap.h"
#include "GLESContext.h"
#include "ICommonGLTexture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>

using namespace zad;

namespace
{
// Quad q takes material q * MaterialCount / QuadCount, so these two values give four runs of 250
// quads and three material changes per frame.
const u32 QuadCount = 1000;
const u32 MaterialCount = 4;
// Size of both the GL ES context and the driver's window that Scene creates.
const s32 Width = 320;
const s32 Height = 480;

// The wrappers below bump both counters, and runFrames zeroes them after its warm-up frame. g_real
// keeps the function table as it was before installCounters, so each wrapper forwards to the real
// entry and ~Scene can put the table back.
u64 g_drawCalls = 0;
u64 g_stateCalls = 0;
video::SCommonGLFunctions g_real;

// Each wrapper counts one call and forwards its arguments unchanged; the two draw wrappers feed
// g_drawCalls, all the others g_stateCalls.
void GL_APIENTRY countDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
	++g_drawCalls;
	g_real.glDrawElements(mode, count, type, indices);
}
void GL_APIENTRY countDrawArrays(GLenum mode, GLint first, GLsizei count)
{
	++g_drawCalls;
	g_real.glDrawArrays(mode, first, count);
}
void GL_APIENTRY countEnable(GLenum cap)
{
	++g_stateCalls;
	g_real.glEnable(cap);
}
void GL_APIENTRY countDisable(GLenum cap)
{
	++g_stateCalls;
	g_real.glDisable(cap);
}
void GL_APIENTRY countMaterialfv(GLenum face, GLenum name, const GLfloat* v)
{
	++g_stateCalls;
	g_real.glMaterialfv(face, name, v);
}
void GL_APIENTRY countMaterialf(GLenum face, GLenum name, GLfloat v)
{
	++g_stateCalls;
	g_real.glMaterialf(face, name, v);
}
void GL_APIENTRY countDepthMask(GLboolean flag)
{
	++g_stateCalls;
	g_real.glDepthMask(flag);
}
void GL_APIENTRY countActiveTexture(GLenum unit)
{
	++g_stateCalls;
	g_real.glActiveTexture(unit);
}
void GL_APIENTRY countBindTexture(GLenum target, GLuint name)
{
	++g_stateCalls;
	g_real.glBindTexture(target, name);
}
void GL_APIENTRY countEnableClientState(GLenum array)
{
	++g_stateCalls;
	g_real.glEnableClientState(array);
}
void GL_APIENTRY countDisableClientState(GLenum array)
{
	++g_stateCalls;
	g_real.glDisableClientState(array);
}
void GL_APIENTRY countShadeModel(GLenum mode)
{
	++g_stateCalls;
	g_real.glShadeModel(mode);
}

// Copies the table before patching it, so it must run only once: a second call would copy the
// wrappers into g_real and each wrapper would then call itself.
void installCounters()
{
	video::SCommonGLFunctions& t = video::getCommonGLFunctions();
	g_real = t;
	t.glDrawElements = &countDrawElements;
	t.glDrawArrays = &countDrawArrays;
	t.glEnable = &countEnable;
	t.glDisable = &countDisable;
	t.glMaterialfv = &countMaterialfv;
	t.glMaterialf = &countMaterialf;
	t.glDepthMask = &countDepthMask;
	t.glActiveTexture = &countActiveTexture;
	t.glBindTexture = &countBindTexture;
	t.glEnableClientState = &countEnableClientState;
	t.glDisableClientState = &countDisableClientState;
	t.glShadeModel = &countShadeModel;
}

// An 8 x 8 RGBA texture uploaded straight through GL when built; lock returns null and the update
// and render-target overrides do nothing, so the driver can use it only through its GL name. The
// pitch of 32 is 8 pixels of 4 bytes.
class BenchTexture : public video::ITexture, public video::ICommonGLTexture
{
public:
	BenchTexture(const c8* name, u8 shade) : ITexture(name), Size(8, 8), GLName(0)
	{
		// All 256 bytes hold the shade, alpha included; Scene passes 60, 120, 180 and 240 for
		// materials 0 to 3.
		std::vector<u8> pixels(8 * 8 * 4, shade);
		GLuint texture = 0;
		glGenTextures(1, &texture);
		GLName = texture;
		glBindTexture(GL_TEXTURE_2D, texture);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
		glBindTexture(GL_TEXTURE_2D, 0);
		State = 0;
	}
	~BenchTexture() override
	{
		GLuint texture = GLName;
		glDeleteTextures(1, &texture);
	}
	void* lock(bool) override { return nullptr; }
	void unlock() override {}
	const core::dimension2d<s32>& getOriginalSize() const override { return Size; }
	const core::dimension2d<s32>& getSize() const override { return Size; }
	video::E_DRIVER_TYPE getDriverType() const override { return video::EDT_OGLES1_IMPL; }
	video::ECOLOR_FORMAT getColorFormat() const override { return video::ECF_A8R8G8B8; }
	u32 getPitch() const override { return 32; }
	void regenerateMipMapLevels() override {}
	u32 getOpenGLTextureName() const override { return GLName; }
	void updateParameters() override {}
	void bindRTT() override {}
	void unbindRTT() override {}
	void setIsRenderTarget(bool) override {}

private:
	core::dimension2d<s32> Size;
	u32 GLName;
};

struct Scene
{
	// Ready stays false when the context or the driver cannot be created, and runFrames checks it
	// before any use of Driver.
	Scene()
	{
		platform::SGLESContextParams params;
		params.width = Width;
		params.height = Height;
		// 4u << 20 is 4,194,304 bytes, set before the context is created.
		setProcessBufferHeapSize(4u << 20);
		Ready = platform::createGLESContext(params);
		if (!Ready)
			return;
		SDozazeviCreationParameters creation;
		creation.WindowSize = core::dimension2d<s32>(Width, Height);
		Driver = static_cast<video::CCommonGLDriver*>(video::createOpenGLES1Driver(creation, nullptr));
		Ready = Driver != nullptr;
		for (u32 m = 0; m < MaterialCount; ++m)
		{
			Textures[m] = new BenchTexture("quad", static_cast<u8>(60 * (m + 1)));
			Materials[m].setFlag(video::EMF_LIGHTING, false);
			Materials[m].setFlag(video::EMF_ZBUFFER, false);
			Materials[m].setFlag(video::EMF_BACK_FACE_CULLING, false);
			Materials[m].setTexture(0, Textures[m]);
		}
		const f32 s = 0.02f;
		const core::vector3df corners[4] = {{0, 0, 0}, {s, 0, 0}, {0, s, 0}, {s, s, 0}};
		const core::vector2df uv[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
		for (u32 i = 0; i < 4; ++i)
			Quad[i] = video::S3DVertex(corners[i], core::vector3df(0, 0, 1), video::SColor(255, 255, 255, 255), uv[i]);
		for (u32 q = 0; q < QuadCount; ++q)
		{
			// A grid of 33 columns 0.06 apart and rows 0.065 apart from (-1, -1): quad 999 sits in
			// column 9 of row 30, at (-0.46, 0.95).
			World[q].setTranslation(core::vector3df(-1.0f + 0.06f * (q % 33), -1.0f + 0.065f * (q / 33), 0));
		}
		installCounters();
	}
	~Scene()
	{
		// The real table goes back before the textures and driver are dropped, so their teardown
		// no longer passes through the wrappers.
		video::getCommonGLFunctions() = g_real;
		for (BenchTexture* t : Textures)
			if (t)
				t->drop();
		if (Driver)
			Driver->drop();
		platform::destroyGLESContext();
	}

	// Quads sorted by material, each with its own world matrix.
	void frame()
	{
		// Two triangles, 0-1-2 and 2-1-3, sharing the diagonal between corners 1 and 2.
		static const u16 indices[6] = {0, 1, 2, 2, 1, 3};
		Driver->beginScene();
		Driver->clearBuffers(3);
		for (u32 q = 0; q < QuadCount; ++q)
		{
			// Sorted by material: q = 249 gives 996 / 1000 = 0, q = 250 gives 1000 / 1000 = 1.
			const u32 m = q * MaterialCount / QuadCount;
			Driver->setMaterial(Materials[m]);
			Driver->setTransform(video::ETS_WORLD, World[q]);
			Driver->drawVertexPrimitiveList(Quad, indices, 0, 4, 2, video::EVT_STANDARD, scene::EPT_TRIANGLES,
											video::EIT_16BIT);
		}
		Driver->endScene();
	}

	//! State calls of one full state setting (as after a 2D pass), measured on one quad.
	u64 fullStateSetting()
	{
		Driver->beginScene();
		// The empty 2D pass leaves the driver in its after-2D state, so the quad below has its
		// whole material state set again; only the state calls from here to the draw are counted.
		Driver->beginScene2D();
		Driver->endScene2D();
		const u64 before = g_stateCalls;
		static const u16 indices[6] = {0, 1, 2, 2, 1, 3};
		Driver->setMaterial(Materials[0]);
		// Batching stays off on return; runFrames sets the option it wants right afterwards.
		Driver->setOption(video::EDO_BATCHING, false);
		Driver->drawVertexPrimitiveList(Quad, indices, 0, 4, 2, video::EVT_STANDARD, scene::EPT_TRIANGLES,
										video::EIT_16BIT);
		const u64 calls = g_stateCalls - before;
		Driver->endScene();
		return calls;
	}

	bool Ready = false;
	video::CCommonGLDriver* Driver = nullptr;
	BenchTexture* Textures[MaterialCount] = {};
	video::SMaterial Materials[MaterialCount];
	video::S3DVertex Quad[4];
	core::matrix4 World[QuadCount];
};

// One Scene for the process, built on the first call: both benchmarks share its context, driver,
// textures and patched table.
Scene& scene()
{
	static Scene s;
	return s;
}

void runFrames(benchmark::State& state, bool batching)
{
	Scene& s = scene();
	if (!s.Ready)
	{
		state.SkipWithError("no GL ES 1.1 context");
		return;
	}
	// Measured before the option is set, because fullStateSetting leaves batching off.
	const u64 fullSetting = s.fullStateSetting();
	s.Driver->setOption(video::EDO_BATCHING, batching);
	s.frame(); // warm-up
	// Zeroed after the warm-up frame and the measurement above, so the counts cover the timed
	// frames only.
	g_drawCalls = 0;
	g_stateCalls = 0;
	u64 frames = 0;
	for (auto _ : state)
	{
		s.frame();
		++frames;
		// The GL library rasterises on its own threads: waiting for it is not the driver's CPU.
		state.PauseTiming();
		glFinish();
		state.ResumeTiming();
	}
	// Each quad asks for its material's state; without the mirror every GL draw would resend it.
	const double drawsPerFrame = static_cast<double>(g_drawCalls) / frames;
	const double statePerFrame = static_cast<double>(g_stateCalls) / frames;
	state.counters["draws/frame"] = drawsPerFrame;
	state.counters["state calls/frame"] = statePerFrame;
	// What a full state setting per draw would cost, less what was sent: for example 4 draws a
	// frame, a full setting of 20 calls and 30 calls sent give 50 skipped.
	state.counters["skipped by mirror/frame"] = drawsPerFrame * static_cast<double>(fullSetting) - statePerFrame;
}

// The same frames with batching on here and off in the Reference.
void QuadFrame_Engine(benchmark::State& state)
{
	runFrames(state, true);
}
void QuadFrame_Reference(benchmark::State& state)
{
	runFrames(state, false);
}
BENCHMARK(QuadFrame_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(QuadFrame_Reference)->Unit(benchmark::kMicrosecond);

} // namespace
