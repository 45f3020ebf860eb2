#pragma once
// Touches of the phone: the device posts one engine mouse event per finger press, motion and
// release, with the finger as the event's input index.
#include "IEventReceiver.h"
#include "TouchScreenBase.h"

class TouchScreenIPhone : public TouchScreenBase, public zad::IEventReceiver
{
public:
	//! Bounds truncated toward zero to 16 bits; they do not clip touches.
	TouchScreenIPhone(float left, float top, float right, float bottom);

	short getLeftBound() const override { return m_leftBound; }
	short getRightBound() const override { return m_rightBound; }
	short getTopBound() const override { return m_topBound; }
	short getBottomBound() const override { return m_bottomBound; }

	bool isRegionPressed(const zad::core::rect<float>& region) override;
	int getTouchIDInRegion(const zad::core::rect<float>& region) override;

	bool OnEvent(const zad::SEvent& event) override;

	//! Buttons currently pressed, shared by every finger (process-wide).
	static int& clickCount();

private:
	short m_leftBound;
	short m_rightBound;
	short m_topBound;
	short m_bottomBound;
};

//! The desktop variant: the left mouse button is finger 0. Nothing creates one.
class TouchScreenWin32 : public TouchScreenBase, public zad::IEventReceiver
{
public:
	TouchScreenWin32() {}
	short getLeftBound() const override { return 0; }
	short getRightBound() const override { return 0; }
	short getTopBound() const override { return 0; }
	short getBottomBound() const override { return 0; }
	bool OnEvent(const zad::SEvent& event) override;
	static bool& isDown();
};
