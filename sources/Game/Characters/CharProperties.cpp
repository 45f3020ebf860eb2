/*
 * Keeps a character's integer properties in several sheets (base, saved, gear, skill, faery, plus
 * sheets other code registers) and folds them into a total sheet, property by property, by the
 * rule word in row 1 of CharacterTable, with row 0 as the defaults. Values are stored raw with 8
 * fraction bits, so an integer n is stored as n << 8 and read back with >> 8. Each Update call
 * resets one sheet, refills it from the tables, the equipped items or the skills, then
 * recalculates every property. The class operations of ClassTable write into a sheet and read
 * sources back through RecalcProperty. A static scratch sheet serves skill previews, and a static
 * list of names, loaded on first lookup, maps names to ids.
 */
#include "CharProperties.h"

#include "Character.h"
#include "DataReader.h"
#include "FileSystemBase.h"
#include "GameShell.h"
#include "Memory.h"
#include "os.h"

#include <cstring>
#include <strings.h>

// Shared by every instance: class runs and skill previews fill it, and PROPS_GetInt(id, true)
// reads it.
CharProperties::Sheet CharProperties::s_temp;
std::vector<std::string> CharProperties::s_propNames;
const char* const CharProperties::k_namesFile = "PyData/character_properties_pystructnames.bin";

