/*
 * Holds the single installed IGameRules pointer and forwards each GameRules shorthand to it. When
 * nothing is installed, each shorthand gives a neutral answer: false, 0, null or -1, and 256 for
 * the difficulty factors. SetGameRules only stores the pointer, so the caller keeps ownership and
 * must keep the object alive while the shorthands may run.
 */
#include "GameRules.h"

#include "Arrays.h"

namespace
{
// Not owned; null until SetGameRules is called, and it can be reset to null.
IGameRules* s_rules = nullptr;
}

IGameRules* GetGameRules()
{
	return s_rules;
}

void SetGameRules(IGameRules* rules)
{
	// Replaces any earlier rules without deleting them.
	s_rules = rules;
}

namespace GameRules
{
void UnlockTrophy(int trophy)
{
	if (s_rules)
		s_rules->UnlockTrophy(trophy);
}

bool IsSavedOptionOn(const char* name)
{
	return s_rules && s_rules->IsSavedOptionOn(name);
}

int GetSavedOption(const char* name)
{
	return s_rules ? s_rules->GetSavedOption(name) : 0;
}

Savegame* GetSlotFile()
{
	return s_rules ? s_rules->GetSlotFile() : nullptr;
}

void SaveGame()
{
	if (s_rules)
		s_rules->SaveGame();
}

StringManager* GetStrings()
{
	return s_rules ? s_rules->GetStringManager() : nullptr;
}

bool GetTutorialFlag(int flag)
{
	return s_rules && s_rules->GetTutorialFlag(flag);
}

void SetTutorialFlag(int flag, bool on)
{
	if (s_rules)
		s_rules->SetTutorialFlag(flag, on);
}

bool IsTouchCheatOn()
{
	return s_rules && s_rules->IsTouchCheatOn();
}

void PlaySoundFX(int row)
{
	// Always plays once, never looped.
	if (s_rules)
		s_rules->PlaySoundFX(row, false);
}

int GetCurrentCharacterRow()
{
	return s_rules ? s_rules->GetCurrentCharacterRow() : -1;
}

void SetCurrentCharacterRow(int row)
{
	if (s_rules)
		s_rules->SetCurrentCharacterRow(row);
}

void SetLevelUpPending(bool on)
{
	if (s_rules)
		s_rules->SetLevelUpPending(on);
}

zad::s32 DamageToPlayerFactor()
{
	const Structs::GameDifficulty* d = s_rules ? s_rules->GetDifficultyData() : nullptr;
	// 256 is 1.0 in 8.8 fixed point, so without a difficulty row damage is unscaled.
	return d ? d->damageToPlayer : 256;
}

zad::s32 DamageToOthersFactor()
{
	const Structs::GameDifficulty* d = s_rules ? s_rules->GetDifficultyData() : nullptr;
	return d ? d->damageToOthers : 256;
}

zad::s32 XPFactor()
{
	const Structs::GameDifficulty* d = s_rules ? s_rules->GetDifficultyData() : nullptr;
	return d ? d->xpScale : 256;
}

zad::s32 ExtraPotions()
{
	const Structs::GameDifficulty* d = s_rules ? s_rules->GetDifficultyData() : nullptr;
	// No extra potions without a difficulty row.
	return d ? d->extraPotions : 0;
}
} // namespace GameRules
