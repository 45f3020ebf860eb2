// Loot generation: nested loot tables choose entries, each entry an item of its list, each
// item a quantity, powers and a value. Every draw comes from the game-wide generator, and
// the order of the draws decides which items a seed yields.
#include "ItemInventory.h"

#include "Random.h"
#include "os.h"

#include <string>

namespace
{
typedef std::vector<const Structs::LootEntry*> EntryList;

// Weighted pick over loot entries: one draw below the 32-bit sum, walked in order with an
// unsigned comparison; the first entry (and no draw) when the weights sum to 0.
size_t pickEntry(const EntryList& entries)
{
	zad::u32 sum = 0;
	for (const Structs::LootEntry* e : entries)
		sum += static_cast<zad::u32>(e->weight);
	if (entries.empty() || sum == 0)
		return 0;
	zad::u32 r = static_cast<zad::u32>(Random::GetRandom(static_cast<zad::s32>(sum)));
	for (size_t i = 0; i < entries.size(); ++i)
	{
		if (r < static_cast<zad::u32>(entries[i]->weight))
			return i;
		r -= static_cast<zad::u32>(entries[i]->weight);
	}
	return 0;
}

// The same pick over the elements of a design list (loot entries, items, powers).
template <class E>
zad::u32 pickListElement(const data::DataList<E>& list)
{
	zad::u32 sum = 0;
	for (zad::u32 i = 0; i < list.count; ++i)
		sum += static_cast<zad::u32>(static_cast<zad::s32>(list[i].weight));
	if (list.count == 0 || sum == 0)
		return 0;
	zad::u32 r = static_cast<zad::u32>(Random::GetRandom(static_cast<zad::s32>(sum)));
	for (zad::u32 i = 0; i < list.count; ++i)
	{
		const zad::u32 w = static_cast<zad::u32>(static_cast<zad::s32>(list[i].weight));
		if (r < w)
			return i;
		r -= w;
	}
	return 0;
}

bool monopolyMeets(const Structs::ItemPowerRef* power, const std::vector<zad::s32>& taken)
{
	const Structs::ItemBonusAttrList* monopoly = power ? Arrays::ItemBonusAttrMonopoly::row(power->exclusionRow) : nullptr;
	if (!monopoly)
		return false;
	for (zad::u32 i = 0; i < monopoly->exclusiveKinds.count; ++i)
		for (zad::s32 id : taken)
			if (id == monopoly->exclusiveKinds[i])
				return true;
	return false;
}

void takeBonusIds(const Structs::ItemPowerRef* power, std::vector<zad::s32>& taken)
{
	if (!power)
		return;
	for (zad::u32 i = 0; i < power->bonuses.count; ++i)
		taken.push_back(power->bonuses[i].bonusKind);
}
} // namespace

int ItemInventory::_GetProbQuantity(int numProbRow, int bonus)
{
	const Structs::NumProbList* row = Arrays::NumProbArray::row(numProbRow);
	if (!row || row->entries.count == 0)
		return 0;
	zad::u32 sum = 0;
	for (zad::u32 i = 0; i < row->entries.count; ++i)
		sum += static_cast<zad::u32>(static_cast<zad::s32>(row->entries[i].weight));
	if (sum == 0)
		return 0;
	zad::u32 r = static_cast<zad::u32>(Random::GetRandom(static_cast<zad::s32>(sum))) + static_cast<zad::u32>(bonus);
	if (!(r < sum))
		r = sum - 1;
	for (zad::u32 i = 0; i < row->entries.count; ++i)
	{
		const zad::u32 w = static_cast<zad::u32>(static_cast<zad::s32>(row->entries[i].weight));
		if (r < w)
			return row->entries[i].value;
		r -= w;
	}
	return 0;
}

void ItemInventory::_AddLootTable(int lootRow, EntryList& chosen, EntryList* pool, int depth)
{
	const Structs::Loot* row = Arrays::LootTable::row(lootRow);
	if (!row)
		return;
	if (depth > k_maxLootDepth)
	{
		zad::os::Printer::log("[Items] loot tables nest too deep (a table names itself?), cut at row",
							  std::to_string(lootRow).c_str(), zad::ELL_WARNING);
		return;
	}
	for (zad::u32 i = 0; i < row->guaranteedEntries.count; ++i)
		chosen.push_back(&row->guaranteedEntries[i]);
	if (row->weightedEntries.count > 0)
	{
		if (pool)
		{
			for (zad::u32 i = 0; i < row->weightedEntries.count; ++i)
				pool->push_back(&row->weightedEntries[i]);
		}
		else
		{
			const int picks = _GetProbQuantity(row->pickCountRow, 0);
			for (int n = 0; n < picks; ++n)
				chosen.push_back(&row->weightedEntries[pickListElement(row->weightedEntries)]);
		}
	}
	EntryList localPool;
	EntryList* const subPool = pool ? pool : &localPool;
	for (zad::u32 i = 0; i < row->subTables.count; ++i)
		_AddLootTable(row->subTables[i], chosen, subPool, depth + 1);
	if (!pool && !localPool.empty())
	{
		const int picks = _GetProbQuantity(row->pickCountRow, 0);
		for (int n = 0; n < picks; ++n)
			chosen.push_back(localPool[pickEntry(localPool)]);
	}
}

