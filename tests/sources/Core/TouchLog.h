#pragma once
// Records the touch events raised through the event manager as "press 0 (x,y)",
// "release 0 (x,y)" and "move 0 (x,y)" lines.
#include "EventManager.h"
#include "GameEvents.h"

#include <cstdio>
#include <string>
#include <vector>

class TouchLog : public IEventReceiver
{
public:
	bool onEvent(const IEvent* event, const EventManager*) override
	{
		char line[64];
		if (event->getEventID() == EV_TOUCH_PRESS)
		{
			const EvTouchScreenPress* e = static_cast<const EvTouchScreenPress*>(event);
			std::snprintf(line, sizeof(line), "%s %d (%d,%d)", e->pressed ? "press" : "release", e->touchId, e->x,
						  e->y);
		}
		else
		{
			const EvTouchScreenMove* e = static_cast<const EvTouchScreenMove*>(event);
			std::snprintf(line, sizeof(line), "move %d (%d,%d)", e->touchId, e->x, e->y);
		}
		lines.push_back(line);
		return false;
	}
	std::vector<std::string> lines;
};
