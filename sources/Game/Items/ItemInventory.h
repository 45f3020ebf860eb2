#pragma once
// What a character or an item bag carries: item stacks in order of addition, nine equipment
// slots, purse gold with a cap and one potion stack with a cap. It adds, merges, removes and
// transfers items, equips them by the rules of their rows, generates loot and reads and
// writes the player's inventory save section "PINV".
#include "ItemInstance.h"

#include <array>
#include <vector>

class IStreamBase;
class IItemWearer;

class ItemInventory
{
public:
	struct ItemSlot
	{
		ItemInstance* instance;
		//! Equipment slot, -1 when not equipped.
		zad::s32 slot;

		// Blocks come from a free list, as the items' own do.
		static void* operator new(std::size_t size);
		static void operator delete(void* block, std::size_t size);
	};
	//! A copy handed to menus.
	struct Item
	{
		ItemInstance* instance;
		zad::s32 slot;
		zad::s32 index;
		//! Higher value first; equal values by the instance order.
		bool operator<(const Item& other) const;
	};
	//! One generated item of a loot roll.
	struct LootInfo
	{
		zad::s32 itemRow;
		const Structs::LootEntry* entry;
		zad::s32 qtyCode;
		const Structs::Item* item;
	};

	static constexpr int k_numEquipmentSlots = 9;
	//! The entry count that callers treat as full; adding never refuses on it.
	static constexpr int k_fullMark = 100;
	static constexpr zad::s32 k_itemTypeShield = 4;
	static constexpr zad::s32 k_itemTypeGold = 11;
	static constexpr zad::s32 k_itemTypePotion = 12;
	static constexpr zad::s32 k_weaponKindStaff = 5;
	//! Nested loot tables deeper than this are cut with a log line (a table naming itself).
	static constexpr int k_maxLootDepth = 16;

	ItemInventory();
	virtual ~ItemInventory();
	ItemInventory(const ItemInventory&) = delete;
	ItemInventory& operator=(const ItemInventory&) = delete;

	// Entries and queries.
	int GetNumItems() const { return static_cast<int>(m_items.size()); }
	bool IsInventoryFull() const { return GetNumItems() >= k_fullMark; }
	ItemInstance* GetItem(int i) const;
	int GetItemIndex(const ItemInstance* instance) const;
	bool IsItemEquipped(int i) const { return m_items[static_cast<size_t>(i)]->slot != -1; }
	bool IsItemEquippedInSlot(int i, int s) const { return m_items[static_cast<size_t>(i)]->slot == s; }
	bool IsItemEquippable(int i) const;
	bool IsItemEquippable(int i, int s) const;
	int GetNumPotions() const { return m_potionStack ? m_potionStack->GetQty() : 0; }
	ItemInstance* GetPotionStack() const { return m_potionStack; }
	int GetValuableItems(std::vector<Item>* list) const;
	int GetItemListForSlot(int s, std::vector<Item>* list) const;
	static bool II_Item_sortbyname(const Item& a, const Item& b);
	static bool II_Item_sortbyvalue(const Item& a, const Item& b);
	void UpdateLocalizationForItems();

	// Equipment queries.
	int GetNumEquipmentSlots() const { return k_numEquipmentSlots; }
	bool IsEquipmentSlotTaken(int s) const { return GetEquippedItem(s) != nullptr; }
	ItemInstance* GetEquippedItem(int s) const;
	static const char* GetModularCategoryName(int s);
	static bool IsEquipmentSlotLeftHand(int s) { return s == 2; }
	bool HasMainHandWeapon() const { return IsEquipmentSlotTaken(1); }
	bool HasTwoHander() const;
	bool HasStaff() const;
	bool HasShield() const;
	bool HasOffHandWeapon() const;
	bool IsDualWielding() const;
	bool CanMeleeAttack() const { return true; }
	bool CanRangeAttack() const { return false; }

	// Adding and removing.
	//! Takes ownership; the index of the entry holding the item, or -1 when the item went
	//! into purse gold or was refused.
	int _AddItemInstance(ItemInstance* instance, bool newEntry, bool purse);
	void RemoveItem(int i);
	void _DelItemInstance(ItemInstance* instance);
	void RemoveOnePotion();
	void RemoveAllItems();
	bool _HasItemInstanceLike(const ItemInstance* instance, int& index) const;

