/*
 * Turns engine mouse events into TouchScreenBase touch calls. On the phone, the event's input
 * index is the finger, and a process-wide count of held buttons gates moves. On the desktop, the
 * left button is finger 0 and a shared flag gates moves.
 */
#include "TouchScreenIPhone.h"

#include "SEvent.h"

namespace
{
// NaN and values outside the short range give 0; 32767.9 gives 32767.
short truncated(float v)
{
	if (!(v > -32769.f && v < 32768.f))
		return 0;
	return static_cast<short>(v);
}

Point2D<short> eventPoint(const zad::SEvent& event)
{
	// The low 16 bits of the event's 32-bit position.
	return Point2D<short>(static_cast<short>(event.MouseInput.X & 0xFFFF), static_cast<short>(event.MouseInput.Y & 0xFFFF));
}
} // namespace

TouchScreenIPhone::TouchScreenIPhone(float left, float top, float right, float bottom)
	: m_leftBound(truncated(left)), m_rightBound(truncated(right)), m_topBound(truncated(top)),
	  m_bottomBound(truncated(bottom))
{
}

bool TouchScreenIPhone::isRegionPressed(const zad::core::rect<float>& region)
{
	return TouchScreenBase::isRegionPressed(region);
}

int TouchScreenIPhone::getTouchIDInRegion(const zad::core::rect<float>& region)
{
	return TouchScreenBase::getTouchIDInRegion(region);
}

int& TouchScreenIPhone::clickCount()
{
	static int count = 0;
	return count;
}

bool TouchScreenIPhone::OnEvent(const zad::SEvent& event)
{
	if (event.EventType != zad::EET_MOUSE_INPUT_EVENT)
		return false;
	const Point2D<short> p = eventPoint(event);
	const long finger = event.InputIndex;
	int& count = clickCount();
	switch (event.MouseInput.Event)
	{
	case zad::EMIE_LMOUSE_PRESSED_DOWN:
		// The count tops out at 8 and floors at 0. Fingers outside 0 to 7 still change it, though
		// the base ignores them.
		count = count + 1 < 8 ? count + 1 : 8;
		touchBegan(p, finger);
		return true;
	case zad::EMIE_MOUSE_MOVED:
		// With no button held, the move is declined and reaches no slot.
		if (count == 0)
			return false;
		touchMoved(p, finger);
		return true;
	case zad::EMIE_LMOUSE_LEFT_UP:
		count = count - 1 > 0 ? count - 1 : 0;
		touchEnded(p, finger);
		return true;
	default:
		return false;
	}
}

bool& TouchScreenWin32::isDown()
{
	static bool down = false;
	return down;
}

bool TouchScreenWin32::OnEvent(const zad::SEvent& event)
{
	if (event.EventType != zad::EET_MOUSE_INPUT_EVENT)
		return false;
	const Point2D<short> p = eventPoint(event);
	switch (event.MouseInput.Event)
	{
	case zad::EMIE_LMOUSE_PRESSED_DOWN:
		isDown() = true;
		touchBegan(p, 0);
		return true;
	case zad::EMIE_MOUSE_MOVED:
		// Moves are consumed even while the button is up.
		if (isDown())
			touchMoved(p, 0);
		return true;
	case zad::EMIE_LMOUSE_LEFT_UP:
		isDown() = false;
		touchEnded(p, 0);
		return true;
	default:
		return false;
	}
}
