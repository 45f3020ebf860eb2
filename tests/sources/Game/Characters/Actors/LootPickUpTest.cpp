// Loot from a monster's death to the player's purse, in a level with a real physical world: the
// killer's loot bonuses reach the roll, every drop becomes a bag with a round item sensor, and
// the player who walks onto a bag picks it up.
#include "ActorTestSupport.h"
#include "ItemInstance.h"
#include "ItemManager.h"
#include "ItemObject.h"
#include "PhysicalObject.h"
#include "Random.h"
#include "RulesTestSupport.h"

using namespace actortest;

namespace
{
enum CharRows
{
	C_DEFAULTS = 0,
	C_RULES,
	C_KNIGHT,
	C_MONSTER,
	C_COUNT
};

// Item rows: a charm whose powers come from the magic bonus, and gold.
const int k_charm = 0;
const int k_gold = 1;
const int k_itemTypeGold = 11;
const zad::s32 k_goldBonus = 50 << 8;  // +50 %: the gold item of 10 is worth 15
const zad::s32 k_magicBonus = 2000 << 8; // past the weights: the charm gets its two powers

class LootInLevel : public InLevel<ActorTables>
{
protected:
	void SetUp() override
	{
		InLevel<ActorTables>::SetUp();
		SetText(Arrays::AITable::members[1].behaviourScript, "__monster__");
		Structs::CharacterProperties* rows = MakeRows<Arrays::CharacterTable>(C_COUNT);
		for (zad::s32 id = 0; id < CharProperties::k_count; ++id)
			rows[C_RULES].properties[id] = CharProperties::k_ruleSum | CharProperties::k_ruleBaseAndSaved;
		for (int r = C_KNIGHT; r < C_COUNT; ++r)
		{
			zad::s32* p = rows[r].properties;
			p[11] = p[12] = p[13] = 100;
			p[141] = 100 << 8;
			p[23] = 1000000 << 8;
			p[26] = 50 << 8;
			p[8] = -1;
		}
		rows[C_MONSTER].properties[1] = 1;
		rows[C_MONSTER].properties[0] = 1;
		rows[C_MONSTER].properties[8] = 0; // loot row 0
		rows[C_KNIGHT].properties[136] = k_goldBonus;
		rows[C_KNIGHT].properties[137] = k_magicBonus;
		Structs::AIFactions* factions = MakeRows<Arrays::AIFactionTable>(2);
		rulestest::FillList(factions[0].relations, 1, [](Structs::AIFaction& f, zad::u32) {
			f.faction = 1;
			f.relation = -1;
		});

		MakeRows<Arrays::ItemAudioVisualTable>(1)[0].dropNodeName.clear();
		Structs::Item* items = MakeRows<Arrays::ItemTable>(2);
		for (Structs::Item* item : {&items[k_charm], &items[k_gold]})
		{
			item->nameStringId = item->qualifierStringId = -1;
			item->equipSlot = -1;
			item->audioVisualRow = 0;
		}
		items[k_charm].itemType = 9;
		items[k_charm].valueBase = 3;
		items[k_charm].valueScale = 4;
		items[k_gold].itemType = k_itemTypeGold;
		items[k_gold].valueBase = items[k_gold].valueScale = 10;
		Structs::ItemListEntryList* lists = MakeRows<Arrays::ItemList>(2);
		for (int i : {k_charm, k_gold})
			rulestest::FillList(lists[i].entries, 1, [i](Structs::ItemListEntry& e, zad::u32) {
				e.itemRow = i;
				e.weight = 1;
				e.quantity = 1;
			});
		// Power counts 0 (weight 1000) or 2 (weight 1): without a bonus a charm is plain.
		Structs::NumProbList* counts = MakeRows<Arrays::NumProbArray>(1);
		rulestest::FillList(counts[0].entries, 2, [](Structs::NumProb& e, zad::u32 i) {
			e.value = static_cast<zad::s16>(i == 0 ? 0 : 2);
			e.weight = static_cast<zad::s16>(i == 0 ? 1000 : 1);
		});
		Structs::ItemPowerRef* powers = MakeRows<Arrays::ItemPowerTable>(2);
		for (zad::u32 i = 0; i < 2; ++i)
		{
			powers[i].exclusionRow = -1;
			powers[i].descStringId = -1;
		}
		Structs::ItemPowerEntryList* powerLists = MakeRows<Arrays::ItemPowerList>(1);
		rulestest::FillList(powerLists[0].entries, 2, [](Structs::ItemPowerEntry& e, zad::u32 i) {
			e.powerRow = static_cast<zad::s32>(i);
			e.weight = 1;
		});
		Structs::Loot* loot = MakeRows<Arrays::LootTable>(1);
		rulestest::FillList(loot[0].guaranteedEntries, 2, [](Structs::LootEntry& e, zad::u32 i) {
			e.itemListRow = i == 0 ? k_charm : k_gold;
			e.powerListRow = i == 0 ? 0 : -1;
			e.powerCountRow = i == 0 ? 0 : -1;
			e.weight = 0;
		});

		m_dropWorld.reset(new PhysicalDropWorld(m_level->world()));
		ItemObject::s_dropWorld = m_dropWorld.get();
		ItemManager::s_inst.PreCache();
		Random::s_seed = 11;
	}
	void TearDown() override
	{
		ItemManager::s_inst.Flush();
		ItemObject::s_dropWorld = nullptr;
		rulestest::FreeAllRuleTables();
		Random::s_seed = 0;
		InLevel<ActorTables>::TearDown();
		m_dropWorld.reset();
	}

