// Containers and doors in a level of the harness: chests and breakables that open once and drop
// their loot table once (at the clip's "opened" event, or at once without a render object), that
// keep or lose their body, and doors that open and close with clips in view, at once out of
// view or when asked to, ignore requests while a clip plays, and block their tiles when closed.
#include "AppPath.h"
#include "ColladaSceneNodeAnimator.h"
#include "Container.h"
#include "Door.h"
#include "ISceneNode.h"
#include "InteractivesTestSupport.h"
#include "ItemManager.h"
#include "ItemObject.h"
#include "PhysicalObject.h"
#include "RenderObject.h"
#include "RulesTestSupport.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace interactivestest;

namespace
{
const ::testing::Environment* const s_tables = ::testing::AddGlobalTestEnvironment(new PropertyTables);

//! Free tiles of 200 units everywhere: where bags land is not what these tests look at.
class OpenGround : public IItemDropWorld
{
public:
	zad::u32 SnapToTile(Point3D<float>& p) override
	{
		const int ix = static_cast<int>(std::floor(p.x / 200.0f));
		const int iy = static_cast<int>(std::floor(p.y / 200.0f));
		return static_cast<zad::u32>((ix + 1000) * 10000 + (iy + 1000));
	}
	bool IsTileObstructed(const Point3D<float>&) override { return false; }
	float GetTileSize() const override { return 200.0f; }
	IPhysicalObject* CreateItemSensor(GameObject*) override { return nullptr; }
};

std::vector<std::unique_ptr<ItemObject>>* g_bags = nullptr;
ItemObject* MakeBag(const char*)
{
	g_bags->emplace_back(new ItemObject());
	return g_bags->back().get();
}

zad::collada::STriggeredEvent Event(const char* name)
{
	zad::collada::STriggeredEvent e;
	e.Time = 0;
	e.Name = name;
	return e;
}

class Containers : public InteractivesLevel
{
protected:
	explicit Containers(bool withDevice = false)
		: InteractivesLevel(withDevice), chests({"Small", "Iron"}), breakables({"Barrel"})
	{
		chests[0].lootTable = 0;
		chests[0].keepPhysics = 0;
		chests[0].openSound = 11;
		chests[1].lootTable = 0;
		chests[1].keepPhysics = 1;
		chests[1].openSound = 12;
		breakables[0].lootTable = 0;
		breakables[0].keepPhysics = 0;
		breakables[0].openSound = 13;
		// One guaranteed stack of gold, in bag category 0.
		g_bags = &bags;
		ItemManager::s_spawner = &MakeBag;
		ItemObject::s_dropWorld = &ground;
		rulestest::MakeRows<Arrays::ItemAudioVisualTable>(1);
		Structs::Item* items = rulestest::MakeRows<Arrays::ItemTable>(1);
		items[0].nameStringId = items[0].qualifierStringId = -1;
		items[0].itemType = 11;
		items[0].equipSlot = -1;
		items[0].audioVisualRow = 0;
		items[0].valueBase = 10;
		items[0].valueScale = 100;
		rulestest::MakeRows<Arrays::ItemPowerTable>(1)[0].descStringId = -1;
		Structs::ItemListEntryList* lists = rulestest::MakeRows<Arrays::ItemList>(1);
		rulestest::FillList(lists[0].entries, 1, [](Structs::ItemListEntry& e, zad::u32) {
			e.itemRow = 0;
			e.weight = 0;
			e.quantity = 1;
		});
		Structs::Loot* loot = rulestest::MakeRows<Arrays::LootTable>(1);
		rulestest::FillList(loot[0].guaranteedEntries, 1, [](Structs::LootEntry& e, zad::u32) {
			e.itemListRow = 0;
			e.powerListRow = -1;
			e.powerCountRow = -1;
			e.weight = 0;
		});
		ItemManager::s_inst.PreCache();
		load<RoomZone>("<Object gametype=\"RoomZone\" name=\"Hall\" position=\"2000,2000,0\" "
					   "dimensions=\"4000,4000,400\"/>");
		level.host().camera.m_viewBox = aabb<float>(0, 0, -100, 4000, 4000, 400);
	}
	~Containers() override
	{
		ItemManager::s_inst.Flush();
		bags.clear();
		ItemManager::s_spawner = &ItemManager::SpawnThroughObjectManager;
		ItemObject::s_dropWorld = nullptr;
		g_bags = nullptr;
		rulestest::FreeAllRuleTables();
	}

