/*
 * Builds the Box2D body behind each game object and turns its contact callbacks into calls on the
 * owner. PhysicalObject makes one fixed-rotation body with a single circle or box shape sized from
 * the owner's world box. It keeps the construction filter so the filter can be disabled and
 * restored, and it marks the navigation tiles the owner covers. Subclasses choose the shape,
 * sensor, group, category and mask in their constructors, and override the collision test and the
 * contact events. Owners are reached through ownerAs, which checks the object category before the
 * cast, so an event reaches an interface only on an owner of the matching category.
 */
#include "PhysicalObject.h"

#include "CollisionOwners.h"
#include "GameObject.h"
#include "PhysicalWorld.h"

#include <algorithm>

namespace
{
// Density of moving shapes; static shapes get zero.
const float k_dynamicDensity = 11.24f;
//! Pinned bodies weigh this many times their mass, so that others cannot push them.
const float k_pinnedMassFactor = 9999.0f;
//! Smallest half extent of a box shape (half a game unit): Box2D refuses empty polygons.
const float k_minHalfExtent = 0.005f;

// The category test comes first and skips the dynamic_cast for owners of other categories. A null
// owner or a failed cast gives null.
template <class T>
T* ownerAs(GameObject* owner, int category)
{
	if (!owner || owner->GetCategory() != category)
		return nullptr;
	return dynamic_cast<T*>(owner);
}
} // namespace

PhysicalObject::PhysicalObject(PhysicalWorld* world, GameObject* owner, bool isStatic, bool circle, bool sensor,
							   bool bullet, zad::s16 group, zad::u16 category, zad::u16 mask, int tileSized)
	: m_world(world), m_owner(owner), m_body(nullptr), m_solidShape(nullptr), m_sensorShape(nullptr),
	  m_filterDisabled(false), m_pinned(false), m_tilesMarked(false), m_tileMarking(true), m_unmarkOnDestruction(true)
{
	m_filter.categoryBits = category;
	m_filter.maskBits = mask;
	m_filter.groupIndex = group;
	// Without an owner or a world the object keeps its filter but has no body, and each body
	// method below then does nothing or returns zero.
	if (!owner || !world)
		return;

	// Shape size from the owner's world box, in physics units.
	const aabb<float>& box = owner->GetWorldBox();
	float halfW = (box.maxEdge.x - box.minEdge.x) * k_toPhysics * 0.5f;
	float halfD = (box.maxEdge.y - box.minEdge.y) * k_toPhysics * 0.5f;
	// Tile-sized moving objects use one tile for both half extents regardless of their box; static
	// ones always follow their box.
	if (tileSized && !isStatic)
		halfW = halfD = PhysicalWorld::TILE_SIZE * k_toPhysics * 0.5f;

	b2BodyDef def;
	def.type = isStatic ? b2_staticBody : b2_dynamicBody;
	def.position.Set(owner->GetPosition().x * k_toPhysics, owner->GetPosition().y * k_toPhysics);
	def.angle = 0.0f;
	def.linearDamping = 0.0f;
	def.angularDamping = 0.0f;
	def.allowSleep = true;
	// Bodies start asleep. The velocity setters below wake them only when the velocity they are
	// given is non-zero.
	def.awake = false;
	def.fixedRotation = true;
	def.bullet = bullet;
	// The user data points at the PhysicalBaseObject base, so contact code can cast it back to
	// that one type whichever subclass made it.
	def.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<PhysicalBaseObject*>(this));
	m_body = world->createBody(&def);
	if (!m_body)
		return;

	b2CircleShape circleShape;
	// The circle covers the larger half extent. For example, a 40 by 20 box gives halves of 20 and
	// 10, so the radius is 20 in physics scale.
	circleShape.m_radius = std::max(halfW, halfD);
	b2PolygonShape boxShape;
	// The floor on half extents applies only to the box shape, per axis; a zero-width owner still
	// gets a 0.005 by 0.005 box.
	boxShape.SetAsBox(std::max(halfW, k_minHalfExtent), std::max(halfD, k_minHalfExtent));
	b2FixtureDef shape;
	shape.shape = circle ? static_cast<const b2Shape*>(&circleShape) : static_cast<const b2Shape*>(&boxShape);
	shape.friction = 1.0f;
	shape.restitution = 0.0f;
	shape.density = isStatic ? 0.0f : k_dynamicDensity;
	shape.isSensor = sensor;
	shape.filter = m_filter;
	b2Fixture* fixture = _addShape(shape, true);
	(sensor ? m_sensorShape : m_solidShape) = fixture;
}

