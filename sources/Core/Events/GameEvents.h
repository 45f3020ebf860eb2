#pragma once
// The game's events by id and the game's receiver interface (not the engine's). Events are
// built on the raiser's stack and handed to the event manager.
#include "zadTypes.h"

class EventManager;

class IEvent
{
public:
	explicit IEvent(int id) : m_id(id) {}
	virtual ~IEvent() {}
	virtual int getEventID() const { return m_id; }

	int m_id;
};

class IEventReceiver
{
public:
	virtual ~IEventReceiver() {}
	//! True when the receiver consumed the event.
	virtual bool onEvent(const IEvent* event, const EventManager* manager) = 0;
};

enum EGameEventId
{
	EV_KEYBOARD = 0,
	EV_MOUSE_MOVE = 1,
	EV_MOUSE_BUTTON = 2,
	EV_MOUSE_WHEEL = 3,
	EV_TOUCH_PRESS = 4,
	EV_TOUCH_MOVE = 5,
	EV_ACCELERATION = 6
};

class EvKeyboard : public IEvent
{
public:
	EvKeyboard(wchar_t c, int k, bool isPressed, bool isShift, bool isControl)
		: IEvent(EV_KEYBOARD), character(c), key(k), pressed(isPressed), shift(isShift), control(isControl), unused(0)
	{
	}
	wchar_t character;
	int key;
	bool pressed;
	bool shift;
	bool control;
	zad::u8 unused;
};

class EvMouseMove : public IEvent
{
public:
	EvMouseMove(short px, short py) : IEvent(EV_MOUSE_MOVE), x(px), y(py) {}
	short x;
	short y;
};

class EvMouseButton : public IEvent
{
public:
	//! button: 0 left, 1 middle, 2 right.
	EvMouseButton(int b, bool isPressed, short px, short py)
		: IEvent(EV_MOUSE_BUTTON), button(b), pressed(isPressed), x(px), y(py)
	{
	}
	int button;
	bool pressed;
	short x;
	short y;
};

class EvMouseWheel : public IEvent
{
public:
	explicit EvMouseWheel(int d) : IEvent(EV_MOUSE_WHEEL), delta(d) {}
	int delta;
};

class EvTouchScreenPress : public IEvent
{
public:
	EvTouchScreenPress(short px, short py, int id, bool isPressed)
		: IEvent(EV_TOUCH_PRESS), x(px), y(py), touchId(id), pressed(isPressed)
	{
	}
	short x;
	short y;
	int touchId;
	//! True when the finger went down, false when it came up.
	bool pressed;
};

class EvTouchScreenMove : public IEvent
{
public:
	EvTouchScreenMove(short px, short py, int id) : IEvent(EV_TOUCH_MOVE), x(px), y(py), touchId(id) {}
	short x;
	short y;
	int touchId;
};

class EvAcceleration : public IEvent
{
public:
	EvAcceleration(float ax, float ay, float az) : IEvent(EV_ACCELERATION), x(ax), y(ay), z(az) {}
	float x;
	float y;
	float z;
};
