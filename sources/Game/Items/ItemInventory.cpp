/*
 * Keeps a character's bag as a list of heap entries. Each entry owns one ItemInstance and records
 * the equipment slot it fills, or -1 when carried. An array of equipment slots points into that
 * list, beside a gold count and a pointer to the one potion stack. _AddItemInstance takes
 * ownership of what it is given and may delete it: on a merge into a like carried stack, on
 * converting gold into purse money, or when the potion cap is 0. Equipping splits a stack so that
 * a single item sits in the slot, and unequipping merges it back unless m_keepUnequippedEntry is
 * set. Merges delete entries and shift indexes, so code that holds an entry across them looks its
 * index up again with _IndexOf.
 */
#include "ItemInventory.h"

#include "GameRules.h"
#include "ItemBlockCache.h"

#include <algorithm>
#include <climits>

namespace
{
// Indexed by equipment slot; slots with null have no category name.
const char* const k_categoryNames[ItemInventory::k_numEquipmentSlots] = {
	"MC_Torso", "MC_RWeapon", "MC_LWeapon", "MC_Feet", "MC_Hands", nullptr, nullptr, nullptr, "MC_Head"};

// Gold strictly above each threshold unlocks the trophy at the same position in k_goldTrophies.
const zad::s32 k_goldTrophyThresholds[3] = {9999, 99999, 999999};
const int k_goldTrophies[3] = {13, 14, 15};

zad::s32 clampToS32(zad::s64 v)
{
	// Saturates instead of wrapping, so 2147483000 + 1000 gives INT_MAX.
	return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : static_cast<zad::s32>(v));
}
} // namespace

void* ItemInventory::ItemSlot::operator new(std::size_t size)
{
	// Entries come from a free list of their own, as item instances do.
	return ItemBlockCache<ItemSlot>::take(size);
}

void ItemInventory::ItemSlot::operator delete(void* block, std::size_t size)
{
	ItemBlockCache<ItemSlot>::give(block, size);
}

bool ItemInventory::Item::operator<(const Item& other) const
{
	// The default order is by value, descending, then by the instances' own order.
	return II_Item_sortbyvalue(*this, other);
}

ItemInventory::ItemInventory()
	: m_equipment(), m_gold(0), m_potionStack(nullptr), m_goldCap(INT_MAX),
	  m_potionCap(INT_MAX), m_dropAllItems(0), m_keepUnequippedEntry(false)
{
}

ItemInventory::~ItemInventory()
{
	RemoveAllItems();
}

ItemInstance* ItemInventory::GetItem(int i) const
{
	// An out-of-range index gives null.
	return (i >= 0 && i < GetNumItems()) ? m_items[static_cast<size_t>(i)]->instance : nullptr;
}

int ItemInventory::GetItemIndex(const ItemInstance* instance) const
{
	for (size_t i = 0; i < m_items.size(); ++i)
		if (m_items[i]->instance == instance)
			return static_cast<int>(i);
	return -1;
}

int ItemInventory::_IndexOf(const ItemSlot* entry) const
{
	for (size_t i = 0; i < m_items.size(); ++i)
		if (m_items[i] == entry)
			return static_cast<int>(i);
	return -1;
}

zad::s32 ItemInventory::_SlotColumn(int i) const
{
	// Needs a valid index. An item with no design row counts as not equippable.
	const Structs::Item* item = m_items[static_cast<size_t>(i)]->instance->GetItem();
	return item ? item->equipSlot : -1;
}

zad::s32 ItemInventory::_ItemType(const ItemInstance* instance) const
{
	const Structs::Item* item = instance ? instance->GetItem() : nullptr;
	return item ? item->itemType : -1;
}

bool ItemInventory::IsItemEquippable(int i) const
{
	return _SlotColumn(i) != -1;
}

bool ItemInventory::IsItemEquippable(int i, int s) const
{
	const zad::s32 column = _SlotColumn(i);
	// A non-negative column names the only slot it fits. Negative columns name slot groups: -3
	// fits slot 1 or 2, -2 fits slot 5 or 6, and -4, the two-hander column HasTwoHander tests,
	// fits only slot 1.
	if (column >= 0 && column < k_numEquipmentSlots)
		return column == s;
	switch (column)
	{
	case -3:
		return s == 1 || s == 2;
	case -2:
		return s == 5 || s == 6;
	case -4:
		return s == 1;
	default:
		return false;
	}
}