	int bagsInUse() const
	{
		int n = 0;
		for (const auto& c : ItemManager::s_inst.categories)
			for (const auto& o : c.objects)
				n += o.inUse ? 1 : 0;
		return n;
	}

	Rows<Arrays::OpenableContainers> chests;
	Rows<Arrays::DestructibleContainers> breakables;
	rulestest::RecordingRules rules;
	OpenGround ground;
	std::vector<std::unique_ptr<ItemObject>> bags;
};

TEST_F(Containers, ChestOpenedTwiceDropsItsLootOnce)
{
	OpenableContainer* chest = load<OpenableContainer>("<Object gametype=\"OpenableContainer\" name=\"C\" "
													   "position=\"1000,1000,0\" data_desc=\"Small\"/>");
	ASSERT_NE(nullptr, chest);
	setUp();
	ASSERT_EQ(nullptr, chest->GetRenderObject());
	ASSERT_NE(nullptr, chest->GetPhysicalObject());
	EXPECT_TRUE(chest->GetPhysicalObject()->areTilesMarked());
	EXPECT_EQ(0, chest->GetInteractionType());
	EXPECT_TRUE(chest->IsInteractable());
	chest->Interact(nullptr);
	chest->Interact(nullptr);
	EXPECT_EQ(1, bagsInUse());
	EXPECT_TRUE(chest->IsDead());
	EXPECT_FALSE(chest->IsInteractable());
	// Keep-collision 0: the body is gone, and with it its tile marks.
	EXPECT_EQ(nullptr, chest->GetPhysicalObject());
	EXPECT_EQ(std::vector<int>{11}, host.sounds);
}

TEST_F(Containers, ChestThatKeepsItsBodyStaysBlockingAndBecomesStatic)
{
	OpenableContainer* chest = load<OpenableContainer>("<Object gametype=\"OpenableContainer\" name=\"C\" "
													   "position=\"1000,1000,0\" data_desc=\"Iron\"/>");
	setUp();
	EXPECT_FALSE(chest->IsStatic());
	chest->Interact(nullptr);
	ASSERT_NE(nullptr, chest->GetPhysicalObject());
	EXPECT_TRUE(chest->GetPhysicalObject()->areTilesMarked());
	EXPECT_TRUE(chest->IsStatic());
	EXPECT_EQ(1, bagsInUse());
}

TEST_F(Containers, BreakableDropsAtOpenedNotAtFx)
{
	DestructibleContainer* barrel = load<DestructibleContainer>(
		"<Object gametype=\"DestructibleContainer\" name=\"B\" position=\"1000,1000,0\" data_desc=\"Barrel\" "
		"dae=\"barrel.bdae\"/>");
	setUp();
	ASSERT_NE(nullptr, barrel->GetRenderObject());
	EXPECT_EQ(4, barrel->GetInteractionType());
	barrel->Interact(nullptr);
	EXPECT_EQ(0, bagsInUse()); // the loot waits for the clip
	DestructibleContainer::OnBreakEvent(Event("fx"), barrel);
	EXPECT_EQ(0, bagsInUse());
	DestructibleContainer::OnBreakEvent(Event("opened"), barrel);
	EXPECT_EQ(1, bagsInUse());
	// A clip that raises "opened" again drops nothing more.
	DestructibleContainer::OnBreakEvent(Event("opened"), barrel);
	EXPECT_EQ(1, bagsInUse());
	EXPECT_EQ(std::vector<int>{13}, host.sounds);
}

TEST_F(Containers, UnknownRowOpensWithoutLootOrSoundAndLosesItsBody)
{
	OpenableContainer* chest = load<OpenableContainer>("<Object gametype=\"OpenableContainer\" name=\"C\" "
													   "position=\"1000,1000,0\" data_desc=\"small\"/>");
	setUp();
	EXPECT_EQ(-1, chest->GetLoot());
	EXPECT_EQ(-1, chest->GetSound());
	EXPECT_FALSE(chest->KeepPhysics());
	chest->Interact(nullptr);
	EXPECT_EQ(0, bagsInUse());
	EXPECT_EQ(nullptr, chest->GetPhysicalObject());
	EXPECT_EQ(std::vector<int>{-1}, host.sounds);
}

//! Loose files (scene files) resolve under the fixture folder while it lives.
class FixtureAppPath
{
public:
	FixtureAppPath()
	{
		std::memcpy(m_saved, g_appPath, sizeof(m_saved));
		std::strncpy(g_appPath, FixturePath("").c_str(), sizeof(g_appPath) - 1);
	}
	~FixtureAppPath() { std::memcpy(g_appPath, m_saved, sizeof(m_saved)); }
	FixtureAppPath(const FixtureAppPath&) = delete;
	FixtureAppPath& operator=(const FixtureAppPath&) = delete;

private:
	char m_saved[sizeof(g_appPath)];
};

//! Containers whose scenes load from the fixture folder, on the real device.
class ContainersWithScenes : public Containers
{
protected:
	ContainersWithScenes() : Containers(true) {}
	FixtureAppPath appPath;
};

// "chest.bdae": clips "Idle" (0-500 ms) and "Activate" (500-1500 ms) with "fx" at 900 ms and
// "opened" at 1200 ms.
TEST_F(ContainersWithScenes, ChestDropsItsLootWhenItsClipRaisesOpened)
{
	if (!level.hasDevice())
		GTEST_SKIP() << "no GL ES context";
	OpenableContainer* chest = load<OpenableContainer>("<Object gametype=\"OpenableContainer\" name=\"C\" "
													   "position=\"1000,1000,0\" data_desc=\"Small\" "
													   "dae=\"chest.bdae\"/>");
	ASSERT_NE(nullptr, chest);
	setUp();
	ASSERT_NE(nullptr, chest->GetRenderObject());
	zad::scene::ISceneNode* node = chest->GetRenderObject()->GetNode();
	ASSERT_NE(nullptr, node) << "chest.bdae did not load";
	chest->Interact(nullptr);
	EXPECT_EQ(0, bagsInUse()); // the loot waits for the clip

	// Scene time in steps exact in the play head's float seconds.
	const struct
	{
		zad::u32 sceneTime;
		int bags;
	} frames[] = {
		{4000, 0}, // starts the play head at 500
		{4375, 0}, // 875: nothing yet
		{4625, 0}, // 1125: "fx" passed, which a chest ignores
		{4875, 1}, // 1375: "opened" passed
		{5500, 1}, // held at the clip's end
		{6000, 1},
	};
	for (const auto& frame : frames)
	{
		node->OnAnimate(frame.sceneTime);
		EXPECT_EQ(frame.bags, bagsInUse()) << "at scene time " << frame.sceneTime;
	}
	EXPECT_TRUE(chest->IsDead());
}

// "chest_body.bdae": a body mesh from (-30, -28, 0) to (50, 28, 40); "chest.bdae" has no mesh.
TEST_F(ContainersWithScenes, ABodysMeshGivesTheChestItsBoxAndTheBodyItsSize)
{
	if (!level.hasDevice())
		GTEST_SKIP() << "no GL ES context";
	const struct
	{
		const char* dae;
		const char* scale;
		float minX, minY, maxX, maxY;
	} cases[] = {
		{"chest_body.bdae", "1,1,1", -30, -28, 50, 28},
		{"chest_body.bdae", "2,-1,1", -60, -28, 100, 28},
		{"chest.bdae", "1,1,1", -100, -100, 100, 100}, // no mesh: the object's default box
	};
	std::vector<OpenableContainer*> chests;
	for (const auto& c : cases)
	{
		const std::string name = "C" + std::to_string(chests.size());
		chests.push_back(load<OpenableContainer>(
			"<Object gametype=\"OpenableContainer\" name=\"" + name + "\" position=\"1000,1000,0\" "
			"data_desc=\"Iron\" scale=\"" + c.scale + "\" dae=\"" + c.dae + "\"/>"));
		ASSERT_NE(nullptr, chests.back()) << c.dae;
	}
	setUp();
	for (size_t i = 0; i < chests.size(); ++i)
	{
		const auto& c = cases[i];
		SCOPED_TRACE(std::string(c.dae) + " scale " + c.scale);
		OpenableContainer* chest = chests[i];
		ASSERT_NE(nullptr, chest->GetRenderObject());
		const aabb<float>& box = chest->GetWorldBox();
		EXPECT_FLOAT_EQ(1000 + c.minX, box.minEdge.x);
		EXPECT_FLOAT_EQ(1000 + c.minY, box.minEdge.y);
		EXPECT_FLOAT_EQ(1000 + c.maxX, box.maxEdge.x);
		EXPECT_FLOAT_EQ(1000 + c.maxY, box.maxEdge.y);
		// The body is a box of the same size (physics units are a hundredth of game units).
		PhysicalObject* body = dynamic_cast<PhysicalObject*>(chest->GetPhysicalObject());
		ASSERT_NE(nullptr, body);
		ASSERT_NE(nullptr, body->getBody());
		const b2Fixture* fixture = body->getBody()->GetFixtureList();
		ASSERT_NE(nullptr, fixture);
		b2AABB shape;
		fixture->GetShape()->ComputeAABB(&shape, b2Transform(b2Vec2(0, 0), b2Rot(0)), 0);
		EXPECT_NEAR((c.maxX - c.minX) / 100, shape.upperBound.x - shape.lowerBound.x, 0.02f);
		EXPECT_NEAR((c.maxY - c.minY) / 100, shape.upperBound.y - shape.lowerBound.y, 0.02f);
	}
}

//! The object host of the harness with a condition that never holds.
class FailingConditions : public levelharness::LevelHost
{
public:
	int GetConditionIdFromName(const char* name) override { return name && *name ? 5 : -1; }
	bool DoesMeetCondition(int id) override { return id == -1; }
};

TEST_F(Containers, ContainerWhoseConditionFailsIsDeadHiddenAndUnusable)
{
	OpenableContainer* chest = load<OpenableContainer>("<Object gametype=\"OpenableContainer\" name=\"C\" "
													   "position=\"1000,1000,0\" data_desc=\"Small\" "
													   "condition_desc=\"NeverMet\"/>");
	FailingConditions conditions;
	conditions.world = level.host().world;
	conditions.camera.m_viewBox = level.host().camera.m_viewBox;
	SetObjectHost(&conditions);
	setUp();
	EXPECT_FALSE(chest->IsVisible());
	EXPECT_TRUE(chest->IsDead());
	EXPECT_FALSE(chest->IsZonable());
	EXPECT_FALSE(chest->IsInteractable());
	EXPECT_EQ(nullptr, chest->GetPhysicalObject());
	chest->Interact(nullptr);
	EXPECT_EQ(0, bagsInUse());
	SetObjectHost(&level.host());
}

class Doors : public InteractivesLevel
{
protected:
	explicit Doors(bool withDevice = false) : InteractivesLevel(withDevice), rows({"Oak"})
	{
		rows[0].closeSound = 21;
		rows[0].openSound = 22;
		rows[0].model = -1;
		load<RoomZone>("<Object gametype=\"RoomZone\" name=\"Hall\" position=\"1000,1000,0\" "
					   "dimensions=\"2000,2000,400\"/>");
		level.host().camera.m_viewBox = aabb<float>(0, 0, -100, 2000, 2000, 400);
	}
	PhysicalObject* body(Door* door) { return dynamic_cast<PhysicalObject*>(door->GetPhysicalObject()); }

