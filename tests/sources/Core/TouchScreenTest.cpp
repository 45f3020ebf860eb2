/*
 * Tests the per-finger touch tracker with points fed through touchBegan, touchMoved and touchEnded
 * or through engine mouse events. It checks swipe detection, pressed and moved state,
 * displacement, and the scan bound over finger slots. Touches wait in a pending ring that holds at
 * most 15 entries. ProcessEvents drains the ring into EV_TOUCH_PRESS and EV_TOUCH_MOVE events,
 * which the fixture's TouchLog receives through the shell's event manager. Out-of-range fingers,
 * bounds repair and slot ids are tested as well.
 */
#include "FakeShell.h"
#include "SEvent.h"
#include "TouchLog.h"
#include "TouchScreenIPhone.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
typedef Point2D<short> P;

class TouchScreenTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The log listens to both ids, so ProcessEvents output appears as text lines.
		shell.events.attach(EV_TOUCH_PRESS, &log, 0);
		shell.events.attach(EV_TOUCH_MOVE, &log, 0);
		// The click count is static and shared by every instance, so each test resets it.
		TouchScreenIPhone::clickCount() = 0;
	}

	FakeShell shell;
	TouchLog log;
	TouchScreenIPhone touch{0, 0, 320, 480};
};

zad::SEvent mouseEvent(zad::EMOUSE_INPUT_EVENT code, int finger, int x, int y)
{
	zad::SEvent e;
	e.EventType = zad::EET_MOUSE_INPUT_EVENT;
	// InputIndex picks the finger slot the event feeds.
	e.InputIndex = finger;
	e.MouseInput.X = x;
	e.MouseInput.Y = y;
	e.MouseInput.Wheel = 0;
	e.MouseInput.Event = code;
	return e;
}

const zad::core::rect<float> k_everywhere(0, 0, 480, 480);
} // namespace

TEST_F(TouchScreenTest, SwipeNeedsMoreThanElevenPixelsWithAtMostFourOfDrift)
{
	struct Case
	{
		short x, y;
		int expected;
	} cases[] = {{88, 54, 1}, {89, 50, 0}, {88, 55, 0}, {112, 46, 2}, {100, 50, 0}};
	for (const Case& c : cases)
	{
		TouchScreenIPhone screen(0, 0, 320, 480);
		screen.touchBegan(P(100, 50), 0);
		screen.touchMoved(P(c.x, c.y), 0);
		EXPECT_EQ(c.expected, screen.getSwipeDirection(0)) << c.x << "," << c.y;
	}
	// A failed test leaves the direction open for a later move.
	touch.touchBegan(P(100, 50), 0);
	touch.touchMoved(P(95, 60), 0);
	// This is measured from the start (100,50): dx=-20 and dy=2 pass. Measured from (95,60), dy=-8
	// would fail.
	touch.touchMoved(P(80, 52), 0);
	EXPECT_EQ(1, touch.getSwipeDirection(0));
}

TEST_F(TouchScreenTest, MovedFingerNoLongerCountsAsPressed)
{
	touch.touchBegan(P(10, 10), 0);
	EXPECT_TRUE(touch.isRegionPressed(zad::core::rect<float>(10, 10, 20, 20)));
	// Moving the left edge past x=10 excludes the touch, so a point on the edge counts as inside.
	EXPECT_FALSE(touch.isRegionPressed(zad::core::rect<float>(11, 10, 20, 20)));
	EXPECT_TRUE(touch.hasTouch());
	touch.touchMoved(P(12, 12), 0);
	EXPECT_FALSE(touch.isRegionPressed(k_everywhere));
	EXPECT_FALSE(touch.hasTouch());
	// Finger 0 is still found at its current point (12,12), even by a zero-size rect.
	EXPECT_EQ(0, touch.getTouchIDInRegion(zad::core::rect<float>(12, 12, 12, 12)));
	// The initiated lookup uses the begin point (10,10), not the current one.
	EXPECT_EQ(0, touch.getTouchIDInitiatedInRegion(zad::core::rect<float>(10, 10, 10, 10)));
	EXPECT_EQ(-1, touch.getTouchIDInitiatedInRegion(zad::core::rect<float>(12, 12, 12, 12)));
}

