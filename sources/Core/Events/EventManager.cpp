#include "EventManager.h"

#include "GameShell.h"

#include <vector>

EventManager::EventManager() : m_preferredReceiver(nullptr) {}

EventManager::~EventManager()
{
	for (const IEvent* event : m_queue)
		delete event;
	m_queue.clear();
}

bool EventManager::attach(int id, IEventReceiver* receiver, int priority)
{
	std::list<ReceiverInfo>& receivers = m_receivers[id];
	for (const ReceiverInfo& info : receivers)
		if (info.receiver == receiver)
			return false;
	// Descending priority; a newcomer goes after the receivers of equal priority.
	auto at = receivers.begin();
	while (at != receivers.end() && at->priority >= priority)
		++at;
	receivers.insert(at, ReceiverInfo{receiver, priority});
	return true;
}

bool EventManager::detach(int id, IEventReceiver* receiver)
{
	auto found = m_receivers.find(id);
	if (found == m_receivers.end())
		return false;
	for (auto it = found->second.begin(); it != found->second.end(); ++it)
	{
		if (it->receiver == receiver)
		{
			found->second.erase(it);
			return true;
		}
	}
	return false;
}

bool EventManager::_preferredReceiverFirst(const IEvent& event) const
{
	if (!m_preferredReceiver || event.getEventID() != EV_TOUCH_PRESS)
		return false;
	if (static_cast<const EvTouchScreenPress&>(event).pressed)
		return false;
	IGameShell* shell = GetGameShell();
	return shell && !shell->IsUsingDPad() && shell->IsCurrentlyInGameView() && shell->IsPlayerMoving();
}

void EventManager::raise(const IEvent& event)
{
	auto found = m_receivers.find(event.getEventID());
	if (found == m_receivers.end())
		return;
	// A copy: receivers may attach or detach while the event is dispatched.
	const std::vector<ReceiverInfo> receivers(found->second.begin(), found->second.end());

	// A touch ending while the player walks reaches the controller even when a menu takes
	// it; its answer does not stop the normal dispatch.
	if (_preferredReceiverFirst(event))
		m_preferredReceiver->onEvent(&event, this);

	for (const ReceiverInfo& info : receivers)
		if (info.receiver->onEvent(&event, this))
			break;
}

void EventManager::raise(const IEvent* event)
{
	if (event)
		raise(*event);
}

void EventManager::raiseAsync(const IEvent* event)
{
	if (event)
		m_queue.push_back(event);
}

void EventManager::update(double /*dt*/)
{
	while (!m_queue.empty())
	{
		const IEvent* event = m_queue.front();
		raise(*event);
		delete event;
		m_queue.pop_front();
	}
}
