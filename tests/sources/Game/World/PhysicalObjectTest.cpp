// Physical objects of every kind in a real Box2D world: the pairs their filters let touch,
// their contact callbacks, units, pinning, filters and tile marks.
#include "CollisionOwners.h"
#include "GameObject.h"
#include "LevelHarness.h"
#include "PhysicalObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>

namespace
{
//! An owner of any category standing at a point with a 200-unit box.
class Owner : public GameObject, public ICollisionCharacter, public ICollisionTrap, public ICollisionProjectile,
			  public ICollisionItemBag
{
public:
	// Every kind of physical object can be built on this one owner, because it implements each
	// collision interface and records what the physics side calls back.
	Owner(int category, bool isStatic, float x = 0, float y = 0, float half = 100)
	{
		m_category = category;
		m_static = isStatic;
		place(x, y, half);
	}
	void place(float x, float y, float half)
	{
		m_position = Point3Df(x, y, 0);
		// The world box is a cube of half-size half around (x, y, 0), so two owners 50 units apart
		// with the default 100 overlap.
		m_worldBox = aabb<float>(x - half, y - half, -half, x + half, y + half, half);
	}
	// These overrides answer the physics side from the public flags below, so a test can change a
	// state between world steps.
	bool IsInteractable() const override { return interactable; }
	bool SM_IsInLimbus() const override { return limbus; }
	bool SM_IsKnockedBack() const override { return knockedBack; }
	bool SM_IsMoving() const override { return moving; }
	// RaiseEvent, Trigger and OnCollision only record their arguments, which lets the tests check
	// which owner was reported and in what order.
	void RaiseEvent(int event, GameObject* data) override { events.push_back(std::make_pair(event, data)); }
	void Trigger(GameObject* other) override { triggers.push_back(other); }
	bool OnCollision(GameObject* other, const Point2D<float>&) override
	{
		hits.push_back(other);
		return true;
	}
	void SetPendingInteractor(GameObject* other) override { pending = other; }

	bool interactable = true, limbus = false, knockedBack = false, moving = false;
	std::vector<std::pair<int, GameObject*>> events;
	std::vector<GameObject*> triggers;
	std::vector<GameObject*> hits;
	GameObject* pending = nullptr;
};

struct Kind
{
	const char* name;
	int category;
	bool isStatic;
	// The factory builds the physical object for a world and an owner; the caller takes ownership
	// of the result.
	std::function<PhysicalObject*(PhysicalWorld*, GameObject*)> make;
};

const std::vector<Kind>& kinds()
{
	// The table is built once per process; the number passed to POCharacter::Create selects the
	// character type, and each entry pairs it with the owner's category and static flag.
	static const std::vector<Kind> k = {
		{"colbox", OBJCAT_OTHER, true, [](PhysicalWorld* w, GameObject* o) { return new POColmap(w, o); }},
		{"decor", OBJCAT_OTHER, true, [](PhysicalWorld* w, GameObject* o) { return new PODecor(w, o); }},
		{"trapzone", OBJCAT_TRIGGER_TRAP, true, [](PhysicalWorld* w, GameObject* o) { return new POTrap(w, o); }},
		{"player", OBJCAT_CHARACTER, false, [](PhysicalWorld* w, GameObject* o) { return POCharacter::Create(w, o, 1); }},
		{"follower", OBJCAT_CHARACTER, false, [](PhysicalWorld* w, GameObject* o) { return POCharacter::Create(w, o, 2); }},
		{"faery", OBJCAT_CHARACTER, false, [](PhysicalWorld* w, GameObject* o) { return POCharacter::Create(w, o, 3); }},
		{"monster", OBJCAT_CHARACTER, false, [](PhysicalWorld* w, GameObject* o) { return POCharacter::Create(w, o, 4); }},
		{"villager", OBJCAT_CHARACTER, false, [](PhysicalWorld* w, GameObject* o) { return POCharacter::Create(w, o, 8); }},
		{"roguetrap", OBJCAT_CHARACTER, false, [](PhysicalWorld* w, GameObject* o) { return POCharacter::Create(w, o, 6); }},
		{"projectile", OBJCAT_PROJECTILE, false, [](PhysicalWorld* w, GameObject* o) { return new POProjectile(w, o); }},
		{"item", OBJCAT_ITEM, false, [](PhysicalWorld* w, GameObject* o) { return new POItem(w, o); }},
	};
	return k;
}

// A pair counts as touching only if Box2D lists a contact between the two bodies and that contact
// reports IsTouching, in either fixture order.
bool touching(PhysicalWorld& world, const PhysicalObject* a, const PhysicalObject* b)
{
	for (b2Contact* c = world.getBox2DWorld()->GetB2World().GetContactList(); c; c = c->GetNext())
	{
		const b2Body* x = c->GetFixtureA()->GetBody();
		const b2Body* y = c->GetFixtureB()->GetBody();
		if (c->IsTouching() && ((x == a->getBody() && y == b->getBody()) || (x == b->getBody() && y == a->getBody())))
			return true;
	}
	return false;
}

bool isCharacterKind(const std::string& n)
{
	// Faery is left out on purpose: it touches nothing, so no contact stream is expected for it.
	return n == "player" || n == "follower" || n == "monster" || n == "villager" || n == "roguetrap";
}

//! What the contact stream told an owner of the kind about the other owner.
void expectStreamReached(const Kind& kind, const Owner& owner, const Owner& other)
{
	// Each kind reports contacts differently: characters through RaiseEvent with 38 or 39 first,
	// trap zones through Trigger, projectiles through OnCollision; other kinds are not checked.
	const std::string n = kind.name;
	if (isCharacterKind(n))
	{
		ASSERT_FALSE(owner.events.empty()) << n;
		EXPECT_TRUE(owner.events.front().first == 38 || owner.events.front().first == 39) << n;
		EXPECT_EQ(&other, owner.events.front().second) << n;
	}
	if (n == "trapzone")
	{
		ASSERT_FALSE(owner.triggers.empty());
		EXPECT_EQ(&other, owner.triggers.front());
	}
	if (n == "projectile")
	{
		ASSERT_FALSE(owner.hits.empty());
		EXPECT_EQ(&other, owner.hits.front());
	}
}

//! Two objects of the kinds side by side (50 units apart), stepped once awake.
bool kindsTouch(const Kind& ka, const Kind& kb, std::function<void(Owner&, Owner&)> prepare = nullptr,
				bool checkStream = false)
{
	// Each call gets a fresh world, so the pairs never share contacts.
	PhysicalWorld world;
	world.load(-500, -500, 500, 500);
	Owner oa(ka.category, ka.isStatic, 0, 0);
	Owner ob(kb.category, kb.isStatic, 50, 0);
	// prepare runs before the bodies are made, so flags it sets are already in force when contacts
	// are first filtered.
	if (prepare)
		prepare(oa, ob);
	std::unique_ptr<PhysicalObject> a(ka.make(&world, &oa));
	std::unique_ptr<PhysicalObject> b(kb.make(&world, &ob));
	// Both are woken because a new body may start asleep and a sleeping pair would produce no
	// contact.
	a->wake();
	b->wake();
	// Two steps are taken so that contacts found in the first step are reported as touching by the
	// second.
	world.update(40);
	world.update(40);
	const bool touches = touching(world, a.get(), b.get());
	if (touches && checkStream)
	{
		expectStreamReached(ka, oa, ob);
		expectStreamReached(kb, ob, oa);
	}
	return touches;
}
} // namespace