int ItemInventory::GetValuableItems(std::vector<Item>* list) const
{
	if (list)
		list->clear();
	int n = 0;
	for (int i = 0; i < GetNumItems(); ++i)
	{
		// Only items that cannot be equipped are counted; each Item records the index it had at
		// the time of the call.
		if (IsItemEquippable(i))
			continue;
		++n;
		if (list)
			list->push_back(Item{m_items[static_cast<size_t>(i)]->instance, m_items[static_cast<size_t>(i)]->slot, i});
	}
	return n;
}

int ItemInventory::GetItemListForSlot(int s, std::vector<Item>* list) const
{
	if (list)
		list->clear();
	int n = 0;
	for (int i = 0; i < GetNumItems(); ++i)
	{
		// Includes items already equipped; callers filter them by Item::slot.
		if (!IsItemEquippable(i) || !IsItemEquippable(i, s))
			continue;
		++n;
		if (list)
			list->push_back(Item{m_items[static_cast<size_t>(i)]->instance, m_items[static_cast<size_t>(i)]->slot, i});
	}
	return n;
}

bool ItemInventory::II_Item_sortbyname(const Item& a, const Item& b)
{
	return *a.instance < *b.instance;
}

bool ItemInventory::II_Item_sortbyvalue(const Item& a, const Item& b)
{
	// Higher value first; equal values fall back to more powers first, then to the name.
	if (a.instance->GetValue() != b.instance->GetValue())
		return a.instance->GetValue() > b.instance->GetValue();
	return *a.instance < *b.instance;
}

void ItemInventory::UpdateLocalizationForItems()
{
	for (ItemSlot* entry : m_items)
		entry->instance->UpdateLocalization();
}

ItemInstance* ItemInventory::GetEquippedItem(int s) const
{
	if (s < 0 || s >= k_numEquipmentSlots || !m_equipment[static_cast<size_t>(s)])
		return nullptr;
	return m_equipment[static_cast<size_t>(s)]->instance;
}

const char* ItemInventory::GetModularCategoryName(int s)
{
	return (s >= 0 && s < k_numEquipmentSlots) ? k_categoryNames[s] : nullptr;
}

bool ItemInventory::HasTwoHander() const
{
	const ItemInstance* main = GetEquippedItem(1);
	return main && main->GetItem() && main->GetItem()->equipSlot == -4;
}

bool ItemInventory::HasStaff() const
{
	const ItemInstance* main = GetEquippedItem(1);
	return main && main->GetItem() && main->GetItem()->weaponFamily == k_weaponKindStaff;
}

bool ItemInventory::HasShield() const
{
	const ItemInstance* off = GetEquippedItem(2);
	return off && _ItemType(off) == k_itemTypeShield;
}

bool ItemInventory::HasOffHandWeapon() const
{
	const ItemInstance* off = GetEquippedItem(2);
	// With slot 2 empty, both HasShield and HasOffHandWeapon are false; any item there that is not
	// a shield counts as an off-hand weapon.
	return off && _ItemType(off) != k_itemTypeShield;
}

bool ItemInventory::IsDualWielding() const
{
	return IsEquipmentSlotTaken(1) && HasOffHandWeapon();
}

// ---- adding and removing ------------------------------------------------------------------

