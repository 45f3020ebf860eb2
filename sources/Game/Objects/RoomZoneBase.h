#pragma once
// What the object manager and game objects ask of a room zone (the room zones themselves
// belong to the physical world above this layer).
class GameObject;

class IRoomZone
{
public:
	virtual ~IRoomZone() {}
	//! Takes in the room's objects during the second set-up pass.
	virtual void InitObjectList() = 0;
	//! Enters every object of the room.
	virtual void Activate() = 0;
	virtual void RemoveObject(GameObject* object) = 0;
};
