#pragma once
// Receiver of engine events. Not reference counted: whoever installs a receiver keeps
// ownership of it; the engine never deletes one.
#include "SEvent.h"

namespace zad
{
class IEventReceiver
{
public:
	virtual ~IEventReceiver() {}

	//! Returns true when the receiver consumed the event.
	virtual bool OnEvent(const SEvent& event) = 0;
};
} // namespace zad
