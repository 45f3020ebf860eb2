#pragma once
// The phone platform library's calls as the game uses them. On a desktop the settings calls
// change nothing; the language comes from the process's locale variables. Every call answers
// PDL_NOERROR or PDL_EINVALIDINPUT; the game looks at none of the answers.

extern "C" {

typedef int PDL_Err;
enum
{
	PDL_NOERROR = 0,
	PDL_EINVALIDINPUT = 1
};

//! Keeps the screen from dimming or locking on its own while the flag is false.
PDL_Err PDL_ScreenTimeoutEnable(bool enable);
//! Tells the platform that the game plays its own music.
PDL_Err PDL_NotifyMusicPlaying(bool playing);
//! Fixes the screen orientation (the game passes 3).
PDL_Err PDL_SetOrientation(int orientation);
//! Switches the platform's banner notifications over the game on or off.
PDL_Err PDL_BannerMessagesEnable(bool enable);
//! The user's language as a zero-terminated text such as "fr_FR", cut to bufferSize - 1
//! characters: the first set of LC_ALL, LC_MESSAGES and LANG without its codeset and
//! modifier; empty when none is set.
PDL_Err PDL_GetLanguage(char* buffer, int bufferSize);
//! Opens the web page in the platform's browser; a desktop has none to hand it to.
PDL_Err PDL_LaunchBrowser(const char* url);
}
