#pragma once
// Placeholder until the object model lands: an empty object registry (the object-model issue
// completes this class).
class ObjectManager
{
public:
	ObjectManager() {}
	virtual ~ObjectManager() {}
};