TEST(PhysicalObjects, RealContactsReproduceThePairsTheFiltersLetTouch)
{
	// The table is symmetric: if a lists b then b lists a, since touching is checked in both
	// orders.
	const std::map<std::string, std::set<std::string>> touches = {
		{"colbox", {"player", "follower", "monster", "villager", "projectile"}},
		{"decor", {"player", "follower", "monster", "villager", "projectile"}},
		{"trapzone", {"player"}},
		{"player", {"colbox", "decor", "trapzone", "monster", "villager", "projectile", "item"}},
		{"follower", {"colbox", "decor", "monster", "villager", "projectile"}},
		{"faery", {}},
		{"monster", {"colbox", "decor", "player", "follower", "monster", "villager", "roguetrap", "projectile"}},
		{"villager", {"colbox", "decor", "player", "follower", "monster"}},
		{"roguetrap", {"monster"}},
		{"projectile", {"colbox", "decor", "player", "follower", "monster"}},
		{"item", {"player"}},
	};
	for (const Kind& a : kinds())
		for (const Kind& b : kinds())
		{
			// at() throws for a kind missing from the table, so every kind in kinds() must appear
			// here.
			const bool expected = touches.at(a.name).count(b.name) != 0;
			EXPECT_EQ(expected, kindsTouch(a, b, nullptr, true)) << a.name << " and " << b.name;
		}
}