TEST_F(TouchScreenTest, DisplacementIsZeroBackAtTheFirstPoint)
{
	touch.touchBegan(P(10, 10), 0);
	touch.touchMoved(P(15, 13), 0);
	// Displacement is current minus start: (15-10, 13-10) = (5,3).
	EXPECT_EQ(P(5, 3), touch.getTouchDisplacement(0));
	touch.touchMoved(P(10, 10), 0);
	EXPECT_EQ(P(0, 0), touch.getTouchDisplacement(0));
	touch.touchEnded(P(99, 99), 0);
	EXPECT_EQ(nullptr, touch.getTouchPoint(0));
	EXPECT_EQ(P(0, 0), touch.getTouchDisplacement(0));
}

TEST_F(TouchScreenTest, ScanBoundFollowsEndingFingers)
{
	touch.touchBegan(P(1, 1), 0);
	touch.touchBegan(P(2, 2), 1);
	touch.touchEnded(P(2, 2), 1);
	touch.update(0);
	EXPECT_EQ(0, touch.getTouchIDInRegion(k_everywhere));

	TouchScreenIPhone other(0, 0, 320, 480);
	other.touchBegan(P(1, 1), 0);
	other.touchBegan(P(2, 2), 1);
	// Finger 1 is still found after the lower slot 0 ends, so an ended lower slot does not shorten
	// the scan.
	other.touchEnded(P(1, 1), 0);
	EXPECT_EQ(1, other.getTouchIDInRegion(k_everywhere));
	other.touchEnded(P(2, 2), 1);
	other.update(0);
	EXPECT_EQ(-1, other.getTouchIDInRegion(k_everywhere));
	EXPECT_TRUE(other.getTouchIDList().empty());
}

TEST_F(TouchScreenTest, PendingTouchesBecomeEventsOldestFirst)
{
	touch.touchBegan(P(10, 20), 0);
	touch.touchMoved(P(11, 21), 0);
	touch.touchBegan(P(30, 40), 1);
	touch.touchEnded(P(12, 22), 0);
	touch.ProcessEvents();
	EXPECT_EQ((std::vector<std::string>{"press 0 (10,20)", "move 0 (11,21)", "press 1 (30,40)", "release 0 (12,22)"}),
			  log.lines);
	EXPECT_EQ(0, touch.getPendingCount());
}

TEST_F(TouchScreenTest, FullRingMergesMovesAndNeverLosesAPressOrRelease)
{
	touch.touchBegan(P(0, 0), 0);
	for (short i = 1; i <= 14; ++i)
		touch.touchMoved(P(i, i), 0);
	// One press and 14 moves exactly fill the 15-entry ring.
	ASSERT_EQ(15, touch.getPendingCount());
	// Ring full: a further move of the finger folds into its last queued move.
	touch.touchMoved(P(50, 50), 0);
	EXPECT_EQ(15, touch.getPendingCount());
	// The release makes room by dropping a superseded move.
	touch.touchEnded(P(60, 60), 0);
	EXPECT_EQ(15, touch.getPendingCount());
	touch.ProcessEvents();
	ASSERT_EQ(15u, log.lines.size());
	EXPECT_EQ("press 0 (0,0)", log.lines.front());
	// Index 13 is the one before the release, so the merged move keeps its place.
	EXPECT_EQ("move 0 (50,50)", log.lines[13]);
	EXPECT_EQ("release 0 (60,60)", log.lines.back());
	// Drained: the ring takes entries again.
	touch.touchBegan(P(1, 2), 2);
	EXPECT_EQ(1, touch.getPendingCount());
}

TEST_F(TouchScreenTest, FullRingOfOtherFingersKeepsEveryPressAndRelease)
{
	// Seven taps and one held finger fill the ring with presses and releases only, plus one
	// move that has to give way.
	touch.touchMoved(P(5, 5), 7);
	for (long f = 0; f < 7; ++f)
	{
		touch.touchBegan(P(static_cast<short>(f), 0), f);
		touch.touchEnded(P(static_cast<short>(f), 1), f);
	}
	ASSERT_EQ(15, touch.getPendingCount());
	// A press arrives at a full ring of 14 presses and releases plus one move; the counts below
	// show the move is the entry that goes.
	touch.touchBegan(P(9, 9), 7);
	touch.ProcessEvents();
	ASSERT_EQ(15u, log.lines.size());
	EXPECT_EQ("press 0 (0,0)", log.lines.front());
	EXPECT_EQ("press 7 (9,9)", log.lines.back());
	int presses = 0, releases = 0;
	for (const std::string& line : log.lines)
	{
		presses += line.compare(0, 5, "press") == 0;
		releases += line.compare(0, 7, "release") == 0;
	}
	EXPECT_EQ(8, presses);
	EXPECT_EQ(7, releases);
}

