#pragma once
// What the node benchmarks share: the device they draw on.
#include "CZadDeviceSDL.h"

namespace nodesbench
{
//! Off-screen GL ES device, or the null driver when this machine has no context.
inline zad::DozazeviDevice* makeDevice()
{
	using namespace zad;
	DozazeviDevice* device =
		createDevice(video::EDT_OGLES1, core::dimension2d<s32>(320, 480), 16, false, false, false, nullptr);
	if (!device)
		device = createDevice(video::EDT_NULL, core::dimension2d<s32>(320, 480), 16, false, false, false, nullptr);
	return device;
}
} // namespace nodesbench