TEST(PhysicalObjects, KnockedBackCharactersPassAllButWallsAndLimbusPassesEverything)
{
	const std::vector<Kind>& k = kinds();
	// An unknown name falls back to the first kind instead of failing.
	auto find = [&](const char* n) -> const Kind& {
		for (const Kind& x : k)
			if (std::string(x.name) == n)
				return x;
		return k[0];
	};
	// A knocked-back player still meets the colbox and decor but passes monsters and projectiles.
	auto knocked = [](Owner& player, Owner&) { player.knockedBack = true; };
	EXPECT_TRUE(kindsTouch(find("player"), find("colbox"), knocked));
	EXPECT_TRUE(kindsTouch(find("player"), find("decor"), knocked));
	EXPECT_FALSE(kindsTouch(find("player"), find("monster"), knocked));
	EXPECT_FALSE(kindsTouch(find("player"), find("projectile"), knocked));
	auto limbus = [](Owner& player, Owner&) { player.limbus = true; };
	// In limbus the player touches nothing, walls included.
	for (const char* other : {"colbox", "decor", "monster", "projectile", "item"})
		EXPECT_FALSE(kindsTouch(find("player"), find(other), limbus)) << other;
}

TEST(PhysicalObjects, CharactersHearContactEventsThirtyEightToFortyThree)
{
	PhysicalWorld world;
	world.load(-500, -500, 500, 500);
	// The player starts 300 units left of the monster, far enough apart that they begin out of
	// contact.
	Owner player(OBJCAT_CHARACTER, false, -300, 0);
	Owner monster(OBJCAT_CHARACTER, false, 0, 0);
	std::unique_ptr<PhysicalObject> p(POCharacter::Create(&world, &player, 1));
	std::unique_ptr<PhysicalObject> m(POCharacter::Create(&world, &monster, 4));
	// Only the player is unpinned; the monster stays pinned with its heavy mass.
	p->unpin();
	// It moves right for 25 steps to come into contact, then left for 10 steps to pull away, so
	// contacts both begin and end.
	p->setLinearVelocity(3.0f, 0.0f);
	for (int i = 0; i < 25; ++i)
		world.update(40);
	p->setLinearVelocity(-10.0f, 0.0f);
	for (int i = 0; i < 10; ++i)
		world.update(40);
	ASSERT_FALSE(player.events.empty());
	ASSERT_FALSE(monster.events.empty());
	std::set<int> seen;
	for (const auto& e : player.events)
	{
		seen.insert(e.first);
		EXPECT_EQ(&monster, e.second);
	}
	for (const auto& e : monster.events)
	{
		seen.insert(e.first);
		EXPECT_EQ(&player, e.second);
	}
	// One side holds the first shape (38, 40, 42), the other the second (39, 41, 43).
	EXPECT_EQ((std::set<int>{38, 39, 40, 41, 42, 43}), seen);
	// All of one owner's events share the parity of its first event, since that owner always holds
	// the same shape of the pair.
	const int base = player.events.front().first;
	EXPECT_TRUE(base == 38 || base == 39);
	for (const auto& e : player.events)
		EXPECT_EQ(base % 2, e.first % 2);
}

