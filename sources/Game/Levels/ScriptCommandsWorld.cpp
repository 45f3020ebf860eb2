/*
 * Carries out the level-script commands that change actors through the host and change level and
 * game state: quests, level and map-location states, restarts, the game's end, trophies and
 * saving. The actor and door commands defer to LevelHost, which runs them, returns the object
 * acted on as a handle, and later answers from that handle whether the script is still held.
 * Trophy announcements are taken from ScriptManager's pending list one dialogue at a time: Execute
 * shows the first if no dialogue is open, and IsBlocking shows each next one after the previous
 * dialogue closes.
 */
#include "Arrays.h"
#include "Character.h"
#include "Level.h"
#include "LevelHost.h"
#include "LevelLog.h"
#include "ObjectBase.h"
#include "ObjectManager.h"
#include "ScriptCommands.h"
#include "ScriptManager.h"

#include <string>

namespace
{
Level* currentLevel()
{
	return GetLevelHost().GetCurrentLevel();
}

const int k_trophyTitle = 12477;
const int k_neverDiedTrophy = 22;

//! Shows the first pending trophy in a dialogue and takes it from the list.
void showNextTrophy(Level& level)
{
	std::list<int>& pending = ScriptManager::s_inst.m_trophiesToAnnounce;
	if (pending.empty())
		return;
	const int trophy = pending.front();
	pending.pop_front();
	LevelHost& host = GetLevelHost();
	level.startCustomDialog(host.GetTrophyName(trophy), host.GetString(k_trophyTitle), 0, trophy);
}
} // namespace

// ---- actors and doors -----------------------------------------------------------------------

void Script_ActorImpl::Init()
{
	// Called after the whole script file has been read, once per command, so the host can prepare
	// from the record.
	GetLevelHost().InitActorCommand(*GetData());
}

void Script_ActorImpl::Execute(bool skipping)
{
	// Cleared first, so a kind that does not run while skipping leaves IsBlocking an empty handle.
	m_actor = ObjectHandle();
	if (skipping && !_runsWhileSkipping())
		return;
	m_actor = GetLevelHost().RunActorCommand(*GetData(), skipping);
}

bool Script_ActorImpl::IsBlocking() const
{
	return GetLevelHost().IsActorCommandBlocking(*GetData(), m_actor);
}

bool Script_PlayActorAnim::RowsExist(int slot)
{
	typedef Arrays::AnimTable T;
	// Widened so that slot + 6 cannot overflow int. For example, slot -2 gives rows 0 and 4, while
	// slot -3 is refused because row -1 is below 0.
	const long long first = static_cast<long long>(slot) + 2;
	const long long second = static_cast<long long>(slot) + 6;
	// Only the two ends need checking: the rows are 4 apart, so first >= 0 and second < size keep
	// both inside.
	if (first < 0 || second >= static_cast<long long>(T::size))
		return false;
	// A row with no steps has no first step to overwrite, so it is refused too.
	return T::members[first].steps.count > 0 && T::members[second].steps.count > 0;
}

void Script_PlayActorAnim::Execute(bool skipping)
{
	m_actor = ObjectHandle();
	if (skipping)
		return;
	const Structs::PlayActorAnim& d = _data<Structs::PlayActorAnim>();
	if (!RowsExist(d.slot))
	{
		LevelLog("PlayActorAnim refused, no animation rows for slot", std::to_string(d.slot));
		return;
	}
	// Only a character takes the animation: the rows are not changed for anything else.
	ObjectManager* const objects = ObjectManager::GetInstance();
	// Kept as a handle, not only a pointer, so it can be stored in m_actor for IsBlocking across
	// frames.
	ObjectHandle actor = objects ? objects->GetObjectByName(d.actor.c_str(), false) : ObjectHandle();
	ObjectBase* const object = actor.GetObject();
	Character* const character =
		(object && object->GetCategory() == OBJCAT_CHARACTER) ? dynamic_cast<Character*>(object) : nullptr;
	if (!character)
		return;
	// The table is global: every later use of rows slot + 2 and slot + 6 sees these clips.
	Arrays::AnimTable::members[d.slot + 2].steps[0].clip = d.firstAnim;
	Arrays::AnimTable::members[d.slot + 6].steps[0].clip = d.secondAnim;
	character->SM_SetAnimState(d.slot + 2, false, true);
	// Set only after success, so any refusal leaves IsBlocking an empty handle.
	m_actor = actor;
}