	Rows<Arrays::Doors> rows;
};

TEST_F(Doors, ClosedInTheLevelFileBlocksItsTilesAfterSetUp)
{
	Door* door = load<Door>("<Object gametype=\"Door\" name=\"Gate\" position=\"1000,1000,0\" data=\"Oak\" "
							"opened=\"false\" dae=\"gate.bdae\"/>");
	ASSERT_NE(nullptr, door);
	setUp();
	EXPECT_FALSE(door->IsOpened());
	ASSERT_NE(nullptr, body(door));
	EXPECT_TRUE(body(door)->areTilesMarked());
	EXPECT_FALSE(body(door)->isFilterDisabled());
	EXPECT_EQ((std::vector<int>{22, 21}), host.loaded);
}

TEST_F(Doors, OpenInViewPlaysItsClipAndIgnoresRequestsUntilItEnds)
{
	Door* door = load<Door>("<Object gametype=\"Door\" name=\"Gate\" position=\"1000,1000,0\" data=\"Oak\" "
							"opened=\"false\" dae=\"gate.bdae\"/>");
	setUp();
	level.step();
	door->Open(false);
	EXPECT_TRUE(door->IsAnimating());
	EXPECT_FALSE(door->IsActive());
	EXPECT_FALSE(door->IsOpened()); // the state changes at the clip's event
	EXPECT_EQ(std::vector<int>{22}, host.sounds);
	Door::OnClipEvent(Event("opened"), door);
	EXPECT_TRUE(door->IsOpened());
	EXPECT_FALSE(body(door)->areTilesMarked());
	EXPECT_TRUE(body(door)->isFilterDisabled());
	// Close during the clip is dropped, not queued.
	door->Close(false);
	EXPECT_TRUE(door->IsOpened());
	EXPECT_EQ(std::vector<int>{22}, host.sounds);
	Door::OnClipEnd(nullptr, door);
	EXPECT_FALSE(door->IsAnimating());
	EXPECT_TRUE(door->IsActive());
	door->Close(false);
	EXPECT_TRUE(door->IsAnimating());
	EXPECT_EQ((std::vector<int>{22, 21}), host.sounds);
	// Open while the "Close" clip plays is ignored; after its end it is accepted.
	door->Open(false);
	Door::OnClipEvent(Event("closed"), door);
	Door::OnClipEnd(nullptr, door);
	EXPECT_FALSE(door->IsOpened());
	EXPECT_TRUE(body(door)->areTilesMarked());
	door->Open(false);
	EXPECT_TRUE(door->IsAnimating());
	EXPECT_EQ((std::vector<int>{22, 21, 22}), host.sounds);
}

TEST_F(Doors, OpenOnAnOpenDoorPlaysNoSound)
{
	Door* door = load<Door>("<Object gametype=\"Door\" name=\"Gate\" position=\"1000,1000,0\" data=\"Oak\"/>");
	setUp();
	EXPECT_TRUE(door->IsOpened());
	door->Open(false);
	door->Close(true);
	door->Close(true);
	EXPECT_EQ(std::vector<int>{21}, host.sounds);
}

TEST_F(Doors, OutOfViewOrImmediateSwitchesAtOnce)
{
	Door* far = load<Door>("<Object gametype=\"Door\" name=\"Far\" position=\"3000,3000,0\" data=\"Oak\" "
						   "opened=\"false\" dae=\"gate.bdae\"/>");
	Door* near = load<Door>("<Object gametype=\"Door\" name=\"Near\" position=\"1000,1000,0\" data=\"Oak\" "
							"opened=\"false\" dae=\"gate.bdae\"/>");
	setUp();
	level.step();
	far->Open(false);
	EXPECT_FALSE(far->IsAnimating());
	EXPECT_TRUE(far->IsOpened());
	near->Open(true);
	EXPECT_FALSE(near->IsAnimating());
	EXPECT_TRUE(near->IsOpened());
	EXPECT_FALSE(body(near)->areTilesMarked());
}

TEST_F(Doors, UnknownRowStillOpensAndClosesWithoutSounds)
{
	Door* door = load<Door>("<Object gametype=\"Door\" name=\"Gate\" position=\"1000,1000,0\" data=\"Pine\"/>");
	setUp();
	door->Close(false);
	EXPECT_FALSE(door->IsOpened());
	door->Open(false);
	EXPECT_TRUE(door->IsOpened());
	EXPECT_TRUE(host.sounds.empty());
}
} // namespace

