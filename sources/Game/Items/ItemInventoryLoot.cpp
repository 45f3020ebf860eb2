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

// Working lists kept between rolls, so that a roll allocates nothing once they have grown.
// Items are rolled on the game thread; a roll started while one is running (it cannot happen
// today) falls back to lists of its own.
struct LootScratch
{
	EntryList chosen;
	std::vector<ItemInventory::LootInfo> records;
	bool busy = false;
};
LootScratch s_lootScratch;

struct PoolScratch
{
	EntryList pool;
	bool busy = false;
};
PoolScratch s_poolScratch;

// Takes the shared lists when they are free, else the caller's own; gives them back on leaving.
template <class S>
class ScratchLease
{
public:
	ScratchLease(S& shared, S& own) : m_shared(shared), m_taken(!shared.busy), m_lists(m_taken ? shared : own)
	{
		m_shared.busy = true;
	}
	~ScratchLease()
	{
		if (m_taken)
			m_shared.busy = false;
	}
	ScratchLease(const ScratchLease&) = delete;
	ScratchLease& operator=(const ScratchLease&) = delete;
	S& lists() const { return m_lists; }

private:
	S& m_shared;
	const bool m_taken;
	S& m_lists;
};

// The bonus attribute ids given to one item so far: inline for the usual few, on the heap
// past that.
class TakenIds
{
public:
	void add(zad::s32 id)
	{
		if (m_count < k_inline)
			m_inline[m_count++] = id;
		else
			m_more.push_back(id);
	}
	bool has(zad::s32 id) const
	{
		for (size_t i = 0; i < m_count; ++i)
			if (m_inline[i] == id)
				return true;
		for (zad::s32 more : m_more)
			if (more == id)
				return true;
		return false;
	}

private:
	static const size_t k_inline = 16;
	zad::s32 m_inline[k_inline];
	size_t m_count = 0;
	std::vector<zad::s32> m_more;
};

// Where the weighted walk stops for a draw r: at each element r below its weight (unsigned
// comparison) chooses it, else r drops by that weight; count when the walk chooses nothing.
template <class WeightOf>
zad::u32 walkTo(zad::u32 r, zad::u32 count, WeightOf weightOf)
{
	for (zad::u32 i = 0; i < count; ++i)
	{
		const zad::u32 w = weightOf(i);
		if (r < w)
			return i;
		r -= w;
	}
	return count;
}

// Weighted pick over loot entries: one draw below the 32-bit sum, walked in order with an
// unsigned comparison; the first entry (and no draw) when the weights sum to 0.
size_t pickEntry(const EntryList& entries)
{
	zad::u32 sum = 0;
	for (const Structs::LootEntry* e : entries)
		sum += static_cast<zad::u32>(e->weight);
	if (entries.empty() || sum == 0)
		return 0;
	const zad::u32 r = static_cast<zad::u32>(Random::GetRandom(static_cast<zad::s32>(sum)));
	const zad::u32 count = static_cast<zad::u32>(entries.size());
	const zad::u32 at = walkTo(r, count, [&entries](zad::u32 i) { return static_cast<zad::u32>(entries[i]->weight); });
	return at < count ? at : 0;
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
	const zad::u32 r = static_cast<zad::u32>(Random::GetRandom(static_cast<zad::s32>(sum)));
	const zad::u32 at =
		walkTo(r, list.count, [&list](zad::u32 i) { return static_cast<zad::u32>(static_cast<zad::s32>(list[i].weight)); });
	return at < list.count ? at : 0;
}

// Appends the record of one generated item, written in place (a record built aside and
// copied in stalls on reading back its freshly stored fields).
void addRecord(std::vector<ItemInventory::LootInfo>& records, const Structs::LootEntry* entry,
			   const Structs::ItemListEntry& e)
{
	records.emplace_back();
	ItemInventory::LootInfo& record = records.back();
	record.itemRow = e.itemRow;
	record.entry = entry;
	record.qtyCode = e.quantity;
	record.item = Arrays::ItemTable::row(e.itemRow);
}

bool monopolyMeets(const Structs::ItemPowerRef* power, const TakenIds& taken)
{
	const Structs::ItemBonusAttrList* monopoly = power ? Arrays::ItemBonusAttrMonopoly::row(power->exclusionRow) : nullptr;
	if (!monopoly)
		return false;
	for (zad::u32 i = 0; i < monopoly->exclusiveKinds.count; ++i)
		if (taken.has(monopoly->exclusiveKinds[i]))
			return true;
	return false;
}

void takeBonusIds(const Structs::ItemPowerRef* power, TakenIds& taken)
{
	if (!power)
		return;
	for (zad::u32 i = 0; i < power->bonuses.count; ++i)
		taken.add(power->bonuses[i].bonusKind);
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
	const data::DataList<Structs::NumProb>& entries = row->entries;
	const zad::u32 at =
		walkTo(r, entries.count, [&entries](zad::u32 i) { return static_cast<zad::u32>(static_cast<zad::s32>(entries[i].weight)); });
	return at < entries.count ? entries[at].value : 0;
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
	if (pool)
	{
		for (zad::u32 i = 0; i < row->subTables.count; ++i)
			_AddLootTable(row->subTables[i], chosen, pool, depth + 1);
		return;
	}
	if (row->subTables.count == 0)
		return;
	PoolScratch own;
	const ScratchLease<PoolScratch> lease(s_poolScratch, own);
	EntryList& localPool = lease.lists().pool;
	localPool.clear();
	for (zad::u32 i = 0; i < row->subTables.count; ++i)
		_AddLootTable(row->subTables[i], chosen, &localPool, depth + 1);
	if (!localPool.empty())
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
				addRecord(records, entry, list->entries[i]);
			}
			continue;
		}
		addRecord(records, entry, list->entries[pickListElement(list->entries)]);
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
	TakenIds taken;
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
	LootScratch own;
	const ScratchLease<LootScratch> lease(s_lootScratch, own);
	EntryList& chosen = lease.lists().chosen;
	std::vector<LootInfo>& records = lease.lists().records;
	chosen.clear();
	records.clear();
	_AddLootTable(lootRow, chosen, nullptr);
	if (chosen.empty())
		return;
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
