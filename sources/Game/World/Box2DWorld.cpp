#include "Box2DWorld.h"

#include <algorithm>

namespace box2d20
{
bool ContactFilter::DefaultRule(const b2Filter& a, const b2Filter& b)
{
	if (a.groupIndex == b.groupIndex && a.groupIndex != 0)
		return a.groupIndex > 0;
	return (a.maskBits & b.categoryBits) != 0 && (a.categoryBits & b.maskBits) != 0;
}

bool ContactFilter::ShouldCollide(b2Fixture* shape1, b2Fixture* shape2)
{
	return DefaultRule(shape1->GetFilterData(), shape2->GetFilterData());
}

World::World(const b2AABB& bounds, const b2Vec2& gravity, bool doSleep)
	: m_world(gravity), m_bounds(bounds), m_boundaryListener(nullptr), m_contactFilter(nullptr),
	  m_contactListener(nullptr), m_destructionListener(nullptr), m_inStep(false)
{
	m_world.SetAllowSleeping(doSleep);
	m_world.SetContactFilter(this);
	m_world.SetContactListener(this);
	m_world.SetDestructionListener(this);
}

World::~World()
{
	// Box2D frees its bodies without reporting their contacts; nobody listens any more.
	m_contactListener = nullptr;
	m_world.SetContactListener(nullptr);
}

b2Body* World::CreateBody(const b2BodyDef* def)
{
	if (!def || m_world.IsLocked())
		return nullptr;
	return m_world.CreateBody(def);
}

void World::DestroyBody(b2Body* body)
{
	if (!body || m_world.IsLocked())
		return;
	m_frozen.erase(std::remove(m_frozen.begin(), m_frozen.end(), body), m_frozen.end());
	m_world.DestroyBody(body);
}

void World::Refilter(b2Fixture* shape)
{
	if (shape)
		shape->Refilter();
}

void World::Step(float dt, int iterations)
{
	m_sensorsBegun.clear();
	m_inStep = true;
	m_world.Step(dt, iterations, iterations);
	m_inStep = false;
	_persistSensors();
	_checkBounds();
}

bool World::ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB)
{
	if (m_contactFilter)
		return m_contactFilter->ShouldCollide(fixtureA, fixtureB);
	return ContactFilter::DefaultRule(fixtureA->GetFilterData(), fixtureB->GetFilterData());
}

void World::_reportPoints(b2Contact* contact, const b2Manifold& manifold, const b2PointState* states,
						  b2PointState wanted, void (ContactListener::*report)(const ContactPoint*))
{
	if (manifold.pointCount <= 0)
		return;
	// World points of a stored manifold are taken at the bodies' present places.
	b2WorldManifold world;
	world.Initialize(&manifold, contact->GetFixtureA()->GetBody()->GetTransform(),
					 contact->GetFixtureA()->GetShape()->m_radius, contact->GetFixtureB()->GetBody()->GetTransform(),
					 contact->GetFixtureB()->GetShape()->m_radius);
	for (int i = 0; i < manifold.pointCount && m_contactListener; ++i)
	{
		if (states && states[i] != wanted)
			continue;
		ContactPoint point;
		point.shape1 = contact->GetFixtureA();
		point.shape2 = contact->GetFixtureB();
		point.position = world.points[i];
		point.normal = world.normal;
		point.separation = world.separations[i];
		(m_contactListener->*report)(&point);
	}
}

void World::_reportSensor(b2Contact* contact, void (ContactListener::*report)(const ContactPoint*))
{
	if (!m_contactListener)
		return;
	// A sensor has no manifold: its one point is the middle of the two bodies.
	const b2Vec2 a = contact->GetFixtureA()->GetBody()->GetPosition();
	const b2Vec2 b = contact->GetFixtureB()->GetBody()->GetPosition();
	ContactPoint point;
	point.shape1 = contact->GetFixtureA();
	point.shape2 = contact->GetFixtureB();
	point.position = 0.5f * (a + b);
	point.normal = b - a;
	point.normal.Normalize();
	point.separation = 0.0f;
	(m_contactListener->*report)(&point);
}

void World::BeginContact(b2Contact* contact)
{
	// Solid contacts report their points from PreSolve, which follows at once with an empty
	// old manifold; sensors have no manifold and report their one point here.
	if (!contact->GetFixtureA()->IsSensor() && !contact->GetFixtureB()->IsSensor())
		return;
	if (m_inStep)
		m_sensorsBegun.push_back(contact);
	_reportSensor(contact, &ContactListener::Add);
}

