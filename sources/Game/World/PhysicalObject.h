#pragma once
// A game object's Box2D body with its one shape: conversion between game units and physics
// units (1 physics unit = 100 game units), the collision filter (group, category, mask),
// pinning, the navigation tiles under its owner, and the contact callbacks of its kind.
#include "ObjectHost.h"
#include "PhysicalBaseObject.h"
#include "Point2D.h"
#include "zadTypes.h"

#include <box2d/box2d.h>

class GameObject;
class ICollisionCharacter;
class PhysicalWorld;

class PhysicalObject : public PhysicalBaseObject, public IPhysicalObject
{
public:
	//! Game units to physics units.
	static constexpr float k_toPhysics = 0.01f;
	static constexpr float k_toGame = 100.0f;

	//! Without an owner no body is made. tileSized: a dynamic body one tile across whatever
	//! the owner's box.
	PhysicalObject(PhysicalWorld* world, GameObject* owner, bool isStatic, bool circle, bool sensor, bool bullet,
				   zad::s16 group, zad::u16 category, zad::u16 mask, int tileSized);
	~PhysicalObject() override;
	PhysicalObject(const PhysicalObject&) = delete;
	PhysicalObject& operator=(const PhysicalObject&) = delete;

	//! Body position in game units.
	Point2D<float> getPosition() const;
	float getAngle() const;
	void setPosition(float x, float y) override;
	void setPosition(const Point2D<float>& p) { setPosition(p.x, p.y); }
	void setAngle(float a) override;
	//! Physics units per second.
	void setLinearVelocity(float vx, float vy) override;
	void addLinearVelocity(float dx, float dy, float maxX, float maxY);
	void setAngularVelocity(float w) override;
	void pin();
	void unpin();
	void disableFilter() override;
	void enableFilter() override;
	void resetFilter() { enableFilter(); }
	//! The solid shape (and the sensor shape with sensorToo) gets the filter; the filter given
	//! at construction stays stored.
	void setFilter(zad::s16 group, zad::u16 category, zad::u16 mask, bool sensorToo);
	void markTiles(zad::u32 ms) override;
	void unmarkTiles() override;
	void markTile(zad::u32 ms);
	void unmarkTile();
	void snapToTile();
	b2Fixture* _addShape(const b2FixtureDef& def, bool updateMass);

	// IPhysicalObject
	void update() override { Update(); }
	bool isAwake() const override { return m_body && m_body->IsAwake(); }
	void wake() override;
	void getPosition(float& x, float& y) const override;
	bool areTilesMarked() const override { return m_tilesMarked; }

	// PhysicalBaseObject: the default filter rule, and no reaction to contacts.
	bool onCollisionTest(PhysicalBaseObject* other, zad::s16 group, zad::u16 category, zad::u16 mask,
						 zad::s16 otherGroup, zad::u16 otherCategory, zad::u16 otherMask) override;
	void onCollisionBegins(PhysicalBaseObject*, const Point2D<float>&, bool) override {}
	void onCollisionPersists(PhysicalBaseObject*, const Point2D<float>&, bool) override {}
	void onCollisionEnds(PhysicalBaseObject*, const Point2D<float>&, bool) override {}
	void onCollisionResults(PhysicalBaseObject*, bool) override {}
	void Update() override {}
	void Draw() override {}
	GameObject* getOwnerObject() const override { return m_owner; }

	static bool DefaultCollisionTest(zad::s16 group, zad::u16 category, zad::u16 mask, zad::s16 otherGroup,
									 zad::u16 otherCategory, zad::u16 otherMask);
	//! The owner of the object behind a shape's callbacks, or null.
	static GameObject* OwnerOf(PhysicalBaseObject* object);

	PhysicalWorld* getWorld() const { return m_world; }
	GameObject* getOwner() const { return m_owner; }
	b2Body* getBody() const { return m_body; }
	b2Fixture* getSolidShape() const { return m_solidShape; }
	b2Fixture* getSensorShape() const { return m_sensorShape; }
	bool isPinned() const { return m_pinned; }
	bool isFilterDisabled() const { return m_filterDisabled; }
	const b2Filter& getStoredFilter() const { return m_filter; }
	void setTileMarking(bool on) { m_tileMarking = on; }
	bool isTileMarkingOn() const { return m_tileMarking; }
	void setUnmarkOnDestruction(bool on) { m_unmarkOnDestruction = on; }

protected:
	void _applyFilter(const b2Filter& filter, bool solid, bool sensor);
	void _unmarkBox();