namespace
{
// Indexed by property id; DBG_PROPS_GetName reads it for ids 0..k_count-1.
const char* const k_debugNames[CharProperties::k_count] = {
	"AIFaction", "AI", "AnimTable", "ModelFile", "ModularVisual", "ClassString", "Effects", "Sounds", "Loot",
	"Dialogs", "RespawnTime", "Scale_X", "Scale_Y", "Scale_Z", "Name", "Level", "KillCount", "DeathCount",
	"ClassID", "StatAutoAssignScheme", "SkillTree", "FaeryList", "XP", "Max_XP", "Value_XP", "HP", "Max_HP",
	"Regen_HP", "CombatRegen_HP", "MP", "Max_MP", "Regen_MP", "CombatRegen_MP", "Rating_Attack",
	"Rating_Attack_Bonus_Sword", "Rating_Attack_Bonus_Axe", "Rating_Attack_Bonus_Mace",
	"Rating_Attack_Bonus_Dagger", "Rating_Attack_Bonus_Range", "Rating_Attack_Bonus_Staff",
	"Rating_Attack_Bonus_Wand", "Rating_Attack_Bonus_Dual", "Rating_Defense", "Rating_Dodge", "Rating_Block",
	"Rating_Block_Bonus_Shield", "Rating_Critical", "Physical_Armor", "Physical_Armor_Bonus_Shield",
	"Magical_Armor", "Resistance_Fire", "Resistance_Water", "Resistance_Lightning", "Resistance_Earth",
	"Resistance_Air", "Damage_Min_Main_Hand", "Damage_Max_Main_Hand", "Damage_Min_Off_Hand",
	"Damage_Max_Off_Hand", "Damage_Bonus_Sword", "Damage_Bonus_Axe", "Damage_Bonus_Mace", "Damage_Bonus_Dagger",
	"Damage_Bonus_Range", "Damage_Bonus_Staff", "Damage_Bonus_Wand", "Damage_Bonus_TwoHand",
	"Damage_Bonus_Stunned", "Damage_Bonus_Sneaking", "Damage_Bonus_Combo", "Damage_Elemental_Min_Main_Hand",
	"Damage_Elemental_Max_Main_Hand", "Damage_Elemental_Type_Main_Hand", "Damage_Elemental_Min_Off_Hand",
	"Damage_Elemental_Max_Off_Hand", "Damage_Elemental_Type_Off_Hand", "Damage_Block_Mitigation",
	"Damage_Crit_Intensification", "Dot_Min_Damage", "Dot_Max_Damage", "Dot_Duration", "Leech_HP", "Leech_MP",
	"Hurt_Resist_Chance", "Hurt_Target_Chance", "Push_Resist_Chance", "Push_Target_Chance",
	"Stun_Resist_Chance", "Stun_Target_Chance", "Stun_Duration", "Fear_Resist_Chance", "Fear_Target_Chance",
	"Fear_Duration", "Slow_Resist_Chance", "Slow_Target_Chance", "Slow_Duration", "Stat_Points",
	"Stat_Strength", "Stat_Dexterity", "Stat_Endurance", "Stat_Energy", "Skill_Points", "Spell_Rating_Attack",
	"Spell_Rating_Attack_Bonus_Fire", "Spell_Rating_Attack_Bonus_Water", "Spell_Rating_Attack_Bonus_Lightning",
	"Spell_Rating_Attack_Bonus_Earth", "Spell_Rating_Attack_Bonus_Air", "Spell_Rating_Dodge",
	"Spell_Rating_Critical", "Spell_Damage_Bonus_Fire", "Spell_Damage_Bonus_Water",
	"Spell_Damage_Bonus_Lightning", "Spell_Damage_Bonus_Earth", "Spell_Damage_Bonus_Air",
	"Spell_Damage_Crit_Intensification", "SnS_Level", "SnS_ManaCost", "SnS_MinDamage", "SnS_MaxDamage",
	"SnS_Duration", "SnS_Dot_Elemental_Type", "SnS_Dot_Min_Damage", "SnS_Dot_Max_Damage", "SnS_Dot_Duration",
	"SnS_Hurt_Target_Chance", "SnS_Push_Target_Chance", "SnS_Stun_Target_Chance", "SnS_Stun_Duration",
	"SnS_Fear_Target_Chance", "SnS_Fear_Duration", "SnS_Slow_Target_Chance", "SnS_Slow_Duration",
	"Potion_HP_Modifier", "Potion_MP_Modifier", "Special_Loot_Max_Potions", "Special_Loot_Gold_Multiplier",
	"Special_Loot_Magical_Chance", "Special_Transmute_Efficiency", "Special_Sneak", "Special_Sneak_Detection",
	"Special_Sneak_Speed", "Menu_Average_Melee_To_Hit", "Menu_Average_Spell_To_Hit",
	"Menu_Melee_Damage_Reduction"
};

// Ids are positions in k_debugNames: 15 is "Level", 18 "ClassID" and 116 "SnS_Level". Each
// ...First id starts a run to which a weapon family or an element index is added, such as 34 +
// family for the attack bonuses.
const zad::s32 k_propLevel = 15;
const zad::s32 k_propClassID = 18;
const zad::s32 k_propSnSLevel = 116;
const zad::s32 k_propRatingAttack = 33;
const zad::s32 k_propAttackBonusFirst = 34;
const zad::s32 k_propAttackBonusDual = 41;
const zad::s32 k_propDamageBonusFirst = 59;
const zad::s32 k_propDamageBonusTwoHand = 66;
const zad::s32 k_propSpellAttackBonusFirst = 103;
const zad::s32 k_propSpellDamageBonusFirst = 110;

bool valid(zad::s32 id)
{
	return id >= 0 && id < CharProperties::k_count;
}

// Sheet arithmetic wraps like the 32-bit registers it was written for, without overflow.
zad::s32 wrapAdd(zad::s32 a, zad::s32 b)
{
	// The unsigned add wraps modulo 2^32 and is converted back, so on two's complement targets
	// 0x7FFFFFFF + 1 gives the lowest s32 value instead of signed overflow.
	return static_cast<zad::s32>(static_cast<zad::u32>(a) + static_cast<zad::u32>(b));
}

// An out-of-range id reads -1, so a family or element offset that runs past the sheet yields -1
// rather than reading out of bounds.
zad::s32 total(const CharProperties::Sheet& sheet, zad::s32 id)
{
	return valid(id) ? sheet.properties[id] : -1;
}

// What a class operation reads for a linear source property.
struct ClassSource
{
	// Filled by _LoadClass for one Apply call only: the instance whose totals are recalculated,
	// the sheet being written, and whether top-level reads come from that sheet.
	CharProperties* owner;
	zad::s32* sheet;
	bool ownValues;
};
} // namespace

CharProperties::CharProperties() : m_owner(nullptr), m_baseRow(-1)
{
	// Every sheet starts at the row 0 defaults, which is the state that counts as "unset" for
	// every property.
	ResetAllProperties();
}

