// What a character wears: the equipment overrides keep the gear sheet and the hit and mana
// limits in step; requirements, first equipment, transmutation and equipment trophies.
#include "Character.h"

#include "GameRules.h"
#include "RenderObject.h"

#include <algorithm>
#include <string>

namespace
{
// Property ids paired by index with the item's required level, strength, dexterity, endurance and
// energy in INV_DoesMeetRequirements, so their order must match the required array there.
const zad::s32 k_requirementProps[5] = {15, 97, 98, 99, 100};
const zad::s32 k_loot = 8;
const zad::s32 k_transmuteEfficiency = 138;
} // namespace

// Gear properties are recomputed before ValidateHPMP, so the hit and mana check sees the sheet
// with the new gear. This runs after every equip override even when the base call equipped
// nothing.
void Character::_AfterEquip()
{
	CheckEquipmentForTrophies();
	UpdateGearsProperties();
	INV_UpdateSkin();
	ValidateHPMP();
}

// Unlike equipping, removing gear can lower stats, so requirements are checked here and may
// unequip more items; no trophy check is made.
void Character::_AfterUnequip()
{
	UpdateGearsProperties();
	INV_CheckItemsRequirements();
	INV_UpdateSkin();
	ValidateHPMP();
}

bool Character::EquipItemAuto(int i)
{
	const bool equipped = ItemInventory::EquipItemAuto(i);
	_AfterEquip();
	return equipped;
}

void Character::EquipItemToSlot(int s, int i)
{
	ItemInventory::EquipItemToSlot(s, i);
	_AfterEquip();
}

bool Character::EquipSlotAuto(int s, const IItemWearer* wearer)
{
	const bool equipped = ItemInventory::EquipSlotAuto(s, wearer);
	_AfterEquip();
	return equipped;
}

void Character::UnEquipItemAuto(int i)
{
	ItemInventory::UnEquipItemAuto(i);
	_AfterUnequip();
}

void Character::UnEquipItemFromSlot(int s)
{
	ItemInventory::UnEquipItemFromSlot(s);
	_AfterUnequip();
}

// A character that already holds items or gold only refreshes its skin. Otherwise it gets the loot
// row from property k_loot and auto-equips every equippable entry.
void Character::InitEquipment()
{
	if (GetNumItems() > 0 || GetGold() > 0)
	{
		INV_UpdateSkin();
		return;
	}
	AddLoot(PROPS_GetRaw(k_loot), 0, 0);
	// Equipping may merge or split entries, so the index walk re-reads the count.
	for (int i = 0; i < GetNumItems(); ++i)
		if (IsItemEquippable(i) && !IsItemEquipped(i))
			EquipItemAuto(i);
}

// A null item, or one without a design row, counts as meeting every requirement. Each of the five
// properties must be at least the item's value.
bool Character::INV_DoesMeetRequirements(const ItemInstance* item) const
{
	const Structs::Item* row = item ? item->GetItem() : nullptr;
	if (!row)
		return true;
	const zad::s32 required[5] = {row->requiredLevel, row->requiredStrength, row->requiredDexterity,
								  row->requiredEndurance, row->requiredEnergy};
	for (int i = 0; i < 5; ++i)
		if (PROPS_GetInt(k_requirementProps[i]) < required[i])
			return false;
	return true;
}

// Calls the base unequip directly, so _AfterUnequip is not re-entered. Properties are refreshed
// after each pass so the next pass sees the lowered stats. Each repeated pass removes at least one
// item, and slots are finite, so the loop ends.
void Character::INV_CheckItemsRequirements()
{
	// Losing an item can lower a stat below another item's requirement: repeat until stable.
	for (;;)
	{
		bool removed = false;
		for (int s = 0; s < GetNumEquipmentSlots(); ++s)
		{
			const ItemInstance* item = GetEquippedItem(s);
			if (item && !INV_DoesMeetRequirements(item))
			{
				ItemInventory::UnEquipItemFromSlot(s);
				removed = true;
			}
		}
		if (!removed)
			return;
		UpdateGearsProperties();
		INV_UpdateSkin();
		ValidateHPMP();
	}
}

