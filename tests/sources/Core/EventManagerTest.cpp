/*
 * Checks how the event manager dispatches events, running through a FakeShell. Receivers attached
 * to an event type are called in priority order until one consumes the event. A receiver can be
 * attached only once per type. Queued events wait for update. A preferred receiver can jump ahead
 * on a touch release. Each Recorder appends "name:eventID" to the shared g_calls list, so a test's
 * whole dispatch order is one vector compared at the end, and SetUp empties that list before each
 * test.
 */
#include "EventManager.h"
#include "FakeShell.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_calls;

class Recorder : public IEventReceiver
{
public:
	Recorder(const char* name, bool consume) : m_name(name), m_consume(consume) {}
	// Records the call before running the optional action, so an action that detaches or queues
	// still leaves this call in g_calls; the return value tells the manager whether to stop
	// offering the event.
	bool onEvent(const IEvent* event, const EventManager*) override
	{
		g_calls.push_back(m_name + ":" + std::to_string(event->getEventID()));
		if (m_action)
			m_action();
		return m_consume;
	}
	std::string m_name;
	bool m_consume;
	std::function<void()> m_action;
};

class EventManagerTest : public ::testing::Test
{
protected:
	void SetUp() override { g_calls.clear(); }
	FakeShell shell;
	// Bound to the shell's own manager, so whatever the shell hands out through GetEventManager is
	// this same object.
	EventManager& events = shell.events;
};
} // namespace

TEST_F(EventManagerTest, HigherPriorityFirstAndEqualPrioritiesInAttachOrder)
{
	Recorder low("low", false), first10("first10", false), second10("second10", false);
	ASSERT_TRUE(events.attach(EV_TOUCH_PRESS, &low, 0));
	ASSERT_TRUE(events.attach(EV_TOUCH_PRESS, &first10, 10));
	ASSERT_TRUE(events.attach(EV_TOUCH_PRESS, &second10, 10));
	events.raise(EvTouchScreenPress(1, 2, 0, true));
	// A touch press has ID 4 here; both priority-10 receivers come before the priority-0 one, and
	// first10 comes before second10 because it was attached first.
	EXPECT_EQ((std::vector<std::string>{"first10:4", "second10:4", "low:4"}), g_calls);
}

TEST_F(EventManagerTest, ConsumingReceiverStopsTheDispatch)
{
	Recorder menu("menu", true), controller("controller", false);
	events.attach(EV_TOUCH_PRESS, &menu, 10);
	events.attach(EV_TOUCH_PRESS, &controller, 0);
	events.raise(EvTouchScreenPress(1, 2, 0, true));
	// The controller is never reached because menu, at priority 10, returns true.
	EXPECT_EQ((std::vector<std::string>{"menu:4"}), g_calls);
}

TEST_F(EventManagerTest, AttachingTwiceIsRefusedAndCalledOnce)
{
	Recorder r("r", false);
	EXPECT_TRUE(events.attach(EV_KEYBOARD, &r, 0));
	// A second attach of the same receiver to the same event is refused even with another
	// priority, so one raise still makes a single call.
	EXPECT_FALSE(events.attach(EV_KEYBOARD, &r, 5));
	events.raise(EvKeyboard(L'a', 65, true, false, false));
	EXPECT_EQ(1u, g_calls.size());
	EXPECT_TRUE(events.detach(EV_KEYBOARD, &r));
	EXPECT_FALSE(events.detach(EV_KEYBOARD, &r));
	// Detaching from an event type the receiver was never attached to also reports false.
	EXPECT_FALSE(events.detach(EV_MOUSE_MOVE, &r));
	events.raise(EvKeyboard(L'a', 65, true, false, false));
	EXPECT_EQ(1u, g_calls.size());
}