PhysicalObject::~PhysicalObject()
{
	// Characters clear m_unmarkOnDestruction, so destroying one leaves its tile marks in place.
	if (m_body && m_world)
		m_world->destroyBody(m_body);
	m_body = nullptr;
	if (m_unmarkOnDestruction)
		_unmarkBox();
}

void PhysicalObject::_unmarkBox()
{
	if (!m_tileMarking || !m_owner || !m_world)
		return;
	// Static owners release obstructed tiles and moving owners release occupied ones, both over
	// the owner's current world box.
	if (m_owner->IsStatic())
		m_world->unmarkTileAsObstructed(m_owner->GetWorldBox());
	else
		m_world->unmarkTileAsOccupied(m_owner->GetWorldBox());
	m_tilesMarked = false;
}

b2Fixture* PhysicalObject::_addShape(const b2FixtureDef& def, bool updateMass)
{
	if (!m_body)
		return nullptr;
	b2FixtureDef own = def;
	// Every shape gets this object as user data, whatever the def held, so contacts on any shape
	// reach this object.
	own.userData.pointer = reinterpret_cast<uintptr_t>(static_cast<PhysicalBaseObject*>(this));
	b2Fixture* fixture = m_body->CreateFixture(&own);
	// Recomputing the mass from the densities drops a pin's extra mass, so pinning has to follow
	// shape creation, as in POCharacter.
	if (updateMass)
		m_body->ResetMassData();
	return fixture;
}

Point2D<float> PhysicalObject::getPosition() const
{
	if (!m_body)
		return Point2D<float>();
	const b2Vec2& p = m_body->GetPosition();
	// Body positions are in physics units; the position getters and setters convert with k_toGame
	// and k_toPhysics.
	return Point2D<float>(p.x * k_toGame, p.y * k_toGame);
}

void PhysicalObject::getPosition(float& x, float& y) const
{
	const Point2D<float> p = getPosition();
	x = p.x;
	y = p.y;
}

float PhysicalObject::getAngle() const
{
	return m_body ? m_body->GetAngle() : 0.0f;
}

void PhysicalObject::setPosition(float x, float y)
{
	if (m_body)
		m_body->SetTransform(b2Vec2(x * k_toPhysics, y * k_toPhysics), m_body->GetAngle());
}

void PhysicalObject::setAngle(float a)
{
	if (m_body)
		m_body->SetTransform(m_body->GetPosition(), a);
}

void PhysicalObject::wake()
{
	if (m_body)
		m_body->SetAwake(true);
}

void PhysicalObject::setLinearVelocity(float vx, float vy)
{
	if (!m_body)
		return;
	if (vx != 0.0f || vy != 0.0f)
		m_body->SetAwake(true);
	// Velocities go to Box2D without unit conversion, and a zero velocity leaves the body's sleep
	// state as it is.
	m_body->SetLinearVelocity(b2Vec2(vx, vy));
}

void PhysicalObject::addLinearVelocity(float dx, float dy, float maxX, float maxY)
{
	if (!m_body)
		return;
	if (dx != 0.0f || dy != 0.0f)
		m_body->SetAwake(true);
	const b2Vec2 v = m_body->GetLinearVelocity();
	// Each axis is capped only from above. For example, v.x = 2, dx = 3 and maxX = 4 give 4, while
	// a large negative sum is kept.
	m_body->SetLinearVelocity(b2Vec2(std::min(maxX, v.x + dx), std::min(maxY, v.y + dy)));
}

void PhysicalObject::setAngularVelocity(float w)
{
	if (!m_body)
		return;
	m_body->SetAwake(true);
	m_body->SetAngularVelocity(w);
}

void PhysicalObject::pin()
{
	// m_pinned stops a second pin from multiplying the mass again.
	if (m_pinned || !m_body)
		return;
	m_pinned = true;
	b2MassData mass;
	m_body->GetMassData(&mass);
	mass.mass *= k_pinnedMassFactor;
	m_body->SetMassData(&mass);
}

void PhysicalObject::unpin()
{
	if (!m_pinned || !m_body)
		return;
	m_pinned = false;
	// ResetMassData recomputes the mass from the shape density, which removes the factor.
	m_body->ResetMassData();
}

void PhysicalObject::_applyFilter(const b2Filter& filter, bool solid, bool sensor)
{
	// Setting the filter data refilters the shape's contacts in the next step.
	if (solid && m_solidShape)
		m_solidShape->SetFilterData(filter);
	if (sensor && m_sensorShape)
		m_sensorShape->SetFilterData(filter);
}

