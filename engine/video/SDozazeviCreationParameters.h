#pragma once
// The record a device is created from; the video driver reads its window size and flags.
#include "EDriverTypes.h"
#include "IEventReceiver.h"
#include "dimension2d.h"
#include "zadTypes.h"

struct SDL_Surface;

namespace zad
{
//! The engine's version text: the device's getVersion and the record's SDK version.
constexpr const c8* ZAD_SDK_VERSION = "1.4.2";

struct SDozazeviCreationParameters
{
	video::E_DRIVER_TYPE DriverType = video::EDT_OGLES1;
	core::dimension2d<s32> WindowSize = core::dimension2d<s32>(320, 480);
	u8 Bits = 16;
	u8 ZBufferBits = 16;
	bool Fullscreen = false;
	bool Stencilbuffer = false;
	bool Vsync = false;
	// Kept with their defaults; nothing in the engine reads them.
	bool FurtherFlag = false;
	u32 FurtherWord = 0;
	bool FurtherFlags[3] = {false, false, false};
	IEventReceiver* EventReceiver = nullptr;
	//! An existing SDL surface to draw into; null in this system.
	SDL_Surface* WindowId = nullptr;
	s32 FurtherWords[2] = {-1, -1};
	const c8* SDK_version_do_not_use = ZAD_SDK_VERSION;
};
} // namespace zad