//! Doors whose scenes load from the fixture folder, on the real device.
class DoorsWithScenes : public Doors
{
protected:
	DoorsWithScenes() : Doors(true) {}
	FixtureAppPath appPath;
};

// "gate.bdae": "Open" (0-1000 ms) raises "opened" at 800 ms, "Close" (1000-2000 ms) "closed" at
// 1800 ms. The state switches at the event; requests are taken again once the clip has ended.
TEST_F(DoorsWithScenes, RealClipsSwitchTheStateAtTheirEventAndFreeTheDoorAtTheirEnd)
{
	if (!level.hasDevice())
		GTEST_SKIP() << "no GL ES context";
	Door* door = load<Door>("<Object gametype=\"Door\" name=\"Gate\" position=\"1000,1000,0\" data=\"Oak\" "
							"opened=\"false\" dae=\"gate.bdae\"/>");
	ASSERT_NE(nullptr, door);
	setUp();
	level.step();
	ASSERT_NE(nullptr, door->GetRenderObject());
	zad::scene::ISceneNode* node = door->GetRenderObject()->GetNode();
	ASSERT_NE(nullptr, node) << "gate.bdae did not load";

	const struct
	{
		zad::u32 sceneTime;
		bool opened;
		bool animating;
	} opening[] = {
		{4000, false, true}, // starts the play head at 0
		{4625, false, true}, // 625
		{4875, true, true},  // 875: "opened" passed
		{5250, true, false}, // past 1000: the clip has ended
		{5500, true, false},
	};
	door->Open(false);
	ASSERT_TRUE(door->IsAnimating());
	for (const auto& frame : opening)
	{
		node->OnAnimate(frame.sceneTime);
		EXPECT_EQ(frame.opened, door->IsOpened()) << "at scene time " << frame.sceneTime;
		EXPECT_EQ(frame.animating, door->IsAnimating()) << "at scene time " << frame.sceneTime;
	}
	EXPECT_TRUE(door->IsActive());

	const struct
	{
		zad::u32 sceneTime;
		bool opened;
		bool animating;
	} closing[] = {
		{5750, true, true},   // 1000 -> 1250
		{6375, false, true},  // 1875: "closed" passed
		{6750, false, false}, // past 2000
	};
	door->Close(false);
	ASSERT_TRUE(door->IsAnimating());
	for (const auto& frame : closing)
	{
		node->OnAnimate(frame.sceneTime);
		EXPECT_EQ(frame.opened, door->IsOpened()) << "at scene time " << frame.sceneTime;
		EXPECT_EQ(frame.animating, door->IsAnimating()) << "at scene time " << frame.sceneTime;
	}
	EXPECT_EQ((std::vector<int>{22, 21}), host.sounds);
}
