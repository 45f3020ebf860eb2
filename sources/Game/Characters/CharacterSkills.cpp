// Skills in shortcut slots and the five faeries: which design rows apply, per-entry levels and
// states, learning, binding, usability, switching and levelling.
#include "Character.h"

#include "GameRules.h"
#include "Savegame.h"

#include <algorithm>

namespace
{
const zad::s32 k_level = 15;
const zad::s32 k_skillTree = 20;
const zad::s32 k_faeryList = 21;
const zad::s32 k_skillPoints = 101;
const zad::s32 k_snsLevel = 116;
const zad::s32 k_snsManaCost = 117;
const zad::s32 k_maxPotions = 135;
const zad::s32 k_sneak = 139;
// attackFlags bit: IsSkillUsable refuses such a skill unless the character dual wields.
const zad::u32 k_needsDualWield = 0x1000000;
// attackFlags bit that CancelSneaking looks for in the skill list.
const zad::u32 k_sneakSkill = 0x2000000;
// Slot value meaning unbound, the same 255 the "SKIL" loader skips.
const zad::u8 k_noSlot = 255;
// skillType of a passive skill: it cannot go into a slot, and raising it recomputes skill
// properties.
const zad::s32 k_passive = 3;
} // namespace

// ---- skills -------------------------------------------------------------------------------

zad::s32 Character::GetCharSkillListId() const
{
	// Falls back to list row 0 when the property names no existing row.
	const zad::s32 row = PROPS_GetRaw(k_skillTree);
	return Arrays::SkillListTable::row(row) ? row : 0;
}

const Structs::SkillList* Character::GetCharSkillList() const
{
	return Arrays::SkillListTable::row(GetCharSkillListId());
}

const Structs::Skill* Character::GetCharSkill(int i) const
{
	const Structs::SkillList* list = GetCharSkillList();
	if (!list || i < 0 || static_cast<zad::u32>(i) >= list->skills.count)
		return nullptr;
	return Arrays::SkillTable::row(list->skills[static_cast<zad::u32>(i)]);
}

int Character::GetSkillLevel(int i) const
{
	return (i >= 0 && i < GetNumSkillEntries()) ? m_skills[static_cast<size_t>(i)].level : 0;
}

// Only the low byte of the slot is used, so 256 finds slot 0's binding.
int Character::GetSkillInSlot(int slot) const
{
	const auto it = m_shortcuts.find(static_cast<zad::u8>(slot & 0xFF));
	return it == m_shortcuts.end() ? -1 : it->second;
}

// Keeps m_shortcuts and each entry's slot field in step. The skill in the target slot is marked
// unbound first, then the entry's previous slot key is erased. Example: skill 3 in slot 1, bound
// to slot 2, leaves key 2 → 3, entry 3 with slot 2 and no key 1. A negative entry only unbinds.
void Character::SetSkillInSlot(int slot, int entry)
{
	if (slot < 0)
		return;
	const zad::u8 key = static_cast<zad::u8>(slot & 0xFF);
	const auto held = m_shortcuts.find(key);
	if (held != m_shortcuts.end() && held->second >= 0 && held->second < GetNumSkillEntries())
		m_skills[static_cast<size_t>(held->second)].slot = k_noSlot;
	if (entry < 0)
	{
		m_shortcuts.erase(key);
		return;
	}
	if (entry >= GetNumSkillEntries())
		return;
	SkillEntry& e = m_skills[static_cast<size_t>(entry)];
	m_shortcuts.erase(e.slot);
	m_shortcuts[key] = entry;
	e.slot = key;
}

bool Character::IsSkillAvailable(int i) const
{
	const Structs::Skill* skill = GetCharSkill(i);
	return skill && PROPS_GetInt(k_level) >= skill->requiredLevel;
}

bool Character::IsSkillEquippable(int i) const
{
	const Structs::Skill* skill = GetCharSkill(i);
	// IsSkillAvailable is tested first, so skill is not null when dereferenced.
	return IsSkillAvailable(i) && skill->skillType != k_passive && GetSkillLevel(i) > 0;
}

bool Character::IsSkillUsable(int i) const
{
	if (i < 0 || i >= GetNumSkillEntries())
		return false;
	const Structs::Skill* skill = GetCharSkill(i);
	if (skill && (skill->attackFlags & k_needsDualWield) && !IsDualWielding())
		return false;
	if (!CTRLIsAllowed())
		return false;
	// The usable flag comes from UpdateSkills, which runs only for skills in slots.
	return m_skills[static_cast<size_t>(i)].usable != 0;
}