TEST(PhysicalObjects, ShapesAreSizedFromTheOwnersBoxOrOneTileAcross)
{
	PhysicalWorld world;
	world.load(-500, -500, 500, 500);
	Owner big(OBJCAT_CHARACTER, false, 1000, 2000, 400);
	// The owner's box has half-size 400, yet the dynamic character's circle radius stays 1.0; the
	// body's position is the owner's position divided by 100 (1000 → 10, 2000 → 20).
	std::unique_ptr<PhysicalObject> c(POCharacter::Create(&world, &big, 4));
	ASSERT_NE(nullptr, c->getSolidShape());
	EXPECT_EQ(b2Shape::e_circle, c->getSolidShape()->GetType());
	EXPECT_FLOAT_EQ(1.0f, c->getSolidShape()->GetShape()->m_radius);
	EXPECT_FLOAT_EQ(10.0f, c->getBody()->GetPosition().x);
	EXPECT_FLOAT_EQ(20.0f, c->getBody()->GetPosition().y);
	EXPECT_TRUE(c->getBody()->IsFixedRotation());
	// A new character body starts asleep.
	EXPECT_FALSE(c->getBody()->IsAwake());

	Owner statue(OBJCAT_CHARACTER, true, 0, 0, 150);
	// A static character takes a polygon from its world box: 300 × 100 game units give
	// half-extents 1.5 × 0.5 in physics units.
	statue.m_worldBox = aabb<float>(-150, -50, 0, 150, 50, 100);
	std::unique_ptr<PhysicalObject> d(POCharacter::Create(&world, &statue, 4));
	ASSERT_EQ(b2Shape::e_polygon, d->getSolidShape()->GetType());
	const b2PolygonShape* box = static_cast<const b2PolygonShape*>(d->getSolidShape()->GetShape());
	float maxX = 0.0f;
	float maxY = 0.0f;
	for (int v = 0; v < box->m_count; ++v)
	{
		maxX = std::max(maxX, box->m_vertices[v].x);
		maxY = std::max(maxY, box->m_vertices[v].y);
	}
	EXPECT_NEAR(1.5f, maxX, 1e-5f);
	EXPECT_NEAR(0.5f, maxY, 1e-5f);
	// Static characters get category 0x0002, whereas the dynamic player gets 0x0004 after
	// resetFilter.
	EXPECT_EQ(0x0002, d->getSolidShape()->GetFilterData().categoryBits);

	Owner bag(OBJCAT_ITEM, false, 0, 0, 30);
	// An item has a sensor and no solid shape; its radius is half-size 30 / 100 = 0.3, and it
	// leaves tile marking off.
	std::unique_ptr<PhysicalObject> i(new POItem(&world, &bag));
	EXPECT_EQ(nullptr, i->getSolidShape());
	ASSERT_NE(nullptr, i->getSensorShape());
	EXPECT_FLOAT_EQ(0.3f, i->getSensorShape()->GetShape()->m_radius);
	EXPECT_FALSE(i->isTileMarkingOn());

	// Character type 0 yields no object.
	EXPECT_EQ(nullptr, POCharacter::Create(&world, &big, 0));
	// An object with no owner gets no body; the calls that follow must still return without
	// effect, and the position reads 0.
	PhysicalObject ownerless(&world, nullptr, false, true, false, false, 0, 1, 1, 1);
	EXPECT_EQ(nullptr, ownerless.getBody());
	ownerless.setLinearVelocity(1, 1);
	ownerless.pin();
	EXPECT_EQ(0.0f, ownerless.getPosition().x);
}

TEST(PhysicalObjects, PositionsConvertBetweenGameAndPhysicsUnits)
{
	PhysicalWorld world;
	world.load(-500, -500, 500, 500);
	Owner o(OBJCAT_CHARACTER, false, 250, -125);
	std::unique_ptr<PhysicalObject> p(POCharacter::Create(&world, &o, 1));
	// getPosition returns game units even though the body is stored at a hundredth of them.
	EXPECT_FLOAT_EQ(250.0f, p->getPosition().x);
	EXPECT_FLOAT_EQ(-125.0f, p->getPosition().y);
	p->setAngle(0.5f);
	// Setting the position keeps the angle set just before it.
	p->setPosition(Point2D<float>(1000, 2000));
	EXPECT_FLOAT_EQ(10.0f, p->getBody()->GetPosition().x);
	EXPECT_FLOAT_EQ(0.5f, p->getAngle());
	p->setLinearVelocity(0, 0);
	// A zero velocity leaves the body asleep.
	EXPECT_FALSE(p->isAwake());
	// Adding (5, 5) with the extra arguments 2 and 10 yields velocity (2, 5) and wakes the body.
	p->addLinearVelocity(5, 5, 2, 10);
	EXPECT_TRUE(p->isAwake());
	EXPECT_FLOAT_EQ(2.0f, p->getBody()->GetLinearVelocity().x);
	EXPECT_FLOAT_EQ(5.0f, p->getBody()->GetLinearVelocity().y);
}

