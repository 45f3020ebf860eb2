// The contact stream of the physical world over real Box2D contacts: points added, persisting
// every step, removed; impulses after the solve; the filter asked of both objects in order.
#include "WorldTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace worldtest;

namespace
{
typedef std::vector<std::pair<const RecordingObject*, Call>> Log;

struct ContactStream : public ::testing::Test
{
	ContactStream() { world.load(-500, -500, 500, 500); }

	//! A mover three units left of a fixed wall, moving towards it.
	b2Body* moverTowardsWall(RecordingObject& mover, RecordingObject& wall)
	{
		b2Body* a = makeBody(world, &mover, -3.0f, 0.0f, true);
		makeBody(world, &wall, 0.0f, 0.0f, false, false);
		a->SetLinearVelocity(b2Vec2(5.0f, 0.0f));
		return a;
	}

	//! Steps the world `frames` times by 40 ms.
	void run(int frames)
	{
		for (int i = 0; i < frames; ++i)
			world.update(40);
	}

	PhysicalWorld world;
	Log log;
};

//! Every event of one object follows the order of a contact's life: begins, then persists
//! or results, then ends; counts of begins and ends agree once the contact is over.
void expectLifeOrder(const RecordingObject& o)
{
	int open = 0;
	for (const Call& c : o.calls)
	{
		if (c.what == "begins")
			++open;
		else if (c.what == "ends")
			--open;
		else if (c.what == "persists" || c.what == "results")
		{
			EXPECT_GT(open, 0) << c.what << " outside a contact";
		}
		EXPECT_GE(open, 0);
	}
	EXPECT_EQ(0, open);
}
} // namespace

TEST_F(ContactStream, ContactPointsBeginPersistAndEndInOrderWithTheFirstShapeToldFirst)
{
	RecordingObject mover(&log);
	RecordingObject wall(&log);
	b2Body* a = moverTowardsWall(mover, wall);
	run(25);
	ASSERT_GT(mover.count("begins"), 0);
	EXPECT_GT(mover.count("persists"), 0);
	EXPECT_GT(mover.count("results"), 0);
	// The wall stopped the mover: a real solid contact, not an overlap test.
	EXPECT_LT(a->GetPosition().x, -1.9f);

	a->SetLinearVelocity(b2Vec2(-20.0f, 0.0f));
	run(10);
	EXPECT_GT(mover.count("ends"), 0);
	expectLifeOrder(mover);
	expectLifeOrder(wall);

	// Each event goes to the owner of the first shape with true, then to the other with false.
	for (size_t i = 0; i < log.size(); ++i)
	{
		const Call& c = log[i].second;
		if (c.what == "test")
			continue;
		if (c.first)
		{
			ASSERT_LT(i + 1, log.size());
			EXPECT_EQ(c.what, log[i + 1].second.what);
			EXPECT_FALSE(log[i + 1].second.first);
			EXPECT_EQ(log[i].first, log[i + 1].second.other);
		}
		else
		{
			ASSERT_GT(i, 0u);
			EXPECT_TRUE(log[i - 1].second.first);
		}
	}
	// Contact points lie on the wall's face (x = -1) in physics units.
	for (const Call& c : mover.calls)
	{
		if (c.what == "begins")
		{
			EXPECT_NEAR(-1.0f, c.point.x, 0.05f);
		}
	}
}

TEST_F(ContactStream, ARefusingFirstObjectKeepsTheSecondFromBeingAskedAndTheBodiesPass)
{
	RecordingObject mover(&log, false);
	RecordingObject wall(&log, true);
	b2Body* a = moverTowardsWall(mover, wall);
	run(40);
	EXPECT_GT(a->GetPosition().x, 2.0f);
	EXPECT_EQ(0, mover.count("begins"));
	EXPECT_EQ(0, wall.count("begins"));
	ASSERT_FALSE(log.empty());
	// Whichever shape Box2D put first was asked; when it was the mover it refused alone.
	for (size_t i = 0; i < log.size(); ++i)
	{
		if (log[i].first == &mover)
		{
			EXPECT_TRUE(i + 1 == log.size() || log[i + 1].first != &wall);
		}
	}
}

TEST_F(ContactStream, BothObjectsAreAskedWhenTheFirstAccepts)
{
	RecordingObject mover(&log);
	RecordingObject wall(&log);
	b2Body* a = moverTowardsWall(mover, wall);
	world.update(40);
	for (int i = 0; i < 20 && mover.count("test") == 0; ++i)
		world.update(40);
	EXPECT_EQ(1, mover.count("test"));
	EXPECT_EQ(1, wall.count("test"));
}