void PhysicalObject::disableFilter()
{
	b2Filter none;
	none.categoryBits = 0;
	none.maskBits = 0;
	// Group 0 skips the group rule and the zero mask fails the mask test, so nothing collides with
	// these shapes while the filter is disabled.
	none.groupIndex = 0;
	_applyFilter(none, true, true);
	m_filterDisabled = true;
}

void PhysicalObject::enableFilter()
{
	// m_filter is the construction filter. setFilter does not change it, so enableFilter returns
	// to the constructor's values.
	_applyFilter(m_filter, true, true);
	m_filterDisabled = false;
}

void PhysicalObject::setFilter(zad::s16 group, zad::u16 category, zad::u16 mask, bool sensorToo)
{
	b2Filter f;
	f.categoryBits = category;
	f.maskBits = mask;
	f.groupIndex = group;
	// The sensor shape keeps its filter unless sensorToo is set.
	_applyFilter(f, true, sensorToo);
	m_filterDisabled = false;
}

void PhysicalObject::markTiles(zad::u32 ms)
{
	if (!m_tileMarking || !m_owner || !m_world)
		return;
	if (m_owner->IsStatic())
		m_world->markTileAsObstructed(m_owner->GetWorldBox());
	else
		m_world->markTileAsOccupied(m_owner->GetWorldBox(), ms);
	// m_tilesMarked tracks only the box marks; the single-tile markTile and unmarkTile leave it
	// unchanged.
	m_tilesMarked = true;
}

void PhysicalObject::unmarkTiles()
{
	_unmarkBox();
}

void PhysicalObject::markTile(zad::u32 ms)
{
	if (!m_tileMarking || !m_owner || !m_world)
		return;
	if (m_owner->IsStatic())
		m_world->markTileAsObstructed(m_owner->GetPosition());
	else
		m_world->markTileAsOccupied(m_owner->GetPosition(), ms);
}

void PhysicalObject::unmarkTile()
{
	if (!m_tileMarking || !m_owner || !m_world)
		return;
	if (m_owner->IsStatic())
		m_world->unmarkTileAsObstructed(m_owner->GetPosition());
	else
		m_world->unmarkTileAsOccupied(m_owner->GetPosition());
}

void PhysicalObject::snapToTile()
{
	if (!m_owner || !m_world)
		return;
	Point3Df p = m_owner->GetPosition();
	// Only the owner moves, to the position snapToNode gives; the body is not moved here.
	m_world->snapToNode(p);
	m_owner->SetPosition(p);
}

bool PhysicalObject::DefaultCollisionTest(zad::s16 group, zad::u16 category, zad::u16 mask, zad::s16 otherGroup,
										  zad::u16 otherCategory, zad::u16 otherMask)
{
	// Two players share group -1 and never collide; two monsters share group 2 and always collide.
	// A player (0x0004, mask 0x077F) against a follower (0x0008, mask 0x073B) fails the mask test:
	// 0x077F & 0x0008 is non-zero, but 0x073B & 0x0004 is zero.
	if (group == otherGroup && group != 0)
		return group > 0;
	return (mask & otherCategory) != 0 && (category & otherMask) != 0;
}

bool PhysicalObject::onCollisionTest(PhysicalBaseObject*, zad::s16 group, zad::u16 category, zad::u16 mask,
									 zad::s16 otherGroup, zad::u16 otherCategory, zad::u16 otherMask)
{
	return DefaultCollisionTest(group, category, mask, otherGroup, otherCategory, otherMask);
}

GameObject* PhysicalObject::OwnerOf(PhysicalBaseObject* object)
{
	return object ? object->getOwnerObject() : nullptr;
}

// Characters.

POCharacter::POCharacter(PhysicalWorld* world, GameObject* owner, zad::s16 group, zad::u16 category, zad::u16 mask)
	: PhysicalObject(world, owner, false, true, false, false, group, category, mask, 1)
{
	m_unmarkOnDestruction = false;
	pin();
}