int ItemInventory::_AddItemInstance(ItemInstance* instance, bool newEntry, bool purse)
{
	if (!instance)
		return -1;
	const zad::s32 type = _ItemType(instance);
	bool becamePotionStack = false;
	if (type == k_itemTypePotion)
	{
		// A cap of 0 refuses potions: the instance is deleted and -1 is returned, so the caller
		// must not touch it afterwards.
		if (m_potionCap == 0)
		{
			delete instance;
			return -1;
		}
		// The first potion added becomes the potion stack; if it then merges below, the pointer
		// moves to the stack that remains.
		if (!m_potionStack)
		{
			m_potionStack = instance;
			becamePotionStack = true;
		}
	}
	// Gold going into a purse becomes money; the instance is deleted and -1 is returned.
	if (!becamePotionStack && purse && type == k_itemTypeGold)
	{
		AddGold(instance->GetValue());
		delete instance;
		return -1;
	}
	if (!newEntry)
	{
		for (size_t i = 0; i < m_items.size(); ++i)
		{
			ItemSlot* const entry = m_items[i];
			// Only carried stacks merge; an equipped entry is never a merge target.
			if (entry->slot != -1 || !(*entry->instance == *instance))
				continue;
			zad::s64 added = instance->GetQty();
			if (type == k_itemTypePotion)
			{
				// Potions stop at the cap: with a cap of 5 and 3 in the stack, adding 4 adds 2,
				// and the incoming instance is deleted all the same.
				const zad::s64 room = static_cast<zad::s64>(m_potionCap) - entry->instance->GetQty();
				added = std::min(added, std::max<zad::s64>(room, 0));
			}
			entry->instance->SetQty(clampToS32(static_cast<zad::s64>(entry->instance->GetQty()) + added));
			if (becamePotionStack)
				m_potionStack = entry->instance;
			delete instance;
			return static_cast<int>(i);
		}
	}
	// Room for a typical bag at the first entry, so that filling one grows the list once.
	if (m_items.empty())
		m_items.reserve(8);
	// A new entry starts unequipped, at the end of the list.
	m_items.push_back(new ItemSlot{instance, -1});
	return GetNumItems() - 1;
}

ItemInventory::ItemSlot* ItemInventory::_TakeEntry(int i)
{
	ItemSlot* const entry = m_items[static_cast<size_t>(i)];
	// The slot is cleared only while it still points at this entry.
	if (entry->slot >= 0 && entry->slot < k_numEquipmentSlots && m_equipment[static_cast<size_t>(entry->slot)] == entry)
		m_equipment[static_cast<size_t>(entry->slot)] = nullptr;
	entry->slot = -1;
	if (m_potionStack == entry->instance)
		m_potionStack = nullptr;
	// Erasing shifts the later indexes down by one; the caller now owns the entry and its
	// instance.
	m_items.erase(m_items.begin() + i);
	return entry;
}

void ItemInventory::RemoveItem(int i)
{
	if (i < 0 || i >= GetNumItems())
		return;
	ItemSlot* const entry = _TakeEntry(i);
	// RemoveItem deletes both the instance and the entry; callers that keep the instance use
	// _TakeEntry instead.
	delete entry->instance;
	delete entry;
}

void ItemInventory::_DelItemInstance(ItemInstance* instance)
{
	if (m_potionStack == instance)
		m_potionStack = nullptr;
	// An instance not in the list gives -1, which RemoveItem ignores.
	RemoveItem(GetItemIndex(instance));
}

void ItemInventory::RemoveOnePotion()
{
	if (!m_potionStack)
		return;
	// Using the last potion deletes the stack, and _TakeEntry clears m_potionStack.
	if (m_potionStack->GetQty() <= 1)
		_DelItemInstance(m_potionStack);
	else
		m_potionStack->AddQty(-1);
}

void ItemInventory::RemoveAllItems()
{
	// The slots are cleared first, so none is left pointing at a deleted entry.
	for (ItemSlot*& slot : m_equipment)
		slot = nullptr;
	for (ItemSlot* entry : m_items)
	{
		delete entry->instance;
		delete entry;
	}
	m_items.clear();
	m_potionStack = nullptr;
	// A negative cap also bounds the reset, so a cap of -10 leaves -10.
	m_gold = m_goldCap < 0 ? m_goldCap : 0;
}

bool ItemInventory::_HasItemInstanceLike(const ItemInstance* instance, int& index) const
{
	for (size_t i = 0; i < m_items.size(); ++i)
	{
		const ItemSlot* entry = m_items[i];
		// Skips the instance itself and equipped entries, so an item merges only into another
		// carried stack.
		if (entry->instance != instance && entry->slot == -1 && *entry->instance == *instance)
		{
			index = static_cast<int>(i);
			return true;
		}
	}
	return false;
}

// ---- gold ---------------------------------------------------------------------------------

void ItemInventory::_CheckGoldTrophies() const
{
	// Each threshold is only looked at once the lower one is passed.
	for (int t = 0; t < 3 && m_gold > k_goldTrophyThresholds[t]; ++t)
		GameRules::UnlockTrophy(k_goldTrophies[t]);
}