	// Gold.
	void SetGold(int gold);
	//! A gain stops at the cap; a loss takes at most what is there.
	void AddGold(int amount);
	int GetGold() const { return m_gold; }
	void TransferGoldTo(int amount, ItemInventory* other);
	void SetGoldCap(int cap) { m_goldCap = cap; }
	int GetGoldCap() const { return m_goldCap; }
	void SetPotionCap(int cap) { m_potionCap = cap; }
	int GetPotionCap() const { return m_potionCap; }

	// Transfers.
	int TransferItemTo(int i, ItemInventory* target, int qty, bool newEntry, bool purse);
	int TransferItemTo(int i, ItemInventory* target, bool newEntry, bool purse);
	void TransferInventoryTo(ItemInventory* target, bool newEntry, bool purse);

	// Equipment; the character overrides the public ones.
	virtual bool EquipItemAuto(int i) { return _EquipItemAuto(i); }
	virtual void UnEquipItemAuto(int i) { _UnEquipItemAuto(i); }
	virtual void EquipItemToSlot(int s, int i) { _EquipItemToSlot(s, i); }
	virtual bool EquipSlotAuto(int s, const IItemWearer* wearer) { return _EquipSlotAuto(s, wearer); }
	virtual void UnEquipItemFromSlot(int s) { _UnEquipItemFromSlot(s); }
	bool _EquipItemAuto(int i);
	void _UnEquipItemAuto(int i);
	void _EquipItemToSlot(int s, int i);
	bool _EquipSlotAuto(int s, const IItemWearer* wearer);
	void _UnEquipItemFromSlot(int s);

	// Loot.
	//! Adds the items rolled from LootTable row lootRow; both bonuses are 8.8.
	void AddLoot(int lootRow, int goldBonus, int magicBonus);
	void DBG_DropAllLoots();
	static void _AddLootTable(int row, std::vector<const Structs::LootEntry*>& chosen,
							  std::vector<const Structs::LootEntry*>* pool, int depth = 0);
	static void _AddLootItems(const std::vector<const Structs::LootEntry*>& chosen, std::vector<LootInfo>& records,
							  bool all);
	static void _AddLootItemPowers(const Structs::LootEntry* entry, ItemInstance* instance, int magicBonus);
	static void _CalcLootItemValue(const LootInfo& record, ItemInstance* instance, int goldBonus);
	static int _GetProbQuantity(int numProbRow, int bonus);

	// Save section "PINV".
	//! Registers the section with the loaded save slot (read at once when it is there).
	void LoadInventory();
	static void _LoadInventory(IStreamBase* stream, void* inventory);
	static void _SaveInventory(IStreamBase* stream, void* inventory);
	//! The section's bytes for this inventory.
	std::vector<zad::u8> SaveInventoryBytes() const;
	//! Reads a section's bytes; what is valid is kept, bad entries are skipped with a log line.
	void LoadInventoryBytes(const zad::u8* bytes, zad::u64 size);

	std::vector<ItemSlot*> m_items;
	std::array<ItemSlot*, k_numEquipmentSlots> m_equipment;
	zad::s32 m_gold;
	ItemInstance* m_potionStack;
	zad::s32 m_goldCap;
	zad::s32 m_potionCap;
	zad::u8 m_dropAllItems;

private:
	//! Set while a whole entry leaves by transfer: unequipping it then merges nothing.
	bool m_keepUnequippedEntry;

	void _AddGold(zad::s64 amount);
	void _CheckGoldTrophies() const;
	//! The entry's index after entries before it may have moved; -1 when it is gone.
	int _IndexOf(const ItemSlot* entry) const;
	//! Empties slot s with the merge rule of _UnEquipItemFromSlot.
	void _EmptySlotMerging(int s);
	ItemSlot* _TakeEntry(int i);
	zad::s32 _SlotColumn(int i) const;
	zad::s32 _ItemType(const ItemInstance* instance) const;
};
