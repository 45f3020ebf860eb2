// The object manager: the creation table, names and ids, the two set-up passes, one-frame-late
// adds and removals, handles across removals and flushes, and level XML through TinyXML.
#include <gtest/gtest.h>

#include "Billboard.h"
#include "Decor.h"
#include "Light.h"
#include "ObjectsTestSupport.h"
#include "RoomZoneBase.h"
#include "SoundEmitter.h"
#include "tinyxml.h"

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Log shared by LoggedObject and FakeRoom, one "<event> <name>" entry per call; SetUp clears it
// and tests compare its exact order to see which pass and which frame reached each object.
std::vector<std::string> g_calls;

// The fixture's factory overrides build this class for "Projectile" and "Character", so objects
// spawned or loaded under those types can be cast to it.
class LoggedObject : public CountingObject
{
public:
	// The count tells the two spawn paths apart: spawnLogged (last argument false) leaves it at 1,
	// while a spawn with true during a frame leaves it at 0 when next checked.
	void InitPost() override
	{
		++initPosts;
		g_calls.push_back("init " + m_name);
	}
	// Logs before delegating, so the log holds the manager's visiting order; the base then counts
	// the update and runs onUpdate.
	void Update() override
	{
		g_calls.push_back("update " + m_name);
		CountingObject::Update();
	}
	int initPosts = 0;
};

// Each override logs one entry, so the room test can check that InitObjectList runs in the second
// set-up pass, Update before the objects, Activate from ForceEverythingVisible and RemoveObject
// for a removed member.
class FakeRoom : public GameObject, public IRoomZone
{
public:
	// In the room test the object answering this way is listed by GetRoomZones and left out of
	// GetUpdateList.
	IRoomZone* AsRoomZone() override { return this; }
	void InitObjectList() override { g_calls.push_back("rooms " + m_name); }
	void Activate() override { g_calls.push_back("activate " + m_name); }
	void RemoveObject(GameObject* object) override { g_calls.push_back("room-remove " + object->m_name); }
	void Update() override { g_calls.push_back("room-update " + m_name); }
};

class ObjectManagerTest : public testing::Test
{
protected:
	// Class tables live in the static s_classMap, so declarations from an earlier test are cleared
	// first.
	void SetUp() override
	{
		PropertyMap::DestroyPropertyMaps();
		g_calls.clear();
	}
	void TearDown() override
	{
		manager.Flush();
		PropertyMap::DestroyPropertyMaps();
	}

	// Counts the InitPost calls that return false, stopping at the first true; the cap keeps a
	// set-up that never reports done from hanging the test. Tests expect twice the id map's size,
	// placeholder included, e.g. 6 for a map of 3.
	int initPostCallsUntilDone()
	{
		int calls = 0;
		while (!manager.InitPost() && calls < 100000)
			++calls;
		return calls;
	}

	// ASSERT_TRUE in a void helper returns from it when the file fails to parse; otherwise each
	// child of the root goes to LoadFromXML, where a null filter loads every game type and "Floor"
	// only floors.
	void loadFile(const std::string& path, const char* filter = nullptr)
	{
		TiXmlDocument doc(path.c_str());
		ASSERT_TRUE(doc.LoadFile()) << path;
		for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
			manager.LoadFromXML(e, filter);
	}

	// The fixture maps "Projectile" to LoggedObject, so the cast holds; a refused spawn (name in
	// use) gives a null handle and this returns null. The object is made active by hand, as the
	// room test does for a loaded one.
	LoggedObject* spawnLogged(const char* name)
	{
		ObjectHandle h = manager.Spawn("Projectile", name, false);
		LoggedObject* object = static_cast<LoggedObject*>(h.GetObject());
		if (object)
			object->m_active = true;
		return object;
	}

	// Members build in declaration order: the host registers itself as object host before the
	// manager exists, and unregisters only after the overrides and the manager are destroyed.
	TestHost host;
	ObjectManager manager;
	// Each override swaps a creation-table row for the fixture's lifetime and puts the old factory
	// back when destroyed.
	FactoryOverride logged{"Projectile", &GetNewInstance<LoggedObject>};
	FactoryOverride characters{"Character", &GetNewInstance<LoggedObject>};
	FactoryOverride rooms{"RoomZone", &GetNewInstance<FakeRoom>};
};
} // namespace

