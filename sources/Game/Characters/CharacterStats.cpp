// Hit points, mana, stat points, experience and levels: properties of the total sheet, changed
// through each property's rule.
#include "Character.h"

#include "GameRules.h"
#include "StringManager.h"

#include <algorithm>

namespace
{
const zad::s32 k_level = 15;
const zad::s32 k_xp = 22;
const zad::s32 k_maxXP = 23;
const zad::s32 k_hp = 25;
const zad::s32 k_maxHP = 26;
const zad::s32 k_regenHP = 27;
const zad::s32 k_combatRegenHP = 28;
const zad::s32 k_mp = 29;
const zad::s32 k_maxMP = 30;
const zad::s32 k_regenMP = 31;
const zad::s32 k_combatRegenMP = 32;
const zad::s32 k_statPoints = 96;
} // namespace

Character::Character()
	: m_kind(k_kindOther), m_dead(false), m_moving(false), m_combo(0),
	  m_hitWithMelee(false), m_hitWithSpellOrSkill(false), m_skillsDirty(false), m_faeryId(0),
	  m_faeryCharacter(nullptr)
{
	CharProperties::SetCharacter(this);
	_InitActor();
}

// Current over maximum hit points, so 30 of 120 gives 0.25. A zero maximum gives 0 rather than a
// division by zero, and values above the maximum give more than 1.
float Character::GetHPPercent() const
{
	const zad::s32 maximum = PROPS_GetRaw(k_maxHP);
	return maximum != 0 ? static_cast<float>(PROPS_GetRaw(k_hp)) / static_cast<float>(maximum) : 0.0f;
}

float Character::GetMPPercent() const
{
	const zad::s32 maximum = PROPS_GetRaw(k_maxMP);
	return maximum != 0 ? static_cast<float>(PROPS_GetRaw(k_mp)) / static_cast<float>(maximum) : 0.0f;
}

// Mana is spent only when the whole cost is there: with 20 mana, a cost of 25 fails and nothing is
// taken. The GOD_MANA saved option makes every cost succeed without spending, and each real spend
// marks the skills dirty.
bool Character::UseMana(zad::s32 amount)
{
	if (GameRules::IsSavedOptionOn("GOD_MANA"))
		return true;
	if (PROPS_GetRaw(k_mp) < amount)
		return false;
	PROPS_Add(k_mp, -amount);
	m_skillsDirty = true;
	return true;
}

// Works in 64 bits so that the sum cannot overflow. For example, 80 of 100 with an amount of 30
// adds only 20.
void Character::_Regen(zad::s32 current, zad::s32 maximum, zad::s32 amount)
{
	const zad::s64 cur = PROPS_GetRaw(current);
	const zad::s64 max = PROPS_GetRaw(maximum);
	// A negative amount means the whole maximum; a character above it is not lowered.
	zad::s64 add = amount < 0 ? max : amount;
	if (cur + add > max)
		add = std::min(add, max - cur);
	if (add > 0)
		PROPS_Add(current, static_cast<zad::s32>(add));
}

void Character::RegenHP(zad::s32 amount)
{
	_Regen(k_hp, k_maxHP, amount);
}

void Character::RegenMP(zad::s32 amount)
{
	_Regen(k_mp, k_maxMP, amount);
}

void Character::ValidateHPMP()
{
	PROPS_Set(k_hp, std::min(PROPS_GetRaw(k_hp), PROPS_GetRaw(k_maxHP)));
	PROPS_Set(k_mp, std::min(PROPS_GetRaw(k_mp), PROPS_GetRaw(k_maxMP)));
}

// One regeneration step, with its amounts read from either the combat or the out-of-combat regen
// properties. A negative regen value refills fully, through _Regen's rule.
void Character::RegenTick(bool inCombat)
{
	_Regen(k_hp, k_maxHP, PROPS_GetRaw(inCombat ? k_combatRegenHP : k_regenHP));
	_Regen(k_mp, k_maxMP, PROPS_GetRaw(inCombat ? k_combatRegenMP : k_regenMP));
}

// Spends one stat point on the given property, recomputes the base properties and saves. With no
// points left, nothing changes and nothing is saved.
void Character::_IncStat(zad::s32 id)
{
	if (PROPS_GetInt(k_statPoints) <= 0)
		return;
	PROPS_AddInt(k_statPoints, -1);
	PROPS_AddInt(id, 1);
	UpdateBaseProperties(GetBaseRow());
	GameRules::SaveGame();
}

// Non-players gain nothing. The amount is scaled by XPFactor in 1/256 steps, so 100 with a factor
// of 384 adds 150. Reaching maxXP gives exactly one level, and LevelUp clears experience to 0, so
// any excess is lost.
void Character::GiveXP(zad::s32 amount)
{
	if (!IsPlayer())
		return;
	PROPS_Add(k_xp, static_cast<zad::s32>((static_cast<zad::s64>(amount) * GameRules::XPFactor()) >> 8));
	if (PROPS_GetRaw(k_xp) < PROPS_GetRaw(k_maxXP))
		return;
	LevelUp();
	// Only at the level cap is experience still above the threshold.
	if (PROPS_GetRaw(k_xp) > PROPS_GetRaw(k_maxXP))
		PROPS_Set(k_xp, PROPS_GetRaw(k_maxXP));
}

// Does nothing at k_maxLevel or above. Hit points and mana are refilled (-1 means the whole
// maximum) only after the base properties are recomputed, so the refill is measured against the
// maxima read at that point.
void Character::LevelUp()
{
	if (PROPS_GetInt(k_level) > k_maxLevel - 1)
		return;
	PROPS_AddInt(k_level, 1);
	PROPS_SetInt(k_xp, 0);
	UpdateBaseProperties(GetBaseRow());
	RegenHP(-1);
	RegenMP(-1);
	GameRules::SaveGame();
	if (!IsPlayer())
		return;
	ShowLevelUp();
	GameRules::SetLevelUpPending(true);
	GameRules::SetTutorialFlag(7, true);
	const int level = PROPS_GetInt(k_level);
	if (level == 2)
	{
		GameRules::SetTutorialFlag(0, true);
		GameRules::SetTutorialFlag(5, true);
	}
	// Level 10 unlocks trophy 0, 20 trophies 1 and 0, ... 50 trophies 4 down to 0.
	if (level % 10 == 0 && level >= 10 && level <= k_maxLevel)
		for (int t = level / 10 - 1; t >= 0; --t)
			GameRules::UnlockTrophy(t);
}

namespace
{
std::string formatReward(int textId, int value)
{
	std::string text;
	StringManager* const strings = GameRules::GetStrings();
	if (strings)
		strings->parse(text, strings->getString(textId), value);
	return text;
}
} // namespace

// The amount is shifted down by 8 before display, so 1280 shows as 5. A null character shows
// nothing.
void Character::F_ApplyScrollingCombatTextXP(Character* character, zad::s32 amount, const char* style, zad::u32 argb)
{
	if (character)
		character->ShowScrollingText(style, formatReward(8322, amount >> 8), argb);
}

void Character::F_ApplyScrollingCombatTextGold(Character* character, zad::s32 gold)
{
	if (character)
		character->ShowScrollingText("anim_reward_gold", formatReward(20481, gold), 0xFFFFFF00u);
}
