#pragma once
// One stack of one kind of item: a row of ItemTable, what was rolled for this copy (value and
// powers) and the localised texts the menus show (name, stats line, requirements line).
#include "Arrays.h"
#include "ItemBlockCache.h"

#include <cstddef>

#include <string>
#include <vector>

class IItemWearer;

//! Storage of an item's power list: the first block (room for the usual few powers) comes from
//! a free list, as the items' own blocks do; other sizes from the heap.
template <class T>
struct ItemPowerAllocator
{
	typedef T value_type;
	static const std::size_t k_cachedCount = 4;
	struct Block
	{
		alignas(T) unsigned char bytes[k_cachedCount * sizeof(T)];
	};

	ItemPowerAllocator() = default;
	template <class U>
	ItemPowerAllocator(const ItemPowerAllocator<U>&)
	{
	}
	T* allocate(std::size_t n)
	{
		if (n == k_cachedCount)
			return static_cast<T*>(ItemBlockCache<Block>::take(sizeof(Block)));
		return static_cast<T*>(::operator new(n * sizeof(T)));
	}
	void deallocate(T* p, std::size_t n)
	{
		if (n == k_cachedCount)
			ItemBlockCache<Block>::give(p, sizeof(Block));
		else
			::operator delete(p);
	}
	template <class U>
	bool operator==(const ItemPowerAllocator<U>&) const
	{
		return true;
	}
	template <class U>
	bool operator!=(const ItemPowerAllocator<U>&) const
	{
		return false;
	}
};

class ItemInstance
{
public:
	struct PowerInfo
	{
		zad::s32 powerId;
		//! The power row's sort column, copied when the power is added.
		zad::s32 sortKey;
		std::string desc;
	};

	//! FontPalette rows by number of powers: 0, 1, 2, 3, 4, then 5 or more.
	static const zad::s32 k_fontDefByPowers[6];

	ItemInstance(int itemId, unsigned int qty);
	virtual ~ItemInstance() {}

	// Blocks come from a per-class free list: loot rolls make and free items by the dozen.
	static void* operator new(std::size_t size) { return ItemBlockCache<ItemInstance>::take(size); }
	static void operator delete(void* block, std::size_t size) { ItemBlockCache<ItemInstance>::give(block, size); }

	zad::s32 GetItemId() const { return m_itemId; }
	//! The item's design row; null when the row is outside the table.
	const Structs::Item* GetItem() const { return Arrays::ItemTable::row(m_itemId); }
	bool IsEquippable() const;
	//! The character's totals of level and the four stats reach the item's requirements.
	bool IsEquippableBy(const IItemWearer* character) const;

	ItemInstance* SetQty(int qty)
	{
		m_qty = qty;
		return this;
	}
	ItemInstance* AddQty(int qty)
	{
		m_qty += qty;
		return this;
	}
	zad::s32 GetQty() const { return m_qty; }
	//! Stores the value and rebuilds the name (a name may show the value, e.g. of gold).
	void SetValue(int value);
	zad::s32 GetValue() const { return m_value; }

	int GetNumPowers() const { return static_cast<int>(m_powers.size()); }
	zad::s32 GetPowerId(int i) const { return m_powers[static_cast<size_t>(i)].powerId; }
	const char* GetPowerDesc(int i) const { return m_powers[static_cast<size_t>(i)].desc.c_str(); }
	const Structs::ItemPowerRef* GetPower(int i) const { return Arrays::ItemPowerTable::row(GetPowerId(i)); }

	zad::s32 GetFontDef() const;
	//! The colour of the name: the palette row's second value (0 without the row).
	zad::u32 GetColor() const;

	//! Appends the power, kept in ascending sort-key order (equal keys in order of addition).
	void AddPower(int powerId);
	//! Rebuilds the texts and the power descriptions in the current language.
	void UpdateLocalization();
	//! Takes n items off into a new stack the caller owns; null when n < 1 or n >= quantity.
	ItemInstance* Split(int n);

	//! Same row and the same power rows in the same order.
	bool operator==(const ItemInstance& other) const;
	bool operator!=(const ItemInstance& other) const { return !(*this == other); }
	//! More powers first; then the names in byte order.
	bool operator<(const ItemInstance& other) const;

	const std::string& GetName() const { return m_name; }
	const std::string& GetStatsText() const { return m_statsText; }
	const std::string& GetReqsText() const { return m_reqsText; }

	//! The display name from a name text and an optional qualifier, with the gender and number
	//! agreement tags of the name ("[f]", "[fs]", "[s]"), the qualifier's forms separated by
	//! "#" and its after-the-noun marker "[a]". formatted is the name text with its value codes
	//! filled in.
	static std::string ComposeName(const std::string& nameText, const std::string& formatted, const char* qualifier);

	zad::s32 m_itemId;
	std::string m_name;
	std::string m_statsText;
	std::string m_reqsText;
	zad::s32 m_qty;
	zad::s32 m_value;
	std::vector<PowerInfo, ItemPowerAllocator<PowerInfo>> m_powers;
	zad::u8 m_isNew;

private:
	void _UpdateName();
	void _UpdateStats();
	void _UpdateReqs();
};
