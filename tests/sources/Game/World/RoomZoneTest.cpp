// Zones and room zones in a real object manager, with the level camera's view box moving over
// the rooms frame by frame.
#include "LevelHarness.h"
#include "Zone.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
//! The class tables of the property maps live for the process, as in the game; freed at exit.
class PropertyTables : public ::testing::Environment
{
public:
	void TearDown() override { PropertyMap::DestroyPropertyMaps(); }
};
const ::testing::Environment* const s_propertyTables = ::testing::AddGlobalTestEnvironment(new PropertyTables);

class Thing : public GameObject
{
public:
	bool IsZonable() const override { return zonable; }
	bool zonable = true;
};

//! A level of the harness whose camera starts far from every room.
struct RoomLevel
{
	RoomLevel() : level(false), manager(level.objects())
	{
		level.host().camera.m_viewBox = aabb<float>(1e6f, 1e6f, 1e6f, 1e6f + 1, 1e6f + 1, 1e6f + 1);
	}

	Thing* thing(float x, float y, float z = 0)
	{
		Thing* t = new Thing();
		t->SetThisClassName("TestThing");
		t->InitProperties();
		t->LoadDefaultProperties();
		t->m_position = Point3D<float>(x, y, z);
		manager.Add(t, ("thing" + std::to_string(++names)).c_str(), "Thing");
		return t;
	}
	RoomZone* room(float x, float y, float w, float h, const Point3D<float>& scale = Point3D<float>(1, 1, 1))
	{
		RoomZone* r = new RoomZone();
		r->SetThisClassName("RoomZone");
		r->InitProperties();
		r->LoadDefaultProperties();
		r->m_position = Point3D<float>(x, y, 0);
		r->m_dimensions = Point3D<float>(w, h, 400);
		r->m_scale = scale;
		manager.Add(r, ("room" + std::to_string(++names)).c_str(), "RoomZone");
		return r;
	}
	void setUp()
	{
		for (int i = 0; i < 100000 && !manager.InitPost(); ++i)
		{
		}
	}
	//! One frame of the level with the camera's view box there.
	void frame(const aabb<float>& view)
	{
		level.host().camera.m_viewBox = view;
		level.step(40);
	}

	levelharness::LevelHarness level;
	ObjectManager& manager;
	int names = 0;
};
} // namespace

TEST(RoomZones, TheBoxIsTheScaledDimensionsAroundThePositionWithoutRotation)
{
	RoomLevel level;
	RoomZone* r = level.room(1000, 0, 100, 200, Point3D<float>(2, 1, 1));
	r->m_dimensions = Point3D<float>(100, 200, 50);
	r->m_rotation = Point3D<float>(0, 0, 45);
	level.setUp();
	EXPECT_TRUE(Point3D<float>(200, 200, 50) == r->GetDimensions());
	EXPECT_TRUE(Point3D<float>(900, -100, -25) == r->GetWorldBox().minEdge);
	EXPECT_TRUE(Point3D<float>(1100, 100, 25) == r->GetWorldBox().maxEdge);
	EXPECT_TRUE(Point3D<float>(-100, -100, -25) == r->GetLocalBox().minEdge);
	EXPECT_TRUE(r->IsStatic());
	EXPECT_FALSE(r->IsZonable());
}

TEST(RoomZones, ARoomTakesTheZonableObjectsOverItsRectangleBoundsIncluded)
{
	RoomLevel level;
	RoomZone* r = level.room(0, 0, 1000, 1000);
	Thing* face = level.thing(500, 0);
	Thing* above = level.thing(0, 0, 1e6f);
	Thing* outside = level.thing(500.5f, 0);
	Thing* hidden = level.thing(0, 0);
	hidden->zonable = false;
	Thing* nan = level.thing(std::numeric_limits<float>::quiet_NaN(), 0);
	level.setUp();
	EXPECT_TRUE(r->Holds(face));
	EXPECT_TRUE(r->Holds(above));
	EXPECT_FALSE(r->Holds(outside));
	EXPECT_FALSE(r->Holds(hidden));
	EXPECT_FALSE(r->Holds(nan));
	EXPECT_EQ(2, r->GetCount());
	EXPECT_EQ(r, face->m_roomZone);
	EXPECT_EQ(1, face->m_roomCount);
	EXPECT_TRUE(r->HasInside(Point3D<float>(-500, 500, -99999)));
	// The list is built once.
	r->InitObjectList();
	EXPECT_EQ(1, face->m_roomCount);
}

