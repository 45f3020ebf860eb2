#include "PhysicalWorld.h"

#include "CSceneCollisionManager.h"
#include "GameShell.h"
#include "ISceneManager.h"
#include "PhysicalBaseObject.h"
#include "Zone.h"

const float PhysicalWorld::TILE_SIZE = 200.0f;
const float PhysicalWorld::STEP_SIZE = 50.0f;
const float PhysicalWorld::FLOOR_THICKNESS = 1000.0f;
const float PhysicalWorld::MAX_STEP_HEIGHT = 7500.0f;
const float PhysicalWorld::INVALID_HEIGHT = 1.23456f;
const Point3Df PhysicalWorld::ORIGIN_OFFSET(0.0f, 0.0f, 7500.0f);

namespace
{
PhysicalBaseObject* objectOf(b2Fixture* shape)
{
	return shape ? reinterpret_cast<PhysicalBaseObject*>(shape->GetUserData().pointer) : nullptr;
}

Point2D<float> pointOf(const b2Vec2& v)
{
	return Point2D<float>(v.x, v.y);
}
} // namespace

PhysicalWorld::PhysicalWorld()
	: m_world(nullptr), m_worldBox(0, 0, 0, 0, 0, 0), m_failedPath(nullptr), m_sceneManager(nullptr),
	  m_fileSystem(nullptr), m_ownCollisionManager(nullptr), m_objectWorld(*this)
{
	// The world's level objects enter the object manager's creation table with the world,
	// which start-up creates before any level loads.
	RoomZone::RegisterFactory();
}

PhysicalWorld::~PhysicalWorld()
{
	clear();
	if (m_ownCollisionManager)
		m_ownCollisionManager->drop();
}

void PhysicalWorld::load(float minX, float minY, float maxX, float maxY)
{
	delete m_world;
	b2AABB bounds;
	bounds.lowerBound.Set(minX, minY);
	bounds.upperBound.Set(maxX, maxY);
	m_world = new box2d20::World(bounds, b2Vec2(0.0f, 0.0f), true);
	// No sub-stepping at times of impact. Box2D would sweep every solid moving body against the
	// static ones each step, and each impact it finds rescans every contact of the world: a crowd
	// pressed against the walls made that the larger part of the frame, growing with the square
	// of the crowd. Nothing here moves fast enough to pass through anything within one step:
	// characters, the only solid moving bodies, are circles of half a tile's radius driven at
	// walking speeds over steps of at most a frame's 40 ms, far less than their radius; what the
	// animations move is placed, never swept; projectiles and bags are sensors, which the sweep
	// leaves out.
	m_world->GetB2World().SetContinuousPhysics(false);
	m_world->SetBoundaryListener(this);
	m_world->SetContactFilter(this);
	m_world->SetContactListener(this);
	m_world->SetDestructionListener(this);
}

void PhysicalWorld::update(zad::u32 dtMs)
{
	const float dt = static_cast<float>(dtMs);
	if (m_world)
		m_world->Step(dt * 0.001f, 10);
	for (auto it = m_timedMarks.begin(); it != m_timedMarks.end();)
	{
		it->second -= dt;
		if (it->second <= 0.0f)
		{
			it->first->flags &= static_cast<zad::u8>(~TILE_OCCUPIED);
			it = m_timedMarks.erase(it);
		}
		else
		{
			++it;
		}
	}
}

void PhysicalWorld::clear()
{
	delete m_world;
	m_world = nullptr;
	_dropGraphs();
	m_floors.clear();
	m_worldBox = aabb<float>(0, 0, 0, 0, 0, 0);
}

void PhysicalWorld::_dropGraphs()
{
	for (Floor& floor : m_floors)
		floor.clear();
	// The timed marks name tiles of the freed graphs.
	m_timedMarks.clear();
	// Paths of the freed graphs point nowhere now; their slots stay with their owners, who drop
	// them, but no stale edge may be followed.
	for (PathSlot& slot : m_paths)
		slot.path.resetPath(nullptr, slot.path.limit);
}

