// The physical world's costs. Step200: 200 bodies in a walled pen stepped once per frame,
// through the physical world (contact stream, filter calls to objects, timed marks, boundary
// test) against Box2D's own Step on the same bodies without listeners. PathPlan: 100 plans
// between free tiles of a 64 x 64-tile maze written by tools/pathfind; counters give the
// nodes expanded per plan and the share of plans found.
#include "LevelHarness.h"
#include "PhysicalObject.h"
#include "PhysicalWorld.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <random>
#include <vector>

namespace
{
// Shared by every fixture in the pen: it filters with PhysicalObject::DefaultCollisionTest and
// counts each begin, persist, end and result callback in events, which Step200_Engine reports per
// frame.
class QuietObject : public PhysicalBaseObject
{
public:
	bool onCollisionTest(PhysicalBaseObject*, zad::s16 g, zad::u16 c, zad::u16 m, zad::s16 og, zad::u16 oc,
						 zad::u16 om) override
	{
		return PhysicalObject::DefaultCollisionTest(g, c, m, og, oc, om);
	}
	void onCollisionBegins(PhysicalBaseObject*, const Point2D<float>&, bool) override { ++events; }
	void onCollisionPersists(PhysicalBaseObject*, const Point2D<float>&, bool) override { ++events; }
	void onCollisionEnds(PhysicalBaseObject*, const Point2D<float>&, bool) override { ++events; }
	void onCollisionResults(PhysicalBaseObject*, bool) override { ++events; }
	void Update() override {}
	void Draw() override {}
	long events = 0;
};

//! The pen and its bodies, identical in both worlds; returns the dynamic bodies.
std::vector<b2Body*> populate(const std::function<b2Body*(const b2BodyDef&)>& create, PhysicalBaseObject* object)
{
	std::vector<b2Body*> bodies;
	// Walls are boxes 1 thick centred 20 from the origin; i < 2 picks the top and bottom walls, 40
	// wide, and the others stand upright, so the inner faces lie at ±19.5.
	const float half = 20.0f;
	b2BodyDef wallDef;
	b2Body* walls = create(wallDef);
	b2PolygonShape side;
	const b2Vec2 centres[4] = {b2Vec2(0, half), b2Vec2(0, -half), b2Vec2(half, 0), b2Vec2(-half, 0)};
	for (int i = 0; i < 4; ++i)
	{
		side.SetAsBox(i < 2 ? half : 0.5f, i < 2 ? 0.5f : half, centres[i], 0.0f);
		b2FixtureDef f;
		f.shape = &side;
		f.userData.pointer = reinterpret_cast<uintptr_t>(object);
		walls->CreateFixture(&f);
	}
	// A fixed seed gives both worlds the same bodies; positions within ±18 keep each circle of
	// radius 0.5 clear of the walls' inner faces.
	std::mt19937 rng(5);
	std::uniform_real_distribution<float> where(-half + 2, half - 2);
	std::uniform_real_distribution<float> speed(-4, 4);
	for (int i = 0; i < 200; ++i)
	{
		b2BodyDef def;
		def.type = b2_dynamicBody;
		def.position.Set(where(rng), where(rng));
		def.fixedRotation = true;
		def.linearVelocity.Set(speed(rng), speed(rng));
		b2Body* body = create(def);
		b2CircleShape circle;
		circle.m_radius = 0.5f;
		b2FixtureDef f;
		f.shape = &circle;
		f.density = 11.24f;
		f.friction = 1.0f;
		// Odd and even bodies alternate filters: each category is in the other's mask. Under
		// Box2D's group rule the even bodies (group -1) never collide with one another, while the
		// odd ones (group 2) always do.
		f.filter.categoryBits = i % 2 ? 0x0010 : 0x0004;
		f.filter.maskBits = i % 2 ? 0x07BF : 0x077F;
		f.filter.groupIndex = i % 2 ? 2 : -1;
		f.userData.pointer = reinterpret_cast<uintptr_t>(object);
		body->CreateFixture(&f);
		bodies.push_back(body);
	}
	return bodies;
}

// Gives every body a new velocity from the same range as at creation, so the pen keeps moving.
void kick(std::vector<b2Body*>& bodies, std::mt19937& rng)
{
	std::uniform_real_distribution<float> speed(-4, 4);
	for (b2Body* b : bodies)
		b->SetLinearVelocity(b2Vec2(speed(rng), speed(rng)));
}

void Step200_Engine(benchmark::State& state)
{
	QuietObject object;
	PhysicalWorld world;
	world.load(-500, -500, 500, 500);
	std::vector<b2Body*> bodies = populate([&](const b2BodyDef& d) { return world.createBody(&d); }, &object);
	// Same seed as the Reference, so both worlds get the same kicks on every 25th frame.
	std::mt19937 rng(9);
	int frame = 0;
	for (auto _ : state)
	{
		if (++frame % 25 == 0)
			kick(bodies, rng);
		world.update(40);
	}
	state.counters["events/frame"] = static_cast<double>(object.events) / frame;
}

void Step200_Reference(benchmark::State& state)
{
	b2World world(b2Vec2(0, 0));
	world.SetAllowSleeping(true);
	std::vector<b2Body*> bodies = populate([&](const b2BodyDef& d) { return world.CreateBody(&d); }, nullptr);
	std::mt19937 rng(9);
	int frame = 0;
	for (auto _ : state)
	{
		if (++frame % 25 == 0)
			kick(bodies, rng);
		// 0.04 s with 10 velocity and 10 position iterations, with no filter callbacks or contact
		// listeners.
		world.Step(0.04f, 10, 10);
	}
}

void PathPlan(benchmark::State& state)
{
	levelharness::LevelHarness level(false);
	// The floor spans 64 × 200 = 12,800 on its first two axes.
	level.addFloor(aabb<float>(0, 0, 0, 64 * 200, 64 * 200, 0), 0.0f, 0.0f, 0.0f, 400.0f);
	if (!level.loadNavigation(levelharness::navigationFixture("maze64.pf")))
	{
		state.SkipWithError("maze64.pf missing");
		return;
	}
	PhysicalWorld& w = level.world();
	std::vector<Point3Df> free;
	// Nodes failing isValid are left out, so plans start and end on free tiles.
	for (const auto& n : w.getFloor(0)->nodes())
		if (n.second.isValid())
			free.push_back(n.second.position);
	std::mt19937 rng(3);
	std::uniform_int_distribution<size_t> pick(0, free.size() - 1);
	std::vector<std::pair<Point3Df, Point3Df>> pairs;
	// 100 pairs drawn once with seed 3; every iteration plans the same pairs, and a pair may have
	// the same tile at both ends.
	for (int i = 0; i < 100; ++i)
		pairs.push_back(std::make_pair(free[pick(rng)], free[pick(rng)]));
	// The node limit passed to planPath: 30 or 100,000, from the registrations below.
	const zad::u32 limit = static_cast<zad::u32>(state.range(0));
	double visited = 0;
	double found = 0;
	double plans = 0;
	for (auto _ : state)
	{
		for (const auto& p : pairs)
		{
			PhysicalWorld::PathHandle path = nullptr;
			Point3Df d = p.second;
			const bool ok = w.planPath(path, p.first, d, limit);
			// A failed plan's node count is read from the failed-path slot; with no slot it adds
			// nothing.
			const PhysicalWorld::PathSlot* slot = ok ? path : w.getFailedPathSlot();
			visited += slot ? slot->path.nodesVisited : 0;
			found += ok;
			plans += 1;
			w.dropPath(path);
		}
	}
	state.counters["expanded/plan"] = visited / plans;
	state.counters["found"] = found / plans;
	// kIsRate divides the plan count by the elapsed time, and kInvert turns that rate into time
	// per plan.
	state.counters["plan_us"] =
		benchmark::Counter(plans, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK(Step200_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(Step200_Reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(PathPlan)->Arg(30)->Arg(100000)->Unit(benchmark::kMicrosecond);