	PhysicalWorld* m_world;
	GameObject* m_owner;
	b2Body* m_body;
	b2Fixture* m_solidShape;
	b2Fixture* m_sensorShape;
	b2Filter m_filter;
	bool m_filterDisabled;
	bool m_pinned;
	bool m_tilesMarked;
	bool m_tileMarking;
	bool m_unmarkOnDestruction;
};

//! Characters: events 38 to 43 to the owner; no contact while in limbus, and only walls and
//! decor while knocked back.
class POCharacter : public PhysicalObject
{
public:
	//! The body of a character of a behaviour kind (1 player, 2 and 5 follower, 3 faery,
	//! 4 monster, 6 trap, 7 and 8 villager); a static-flagged character gets a decor box; kind
	//! 0 and unknown kinds get none (null).
	static PhysicalObject* Create(PhysicalWorld* world, GameObject* owner, int kind);

	bool onCollisionTest(PhysicalBaseObject* other, zad::s16 group, zad::u16 category, zad::u16 mask,
						 zad::s16 otherGroup, zad::u16 otherCategory, zad::u16 otherMask) override;
	void onCollisionBegins(PhysicalBaseObject* other, const Point2D<float>& p, bool first) override;
	void onCollisionPersists(PhysicalBaseObject* other, const Point2D<float>& p, bool first) override;
	void onCollisionEnds(PhysicalBaseObject* other, const Point2D<float>& p, bool first) override;
	//! Kept for the interface of characters; nothing calls it.
	virtual void onCollisionResults(PhysicalBaseObject*, const Point2D<float>&, bool) {}
	using PhysicalObject::onCollisionResults;

protected:
	POCharacter(PhysicalWorld* world, GameObject* owner, zad::s16 group, zad::u16 category, zad::u16 mask);
	void _raise(PhysicalBaseObject* other, int eventFirst, bool first);

private:
	//! The owner as a character, found once: every contact of every step asks for it, and the
	//! cast across the owner's bases is dear.
	ICollisionCharacter* _character();

	ICollisionCharacter* m_character = nullptr;
};

class POPlayer : public POCharacter
{
public:
	POPlayer(PhysicalWorld* world, GameObject* owner);
};
class POFollower : public POCharacter
{
public:
	POFollower(PhysicalWorld* world, GameObject* owner);
};
class POFaerie : public POCharacter
{
public:
	POFaerie(PhysicalWorld* world, GameObject* owner);
};
class POMonster : public POCharacter
{
public:
	POMonster(PhysicalWorld* world, GameObject* owner);
};
class POVillager : public POCharacter
{
public:
	POVillager(PhysicalWorld* world, GameObject* owner);
};

//! A trap character (kind 6): the character events, the default test.
class PORogueTrap : public PhysicalObject
{
public:
	PORogueTrap(PhysicalWorld* world, GameObject* owner);
	void onCollisionBegins(PhysicalBaseObject* other, const Point2D<float>& p, bool first) override;
	void onCollisionPersists(PhysicalBaseObject* other, const Point2D<float>& p, bool first) override;
	void onCollisionEnds(PhysicalBaseObject* other, const Point2D<float>& p, bool first) override;
	virtual void onCollisionResults(PhysicalBaseObject*, const Point2D<float>&, bool) {}
	using PhysicalObject::onCollisionResults;
};

class PODecor : public PhysicalObject
{
public:
	PODecor(PhysicalWorld* world, GameObject* owner);
};

class POColmap : public PhysicalObject
{
public:
	POColmap(PhysicalWorld* world, GameObject* owner);
};

//! A trap zone: its trap triggers on the other owner in every step of a contact.
class POTrap : public PhysicalObject
{
public:
	POTrap(PhysicalWorld* world, GameObject* owner);
	void onCollisionPersists(PhysicalBaseObject* other, const Point2D<float>& p, bool first) override;
};

//! An item bag: picked up by a touching owner that is no character or a moving one.
class POItem : public PhysicalObject
{
public:
	POItem(PhysicalWorld* world, GameObject* owner);
	void onCollisionBegins(PhysicalBaseObject* other, const Point2D<float>& p, bool first) override;
	void onCollisionPersists(PhysicalBaseObject* other, const Point2D<float>& p, bool first) override;
};

class POProjectile : public PhysicalObject
{
public:
	POProjectile(PhysicalWorld* world, GameObject* owner);
	bool onCollisionTest(PhysicalBaseObject* other, zad::s16 group, zad::u16 category, zad::u16 mask,
						 zad::s16 otherGroup, zad::u16 otherCategory, zad::u16 otherMask) override;
	void onCollisionBegins(PhysicalBaseObject* other, const Point2D<float>& p, bool first) override;
};