// ---- sheet primitives ---------------------------------------------------------------------

zad::s32 CharProperties::_GetDefault(zad::s32 id)
{
	if (!valid(id))
		return -1;
	const Sheet* defaults = Arrays::CharacterTable::row(0);
	// Without a row 0 every default is 0.
	return defaults ? defaults->properties[id] : 0;
}

// Both a fixed rule and a missing rules row report type 1, so a caller cannot tell them apart from
// a base-only word.
zad::s32 CharProperties::_GetType(zad::s32 id)
{
	const Sheet* rules = Arrays::CharacterTable::row(1);
	if (!valid(id) || !rules || rules->properties[id] == k_ruleFixed)
		return 1;
	return rules->properties[id];
}

namespace
{
// The raw rule word; -1 (fixed) without a rules row.
zad::s32 ruleWord(zad::s32 id)
{
	// Unlike _GetType this keeps -1 for fixed, which the rule tests below depend on.
	const CharProperties::Sheet* rules = Arrays::CharacterTable::row(1);
	return (rules && valid(id)) ? rules->properties[id] : CharProperties::k_ruleFixed;
}
} // namespace

void CharProperties::_ResetProperties(Sheet& sheet)
{
	for (zad::s32 id = 0; id < k_count; ++id)
		sheet.properties[id] = _GetDefault(id);
}

bool CharProperties::_IsPropertySet(const Sheet& sheet, zad::s32 id)
{
	// "Set" means "differs from the default", so a value written equal to the default still counts
	// as unset.
	return valid(id) && sheet.properties[id] != _GetDefault(id);
}

zad::s32 CharProperties::_GetProperty(const Sheet& sheet, zad::s32 id)
{
	return total(sheet, id);
}

void CharProperties::_SetProperty(Sheet& sheet, zad::s32 id, zad::s32 value)
{
	if (valid(id))
		sheet.properties[id] = value;
}

void CharProperties::_AddProperty(Sheet& sheet, zad::s32 id, zad::s32 value)
{
	if (!valid(id))
		return;
	zad::s32& v = sheet.properties[id];
	// Adding onto an unset value replaces it. With a default of -1, adding 5 gives 5, not 4. Later
	// adds wrap-add.
	v = v == _GetDefault(id) ? value : wrapAdd(v, value);
}

void CharProperties::_LoadFromCharTable(Sheet& sheet, zad::s32 row)
{
	const Sheet* source = Arrays::CharacterTable::row(row);
	// A missing row leaves the sheet untouched, which is why the Update callers reset the sheet
	// first.
	if (source)
		std::memcpy(sheet.properties, source->properties, sizeof(sheet.properties));
}

void CharProperties::LoadBaseProperties(zad::s32 row)
{
	// A row the table lacks keeps the previous base sheet and m_baseRow.
	if (!Arrays::CharacterTable::row(row))
		return;
	_LoadFromCharTable(m_base, row);
	m_baseRow = row;
}

void CharProperties::LoadFaeryProperties(zad::s32 row)
{
	// This does not reset first, so properties the row leaves at their default keep earlier
	// values; UpdateFaeryProperties resets before it.
	_LoadFromCharTable(m_faery, row);
}

void CharProperties::LoadFaeryProperties(const char* name)
{
	if (name)
		_LoadFromCharTable(m_faery, Arrays::GetMemberIDByString<Arrays::CharacterTable>(name));
}

// ---- whole sheets -------------------------------------------------------------------------

void CharProperties::ResetAllProperties()
{
	_ResetProperties(m_base);
	_ResetProperties(m_saved);
	_ResetProperties(m_gear);
	_ResetProperties(m_skill);
	_ResetProperties(m_faery);
	_ResetProperties(m_total);
}

