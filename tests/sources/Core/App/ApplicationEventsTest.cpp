/*
 * Tests that Application::OnEvent turns engine key and mouse events into game events raised
 * through the application's event manager, and hands every event to the engine receivers
 * registered with it. GameEventLog writes each game event as a line of text, and key() and mouse()
 * build the engine events. Each test calls Init before sending events and Quit at the end.
 */
#include "AppTestSupport.h"
#include "EventManager.h"
#include "SEvent.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Writes one line per game event and returns false, so it never consumes an event.
class GameEventLog : public IEventReceiver
{
public:
	bool onEvent(const IEvent* event, const EventManager*) override
	{
		// Zeroed so the text stays terminated; snprintf cuts longer text at 63 characters.
		char line[64] = {0};
		switch (event->getEventID())
		{
		case EV_KEYBOARD:
		{
			const EvKeyboard* e = static_cast<const EvKeyboard*>(event);
			snprintf(line, sizeof(line), "key %d %d", e->key, e->pressed);
			break;
		}
		case EV_MOUSE_MOVE:
		{
			const EvMouseMove* e = static_cast<const EvMouseMove*>(event);
			snprintf(line, sizeof(line), "move %d,%d", e->x, e->y);
			break;
		}
		case EV_MOUSE_BUTTON:
		{
			const EvMouseButton* e = static_cast<const EvMouseButton*>(event);
			snprintf(line, sizeof(line), "button %d %d %d,%d", e->button, e->pressed, e->x, e->y);
			break;
		}
		case EV_MOUSE_WHEEL:
			snprintf(line, sizeof(line), "wheel %d", static_cast<const EvMouseWheel*>(event)->delta);
			break;
		default:
			snprintf(line, sizeof(line), "event %d", event->getEventID());
		}
		lines.push_back(line);
		return false;
	}
	std::vector<std::string> lines;
};

// Counts its calls and answers with the consume flag it was built with.
class EngineReceiver : public zad::IEventReceiver
{
public:
	explicit EngineReceiver(bool consume) : m_consume(consume) {}
	bool OnEvent(const zad::SEvent&) override
	{
		++calls;
		return m_consume;
	}
	bool m_consume;
	int calls = 0;
};

// Only the key code and the pressed state vary; the character and modifiers are fixed.
zad::SEvent key(int code, bool pressed)
{
	zad::SEvent e;
	e.EventType = zad::EET_KEY_INPUT_EVENT;
	e.InputIndex = 0;
	e.KeyInput.Char = L'x';
	e.KeyInput.Key = static_cast<zad::EKEY_CODE>(code);
	e.KeyInput.PressedDown = pressed;
	e.KeyInput.Shift = false;
	e.KeyInput.Control = false;
	return e;
}

zad::SEvent mouse(int code, int x, int y, float wheel = 0)
{
	zad::SEvent e;
	e.EventType = zad::EET_MOUSE_INPUT_EVENT;
	e.InputIndex = 0;
	e.MouseInput.X = x;
	e.MouseInput.Y = y;
	e.MouseInput.Wheel = wheel;
	e.MouseInput.Event = static_cast<zad::EMOUSE_INPUT_EVENT>(code);
	return e;
}
} // namespace

TEST(ApplicationEvents, EngineEventsBecomeGameEvents)
{
	Application app;
	app.Init(nullptr);
	GameEventLog log;
	// Attaches the log to every event id from keyboard to wheel.
	for (int id = EV_KEYBOARD; id <= EV_MOUSE_WHEEL; ++id)
		app.m_eventManager->attach(id, &log, 0);

	struct Case
	{
		zad::SEvent event;
		std::vector<std::string> expected;
	} cases[] = {
		{key(9, true), {"key 9 1"}},
		{key(9, false), {}},
		{key(222, false), {}},
		{key(65, false), {"key 65 0"}},
		{mouse(0, 10, 20), {"button 0 1 10,20"}},
		{mouse(3, 11, 21), {"button 0 0 11,21"}},
		{mouse(1, 1, 2), {"button 2 1 1,2"}},
		{mouse(4, 1, 2), {"button 2 0 1,2"}},
		{mouse(2, 1, 2), {"button 1 1 1,2"}},
		{mouse(5, 1, 2), {"button 1 0 1,2"}},
		{mouse(6, 300, 200), {"move 300,200"}},
		{mouse(7, 0, 0, -1.5f), {"wheel -1"}},
		{mouse(8, 0, 0), {}},
	};
	// OnEvent answers true for every input event, even one that raises no game event, such as key
	// 9 released or mouse code 8.
	for (const Case& c : cases)
	{
		log.lines.clear();
		EXPECT_TRUE(app.OnEvent(c.event));
		EXPECT_EQ(c.expected, log.lines);
	}
	app.Quit();
}

TEST(ApplicationEvents, EveryEngineReceiverSeesEveryEventAndLogTextIsConsumedOnlyByThem)
{
	Application app;
	app.Init(nullptr);
	EngineReceiver first(false), second(true);
	app.RegisterForDozazeviEvents(&first);
	app.RegisterForDozazeviEvents(&second);
	zad::SEvent log;
	log.EventType = zad::EET_LOG_TEXT_EVENT;
	log.InputIndex = 0;
	log.LogEvent.Text = "text";
	log.LogEvent.Level = zad::ELL_INFORMATION;
	// Log text counts as handled only because the second receiver consumes it, and both receivers
	// are still called.
	EXPECT_TRUE(app.OnEvent(log));
	EXPECT_EQ(1, first.calls);
	EXPECT_EQ(1, second.calls);
	app.UnRegisterForDozazeviEvents(&second);
	// With only the non-consuming receiver left, log text is unhandled, yet the mouse move is
	// still handled; first has now seen three events.
	EXPECT_FALSE(app.OnEvent(log));
	EXPECT_TRUE(app.OnEvent(mouse(6, 1, 1)));
	EXPECT_EQ(3, first.calls);
	app.Quit();
}
