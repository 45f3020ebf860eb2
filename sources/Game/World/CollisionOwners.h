#pragma once
// What contacts ask of the objects that own physical objects. The character, trap, projectile
// and item-bag classes live in layers above the physical world; they implement these, and a
// contact reaches an owner only when it is of the right object category and implements the
// matching interface.
#include "Point2D.h"

class GameObject;

//! A character owner (object category 0).
class ICollisionCharacter
{
public:
	virtual ~ICollisionCharacter() {}
	virtual bool SM_IsInLimbus() const = 0;
	virtual bool SM_IsKnockedBack() const = 0;
	virtual bool SM_IsMoving() const = 0;
	//! Contact events 38 to 43 with the other owner as data.
	virtual void RaiseEvent(int event, GameObject* data) = 0;
};

//! A trap owner (object category 2: trigger traps and timer traps).
class ICollisionTrap
{
public:
	virtual ~ICollisionTrap() {}
	virtual void Trigger(GameObject* other) = 0;
};

//! A projectile owner (object category 6).
class ICollisionProjectile
{
public:
	virtual ~ICollisionProjectile() {}
	//! True when the projectile records a hit on other at the point.
	virtual bool OnCollision(GameObject* other, const Point2D<float>& point) = 0;
};

//! An item bag owner (object category 5).
class ICollisionItemBag
{
public:
	virtual ~ICollisionItemBag() {}
	//! The bag's next update makes other interact with it.
	virtual void SetPendingInteractor(GameObject* other) = 0;
};

//! Contact events of characters: begins, persists and ends, for the first shape's owner and
//! for the second's.
enum ECollisionEvent
{
	COLLISION_BEGINS_FIRST = 38,
	COLLISION_BEGINS_SECOND = 39,
	COLLISION_PERSISTS_FIRST = 40,
	COLLISION_PERSISTS_SECOND = 41,
	COLLISION_ENDS_FIRST = 42,
	COLLISION_ENDS_SECOND = 43
};