// Spends one skill point and needs the required level and a level below the maximum. The potion
// cap is recomputed and never goes below 0: property 3 with -5 extra gives 0. Every raise saves
// the game, and reaching the maximum unlocks trophy 26.
void Character::IncSkill(int i)
{
	const Structs::Skill* skill = GetCharSkill(i);
	if (!skill || i >= GetNumSkillEntries())
		return;
	SkillEntry& e = m_skills[static_cast<size_t>(i)];
	if (PROPS_GetInt(k_skillPoints) < 1 || PROPS_GetInt(k_level) < skill->requiredLevel || e.level >= k_maxSkillLevel)
		return;
	PROPS_AddInt(k_skillPoints, -1);
	++e.level;
	if (skill->skillType == k_passive)
		UpdateSkillProperties();
	SetPotionCap(std::max(0, PROPS_GetInt(k_maxPotions) + GameRules::ExtraPotions()));
	AI_SetSkills();
	GameRules::SaveGame();
	if (e.level == k_maxSkillLevel)
		GameRules::UnlockTrophy(26);
}

// Each slotted skill reuses the shared s_temp sheet. It holds the character level and the skill
// level in 8-bit fixed point (level 3 → 768). The skill's class row is applied, and the resulting
// mana cost decides usability.
void Character::UpdateSkills()
{
	for (const auto& pair : m_shortcuts)
	{
		const int entry = pair.second;
		const Structs::Skill* skill = GetCharSkill(entry);
		s_temp.properties[k_level] = PROPS_GetRaw(k_level);
		s_temp.properties[k_snsLevel] = static_cast<zad::s32>(static_cast<zad::u32>(GetSkillLevel(entry)) << 8);
		if (skill)
			PROPS_ApplyClassToTempSheet(skill->classRow);
		if (entry >= 0 && entry < GetNumSkillEntries())
			m_skills[static_cast<size_t>(entry)].usable = HasMana(s_temp.properties[k_snsManaCost]) ? 1 : 0;
	}
}

// m_skills is sized from the skill list before loading, because the loader accepts only a matching
// count. A game with no slots after loading binds entry 0 to slot 0. It then raises that entry
// through IncSkill if its level is 0, which needs a skill point.
void Character::LoadSkills()
{
	if (m_skills.empty())
	{
		const Structs::SkillList* list = GetCharSkillList();
		const zad::u32 n = list ? list->skills.count : 0;
		m_skills.assign(n, SkillEntry{0, k_noSlot, 0});
	}
	if (Savegame* slot = GameRules::GetSlotFile())
		slot->load("SKIL", &Character::__LoadSkills, &Character::__SaveSkills, this);
	if (m_shortcuts.empty())
	{
		SetSkillInSlot(0, 0);
		if (GetNumSkillEntries() > 0 && m_skills[0].level == 0)
			IncSkill(0);
	}
}

// Only while the sneak property is above 0. The first listed skill with the sneak flag is
// cancelled.
void Character::CancelSneaking()
{
	if (PROPS_GetRaw(k_sneak) <= 0)
		return;
	const Structs::SkillList* list = GetCharSkillList();
	for (zad::u32 i = 0; list && i < list->skills.count; ++i)
	{
		const Structs::Skill* skill = Arrays::SkillTable::row(list->skills[i]);
		if (skill && (skill->attackFlags & k_sneakSkill))
		{
			AI_CancelSkill(static_cast<int>(i));
			return;
		}
	}
}

// ---- faeries ------------------------------------------------------------------------------

zad::s32 Character::GetCharFaeryListId() const
{
	const zad::s32 row = PROPS_GetRaw(k_faeryList);
	return Arrays::FaeryListTable::row(row) ? row : 0;
}

const Structs::FaeryList* Character::GetCharFaeryList() const
{
	return Arrays::FaeryListTable::row(GetCharFaeryListId());
}

const Structs::Faery* Character::GetCharFaery(int slot) const
{
	const Structs::FaeryList* list = GetCharFaeryList();
	if (!list || slot < 0 || static_cast<zad::u32>(slot) >= list->faeries.count)
		return nullptr;
	return Arrays::FaeryTable::row(list->faeries[static_cast<zad::u32>(slot)]);
}

int Character::GetFaeryLevel(int slot) const
{
	return (slot >= 0 && slot < static_cast<int>(m_faeries.size())) ? m_faeries[static_cast<size_t>(slot)].level : 0;
}

// -1 when the current faery has no design row.
zad::s32 Character::GetFaeryElement() const
{
	const Structs::Faery* faery = GetCharFaery(m_faeryId);
	return faery ? faery->element : -1;
}

namespace
{
// The highest level a faery can reach: one spell per level; unbounded without a row.
zad::s32 maxFaeryLevel(const Structs::Faery* faery)
{
	// 0 with no row or no spells; otherwise the last spell index, capped at the s16 maximum.
	if (!faery || faery->spellsByLevel.count == 0)
		return 0;
	return static_cast<zad::s32>(std::min<zad::u32>(faery->spellsByLevel.count - 1, 32767));
}
} // namespace

