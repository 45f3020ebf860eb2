#pragma once
// The one adapter between the game's physics and Box2D 2.4: a world with a fixed box, whose
// listeners receive the contact stream point by point (a point is added, persists every step
// while it lasts, is removed, and reports its impulses after the solve), as the physical world
// expects. Box2D 2.4 calls the shapes of a body fixtures; here a fixture is a shape.
#include <box2d/box2d.h>

#include <unordered_map>
#include <vector>

namespace box2d20
{
//! One contact point: the two shapes in the contact's order and the point in world (physics)
//! units. Sensor contacts have no manifold: their point is the middle of the two bodies.
struct ContactPoint
{
	b2Fixture* shape1;
	b2Fixture* shape2;
	b2Vec2 position;
	b2Vec2 normal;
	float separation;
};

//! The solver's impulses at one contact point of two solid shapes.
struct ContactResult
{
	b2Fixture* shape1;
	b2Fixture* shape2;
	b2Vec2 position;
	b2Vec2 normal;
	float normalImpulse;
	float tangentImpulse;
};

class BoundaryListener
{
public:
	virtual ~BoundaryListener() {}
	//! A body left the world box; it is frozen (disabled) and reported once.
	virtual void Violation(b2Body* body) = 0;
};

class ContactFilter
{
public:
	virtual ~ContactFilter() {}
	//! The default rule: shapes of one non-zero group collide when the group is positive;
	//! otherwise each shape's mask must hold the other's category.
	virtual bool ShouldCollide(b2Fixture* shape1, b2Fixture* shape2);
	static bool DefaultRule(const b2Filter& a, const b2Filter& b);
};

class ContactListener
{
public:
	virtual ~ContactListener() {}
	virtual void Add(const ContactPoint* point) { (void)point; }
	virtual void Persist(const ContactPoint* point) { (void)point; }
	virtual void Remove(const ContactPoint* point) { (void)point; }
	virtual void Result(const ContactResult* result) { (void)result; }
};

class DestructionListener
{
public:
	virtual ~DestructionListener() {}
	virtual void SayGoodbye(b2Joint* joint) = 0;
	virtual void SayGoodbye(b2Fixture* shape) = 0;
};

class World : private b2ContactFilter, private b2ContactListener, private b2DestructionListener
{
public:
	World(const b2AABB& bounds, const b2Vec2& gravity, bool doSleep);
	~World() override;
	World(const World&) = delete;
	World& operator=(const World&) = delete;

	void SetBoundaryListener(BoundaryListener* listener) { m_boundaryListener = listener; }
	void SetContactFilter(ContactFilter* filter) { m_contactFilter = filter; }
	void SetContactListener(ContactListener* listener) { m_contactListener = listener; }
	void SetDestructionListener(DestructionListener* listener) { m_destructionListener = listener; }

	b2Body* CreateBody(const b2BodyDef* def);
	//! Destroys the body; its touching contacts are reported removed first.
	void DestroyBody(b2Body* body);
	//! Applies a shape's changed filter: its contacts are filtered again in the next step.
	void Refilter(b2Fixture* shape);
	//! One step with the given number of velocity and position iterations, then the persist
	//! points of touching sensors and the boundary test.
	void Step(float dt, int iterations);

	const b2AABB& GetWorldAABB() const { return m_bounds; }
	b2World& GetB2World() { return m_world; }

private:
	// b2ContactFilter
	bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override;
	// b2ContactListener
	void BeginContact(b2Contact* contact) override;
	void EndContact(b2Contact* contact) override;
	void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
	void PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) override;
	// b2DestructionListener
	void SayGoodbye(b2Joint* joint) override;
	void SayGoodbye(b2Fixture* fixture) override;

	void _reportPoints(b2Contact* contact, const b2Manifold& manifold, const b2PointState* states,
					   b2PointState wanted, void (ContactListener::*report)(const ContactPoint*));
	void _reportSensor(b2Contact* contact, void (ContactListener::*report)(const ContactPoint*));
	void _persistSensors();
	void _checkBounds();

	b2World m_world;
	b2AABB m_bounds;
	BoundaryListener* m_boundaryListener;
	ContactFilter* m_contactFilter;
	ContactListener* m_contactListener;
	DestructionListener* m_destructionListener;
	//! The last manifold of every touching solid contact: the points a removal reports.
	std::unordered_map<b2Contact*, b2Manifold> m_lastManifold;
	//! Sensor contacts that began during the current step (their first point was an add).
	std::vector<b2Contact*> m_sensorsBegun;
	//! Bodies already reported as outside the box.
	std::vector<b2Body*> m_frozen;
	bool m_inStep;
};

} // namespace box2d20
