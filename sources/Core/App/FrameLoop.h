#pragma once
// The outer loop of the process: one application frame per pass while the window is active;
// while it is not, the application is paused once and the loop idles. Each pass first hands
// the desktop's key events to the game (DesktopKeys), then lets the device pump the rest
// while the keys it reads are held for the game.
#include "CZadDeviceSDL.h"
#include "DesktopKeys.h"
#include "PDL.h"

//! Runs until the device's run returns false. App offers Update, Pause and Resume.
template <class App>
void RunFrameLoop(zad::DozazeviDevice* device, App& app)
{
	bool paused = false;
	for (;;)
	{
		// Before the device's pump, which would drop them; keys typed while it pumps are held
		// for the next pass.
		DesktopKeys::Pump(device);
		DesktopKeys::HoldKeys(true);
		const bool running = device->run();
		DesktopKeys::HoldKeys(false);
		if (!running)
			break;
		if (g_toOpenIGM)
		{
			// Tested before the activity: the application is resumed and updated once more,
			// which opens the in-game menu during a level; the next pass pauses.
			PDL_NotifyMusicPlaying(true);
			app.Resume();
			g_toOpenIGM = 0;
		}
		else if (!device->isWindowActive())
		{
			if (!paused)
			{
				app.Pause();
				paused = true;
			}
			device->sleep(100, false);
			continue;
		}
		else if (paused)
		{
			PDL_NotifyMusicPlaying(true);
			app.Resume();
			g_toOpenIGM = 0;
		}
		app.Update();
		paused = false;
	}
}