TEST_F(ObjectManagerTest, FlushLeavesOnlyThePlaceholderAndIdsStartAtOne)
{
	ASSERT_EQ(manager.GetEntries().size(), 1u);
	EXPECT_EQ(manager.GetEntries().begin()->first, 0);
	EXPECT_EQ(manager.GetEntries().begin()->second.object, nullptr);
	EXPECT_EQ(manager.GetObjectCount(), 0);
	EXPECT_EQ(manager.GetNewObject("Dummy", "first").GetId(), 1);
	EXPECT_EQ(manager.GetNewObject("Dummy", "second").GetId(), 2);
	manager.Flush();
	EXPECT_EQ(manager.GetNewObject("Dummy", "again").GetId(), 1);
}

TEST_F(ObjectManagerTest, HandWrittenLevelLoadsThroughTheCreationTable)
{
	const std::string path = levelFile("objects_basic.xml");
	// std::system returns nonzero both when xmllint rejects the file and when it is not installed,
	// so either case skips the test.
	if (std::system(("xmllint --noout " + path + " 2>/dev/null").c_str()) != 0)
		GTEST_SKIP() << "xmllint refused or is missing";
	loadFile(path);
	// Unknown types, lower-case "decor", and elements without "gametype" or "name" create
	// nothing; the second "Rock01" loads into the first.
	EXPECT_EQ(manager.GetObjectCount(), 9);
	EXPECT_TRUE(manager.GetObjectByName("LowerCase", false).IsNull());
	EXPECT_TRUE(manager.GetObjectByName("Mystery", false).IsNull());
	GameObject* rock = manager.GetObjectByName("Rock01", false);
	ASSERT_NE(rock, nullptr);
	EXPECT_EQ(rock->GetPosition(), Point3D<float>(9, 9, 9));
	EXPECT_TRUE(rock->IsStatic());
	EXPECT_EQ(rock->GetGameType(), "Decor");
	EXPECT_STREQ(rock->GetThisClassName(), "Decor");

	// Taken after loading: every id-map entry, placeholder included, adds two false returns before
	// InitPost reports done, and once done it keeps returning true.
	const int entries = static_cast<int>(manager.GetEntries().size());
	EXPECT_EQ(initPostCallsUntilDone(), 2 * entries);
	EXPECT_TRUE(manager.InitPost());

	GameObject* marker = manager.GetObjectByName("Marker", false);
	ASSERT_NE(marker, nullptr);
	EXPECT_EQ(marker->GetPosition(), Point3D<float>(5, 6, 7));
	GameObject* wall = manager.GetObjectByName("Wall", false);
	ASSERT_NE(wall, nullptr);
	EXPECT_EQ(wall->GetLocalBox().minEdge, Point3D<float>(-100, -50, -10));
	EXPECT_EQ(wall->GetLocalBox().maxEdge, Point3D<float>(100, 50, 10));
	GameObject* wallDefault = manager.GetObjectByName("WallDefault", false);
	ASSERT_NE(wallDefault, nullptr);
	EXPECT_EQ(wallDefault->GetLocalBox().maxEdge, Point3D<float>(100, 200, 300));

	// Malformed attributes give the defined zero forms.
	GameObject* broken = manager.GetObjectByName("Broken", false);
	ASSERT_NE(broken, nullptr);
	EXPECT_EQ(broken->GetPosition(), Point3D<float>(0, 0, 0));
	EXPECT_FALSE(broken->IsVisible());
	EXPECT_EQ(broken->m_zephrinId, 0);
	EXPECT_FALSE(broken->IsStatic());

	// Lights, emitters and billboards are updated; decor, floors, boxes and markers are not.
	std::vector<std::string> updated;
	for (const ObjectBase* object : manager.GetUpdateList())
		updated.push_back(object->m_name);
	EXPECT_EQ(updated, (std::vector<std::string>{"Lamp", "Birds", "Sun"}));

	// The duplicate "Rock01" element replaced every property of the first, editor id included.
	EXPECT_EQ(rock->m_zephrinId, 0);
	// The zone name is matched case-sensitively: "Hall" with editor id 7 finds the marker, "hall"
	// finds nothing.
	EXPECT_EQ(manager.GetObjectByZephrinId(7, "Hall").GetObject(), marker);
	EXPECT_TRUE(manager.GetObjectByZephrinId(7, "hall").IsNull());
	const std::vector<ObjectBase*> decor = manager.GetObjectsByType("Decor");
	EXPECT_EQ(decor.size(), 2u);
	EXPECT_EQ(decor[0], nullptr);
	EXPECT_EQ(manager.GetNumObjectsByType("Floor"), 1);
}