TEST_F(EventManagerTest, ReceiverMayDetachItselfDuringDispatch)
{
	Recorder a("a", false), b("b", false);
	a.m_action = [&] { events.detach(EV_MOUSE_MOVE, &a); events.detach(EV_MOUSE_MOVE, &b); };
	events.attach(EV_MOUSE_MOVE, &a, 1);
	events.attach(EV_MOUSE_MOVE, &b, 0);
	events.raise(EvMouseMove(3, 4));
	// The copy still offers the event to b; the next raise reaches nobody.
	events.raise(EvMouseMove(3, 4));
	// One entry each comes from the first raise and none from the second, because a's detaches
	// took effect once that dispatch was over.
	EXPECT_EQ((std::vector<std::string>{"a:1", "b:1"}), g_calls);
}

TEST_F(EventManagerTest, QueuedEventsAreRaisedOldestFirstIncludingThoseQueuedMeanwhile)
{
	Recorder r("r", false);
	bool queuedMore = false;
	// The flag keeps the action from queuing a new event on every call; since update also raises
	// events queued while it runs, queuing on every call would never end.
	r.m_action = [&] {
		if (!queuedMore)
		{
			queuedMore = true;
			events.raiseAsync(new EvAcceleration(1, 2, 3));
		}
	};
	events.attach(EV_MOUSE_MOVE, &r, 0);
	events.attach(EV_MOUSE_WHEEL, &r, 0);
	events.attach(EV_ACCELERATION, &r, 0);
	events.raiseAsync(new EvMouseMove(1, 1));
	events.raiseAsync(new EvMouseWheel(-1));
	// raiseAsync only queues; nothing is delivered until update runs.
	EXPECT_TRUE(g_calls.empty());
	events.update(40);
	// Mouse move (1) and wheel (3) come in queue order, then the acceleration (6) that was queued
	// during the first callback.
	EXPECT_EQ((std::vector<std::string>{"r:1", "r:3", "r:6"}), g_calls);
}

TEST_F(EventManagerTest, UnraisedQueuedEventsAreFreedWithTheManager)
{
	EventManager* local = new EventManager();
	local->raiseAsync(new EvMouseMove(1, 1));
	delete local; // LeakSanitizer checks the event went with it.
	SUCCEED();
}

TEST_F(EventManagerTest, PreferredReceiverSeesTouchReleaseFirstWhileThePlayerWalks)
{
	Recorder menu("menu", true), controller("controller", false);
	events.attach(EV_TOUCH_PRESS, &menu, 10);
	events.attach(EV_TOUCH_PRESS, &controller, 0);
	events.m_preferredReceiver = &controller;

	struct Case
	{
		bool pressed, dpad, inView, moving;
		std::vector<std::string> expected;
	} cases[] = {
		{false, false, true, true, {"controller:4", "menu:4"}},
		{true, false, true, true, {"menu:4"}},
		{false, true, true, true, {"menu:4"}},
		{false, false, false, true, {"menu:4"}},
		{false, false, true, false, {"menu:4"}},
	};
	// The controller sees the event first only in the first case: a release, no d-pad, in the game
	// view, with the player moving. It does not consume, so the menu still gets the event. In
	// every other case the menu, at its higher priority, consumes the event and the controller is
	// never called.
	for (const Case& c : cases)
	{
		g_calls.clear();
		shell.dpad = c.dpad;
		shell.inGameView = c.inView;
		shell.playerMoving = c.moving;
		events.raise(EvTouchScreenPress(5, 5, 0, c.pressed));
		EXPECT_EQ(c.expected, g_calls) << "pressed " << c.pressed << " dpad " << c.dpad << " view " << c.inView
									   << " moving " << c.moving;
	}
}

TEST_F(EventManagerTest, EventWithoutReceiversDoesNothing)
{
	events.raise(EvAcceleration(0, 0, 0));
	// A null event is accepted and reaches no receiver.
	events.raise(static_cast<const IEvent*>(nullptr));
	EXPECT_TRUE(g_calls.empty());
}
