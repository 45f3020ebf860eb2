/*
 * Tests item drops and pick-ups. SetUp installs GridWorld as the drop world and MakeBag as the
 * spawner, builds small rule tables, then has ItemManager precache hidden bags per category.
 * ItemObject::DropInventory moves each item of an inventory into a bag from its category's ring
 * and aims it at a point drawn through Random and snapped by the drop world. Bags are then looted
 * by Interact. TearDown must flush the manager before the bags it points into are destroyed.
 */
#include "ItemManager.h"
#include "ItemObject.h"

#include "Random.h"
#include "RulesTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

using namespace rulestest;

namespace
{
// One recorded drop: the seed before, the number of items, source and optional looter positions,
// the seed expected afterwards and the expected final destination of each drop.
struct GoldenDrop
{
	int seed, count;
	float source[3];
	bool hasLooter;
	float looter[3];
	int seedAfter;
	std::vector<std::array<float, 3>> points;
};
// Computed by drop_model.py over the grid of GridWorld.
const GoldenDrop k_golden[] = {
#include "DropGolden.inc"
};

// Tiles of 200 units centred on multiples of 200; tiles whose x index is 3 are obstructed.
class GridWorld : public IItemDropWorld
{
public:
	// Rounds each axis to the nearest multiple of 200 and moves p there; the id offsets both
	// indexes by 1000 so negative tiles pack too. For (-130, 450): ix = floor(-0.15) = -1, iy =
	// floor(2.75) = 2, p becomes (-200, 400), id = 999 * 10000 + 1002 = 9991002.
	zad::u32 SnapToTile(Point3D<float>& p) override
	{
		const int ix = static_cast<int>(std::floor(p.x / 200.0f + 0.5f));
		const int iy = static_cast<int>(std::floor(p.y / 200.0f + 0.5f));
		p.x = ix * 200.0f;
		p.y = iy * 200.0f;
		return static_cast<zad::u32>((ix + 1000) * 10000 + (iy + 1000));
	}
	// Same rounding as SnapToTile, so any x in [500, 700) lands in column 3 and is obstructed.
	bool IsTileObstructed(const Point3D<float>& p) override
	{
		return static_cast<int>(std::floor(p.x / 200.0f + 0.5f)) == 3;
	}
	float GetTileSize() const override { return 200.0f; }
	IPhysicalObject* CreateItemSensor(GameObject*) override { return nullptr; }
};

// Carries only a position: the drop source, the looter's position in the golden cases, or an
// interactor that is no looter.
class Spot : public GameObject
{
public:
	explicit Spot(const Point3D<float>& p) { m_position = p; }
};

// A looter that records every notice; property 136 reports goldBonus and all others 0. Transmuting
// always prices an item at 9 gold.
class Player : public GameObject, public IItemLooter
{
public:
	Player() { m_category = OBJCAT_CHARACTER; }
	zad::s32 GetWearerProperty(zad::s32 id) const override { return id == 136 ? goldBonus : 0; }
	bool IsPlayerLooter() const override { return true; }
	ItemInventory* GetLooterInventory() override { return &inventory; }
	zad::s32 TransmuteLooterItem(ItemInstance* item, bool priceOnly) override
	{
		if (!item)
			return 0;
		if (!priceOnly)
		{
			inventory.RemoveItem(inventory.GetItemIndex(item));
			inventory.AddGold(9);
		}
		return 9;
	}
	// A null message is stored as "(null)" so tests can tell it from an empty string.
	void ShowLootNotice(LootNotice notice, const ItemInstance*, zad::s32, const char* message) override
	{
		notices.push_back(notice);
		messages.push_back(message ? message : "(null)");
	}
	void ForgetObjectOfInterest(GameObject*) override {}