// With a filter, elements of every other game type are skipped, so of the whole level only the
// floor "Ground" is created.
TEST_F(ObjectManagerTest, FilterLoadsOnlyThatGameType)
{
	loadFile(levelFile("objects_basic.xml"), "Floor");
	EXPECT_EQ(manager.GetObjectCount(), 1);
	EXPECT_FALSE(manager.GetObjectByName("Ground", false).IsNull());
}

// With no static attribute in the element, the flag follows the game type; the character also
// joins GetCharacterList and comes first from GetObjectsByType.
TEST_F(ObjectManagerTest, DecorDefaultsStaticAndCharactersDoNot)
{
	TiXmlDocument doc;
	doc.Parse("<l><o gametype='Decor' name='d'/><o gametype='Character' name='c'/></l>");
	for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
		manager.LoadFromXML(e, nullptr);
	const GameObject* d = manager.GetObjectByName("d", false);
	const GameObject* c = manager.GetObjectByName("c", false);
	ASSERT_NE(d, nullptr);
	ASSERT_NE(c, nullptr);
	EXPECT_TRUE(d->IsStatic());
	EXPECT_FALSE(c->IsStatic());
	EXPECT_EQ(manager.GetCharacterList().size(), 1u);
	EXPECT_EQ(manager.GetObjectsByType("Character")[0], c);
}

// Reserving a name (second argument true) gives an id without an object; reading a handle from a
// stream takes one word, "Chest01", and reserves it too with generation -1. Loading elements with
// those names fills the reserved entries, so both handles resolve; writing a handle prints its
// name, an empty one nothing.
TEST_F(ObjectManagerTest, NamesReservedBeforeLoadingAreTaken)
{
	const ObjectHandle boss = manager.GetObjectByName("Boss", true);
	EXPECT_NE(boss.GetId(), 0);
	EXPECT_EQ(boss.GetObject(), nullptr);
	std::istringstream text("Chest01 rest");
	ObjectHandle chest;
	text >> chest;
	EXPECT_NE(chest.GetId(), 0);
	EXPECT_EQ(chest.m_generation, -1);

	TiXmlDocument doc;
	doc.Parse("<l><o gametype='Dummy' name='Boss'/><o gametype='Dummy' name='Chest01'/></l>");
	for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
		manager.LoadFromXML(e, nullptr);
	ASSERT_NE(boss.GetObject(), nullptr);
	EXPECT_EQ(boss.GetObject()->m_name, "Boss");
	EXPECT_EQ(boss.GetObject()->GetHandle().GetId(), boss.GetId());
	ASSERT_NE(chest.GetObject(), nullptr);
	std::ostringstream out;
	out << chest << "|" << ObjectHandle();
	EXPECT_EQ(out.str(), "Chest01|");
}