// Price is about value × 25/256 scaled by (raw + 256)/256. Example: value 1000 and raw 0 give
// 256000 × 256 >> 8 = 256000, × 25 = 6400000, >> 16 = 97 gold. The price is at least 1 and capped
// at the s32 maximum. priceOnly leaves the inventory untouched. Otherwise a single item found in
// the inventory is removed, and any other item loses one from its quantity.
zad::s32 Character::INV_TransmuteItem(ItemInstance* item, bool priceOnly)
{
	if (!item)
		return 0;
	const zad::s64 value = static_cast<zad::s64>(item->GetValue()) * 256;
	const zad::s64 efficiency = static_cast<zad::s64>(PROPS_GetRaw(k_transmuteEfficiency)) + 256;
	const zad::s64 gold = std::max<zad::s64>(1, (((value * efficiency) >> 8) * 25) >> 16);
	const zad::s32 price = static_cast<zad::s32>(std::min<zad::s64>(gold, 0x7FFFFFFF));
	if (priceOnly)
		return price;
	const int index = GetItemIndex(item);
	if (index >= 0 && item->GetQty() < 2)
		RemoveItem(index);
	else
		item->AddQty(-1);
	AddGold(price);
	return price;
}

// An index past the item count, including a negative value turned unsigned, returns 0 and changes
// nothing.
zad::s32 Character::INV_TransmuteItem(unsigned int index, bool priceOnly)
{
	return index < static_cast<unsigned int>(GetNumItems()) ? INV_TransmuteItem(GetItem(static_cast<int>(index)), priceOnly)
															 : 0;
}

// Only players, and only with every slot filled; one empty slot returns before any unlock. Trophy
// 27 is for full gear; 28, 29 and 30 need every item to have at least 1, 2 and 4 powers. Example:
// powers 3, 2 and 5 give a minimum of 2, unlocking 27, 28 and 29.
void Character::CheckEquipmentForTrophies()
{
	if (!IsPlayer())
		return;
	int fewestPowers = 1 << 30;
	for (int s = 0; s < GetNumEquipmentSlots(); ++s)
	{
		const ItemInstance* item = GetEquippedItem(s);
		if (!item)
			return;
		fewestPowers = std::min(fewestPowers, item->GetNumPowers());
	}
	GameRules::UnlockTrophy(27);
	if (fewestPowers >= 1)
		GameRules::UnlockTrophy(28);
	if (fewestPowers >= 2)
		GameRules::UnlockTrophy(29);
	if (fewestPowers >= 4)
		GameRules::UnlockTrophy(30);
}

// Each slot with a modular category gets its item's module, or else the category's "__placeholder"
// module when the model lacks it. An empty slot gets "__naked".
void Character::INV_UpdateSkin()
{
	if (!m_renderObject)
		return;
	for (int s = 0; s < GetNumEquipmentSlots(); ++s)
	{
		const char* const category = GetModularCategoryName(s);
		if (!category)
			continue;
		const int categoryId = m_renderObject->GetModularCategoryId(category);
		const ItemInstance* item = GetEquippedItem(s);
		const Structs::Item* row = item ? item->GetItem() : nullptr;
		int moduleId;
		if (row)
		{
			std::string module = row->skinModuleName.c_str();
			// The left hand wears the left-hand twin of a right-hand weapon module.
			const size_t right = IsEquipmentSlotLeftHand(s) ? module.find("RWeapon") : std::string::npos;
			// Replaces the 'R' of "RWeapon" in place, giving "LWeapon".
			if (right != std::string::npos)
				module[right] = 'L';
			moduleId = m_renderObject->GetModularModuleId(categoryId, module.c_str());
			if (moduleId < 0)
				moduleId = m_renderObject->GetModularModuleId(categoryId, (std::string(category) + "__placeholder").c_str());
		}
		else
			moduleId = m_renderObject->GetModularModuleId(categoryId, (std::string(category) + "__naked").c_str());
		m_renderObject->SetModularSkin(categoryId, moduleId);
	}
}