TEST_F(ContactStream, ShapesWithoutObjectsFollowBoxTwoDsCategoryMaskAndGroupRule)
{
	struct Case
	{
		zad::u16 catA, maskA;
		zad::s16 groupA;
		zad::u16 catB, maskB;
		zad::s16 groupB;
		bool collide;
	} cases[] = {
		{0x0004, 0x077F, -1, 0x0010, 0x07BF, 2, true},   // player and monster
		{0x0004, 0x077F, -1, 0x0008, 0x073B, -2, false}, // player and follower
		{0x0008, 0xFFFF, -2, 0x0008, 0xFFFF, -2, false}, // one negative group
		{0x0010, 0x0000, 2, 0x0010, 0x0000, 2, true},    // one positive group, masks empty
		{0x0100, 0x0000, 0, 0x0004, 0xFFFF, 0, false},   // faery: mask 0
	};
	for (const Case& c : cases)
	{
		PhysicalWorld w;
		w.load(-500, -500, 500, 500);
		b2Body* a = makeBody(w, nullptr, -3.0f, 0.0f, true, true, false, c.catA, c.maskA, c.groupA);
		makeBody(w, nullptr, 0.0f, 0.0f, false, false, false, c.catB, c.maskB, c.groupB);
		a->SetLinearVelocity(b2Vec2(5.0f, 0.0f));
		for (int i = 0; i < 40; ++i)
			w.update(40);
		EXPECT_EQ(c.collide, a->GetPosition().x < -1.9f) << std::hex << c.catA << " vs " << c.catB;
	}
}

TEST_F(ContactStream, ATouchingSensorPersistsInEveryStepAsleepOrNot)
{
	RecordingObject trap(&log);
	RecordingObject player(&log);
	makeBody(world, &trap, 0.0f, 0.0f, false, false, true, 0x0200, 0x0004);
	b2Body* p = makeBody(world, &player, -4.0f, 0.0f, true, true, false, 0x0004, 0x077F, -1);
	p->SetLinearVelocity(b2Vec2(10.0f, 0.0f));
	int steps = 0;
	while (trap.count("begins") == 0 && steps++ < 50)
		world.update(40);
	ASSERT_EQ(1, trap.count("begins"));
	p->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
	const int frames = 60; // 2.4 s: the player falls asleep after half a second
	run(frames);
	EXPECT_FALSE(p->IsAwake());
	EXPECT_EQ(frames, trap.count("persists"));
	EXPECT_EQ(frames, player.count("persists"));
	EXPECT_EQ(0, trap.count("results"));
	// The sensor's point is the middle of the two bodies.
	const Call& last = trap.calls.back();
	EXPECT_NEAR(p->GetPosition().x * 0.5f, last.point.x, 1e-4f);
}

TEST_F(ContactStream, DestroyingATouchingBodyEndsItsContactsAndNullsTheCallersPointer)
{
	RecordingObject mover(&log);
	RecordingObject wall(&log);
	b2Body* a = moverTowardsWall(mover, wall);
	run(25);
	ASSERT_GT(wall.count("begins"), 0);
	world.destroyBody(a);
	EXPECT_EQ(nullptr, a);
	expectLifeOrder(wall);
	b2Body* none = nullptr;
	world.destroyBody(none);
	EXPECT_EQ(nullptr, none);
	EXPECT_EQ(nullptr, world.createBody(nullptr));
}

TEST_F(ContactStream, ABodyLeavingTheWorldBoxIsFrozen)
{
	b2Body* a = makeBody(world, nullptr, 495.0f, 0.0f, true);
	a->SetLinearVelocity(b2Vec2(100.0f, 0.0f));
	run(10);
	EXPECT_FALSE(a->IsEnabled());
	const float x = a->GetPosition().x;
	world.update(40);
	EXPECT_EQ(x, a->GetPosition().x);
}

TEST(PhysicalWorldLifetime, UpdateWithoutALevelAndClearTwiceAreHarmless)
{
	PhysicalWorld world;
	world.update(40);
	world.clear();
	world.clear();
	EXPECT_EQ(0u, world.getFloorCount());
	b2BodyDef def;
	EXPECT_EQ(nullptr, world.createBody(&def));
}

TEST_F(ContactStream, PointsComeAndGoOneByOneWhileTheContactLasts)
{
	// A box slides along a wall and past its corner: the clipped points of the two faces
	// change while the contact persists, and each change is a removal and an addition.
	RecordingObject slider(&log);
	RecordingObject wall(&log);
	b2Body* a = makeBody(world, &slider, -1.5f, -0.5f, true, false, false, 1, 0xFFFF, 0, 0.5f);
	makeBody(world, &wall, 0.0f, 0.0f, false, false);
	int most = 0;
	for (int i = 0; i < 60; ++i)
	{
		a->SetAwake(true);
		a->SetLinearVelocity(b2Vec2(0.5f, 2.0f));
		world.update(40);
		const int live = slider.count("begins") - slider.count("ends");
		most = std::max(most, live);
		EXPECT_GE(live, 0);
		EXPECT_LE(live, b2_maxManifoldPoints);
	}
	a->SetLinearVelocity(b2Vec2(-20.0f, 0.0f));
	run(10);
	EXPECT_EQ(2, most);
	EXPECT_GT(slider.count("begins"), 2);
	EXPECT_EQ(slider.count("begins"), slider.count("ends"));
	expectLifeOrder(slider);
}
