/*
 * Keeps the latest accelerometer reading, the per-axis minimum and maximum since the last update,
 * and three tilt angles taken by atan2 from pairs of axes. Each reading also raises EvAcceleration
 * when the game shell has an event manager.
 */
#include "Accelerometer.h"

#include "EventManager.h"
#include "GameShell.h"

#include <cmath>

namespace
{
// An axis within EPSILON of zero keeps the previous angle's side: a previous angle above zero
// gives +HALF_PI, and anything else gives −HALF_PI. Otherwise x=1 and y=1 give an XY angle of
// atan2(1,1) ≈ 0.785.
void step(float& prev, float& angle, float axis, float num, float den)
{
	prev = angle;
	if (std::fabs(axis) < Float::EPSILON)
		angle = prev > 0.f ? Float::HALF_PI : -Float::HALF_PI;
	else
		angle = std::atan2(num, den);
}
} // namespace

AccelerometerBase::AccelerometerBase()
	: m_accel{0.f, 0.f, 0.f}, m_prevAccel{0.f, 0.f, 0.f}, m_minAccel{0.f, 0.f, 0.f}, m_maxAccel{0.f, 0.f, 0.f},
	  m_prevAngleXY(0.f), m_angleXY(0.f), m_prevAngleYZ(0.f), m_angleYZ(0.f), m_prevAngleZX(0.f), m_angleZX(0.f),
	  m_extremesValid(false)
{
	_calcAngles();
	clear();
}

void AccelerometerBase::_calcAngles()
{
	step(m_prevAngleXY, m_angleXY, m_accel.x, m_accel.y, m_accel.x);
	step(m_prevAngleYZ, m_angleYZ, m_accel.y, m_accel.z, m_accel.y);
	step(m_prevAngleZX, m_angleZX, m_accel.z, m_accel.x, m_accel.z);
}

void AccelerometerBase::_resetExtremes()
{
	m_extremesValid = false;
	m_minAccel = m_accel;
	m_maxAccel = m_accel;
}

void AccelerometerBase::clear()
{
	m_prevAccel = m_accel;
	_resetExtremes();
}

void AccelerometerBase::update(double /*dt*/)
{
	// Each update makes m_prevAccel the current reading and restarts the extremes.
	clear();
}

void AccelerometerBase::moved(float x, float y, float z)
{
	if (!m_extremesValid)
	{
		m_minAccel = AccelVector{x, y, z};
		m_maxAccel = m_minAccel;
		m_extremesValid = true;
	}
	m_minAccel = AccelVector{std::fmin(m_minAccel.x, x), std::fmin(m_minAccel.y, y), std::fmin(m_minAccel.z, z)};
	m_maxAccel = AccelVector{std::fmax(m_maxAccel.x, x), std::fmax(m_maxAccel.y, y), std::fmax(m_maxAccel.z, z)};
	m_accel = AccelVector{x, y, z};
	_calcAngles();
	IGameShell* shell = GetGameShell();
	if (EventManager* events = shell ? shell->GetEventManager() : nullptr)
		events->raise(EvAcceleration(x, y, z));
}

void AccelerometerIPhone::moved(float x, float y, float z)
{
	AccelerometerBase::moved(-x, -y, -z);
}