PhysicalObject* POCharacter::Create(PhysicalWorld* world, GameObject* owner, int kind)
{
	// Kind 0 has no body at all, and a static owner of any other kind becomes decor.
	if (kind == 0)
		return nullptr;
	if (owner && owner->IsStatic())
		return new PODecor(world, owner);
	switch (kind)
	{
	case 1:
		return new POPlayer(world, owner);
	case 2:
	case 5:
		return new POFollower(world, owner);
	case 3:
		return new POFaerie(world, owner);
	case 4:
		return new POMonster(world, owner);
	case 6:
		return new PORogueTrap(world, owner);
	case 7:
	case 8:
		return new POVillager(world, owner);
	default:
		return nullptr;
	}
}

ICollisionCharacter* POCharacter::_character()
{
	// An owner is a character for its whole life; one still being made is asked again later.
	if (!m_character)
		m_character = ownerAs<ICollisionCharacter>(m_owner, OBJCAT_CHARACTER);
	// The category is checked again on each call, so an owner whose category changes stops
	// receiving character calls while the cache is kept.
	return m_character && m_owner->GetCategory() == OBJCAT_CHARACTER ? m_character : nullptr;
}

bool POCharacter::onCollisionTest(PhysicalBaseObject* other, zad::s16 group, zad::u16 category, zad::u16 mask,
								  zad::s16 otherGroup, zad::u16 otherCategory, zad::u16 otherMask)
{
	if (const ICollisionCharacter* c = _character())
	{
		if (c->SM_IsInLimbus())
			return false;
		// Knocked back: through everything but collision boxes and decor.
		if (c->SM_IsKnockedBack() && (otherCategory & 0x0003) == 0)
			return false;
	}
	return PhysicalObject::onCollisionTest(other, group, category, mask, otherGroup, otherCategory, otherMask);
}

namespace
{
void raiseCharacterEvent(GameObject* owner, PhysicalBaseObject* other, int eventFirst, bool first)
{
	// Unlike _raise, this casts the owner on every call instead of caching it.
	GameObject* otherOwner = PhysicalObject::OwnerOf(other);
	ICollisionCharacter* c = ownerAs<ICollisionCharacter>(owner, OBJCAT_CHARACTER);
	if (!c || !otherOwner)
		return;
	// The second owner's event is the first's plus one; for example, begins is 38 for the first
	// shape and 39 for the second.
	c->RaiseEvent(first ? eventFirst : eventFirst + 1, otherOwner);
}
} // namespace

void POCharacter::_raise(PhysicalBaseObject* other, int eventFirst, bool first)
{
	GameObject* otherOwner = OwnerOf(other);
	ICollisionCharacter* c = _character();
	if (c && otherOwner)
		c->RaiseEvent(first ? eventFirst : eventFirst + 1, otherOwner);
}

void POCharacter::onCollisionBegins(PhysicalBaseObject* other, const Point2D<float>&, bool first)
{
	_raise(other, COLLISION_BEGINS_FIRST, first);
}

void POCharacter::onCollisionPersists(PhysicalBaseObject* other, const Point2D<float>&, bool first)
{
	_raise(other, COLLISION_PERSISTS_FIRST, first);
}

void POCharacter::onCollisionEnds(PhysicalBaseObject* other, const Point2D<float>&, bool first)
{
	_raise(other, COLLISION_ENDS_FIRST, first);
}

// Groups, categories and masks decide which kinds meet through DefaultCollisionTest. The faerie's
// zero mask fails the mask test against every shape, and its group 0 gives it no group rule.
POPlayer::POPlayer(PhysicalWorld* world, GameObject* owner) : POCharacter(world, owner, -1, 0x0004, 0x077F) {}
POFollower::POFollower(PhysicalWorld* world, GameObject* owner) : POCharacter(world, owner, -2, 0x0008, 0x073B) {}
POFaerie::POFaerie(PhysicalWorld* world, GameObject* owner) : POCharacter(world, owner, 0, 0x0100, 0x0000) {}
POMonster::POMonster(PhysicalWorld* world, GameObject* owner) : POCharacter(world, owner, 2, 0x0010, 0x07BF) {}
POVillager::POVillager(PhysicalWorld* world, GameObject* owner) : POCharacter(world, owner, -4, 0x0400, 0x051F) {}

// A static sensor circle of category 0x0080 whose mask accepts only 0x0010, the monsters'
// category. Its events go to its owner only when that owner is of the character category.
PORogueTrap::PORogueTrap(PhysicalWorld* world, GameObject* owner)
	: PhysicalObject(world, owner, true, true, true, false, 0, 0x0080, 0x0010, 1)
{
}

void PORogueTrap::onCollisionBegins(PhysicalBaseObject* other, const Point2D<float>&, bool first)
{
	raiseCharacterEvent(m_owner, other, COLLISION_BEGINS_FIRST, first);
}