	ItemInventory inventory;
	std::vector<int> notices;
	std::vector<std::string> messages;
	zad::s32 goldBonus = 0;
};

// Points at the running fixture's m_bags from SetUp to TearDown; MakeBag dereferences it, so no
// spawn may happen outside that window.
std::vector<std::unique_ptr<ItemObject>>* g_bags = nullptr;

// The name is ignored; the vector owns every bag, and the manager keeps only raw pointers to them.
ItemObject* MakeBag(const char*)
{
	g_bags->emplace_back(new ItemObject());
	return g_bags->back().get();
}

// Two bag categories; items 0-2 of category 0, item 3 of category 1, item 4 without one,
// item 5 a potion of category 1, item 6 gold of category 1, item 7 equippable of category 0.
class Drops : public ::testing::Test
{
protected:
	// The spawner and drop world must be installed before PreCache, which spawns the bags through
	// MakeBag.
	void SetUp() override
	{
		Random::s_seed = 0;
		g_bags = &m_bags;
		ItemManager::s_spawner = &MakeBag;
		ItemObject::s_dropWorld = &m_world;
		Structs::ItemAudioVisual* av = MakeRows<Arrays::ItemAudioVisualTable>(2);
		av[0].dropSound = 3;
		av[0].pickUpSound = 4;
		av[1].dropSound = 5;
		av[1].pickUpSound = 6;
		Structs::Item* items = MakeRows<Arrays::ItemTable>(8);
		// Each row is {itemType, equipSlot, audioVisualRow}; the third column matches the
		// categories listed above, and its drop and pick-up sounds are what the tests see.
		const int rows[8][3] = {{9, -1, 0}, {9, -1, 0}, {9, -1, 0}, {9, -1, 1}, {9, -1, -1},
								{12, -1, 1}, {11, -1, 1}, {8, 8, 0}};
		for (int i = 0; i < 8; ++i)
		{
			// No string ids are set, which is why the loot notices at the end carry empty
			// messages.
			items[i].nameStringId = items[i].qualifierStringId = -1;
			items[i].itemType = rows[i][0];
			items[i].equipSlot = rows[i][1];
			items[i].audioVisualRow = rows[i][2];
		}
		// The one power row that AddPower(0) refers to.
		MakeRows<Arrays::ItemPowerTable>(1)[0].descStringId = -1;
		ItemManager::s_inst.PreCache();
	}
	void TearDown() override
	{
		// Flush comes before clearing m_bags so the manager never holds pointers to destroyed
		// bags.
		ItemManager::s_inst.Flush();
		m_bags.clear();
		ItemManager::s_spawner = &ItemManager::SpawnThroughObjectManager;
		ItemObject::s_dropWorld = nullptr;
		g_bags = nullptr;
		FreeAllRuleTables();
		Random::s_seed = 0;
	}

	// Walks every category's ring and collects the bags marked in use.
	std::vector<ItemObject*> BagsInUse() const
	{
		std::vector<ItemObject*> out;
		for (const auto& c : ItemManager::s_inst.categories)
			for (const auto& o : c.objects)
				if (o.inUse)
					out.push_back(o.object);
		return out;
	}

	RecordingRules m_rules;
	GridWorld m_world;
	std::vector<std::unique_ptr<ItemObject>> m_bags;
};
} // namespace

TEST_F(Drops, PreCacheMakesFiveHiddenBagsPerCategory)
{
	ASSERT_EQ(ItemManager::s_inst.GetNumCategories(), 2);
	// Two categories of five bags each; with category 0 precached first, m_bags[7] is the third
	// bag of category 1.
	EXPECT_EQ(m_bags.size(), 10u);
	for (const auto& bag : m_bags)
	{
		EXPECT_FALSE(bag->IsVisible());
		EXPECT_FALSE(bag->IsActive());
		EXPECT_TRUE(bag->HasBeenLooted());
	}
	EXPECT_EQ(m_bags[7]->GetItemCategory(), 1);
}

TEST_F(Drops, DropPointsMatchTheIndependentModel)
{
	// Each case rebuilds the bags so the ring starts empty; items i % 3 are all category 0, so
	// that ring's order is the drop order.
	for (const GoldenDrop& g : k_golden)
	{
		ItemManager::s_inst.Flush();
		m_bags.clear();
		ItemManager::s_inst.PreCache();
		ItemInventory loot;
		for (int i = 0; i < g.count; ++i)
			loot._AddItemInstance(new ItemInstance(i % 3, 1), true, false);
		Spot source(Point3D<float>(g.source[0], g.source[1], g.source[2]));
		Spot looter(Point3D<float>(g.looter[0], g.looter[1], g.looter[2]));
		Random::s_seed = g.seed;
		ItemObject::DropInventory(&loot, &source, g.hasLooter ? &looter : nullptr);
		// The seed afterwards checks that exactly as many random draws were made as in the model.
		EXPECT_EQ(Random::s_seed, g.seedAfter) << "seed " << g.seed;
		EXPECT_EQ(loot.GetNumItems(), 0);
		// The bags of category 0 in ring order are the drops in order.
		const auto& ring = ItemManager::s_inst.categories[0].objects;
		for (int i = 0; i < g.count; ++i)
		{
			const Point3D<float>& p = ring[static_cast<size_t>(i)].object->GetFinalDestination();
			EXPECT_NEAR(p.x, g.points[static_cast<size_t>(i)][0], 0.01) << "seed " << g.seed << " drop " << i;
			EXPECT_NEAR(p.y, g.points[static_cast<size_t>(i)][1], 0.01) << "seed " << g.seed << " drop " << i;
			EXPECT_NEAR(p.z, g.points[static_cast<size_t>(i)][2], 0.01) << "seed " << g.seed << " drop " << i;
			// A bag starts at the source and only its final destination is the drop point.
			EXPECT_EQ(ring[static_cast<size_t>(i)].object->GetPosition(), source.GetPosition());
		}
	}
}

