/*
 * Supplies world tests with RecordingObject, which logs each collision callback the world makes,
 * and makeBody, which builds a one-fixture Box2D body whose fixture user data points at such an
 * object. Each callback becomes a Call that is appended to the object's own calls. When a shared
 * log was given, the Call is also appended there, tagged with the receiving object, so tests can
 * read both per-object counts and the order across objects. The accept flag is what
 * onCollisionTest hands back.
 */
#pragma once
// Pieces of the physical-world tests: an object behind a Box2D shape that records every call
// of the world, and bodies made straight through Box2D's own interface.
#include "PhysicalBaseObject.h"
#include "PhysicalWorld.h"

#include <string>
#include <vector>

namespace worldtest
{
// One callback as received: what names it ("test", "begins", "persists", "ends" or "results"), and
// the test and results callbacks carry a default-constructed point.
struct Call
{
	std::string what;
	const PhysicalBaseObject* other;
	bool first;
	Point2D<float> point;
};

class RecordingObject : public PhysicalBaseObject
{
public:
	// Several objects may share one log to keep the order of calls across objects; with a null
	// log, calls are kept only per object.
	explicit RecordingObject(std::vector<std::pair<const RecordingObject*, Call>>* log = nullptr, bool accept = true)
		: m_log(log), accept(accept)
	{
	}

	bool onCollisionTest(PhysicalBaseObject* other, zad::s16, zad::u16, zad::u16, zad::s16, zad::u16, zad::u16) override
	{
		record("test", other, false, Point2D<float>());
		return accept;
	}
	void onCollisionBegins(PhysicalBaseObject* other, const Point2D<float>& p, bool first) override
	{
		record("begins", other, first, p);
	}
	void onCollisionPersists(PhysicalBaseObject* other, const Point2D<float>& p, bool first) override
	{
		record("persists", other, first, p);
	}
	void onCollisionEnds(PhysicalBaseObject* other, const Point2D<float>& p, bool first) override
	{
		record("ends", other, first, p);
	}
	void onCollisionResults(PhysicalBaseObject* other, bool first) override
	{
		record("results", other, first, Point2D<float>());
	}
	void Update() override {}
	void Draw() override {}

	// Compares the stored names, so after two onCollisionBegins callbacks count("begins") gives 2.
	int count(const std::string& what) const
	{
		int n = 0;
		for (const Call& c : calls)
			n += c.what == what;
		return n;
	}

	std::vector<Call> calls;

private:
	void record(const char* what, PhysicalBaseObject* other, bool first, const Point2D<float>& p)
	{
		const Call c{what, other, first, p};
		calls.push_back(c);
		if (m_log)
			m_log->push_back(std::make_pair(this, c));
	}

	std::vector<std::pair<const RecordingObject*, Call>>* m_log;

public:
	bool accept;
};

//! A circle or box body with one shape whose user data is the object (null: none).
inline b2Body* makeBody(PhysicalWorld& world, PhysicalBaseObject* object, float x, float y, bool dynamic,
						bool circle = true, bool sensor = false, zad::u16 category = 1, zad::u16 mask = 0xFFFF,
						zad::s16 group = 0, float size = 1.0f)
{
	b2BodyDef def;
	def.type = dynamic ? b2_dynamicBody : b2_staticBody;
	def.position.Set(x, y);
	def.fixedRotation = true;
	b2Body* body = world.createBody(&def);
	b2CircleShape c;
	c.m_radius = size;
	b2PolygonShape p;
	p.SetAsBox(size, size);
	b2FixtureDef f;
	// Box2D copies the shape into the fixture, so both local shapes may go out of scope once
	// CreateFixture returns.
	f.shape = circle ? static_cast<const b2Shape*>(&c) : static_cast<const b2Shape*>(&p);
	f.density = dynamic ? 11.24f : 0.0f;
	f.friction = 1.0f;
	f.isSensor = sensor;
	f.filter.categoryBits = category;
	f.filter.maskBits = mask;
	f.filter.groupIndex = group;
	f.userData.pointer = reinterpret_cast<uintptr_t>(object);
	body->CreateFixture(&f);
	return body;
}

} // namespace worldtest
