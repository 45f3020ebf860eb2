/*
 * Tests the state stack by having each RecState append "name.hook" to a shared record and
 * comparing that record with the expected call order. Push, pop and switch requests are only
 * queued; the following update applies them and then updates the top state. Most tests first build
 * a stack, run one update and clear the record, so only the hooks of the request under test
 * remain. The tests cover hook order, deletion of owned states, clearing, lookup by id, recursive
 * drawing, and sleep and wake order.
 */
#include "StateMachine.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// SetUp clears this record, so each test sees only its own hook calls.
std::vector<std::string> g_hooks;

class RecState : public StateBase
{
public:
	explicit RecState(const char* name, int id = -1) : m_name(name), m_id(id) {}
	// States the machine owns show up as ".deleted" right after their dtor hook; the fixture's own
	// states log this only at teardown, after the checks.
	~RecState() override { g_hooks.push_back(m_name + ".deleted"); }
	int getStateId() const override { return m_id; }
	// onEnter runs after "ctor" is logged, so a test can issue a request from inside the entering
	// hook.
	void ctor(const StateMachine*) override { note("ctor"); if (onEnter) onEnter(); }
	void dtor(const StateMachine*) override { note("dtor"); }
	void pause(const StateMachine*) override { note("pause"); }
	void resume(const StateMachine*) override { note("resume"); }
	void update(StateMachine*) override { note("update"); }
	void draw2D(const StateMachine*) override { note("draw2D"); }
	void draw(const StateMachine* sm) override
	{
		note("draw");
		// The call goes back through the machine, which draws the next lower state; without
		// drawBelow the pass stops at this state.
		if (drawBelow)
			sm->recurseDraw();
	}
	void sleep(const StateMachine*) override { note("sleep"); }
	void wakeup(const StateMachine*) override { note("wakeup"); }
	void note(const char* hook) { g_hooks.push_back(m_name + "." + hook); }

	std::string m_name;
	int m_id;
	bool drawBelow = false;
	std::function<void()> onEnter;
};

typedef std::vector<std::string> Hooks;

class StateMachineTest : public ::testing::Test
{
protected:
	void SetUp() override { g_hooks.clear(); }
	// Two states stacked, A at the bottom, B on top; the record starts empty.
	void stackAB()
	{
		sm.pushState(&a, false);
		sm.pushState(&b, false);
		// This applies both queued pushes, and the record is then cleared so the expectations
		// start from A under B.
		sm.update(0);
		g_hooks.clear();
	}
	RecState a{"A", 1}, b{"B", 2}, c{"C", 3};
	StateMachine sm;
};
} // namespace

TEST_F(StateMachineTest, HookOrdersOfTypicalRequests)
{
	struct Case
	{
		const char* name;
		std::function<void(StateMachine&, RecState&, RecState&)> request;
		// The states named in each list, with B on top, include every update that runs after the
		// request.
		Hooks expected;
	} cases[] = {
		{"push C", [](StateMachine& sm, RecState&, RecState& c) { sm.pushState(&c, false); },
		 {"B.pause", "C.ctor", "C.update"}},
		{"pop", [](StateMachine& sm, RecState&, RecState&) { sm.popState(nullptr); }, {"B.dtor", "A.resume", "A.update"}},
		{"switch to C", [](StateMachine& sm, RecState&, RecState& c) { sm.switchState(&c, false); },
		 {"B.dtor", "A.resume", "A.dtor", "C.ctor", "C.update"}},
		{"push C then pop",
		 [](StateMachine& sm, RecState&, RecState& c) {
			 sm.pushState(&c, false);
			 sm.popState(nullptr);
		 },
		 {"B.pause", "C.ctor", "C.dtor", "B.resume", "B.update"}},
		{"pop naming a state that is not the top", [](StateMachine& sm, RecState& a, RecState&) { sm.popState(&a); },
		 {"B.update"}},
		{"pop of a state already popped this frame",
		 [](StateMachine& sm, RecState&, RecState&) {
			 sm.popState(nullptr);
			 sm.popState(nullptr);
			 // The third pop finds the stack already empty, and the update then has no top state
			 // to update.
			 sm.popState(nullptr);
		 },
		 {"B.dtor", "A.resume", "A.dtor"}},
	};
	for (const Case& testCase : cases)
	{
		StateMachine machine;
		machine.pushState(&a, false);
		machine.pushState(&b, false);
		machine.update(0);
		g_hooks.clear();
		// The lambdas get the fixture's a and c; B is reached only as the machine's top.
		testCase.request(machine, a, c);
		machine.update(0);
		EXPECT_EQ(testCase.expected, g_hooks) << testCase.name;
		machine.__clear();
	}
}

TEST_F(StateMachineTest, NamedPopOfAnAlreadyPoppedStateIsIgnored)
{
	stackAB();
	sm.popState(&b);
	// B is already queued for removal, so this second named pop adds nothing.
	sm.popState(&b);
	sm.update(0);
	EXPECT_EQ((Hooks{"B.dtor", "A.resume", "A.update"}), g_hooks);
}