void ItemInventory::_AddLootItems(const EntryList& chosen, std::vector<LootInfo>& records, bool all)
{
	for (const Structs::LootEntry* entry : chosen)
	{
		const Structs::ItemListEntryList* list = Arrays::ItemList::row(entry->itemListRow);
		// An entry naming no list, or an empty list, yields nothing.
		if (!list || list->entries.count == 0)
			continue;
		if (all)
		{
			for (zad::u32 i = 0; i < list->entries.count; ++i)
			{
				const Structs::ItemListEntry& e = list->entries[i];
				records.push_back(LootInfo{e.itemRow, entry, e.quantity, Arrays::ItemTable::row(e.itemRow)});
			}
			continue;
		}
		const Structs::ItemListEntry& e = list->entries[pickListElement(list->entries)];
		records.push_back(LootInfo{e.itemRow, entry, e.quantity, Arrays::ItemTable::row(e.itemRow)});
	}
}

void ItemInventory::_AddLootItemPowers(const Structs::LootEntry* entry, ItemInstance* instance, int magicBonus)
{
	if (!entry || entry->powerListRow == -1)
		return;
	const int wanted = _GetProbQuantity(entry->powerCountRow, magicBonus >> 8);
	const Structs::ItemPowerEntryList* list = Arrays::ItemPowerList::row(entry->powerListRow);
	const zad::s32 c = list ? static_cast<zad::s32>(list->entries.count) : 0;
	if (wanted >= c)
	{
		for (zad::s32 i = 0; i < c; ++i)
			instance->AddPower(list->entries[static_cast<zad::u32>(i)].powerRow);
		return;
	}
	// Random phase: picks whose exclusion group meets an attribute already given are
	// rejected; ten rejections in a row end it.
	std::vector<zad::s32> taken;
	int rejections = 0;
	while (instance->GetNumPowers() < wanted)
	{
		const zad::s32 powerRow = list->entries[pickListElement(list->entries)].powerRow;
		const Structs::ItemPowerRef* power = Arrays::ItemPowerTable::row(powerRow);
		if (monopolyMeets(power, taken))
		{
			if (++rejections >= 10)
				break;
			continue;
		}
		instance->AddPower(powerRow);
		takeBonusIds(power, taken);
		rejections = 0;
	}
	// Ordered phase, no draws: the list in order, skipping excluded powers.
	for (zad::s32 i = 0; i < c && instance->GetNumPowers() < wanted; ++i)
	{
		const zad::s32 powerRow = list->entries[static_cast<zad::u32>(i)].powerRow;
		const Structs::ItemPowerRef* power = Arrays::ItemPowerTable::row(powerRow);
		if (monopolyMeets(power, taken))
			continue;
		instance->AddPower(powerRow);
		if (instance->GetNumPowers() >= wanted)
			break;
		takeBonusIds(power, taken);
	}
}

void ItemInventory::_CalcLootItemValue(const LootInfo& record, ItemInstance* instance, int goldBonus)
{
	const Structs::Item* item = record.item;
	if (!item)
		return;
	// 32-bit arithmetic that wraps as the game's registers do, without undefined behaviour.
	auto wrap = [](zad::s64 v) { return static_cast<zad::s32>(static_cast<zad::u32>(static_cast<zad::u64>(v))); };
	zad::s32 value = 0;
	if (item->itemType == k_itemTypeGold)
	{
		const zad::s32 range = wrap(static_cast<zad::s64>(item->valueScale) - item->valueBase + 1);
		const zad::s32 amount = wrap(static_cast<zad::s64>(item->valueBase) + Random::GetRandom(range));
		const zad::s32 factor = wrap(static_cast<zad::s64>(goldBonus) + 25600);
		const zad::s32 product = wrap(static_cast<zad::s64>(factor) * wrap(static_cast<zad::s64>(amount) * 256));
		value = (product >> 8) / 100 >> 8;
	}
	else
	{
		value = wrap(static_cast<zad::s64>(item->valueBase) * item->valueScale);
		for (int i = 0; i < instance->GetNumPowers(); ++i)
		{
			const Structs::ItemPowerRef* power = instance->GetPower(i);
			if (power)
				value = wrap(static_cast<zad::s64>(value) + static_cast<zad::s64>(power->valueFactorA) * power->valueFactorB);
		}
	}
	instance->SetValue(value);
}

void ItemInventory::AddLoot(int lootRow, int goldBonus, int magicBonus)
{
	if (lootRow < 0 || static_cast<zad::u32>(lootRow) >= Arrays::LootTable::size)
		return;
	EntryList chosen;
	chosen.reserve(8);
	_AddLootTable(lootRow, chosen, nullptr);
	if (chosen.empty())
		return;
	std::vector<LootInfo> records;
	records.reserve(chosen.size());
	_AddLootItems(chosen, records, m_dropAllItems != 0);
	for (LootInfo& record : records)
	{
		ItemInstance* const instance = new ItemInstance(record.itemRow, 1);
		if (record.qtyCode == -2)
			record.qtyCode = 99;
		instance->SetQty(record.qtyCode);
		_AddLootItemPowers(record.entry, instance, magicBonus);
		_CalcLootItemValue(record, instance, goldBonus);
		_AddItemInstance(instance, true, false);
	}
}

void ItemInventory::DBG_DropAllLoots()
{
	m_dropAllItems = 1;
	if (Arrays::LootTable::size > 0)
		AddLoot(0, 0, 0);
	m_dropAllItems = 0;
}