	std::vector<ItemObject*> BagsOut() const
	{
		std::vector<ItemObject*> out;
		for (const auto& category : ItemManager::s_inst.categories)
			for (const auto& info : category.objects)
				if (info.inUse && info.object)
					out.push_back(info.object);
		return out;
	}

	std::unique_ptr<PhysicalDropWorld> m_dropWorld;
};
} // namespace

TEST_F(LootInLevel, ThePlayerWalksOntoTheDropsOfItsKillAndCarriesThemAway)
{
	Character* hero = Spawn("Player", "hero", C_KNIGHT, Point3D<float>(300, 300, 0), true);
	Character* monster = Spawn("Character", "monster", C_MONSTER, Point3D<float>(1000, 1000, 0));
	ASSERT_TRUE(hero && monster);
	const int itemsBefore = hero->GetNumItems();
	const zad::s32 goldBefore = hero->GetGold();
	m_level->step();
	monster->CTRL_Kill(hero);

	// Two drops, each its own bag with a round sensor that moves (a dynamic body).
	const std::vector<ItemObject*> bags = BagsOut();
	ASSERT_EQ(bags.size(), 2u);
	for (ItemObject* bag : bags)
	{
		const POItem* sensor = dynamic_cast<POItem*>(bag->GetPhysicalObject());
		ASSERT_NE(sensor, nullptr) << "a bag is touched through its item sensor";
		ASSERT_NE(sensor->getBody(), nullptr);
		EXPECT_EQ(sensor->getBody()->GetType(), b2_dynamicBody);
		EXPECT_EQ(sensor->getSensorShape()->GetShape()->GetType(), b2Shape::e_circle);
		EXPECT_EQ(sensor->getSensorShape()->GetFilterData().categoryBits, 0x40);
		EXPECT_TRUE(bag->IsInteractable());
	}
	// The bags land; then the player walks onto each in turn.
	m_level->stepFrames(50);
	for (ItemObject* bag : bags)
	{
		const Point3D<float> spot = bag->GetPosition();
		hero->CTRL_Click(spot, false);
		ASSERT_TRUE(StepUntil([&] { return bag->HasBeenLooted(); }, 300))
			<< "the bag at " << spot.x << "," << spot.y << " was never picked up; the player is at "
			<< hero->GetPosition().x << "," << hero->GetPosition().y;
		EXPECT_FALSE(bag->IsVisible()) << "an emptied bag goes back to its pool";
		EXPECT_EQ(bag->GetPhysicalObject(), nullptr);
	}
	EXPECT_TRUE(BagsOut().empty());

	// The charm rolled with the player's magic bonus, the gold with its gold bonus.
	ASSERT_EQ(hero->GetNumItems(), itemsBefore + 1);
	const ItemInstance* charm = hero->GetItem(hero->GetNumItems() - 1);
	ASSERT_NE(charm, nullptr);
	EXPECT_EQ(charm->GetItemId(), k_charm);
	EXPECT_EQ(charm->GetNumPowers(), 2);
	EXPECT_EQ(hero->GetGold(), goldBefore + 15) << "the gold joins the purse";
}

TEST_F(LootInLevel, AMonsterKilledByAnotherMonsterDropsWithoutBonuses)
{
	Character* monster = Spawn("Character", "monster", C_MONSTER, Point3D<float>(1000, 1000, 0));
	Character* killer = Spawn("Character", "killer", C_MONSTER, Point3D<float>(1400, 1000, 0));
	ASSERT_TRUE(monster && killer);
	m_level->step();
	monster->CTRL_Kill(killer);
	const std::vector<ItemObject*> bags = BagsOut();
	ASSERT_EQ(bags.size(), 2u);
	int charms = 0;
	for (ItemObject* bag : bags)
	{
		const ItemInstance* item = bag->GetBagInventory().GetItem(0);
		ASSERT_NE(item, nullptr);
		if (item->GetItemId() == k_gold)
			EXPECT_EQ(item->GetValue(), 10);
		else
		{
			EXPECT_EQ(item->GetNumPowers(), 0);
			++charms;
		}
	}
	EXPECT_EQ(charms, 1);
	// A monster is a character but not the player: it never picks a bag up.
	for (ItemObject* bag : bags)
		bag->Interact(killer);
	EXPECT_EQ(BagsOut().size(), 2u);
	EXPECT_EQ(killer->GetGold(), 0);
}