// With the looter 1000 units along +y, a drop lands 150 to 349 units ahead and at most 150 to the
// side; without one it lands within 250 on both axes.
TEST_F(Drops, DropPointsStayInTheirRanges)
{
	const Point3D<float> source(100.0f, 100.0f, 0.0f);
	const Point3D<float> looter(100.0f, 1100.0f, 0.0f);
	for (int seed = 1; seed < 300; ++seed)
	{
		Random::s_seed = seed;
		const Point3D<float> around = ItemObject::_DropPoint(source, nullptr);
		EXPECT_LE(std::fabs(around.x - source.x), 250.0f);
		EXPECT_LE(std::fabs(around.y - source.y), 250.0f);
		const Point3D<float> ahead = ItemObject::_DropPoint(source, &looter);
		EXPECT_GE(ahead.y - source.y, 150.0f);
		EXPECT_LE(ahead.y - source.y, 349.0f);
		EXPECT_LE(std::fabs(ahead.x - source.x), 150.0f);
	}
}

// Six category-0 items valued 0 to 5 fill five bags; the sixth reuses ring[0], the oldest, so it
// holds 5 while ring[1] still holds 1. Every drop plays category 0's drop sound 3.
TEST_F(Drops, SixthDropOfACategoryTakesTheOldestBag)
{
	Spot source(Point3D<float>(0, 0, 0));
	ItemInventory loot;
	for (int i = 0; i < 6; ++i)
	{
		ItemInstance* item = new ItemInstance(0, 1);
		item->SetValue(i);
		loot._AddItemInstance(item, true, false);
	}
	ItemObject::DropInventory(&loot, &source, nullptr);
	const auto& ring = ItemManager::s_inst.categories[0].objects;
	EXPECT_EQ(BagsInUse().size(), 5u);
	EXPECT_EQ(ring[0].object->GetBagInventory().GetItem(0)->GetValue(), 5);
	EXPECT_EQ(ring[1].object->GetBagInventory().GetItem(0)->GetValue(), 1);
	EXPECT_TRUE(ring[0].object->IsVisible());
	EXPECT_EQ(m_rules.sounds, (std::vector<int>{3, 3, 3, 3, 3, 3}));
}

// Item 4 has no category and item 99 no row: both are logged and discarded, the loot still
// empties, and only item 3 takes a bag. Spawning from the emptied inventory then fails.
TEST_F(Drops, EntryNoBagCanTakeIsDroppedInsteadOfHanging)
{
	LogLines log;
	Spot source(Point3D<float>(0, 0, 0));
	ItemInventory loot;
	loot._AddItemInstance(new ItemInstance(4, 1), true, false); // no category
	loot._AddItemInstance(new ItemInstance(3, 1), true, false);
	loot._AddItemInstance(new ItemInstance(99, 1), true, false); // no row at all
	ItemObject::DropInventory(&loot, &source, nullptr);
	EXPECT_EQ(loot.GetNumItems(), 0);
	EXPECT_EQ(BagsInUse().size(), 1u);
	EXPECT_EQ(log.count("no bag for a dropped item"), 2);
	EXPECT_FALSE(ItemManager::s_inst.Spawn(&loot, 0, Point3D<float>(), Point3D<float>()));
}

// Gold goes to the gold count, not to an item slot, and sets no tutorial flag; the gem, quantity
// 2, sets flags 1 and 2. The last sound is category 0's pick-up sound 4.
TEST_F(Drops, PickUpMovesTheBagIntoThePlayersInventory)
{
	Player player;
	Spot source(Point3D<float>(0, 0, 0));
	ItemInventory loot;
	ItemInstance* gold = new ItemInstance(6, 1);
	gold->SetValue(40);
	loot._AddItemInstance(gold, true, false);
	loot._AddItemInstance(new ItemInstance(1, 2), true, false);
	ItemObject::DropInventory(&loot, &source, &player);
	ItemObject* goldBag = ItemManager::s_inst.categories[1].objects[0].object;
	ItemObject* gemBag = ItemManager::s_inst.categories[0].objects[0].object;
	ASSERT_TRUE(goldBag->IsInteractable());
	goldBag->Interact(&player);
	EXPECT_EQ(player.inventory.GetGold(), 40);
	EXPECT_FALSE(goldBag->IsVisible());
	EXPECT_TRUE(goldBag->HasBeenLooted());
	EXPECT_FALSE(m_rules.tutorial[1]) << "gold sets no tutorial flag";
	gemBag->Interact(&player);
	ASSERT_EQ(player.inventory.GetNumItems(), 1);
	EXPECT_EQ(player.inventory.GetItem(0)->GetQty(), 2);
	EXPECT_TRUE(m_rules.tutorial[1]);
	EXPECT_TRUE(m_rules.tutorial[2]);
	EXPECT_EQ(player.notices, (std::vector<int>{IItemLooter::k_pickedUp, IItemLooter::k_pickedUp}));
	EXPECT_EQ(m_rules.sounds.back(), 4);
}

