/*
 * Checks that the event, mouse-event, log-level and key codes keep fixed numbers and that two of
 * the enum types are four bytes wide. It also checks that a receiver override, called through a
 * base reference, reads the touch fields of a mouse event.
 */
#include "IEventReceiver.h"

#include <gtest/gtest.h>

namespace
{
//! Consumes presses of the first finger only.
class FirstFingerPresses : public zad::IEventReceiver
{
public:
	bool OnEvent(const zad::SEvent& event) override
	{
		// True only for mouse input from finger 0 that is a left press; every other event is left
		// for other receivers.
		return event.EventType == zad::EET_MOUSE_INPUT_EVENT && event.InputIndex == 0 &&
			   event.MouseInput.Event == zad::EMIE_LMOUSE_PRESSED_DOWN;
	}
};
} // namespace

TEST(SEvent, CodesHaveTheirEngineNumbers)
{
	// The numbers are shared with the device and the game's event conversion.
	const struct
	{
		int code;
		int number;
	} cases[] = {
		{zad::EET_MOUSE_INPUT_EVENT, 1}, {zad::EET_KEY_INPUT_EVENT, 2}, {zad::EET_LOG_TEXT_EVENT, 3},
		{zad::EMIE_LMOUSE_PRESSED_DOWN, 0}, {zad::EMIE_LMOUSE_LEFT_UP, 3}, {zad::EMIE_MOUSE_MOVED, 6},
		{zad::ELL_INFORMATION, 0}, {zad::ELL_WARNING, 1}, {zad::ELL_ERROR, 2}, {zad::ELL_NONE, 3},
		{zad::KEY_LEFT, 0x25}, {zad::KEY_UP, 0x26}, {zad::KEY_RIGHT, 0x27}, {zad::KEY_DOWN, 0x28},
	};
	for (const auto& c : cases)
		EXPECT_EQ(c.code, c.number);
	// The enum types must stay four bytes wide.
	EXPECT_EQ(sizeof(zad::EEVENT_TYPE), 4u);
	EXPECT_EQ(sizeof(zad::ELOG_LEVEL), 4u);
}

TEST(SEvent, ReceiverSeesTouchFieldsThroughConstReference)
{
	FirstFingerPresses receiver;
	zad::IEventReceiver& asReceiver = receiver;
	// Zero-initialised, so any field not set below reads as zero.
	zad::SEvent event = {};
	event.EventType = zad::EET_MOUSE_INPUT_EVENT;
	event.InputIndex = 0;
	event.MouseInput.X = 10;
	event.MouseInput.Y = 470;
	event.MouseInput.Wheel = 0.0f;
	event.MouseInput.Event = zad::EMIE_LMOUSE_PRESSED_DOWN;
	EXPECT_TRUE(asReceiver.OnEvent(event));
	event.InputIndex = 1;
	// The same press from finger 1 is not consumed.
	EXPECT_FALSE(asReceiver.OnEvent(event));
	event.InputIndex = 0;
	event.MouseInput.Event = zad::EMIE_MOUSE_MOVED;
	EXPECT_FALSE(asReceiver.OnEvent(event));

	zad::SEvent log = {};
	log.EventType = zad::EET_LOG_TEXT_EVENT;
	log.LogEvent.Text = "line";
	log.LogEvent.Level = zad::ELL_WARNING;
	// A log event is rejected by its type alone.
	EXPECT_FALSE(asReceiver.OnEvent(log));
}
