// The inventory save section "PINV" (little-endian): gold, entry count, then per entry its
// slot, item row, quantity, value, new-item byte, power count and power rows.
#include "ItemInventory.h"

#include "DataReader.h"
#include "GameRules.h"
#include "IStreamBase.h"
#include "Memory.h"
#include "Savegame.h"
#include "os.h"

#include <string>

namespace
{
// Reads and writes one inventory's "PINV" save section. SaveInventoryBytes sizes a single buffer
// and fills it through put32. LoadInventoryBytes reads the same layout back through a DataReader,
// keeps what is valid and logs what it skips. _LoadInventory and _SaveInventory are the stream
// callbacks that LoadInventory hands to the loaded save slot, with this inventory passed as the
// context pointer.
const char* const k_tag = "PINV";
// Slot, row, quantity, value, flag byte and power count.
const zad::u64 k_entryMinBytes = 4 * 4 + 1 + 4;

// Writes v little-endian at at and returns the position after it.
zad::u8* put32(zad::u8* at, zad::s32 v)
{
	const zad::u32 u = static_cast<zad::u32>(v);
	// Low byte first, so 0x01020304 is written as 04 03 02 01. The unsigned cast above keeps the
	// shifts defined for negative values such as slot -1, which is written as FF FF FF FF.
	for (int i = 0; i < 4; ++i)
		at[i] = static_cast<zad::u8>(u >> (8 * i));
	return at + 4;
}

void logBad(const char* what, zad::s64 value)
{
	zad::os::Printer::log(what, std::to_string(value).c_str(), zad::ELL_WARNING);
}
} // namespace

std::vector<zad::u8> ItemInventory::SaveInventoryBytes() const
{
	// The size first, so that the bytes are written into one buffer of the right length.
	zad::u64 size = 8;
	// For example, one entry with two powers adds 21 + 8 = 29 bytes, which makes the whole section
	// 8 + 29 = 37 bytes.
	for (const ItemSlot* entry : m_items)
		size += k_entryMinBytes + 4 * static_cast<zad::u64>(entry->instance->GetNumPowers());
	std::vector<zad::u8> out(static_cast<size_t>(size));
	zad::u8* at = put32(out.data(), m_gold);
	at = put32(at, GetNumItems());
	for (const ItemSlot* entry : m_items)
	{
		const ItemInstance* item = entry->instance;
		at = put32(at, entry->slot);
		at = put32(at, item->GetItemId());
		at = put32(at, item->GetQty());
		at = put32(at, item->GetValue());
		*at++ = item->m_isNew ? 1 : 0;
		at = put32(at, item->GetNumPowers());
		for (int p = 0; p < item->GetNumPowers(); ++p)
			at = put32(at, item->GetPowerId(p));
	}
	return out;
}

void ItemInventory::LoadInventoryBytes(const zad::u8* bytes, zad::u64 size)
{
	data::DataReader in(bytes, bytes ? size : 0, k_tag);
	const zad::s32 gold = in.get<zad::s32>();
	const zad::s32 count = in.get<zad::s32>();
	// A section shorter than the two header fields changes nothing, not even the gold.
	if (in.failed())
	{
		zad::os::Printer::log("[Items] inventory section too short, nothing read", k_tag, zad::ELL_WARNING);
		return;
	}
	// Gold is applied before the count is checked, so a section with a bad count still restores
	// the saved gold.
	SetGold(gold);
	// The count is tested for a negative value before the unsigned cast, which would otherwise
	// turn it into a huge count.
	if (count < 0 || !in.count(static_cast<zad::u32>(count), k_entryMinBytes))
	{
		logBad("[Items] inventory section: entry count beyond its bytes, no entries read", count);
		return;
	}
	for (zad::s32 e = 0; e < count; ++e)
	{
		// This is not const because an out-of-range slot is reset to -1 further down.
		zad::s32 slot = in.get<zad::s32>();
		const zad::s32 row = in.get<zad::s32>();
		const zad::s32 qty = in.get<zad::s32>();
		const zad::s32 value = in.get<zad::s32>();
		const zad::u8 isNew = in.get<zad::u8>();
		const zad::s32 powers = in.get<zad::s32>();
		// The check runs once all six fields are read. On failure the load stops, and the entries
		// added so far stay in the inventory.
		if (in.failed() || powers < 0 || !in.count(static_cast<zad::u32>(powers), 4))
		{
			logBad("[Items] inventory section: entry runs past its bytes, reading stopped at entry", e);
			return;
		}
		bool rowOk = Arrays::ItemTable::row(row) != nullptr;
		if (!rowOk)
			logBad("[Items] inventory section: entry names no item row, skipped", row);
		else if (qty < 1)
		{
			logBad("[Items] inventory section: entry holds no item, skipped", qty);
			rowOk = false;
		}
		ItemInstance* const instance = rowOk ? new ItemInstance(row, static_cast<unsigned int>(qty)) : nullptr;
		if (instance)
		{
			instance->SetQty(qty);
			instance->SetValue(value);
			instance->m_isNew = isNew != 0 ? 1 : 0;
		}
		// Power rows are read even for a skipped entry, so the reader stays at the start of the
		// next entry.
		for (zad::s32 p = 0; p < powers; ++p)
		{
			const zad::s32 power = in.get<zad::s32>();
			if (!instance)
				continue;
			if (Arrays::ItemPowerTable::row(power))
				instance->AddPower(power);
			else
				logBad("[Items] inventory section: power row outside the table, skipped", power);
		}
		if (!instance)
			continue;
		if (slot < -1 || slot >= k_numEquipmentSlots)
		{
			logBad("[Items] inventory section: equipment slot outside 0-8, item kept unequipped", slot);
			slot = -1;
		}
		const int index = _AddItemInstance(instance, true, true);
		if (slot != -1)
			_EquipItemToSlot(slot, index);
	}
}

void ItemInventory::_LoadInventory(IStreamBase* stream, void* inventory)
{
	if (!stream || !inventory)
		return;
	zad::u64 size = 0;
	// The whole stream is read into one buffer. It is released with GameFree once it has been
	// parsed.
	zad::u8* const bytes = data::readWholeStream(stream, size);
	static_cast<ItemInventory*>(inventory)->LoadInventoryBytes(bytes, size);
	GameFree(bytes);
}

void ItemInventory::_SaveInventory(IStreamBase* stream, void* inventory)
{
	if (!stream || !inventory)
		return;
	const std::vector<zad::u8> bytes = static_cast<ItemInventory*>(inventory)->SaveInventoryBytes();
	stream->write(bytes.data(), static_cast<unsigned int>(bytes.size()));
}

void ItemInventory::LoadInventory()
{
	// Without a loaded save slot nothing is registered, and the inventory keeps its current
	// contents.
	if (Savegame* slot = GameRules::GetSlotFile())
		slot->load(k_tag, &ItemInventory::_LoadInventory, &ItemInventory::_SaveInventory, this);
}
