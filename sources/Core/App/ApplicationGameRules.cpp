/*
 * Adapts the game-rules interface to the application. Each call goes to the bound Application or
 * to its SavegameManager. When there is no application, no manager or no loaded slot, it returns a
 * neutral result such as false, 0, null or -1. One file-local instance exists, and
 * GetApplicationGameRules rebinds it and hands it out. Binding it to null therefore makes every
 * method do nothing instead of destroying the object.
 */
#include "ApplicationGameRules.h"

#include "Application.h"
#include "SavegameManager.h"
#include "TouchCheat.h"

namespace
{
// The save slot keeps one byte per hint flag.
const int k_tutorialFlagCount = static_cast<int>(sizeof(SavegameManager::m_tutorialFlags));

class ApplicationGameRules : public IGameRules
{
public:
	void UnlockTrophy(int trophy) override
	{
		if (m_app)
			m_app->unlockTrophy(trophy);
	}

	bool IsSavedOptionOn(const char* name) override { return m_app && name && m_app->IsSavedOptionOn(name); }

	int GetSavedOption(const char* name) override { return m_app && name ? m_app->GetSavedOption(name) : 0; }

	const Structs::GameDifficulty* GetDifficultyData() override
	{
		const SavegameManager* saves = _saves();
		return saves ? &saves->getDifficultyData() : nullptr;
	}

	Savegame* GetSlotFile() override
	{
		const SavegameManager* saves = _saves();
		return saves ? saves->getSlotFile() : nullptr;
	}

	void SaveGame() override
	{
		SavegameManager* saves = _saves();
		if (saves && saves->getSlotFile())
			saves->saveSavegame();
	}

	StringManager* GetStringManager() override { return m_app ? m_app->GetStringManager() : nullptr; }

	bool GetTutorialFlag(int flag) override
	{
		const SavegameManager* saves = _saves();
		// Flags below 0 or at k_tutorialFlagCount and above are never read from the array and
		// count as off.
		return saves && flag >= 0 && flag < k_tutorialFlagCount && saves->m_tutorialFlags[flag] != 0;
	}

	void SetTutorialFlag(int flag, bool on) override
	{
		SavegameManager* saves = _saves();
		// Out-of-range flags are dropped silently, so writing flag -1 or flag k_tutorialFlagCount
		// changes nothing.
		if (saves && flag >= 0 && flag < k_tutorialFlagCount)
			saves->m_tutorialFlags[flag] = on ? 1 : 0;
	}

	bool IsTouchCheatOn() override { return isTouchCheatEnable(); }

	void PlaySoundFX(int row, bool loop) override
	{
		if (m_app)
			m_app->PlaySoundFX(row, loop);
	}

	int GetCurrentCharacterRow() override
	{
		const SavegameManager* saves = _saves();
		// -1 means no slot file is loaded; the class is only read while a slot is in memory.
		return saves && saves->getSlotFile() ? saves->m_characterClass : -1;
	}

	void SetCurrentCharacterRow(int row) override
	{
		SavegameManager* saves = _saves();
		if (saves && saves->getSlotFile())
			saves->m_characterClass = row;
	}

	void SetLevelUpPending(bool on) override
	{
		// Unlike the character row, the pending flag is written even when no slot file is loaded.
		if (SavegameManager* saves = _saves())
			saves->m_levelUpPending = on ? 1 : 0;
	}

	Application* m_app = nullptr;

private:
	SavegameManager* _saves() const { return m_app ? m_app->m_savegameManager : nullptr; }
};

// Has static lifetime, so the pointer handed out stays valid for the whole run; only m_app
// changes.
ApplicationGameRules s_rules;
} // namespace

IGameRules* GetApplicationGameRules(Application* app)
{
	s_rules.m_app = app;
	return &s_rules;
}