// Rule bits are tested in the order sum, first-set, base-and-saved, base-only, so a word with
// several bits follows the first one. A word with none of these bits, such as direct-total alone,
// leaves the total as it is and returns it.
zad::s32 CharProperties::RecalcProperty(zad::s32 id)
{
	if (!valid(id))
		return -1;
	const zad::s32 d = _GetDefault(id);
	const zad::s32 rule = ruleWord(id);
	const zad::s32 b = m_base.properties[id];
	zad::s32& t = m_total.properties[id];
	if (rule == k_ruleFixed)
		t = b;
	else if (rule & k_ruleSum)
	{
		// The default counts only while no sheet sets the property.
		t = d;
		// With default 0, base 10 and gear 5, the total is 15. With default -1, base -1 and gear
		// 5, the total is 5, because the default is dropped once a sheet sets the property.
		const Sheet* const own[5] = {&m_base, &m_saved, &m_gear, &m_skill, &m_faery};
		for (const Sheet* s : own)
			if (s->properties[id] != d)
				t = t == d ? s->properties[id] : wrapAdd(t, s->properties[id]);
		for (const Sheet* s : m_registered)
			if (s->properties[id] != d)
				t = t == d ? s->properties[id] : wrapAdd(t, s->properties[id]);
	}
	else if (rule & k_ruleFirstSet)
	{
		// A set base wins. Otherwise the first non-default value from saved, gear, skill, faery,
		// then the registered sheets in registration order is used, and if none is set the total
		// stays at the default.
		t = b;
		if (b == d)
		{
			const Sheet* const own[4] = {&m_saved, &m_gear, &m_skill, &m_faery};
			bool found = false;
			for (const Sheet* s : own)
				if (!found && s->properties[id] != d)
				{
					t = s->properties[id];
					found = true;
				}
			for (const Sheet* s : m_registered)
				if (!found && s->properties[id] != d)
				{
					t = s->properties[id];
					found = true;
				}
		}
	}
	else if (rule & k_ruleBaseAndSaved)
		t = b == d ? m_saved.properties[id] : wrapAdd(b, m_saved.properties[id]);
	else if (rule & k_ruleBaseOnly)
		t = b;
	return t;
}

void CharProperties::RecalcProperties(bool applyClass)
{
	// The base is rebuilt before the totals, because class operations write the base and read
	// totals through RecalcProperty.
	if (applyClass)
		_ApplyClassToBase();
	// Ids are recalculated in ascending order.
	for (zad::s32 id = 0; id < k_count; ++id)
		RecalcProperty(id);
}

void CharProperties::_ApplyClassToBase()
{
	// Without a known template row the base is not refilled, so the class runs on the current base
	// values.
	if (m_baseRow >= 0 && Arrays::CharacterTable::row(m_baseRow))
	{
		_ResetProperties(m_base);
		_LoadFromCharTable(m_base, m_baseRow);
	}
	// ClassID is read after the refill, so it is the template row's class.
	_LoadClass(m_base, m_base.properties[k_propClassID], false);
}

void CharProperties::UpdateBaseProperties(zad::s32 row)
{
	_ResetProperties(m_base);
	// The row is cleared before loading, so a missing row leaves the base at defaults with no
	// template row.
	m_baseRow = -1;
	LoadBaseProperties(row);
	RecalcProperties(true);
}

void CharProperties::UpdateFaeryProperties(zad::s32 row)
{
	_ResetProperties(m_faery);
	LoadFaeryProperties(row);
	// The class is not rerun here, since a faery change does not touch the base sheet.
	RecalcProperties(false);
}

void CharProperties::UpdateFaeryProperties(const char* name)
{
	_ResetProperties(m_faery);
	LoadFaeryProperties(name);
	RecalcProperties(false);
}

void CharProperties::UpdateSkillProperties()
{
	_ResetProperties(m_skill);
	LoadSkillProperties();
	RecalcProperties(true);
}

void CharProperties::UpdateGearsProperties()
{
	_ResetProperties(m_gear);
	LoadGearsProperties();
	RecalcProperties(true);
}

void CharProperties::UpdateSavedProperties()
{
	_ResetProperties(m_saved);
	LoadSavedProperties();
	RecalcProperties(true);
}

void CharProperties::LoadPropertiesForClassSelect(zad::s32 row)
{
	LoadBaseProperties(row);
	RecalcProperties(true);
}

