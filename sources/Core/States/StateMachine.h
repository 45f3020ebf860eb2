#pragma once
// The stack of game states. Push, switch and pop requests are queued and applied in request
// order at the start of the next update, so a state may ask for a transition from inside
// its own hooks without the stack changing under it.
#include "StateBase.h"
#include "Updatable.h"

#include <list>
#include <vector>

class StateMachine : public IUpdatable, public IDrawable, public ISleepable
{
public:
	struct StateInfo
	{
		StateBase* state;
		bool owned;
	};
	struct QueuedOp
	{
		StateBase* state;
		bool owned;
		//! 0 switch, 1 push, 2 pop.
		int op;
	};
	enum
	{
		OP_SWITCH = 0,
		OP_PUSH = 1,
		OP_POP = 2
	};

	StateMachine();
	~StateMachine() override;
	StateMachine(const StateMachine&) = delete;
	StateMachine& operator=(const StateMachine&) = delete;

	void pushState(StateBase* state, bool owned);
	void switchState(StateBase* state, bool owned);
	//! Null pops whatever is on top; a state is popped only if it is the top by then.
	void popState(StateBase* state);

	void update(double dt) override;
	void draw2D() const override;
	void draw() const override;
	int getDrawingLayer() const override { return -1; }
	void sleep() override;
	void wakeup() override;

	//! From inside a state's draw: draws the state below the one being drawn.
	void recurseDraw() const;

	StateBase* getState(int id);
	const StateBase* getState(int id) const;
	//! A queued push or switch (not a pop) of a state with that id.
	bool hasStateInQueue(int id) const;
	//! The top state, null when the stack is empty.
	StateBase* getTop() const;
	int getStackSize() const { return static_cast<int>(m_stack.size()); }

	//! Leaves every state (deleting owned ones) and drops every queued request.
	void __clear();

private:
	void _handleQueuedOp();
	void _push(StateBase* state, bool owned);
	void _pop(StateBase* state);

	std::list<QueuedOp> m_queue;
	std::vector<StateInfo> m_stack;
	mutable int m_drawCursor;
	mutable bool m_drawing;
};
