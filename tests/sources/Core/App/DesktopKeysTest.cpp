// The desktop's keys as the game's key source: SDL key events taken before the device's pump,
// posted to the device's receiver and raised by the application as keyboard events.
#include "Application.h"
#include "CZadDeviceStub.h"
#include "DesktopKeys.h"
#include "EventManager.h"

#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
class KeyLog : public IEventReceiver
{
public:
	bool onEvent(const IEvent* event, const EventManager*) override
	{
		const EvKeyboard* key = static_cast<const EvKeyboard*>(event);
		lines.push_back("key " + std::to_string(key->key) + " char " + std::to_string(key->character) +
						(key->pressed ? " down" : " up"));
		return false;
	}
	std::vector<std::string> lines;
};

//! A device without a window whose pump does nothing; events posted to it reach its receiver.
class QuietDevice : public zad::CZadDeviceStub
{
public:
	QuietDevice() : CZadDeviceStub(zad::SDozazeviCreationParameters()) {}
	bool run() override { return true; }
	void yield() override {}
	void sleep(zad::u32, bool) override {}
	void setWindowCaption(const wchar_t*) override {}
	bool isWindowActive() const override { return true; }
	bool isWindowFocused() const override { return true; }
	bool isWindowMinimized() const override { return false; }
	void closeDevice() override {}
	void setResizeAble(bool) override {}
};

void pushKey(bool down, SDLKey symbol, Uint16 unicode, SDLMod mod = KMOD_NONE)
{
	SDL_Event e = {};
	e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
	e.key.type = e.type;
	e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
	e.key.keysym.sym = symbol;
	e.key.keysym.mod = mod;
	e.key.keysym.unicode = down ? unicode : 0;
	SDL_PushEvent(&e);
}
} // namespace

TEST(DesktopKeys, KeyCodesOfTheDesktopKeys)
{
	const struct
	{
		SDLKey symbol;
		int code;
	} cases[] = {
		{SDLK_BACKSPACE, 140}, {SDLK_DELETE, 140}, {SDLK_RETURN, 13}, {SDLK_KP_ENTER, 13}, {SDLK_ESCAPE, 0x1B},
		{SDLK_SPACE, 0x20},	   {SDLK_LEFT, 0x25},  {SDLK_DOWN, 0x28},  {SDLK_a, 'A'},	   {SDLK_z, 'Z'},
		{SDLK_0, '0'},		   {SDLK_9, '9'},	   {SDLK_F1, 0},	   {SDLK_LSHIFT, 0},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.code, DesktopKeys::KeyCode(c.symbol)) << SDL_GetKeyName(c.symbol);
}

TEST(DesktopKeys, TranslateKeepsCharacterPressAndModifiers)
{
	SDL_KeyboardEvent key = {};
	key.type = SDL_KEYUP;
	key.keysym.sym = SDLK_e;
	key.keysym.mod = static_cast<SDLMod>(KMOD_LSHIFT | KMOD_RCTRL);
	const zad::SEvent event = DesktopKeys::Translate(key, L'\u00e9');
	EXPECT_EQ(zad::EET_KEY_INPUT_EVENT, event.EventType);
	EXPECT_EQ(static_cast<wchar_t>(0xE9), event.KeyInput.Char);
	EXPECT_EQ('E', event.KeyInput.Key);
	EXPECT_FALSE(event.KeyInput.PressedDown);
	EXPECT_TRUE(event.KeyInput.Shift);
	EXPECT_TRUE(event.KeyInput.Control);
}