void CharProperties::LoadSkillProperties()
{
	if (!m_owner)
		return;
	// Only skills with a level above 0 contribute; see _LoadSkill.
	for (zad::s32 i = 0; i < m_owner->GetNumSkillEntries(); ++i)
		_LoadSkill(i);
}

void CharProperties::LoadGearsProperties()
{
	if (!m_owner)
		return;
	for (int s = 0; s < m_owner->GetNumEquipmentSlots(); ++s)
	{
		const ItemInstance* item = m_owner->GetEquippedItem(s);
		if (!item)
			continue;
		// The hand flag routes damage and element bonuses to off-hand properties.
		const bool left = ItemInventory::IsEquipmentSlotLeftHand(s);
		_LoadGearStats(item->GetItemId(), left);
		for (int p = 0; p < item->GetNumPowers(); ++p)
			_LoadGearPower(item->GetPowerId(p), left);
	}
}

// ---- reading and writing from outside ------------------------------------------------------

zad::s32 CharProperties::PROPS_GetInt(zad::s32 id, bool temp) const
{
	// Raw 1280 reads as 5. An id outside the range reads -1 without shifting.
	return valid(id) ? (temp ? s_temp : m_total).properties[id] >> 8 : -1;
}

zad::s32 CharProperties::PROPS_GetIntWithBonus(zad::s32 id, bool temp) const
{
	zad::s32 value = PROPS_GetInt(id, temp);
	// The bonuses are raw and are shifted the same way before being added.
	if (id == k_propRatingAttack)
		value = wrapAdd(value, PROPS_GetBonusAttackRating(false) >> 8);
	else if (id == 55 || id == 56)
		value = wrapAdd(value, PROPS_GetBonusDamage(false) >> 8);
	else if (id == 57 || id == 58)
		value = wrapAdd(value, PROPS_GetBonusDamage(true) >> 8);
	return value;
}

zad::s32 CharProperties::_WeaponBonus(bool offHand, zad::s32 firstKindProp, zad::s32 extraProp, bool extra) const
{
	// Slots 1 and 2 are read as the main-hand and off-hand slots.
	const ItemInstance* item = m_owner ? m_owner->GetEquippedItem(offHand ? 2 : 1) : nullptr;
	const Structs::Item* row = item ? item->GetItem() : nullptr;
	if (!row || row->weaponFamily == -1)
		return 0;
	// With weaponFamily 2 and firstKindProp 34 this reads total property 36.
	const zad::s32 bonus = total(m_total, firstKindProp + row->weaponFamily);
	return extra ? wrapAdd(bonus, m_total.properties[extraProp]) : bonus;
}

zad::s32 CharProperties::PROPS_GetBonusAttackRating(bool offHand) const
{
	return _WeaponBonus(offHand, k_propAttackBonusFirst, k_propAttackBonusDual, m_owner && m_owner->IsDualWielding());
}

zad::s32 CharProperties::PROPS_GetBonusDamage(bool offHand) const
{
	return _WeaponBonus(offHand, k_propDamageBonusFirst, k_propDamageBonusTwoHand, m_owner && m_owner->HasTwoHander());
}

zad::s32 CharProperties::PROPS_GetMagicToHit() const
{
	const zad::s32 element = m_owner ? m_owner->GetFaeryElement() : -1;
	// Without an owner or a faery element, the raw base 19200 is returned with no element bonus.
	if (element == -1)
		return 19200;
	return wrapAdd(19200, total(m_total, k_propSpellAttackBonusFirst + element));
}

zad::s32 CharProperties::PROPS_GetMagicDamageBonus() const
{
	const zad::s32 element = m_owner ? m_owner->GetFaeryElement() : -1;
	return element == -1 ? 0 : total(m_total, k_propSpellDamageBonusFirst + element);
}

bool CharProperties::PROPS_IsBonus(zad::s32 id) const
{
	// Only gear, skill and faery count; saved and registered sheets are not consulted.
	return _IsPropertySet(m_gear, id) || _IsPropertySet(m_skill, id) || _IsPropertySet(m_faery, id);
}

