#pragma once
// Placeholder until the physical world lands: an empty world without floors (the physics
// issue completes this class).
class PhysicalWorld
{
public:
	PhysicalWorld() {}
	virtual ~PhysicalWorld() {}
};