void World::EndContact(b2Contact* contact)
{
	if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor())
	{
		m_sensorsBegun.erase(std::remove(m_sensorsBegun.begin(), m_sensorsBegun.end(), contact),
							 m_sensorsBegun.end());
		_reportSensor(contact, &ContactListener::Remove);
		return;
	}
	const auto it = m_lastManifold.find(contact);
	if (it == m_lastManifold.end())
		return;
	const b2Manifold last = it->second;
	m_lastManifold.erase(it);
	_reportPoints(contact, last, nullptr, b2_nullState, &ContactListener::Remove);
}

void World::PreSolve(b2Contact* contact, const b2Manifold* oldManifold)
{
	// Points are matched by their feature ids: new ones are added, kept ones persist and lost
	// ones are removed, as a point-based contact stream reports them.
	const b2Manifold& manifold = *contact->GetManifold();
	// One look-up per contact and step: every touching pair of a crowd passes here.
	auto it = m_lastManifold.find(contact);
	if (it == m_lastManifold.end())
		it = m_lastManifold.emplace(contact, *oldManifold).first;
	const b2Manifold old = it->second;
	it->second = manifold;
	b2PointState oldStates[b2_maxManifoldPoints];
	b2PointState newStates[b2_maxManifoldPoints];
	b2GetPointStates(oldStates, newStates, &old, &manifold);
	_reportPoints(contact, old, oldStates, b2_removeState, &ContactListener::Remove);
	_reportPoints(contact, manifold, newStates, b2_addState, &ContactListener::Add);
	_reportPoints(contact, manifold, newStates, b2_persistState, &ContactListener::Persist);
}

void World::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse)
{
	if (!m_contactListener)
		return;
	const b2Manifold& manifold = *contact->GetManifold();
	b2WorldManifold world;
	contact->GetWorldManifold(&world);
	const int count = std::min(manifold.pointCount, impulse->count);
	for (int i = 0; i < count && m_contactListener; ++i)
	{
		ContactResult result;
		result.shape1 = contact->GetFixtureA();
		result.shape2 = contact->GetFixtureB();
		result.position = world.points[i];
		result.normal = world.normal;
		result.normalImpulse = impulse->normalImpulses[i];
		result.tangentImpulse = impulse->tangentImpulses[i];
		m_contactListener->Result(&result);
	}
}

void World::SayGoodbye(b2Joint* joint)
{
	if (m_destructionListener)
		m_destructionListener->SayGoodbye(joint);
}

void World::SayGoodbye(b2Fixture* fixture)
{
	if (m_destructionListener)
		m_destructionListener->SayGoodbye(fixture);
}

void World::_persistSensors()
{
	// Touching sensors persist in every step, asleep or not, except in the step they began.
	for (b2Contact* c = m_world.GetContactList(); c && m_contactListener; c = c->GetNext())
	{
		if (!c->IsTouching() || !c->IsEnabled())
			continue;
		if (!c->GetFixtureA()->IsSensor() && !c->GetFixtureB()->IsSensor())
			continue;
		if (std::find(m_sensorsBegun.begin(), m_sensorsBegun.end(), c) != m_sensorsBegun.end())
			continue;
		_reportSensor(c, &ContactListener::Persist);
	}
}

void World::_checkBounds()
{
	// A body whose shapes reach outside the world box is frozen and reported once.
	for (b2Body* body = m_world.GetBodyList(); body; body = body->GetNext())
	{
		if (body->GetType() == b2_staticBody || !body->IsEnabled())
			continue;
		bool inside = true;
		for (b2Fixture* f = body->GetFixtureList(); f && inside; f = f->GetNext())
		{
			for (int child = 0; child < f->GetShape()->GetChildCount() && inside; ++child)
			{
				const b2AABB& box = f->GetAABB(child);
				inside = box.lowerBound.x >= m_bounds.lowerBound.x && box.lowerBound.y >= m_bounds.lowerBound.y &&
						 box.upperBound.x <= m_bounds.upperBound.x && box.upperBound.y <= m_bounds.upperBound.y;
			}
		}
		if (inside || std::find(m_frozen.begin(), m_frozen.end(), body) != m_frozen.end())
			continue;
		m_frozen.push_back(body);
		body->SetEnabled(false);
		if (m_boundaryListener)
			m_boundaryListener->Violation(body);
	}
}

} // namespace box2d20
