/*
 * Answers interactive objects by forwarding to the level host, to the script manager's single
 * instance, or to the level the host reports as current. Without a current level the answers are a
 * null player, an empty file name, quest state -1 and "not primary".
 */
#include "LevelInteractivesHost.h"

#include "Level.h"
#include "LevelHost.h"
#include "ScriptManager.h"

void LevelInteractivesHost::UnlockTrophy(int trophy)
{
	GetLevelHost().UnlockTrophy(trophy);
}

bool LevelInteractivesHost::HasTrophyPending()
{
	return !ScriptManager::s_inst.m_trophiesToAnnounce.empty();
}

void LevelInteractivesHost::PlaySoundFX(int row, bool /*loop*/)
{
	// Interactive objects play their effects once.
	GetLevelHost().PlaySoundFX(row, false);
}

int LevelInteractivesHost::GetScriptIdFromName(const char* name)
{
	// A null name gives -1 without asking the script manager.
	return name ? ScriptManager::s_inst.GetIDFromName(name, false) : -1;
}

void LevelInteractivesHost::StartScript(int id)
{
	ScriptManager::s_inst.StartScript(id);
}

bool LevelInteractivesHost::IsScriptRunning(int id)
{
	return ScriptManager::s_inst.IsScriptRunning(id);
}

Character* LevelInteractivesHost::GetLevelPlayer()
{
	Level* const level = GetLevelHost().GetCurrentLevel();
	return level ? level->GetPlayer() : nullptr;
}

std::string LevelInteractivesHost::GetLevelFileName()
{
	Level* const level = GetLevelHost().GetCurrentLevel();
	return level ? level->GetFileName() : std::string();
}

int LevelInteractivesHost::GetQuestState(int quest)
{
	Level* const level = GetLevelHost().GetCurrentLevel();
	// Here -1 only means there is no current level; the level itself gives unknown quests the
	// locked state.
	return level ? level->getQuestState(quest) : -1;
}

bool LevelInteractivesHost::IsQuestPrimary(int quest)
{
	Level* const level = GetLevelHost().GetCurrentLevel();
	return level && level->isQuestPrimary(quest);
}
