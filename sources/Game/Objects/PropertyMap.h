#pragma once
// Placeholder until the object model lands: only the teardown the shell calls (the
// object-model issue completes this class).
class PropertyMap
{
public:
	//! Deletes every registered property of every class and template; none exist yet.
	static void DestroyPropertyMaps() {}
};
