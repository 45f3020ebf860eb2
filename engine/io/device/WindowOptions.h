#pragma once
// How the player wants the game's window: its scale, its filtering and whether it shows the
// phone's own upright picture, from the command line and the environment.
#include "zadString.h"
#include "zadTypes.h"

namespace zad
{
struct SWindowOptions
{
	//! Whole multiple of the phone's screen; 0 lets the device choose the largest that fits.
	u32 Scale = 0;
	//! Linear filtering of the scaled picture instead of sharp pixels.
	bool Smooth = false;
	//! The phone's own picture, unturned, instead of the upright landscape one.
	bool Portrait = false;
};

//! The largest scale a window may be asked for.
constexpr u32 k_maxWindowScale = 8;
//! The largest scale the device chooses by itself.
constexpr u32 k_maxChosenWindowScale = 4;
//! Height kept free on the screen for a window's title bar and a desktop's panel.
constexpr u32 k_titleBarRoom = 80;

//! Reads "--scale N", "--smooth" and "--portrait" from the arguments (the first is the program)
//! and a scale from the variable's value (ZAD_SCALE; may be null); the argument wins. False,
//! with the reason in error, for an unknown argument or a scale that is not a whole number
//! from 1 to k_maxWindowScale.
bool parseWindowOptions(int argc, const c8* const* argv, const c8* scaleVariable, SWindowOptions& out,
                        core::stringc& error);

//! The largest scale from 1 to k_maxChosenWindowScale whose window (the turned frame's size
//! times the scale) fits the screen with k_titleBarRoom to spare in height; 1 when none fits.
u32 chooseWindowScale(u32 width, u32 height, u32 screenWidth, u32 screenHeight);

//! The options the next device's window follows (the defaults until set).
void setWindowOptions(const SWindowOptions& options);
const SWindowOptions& getWindowOptions();
} // namespace zad