// At a potion cap of 1 with one potion held, the potion bag stays. With AutoTransmute 2, the
// powerless item becomes 9 gold; the two-power item is kept as an item, and 100 extra items fill
// the inventory, so its bag stays with a full-inventory notice.
TEST_F(Drops, PickUpRulesOfPotionsFullInventoriesAndTransmutation)
{
	Player player;
	Spot source(Point3D<float>(0, 0, 0));
	player.inventory.SetPotionCap(1);
	player.inventory._AddItemInstance(new ItemInstance(5, 1), false, true);
	ItemInventory loot;
	loot._AddItemInstance(new ItemInstance(5, 1), true, false);
	ItemInstance* plain = new ItemInstance(7, 1);
	loot._AddItemInstance(plain, true, false);
	ItemInstance* magic = new ItemInstance(7, 1);
	magic->AddPower(0);
	magic->AddPower(0);
	loot._AddItemInstance(magic, true, false);
	ItemObject::DropInventory(&loot, &source, nullptr);
	ItemObject* potionBag = ItemManager::s_inst.categories[1].objects[0].object;
	ItemObject* plainBag = ItemManager::s_inst.categories[0].objects[0].object;
	ItemObject* magicBag = ItemManager::s_inst.categories[0].objects[1].object;

	potionBag->Interact(&player); // at the cap: stays
	EXPECT_FALSE(potionBag->HasBeenLooted());

	m_rules.values["AutoTransmute"] = 2;
	plainBag->Interact(&player); // fewer powers than 2: gold at once
	EXPECT_TRUE(plainBag->HasBeenLooted());
	EXPECT_EQ(player.inventory.GetGold(), 9);

	for (int i = 0; i < 100; ++i)
		player.inventory._AddItemInstance(new ItemInstance(0, 1), true, false);
	magicBag->Interact(&player); // two powers, full inventory: stays with the notice
	EXPECT_FALSE(magicBag->HasBeenLooted());
	EXPECT_EQ(player.notices, (std::vector<int>{IItemLooter::k_transmuted, IItemLooter::k_inventoryFull}));
	EXPECT_EQ(player.messages, (std::vector<std::string>{"", ""})) << "no strings installed";

	Spot stranger(Point3D<float>(0, 0, 0));
	// A Spot is no looter, so interacting leaves the bag unlooted.
	magicBag->Interact(&stranger);
	EXPECT_FALSE(magicBag->HasBeenLooted());
}

// The guaranteed entry always yields item row 6 valued at 100; a goldBonus of 50 in 8.8 raises
// that to 150 for the Player, while a Spot as looter gets the plain 100.
TEST_F(Drops, LootTableDropUsesTheLootersBonuses)
{
	Structs::ItemListEntryList* lists = MakeRows<Arrays::ItemList>(1);
	FillList(lists[0].entries, 1, [](Structs::ItemListEntry& e, zad::u32) {
		e.itemRow = 6;
		e.weight = 0;
		e.quantity = 1;
	});
	Structs::Loot* loot = MakeRows<Arrays::LootTable>(1);
	FillList(loot[0].guaranteedEntries, 1, [](Structs::LootEntry& e, zad::u32) {
		e.itemListRow = 0;
		e.powerListRow = -1;
		e.powerCountRow = -1;
		e.weight = 0;
	});
	Structs::Item& gold = Arrays::ItemTable::members[6];
	gold.valueBase = 100;
	gold.valueScale = 100;
	Player player;
	player.goldBonus = 50 * 256;
	Spot source(Point3D<float>(0, 0, 0));
	ItemObject::DropLootTable(0, &source, &player);
	ItemObject::DropLootTable(0, &source, &source);
	const auto& ring = ItemManager::s_inst.categories[1].objects;
	EXPECT_EQ(ring[0].object->GetBagInventory().GetItem(0)->GetValue(), 150);
	EXPECT_EQ(ring[1].object->GetBagInventory().GetItem(0)->GetValue(), 100);
}
