#pragma once
// The latest three-axis reading, its per-axis extremes and three tilt angles; each reading
// raises EvAcceleration. Nothing on this machine delivers readings: a platform source calls
// moved on the main thread.
#include "Updatable.h"

struct AccelVector
{
	float x, y, z;
};

class AccelerometerBase : public IUpdatable
{
public:
	AccelerometerBase();
	void update(double dt) override;
	virtual void moved(float x, float y, float z);
	void clear();

	AccelVector m_accel;
	AccelVector m_prevAccel;
	AccelVector m_minAccel;
	AccelVector m_maxAccel;
	float m_prevAngleXY, m_angleXY;
	float m_prevAngleYZ, m_angleYZ;
	float m_prevAngleZX, m_angleZX;

protected:
	void _calcAngles();
	//! Extremes restart from the current reading, so the first reading after a reset is
	//! both minimum and maximum.
	void _resetExtremes();

	bool m_extremesValid;
};

//! The phone's axes point the other way: readings are negated.
class AccelerometerIPhone : public AccelerometerBase
{
public:
	void moved(float x, float y, float z) override;
};

namespace Float
{
const float EPSILON = 0.001f;
const float HALF_PI = 1.57079632679f;
} // namespace Float