// The spell is the faery's entry at its current level; an out-of-range level gives null.
const Structs::FaerySpell* Character::GetCharFaerySpell(int slot) const
{
	const Structs::Faery* faery = GetCharFaery(slot);
	const int level = GetFaeryLevel(slot);
	if (!faery || level < 0 || static_cast<zad::u32>(level) >= faery->spellsByLevel.count)
		return nullptr;
	return Arrays::FaerySpellTable::row(faery->spellsByLevel[static_cast<zad::u32>(level)]);
}

bool Character::IsFaeryUnlocked(int slot) const
{
	if (slot < 0 || slot >= static_cast<int>(m_faeries.size()))
		return false;
	// The saved "AllFaeries" option unlocks every slot; otherwise state 1 means unlocked.
	return GameRules::IsSavedOptionOn("AllFaeries") || m_faeries[static_cast<size_t>(slot)].state == 1;
}

void Character::SetFaeryState(int slot, int state)
{
	if (slot < 0 || slot >= static_cast<int>(m_faeries.size()))
		return;
	FaeryEntry& e = m_faeries[static_cast<size_t>(slot)];
	// Unlocking slot 1 sets tutorial flag 3 and trophy 17. Unlocking slots 2 to 4 gives trophies
	// 18 to 20. Slot 0 gives none.
	if (slot == 1 && state == 1)
	{
		GameRules::SetTutorialFlag(3, true);
		e.state = 1;
		GameRules::UnlockTrophy(17);
		return;
	}
	e.state = static_cast<zad::s16>(state);
	if (state == 1 && slot >= 2 && slot <= 4)
		GameRules::UnlockTrophy(16 + slot);
}

// The slot is taken even without a design row; the properties are then updated with -1.
void Character::ChangeFaery(int slot)
{
	if (slot < 0 || slot >= static_cast<int>(m_faeries.size()))
		return;
	m_faeryId = slot;
	const Structs::Faery* faery = GetCharFaery(slot);
	if (faery)
		UpdateFaeryProperties(faery->propertiesName.c_str());
	else
		UpdateFaeryProperties(-1);
	// The companion takes the look of the new faery's element, with its animation set.
	if (m_faeryCharacter)
	{
		m_faeryCharacter->SetRenderObject(m_faeryCharacter->GetCharModelName(), nullptr, true);
		// If the companion's new model fails the check, it leaves the level and the pointer is
		// cleared, so later calls skip it.
		if (!m_faeryCharacter->_CheckModel("Character left out of the level"))
		{
			m_faeryCharacter->_LeaveOut();
			m_faeryCharacter = nullptr;
			return;
		}
		m_faeryCharacter->ANIM_AddSetToRenderObject();
	}
}

void Character::IncFaeryLevel(int slot)
{
	if (slot < 0 || slot >= static_cast<int>(m_faeries.size()))
		return;
	FaeryEntry& e = m_faeries[static_cast<size_t>(slot)];
	const Structs::Faery* faery = GetCharFaery(slot);
	// Capped at the spell count only with a design row; without one the s16 guard is the only
	// limit.
	if (faery && e.level >= maxFaeryLevel(faery))
		return;
	if (e.level < 32767)
		++e.level;
	// Properties change at once only for the current faery; others apply theirs on ChangeFaery.
	if (slot == m_faeryId && faery)
		UpdateFaeryProperties(faery->propertiesName.c_str());
	// Trophy 21 needs every faery above level 0; it is checked on every raise.
	bool all = true;
	for (const FaeryEntry& f : m_faeries)
		all = all && f.level != 0;
	if (all)
		GameRules::UnlockTrophy(21);
}

void Character::IncAllFaeriesLevel()
{
	for (int slot = 0; slot < static_cast<int>(m_faeries.size()); ++slot)
		IncFaeryLevel(slot);
}

bool Character::IsCastingPossible()
{
	if (AI_GetSpellCooldown() > 0 || !CTRLIsAllowed())
		return false;
	const Structs::FaerySpell* spell = GetCharFaerySpell(m_faeryId);
	if (!spell)
		return false;
	// Applying the spell class overwrites the shared s_temp sheet before the mana cost is read.
	PROPS_ApplyClassToTempSheet(spell->spellClass);
	return HasMana(s_temp.properties[k_snsManaCost]);
}

void Character::LoadFaeries()
{
	// Sized to k_numFaeries before loading, because "SPEL" entries load only when the counts
	// match.
	if (m_faeries.empty())
		m_faeries.assign(k_numFaeries, FaeryEntry{0, 0});
	if (Savegame* slot = GameRules::GetSlotFile())
		slot->load("SPEL", &Character::__LoadFaeries, &Character::__SaveFaeries, this);
}
