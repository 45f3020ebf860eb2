/*
 * Runs a stack of game states whose top gets the update and draw calls. Push, switch and pop
 * requests are only queued and take effect, in request order, at the start of the next update, so
 * a state can ask for changes from inside its own hooks. Owned states are deleted after their dtor
 * hook; unowned ones are left to the caller.
 */
#include "StateMachine.h"

#include <cstddef>

StateMachine::StateMachine() : m_drawCursor(-1), m_drawing(false) {}

StateMachine::~StateMachine()
{
	__clear();
}

void StateMachine::pushState(StateBase* state, bool owned)
{
	m_queue.push_back(QueuedOp{state, owned, OP_PUSH});
}

void StateMachine::switchState(StateBase* state, bool owned)
{
	m_queue.push_back(QueuedOp{state, owned, OP_SWITCH});
}

void StateMachine::popState(StateBase* state)
{
	m_queue.push_back(QueuedOp{state, false, OP_POP});
}

void StateMachine::_push(StateBase* state, bool owned)
{
	if (!m_stack.empty())
		m_stack.back().state->pause(this);
	m_stack.push_back(StateInfo{state, owned});
	if (state)
		state->ctor(this);
}

// A non-null state pops only when it is the top, so a request for a state no longer on top does
// nothing; null pops whatever is on top.
void StateMachine::_pop(StateBase* state)
{
	if (m_stack.empty())
		return;
	if (state && m_stack.back().state != state)
		return;
	const StateInfo top = m_stack.back();
	if (top.state)
		top.state->dtor(this);
	m_stack.pop_back();
	if (top.owned)
		delete top.state;
	if (!m_stack.empty() && m_stack.back().state)
		m_stack.back().state->resume(this);
}

void StateMachine::_handleQueuedOp()
{
	// Hooks may queue further requests: they are appended and applied in this same call.
	while (!m_queue.empty())
	{
		const QueuedOp request = m_queue.front();
		m_queue.pop_front();
		switch (request.op)
		{
		case OP_PUSH:
			_push(request.state, request.owned);
			break;
		case OP_POP:
			_pop(request.state);
			break;
		// States below the top get resume just before their own dtor as the stack empties; the new
		// state gets ctor without any pause.
		case OP_SWITCH:
			while (!m_stack.empty())
				_pop(nullptr);
			m_stack.push_back(StateInfo{request.state, request.owned});
			if (request.state)
				request.state->ctor(this);
			break;
		default:
			break;
		}
	}
}

void StateMachine::update(double /*dt*/)
{
	_handleQueuedOp();
	if (!m_stack.empty() && m_stack.back().state)
		m_stack.back().state->update(this);
}

void StateMachine::draw2D() const
{
	if (m_stack.empty() || !m_stack.back().state)
		return;
	m_drawing = true;
	m_stack.back().state->draw2D(this);
	m_drawing = false;
}

void StateMachine::draw() const
{
	if (m_stack.empty() || !m_stack.back().state)
		return;
	m_drawing = true;
	m_stack.back().state->draw(this);
	m_drawing = false;
}

// Lets a state's draw or draw2D draw the state below it with draw, nested calls walking further
// down. With three states, the top's call draws index 1, that state's call draws index 0, and a
// call from index 0 returns.
void StateMachine::recurseDraw() const
{
	if (!m_drawing)
		return;
	const int remembered = m_drawCursor;
	if (m_drawCursor == -1)
		m_drawCursor = static_cast<int>(m_stack.size()) - 1;
	if (m_drawCursor <= 0)
	{
		m_drawCursor = remembered;
		return;
	}
	--m_drawCursor;
	if (m_stack[static_cast<std::size_t>(m_drawCursor)].state)
		m_stack[static_cast<std::size_t>(m_drawCursor)].state->draw(this);
	m_drawCursor = remembered;
}

// Sleep runs from the top down, wakeup from the bottom up.
void StateMachine::sleep()
{
	for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
		if (it->state)
			it->state->sleep(this);
}

void StateMachine::wakeup()
{
	for (const StateInfo& info : m_stack)
		if (info.state)
			info.state->wakeup(this);
}

StateBase* StateMachine::getState(int id)
{
	for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it)
		if (it->state && it->state->getStateId() == id)
			return it->state;
	return nullptr;
}

const StateBase* StateMachine::getState(int id) const
{
	return const_cast<StateMachine*>(this)->getState(id);
}

bool StateMachine::hasStateInQueue(int id) const
{
	for (const QueuedOp& request : m_queue)
		if (request.op != OP_POP && request.state && request.state->getStateId() == id)
			return true;
	return false;
}

StateBase* StateMachine::getTop() const
{
	return m_stack.empty() ? nullptr : m_stack.back().state;
}

void StateMachine::__clear()
{
	while (!m_stack.empty())
	{
		const StateInfo top = m_stack.back();
		if (top.state)
			top.state->dtor(this);
		m_stack.pop_back();
		if (top.owned)
			delete top.state;
	}
	// Queued states that were never pushed get no hook call; owned ones are deleted.
	while (!m_queue.empty())
	{
		const QueuedOp request = m_queue.front();
		m_queue.pop_front();
		if (request.owned && request.state)
			delete request.state;
	}
}