b2Body* PhysicalWorld::createBody(const b2BodyDef* def)
{
	if (!def || !m_world)
		return nullptr;
	return m_world->CreateBody(def);
}

void PhysicalWorld::destroyBody(b2Body*& body)
{
	if (body && m_world)
		m_world->DestroyBody(body);
	body = nullptr;
}

void PhysicalWorld::refilter(b2Fixture* shape)
{
	if (m_world)
		m_world->Refilter(shape);
}

float PhysicalWorld::getTimedMark(const Tile* tile) const
{
	const auto it = m_timedMarks.find(const_cast<Tile*>(tile));
	return it == m_timedMarks.end() ? -1.0f : it->second;
}

zad::scene::ISceneManager* PhysicalWorld::_sceneManager() const
{
	return m_sceneManager;
}

zad::scene::ISceneCollisionManager* PhysicalWorld::_collisionManager() const
{
	if (m_sceneManager && m_sceneManager->getSceneCollisionManager())
		return m_sceneManager->getSceneCollisionManager();
	// Segment hits need neither camera nor driver.
	if (!m_ownCollisionManager)
		const_cast<PhysicalWorld*>(this)->m_ownCollisionManager = new zad::scene::CSceneCollisionManager(nullptr, nullptr);
	return m_ownCollisionManager;
}

FileSystemBase* PhysicalWorld::_fileSystem() const
{
	if (m_fileSystem)
		return m_fileSystem;
	return GetGameShell() ? GetGameShell()->GetFileSystem() : nullptr;
}

// Listener operations.

void PhysicalWorld::Violation(b2Body*)
{
}

void PhysicalWorld::SayGoodbye(b2Joint*)
{
}

void PhysicalWorld::SayGoodbye(b2Fixture*)
{
}

bool PhysicalWorld::ShouldCollide(b2Fixture* shape1, b2Fixture* shape2)
{
	PhysicalBaseObject* a = objectOf(shape1);
	PhysicalBaseObject* b = objectOf(shape2);
	if (!a || !b)
		return box2d20::ContactFilter::ShouldCollide(shape1, shape2);
	const b2Filter& fa = shape1->GetFilterData();
	const b2Filter& fb = shape2->GetFilterData();
	// Both objects must agree; the second is not asked once the first refuses.
	return a->onCollisionTest(b, fa.groupIndex, fa.categoryBits, fa.maskBits, fb.groupIndex, fb.categoryBits,
							  fb.maskBits) &&
		   b->onCollisionTest(a, fb.groupIndex, fb.categoryBits, fb.maskBits, fa.groupIndex, fa.categoryBits,
							  fa.maskBits);
}

void PhysicalWorld::Add(const box2d20::ContactPoint* point)
{
	PhysicalBaseObject* a = objectOf(point->shape1);
	PhysicalBaseObject* b = objectOf(point->shape2);
	if (!a || !b)
		return;
	a->onCollisionBegins(b, pointOf(point->position), true);
	b->onCollisionBegins(a, pointOf(point->position), false);
}

void PhysicalWorld::Persist(const box2d20::ContactPoint* point)
{
	PhysicalBaseObject* a = objectOf(point->shape1);
	PhysicalBaseObject* b = objectOf(point->shape2);
	if (!a || !b)
		return;
	a->onCollisionPersists(b, pointOf(point->position), true);
	b->onCollisionPersists(a, pointOf(point->position), false);
}

void PhysicalWorld::Remove(const box2d20::ContactPoint* point)
{
	PhysicalBaseObject* a = objectOf(point->shape1);
	PhysicalBaseObject* b = objectOf(point->shape2);
	if (!a || !b)
		return;
	a->onCollisionEnds(b, pointOf(point->position), true);
	b->onCollisionEnds(a, pointOf(point->position), false);
}

void PhysicalWorld::Result(const box2d20::ContactResult* result)
{
	PhysicalBaseObject* a = objectOf(result->shape1);
	PhysicalBaseObject* b = objectOf(result->shape2);
	if (!a || !b)
		return;
	a->onCollisionResults(b, true);
	b->onCollisionResults(a, false);
}
