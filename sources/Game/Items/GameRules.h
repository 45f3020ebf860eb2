#pragma once
// What the item and character rules need of the application above them: trophies, saved
// options, the difficulty, the save slot and the texts. The application installs its
// implementation at start (SetGameRules); without one every answer is "no" or "none", so the
// rules run unchanged in tools and tests that install nothing.
#include "zadTypes.h"

class Savegame;
class StringManager;
namespace Structs
{
struct GameDifficulty;
}

class IGameRules
{
public:
	virtual ~IGameRules() {}

	virtual void UnlockTrophy(int trophy) = 0;
	virtual bool IsSavedOptionOn(const char* name) = 0;
	//! A saved option's value; 0 when it does not exist.
	virtual int GetSavedOption(const char* name) = 0;
	//! The current difficulty's row; null when none is known.
	virtual const Structs::GameDifficulty* GetDifficultyData() = 0;
	//! The loaded save slot, where the rules register their sections; null when none.
	virtual Savegame* GetSlotFile() = 0;
	virtual void SaveGame() = 0;
	virtual StringManager* GetStringManager() = 0;
	//! The save slot's one-shot hint flags (0 to 63).
	virtual bool GetTutorialFlag(int flag) = 0;
	virtual void SetTutorialFlag(int flag, bool on) = 0;
	//! The debugging cheat that makes the player's blows deadly.
	virtual bool IsTouchCheatOn() = 0;
	//! Plays a row of the sound table as an effect.
	virtual void PlaySoundFX(int row, bool loop) = 0;
	//! The save slot's current character row (a CharacterTable row); -1 when none is stored.
	virtual int GetCurrentCharacterRow() { return -1; }
	virtual void SetCurrentCharacterRow(int /*row*/) {}
	//! The save-game manager's level-up-pending byte.
	virtual void SetLevelUpPending(bool /*on*/) {}
};

IGameRules* GetGameRules();
void SetGameRules(IGameRules* rules);

// Shorthands that answer "no" without rules installed.
namespace GameRules
{
void UnlockTrophy(int trophy);
bool IsSavedOptionOn(const char* name);
int GetSavedOption(const char* name);
Savegame* GetSlotFile();
void SaveGame();
StringManager* GetStrings();
bool GetTutorialFlag(int flag);
void SetTutorialFlag(int flag, bool on);
bool IsTouchCheatOn();
void PlaySoundFX(int row);
int GetCurrentCharacterRow();
void SetCurrentCharacterRow(int row);
void SetLevelUpPending(bool on);
//! Damage and experience factors of the difficulty (8.8); 256 without a difficulty.
zad::s32 DamageToPlayerFactor();
zad::s32 DamageToOthersFactor();
zad::s32 XPFactor();
zad::s32 ExtraPotions();
} // namespace GameRules
