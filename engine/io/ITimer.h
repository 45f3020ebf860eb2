#pragma once
#include "IReferenceCounted.h"
#include "zadTypes.h"

namespace zad
{
//! The engine's virtual millisecond clock, as handed out by the device.
class ITimer : public virtual IReferenceCounted
{
public:
	virtual ~ITimer() {}

	virtual u32 getRealTime() const = 0;
	virtual u32 getTime() const = 0;
	virtual void setTime(u32 time) = 0;
	//! Stops nest: every stop needs its own start before the clock runs again.
	virtual void stop() = 0;
	virtual void start() = 0;
	virtual void setSpeed(f32 speed = 1.0f) = 0;
	virtual f32 getSpeed() const = 0;
	virtual bool isStopped() const = 0;
	//! Latches the real time; virtual time does not move between two ticks.
	virtual void tick() = 0;
};
} // namespace zad
