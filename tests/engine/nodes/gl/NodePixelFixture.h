#pragma once
// The off-screen GL ES device the node readback tests draw on: black background, one frame
// drawn through the scene manager at a time.
#include <gtest/gtest.h>

#include "CZadDeviceSDL.h"
#include "GLPixels.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace nodepixels
{
using namespace zad;

class NodePixelScene : public testing::Test
{
protected:
	void SetUp() override
	{
		device = createDevice(video::EDT_OGLES1, core::dimension2d<s32>(zadtest::kWindowWidth, zadtest::kWindowHeight),
							  16, false, false, false, nullptr);
		if (!device)
			GTEST_SKIP() << "no GL ES 1.1 context on this machine";
		driver = device->getVideoDriver();
		smgr = device->getSceneManager();
		driver->setClearColor(video::SColor(255, 0, 0, 0));
	}
	void TearDown() override
	{
		if (device)
			device->drop();
	}

	void drawFrame()
	{
		driver->beginScene();
		driver->clearBuffers(3);
		smgr->drawAll();
		driver->endScene();
	}

	DozazeviDevice* device = nullptr;
	video::IVideoDriver* driver = nullptr;
	scene::ISceneManager* smgr = nullptr;
};

} // namespace nodepixels
