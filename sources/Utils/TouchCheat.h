#pragma once
// The hidden corner-tap cheat: free functions over process-wide state. Taps arrive in the
// rotated 480 x 320 screen space, one call per tap.

struct TouchCheatRect
{
	int x, y, width, height;
};

//! Feeds one tap; switches the cheat mode or selects a cheat when a sequence completes.
void touchCheatUpdate(int x, int y);
bool isTouchCheatEnable();
//! The cheat selected by sequence 1 or 2, once; 0 when none is pending.
int touchCheatGetCurrentCheat();
//! Both edges count: x <= px <= x + width, y <= py <= y + height.
bool touchCheatIsInRect(int x, int y, const TouchCheatRect* rect);
//! One step against a table: 1 complete, -1 matched but not complete, 0 miss.
int touchCheatSequence(int x, int y, const TouchCheatRect* table, int length);

extern bool g_isTouchCheatEnable;
extern int g_touchCheatCount;
extern int g_currentCheat;
extern int g_touchCheatMistakes;