void CharProperties::PROPS_Add(zad::s32 id, zad::s32 delta)
{
	if (!valid(id))
		return;
	const zad::s32 rule = ruleWord(id);
	if (rule == k_ruleFixed)
		return;
	// The base-and-saved bit is tested first. The saved value is wrap-added to directly, even when
	// it is the default, and then only this property is recalculated.
	if (rule & k_ruleBaseAndSaved)
	{
		m_saved.properties[id] = wrapAdd(m_saved.properties[id], delta);
		RecalcProperty(id);
	}
	else if (rule & k_ruleDirectTotal)
		m_total.properties[id] = wrapAdd(m_total.properties[id], delta);
}

void CharProperties::PROPS_Set(zad::s32 id, zad::s32 value)
{
	if (!valid(id))
		return;
	const zad::s32 rule = ruleWord(id);
	if (rule == k_ruleFixed)
		return;
	if (rule & k_ruleBaseAndSaved)
	{
		// As in PROPS_Add: saved then recalculate, or a direct write to the total.
		m_saved.properties[id] = value;
		RecalcProperty(id);
	}
	else if (rule & k_ruleDirectTotal)
		m_total.properties[id] = value;
}

bool CharProperties::PROPS_IsSheetRegistered(const Sheet* sheet) const
{
	if (!sheet)
		return false;
	for (const Sheet* s : m_registered)
		if (s == sheet)
			return true;
	return false;
}

void CharProperties::PROPS_RegisterSheet(Sheet* sheet)
{
	if (!sheet)
		return;
	// Only the pointer is kept: the caller owns the sheet and must unregister it before it is
	// destroyed. Duplicates are allowed, so a sheet registered twice adds twice in sum rules.
	m_registered.push_back(sheet);
	RecalcProperties(true);
}

void CharProperties::PROPS_UnRegisterSheet(Sheet* sheet)
{
	if (!sheet)
		return;
	// Every copy of the pointer is removed, and the order of the others is kept.
	std::vector<Sheet*> kept;
	for (Sheet* s : m_registered)
		if (s != sheet)
			kept.push_back(s);
	m_registered.swap(kept);
	RecalcProperties(true);
}

void CharProperties::_RunClassOnTemp(zad::s32 row)
{
	Arrays::ClassTable::Apply(row, s_temp.properties, nullptr, nullptr);
}

void CharProperties::PROPS_ApplyClassToTempSheet(zad::s32 row)
{
	_RunClassOnTemp(row);
}

const char* CharProperties::DBG_PROPS_GetName(zad::s32 id)
{
	return valid(id) ? k_debugNames[id] : "???";
}

// ---- class operations ----------------------------------------------------------------------

void CharProperties::_LoadClass(Sheet& sheet, zad::s32 row, bool ownValues)
{
	// The sheet is matched by address, not by content.
	if (&sheet == &s_temp)
	{
		// The temporary sheet always reads its own values.
		_RunClassOnTemp(row);
		return;
	}
	// The context lives on this stack frame for the duration of Apply only.
	ClassSource source{this, sheet.properties, ownValues};
	Arrays::ClassTable::Apply(
		row, sheet.properties,
		[](void* context, zad::s32 property, bool nested) -> zad::s32 {
			ClassSource& s = *static_cast<ClassSource*>(context);
			// Groups always run with ownValues false.
			if (s.ownValues && !nested)
				return s.sheet[property];
			// This writes m_total for that property as a side effect and returns the new total.
			return s.owner->RecalcProperty(property);
		},
		&source);
}

// ---- gear, skills ------------------------------------------------------------------------

void CharProperties::_LoadGearStats(zad::s32 itemId, bool leftHand)
{
	const Structs::Item* item = Arrays::ItemTable::row(itemId);
	if (!item)
		return;
	zad::s32 first = -1, second = -1;
	// Item types choose which properties the two stat values raise. Type 3 follows the hand, type
	// 4 raises property 47 and then 44 with the second value, and types 5 to 8 and 10 raise 47
	// only. Other types add nothing.
	switch (item->itemType)
	{
	case 0:
	case 2:
		first = 55;
		second = 56;
		break;
	case 1:
		first = 57;
		second = 58;
		break;
	case 3:
		first = leftHand ? 57 : 55;
		second = leftHand ? 58 : 56;
		break;
	case 4:
		first = 47;
		second = 44;
		break;
	case 5:
	case 6:
	case 7:
	case 8:
	case 10:
		first = 47;
		break;
	default:
		return;
	}
	// Adding, not setting, lets several items raise the same property.
	_AddProperty(m_gear, first, item->statValue1);
	if (second >= 0)
		_AddProperty(m_gear, second, item->statValue2);
}