TEST(RoomZones, ObjectsCountTheRoomsInViewOnceEachWhileTheViewMoves)
{
	RoomLevel level;
	// Two rooms side by side sharing the column x = 1000 to 1200; a thing in each and one in both.
	RoomZone* west = level.room(500, 0, 1400, 1000);
	RoomZone* east = level.room(1700, 0, 1400, 1000);
	Thing* a = level.thing(200, 0);
	Thing* both = level.thing(1100, 0);
	Thing* b = level.thing(2000, 0);
	level.setUp();
	EXPECT_EQ(east, both->m_roomZone); // the room processed later
	struct
	{
		float viewX; // a 200 x 200 view centred here, y 0
		int a, both, b;
		int roomsInView;
	} frames[] = {
		{100, 1, 1, 0, 1}, // first frame: the room already in view enters nothing twice
		{100, 1, 1, 0, 1},
		{1100, 1, 2, 1, 2},
		{2400, 0, 1, 1, 1},
		{2500, 0, 1, 1, 1}, // east's face touches the view box (east max x 2400)
		{2601, 0, 0, 0, 0},
		{100, 1, 1, 0, 1},
	};
	for (size_t i = 0; i < sizeof(frames) / sizeof(frames[0]); ++i)
	{
		const auto& f = frames[i];
		level.frame(aabb<float>(f.viewX - 100, -100, -100, f.viewX + 100, 100, 100));
		EXPECT_EQ(f.a, a->m_roomCount) << "frame " << i;
		EXPECT_EQ(f.both, both->m_roomCount) << "frame " << i;
		EXPECT_EQ(f.b, b->m_roomCount) << "frame " << i;
		EXPECT_EQ(f.roomsInView, level.manager.GetActiveRoomCount()) << "frame " << i;
	}
	(void)west;
}

TEST(RoomZones, ARoomOutOfViewAtTheFirstFrameLeavesItsObjectsAtZero)
{
	RoomLevel level;
	level.room(0, 0, 1000, 1000);
	Thing* t = level.thing(0, 0);
	level.setUp();
	EXPECT_EQ(1, t->m_roomCount);
	level.frame(aabb<float>(5000, 5000, 0, 5100, 5100, 10));
	EXPECT_EQ(0, t->m_roomCount);
	level.frame(aabb<float>(0, 0, 0, 10, 10, 10));
	EXPECT_EQ(1, t->m_roomCount);
}

TEST(RoomZones, RemovingAnObjectClearsItFromEveryRoomThatHoldsIt)
{
	RoomLevel level;
	RoomZone* west = level.room(500, 0, 1400, 1000);
	RoomZone* east = level.room(1700, 0, 1400, 1000);
	Thing* a = level.thing(200, 0);
	Thing* both = level.thing(1100, 0);
	level.setUp();
	ASSERT_TRUE(west->Holds(both));
	ASSERT_TRUE(east->Holds(both));
	const int westCount = west->GetCount();
	both->m_roomZone->RemoveObject(both);
	EXPECT_FALSE(west->Holds(both));
	EXPECT_FALSE(east->Holds(both));
	EXPECT_EQ(westCount, west->GetCount()); // slots are never compacted
	// Twice, or an object no room holds: nothing changes.
	both->m_roomZone->RemoveObject(both);
	west->RemoveObjectFromThisRoom(nullptr);
	EXPECT_TRUE(west->Holds(a));
	// Leaving the view no longer reaches the removed object.
	level.frame(aabb<float>(1000, -100, -100, 1200, 100, 100));
	level.frame(aabb<float>(9000, -100, -100, 9200, 100, 100));
	EXPECT_EQ(2, both->m_roomCount); // the counts of set-up, untouched since
}

TEST(RoomZones, ARoomHoldsAtMostOneThousandAndTwentyFourObjects)
{
	RoomLevel level;
	RoomZone* r = level.room(0, 0, 1000, 1000);
	std::vector<Thing*> things;
	for (int i = 0; i < RoomZone::k_maxObjects + 3; ++i)
		things.push_back(level.thing(0, 0));
	level.setUp();
	EXPECT_EQ(RoomZone::k_maxObjects, r->GetCount());
	EXPECT_FALSE(r->Holds(things.back()));
	EXPECT_EQ(1, things.back()->m_roomCount);
	EXPECT_EQ(r, things.back()->m_roomZone);
	r->RemoveObject(things[RoomZone::k_maxObjects - 1]);
	EXPECT_EQ(RoomZone::k_maxObjects, r->GetCount());
	EXPECT_EQ(nullptr, r->GetSlot(RoomZone::k_maxObjects - 1));
}