TEST_F(StateMachineTest, RequestMadeWhileEnteringIsAppliedBeforeAnyUpdate)
{
	RecState self("S");
	self.onEnter = [&] { sm.popState(&self); };
	sm.pushState(&a, false);
	sm.pushState(&self, false);
	sm.update(0);
	// S leaves before any S.update, and A resumes and updates within that same update.
	EXPECT_EQ((Hooks{"A.ctor", "A.pause", "S.ctor", "S.dtor", "A.resume", "A.update"}), g_hooks);
}

TEST_F(StateMachineTest, OwnedStatesAreDeletedWhenTheyLeaveOrAreNeverApplied)
{
	RecState* owned = new RecState("O");
	RecState* neverApplied = new RecState("N");
	sm.pushState(owned, true);
	sm.update(0);
	sm.popState(nullptr);
	sm.update(0);
	EXPECT_EQ((Hooks{"O.ctor", "O.update", "O.dtor", "O.deleted"}), g_hooks);

	g_hooks.clear();
	sm.pushState(neverApplied, true);
	sm.popState(nullptr);
	sm.__clear();
	// N never ran ctor or dtor; it is only deleted when the pending request queue is cleared.
	EXPECT_EQ((Hooks{"N.deleted"}), g_hooks);
}

TEST_F(StateMachineTest, ClearLeavesTopDownWithoutResuming)
{
	RecState* owned = new RecState("O");
	sm.pushState(&a, false);
	sm.pushState(owned, true);
	sm.update(0);
	g_hooks.clear();
	sm.__clear();
	// A.resume is missing between the two leaves, unlike an ordinary pop.
	EXPECT_EQ((Hooks{"O.dtor", "O.deleted", "A.dtor"}), g_hooks);
	EXPECT_EQ(0, sm.getStackSize());
}

TEST_F(StateMachineTest, GetStateFindsTheUpperOfTwoWithTheSameId)
{
	RecState lower("L", 7), upper("U", 7);
	sm.pushState(&lower, false);
	sm.pushState(&a, false);
	sm.pushState(&upper, false);
	// Before update the pushes are only queued: getState sees none of them, while hasStateInQueue
	// sees id 7.
	EXPECT_EQ(nullptr, sm.getState(7));
	EXPECT_TRUE(sm.hasStateInQueue(7));
	sm.update(0);
	EXPECT_EQ(&upper, sm.getState(7));
	EXPECT_EQ(&a, sm.getState(1));
	EXPECT_EQ(nullptr, sm.getState(99));
	EXPECT_FALSE(sm.hasStateInQueue(7));
	sm.popState(&upper);
	// A queued pop does not count as a state in the queue.
	EXPECT_FALSE(sm.hasStateInQueue(7));
	sm.__clear();
}

TEST_F(StateMachineTest, RecurseDrawReachesLowerStatesAndRestoresTheCursor)
{
	sm.pushState(&a, false);
	sm.pushState(&b, false);
	sm.pushState(&c, false);
	sm.update(0);
	c.drawBelow = true;
	g_hooks.clear();
	sm.draw();
	// C recurses into B, and B stops because its drawBelow is still false.
	EXPECT_EQ((Hooks{"C.draw", "B.draw"}), g_hooks);

	b.drawBelow = true;
	g_hooks.clear();
	sm.draw();
	EXPECT_EQ((Hooks{"C.draw", "B.draw", "A.draw"}), g_hooks);

	// From the 2-D pass the call also reaches draw; outside drawing it does nothing.
	g_hooks.clear();
	sm.recurseDraw();
	EXPECT_TRUE(g_hooks.empty());
	sm.draw2D();
	EXPECT_EQ((Hooks{"C.draw2D"}), g_hooks);
	g_hooks.clear();
	// A second draw again starts at C, so the cursor was reset after the previous pass.
	sm.draw();
	EXPECT_EQ((Hooks{"C.draw", "B.draw", "A.draw"}), g_hooks);
}

TEST_F(StateMachineTest, PushingTheSameStateTwiceStacksItTwice)
{
	sm.pushState(&a, false);
	sm.pushState(&a, false);
	sm.update(0);
	EXPECT_EQ((Hooks{"A.ctor", "A.pause", "A.ctor", "A.update"}), g_hooks);
	EXPECT_EQ(2, sm.getStackSize());
}

TEST_F(StateMachineTest, SleepTopDownAndWakeBottomUp)
{
	stackAB();
	sm.sleep();
	sm.wakeup();
	EXPECT_EQ((Hooks{"B.sleep", "A.sleep", "A.wakeup", "B.wakeup"}), g_hooks);
	// Outside a draw pass the drawing layer reads -1.
	EXPECT_EQ(-1, sm.getDrawingLayer());
}

TEST_F(StateMachineTest, EmptyMachineDoesNothing)
{
	sm.update(0);
	sm.draw();
	sm.draw2D();
	sm.popState(nullptr);
	sm.update(0);
	EXPECT_TRUE(g_hooks.empty());
	EXPECT_EQ(nullptr, sm.getTop());
}