void ItemInventory::SetGold(int gold)
{
	// The cap applies here, but unlike _AddGold there is no lower bound.
	m_gold = std::min(gold, m_goldCap);
	_CheckGoldTrophies();
}

void ItemInventory::_AddGold(zad::s64 amount)
{
	const zad::s64 gold = m_gold;
	// Gains stop at the cap and losses at zero. With 90 gold and a cap of 100, adding 50 gives 100
	// and adding -200 gives 0.
	if (amount > 0)
		amount = std::min(amount, std::max<zad::s64>(static_cast<zad::s64>(m_goldCap) - gold, 0));
	else if (amount < 0)
		amount = std::max(amount, -std::max<zad::s64>(gold, 0));
	m_gold = clampToS32(std::min<zad::s64>(gold + amount, m_goldCap));
	_CheckGoldTrophies();
}

void ItemInventory::AddGold(int amount)
{
	_AddGold(amount);
}

void ItemInventory::TransferGoldTo(int amount, ItemInventory* other)
{
	if (other)
		other->_AddGold(amount);
	// The source loses the full amount, down to zero, whether or not the target's cap let it take
	// all of it.
	_AddGold(-static_cast<zad::s64>(amount));
}

// ---- transfers ----------------------------------------------------------------------------

int ItemInventory::TransferItemTo(int i, ItemInventory* target, int qty, bool newEntry, bool purse)
{
	if (qty < 1 || !target || i < 0 || i >= GetNumItems())
		return -1;
	ItemInstance* const instance = m_items[static_cast<size_t>(i)]->instance;
	// A quantity below the stack size splits off a new instance for the target; a full or larger
	// quantity moves the whole entry.
	if (qty < instance->GetQty())
		return target->_AddItemInstance(instance->Split(qty), newEntry, purse);
	return TransferItemTo(i, target, newEntry, purse);
}

int ItemInventory::TransferItemTo(int i, ItemInventory* target, bool newEntry, bool purse)
{
	if (!target || i < 0 || i >= GetNumItems())
		return -1;
	ItemSlot* const entry = m_items[static_cast<size_t>(i)];
	if (entry->slot != -1)
	{
		// The owner's override runs, but the entry must not merge into a like stack here.
		m_keepUnequippedEntry = true;
		UnEquipItemFromSlot(entry->slot);
		// The flag is cleared right away, so later unequips merge as usual.
		m_keepUnequippedEntry = false;
	}
	// The unequip may have changed the list, so the entry is found again; -1 means it is gone.
	const int index = _IndexOf(entry);
	if (index < 0)
		return -1;
	ItemSlot* const taken = _TakeEntry(index);
	ItemInstance* const instance = taken->instance;
	// Only the entry is freed; the instance passes to the target, which may merge or delete it.
	delete taken;
	return target->_AddItemInstance(instance, newEntry, purse);
}

void ItemInventory::TransferInventoryTo(ItemInventory* target, bool newEntry, bool purse)
{
	if (!target || target == this)
		return;
	std::vector<ItemSlot*> entries;
	// The list is swapped out first, so this inventory is already empty while the target takes the
	// instances.
	entries.swap(m_items);
	for (ItemSlot*& slot : m_equipment)
		slot = nullptr;
	m_potionStack = nullptr;
	for (ItemSlot* entry : entries)
	{
		target->_AddItemInstance(entry->instance, newEntry, purse);
		delete entry;
	}
	TransferGoldTo(m_gold, target);
}

// ---- equipment ----------------------------------------------------------------------------

void ItemInventory::_UnEquipItemFromSlot(int s)
{
	if (s < 0 || s >= k_numEquipmentSlots || !m_equipment[static_cast<size_t>(s)])
		return;
	ItemSlot* const entry = m_equipment[static_cast<size_t>(s)];
	m_equipment[static_cast<size_t>(s)] = nullptr;
	entry->slot = -1;
	int like = -1;
	// With no like stack, or while a transfer holds the flag, the entry stays as its own carried
	// entry.
	if (m_keepUnequippedEntry || !_HasItemInstanceLike(entry->instance, like))
		return;
	ItemInstance* const into = m_items[static_cast<size_t>(like)]->instance;
	// Quantities add with saturation, and the potion pointer follows the surviving stack before
	// the entry is deleted.
	into->SetQty(clampToS32(static_cast<zad::s64>(into->GetQty()) + entry->instance->GetQty()));
	if (m_potionStack == entry->instance)
		m_potionStack = into;
	RemoveItem(_IndexOf(entry));
}

