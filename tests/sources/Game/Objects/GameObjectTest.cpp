// Game objects: heading rule, stepping and body drive by the movement thresholds, paths,
// heading steering around missing floor, room zoning and the plain markers.
#include <gtest/gtest.h>

#include "CameraAnchor.h"
#include "Decor.h"
#include "FakeWorld.h"
#include "ObjectsTestSupport.h"
#include "tinyxml.h"

#include <cmath>

namespace
{
// Single-precision pi, used for the expected headings.
const float k_pi = 3.14159265f;

class GameObjectTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// Property maps are shared statics, so they are cleared before and after each test.
		PropertyMap::DestroyPropertyMaps();
		host.world = &world;
	}
	void TearDown() override
	{
		manager.Flush();
		PropertyMap::DestroyPropertyMaps();
	}
	// Parses the XML, loads one object with no parent and runs InitPost on it. Returns null if
	// loading fails.
	GameObject* load(const char* xml)
	{
		TiXmlDocument doc;
		doc.Parse(xml);
		ObjectHandle h = manager.LoadFromXML(doc.RootElement(), nullptr);
		GameObject* object = h;
		if (object)
			object->InitPost();
		return object;
	}
	GameObject* plain(const Point3D<float>& at)
	{
		// Character is mapped to a plain GameObject by the override below.
		GameObject* object = load("<o gametype='Character' name='mover'/>");
		object->SetPosition(at);
		return object;
	}

	TestHost host;
	FakeWorld world;
	ObjectManager manager;
	// For the fixture's lifetime, the Character game type creates a plain GameObject.
	FactoryOverride characters{"Character", &GetNewInstance<GameObject>};
};
} // namespace

TEST_F(GameObjectTest, LevelRotationInDegreesBecomesAHeading)
{
	// The level gives the rotation in degrees: 90 on z becomes pi/2 radians, facing +x.
	GameObject* object = load("<o gametype='Character' name='c' rotation='0,0,90' position='1,2,3'/>");
	ASSERT_NE(object, nullptr);
	EXPECT_NEAR(object->GetRotation().z, k_pi / 2, 1e-6);
	Point3D<float> look;
	object->GetLookAtVec(look);
	EXPECT_NEAR(look.x, 1, 1e-6);
	EXPECT_NEAR(look.y, 0, 1e-6);
	// A fresh object's destination and filtered position both start at its loaded position, and
	// its scale defaults to 1,1,1.
	EXPECT_EQ(object->GetDestination(), Point3D<float>(1, 2, 3));
	EXPECT_EQ(object->GetFilteredPosition(), Point3D<float>(1, 2, 3));
	EXPECT_EQ(object->GetScale(), Point3D<float>(1, 1, 1));
}

TEST_F(GameObjectTest, HeadingRuleFacesEachAxis)
{
	const struct
	{
		Point3D<float> target;
		float heading;
	} cases[] = {{{0, -100, 0}, 0},          {{100, 0, 0}, k_pi / 2},       {{0, 100, 0}, k_pi},
				 {{-100, 0, 0}, 3 * k_pi / 2}, {{100, -100, 0}, k_pi / 4}, {{0, 0, 0}, 0.25f}};
	for (const auto& c : cases)
	{
		GameObject* object = plain(Point3D<float>());
		object->m_rotation.z = 0.25f;
		object->SetTarget(c.target);
		EXPECT_NEAR(object->GetRotation().z, c.heading, 1e-5) << c.target.x << "," << c.target.y;
		manager.Flush();
	}
}

TEST_F(GameObjectTest, StepsTowardTheDestinationAtItsSpeed)
{
	const struct
	{
		Point3D<float> destination;
		std::vector<Point3D<float>> positions;
	} cases[] = {
		{{10, 0, 0}, {{4, 0, 0}, {8, 0, 0}, {10, 0, 0}, {10, 0, 0}}},
		{{0.4f, 0, 0}, {{0, 0, 0}, {0, 0, 0}}},
		{{0, 3, 4}, {{0, 2.4f, 3.2f}, {0, 3, 4}}},
	};
	// No floor under the mover: its height stays as stepped.
	for (const auto& c : cases)
	{
		GameObject* object = plain(Point3D<float>());
		object->SetDestination(c.destination, true, true);
		for (const Point3D<float>& expected : c.positions)
		{
			object->Update();
			EXPECT_EQ(object->GetPosition(), expected) << c.destination.x << "," << c.destination.y;
		}
		manager.Flush();
	}
}