TEST(PhysicalObjects, PinningMultipliesTheMassAndUnpinningRestoresIt)
{
	PhysicalWorld world;
	world.load(-500, -500, 500, 500);
	Owner o(OBJCAT_CHARACTER, false);
	std::unique_ptr<PhysicalObject> p(POCharacter::Create(&world, &o, 4));
	// The mass expected for the unpinned circle; a pinned body carries 9999 times it.
	const float circle = 11.24f * b2_pi;
	// Characters are created pinned, and pinning twice does not multiply the mass again.
	EXPECT_TRUE(p->isPinned());
	EXPECT_NEAR(circle * 9999.0f, p->getBody()->GetMass(), circle * 9999.0f * 1e-5f);
	p->pin();
	EXPECT_NEAR(circle * 9999.0f, p->getBody()->GetMass(), circle * 9999.0f * 1e-5f);
	p->unpin();
	EXPECT_NEAR(circle, p->getBody()->GetMass(), circle * 1e-5f);
}

TEST(PhysicalObjects, SetFilterThenResetFilterRestoresTheConstructionFilter)
{
	PhysicalWorld world;
	world.load(-500, -500, 500, 500);
	Owner o(OBJCAT_CHARACTER, false);
	std::unique_ptr<PhysicalObject> p(POCharacter::Create(&world, &o, 1));
	// setFilter replaces the category outright, here with 0x51C.
	p->setFilter(0, 0x51C, 0x0003, false);
	EXPECT_EQ(0x51C, p->getSolidShape()->GetFilterData().categoryBits);
	// Disabling the filter zeroes the mask, so the shape collides with nothing.
	p->disableFilter();
	EXPECT_TRUE(p->isFilterDisabled());
	EXPECT_EQ(0, p->getSolidShape()->GetFilterData().maskBits);
	// resetFilter restores the player's filter from construction: category 0x0004, mask 0x077F,
	// group -1.
	p->resetFilter();
	EXPECT_FALSE(p->isFilterDisabled());
	const b2Filter& f = p->getSolidShape()->GetFilterData();
	EXPECT_EQ(0x0004, f.categoryBits);
	EXPECT_EQ(0x077F, f.maskBits);
	EXPECT_EQ(-1, f.groupIndex);
}

TEST(PhysicalObjects, AStandingPlayerPicksABagUpOnlyOnceMoving)
{
	PhysicalWorld world;
	world.load(-500, -500, 500, 500);
	Owner player(OBJCAT_CHARACTER, false, 0, 0);
	// The bag sits 40 units from the player, inside its sensor, so only the player's moving flag
	// decides the pickup.
	Owner bag(OBJCAT_ITEM, false, 40, 0, 30);
	std::unique_ptr<PhysicalObject> p(POCharacter::Create(&world, &player, 1));
	std::unique_ptr<PhysicalObject> b(new POItem(&world, &bag));
	p->wake();
	b->wake();
	for (int i = 0; i < 5; ++i)
		world.update(40);
	// A standing player never becomes the bag's pending interactor, however many steps pass.
	EXPECT_EQ(nullptr, bag.pending);
	player.moving = true;
	world.update(40);
	// One step with the player moving is enough for the bag to name it as pending.
	EXPECT_EQ(&player, bag.pending);
	// A bag that may not be interacted with is never picked up.
	bag.pending = nullptr;
	bag.interactable = false;
	world.update(40);
	EXPECT_EQ(nullptr, bag.pending);
}

