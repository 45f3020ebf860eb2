/*
 * Supplies what the SWF drawing tests share: one GL ES context made once per process, a fresh
 * driver per test, pixel readback turned to a top-left origin, colour comparison and movie
 * loading. HandlerTest::SetUp makes the driver and installs the handler in the kit before any
 * movie is loaded. TearDown undoes this in reverse: players first, then the kit's handler and
 * texture loader, then the handler and the driver. A read after drawFrame sees that frame, since
 * both use the same context.
 */
#include "SwfGLSupport.h"

#include "CProcessBufferHeap.h"
#include "GLESContext.h"
#include "SvgReference.h"
#include "TestFiles.h"

#include <GLES/gl.h>

#include <cstdio>
#include <cstdlib>

using namespace zad;

namespace swftest
{
std::string corpusDir()
{
	return ZAD_SWF_CORPUS;
}

std::string fixturesDir()
{
	return ZAD_BACKEND_FIXTURES;
}

std::vector<unsigned char> readFile(const std::string& path)
{
	return zadtest::readWholeFile(path);
}

bool ensureContext()
{
	// The lambda runs once per process, and a failure is remembered too, so later calls return
	// false without trying again; the buffer heap size is set before the context is created.
	static const bool made = [] {
		platform::SGLESContextParams params;
		params.width = ScreenWidth;
		params.height = ScreenHeight;
		setProcessBufferHeapSize(4u << 20);
		return platform::createGLESContext(params);
	}();
	return made;
}

// Returns nullptr only when there is no context; the caller holds the one reference and gives it
// back with drop.
video::COpenGLESDriver* createDriver()
{
	if (!ensureContext())
		return nullptr;
	SDozazeviCreationParameters params;
	params.WindowSize = core::dimension2d<s32>(ScreenWidth, ScreenHeight);
	params.DriverType = video::EDT_OGLES1;
	auto* driver = new video::COpenGLESDriver(params, nullptr);
	driver->initDriver(params.WindowSize, false, false);
	return driver;
}

Rgb readPixel(int x, int y)
{
	unsigned char rgba[4] = {0, 0, 0, 0};
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	// GL counts rows from the bottom, so screen row y is GL row ScreenHeight - 1 - y; row 0 reads
	// GL row 479.
	glReadPixels(x, ScreenHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
	return {rgba[0], rgba[1], rgba[2]};
}

std::vector<unsigned char> readScreen()
{
	std::vector<unsigned char> raw(static_cast<size_t>(ScreenWidth) * ScreenHeight * 4);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, ScreenWidth, ScreenHeight, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
	std::vector<unsigned char> out(raw.size());
	const size_t row = static_cast<size_t>(ScreenWidth) * 4;
	// Copies the GL rows in reverse order so that output row 0 is the top; with 1280-byte rows,
	// output row 0 comes from raw bytes 479 * 1280 onward.
	for (int y = 0; y < ScreenHeight; ++y)
		std::copy(raw.begin() + static_cast<std::ptrdiff_t>((ScreenHeight - 1 - y) * row),
				  raw.begin() + static_cast<std::ptrdiff_t>((ScreenHeight - y) * row),
				  out.begin() + static_cast<std::ptrdiff_t>(y * row));
	return out;
}

bool near(Rgb a, Rgb b, int tolerance)
{
	// Each channel must be within the tolerance, bounds included: with 8, (100,100,100) matches
	// (108,92,100) but not (109,100,100).
	return std::abs(a.R - b.R) <= tolerance && std::abs(a.G - b.G) <= tolerance && std::abs(a.B - b.B) <= tolerance;
}

std::string text(Rgb c)
{
	return "(" + std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B) + ")";
}

void HandlerTest::SetUp()
{
	if (!ensureContext())
		GTEST_SKIP() << "no GL ES 1.1 context on this machine";
	Driver = createDriver();
	ASSERT_TRUE(Driver);
	Handler = new render_handler_dozazevi(Driver);
	gameswf::set_render_handler(Handler);
	gameswf::register_system_tag_loaders();
}

void HandlerTest::TearDown()
{
	// Players go first, so the movies release what they hold while the handler and driver still
	// exist.
	Players.clear();
	gameswf::set_render_handler(nullptr);
	gameswf::register_texture_loader_callback(nullptr);
	delete Handler;
	Handler = nullptr;
	if (Driver)
		Driver->drop();
	Driver = nullptr;
}

gameswf::root* HandlerTest::load(const std::string& path)
{
	// The player uses the fixture's Context and is kept in Players even when the load fails, so it
	// lives until TearDown.
	gameswf::smart_ptr<gameswf::player> p = new gameswf::player(&Context);
	gameswf::root* r = p->load_file(path.c_str());
	Players.push_back(p);
	if (r)
	{
		// Viewport and bounds are both the full 320 x 480 screen, so movie and screen pixels map
		// one to one.
		r->set_display_viewport(0, 0, ScreenWidth, ScreenHeight);
		r->set_display_bounds(0, 0, ScreenWidth, ScreenHeight);
	}
	return r;
}

void HandlerTest::drawFrame(gameswf::root* r)
{
	Driver->beginScene();
	Driver->setClearColor(video::SColor(255, 0, 0, 0));
	Driver->clearBuffers(3);
	r->display();
	Driver->endScene();
}

std::vector<unsigned char> renderSvg(const std::string& svgPath, int width, int height)
{
	return zadtest::renderSvgRgba(svgPath, width, height);
}
} // namespace swftest