TEST_F(ObjectManagerTest, SpawnedObjectsJoinNextFrameAndMarkedOnesLeaveNextFrame)
{
	LoggedObject* a = spawnLogged("a");
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a->initPosts, 1);
	EXPECT_EQ(manager.GetPendingAddCount(), 1u);
	manager.Update(40);
	EXPECT_EQ(a->updates, 1);

	// Spawned during a frame: updated from the next frame on.
	a->onUpdate = [](CountingObject& self) {
		if (self.updates == 2)
			ObjectManager::GetInstance()->Spawn("Projectile", "b", true);
	};
	manager.Update(40);
	// Spawned during frame 2, the object is found by name right after it but has been neither set
	// up (initPosts 0) nor updated; its first update comes in frame 3.
	ObjectHandle bHandle = manager.GetObjectByName("b", false);
	LoggedObject* b = static_cast<LoggedObject*>(bHandle.GetObject());
	ASSERT_NE(b, nullptr);
	EXPECT_EQ(b->initPosts, 0);
	b->m_active = true;
	EXPECT_EQ(b->updates, 0);
	manager.Update(40);
	EXPECT_EQ(b->updates, 1);

	// Marked before its slot: not updated, removed at the start of the next frame.
	ObjectHandle aHandle(a);
	// Trace of a: updated in frames 1 to 3 (count 3); marked now, frame 4 skips it and moves it to
	// pending deletion while its handle still resolves; frame 5 removes it, freeing the name, so
	// reserving "a" again yields a different id.
	a->Delete();
	manager.Update(40);
	EXPECT_EQ(a->updates, 3);
	EXPECT_NE(aHandle.GetObject(), nullptr);
	EXPECT_EQ(manager.GetPendingDeletionCount(), 1u);
	manager.Update(40);
	EXPECT_EQ(aHandle.GetObject(), nullptr);
	EXPECT_TRUE(manager.GetObjectByName("a", false).IsNull());
	EXPECT_NE(manager.GetObjectByName("a", true).GetId(), aHandle.GetId());
	EXPECT_EQ(manager.GetRemovedCount(), 1u);
	// A handle to a still-registered object resolves again by id after the removal.
	EXPECT_EQ(bHandle.GetObject(), b);
}

// Trace: first is updated in frames 1 and 2, and second marks it during frame 2 after first's
// slot; frame 3 skips it but still counts two objects, frame 4 removes it.
TEST_F(ObjectManagerTest, ObjectMarkedAfterItsSlotIsNotUpdatedAgain)
{
	LoggedObject* first = spawnLogged("first");
	LoggedObject* second = spawnLogged("second");
	manager.Update(40);
	// The second object marks the first after the first's slot has passed.
	second->onUpdate = [](CountingObject&) {
		ObjectHandle h = ObjectManager::GetInstance()->GetObjectByName("first", false);
		if (h.GetObject())
			h.GetObject()->Delete();
	};
	manager.Update(40);
	EXPECT_EQ(first->updates, 2);
	manager.Update(40);
	EXPECT_EQ(first->updates, 2);
	EXPECT_EQ(manager.GetObjectCount(), 2);
	manager.Update(40);
	EXPECT_EQ(manager.GetObjectCount(), 1);
}

// The refused spawn leaves the existing object alone, neither set up again nor added twice; an
// unknown type also gives a null handle.
TEST_F(ObjectManagerTest, SpawnWithANameInUseIsRefused)
{
	LoggedObject* a = spawnLogged("same");
	ASSERT_NE(a, nullptr);
	const ObjectHandle again = manager.Spawn("Projectile", "same", false);
	EXPECT_TRUE(again.IsNull());
	EXPECT_EQ(a->initPosts, 1);
	EXPECT_EQ(manager.GetPendingAddCount(), 1u);
	EXPECT_TRUE(manager.Spawn("NoSuchType", "x", false).IsNull());
	EXPECT_EQ(manager.GetObjectCount(), 1);
}

TEST_F(ObjectManagerTest, HandleKeptAcrossFlushDoesNotReturnTheDeletedObject)
{
	LoggedObject* a = spawnLogged("old");
	ObjectHandle kept(a);
	EXPECT_EQ(kept.GetObject(), a);
	// Flush removes the object, so the kept id finds no entry.
	manager.Flush();
	EXPECT_EQ(kept.GetObject(), nullptr);
	LoggedObject* fresh = spawnLogged("new");
	// Ids restart at 1: the kept id now names the new object, looked up afresh.
	EXPECT_EQ(kept.GetObject(), fresh);
	const ObjectHandle empty;
	EXPECT_EQ(empty.GetObject(), nullptr);
	const size_t entries = manager.GetEntries().size();
	// A handle with id 0 resolves to nothing and adds no entry to the id map.
	EXPECT_EQ(ObjectHandle(0, nullptr, -1).GetObject(), nullptr);
	EXPECT_EQ(manager.GetEntries().size(), entries);
}

