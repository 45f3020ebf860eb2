#include "DesktopKeys.h"

#include "DozazeviDevice.h"

namespace DesktopKeys
{
namespace
{
// What each key that went down typed, given again when it comes up (SDL 1.2 reports no
// character with a release).
wchar_t g_typed[SDLK_LAST] = {};

// Key events read from the display while the keys are held, oldest first. When it is full,
// later keys stay in SDL's queue.
const int k_heldSize = 128;
SDL_Event g_held[k_heldSize];
int g_heldCount = 0;
bool g_holding = false;
SDL_EventFilter g_previousFilter = nullptr;

int SDLCALL holdKey(const SDL_Event* event)
{
	if (g_holding && event && (event->type == SDL_KEYDOWN || event->type == SDL_KEYUP) && g_heldCount < k_heldSize)
	{
		g_held[g_heldCount++] = *event;
		return 0;
	}
	return g_previousFilter ? g_previousFilter(event) : 1;
}

// Installs the filter once, after any filter set before it. SDL empties its queue when a
// filter is set: the events waiting are taken out first and put back after.
void installFilter()
{
	static bool installed = false;
	if (installed)
		return;
	installed = true;
	SDL_Event waiting[128];
	const int count = SDL_PeepEvents(waiting, 128, SDL_GETEVENT, SDL_ALLEVENTS);
	g_previousFilter = SDL_GetEventFilter();
	SDL_SetEventFilter(holdKey);
	for (int i = 0; i < count; ++i)
		SDL_PushEvent(&waiting[i]);
}

void post(zad::DozazeviDevice* device, const SDL_KeyboardEvent& key)
{
	const int symbol = key.keysym.sym;
	const bool known = symbol >= 0 && symbol < SDLK_LAST;
	wchar_t character = 0;
	if (key.type == SDL_KEYDOWN)
	{
		character = static_cast<wchar_t>(key.keysym.unicode);
		if (known)
			g_typed[symbol] = character;
	}
	else if (known)
	{
		character = g_typed[symbol];
		g_typed[symbol] = 0;
	}
	device->postEventFromUser(Translate(key, character));
}
} // namespace

void HoldKeys(bool hold)
{
	if (!SDL_WasInit(SDL_INIT_VIDEO))
		return;
	installFilter();
	g_holding = hold;
}

int KeyCode(SDLKey symbol)
{
	switch (symbol)
	{
	case SDLK_BACKSPACE:
	case SDLK_DELETE:
		return k_keyDelete;
	case SDLK_RETURN:
	case SDLK_KP_ENTER:
		return k_keyConfirm;
	case SDLK_ESCAPE:
		return 0x1B;
	case SDLK_SPACE:
		return 0x20;
	case SDLK_LEFT:
		return zad::KEY_LEFT;
	case SDLK_UP:
		return zad::KEY_UP;
	case SDLK_RIGHT:
		return zad::KEY_RIGHT;
	case SDLK_DOWN:
		return zad::KEY_DOWN;
	default:
		break;
	}
	// Letters and digits by their upper-case character, as the platform's virtual keys.
	if (symbol >= SDLK_a && symbol <= SDLK_z)
		return 'A' + (symbol - SDLK_a);
	if (symbol >= SDLK_0 && symbol <= SDLK_9)
		return '0' + (symbol - SDLK_0);
	return 0;
}

zad::SEvent Translate(const SDL_KeyboardEvent& key, wchar_t character)
{
	zad::SEvent event = {};
	event.EventType = zad::EET_KEY_INPUT_EVENT;
	event.KeyInput.Char = character;
	event.KeyInput.Key = static_cast<zad::EKEY_CODE>(KeyCode(key.keysym.sym));
	event.KeyInput.PressedDown = key.type == SDL_KEYDOWN;
	event.KeyInput.Shift = (key.keysym.mod & KMOD_SHIFT) != 0;
	event.KeyInput.Control = (key.keysym.mod & KMOD_CTRL) != 0;
	return event;
}

int Pump(zad::DozazeviDevice* device)
{
	if (!device || !SDL_WasInit(SDL_INIT_VIDEO))
		return 0;
	static bool unicodeOn = false;
	if (!unicodeOn)
	{
		SDL_EnableUNICODE(1);
		unicodeOn = true;
	}
	// The held keys came first; the filter is not on while they are read.
	const int held = g_heldCount;
	for (int i = 0; i < held; ++i)
		post(device, g_held[i].key);
	g_heldCount = 0;
	int posted = held;
	SDL_PumpEvents();
	SDL_Event queued[16];
	for (;;)
	{
		const int count = SDL_PeepEvents(queued, 16, SDL_GETEVENT, SDL_KEYDOWNMASK | SDL_KEYUPMASK);
		if (count <= 0)
			break;
		for (int i = 0; i < count; ++i)
			post(device, queued[i].key);
		posted += count;
	}
	return posted;
}
} // namespace DesktopKeys