TEST(PhysicalObjects, APlayerStandingInATrapZoneTriggersItInEveryStep)
{
	PhysicalWorld world;
	world.load(-500, -500, 500, 500);
	Owner player(OBJCAT_CHARACTER, false, 0, 0);
	// The trap's half-size of 300 covers the player completely.
	Owner trap(OBJCAT_TRIGGER_TRAP, true, 0, 0, 300);
	std::unique_ptr<PhysicalObject> t(new POTrap(&world, &trap));
	std::unique_ptr<PhysicalObject> p(POCharacter::Create(&world, &player, 1));
	p->wake();
	world.update(40); // the contact begins
	const int frames = 50;
	for (int i = 0; i < frames; ++i)
		world.update(40);
	// After the step in which the contact begins, every following step triggers the trap once with
	// the player.
	EXPECT_EQ(static_cast<size_t>(frames), trap.triggers.size());
	for (GameObject* g : trap.triggers)
		EXPECT_EQ(&player, g);
	// An owner of another category is not a trap.
	Owner notTrap(OBJCAT_OTHER, true, 0, 0, 300);
	// A POTrap whose owner has OBJCAT_OTHER never calls Trigger, even with the player inside it.
	std::unique_ptr<PhysicalObject> t2(new POTrap(&world, &notTrap));
	p->wake();
	for (int i = 0; i < 5; ++i)
		world.update(40);
	EXPECT_TRUE(notTrap.triggers.empty());
}

TEST(PhysicalObjects, ProjectilesHitThroughTheirOwnersTest)
{
	PhysicalWorld world;
	world.load(-500, -500, 500, 500);
	Owner arrow(OBJCAT_PROJECTILE, false, -300, 0, 20);
	Owner monster(OBJCAT_CHARACTER, false, 0, 0);
	std::unique_ptr<PhysicalObject> a(new POProjectile(&world, &arrow));
	std::unique_ptr<PhysicalObject> m(POCharacter::Create(&world, &monster, 4));
	// Only the arrow is given velocity; the monster stays pinned and waits in its path.
	a->setLinearVelocity(5.0f, 0.0f);
	for (int i = 0; i < 20; ++i)
		world.update(40);
	ASSERT_FALSE(arrow.hits.empty());
	// Every hit the arrow records names the monster, nothing else.
	for (GameObject* g : arrow.hits)
		EXPECT_EQ(&monster, g);
}

TEST(PhysicalObjects, DestroyingAStaticObjectClearsTheObstructionUnderItsBox)
{
	levelharness::LevelHarness level(false);
	level.addFloor(aabb<float>(0, 0, 0, 1000, 1000, 0), 0.0f);
	level.generateTiles();
	PhysicalWorld& w = level.world();
	Owner chest(OBJCAT_OTHER, true, 500, 500, 100);
	Owner door(OBJCAT_OTHER, true, 500, 500, 100);
	std::unique_ptr<PhysicalObject> a(new PODecor(&w, &chest));
	std::unique_ptr<PhysicalObject> b(new PODecor(&w, &door));
	// Both static owners mark the same tile with UNTIL_UNMARKED, so the marks stay until removed.
	a->markTiles(PhysicalWorld::UNTIL_UNMARKED);
	b->markTiles(PhysicalWorld::UNTIL_UNMARKED);
	EXPECT_TRUE(w.isTileObstructed(Point3Df(500, 500, 0), false));
	a.reset();
	// Once one of the two is destroyed, the tile under its box reads as unobstructed.
	EXPECT_FALSE(w.isTileObstructed(Point3Df(500, 500, 0), true));
	// A moving owner marks occupied, for a time.
	Owner walker(OBJCAT_CHARACTER, false, 100, 100, 50);
	std::unique_ptr<PhysicalObject> c(POCharacter::Create(&w, &walker, 4));
	// A mark of 100 holds the tile occupied only until the level has stepped 100.
	c->markTiles(100);
	EXPECT_TRUE(c->areTilesMarked());
	EXPECT_TRUE(w.isTileOccupied(Point3Df(100, 100, 0)));
	level.step(100);
	EXPECT_FALSE(w.isTileOccupied(Point3Df(100, 100, 0)));
	// Characters keep their marks when their body goes.
	c->markTiles(PhysicalWorld::UNTIL_UNMARKED);
	// A character marked UNTIL_UNMARKED leaves its tile occupied after its object is destroyed.
	c.reset();
	EXPECT_TRUE(w.isTileOccupied(Point3Df(100, 100, 0)));
	// Snapping moves the owner to its tile's centre.
	Owner off(OBJCAT_OTHER, true, 530, 470, 10);
	PODecor snapper(&w, &off);
	// The owner at (530, 470) is moved to its tile's centre, (500, 500).
	snapper.snapToTile();
	EXPECT_TRUE(Point3Df(500, 500, 0) == off.GetPosition());
}
