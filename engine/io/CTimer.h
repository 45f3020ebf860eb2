#pragma once
#include "ITimer.h"

namespace zad
{
//! Reference-counted face of the process-wide clock os::Timer: no state of its own, so
//! every CTimer shows the same time.
class CTimer : public ITimer
{
public:
	u32 getRealTime() const override;
	u32 getTime() const override;
	void setTime(u32 time) override;
	void stop() override;
	void start() override;
	void setSpeed(f32 speed = 1.0f) override;
	f32 getSpeed() const override;
	bool isStopped() const override;
	void tick() override;
};
} // namespace zad