void ItemInventory::_EmptySlotMerging(int s)
{
	_UnEquipItemFromSlot(s);
}

void ItemInventory::_UnEquipItemAuto(int i)
{
	if (i >= 0 && i < GetNumItems() && IsItemEquipped(i))
		UnEquipItemFromSlot(m_items[static_cast<size_t>(i)]->slot);
}

void ItemInventory::_EquipItemToSlot(int s, int i)
{
	// A saved entry that did not become an entry of its own arrives as -1.
	if (i < 0 || i >= GetNumItems() || s < 0 || s >= k_numEquipmentSlots)
		return;
	ItemSlot* const entry = m_items[static_cast<size_t>(i)];
	// Nothing to do when the item cannot be equipped or already sits in s.
	if (!IsItemEquippable(i) || entry->slot == s)
		return;
	// Read before any slot is emptied, because emptying can merge entries and shift indexes.
	const bool twoHander = _SlotColumn(i) == -4;
	_EmptySlotMerging(s);
	// An item moving from another slot frees that slot without merging.
	if (entry->slot != -1)
	{
		m_equipment[static_cast<size_t>(entry->slot)] = nullptr;
		entry->slot = -1;
	}
	int target = s;
	// A two-hander always goes to slot 1 and empties both hands; an item put into slot 2 displaces
	// a two-hander from slot 1.
	if (twoHander)
	{
		_EmptySlotMerging(2);
		_EmptySlotMerging(1);
		target = 1;
	}
	else if (s == 2 && HasTwoHander())
		_EmptySlotMerging(1);
	entry->slot = target;
	m_equipment[static_cast<size_t>(target)] = entry;
	// Only one item stays equipped; the rest of the stack returns as a new entry, and gold goes to
	// the purse.
	if (entry->instance->GetQty() > 1)
	{
		ItemInstance* const rest = entry->instance->Split(entry->instance->GetQty() - 1);
		if (rest)
			_AddItemInstance(rest, true, true);
	}
}

bool ItemInventory::_EquipItemAuto(int i)
{
	if (i < 0 || i >= GetNumItems() || !IsItemEquippable(i))
		return false;
	const ItemSlot* const entry = m_items[static_cast<size_t>(i)];
	const zad::s32 column = _SlotColumn(i);
	// A paired column takes the first free slot of its pair; with both taken, nothing is equipped
	// and false is returned.
	int slot = -1;
	if (column >= 0 && column < k_numEquipmentSlots)
	{
		if (column == 2 && HasTwoHander())
			_EmptySlotMerging(1);
		slot = column;
	}
	else if (column == -3)
		slot = !IsEquipmentSlotTaken(1) ? 1 : (!IsEquipmentSlotTaken(2) ? 2 : -1);
	else if (column == -2)
		slot = !IsEquipmentSlotTaken(5) ? 5 : (!IsEquipmentSlotTaken(6) ? 6 : -1);
	else if (column == -4)
	{
		_EmptySlotMerging(2);
		slot = 1;
	}
	if (slot < 0)
		return false;
	// Emptying a slot may have merged an entry before this one away.
	_EquipItemToSlot(slot, _IndexOf(entry));
	return true;
}

bool ItemInventory::_EquipSlotAuto(int s, const IItemWearer* wearer)
{
	std::vector<Item> list;
	GetItemListForSlot(s, &list);
	// The most valuable carried item that the wearer can use is equipped; without a wearer, only
	// whether it can be equipped at all is checked.
	std::sort(list.begin(), list.end(), II_Item_sortbyvalue);
	for (const Item& item : list)
	{
		// Items already equipped somewhere are skipped.
		if (item.slot != -1)
			continue;
		if (wearer ? !item.instance->IsEquippableBy(wearer) : !item.instance->IsEquippable())
			continue;
		// item.index is still valid here: nothing has changed the list since it was built.
		_EquipItemToSlot(s, item.index);
		return true;
	}
	return false;
}