void CharProperties::_LoadGearPower(zad::s32 powerRow, bool leftHand)
{
	const Structs::ItemPowerRef* power = Arrays::ItemPowerTable::row(powerRow);
	if (!power)
		return;
	// Properties raised by each bonus code; -1 ends a list.
	static const zad::s32 k_targets[39][5] = {
		{97, 98, 99, 100, -1}, {97, -1}, {98, -1}, {99, -1}, {100, -1}, {26, -1}, {30, -1},
		{-1} /* 7 */, {-1} /* 8 */, {-1} /* 9 */, {27, -1}, {31, -1}, {28, -1}, {32, -1}, {46, -1}, {43, -1},
		{44, -1}, {47, -1}, {-1} /* 18 */, {33, -1}, {42, -1}, {50, -1}, {53, -1}, {51, -1}, {54, -1}, {52, -1},
		{50, 53, 51, 54, 52}, {81, -1}, {82, -1}, {109, -1}, {102, -1}, {110, 113, 111, 114, 112}, {114, -1},
		{111, -1}, {112, -1}, {113, -1}, {110, -1}, {136, -1}, {137, -1}};
	// Codes 7, 8, 9 and 18 depend on the hand and are handled in the switch, and their table rows
	// are placeholders. Other codes use their table row. For example, code 26 adds the amount to
	// each of 50, 53, 51, 54 and 52.
	for (zad::u32 i = 0; i < power->bonuses.count; ++i)
	{
		const zad::s32 code = power->bonuses[i].bonusKind;
		const zad::s32 amount = power->bonuses[i].amount;
		switch (code)
		{
		case 7:
			_AddProperty(m_gear, leftHand ? 73 : 70, amount);
			continue;
		case 8:
			_AddProperty(m_gear, leftHand ? 74 : 71, amount);
			continue;
		case 9:
			// The element type is replaced, not added.
			_SetProperty(m_gear, leftHand ? 75 : 72, amount);
			continue;
		case 18:
			_AddProperty(m_gear, leftHand ? 57 : 55, amount);
			_AddProperty(m_gear, leftHand ? 58 : 56, amount);
			continue;
		default:
			break;
		}
		// Codes outside the table's 39 rows are skipped.
		if (code < 0 || code > 38)
			continue;
		// A row ends at its first -1 or after five entries.
		for (int t = 0; t < 5 && k_targets[code][t] != -1; ++t)
			_AddProperty(m_gear, k_targets[code][t], amount);
	}
}

void CharProperties::_LoadSkill(zad::s32 index)
{
	if (!m_owner)
		return;
	const zad::s32 level = m_owner->GetSkillLevel(index);
	const Structs::Skill* skill = m_owner->GetCharSkill(index);
	if (level <= 0 || !skill)
		return;
	// The total's SnS_Level ends as the level of the last skill loaded, until a recalculation
	// under its rule overwrites it.
	m_total.properties[k_propSnSLevel] = static_cast<zad::s32>(static_cast<zad::u32>(level) << 8);
	_LoadClass(m_skill, skill->levelClassRow, false);
}

