#pragma once
// The phone platform library's calls as the game uses them, honoured on a desktop where they
// mean something: the orientation is kept for the device (which turns its window picture by
// it), the screen time-out is the X screen saver, a web page goes to the desktop's browser
// (xdg-open), the language comes from the process's locale variables. The game looks at none
// of the answers.

extern "C" {

typedef int PDL_Err;
enum
{
	PDL_NOERROR = 0,
	PDL_EINVALIDINPUT = 1,
	PDL_EOTHER = 2
};

//! Keeps the screen from dimming or locking on its own while the flag is false: the X screen
//! saver of the display named by DISPLAY is suspended, and put back as it was by a call with
//! true or at the process's exit. Without a display nothing changes. The screen saver has an X
//! connection of its own: when the server goes away the loss is noted and the call returns
//! PDL_EOTHER (the X library's default would end the process inside it), and nothing is sent on
//! that connection again, at exit included; the loss of other connections is handled as before.
//! The restore at exit never waits: it is left out while a call is using the connection.
PDL_Err PDL_ScreenTimeoutEnable(bool enable);
//! Tells the platform that the game plays its own music.
PDL_Err PDL_NotifyMusicPlaying(bool playing);
//! Fixes the screen orientation, 0 to 3 (the game passes 3, the landscape hold); other values
//! are refused.
PDL_Err PDL_SetOrientation(int orientation);
//! The orientation last set (0 before any).
int PDL_GetOrientation(void);
//! Switches the platform's banner notifications over the game on or off.
PDL_Err PDL_BannerMessagesEnable(bool enable);
//! The user's language as a zero-terminated text such as "fr_FR", cut to bufferSize - 1
//! characters: the first set of LC_ALL, LC_MESSAGES and LANG without its codeset and
//! modifier; empty when none is set.
PDL_Err PDL_GetLanguage(char* buffer, int bufferSize);
//! Opens the web page in the desktop session's browser (DISPLAY or WAYLAND_DISPLAY set) through
//! xdg-open, which runs on its own (the caller never waits for it). Only http and https
//! addresses are opened: anything else is refused with a line on standard error
//! (PDL_EINVALIDINPUT); PDL_EOTHER, with a line naming the address, without a desktop session
//! or when xdg-open cannot be started.
PDL_Err PDL_LaunchBrowser(const char* url);
}
