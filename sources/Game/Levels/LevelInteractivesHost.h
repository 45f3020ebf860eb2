#pragma once
// The running level as the world's interactive objects ask for it: its player, file, quests and
// own level scripts, with trophies and sound effects through the level host. The application's
// interactives host derives from it.
#include "InteractivesHost.h"

class LevelInteractivesHost : public InteractivesHost
{
public:
	void UnlockTrophy(int trophy) override;
	//! The level scripts' queue of trophies to announce is not empty.
	bool HasTrophyPending() override;
	void PlaySoundFX(int row, bool loop) override;
	int GetScriptIdFromName(const char* name) override;
	void StartScript(int id) override;
	bool IsScriptRunning(int id) override;
	Character* GetLevelPlayer() override;
	std::string GetLevelFileName() override;
	int GetQuestState(int quest) override;
	bool IsQuestPrimary(int quest) override;
};