TEST_F(TouchScreenTest, EngineMouseEventsFeedTheFingerOfTheirInputIndex)
{
	// With no finger down, a move is not taken.
	EXPECT_FALSE(touch.OnEvent(mouseEvent(zad::EMIE_MOUSE_MOVED, 0, 5, 5)));
	EXPECT_TRUE(touch.OnEvent(mouseEvent(zad::EMIE_LMOUSE_PRESSED_DOWN, 0, 100, 200)));
	EXPECT_TRUE(touch.OnEvent(mouseEvent(zad::EMIE_LMOUSE_PRESSED_DOWN, 1, 300, 20)));
	EXPECT_TRUE(touch.OnEvent(mouseEvent(zad::EMIE_LMOUSE_LEFT_UP, 0, 101, 201)));
	// Finger 0's release counts one click.
	EXPECT_EQ(1, TouchScreenIPhone::clickCount());
	// The other finger is still down: moves of every finger are forwarded.
	EXPECT_TRUE(touch.OnEvent(mouseEvent(zad::EMIE_MOUSE_MOVED, 1, 301, 21)));
	EXPECT_TRUE(touch.OnEvent(mouseEvent(zad::EMIE_LMOUSE_LEFT_UP, 1, 301, 21)));
	// Both releases of finger 1 are accepted and queued, and afterwards the click count reads 0.
	EXPECT_TRUE(touch.OnEvent(mouseEvent(zad::EMIE_LMOUSE_LEFT_UP, 1, 301, 21)));
	EXPECT_EQ(0, TouchScreenIPhone::clickCount());
	EXPECT_FALSE(touch.OnEvent(mouseEvent(zad::EMIE_MOUSE_MOVED, 1, 5, 5)));
	// Right-button events are not taken.
	EXPECT_FALSE(touch.OnEvent(mouseEvent(zad::EMIE_RMOUSE_PRESSED_DOWN, 0, 5, 5)));
	touch.ProcessEvents();
	EXPECT_EQ((std::vector<std::string>{"press 0 (100,200)", "press 1 (300,20)", "release 0 (101,201)",
										"move 1 (301,21)", "release 1 (301,21)", "release 1 (301,21)"}),
			  log.lines);
}

TEST_F(TouchScreenTest, FingersOutsideTheTableAreIgnored)
{
	// Finger ids 8, -1 and 100 fall outside the slot table, so nothing is queued or tracked for
	// them.
	touch.touchBegan(P(1, 1), 8);
	touch.touchMoved(P(1, 1), -1);
	touch.touchEnded(P(1, 1), 100);
	EXPECT_EQ(0, touch.getPendingCount());
	EXPECT_EQ(nullptr, touch.getTouchPoint(8));
	EXPECT_EQ(0, touch.getSwipeDirection(-3));
}

TEST_F(TouchScreenTest, BoundsAreTruncatedAndRepairedOnRequest)
{
	TouchScreenIPhone screen(320.9f, 480.5f, -0.7f, 2.2f);
	// The float bounds are truncated toward zero: 320.9 gives 320, -0.7 gives 0 and 2.2 gives 2.
	Rct<short> raw;
	screen.getDimension(raw);
	EXPECT_EQ(320, raw.left);
	EXPECT_EQ(480, raw.top);
	EXPECT_EQ(0, raw.right);
	EXPECT_EQ(2, raw.bottom);
	// The returning overload orders each pair so that left ≤ right and top ≤ bottom.
	const Rct<short> fixed = screen.getDimension();
	EXPECT_EQ(0, fixed.left);
	EXPECT_EQ(2, fixed.top);
	EXPECT_EQ(320, fixed.right);
	EXPECT_EQ(480, fixed.bottom);
}

TEST_F(TouchScreenTest, GetIdReusesAndAssignsSlots)
{
	EXPECT_EQ(0, touch.getID(1234));
	EXPECT_EQ(0, touch.getID(1234));
	touch.touchBegan(P(1, 1), 0);
	for (long f = 1; f < 8; ++f)
		touch.touchBegan(P(1, 1), f);
	// With all 8 slots in use, 1234 still gets slot 0 while the new key 99 gets -1.
	EXPECT_EQ(0, touch.getID(1234));
	EXPECT_EQ(-1, touch.getID(99));
}