TEST_F(ObjectManagerTest, AnObjectWithoutANameNeverTakesTheEntryOfAStaleHandle)
{
	LoggedObject* gone = new LoggedObject();
	// Added directly without a name under "Decor"; marked and run through one frame, it is removed
	// and its handle goes null.
	const ObjectHandle stale = manager.Add(gone, "", "Decor");
	ASSERT_EQ(stale.GetObject(), gone);
	manager.MarkForDeletion(gone);
	manager.Update(40);
	// Looking the removed object up leaves an entry without a name behind.
	EXPECT_EQ(stale.GetObject(), nullptr);
	// The cast makes both braced elements const char*, which the range-for needs to deduce one
	// element type; the loop tries an empty and a null name.
	for (const char* name : {"", static_cast<const char*>(nullptr)})
	{
		LoggedObject* newcomer = new LoggedObject();
		const ObjectHandle fresh = manager.Add(newcomer, name, "Decor");
		EXPECT_EQ(fresh.GetObject(), newcomer);
		EXPECT_EQ(stale.GetObject(), nullptr) << "the old handle still finds nothing";
	}
	LoggedObject* named = new LoggedObject();
	// The reserved entry has no object until Add of the same name fills it.
	manager.GetObjectByName("Reserved", true);
	EXPECT_EQ(manager.Add(named, "Reserved", "Decor").GetObject(), named) << "a reserved name is still taken";
}

// Each round: 10000 spawns, one frame updates all, all are marked, the next frame moves them to
// pending deletion and the one after removes them, leaving empty lists. Removed counts add up over
// rounds (20000) until Flush zeroes them; names carry the round, e.g. "o1_42".
TEST_F(ObjectManagerTest, TenThousandObjectsComeAndGoWithoutGrowingTheLists)
{
	for (int round = 0; round < 2; ++round)
	{
		for (int i = 0; i < 10000; ++i)
			ASSERT_NE(spawnLogged(("o" + std::to_string(round) + "_" + std::to_string(i)).c_str()), nullptr);
		manager.Update(40);
		EXPECT_EQ(manager.GetUpdateList().size(), 10000u);
		EXPECT_EQ(manager.GetUpdatedCount(), 10000);
		// Delete only marks; the removal comes two frames later, as the counts below show.
		for (ObjectBase* object : manager.GetUpdateList())
			object->Delete();
		manager.Update(40);
		EXPECT_EQ(manager.GetPendingDeletionCount(), 10000u);
		manager.Update(40);
		EXPECT_EQ(manager.GetUpdateList().size(), 0u);
		EXPECT_EQ(manager.GetObjectCount(), 0);
	}
	EXPECT_EQ(manager.GetRemovedCount(), 20000u);
	manager.Flush();
	EXPECT_EQ(manager.GetRemovedCount(), 0u);
}

TEST_F(ObjectManagerTest, RoomsAreSetUpInTheSecondPassAndUpdatedFirst)
{
	TiXmlDocument doc;
	doc.Parse("<l><o gametype='Projectile' name='p'/><o gametype='RoomZone' name='r'/></l>");
	for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
		manager.LoadFromXML(e, nullptr);
	// The first pass logs "init p"; the room is set up through InitObjectList only in the second
	// pass, after the projectile.
	initPostCallsUntilDone();
	EXPECT_EQ(g_calls, (std::vector<std::string>{"init p", "rooms r"}));
	ASSERT_EQ(manager.GetRoomZones().size(), 1u);
	ASSERT_EQ(manager.GetUpdateList().size(), 1u);
	// Made active by hand, as spawnLogged does for spawned objects.
	static_cast<GameObject*>(manager.GetUpdateList()[0])->m_active = true;
	g_calls.clear();
	manager.Update(40);
	EXPECT_EQ(g_calls, (std::vector<std::string>{"room-update r", "update p"}));
	EXPECT_EQ(manager.GetUpdatedRooms().size(), 1u);
	manager.ForceEverythingVisible();
	EXPECT_EQ(g_calls.back(), "activate r");

	// A removed object held by a room leaves the room first.
	GameObject* p = static_cast<GameObject*>(manager.GetUpdateList()[0]);
	// With the room recorded on p, its removal two frames after the mark calls that room's
	// RemoveObject.
	p->m_roomZone = static_cast<FakeRoom*>(manager.GetRoomZones()[0]);
	p->Delete();
	manager.Update(40);
	manager.Update(40);
	EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "room-remove p"), g_calls.end());
}