TEST_F(GameObjectTest, BodyIsDrivenOnlyBeyondTwentyUnits)
{
	const struct
	{
		float distance;
		bool driven;
	} cases[] = {{20.0f, false}, {20.1f, true}, {5.0f, false}, {300.0f, true}};
	for (const auto& c : cases)
	{
		GameObject* object = plain(Point3D<float>());
		FakeBody* body = new FakeBody();
		object->SetPhysicalObject(body);
		object->SetDestination(Point3D<float>(c.distance, 0, 0), true, true);
		object->Update();
		if (c.driven)
		{
			// A driven body gets the step speed of 4 along the direction of travel.
			EXPECT_FLOAT_EQ(body->vx, 4.0f) << c.distance;
			EXPECT_FLOAT_EQ(body->vy, 0.0f) << c.distance;
		}
		else
		{
			EXPECT_EQ(body->vx, 0.0f) << c.distance;
			EXPECT_EQ(body->positionsSet, 1) << c.distance;
		}
		manager.Flush();
	}
}

TEST_F(GameObjectTest, AwakeBodyMovesTheObject)
{
	GameObject* object = plain(Point3D<float>());
	FakeBody* body = new FakeBody();
	object->SetPhysicalObject(body);
	// An awake body leads: the object copies the body's x and y.
	body->awake = true;
	body->x = 50;
	body->y = 60;
	object->Update();
	EXPECT_EQ(object->GetPosition().x, 50);
	EXPECT_EQ(object->GetPosition().y, 60);
	// It was at its destination: the destination follows the body.
	EXPECT_EQ(object->GetDestination(), Point3D<float>(50, 60, object->GetPosition().z));
	// Stop zeroes both linear and angular velocity on the body.
	object->Stop();
	EXPECT_EQ(body->vx, 0);
	EXPECT_EQ(body->angular, 0);
	object->DisableCollisions();
	EXPECT_FALSE(body->filtered);
	object->EnableCollisions();
	EXPECT_TRUE(body->filtered);
}

TEST_F(GameObjectTest, TurnsOnlyTowardPointsThirtyUnitsAway)
{
	const struct
	{
		float distance;
		bool turns;
	} cases[] = {{29.0f, false}, {30.0f, true}, {100.0f, true}};
	for (const auto& c : cases)
	{
		GameObject* object = plain(Point3D<float>());
		object->SetDestination(Point3D<float>(c.distance, 0, 0), true, true);
		EXPECT_EQ(object->GetRotation().z != 0, c.turns) << c.distance;
		manager.Flush();
	}
}

TEST_F(GameObjectTest, StaticObjectsNeitherPathNorTurnNorFollowTheFloor)
{
	world.everywhere = true;
	world.floorHeight = 55;
	GameObject* decor = load("<o gametype='Decor' name='d'/>");
	ASSERT_TRUE(decor->IsStatic());
	// A static object never asks for a plan, never turns toward a destination, and never queries
	// the floor, so its z stays 0 despite the floor height of 55.
	decor->PathTo(Point3D<float>(500, 0, 0));
	decor->Update();
	EXPECT_EQ(world.plans, 0);
	decor->SetDestination(Point3D<float>(100, 0, 0), true, true);
	EXPECT_EQ(decor->GetRotation().z, 0);
	decor->Update();
	EXPECT_EQ(decor->GetPosition().z, 0);
	EXPECT_EQ(world.heightQueries, 0);
}

TEST_F(GameObjectTest, PathsPlanWithLimitThirtyAndFollowWaypoints)
{
	world.everywhere = true;
	GameObject* object = plain(Point3D<float>());
	object->PathTo(Point3D<float>(400, 0, 0));
	object->Update();
	EXPECT_EQ(world.plans, 1);
	EXPECT_EQ(world.lastLimit, 30);
	EXPECT_EQ(object->GetFinalDestination(), Point3D<float>(400, 0, 0));
	// The current destination is the first waypoint, 200,0,0, while the final destination stays
	// 400,0,0.
	EXPECT_EQ(object->GetDestination(), Point3D<float>(200, 0, 0));
	// Capped at 200 updates so that a path that never ends fails the test instead of hanging it.
	for (int i = 0; i < 200 && object->m_path; ++i)
		object->Update();
	EXPECT_EQ(object->m_path, nullptr);
	// The path ends 30 units early, when the last waypoint counts as reached, so further updates
	// close the remaining gap at 4 units each.
	for (int i = 0; i < 20; ++i)
		object->Update();
	EXPECT_EQ(object->GetPosition(), Point3D<float>(400, 0, 0));

	world.planSucceeds = false;
	object->PathTo(Point3D<float>(0, 0, 0));
	object->Update();
	// A failed plan leaves both destinations where the last move put them.
	EXPECT_EQ(object->GetDestination(), Point3D<float>(400, 0, 0));
	EXPECT_EQ(object->GetFinalDestination(), Point3D<float>(400, 0, 0));
}