TEST(DesktopKeys, BackspaceAndEnterReachTheGameAsDeleteAndConfirm)
{
	const bool started = SDL_WasInit(SDL_INIT_VIDEO) == 0;
	if (started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
		GTEST_SKIP() << "no SDL video on this machine: " << SDL_GetError();
	Application app;
	app.Init(nullptr);
	KeyLog log;
	app.m_eventManager->attach(EV_KEYBOARD, &log, 0);
	QuietDevice device;
	device.setEventReceiver(&app);

	// A typed "h", Backspace and Enter: the releases carry the characters of their presses.
	pushKey(true, SDLK_h, 'h');
	pushKey(false, SDLK_h, 0);
	pushKey(true, SDLK_BACKSPACE, 8);
	pushKey(false, SDLK_BACKSPACE, 0);
	pushKey(true, SDLK_RETURN, 13, KMOD_LSHIFT);
	pushKey(false, SDLK_RETURN, 0);
	EXPECT_EQ(6, DesktopKeys::Pump(&device));
	EXPECT_EQ((std::vector<std::string>{"key 72 char 104 down", "key 72 char 104 up", "key 140 char 8 down",
										"key 140 char 8 up", "key 13 char 13 down", "key 13 char 13 up"}),
			  log.lines);

	// Nothing is left for the device's pump, and other events stay in SDL's queue for it.
	SDL_Event quit = {};
	quit.type = SDL_QUIT;
	SDL_PushEvent(&quit);
	EXPECT_EQ(0, DesktopKeys::Pump(&device));
	SDL_Event left;
	ASSERT_EQ(1, SDL_PollEvent(&left));
	EXPECT_EQ(SDL_QUIT, left.type);
	EXPECT_EQ(0, SDL_PollEvent(&left));

	app.m_eventManager->detach(EV_KEYBOARD, &log);
	app.Quit();
	if (started)
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(DesktopKeys, KeysReadWhileTheDevicePumpsAreHeldAndPostedFirstAtTheNextPump)
{
	const bool started = SDL_WasInit(SDL_INIT_VIDEO) == 0;
	if (started && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
		GTEST_SKIP() << "no SDL video on this machine: " << SDL_GetError();
	Application app;
	app.Init(nullptr);
	KeyLog log;
	app.m_eventManager->attach(EV_KEYBOARD, &log, 0);
	QuietDevice device;
	device.setEventReceiver(&app);

	// While held, the filter SDL runs on what it reads from the display keeps the keys out of
	// its queue (where the device's pump would drop them); other events pass.
	DesktopKeys::HoldKeys(true);
	const SDL_EventFilter filter = SDL_GetEventFilter();
	ASSERT_NE(nullptr, filter);
	SDL_Event read[3] = {};
	read[0].type = read[0].key.type = SDL_KEYDOWN;
	read[0].key.keysym.sym = SDLK_n;
	read[0].key.keysym.unicode = 'n';
	read[1].type = read[1].key.type = SDL_KEYUP;
	read[1].key.keysym.sym = SDLK_n;
	read[2].type = SDL_MOUSEMOTION;
	EXPECT_EQ(0, filter(&read[0]));
	EXPECT_EQ(0, filter(&read[1]));
	EXPECT_EQ(1, filter(&read[2]));
	DesktopKeys::HoldKeys(false);
	EXPECT_EQ(1, filter(&read[0])) << "a key read while not held goes to SDL's queue";

	// A key typed later waits in SDL's queue: the held ones are posted before it.
	pushKey(true, SDLK_o, 'o');
	pushKey(false, SDLK_o, 0);
	EXPECT_EQ(4, DesktopKeys::Pump(&device));
	EXPECT_EQ((std::vector<std::string>{"key 78 char 110 down", "key 78 char 110 up", "key 79 char 111 down",
										"key 79 char 111 up"}),
			  log.lines);
	EXPECT_EQ(0, DesktopKeys::Pump(&device));

	// More keys than the hold keeps stay in SDL's queue, after the held ones.
	DesktopKeys::HoldKeys(true);
	EXPECT_EQ(filter, SDL_GetEventFilter());
	const SDL_EventFilter holding = filter;
	int kept = 0;
	for (int i = 0; i < 200; ++i)
	{
		SDL_Event key = {};
		key.type = key.key.type = (i % 2) ? SDL_KEYUP : SDL_KEYDOWN;
		key.key.keysym.sym = SDLK_a;
		if (holding(&key) == 0)
			++kept;
		else
			EXPECT_EQ(0, SDL_PushEvent(&key)) << i;
	}
	DesktopKeys::HoldKeys(false);
	EXPECT_GT(kept, 0);
	EXPECT_LT(kept, 200) << kept;
	log.lines.clear();
	EXPECT_EQ(200, DesktopKeys::Pump(&device));
	EXPECT_EQ(200u, log.lines.size());

	app.m_eventManager->detach(EV_KEYBOARD, &log);
	app.Quit();
	if (started)
		SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(DesktopKeys, PumpWithoutVideoOrDeviceDoesNothing)
{
	EXPECT_EQ(0, DesktopKeys::Pump(nullptr));
}