// The second pass starts after the id map's first entry, which is always the placeholder: the
// first registered object is set up and listed like every other, however the map was reached.
TEST_F(ObjectManagerTest, SecondPassSkipsOnlyThePlaceholder)
{
	// Each case puts the manager in a state before the same two-character level loads; captureless
	// lambdas convert to the prepare function pointer.
	const struct
	{
		const char* name;
		void (*prepare)(ObjectManager&);
	} cases[] = {
		// The fixture's manager as constructed; every later case flushes the previous level.
		{"new manager", [](ObjectManager&) {}},
		{"after a flush", [](ObjectManager& m) { m.Flush(); }},
		{"after a finished set-up and a flush",
		 [](ObjectManager& m) {
			 m.GetNewObject("Character", "old");
			 while (!m.InitPost())
			 {
			 }
			 m.Flush();
		 }},
		{"a name reserved first",
		 [](ObjectManager& m) {
			 m.Flush();
			 // The reserved entry has no object: the log and the update list still show only the
			 // two characters.
			 m.GetObjectByName("reserved", true);
		 }},
	};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.name);
		ObjectManager* m = &manager;
		c.prepare(*m);
		g_calls.clear();
		TiXmlDocument doc;
		doc.Parse("<l><o gametype='Character' name='first'/><o gametype='Character' name='second'/></l>");
		for (const TiXmlElement* e = doc.RootElement()->FirstChildElement(); e; e = e->NextSiblingElement())
			m->LoadFromXML(e, nullptr);
		ASSERT_EQ(m->GetEntries().begin()->first, 0);
		int calls = 0;
		// The cap of 1000 stops a set-up that never ends; the expected count, twice the map size,
		// includes the reserved entry in the last case.
		while (!m->InitPost() && calls < 1000)
			++calls;
		EXPECT_EQ(calls, 2 * static_cast<int>(m->GetEntries().size()));
		EXPECT_EQ(g_calls, (std::vector<std::string>{"init first", "init second"}));
		std::vector<std::string> listed;
		for (ObjectBase* object : m->GetUpdateList())
			listed.push_back(object->m_name);
		EXPECT_EQ(listed, (std::vector<std::string>{"first", "second"}));
	}
}

TEST_F(ObjectManagerTest, InactiveObjectsResetTheirCullingGate)
{
	LoggedObject* a = spawnLogged("a");
	manager.Update(40);
	// View box from 0 to 10 on each axis; "far" lies outside it and "touching" shares only its
	// corner (10, 10, 10), which counts as in view.
	CameraTarget camera;
	camera.m_viewBox = aabb<float>(0, 0, 0, 10, 10, 10);
	host.camera = &camera;
	const aabb<float> far(20, 20, 20, 30, 30, 30);
	const aabb<float> touching(10, 10, 10, 30, 30, 30);
	// The gate as traced: a first out-of-view test passes, a second in a row does not; an in-view
	// test passes and lets the next out-of-view one through once.
	EXPECT_TRUE(a->TestCullingBeforeUpdate(far));
	EXPECT_FALSE(a->TestCullingBeforeUpdate(far));
	EXPECT_TRUE(a->TestCullingBeforeUpdate(touching));
	EXPECT_TRUE(a->TestCullingBeforeUpdate(far));
	a->m_active = false;
	// Updating the inactive object zeroes m_cullingState, so the gate restarts and the next
	// out-of-view test passes again.
	manager.Update(40);
	EXPECT_EQ(a->m_cullingState, 0u);
	EXPECT_TRUE(a->TestCullingBeforeUpdate(far));
	EXPECT_FALSE(a->TestCullingBeforeUpdate(far));
	// The camera is a local that dies at the end of the body, before TearDown flushes the manager,
	// so the host must not keep pointing at it.
	host.camera = nullptr;
}
