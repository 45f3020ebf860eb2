// Inventory save sections ("PINV") of any content, read into an inventory over a small set of
// item and power rows, then written again and read back.
#include "Arrays.h"
#include "ItemInventory.h"
#include "Memory.h"

#include <cstddef>
#include <cstdint>
#include <new>

namespace
{
template <class T>
typename T::Row* makeRows(zad::u32 n)
{
	typedef typename T::Row R;
	R* rows = static_cast<R*>(GameAlloc(static_cast<size_t>(n) * sizeof(R)));
	for (zad::u32 i = 0; i < n; ++i)
		new (&rows[i]) R();
	T::members = rows;
	T::size = n;
	return rows;
}

void setUpTables()
{
	// Weapons of each hand rule, a two-hander, a shield, gold, a potion and a gem.
	const int rows[][2] = {{0, -3}, {2, -4}, {4, 2}, {11, -1}, {12, -1}, {9, -1}, {7, -2}, {8, 8}};
	Structs::Item* items = makeRows<Arrays::ItemTable>(8);
	for (int i = 0; i < 8; ++i)
	{
		items[i].nameStringId = -1;
		items[i].qualifierStringId = -1;
		items[i].itemType = rows[i][0];
		items[i].equipSlot = rows[i][1];
	}
	Structs::ItemPowerRef* powers = makeRows<Arrays::ItemPowerTable>(4);
	for (int p = 0; p < 4; ++p)
	{
		powers[p].descStringId = -1;
		powers[p].displayOrder = p % 2;
	}
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	static const bool ready = (setUpTables(), true);
	(void)ready;
	ItemInventory inv;
	inv.SetPotionCap(static_cast<int>(size % 5));
	inv.LoadInventoryBytes(data, size);
	const std::vector<zad::u8> saved = inv.SaveInventoryBytes();
	ItemInventory again;
	again.LoadInventoryBytes(saved.data(), saved.size());
	return 0;
}
