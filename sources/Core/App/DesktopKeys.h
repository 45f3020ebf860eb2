#pragma once
// The desktop's keyboard as the game's key source. The phone's keyboard gives the game its own
// key codes (140 deletes, 13 confirms); on a desktop, Backspace and Enter give those codes and
// the other keys their characters. The device's event pump drops key events, so the frame loop
// takes them from SDL's queue first and posts them to the device's receiver as engine key
// events, which the application raises as keyboard events; keys typed while the device pumps
// are held for the next frame.
#include "SEvent.h"

#include <SDL/SDL.h>

namespace zad
{
class DozazeviDevice;
}

namespace DesktopKeys
{
//! The game's delete and confirm key codes.
const int k_keyDelete = 140;
const int k_keyConfirm = 13;

//! The game's key code of an SDL key symbol; 0 for keys the game has no code for.
int KeyCode(SDLKey symbol);
//! The engine key event of an SDL key event. SDL gives the character only when the key goes
//! down: the caller passes the character remembered from then with a release.
zad::SEvent Translate(const SDL_KeyboardEvent& key, wchar_t character);
//! Takes the key events held since the last pump, then those waiting in SDL's queue, and posts
//! each to the device's receiver in that order; the number of events posted.
int Pump(zad::DozazeviDevice* device);
//! While on, key events that SDL reads from the display are held for the next pump instead of
//! entering SDL's queue: the device's pump reads the display too and would drop keys typed
//! meanwhile. The first call installs SDL's event filter for this (an event filter set
//! before stays in use for the other events).
void HoldKeys(bool hold);
} // namespace DesktopKeys
