// Loot rolls against a plain loop making the same number of draws, and the inventory save
// section of a full inventory written and read back against copying the same fields by hand.
#include "ItemInventory.h"

#include "Random.h"
#include "RulesTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstring>

namespace
{
// Loot rolls per timed pass, each into a new inventory.
const int k_rolls = 10000;

// Two nested loot tables of weighted entries with power lists, gold and potions.
struct Tables
{
	Tables()
	{
		using namespace rulestest;
		// Number lists: row 0 gives 1, 2 or 3 with weights 3, 2, 1, and row 1 gives 0 to 3 with
		// weights 4 down to 1. Loot 0 names row 0 as its pick count, and both loot rows name row 1
		// as their power count.
		Structs::NumProbList* np = MakeRows<Arrays::NumProbArray>(2);
		FillList(np[0].entries, 3, [](Structs::NumProb& e, zad::u32 i) {
			e.value = static_cast<zad::s16>(i + 1);
			e.weight = static_cast<zad::s16>(3 - i);
		});
		FillList(np[1].entries, 4, [](Structs::NumProb& e, zad::u32 i) {
			e.value = static_cast<zad::s16>(i);
			e.weight = static_cast<zad::s16>(4 - i);
		});
		Structs::Item* items = MakeRows<Arrays::ItemTable>(20);
		for (int i = 0; i < 20; ++i)
		{
			items[i].nameStringId = items[i].qualifierStringId = -1;
			// Rows 0 and 1 get types 11 and 12 and no equip slot (-1); the rest cycle type and
			// slot through i % 9.
			items[i].itemType = i == 0 ? 11 : (i == 1 ? 12 : i % 9);
			items[i].equipSlot = i < 2 ? -1 : i % 9;
			items[i].valueBase = 5 + i;
			items[i].valueScale = 3 + i;
		}
		Structs::ItemListEntryList* lists = MakeRows<Arrays::ItemList>(2);
		// List 0 holds item rows 2 to 19 with weights cycling 1 to 5. List 1 holds rows 0 and 1,
		// with row 1 at quantity -2.
		FillList(lists[0].entries, 18, [](Structs::ItemListEntry& e, zad::u32 i) {
			e.itemRow = static_cast<zad::s32>(i + 2);
			e.weight = static_cast<zad::s16>(1 + i % 5);
			e.quantity = 1;
		});
		FillList(lists[1].entries, 2, [](Structs::ItemListEntry& e, zad::u32 i) {
			e.itemRow = static_cast<zad::s32>(i);
			e.weight = 1;
			e.quantity = static_cast<zad::s8>(i == 1 ? -2 : 1);
		});
		Structs::ItemPowerRef* powers = MakeRows<Arrays::ItemPowerTable>(12);
		for (int p = 0; p < 12; ++p)
		{
			powers[p].descStringId = -1;
			powers[p].displayOrder = p % 4;
			powers[p].valueFactorA = p;
			powers[p].valueFactorB = 2;
			powers[p].exclusionRow = p % 3;
			// Every power carries one bonus of 256 of kind p % 6. Its exclusionRow p % 3 takes the
			// three values that the three exclusivity rows below cover.
			FillList(powers[p].bonuses, 1, [p](Structs::AttrBonusEntry& b, zad::u32) {
				b.bonusKind = p % 6;
				b.amount = 256;
			});
		}
		Structs::ItemBonusAttrList* mono = MakeRows<Arrays::ItemBonusAttrMonopoly>(3);
		SetList(mono[0].exclusiveKinds, {0});
		SetList(mono[1].exclusiveKinds, {1, 4});
		SetList(mono[2].exclusiveKinds, {});
		Structs::ItemPowerEntryList* pl = MakeRows<Arrays::ItemPowerList>(1);
		FillList(pl[0].entries, 12, [](Structs::ItemPowerEntry& e, zad::u32 i) {
			e.powerRow = static_cast<zad::s32>(i);
			e.weight = static_cast<zad::s8>(1 + i % 3);
		});
		Structs::Loot* loot = MakeRows<Arrays::LootTable>(2);
		loot[0].pickCountRow = 0;
		// Loot 0 weighs list 0 with power list 0 at 3 against list 1 without powers (-1) at 1, and
		// has loot 1 as its only sub-table.
		FillList(loot[0].weightedEntries, 2, [](Structs::LootEntry& e, zad::u32 i) {
			e.itemListRow = static_cast<zad::s32>(i);
			e.powerListRow = i == 0 ? 0 : -1;
			e.powerCountRow = 1;
			e.weight = i == 0 ? 3 : 1;
		});
		SetList(loot[0].subTables, {1});
		FillList(loot[1].weightedEntries, 1, [](Structs::LootEntry& e, zad::u32) {
			e.itemListRow = 0;
			e.powerListRow = 0;
			e.powerCountRow = 1;
			e.weight = 2;
		});
	}
	// Frees every rule table, so each benchmark builds its own from scratch.
	~Tables() { rulestest::FreeAllRuleTables(); }
};

// The number of generator steps that took the seed from `from` to `to`.
long StepsBetween(zad::s32 from, zad::s32 to)
{
	// Steps the generator one GetRandom(1) at a time from `from` until the seed equals `to`. It
	// answers 0 when they are already equal and the cap of 100,000,000 when `to` is never reached.
	// The seed is left changed.
	Random::s_seed = from;
	long n = 0;
	while (Random::s_seed != to && n < 100000000)
	{
		Random::GetRandom(1);
		++n;
	}
	return n;
}

void LootRoll10000_Engine(benchmark::State& state)
{
	Tables tables;
	for (auto _ : state)
	{
		// Same seed each pass, so every pass rolls the same sequence of loot.
		Random::s_seed = 1;
		for (int i = 0; i < k_rolls; ++i)
		{
			ItemInventory inv;
			inv.AddLoot(0, 0, 0);
			benchmark::DoNotOptimize(inv.GetNumItems());
		}
	}
}

void LootRoll10000_Reference(benchmark::State& state)
{
	Tables tables;
	// The generator's cycle is short, so draws are counted roll by roll.
	Random::s_seed = 1;
	// Counted before the timed loop; the timed loop then makes this many draws with no loot logic.
	long draws = 0;
	for (int i = 0; i < k_rolls; ++i)
	{
		const zad::s32 before = Random::s_seed;
		ItemInventory inv;
		inv.AddLoot(0, 0, 0);
		const zad::s32 after = Random::s_seed;
		draws += StepsBetween(before, after);
		// Resets to the seed after the roll, in case the count stopped at the cap elsewhere.
		Random::s_seed = after;
	}
	state.counters["draws"] = static_cast<double>(draws);
	for (auto _ : state)
	{
		Random::s_seed = 1;
		zad::s32 sum = 0;
		for (long i = 0; i < draws; ++i)
			sum += Random::GetRandom(100);
		benchmark::DoNotOptimize(sum);
	}
}

void FullInventory(ItemInventory& inv)
{
	// k_fullMark items over rows 2 to 19, each of value i * 7 with powers i, i + 1 and i + 2 mod
	// 12.
	for (int i = 0; i < ItemInventory::k_fullMark; ++i)
	{
		ItemInstance* item = new ItemInstance(2 + i % 18, 1);
		item->SetValue(i * 7);
		for (int p = 0; p < 3; ++p)
			item->AddPower((i + p) % 12);
		inv._AddItemInstance(item, true, false);
	}
}

void InventorySaveLoad_Engine(benchmark::State& state)
{
	Tables tables;
	ItemInventory inv;
	FullInventory(inv);
	for (auto _ : state)
	{
		const std::vector<zad::u8> bytes = inv.SaveInventoryBytes();
		ItemInventory back;
		back.LoadInventoryBytes(bytes.data(), bytes.size());
		benchmark::DoNotOptimize(back.GetNumItems());
	}
}

// The same fields copied into bytes and back into plain records, without design lookups.
void InventorySaveLoad_Reference(benchmark::State& state)
{
	struct Plain
	{
		zad::s32 slot, row, qty, value;
		zad::u8 isNew;
		std::vector<zad::s32> powers;
	};
	Tables tables;
	std::vector<Plain> items;
	for (int i = 0; i < ItemInventory::k_fullMark; ++i)
		items.push_back(Plain{-1, 2 + i % 18, 1, i * 7, 1, {i % 12, (i + 1) % 12, (i + 2) % 12}});
	for (auto _ : state)
	{
		std::vector<zad::u8> bytes;
		auto put = [&bytes](const void* p, size_t n) {
			bytes.insert(bytes.end(), static_cast<const zad::u8*>(p), static_cast<const zad::u8*>(p) + n);
		};
		for (const Plain& p : items)
		{
			// Record layout: slot, row, qty and value as the struct's first 16 bytes, then isNew,
			// then the power count, then 4 bytes per power. Three powers make 33 bytes.
			put(&p, 16);
			put(&p.isNew, 1);
			const zad::s32 n = static_cast<zad::s32>(p.powers.size());
			put(&n, 4);
			put(p.powers.data(), 4 * p.powers.size());
		}
		std::vector<Plain> back;
		size_t at = 0;
		while (at < bytes.size())
		{
			Plain p;
			zad::s32 head[4];
			std::memcpy(head, &bytes[at], sizeof head);
			p.slot = head[0];
			p.row = head[1];
			p.qty = head[2];
			p.value = head[3];
			p.isNew = bytes[at + 16];
			zad::s32 n;
			std::memcpy(&n, &bytes[at + 17], 4);
			p.powers.resize(static_cast<size_t>(n));
			std::memcpy(p.powers.data(), &bytes[at + 21], 4 * static_cast<size_t>(n));
			// The next record starts after the 21-byte head and its powers: 21 + 4 × 3 = 33 for
			// these records.
			at += 21 + 4 * static_cast<size_t>(n);
			back.push_back(std::move(p));
		}
		benchmark::DoNotOptimize(back.size());
	}
}
} // namespace

BENCHMARK(LootRoll10000_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(LootRoll10000_Reference)->Unit(benchmark::kMillisecond);
BENCHMARK(InventorySaveLoad_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(InventorySaveLoad_Reference)->Unit(benchmark::kMicrosecond);
