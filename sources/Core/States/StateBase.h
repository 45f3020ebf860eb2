#pragma once
// Base of every game state: each hook does nothing unless a state overrides it.
class StateMachine;

class StateBase
{
public:
	virtual ~StateBase() {}
	virtual int getStateId() const { return -1; }
	//! Entering: the state has just been put on the stack.
	virtual void ctor(const StateMachine*) {}
	//! Leaving: the state is about to be taken off the stack.
	virtual void dtor(const StateMachine*) {}
	virtual void pause(const StateMachine*) {}
	virtual void resume(const StateMachine*) {}
	virtual void update(StateMachine*) {}
	virtual void draw2D(const StateMachine*) {}
	virtual void draw(const StateMachine*) {}
	virtual void sleep(const StateMachine*) {}
	virtual void wakeup(const StateMachine*) {}
};
