#pragma once
// What the physical world calls on the object behind a Box2D shape: the collision test of a
// new pair and the contact events of its points.
#include "Point2D.h"
#include "zadTypes.h"

class GameObject;

class PhysicalBaseObject
{
public:
	virtual ~PhysicalBaseObject() {}
	//! The game object behind the shape, if any: contacts ask it many times per step, so it is
	//! answered without a type test.
	virtual GameObject* getOwnerObject() const { return nullptr; }
	//! Whether the pair may touch, given both shapes' current filters (own first).
	virtual bool onCollisionTest(PhysicalBaseObject* other, zad::s16 group, zad::u16 category, zad::u16 mask,
								 zad::s16 otherGroup, zad::u16 otherCategory, zad::u16 otherMask) = 0;
	//! first: this object owns the contact's first shape. The point is in physics units.
	virtual void onCollisionBegins(PhysicalBaseObject* other, const Point2D<float>& point, bool first) = 0;
	virtual void onCollisionPersists(PhysicalBaseObject* other, const Point2D<float>& point, bool first) = 0;
	virtual void onCollisionEnds(PhysicalBaseObject* other, const Point2D<float>& point, bool first) = 0;
	virtual void onCollisionResults(PhysicalBaseObject* other, bool first) = 0;
	virtual void Update() = 0;
	virtual void Draw() = 0;
};
