/*
 * Tracks corner taps through three four-square sequences. The first toggles cheat mode, and while
 * the mode is on, the other two select cheat 1 or 2. All three step the one shared counter within
 * a single tap. A selected cheat waits in g_currentCheat until touchCheatGetCurrentCheat reads and
 * clears it.
 */
#include "TouchCheat.h"

bool g_isTouchCheatEnable = false;
int g_touchCheatCount = 0;
int g_currentCheat = 0;
int g_touchCheatMistakes = 0;

namespace
{
// Corner squares of the 480 x 320 screen: 416 + 64 = 480 and 256 + 64 = 320.
constexpr TouchCheatRect k_TL = {0, 0, 64, 64};
constexpr TouchCheatRect k_TR = {416, 0, 64, 64};
constexpr TouchCheatRect k_BL = {0, 256, 64, 64};
constexpr TouchCheatRect k_BR = {416, 256, 64, 64};

constexpr TouchCheatRect k_touchCheatSequence[4] = {k_BL, k_BL, k_TL, k_TR};
constexpr TouchCheatRect k_touchCheat1Sequence[4] = {k_BL, k_BL, k_BL, k_BL};
constexpr TouchCheatRect k_touchCheat2Sequence[4] = {k_BR, k_BR, k_BR, k_BR};
} // namespace

bool touchCheatIsInRect(int x, int y, const TouchCheatRect* rect)
{
	return rect->x <= x && x <= rect->x + rect->width && rect->y <= y && y <= rect->y + rect->height;
}

int touchCheatSequence(int x, int y, const TouchCheatRect* table, int length)
{
	// Brings the shared counter back inside this table before it is used as an index.
	if (g_touchCheatCount < 0 || g_touchCheatCount >= length)
		g_touchCheatCount = 0;
	if (!touchCheatIsInRect(x, y, &table[g_touchCheatCount]))
		return 0;
	++g_touchCheatCount;
	if (g_touchCheatCount < length)
		return -1;
	g_touchCheatCount = 0;
	return 1;
}

void touchCheatUpdate(int x, int y)
{
	const int r0 = touchCheatSequence(x, y, k_touchCheatSequence, 4);
	int r1 = 0;
	int r2 = 0;
	if (g_isTouchCheatEnable)
	{
		r1 = touchCheatSequence(x, y, k_touchCheat1Sequence, 4);
		r2 = touchCheatSequence(x, y, k_touchCheat2Sequence, 4);
	}

	// When the mode sequence matched, the answers of the cheat sequences are ignored for this tap.
	if (r0 != 0)
	{
		if (r0 == 1)
			g_isTouchCheatEnable = !g_isTouchCheatEnable;
	}
	else if (r1 != 0)
	{
		if (r1 == 1)
			g_currentCheat = 1;
	}
	else if (r2 != 0)
	{
		if (r2 == 1)
			g_currentCheat = 2;
	}
	else if (++g_touchCheatMistakes == 1)
	{
		// Every miss restarts all sequences from their first square.
		g_touchCheatCount = 0;
		g_touchCheatMistakes = 0;
	}
}

bool isTouchCheatEnable()
{
	return g_isTouchCheatEnable;
}

int touchCheatGetCurrentCheat()
{
	// Read and clear, so each selected cheat is reported once.
	const int cheat = g_currentCheat;
	g_currentCheat = 0;
	return cheat;
}
