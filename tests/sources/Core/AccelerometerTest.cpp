/*
 * Tests the accelerometer classes. A phone reading raises an acceleration event with every axis
 * negated. The minimum and maximum extremes restart from the first reading after each update. When
 * X is near zero, the XY angle keeps the sign of the previous angle. AccelLog records each event
 * it receives.
 */
#include "Accelerometer.h"
#include "FakeShell.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
class AccelLog : public IEventReceiver
{
public:
	bool onEvent(const IEvent* event, const EventManager*) override
	{
		// Keeps a copy of the last event and counts how many arrived.
		last = *static_cast<const EvAcceleration*>(event);
		++count;
		return false;
	}
	EvAcceleration last{0, 0, 0};
	int count = 0;
};
} // namespace

TEST(Accelerometer, PhoneReadingIsNegatedAndRaised)
{
	FakeShell shell;
	AccelLog log;
	shell.events.attach(EV_ACCELERATION, &log, 0);
	AccelerometerIPhone accel;
	accel.moved(1, 2, 3);
	EXPECT_EQ(1, log.count);
	EXPECT_FLOAT_EQ(-1, log.last.x);
	EXPECT_FLOAT_EQ(-2, log.last.y);
	EXPECT_FLOAT_EQ(-3, log.last.z);
	EXPECT_FLOAT_EQ(-3, accel.m_accel.z);
}

TEST(Accelerometer, ExtremesStartFromTheFirstReading)
{
	AccelerometerBase accel;
	accel.moved(5, 7, 9);
	EXPECT_FLOAT_EQ(5, accel.m_minAccel.x);
	EXPECT_FLOAT_EQ(5, accel.m_maxAccel.x);
	EXPECT_FLOAT_EQ(9, accel.m_minAccel.z);
	accel.moved(-2, 7, 9);
	accel.moved(3, 7, 9);
	EXPECT_FLOAT_EQ(-2, accel.m_minAccel.x);
	EXPECT_FLOAT_EQ(5, accel.m_maxAccel.x);
	// A frame's update resets them: the next reading starts them again.
	accel.update(40);
	accel.moved(4, 1, 1);
	EXPECT_FLOAT_EQ(4, accel.m_minAccel.x);
	EXPECT_FLOAT_EQ(4, accel.m_maxAccel.x);
	// After the update, the previous reading is the last one before it, (3, 7, 9).
	EXPECT_FLOAT_EQ(3, accel.m_prevAccel.x);
}

TEST(Accelerometer, AngleOfANearZeroAxisKeepsThePreviousSign)
{
	struct Case
	{
		float previousXY;
		float expected;
	} cases[] = {{0.3f, Float::HALF_PI}, {0.f, -Float::HALF_PI}, {-0.4f, -Float::HALF_PI}};
	for (const Case& c : cases)
	{
		AccelerometerBase accel;
		accel.m_angleXY = c.previousXY;
		// An X of 0.0005 takes the sign rule, while the 0.001 below gets the plain atan2(y, x).
		accel.moved(0.0005f, 1, 0);
		EXPECT_FLOAT_EQ(c.expected, accel.m_angleXY) << c.previousXY;
		EXPECT_FLOAT_EQ(c.previousXY, accel.m_prevAngleXY);
		EXPECT_FLOAT_EQ(0.f, accel.m_angleYZ);
	}
	AccelerometerBase exact;
	exact.moved(0.001f, 1, 1);
	EXPECT_FLOAT_EQ(std::atan2(1.f, 0.001f), exact.m_angleXY);
}

TEST(Accelerometer, ZeroReadingAtConstructionGivesMinusHalfPi)
{
	AccelerometerBase accel;
	// A fresh accelerometer's zero reading gives -HALF_PI on all three angles, like the zero
	// previous-angle case above.
	EXPECT_FLOAT_EQ(-Float::HALF_PI, accel.m_angleXY);
	EXPECT_FLOAT_EQ(-Float::HALF_PI, accel.m_angleYZ);
	EXPECT_FLOAT_EQ(-Float::HALF_PI, accel.m_angleZX);
}