TEST_F(GameObjectTest, PathTargetTilesAreLiftedWhilePlanning)
{
	world.everywhere = true;
	GameObject* object = plain(Point3D<float>());
	GameObject* target = load("<o gametype='Dummy' name='t'/>");
	FakeBody* body = new FakeBody();
	body->marked = true;
	target->SetPhysicalObject(body);
	object->PathTo(Point3D<float>(400, 0, 0));
	// The target is set after PathTo and before the Update that plans.
	object->m_pathTarget = target;
	object->Update();
	// The target's tiles end up marked again, with the full mask, after planning.
	EXPECT_TRUE(body->marked);
	EXPECT_EQ(body->lastMask, 0xFFFFFFFFu);
}

TEST_F(GameObjectTest, TinyHeadingDoesNotSteer)
{
	GameObject* object = plain(Point3D<float>());
	// A heading this short does not count as active.
	object->SetHeadingDirection(Point3D<float>(0.005f, 0.005f, 0.005f));
	EXPECT_FALSE(object->IsHeadingActive());
	object->SetHeadingDirection(Point3D<float>(1, 0, 0));
	EXPECT_TRUE(object->IsHeadingActive());
	object->Update();
	// An active heading moves the destination one heading length ahead of the position: from 0,0,0
	// to 1,0,0.
	EXPECT_EQ(object->GetDestination(), Point3D<float>(1, 0, 0));
}

TEST_F(GameObjectTest, ObstacleSteeringTurnsTowardOpenFloorOrStops)
{
	const struct
	{
		const char* name;
		Point3D<float> heading;
		std::vector<std::pair<int, int>> floors;
		Point3D<float> destination;
	} cases[] = {
		{"open ahead", {1, 0, 0}, {{0, 0}, {1, 0}, {1, 1}, {1, -1}}, {200, 0, 0}},
		{"wall, floor on the left of travel", {1, 0, 0}, {{0, 0}, {1, 1}}, {0, 200, 0}},
		{"wall, floor on the right of travel", {1, 0, 0}, {{0, 0}, {1, -1}}, {0, -200, 0}},
		{"diagonal into nothing", {1, 1, 0}, {{0, 0}}, {0, 0, 0}},
		{"diagonal, one side open", {1, 1, 0}, {{0, 0}, {1, 0}}, {200, 0, 0}},
		{"straight into nothing", {0, 1, 0}, {{0, 0}}, {0, 0, 0}},
		{"ahead open, one side missing", {1, 0, 0}, {{0, 0}, {1, 0}, {1, 1}}, {200, 0, 0}},
	};
	for (const auto& c : cases)
	{
		// Floors are replaced for each case, starting from none.
		world.floors.clear();
		for (const auto& f : c.floors)
			world.addFloor(f.first, f.second);
		GameObject* object = plain(Point3D<float>());
		object->m_obstacleSteering = true;
		object->SetHeadingDirection(c.heading);
		// UpdatePath is called directly, so only the steering step runs, without any movement.
		object->UpdatePath();
		EXPECT_NEAR(object->GetDestination().x, c.destination.x, 0.01f) << c.name;
		EXPECT_NEAR(object->GetDestination().y, c.destination.y, 0.01f) << c.name;
		manager.Flush();
	}
}

TEST_F(GameObjectTest, ZoningDecidesActivity)
{
	// A zonable object starts inactive.
	GameObject* object = plain(Point3D<float>());
	EXPECT_FALSE(object->IsActive());
	object->ZoneEntered();
	EXPECT_TRUE(object->IsActive());
	// Entries are counted: two entries need two exits before the object goes inactive.
	object->ZoneEntered();
	object->ZoneExited();
	EXPECT_TRUE(object->IsActive());
	object->ZoneExited();
	EXPECT_FALSE(object->IsActive());
	// Disabling zoning forces the object active, and enabling it again returns the object to what
	// the count says, zero here.
	object->DisableZoning();
	EXPECT_TRUE(object->IsActive());
	object->EnableZoning();
	EXPECT_FALSE(object->IsActive());

	// alwaysVisible makes an object unzonable, so an exit does not deactivate it, and InitFinal
	// makes it visible.
	GameObject* always = load("<o gametype='Character' name='a' alwaysVisible='1'/>");
	EXPECT_FALSE(always->IsZonable());
	always->ZoneExited();
	EXPECT_TRUE(always->IsActive());
	always->InitFinal();
	EXPECT_TRUE(always->IsVisible());
}

