#pragma once
// The SWF drawing tests' set-up: the real GL ES context off-screen (320 x 480), a GL driver on
// it, the engine handler installed in the kit, pixel readback and movie loading.
#include "COGLES1Driver.h"
#include "bitmap_info_ogl.h"
#include "gameswf_root.h"
#include "render_handler_dozazevi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace swftest
{
const int ScreenWidth = 320;
const int ScreenHeight = 480;

std::string corpusDir();
std::string fixturesDir();
std::vector<unsigned char> readFile(const std::string& path);

bool ensureContext();
//! A fresh initialised GL driver on the shared context (one reference for the caller).
zad::video::COpenGLESDriver* createDriver();

struct Rgb
{
	int R, G, B;
};
//! The pixel at (x, y) from the top-left corner of the screen.
Rgb readPixel(int x, int y);
//! The whole screen, RGBA rows from the top.
std::vector<unsigned char> readScreen();
bool near(Rgb a, Rgb b, int tolerance = 8);
std::string text(Rgb c);

//! A test with a driver and the engine handler installed; skipped without a GL context.
class HandlerTest : public ::testing::Test
{
protected:
	void SetUp() override;
	void TearDown() override;
	//! Loads a movie into a player whose root draws on the whole portrait screen, movie pixel
	//! (x, y) on screen pixel (x, y).
	gameswf::root* load(const std::string& path);
	//! Primitives the driver drew while f ran, counted as one frame.
	template <class F>
	zad::u32 primitivesDrawn(F f)
	{
		Driver->beginScene();
		f();
		Driver->endScene();
		return Driver->getPrimitiveCountDrawn(0);
	}
	//! Clears the screen to black and draws the root once.
	void drawFrame(gameswf::root* r);

	zad::video::COpenGLESDriver* Driver = nullptr;
	render_handler_dozazevi* Handler = nullptr;
	gameswf::player_context Context;
	std::vector<gameswf::smart_ptr<gameswf::player>> Players;
};

//! The SVG rendered by rsvg-convert to RGBA (width x height); empty when the tool is missing.
std::vector<unsigned char> renderSvg(const std::string& svgPath, int width, int height);
} // namespace swftest
