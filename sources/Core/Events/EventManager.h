#pragma once
// The game's event bus: receivers attach to an event id with a priority, and raising an
// event offers it to the receivers of its id from the highest priority down until one
// consumes it.
#include "GameEvents.h"
#include "Updatable.h"

#include <list>
#include <map>

class EventManager : public IUpdatable
{
public:
	struct ReceiverInfo
	{
		IEventReceiver* receiver;
		int priority;
	};

	EventManager();
	~EventManager() override;
	EventManager(const EventManager&) = delete;
	EventManager& operator=(const EventManager&) = delete;

	//! Refused (false) when the receiver is already attached to the id, whatever its priority.
	bool attach(int id, IEventReceiver* receiver, int priority);
	//! Removes the receiver's first entry for the id; false when there is none.
	bool detach(int id, IEventReceiver* receiver);
	void raise(const IEvent& event);
	void raise(const IEvent* event);
	//! Queues the event for the next update; the manager owns and deletes it.
	void raiseAsync(const IEvent* event);
	//! Raises and deletes the queued events, also those queued while it runs.
	void update(double dt) override;

	//! Offered a touch release first while the player walks; set by the player controller.
	IEventReceiver* m_preferredReceiver;

private:
	bool _preferredReceiverFirst(const IEvent& event) const;

	std::map<int, std::list<ReceiverInfo>> m_receivers;
	std::list<const IEvent*> m_queue;
};