TEST_F(GameObjectTest, DummyIsNeverUpdatedNorZoned)
{
	GameObject* dummy = load("<o gametype='Dummy' name='m'/>");
	EXPECT_FALSE(dummy->IsUpdatable());
	EXPECT_FALSE(dummy->IsZonable());
	// InitPost is repeated until it reports completion.
	while (!manager.InitPost())
	{
	}
	EXPECT_TRUE(manager.GetUpdateList().empty());
}

TEST_F(GameObjectTest, TouchingAndNearbyIncludeEdges)
{
	GameObject* a = plain(Point3D<float>());
	GameObject* b = load("<o gametype='Dummy' name='b' position='200,0,0'/>");
	EXPECT_TRUE(a->IsTouching(b));
	// A point 100 units off on every axis counts as touching, while 100.5 on x alone does not, so
	// the edges are included.
	EXPECT_TRUE(a->IsTouching(Point3D<float>(100, 100, 100)));
	EXPECT_FALSE(a->IsTouching(Point3D<float>(100.5f, 0, 0)));
	EXPECT_TRUE(a->IsNearby(Point3D<float>(150, 0, 0), 0.5f));
	EXPECT_FALSE(a->IsPlayerTouching());
	// The player checks measure against host.player, so they fail while it is null.
	host.player = b;
	EXPECT_TRUE(a->IsPlayerTouching());
	EXPECT_TRUE(a->IsPlayerNearby(1));
	host.player = nullptr;
}

TEST_F(GameObjectTest, ConditionsComeFromTheLevel)
{
	// The level maps a condition name to an id, and the object meets the condition only once the
	// host reports that id as met.
	host.conditionIds["Open"] = 3;
	GameObject* object = load("<o gametype='Character' name='c' condition_desc='Open'/>");
	EXPECT_EQ(object->m_conditionId, 3);
	EXPECT_FALSE(object->MeetCondition());
	host.metConditions[3] = true;
	EXPECT_TRUE(object->MeetCondition());
	// Without a level, the name resolves to -1 and the condition counts as met.
	host.level = false;
	GameObject* other = load("<o gametype='Character' name='d' condition_desc='Open'/>");
	EXPECT_EQ(other->m_conditionId, -1);
	EXPECT_TRUE(other->MeetCondition());
}

TEST_F(GameObjectTest, ColBoxTakesItsScaledDimensionsAndABody)
{
	GameObject* box = load("<o gametype='ColBox' name='b' dimensions='100,50,20' scale='2,2,1'/>");
	// The box is the dimensions times the scale, centred on the origin: 200,100,20 gives plus or
	// minus 100, 50 and 10.
	EXPECT_EQ(box->GetLocalBox().minEdge, Point3D<float>(-100, -50, -10));
	EXPECT_EQ(box->GetLocalBox().maxEdge, Point3D<float>(100, 50, 10));
	ASSERT_EQ(world.bodies.size(), 1u);
	// The body is requested with the scaled dimensions.
	EXPECT_EQ(world.bodies[0], Point3D<float>(200, 100, 20));
	EXPECT_NE(box->GetPhysicalObject(), nullptr);
}

TEST_F(GameObjectTest, ObjectOutsideEveryRoomIsNeverUpdated)
{
	GameObject* object = load("<o gametype='Character' name='alone'/>");
	while (!manager.InitPost())
	{
	}
	// The object is on the update list, yet manager updates skip it while it is in no zone.
	ASSERT_EQ(manager.GetUpdateList().size(), 1u);
	object->SetDestination(Point3D<float>(100, 0, 0), true, true);
	manager.Update(40);
	manager.Update(40);
	EXPECT_EQ(manager.GetUpdatedCount(), 0);
	EXPECT_EQ(object->GetPosition(), Point3D<float>(0, 0, 0));
	object->ZoneEntered();
	manager.Update(40);
	EXPECT_EQ(manager.GetUpdatedCount(), 1);
	// After one zone entry, a single manager update moves it one 4-unit step.
	EXPECT_EQ(object->GetPosition(), Point3D<float>(4, 0, 0));
}