// ---- 44 to 46: quest, level and location states ---------------------------------------------

void Script_SetQuestState::Execute(bool)
{
	Level* const level = currentLevel();
	if (!level)
		return;
	const Structs::SetQuestState& d = _data<Structs::SetQuestState>();
	// Actions 0 to 4 lock, unlock, start, stop, and stop with the second argument true; any other
	// value changes no quest.
	switch (d.action)
	{
	case 0:
		level->lockQuest(d.quest);
		break;
	case 1:
		level->unlockQuest(d.quest);
		break;
	case 2:
		level->startQuest(d.quest, false);
		break;
	case 3:
		level->stopQuest(d.quest, false, false, false);
		break;
	case 4:
		level->stopQuest(d.quest, true, false, false);
		break;
	default:
		break;
	}
	// Runs for every action, unknown ones included.
	level->update(false);
}

bool Script_SetQuestState::IsBlocking() const
{
	const Level* const level = currentLevel();
	return level && level->hasActiveDialog();
}

void Script_SetLevelState::Execute(bool)
{
	if (Level* const level = currentLevel())
		level->setLevelState(_data<Structs::SetLevelState>().levelRow, _data<Structs::SetLevelState>().state);
}

void Script_SetWorldMapLocationState::Execute(bool)
{
	const Structs::SetWorldMapLocationState& d = _data<Structs::SetWorldMapLocationState>();
	if (Level* const level = currentLevel())
		level->setMapLocState(d.locationRow, d.state);
}

// ---- 47 to 53: game flow, trophies and saving -----------------------------------------------

void Script_RestartLevel::Execute(bool)
{
	if (currentLevel())
		GetLevelHost().RestartLevel();
}

void Script_EndGame::Execute(bool)
{
	GetLevelHost().EndGame();
}

void Script_AwardTrophy::Execute(bool)
{
	const int trophy = _data<Structs::AwardTrophy>().trophy;
	// Negative trophy numbers are ignored.
	if (trophy >= 0)
		GetLevelHost().UnlockTrophy(trophy);
}

void Script_AwardEndGameTrophies::Execute(bool)
{
	LevelHost& host = GetLevelHost();
	// The saved character class picks one of three trophies; any other class awards none of them.
	switch (host.GetSavedCharacterClass())
	{
	case 83:
		host.UnlockTrophy(10);
		break;
	case 117:
		host.UnlockTrophy(11);
		break;
	case 94:
		host.UnlockTrophy(12);
		break;
	default:
		break;
	}
	// Also needs a loaded level; the save follows in any case, after every unlock.
	if (currentLevel() && host.GetPlayerDeathCount() == 0)
		host.UnlockTrophy(k_neverDiedTrophy);
	host.SaveSavegame();
}

void Script_ShowTrophies::Execute(bool)
{
	Level* const level = currentLevel();
	if (level && !level->hasActiveDialog())
		showNextTrophy(*level);
}

// Each call either waits on an open dialogue or shows the next pending trophy and holds again.
// With three pending trophies, the script stays held until the third dialogue closes and the list
// is empty.
bool Script_ShowTrophies::IsBlocking() const
{
	Level* const level = currentLevel();
	if (!level)
		return false;
	if (level->hasActiveDialog())
		return true;
	if (ScriptManager::s_inst.m_trophiesToAnnounce.empty())
		return false;
	showNextTrophy(*level);
	return true;
}

void Script_SaveGame::Execute(bool)
{
	// The opposite order to BlockSaveGame: here the no-save flag is cleared before saving, while
	// BlockSaveGame saves and then sets it.
	GetLevelHost().SetNoSave(false);
	GetLevelHost().SaveSavegame();
}

void Script_BlockSaveGame::Execute(bool)
{
	GetLevelHost().SaveSavegame();
	GetLevelHost().SetNoSave(true);
}
