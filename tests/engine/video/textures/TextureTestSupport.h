#pragma once
// The GL ES device the texture and material tests draw with (one per test program, made on
// first use), pixel readback, 2D drawing of a texture and loading of generated fixture files.
#include "../gl/GLTestSupport.h"
#include "CCommonGLDriver.h"
#include "DozazeviDevice.h"

#include <string>
#include <vector>

namespace textest
{
using namespace zad;

const s32 ScreenWidth = 320;
const s32 ScreenHeight = 480;

//! The program's device with the GL ES driver; null when the machine has no GL ES context.
DozazeviDevice* getDevice();
video::CCommonGLDriver* getDriver();

//! RGBA at (x, y) from the top-left corner; the frame buffer's alpha is not read (it may have none).
video::SColor readPixel(s32 x, s32 y);

//! Clears the screen to the background and draws the texture unscaled at (x, y), sampled
//! nearest, blended by its alpha when asked; the frame is finished when this returns.
void drawTexture(video::ITexture* texture, s32 x, s32 y, video::SColor background, bool useAlpha);

//! A texture from the bytes of a file named name, through the driver's texture manager.
video::ITexture* loadTexture(const std::vector<u8>& bytes, const std::string& name);

//! Channels red, green, blue within the tolerance of each other.
::testing::AssertionResult colorNear(video::SColor actual, video::SColor wanted, u32 tolerance = 0);

//! The folder of the fixtures written by write_btex.py (written once per program).
const std::string& btexFolder();

#define REQUIRE_DEVICE()                                                                                               \
	do                                                                                                                 \
	{                                                                                                                  \
		if (!textest::getDriver())                                                                                     \
			GTEST_SKIP() << "no GL ES 1.1 context on this machine";                                                   \
	} while (0)

} // namespace textest