void PORogueTrap::onCollisionPersists(PhysicalBaseObject* other, const Point2D<float>&, bool first)
{
	raiseCharacterEvent(m_owner, other, COLLISION_PERSISTS_FIRST, first);
}

void PORogueTrap::onCollisionEnds(PhysicalBaseObject* other, const Point2D<float>&, bool first)
{
	raiseCharacterEvent(m_owner, other, COLLISION_ENDS_FIRST, first);
}

// Static kinds.

PODecor::PODecor(PhysicalWorld* world, GameObject* owner)
	: PhysicalObject(world, owner, true, false, false, false, 0, 0x0002, 0xFFFF, 1)
{
}

POColmap::POColmap(PhysicalWorld* world, GameObject* owner)
	: PhysicalObject(world, owner, true, false, false, false, 0, 0x0001, 0xFFFF, 1)
{
}

// A static box sensor whose mask accepts only 0x0004, the players' category.
POTrap::POTrap(PhysicalWorld* world, GameObject* owner)
	: PhysicalObject(world, owner, true, false, true, false, 0, 0x0200, 0x0004, 0)
{
}

// Only persisting points trigger, so the trap fires again on every step the contact lasts. The
// owner must be of the trigger-trap category.
void POTrap::onCollisionPersists(PhysicalBaseObject* other, const Point2D<float>&, bool)
{
	GameObject* otherOwner = OwnerOf(other);
	ICollisionTrap* trap = ownerAs<ICollisionTrap>(m_owner, OBJCAT_TRIGGER_TRAP);
	if (trap && otherOwner)
		trap->Trigger(otherOwner);
}

// Moving kinds.

POItem::POItem(PhysicalWorld* world, GameObject* owner)
	: PhysicalObject(world, owner, false, true, true, false, -3, 0x0040, 0x0004, 0)
{
	// Items never mark tiles, so markTiles, markTile, unmarkTile and any unmarking do nothing for
	// them.
	m_tileMarking = false;
}

void POItem::onCollisionBegins(PhysicalBaseObject* other, const Point2D<float>&, bool)
{
	ICollisionItemBag* bag = ownerAs<ICollisionItemBag>(m_owner, OBJCAT_ITEM);
	GameObject* otherOwner = OwnerOf(other);
	if (!bag || !other || !otherOwner || !m_owner->IsInteractable())
		return;
	// A character must be moving: one who stands on a bag picks it up when walking on.
	const ICollisionCharacter* c = ownerAs<ICollisionCharacter>(otherOwner, OBJCAT_CHARACTER);
	// An other owner that is not a character always becomes the interactor; a character does only
	// while it is moving.
	if (!c || c->SM_IsMoving())
		bag->SetPendingInteractor(otherOwner);
}

void POItem::onCollisionPersists(PhysicalBaseObject* other, const Point2D<float>& p, bool first)
{
	// Each persisting step repeats the begin test, so a character standing on the bag picks it up
	// once it starts moving.
	onCollisionBegins(other, p, first);
}

POProjectile::POProjectile(PhysicalWorld* world, GameObject* owner)
	: PhysicalObject(world, owner, false, true, true, true, 0, 0x0020, 0x051F, 0)
{
}

bool POProjectile::onCollisionTest(PhysicalBaseObject* other, zad::s16 group, zad::u16 category, zad::u16 mask,
								   zad::s16 otherGroup, zad::u16 otherCategory, zad::u16 otherMask)
{
	// The owner is asked at filter time, before any contact point exists. The pair goes on to
	// touch only when OnCollision records a hit.
	if (!PhysicalObject::onCollisionTest(other, group, category, mask, otherGroup, otherCategory, otherMask))
		return false;
	ICollisionProjectile* projectile = ownerAs<ICollisionProjectile>(m_owner, OBJCAT_PROJECTILE);
	if (!projectile || !other)
		return false;
	// The projectile's own position, in game units.
	const Point2D<float> at = getPosition();
	return projectile->OnCollision(OwnerOf(other), at);
}

void POProjectile::onCollisionBegins(PhysicalBaseObject* other, const Point2D<float>& p, bool)
{
	ICollisionProjectile* projectile = ownerAs<ICollisionProjectile>(m_owner, OBJCAT_PROJECTILE);
	// The begin point is passed on as it arrives, in physics units, and the result of OnCollision
	// is not used.
	if (projectile && other)
		projectile->OnCollision(OwnerOf(other), p);
}