void CharProperties::_LoadSkillLevelTemp(zad::s32 index, zad::s32 skillLevel, zad::s32 characterLevel)
{
	// Reset before the skill check, so a missing skill leaves the scratch sheet at defaults.
	_ResetProperties(s_temp);
	const Structs::Skill* skill = m_owner ? m_owner->GetCharSkill(index) : nullptr;
	if (!skill)
		return;
	const zad::s32 skillRaw = static_cast<zad::s32>(static_cast<zad::u32>(skillLevel) << 8);
	const zad::s32 levelRaw = static_cast<zad::s32>(static_cast<zad::u32>(characterLevel) << 8);
	// For a plain skill, the levels are written first so that both class rows read them.
	if (std::strcmp(skill->shapeName.c_str(), "__summon__") != 0)
	{
		s_temp.properties[k_propLevel] = levelRaw;
		s_temp.properties[k_propSnSLevel] = skillRaw;
		_RunClassOnTemp(skill->levelClassRow);
		_RunClassOnTemp(skill->classRow);
		return;
	}
	// For a summon, the sheet starts from the summoned character's row. Its ClassID is read after
	// the skill class runs, and the character level is written only then, so the skill class sees
	// the row's own level.
	_LoadFromCharTable(s_temp, Arrays::GetMemberIDByString<Arrays::CharacterTable>(skill->summonName.c_str()));
	s_temp.properties[k_propSnSLevel] = skillRaw;
	_RunClassOnTemp(skill->classRow);
	const zad::s32 classRow = s_temp.properties[k_propClassID];
	s_temp.properties[k_propLevel] = levelRaw;
	_RunClassOnTemp(classRow);
}

// ---- names file ------------------------------------------------------------------------

void CharProperties::LoadPropNamesFromBytes(const zad::u8* bytes, zad::u64 size)
{
	// Null bytes are read as size 0, so the count read fails and nothing is added.
	data::DataReader in(bytes, bytes ? size : 0, k_namesFile);
	const zad::s32 count = in.get<zad::s32>();
	if (in.failed() || count <= 0)
		return;
	// Each name takes at least its 4-byte length.
	if (count > k_maxNames || !in.count(static_cast<zad::u32>(count), 4))
	{
		zad::os::Printer::log("[Characters] property names file: count beyond its bytes, nothing read", k_namesFile,
							  zad::ELL_WARNING);
		return;
	}
	for (zad::s32 i = 0; i < count; ++i)
	{
		const zad::u32 length = in.get<zad::u32>();
		// A failed length read and a short take both end the loop. Names read before it stay in
		// the list.
		const zad::u8* text = in.failed() ? nullptr : in.take(length);
		if (!text)
		{
			zad::os::Printer::log("[Characters] property names file: a name runs past the end, reading stopped",
								  k_namesFile, zad::ELL_WARNING);
			return;
		}
		// Names are appended, so a second load adds after the first and its ids are shifted by the
		// earlier count.
		s_propNames.push_back(std::string(reinterpret_cast<const char*>(text), length));
	}
}

void CharProperties::LoadPropNames(const char* file, FileSystemBase* files)
{
	if (!files)
		files = GetGameShell() ? GetGameShell()->GetFileSystem() : nullptr;
	IFileStream* stream = (files && file) ? files->openResource(file) : nullptr;
	if (!stream)
		return;
	zad::u64 size = 0;
	zad::u8* bytes = data::readWholeStream(stream, size);
	// The stream is closed before parsing. The buffer from readWholeStream is freed after parsing.
	files->closeFile(stream);
	LoadPropNamesFromBytes(bytes, size);
	GameFree(bytes);
}

zad::s32 CharProperties::GetPropIDFromName(const char* name)
{
	// An empty list triggers a load, so when the file is missing every lookup tries to load it
	// again.
	if (s_propNames.empty())
		LoadPropNames(k_namesFile);
	if (!name)
		return -1;
	// Matching ignores case and the first match wins; the id is the name's position in the file.
	for (size_t i = 0; i < s_propNames.size(); ++i)
		if (strcasecmp(s_propNames[i].c_str(), name) == 0)
			return static_cast<zad::s32>(i);
	return -1;
}

const char* CharProperties::GetNameFromPropID(zad::s32 id)
{
	if (s_propNames.empty())
		LoadPropNames(k_namesFile);
	if (id < 0 || static_cast<size_t>(id) >= s_propNames.size())
		return nullptr;
	return s_propNames[static_cast<size_t>(id)].c_str();
}

void CharProperties::UnLoadPropNames()
{
	s_propNames.clear();
	// This releases the memory; the next lookup loads the file again.
	s_propNames.shrink_to_fit();
}
