/*
 * Creates the behaviour object and the data record of a level-script command from its id, and
 * implements the steps of the shown commands. Each factory pair sits in a table at the index of
 * its command id, so the script loader can pair a record read from file with the behaviour that
 * runs it. The behaviours read their own record through _data, act on the level host, the current
 * level or the script manager in Execute, and have IsBlocking poll that state again each time it
 * is asked. Execute's skipping flag makes several commands jump to their end state or do nothing.
 */
#include "ScriptCommands.h"

#include "Level.h"
#include "LevelHost.h"
#include "Random.h"
#include "ScriptManager.h"

#include <limits>

namespace
{
// One entry per command kind: a creator for the behaviour and one for its record.
struct Factories
{
	ScriptCmdImplFactory impl;
	ScriptCmdDataFactory data;
};

#define ZAD_SCRIPT_KIND(Behaviour, Record)                                                                             \
	{                                                                                                                  \
		&GetNewScriptCmdImplInstance<Behaviour>, &GetNewScriptCmdDataInstance<Structs::Record>                         \
	}

// The position of an entry is its command id, so entry n must pair the behaviour and record of id
// n; Script_FlashBase depends on ShowFlash being entry 17 and HideFlash entry 18.
const Factories k_factories[Structs::ScriptCmd::k_commandKinds] = {
	ZAD_SCRIPT_KIND(Script_ExecScript, ExecScript),
	ZAD_SCRIPT_KIND(Script_CONSOLE, CONSOLE),
	ZAD_SCRIPT_KIND(Script_SetCamera, SetCamera),
	ZAD_SCRIPT_KIND(Script_PlayCamera, PlayCamera),
	ZAD_SCRIPT_KIND(Script_SetCameraClip, SetCameraClip),
	ZAD_SCRIPT_KIND(Script_WaitCamera, WaitCamera),
	ZAD_SCRIPT_KIND(Script_SetCameraTarget, SetCameraTarget),
	ZAD_SCRIPT_KIND(Script_EmptyImpl, NilCmd),
	ZAD_SCRIPT_KIND(Script_StartDialog, StartDialog),
	ZAD_SCRIPT_KIND(Script_StartDialogID, StartDialogID),
	ZAD_SCRIPT_KIND(Script_WaitDialog, WaitDialog),
	ZAD_SCRIPT_KIND(Script_PlaySound, PlaySound),
	ZAD_SCRIPT_KIND(Script_StopSound, StopSound),
	ZAD_SCRIPT_KIND(Script_PlayLevelMusic, PlayLevelMusic),
	ZAD_SCRIPT_KIND(Script_PlayAnimById, PlayAnimById),
	ZAD_SCRIPT_KIND(Script_PlayAnimByName, PlayAnimByName),
	ZAD_SCRIPT_KIND(Script_PlayEffect, PlayEffect),
	ZAD_SCRIPT_KIND(Script_ShowFlash, ShowFlash),
	ZAD_SCRIPT_KIND(Script_HideFlash, HideFlash),
	ZAD_SCRIPT_KIND(Script_LockCharacter, LockCharacter),
	ZAD_SCRIPT_KIND(Script_UnlockCharacter, UnlockCharacter),
	ZAD_SCRIPT_KIND(Script_Wait, Wait),
	ZAD_SCRIPT_KIND(Script_SetFaeryState, SetFaeryState),
	ZAD_SCRIPT_KIND(Script_IncFaeryLevel, IncFaeryLevel),
	ZAD_SCRIPT_KIND(Script_PutCharacterInLimbus, PutCharacterInLimbus),
	ZAD_SCRIPT_KIND(Script_SpawnCharacter, SpawnCharacter),
	ZAD_SCRIPT_KIND(Script_PutCharacterInIdle, PutCharacterInIdle),
	ZAD_SCRIPT_KIND(Script_MarkCharacterAsScripted, MarkCharacterAsScripted),
	ZAD_SCRIPT_KIND(Script_AIEnableTimer, AIEnableTimer),
	ZAD_SCRIPT_KIND(Script_AIResetTimer, AIResetTimer),
	ZAD_SCRIPT_KIND(Script_AIDoSkill, AIDoSkill),
	ZAD_SCRIPT_KIND(Script_AISetHP, AISetHP),
	ZAD_SCRIPT_KIND(Script_AIChangeScript, AIChangeScript),
	ZAD_SCRIPT_KIND(Script_StopActor, StopActor),
	ZAD_SCRIPT_KIND(Script_MoveActor, MoveActor),
	ZAD_SCRIPT_KIND(Script_LookActor, LookActor),
	ZAD_SCRIPT_KIND(Script_ShowActor, ShowActor),
	ZAD_SCRIPT_KIND(Script_HideActor, HideActor),
	ZAD_SCRIPT_KIND(Script_KillActor, KillActor),
	ZAD_SCRIPT_KIND(Script_PlayActorAnim, PlayActorAnim),
	ZAD_SCRIPT_KIND(Script_SetActorPosition, SetActorPosition),
	ZAD_SCRIPT_KIND(Script_SetActorMaster, SetActorMaster),
	ZAD_SCRIPT_KIND(Script_OpenDoor, OpenDoor),
	ZAD_SCRIPT_KIND(Script_CloseDoor, CloseDoor),
	ZAD_SCRIPT_KIND(Script_SetQuestState, SetQuestState),
	ZAD_SCRIPT_KIND(Script_SetLevelState, SetLevelState),
	ZAD_SCRIPT_KIND(Script_SetWorldMapLocationState, SetWorldMapLocationState),
	ZAD_SCRIPT_KIND(Script_RestartLevel, RestartLevel),
	ZAD_SCRIPT_KIND(Script_EndGame, EndGame),
	ZAD_SCRIPT_KIND(Script_AwardTrophy, AwardTrophy),
	ZAD_SCRIPT_KIND(Script_AwardEndGameTrophies, AwardEndGameTrophies),
	ZAD_SCRIPT_KIND(Script_ShowTrophies, ShowTrophies),
	ZAD_SCRIPT_KIND(Script_SaveGame, SaveGame),
	ZAD_SCRIPT_KIND(Script_BlockSaveGame, BlockSaveGame),
};
#undef ZAD_SCRIPT_KIND

// True for ids 0 to 53, the indices k_factories has.
bool validKind(int id)
{
	return id >= 0 && id < Structs::ScriptCmd::k_commandKinds;
}

// May answer null; each command that touches the level checks it first.
Level* currentLevel()
{
	return GetLevelHost().GetCurrentLevel();
}
} // namespace

// An id outside the table answers null instead of indexing past it; the caller owns the new
// object.
ScriptCmdImpl* NewScriptCmdImpl(int id)
{
	return validKind(id) ? k_factories[id].impl() : nullptr;
}

Structs::ScriptCmd* NewScriptCmdData(int id)
{
	return validKind(id) ? k_factories[id].data() : nullptr;
}

// ---- 0 ExecScript ---------------------------------------------------------------------------

void Script_ExecScript::Execute(bool)
{
	// Candidates, when present, replace scriptId with one chosen by Random::GetRandom over their
	// count.
	const Structs::ExecScript& d = _data<Structs::ExecScript>();
	ScriptManager& scripts = ScriptManager::s_inst;
	int id = d.scriptId;
	if (!d.candidates.empty())
		id = d.candidates[static_cast<size_t>(Random::GetRandom(static_cast<int32_t>(d.candidates.size())))];
	// A level script's id counts from the last global script; an id past every script stays
	// unknown instead of wrapping round to a real one.
	if (!d.global)
		id = id > std::numeric_limits<int>::max() - scripts.GetGlobalCount() ? -1 : id + scripts.GetGlobalCount();
	// Kept so that IsBlocking asks about the script started here; it is -1 when the offset was
	// refused.
	m_started = id;
	scripts.StartScript(id);
}

bool Script_ExecScript::IsBlocking() const
{
	// Without wait the command never holds the script, even while the started script runs.
	return _data<Structs::ExecScript>().wait && ScriptManager::s_inst.IsScriptRunning(m_started);
}

// ---- camera ---------------------------------------------------------------------------------

void Script_PlayCamera::Execute(bool skipping)
{
	LevelHost& host = GetLevelHost();
	if (!currentLevel() || !host.HasCamera())
		return;
	// When skipping, the camera is sent to "Idle" instead of playing the scripted animation.
	host.CameraPlayAnim(skipping ? "Idle" : _data<Structs::PlayCamera>().animation.c_str());
}

bool Script_PlayCamera::IsBlocking() const
{
	LevelHost& host = GetLevelHost();
	return _data<Structs::PlayCamera>().wait && host.HasCamera() && host.IsCameraPlaying();
}

void Script_SetCameraClip::Execute(bool)
{
	LevelHost& host = GetLevelHost();
	if (!currentLevel() || !host.HasCamera())
		return;
	const Structs::SetCameraClip& d = _data<Structs::SetCameraClip>();
	// A value above 0 is used as is (50 gives 50.0f), -2 restores the level's own distance, and
	// any other value leaves the camera unchanged.
	if (d.nearDistance > 0)
		host.CameraSetNear(static_cast<float>(d.nearDistance));
	else if (d.nearDistance == -2)
		host.CameraSetNear(host.GetLevelCameraNear());
	if (d.farDistance > 0)
		host.CameraSetFar(static_cast<float>(d.farDistance));
	else if (d.farDistance == -2)
		host.CameraSetFar(host.GetLevelCameraFar());
}

bool Script_WaitCamera::IsBlocking() const
{
	LevelHost& host = GetLevelHost();
	// Waits for any camera animation, whatever started it, and only while a camera exists.
	return host.HasCamera() && host.IsCameraPlaying();
}

void Script_SetCameraTarget::Execute(bool skipping)
{
	LevelHost& host = GetLevelHost();
	if (!currentLevel() || !host.HasCamera())
		return;
	const Structs::SetCameraTarget& d = _data<Structs::SetCameraTarget>();
	// A blend of 0 when skipping moves the camera to the target at once.
	host.CameraSetTarget(d.target.c_str(), skipping ? 0 : d.blendMs);
}

bool Script_SetCameraTarget::IsBlocking() const
{
	LevelHost& host = GetLevelHost();
	// Holds the script while the blend time is still running, and only if the record asked to
	// wait.
	return _data<Structs::SetCameraTarget>().wait && host.HasCamera() && host.CameraBlendTimeLeft() > 0;
}

// ---- dialogues ------------------------------------------------------------------------------

void Script_StartDialog::Init()
{
	const Structs::StartDialog& d = _data<Structs::StartDialog>();
	LevelHost& host = GetLevelHost();
	// Done at loading, so the text is prepared with its style before the command runs.
	host.CacheDialogText(host.GetString(d.textId), d.styleFrame);
}

void Script_StartDialog::Execute(bool skipping)
{
	Level* const level = currentLevel();
	// When skipping, the dialogue is not opened at all.
	if (skipping || !level)
		return;
	const Structs::StartDialog& d = _data<Structs::StartDialog>();
	level->startCustomDialog(d.textId, 0, d.styleFrame, d.avatarFrame);
}

void Script_StartDialogID::Execute(bool skipping)
{
	Level* const level = currentLevel();
	if (!skipping && level)
		level->startDialog(_data<Structs::StartDialogID>().dialogRow);
}

// Without a level nothing blocks, so a script waiting on a dialogue cannot hang once the level is
// gone.
bool Script_WaitDialog::IsBlocking() const
{
	const Level* const level = currentLevel();
	return level && level->hasActiveDialog();
}

// ---- sound ----------------------------------------------------------------------------------

void Script_PlaySound::Execute(bool skipping)
{
	// Skipped sounds are not played at all, not even briefly.
	if (skipping)
		return;
	const Structs::PlaySound& d = _data<Structs::PlaySound>();
	if (d.music)
		GetLevelHost().PlayMusic(d.soundRow, d.loop);
	else
		GetLevelHost().PlaySoundFX(d.soundRow, d.loop);
}

// Runs even when skipping, so sounds are still stopped; stopping music ignores soundRow.
void Script_StopSound::Execute(bool)
{
	const Structs::StopSound& d = _data<Structs::StopSound>();
	if (d.music)
		GetLevelHost().StopMusic();
	else
		GetLevelHost().StopSoundFX(d.soundRow);
}

void Script_PlayLevelMusic::Execute(bool)
{
	// The level's music is always looped and needs a current level for its row.
	if (currentLevel())
		GetLevelHost().PlayMusic(GetLevelHost().GetLevelMusicRow(), true);
}

// ---- menus ----------------------------------------------------------------------------------

const std::string& Script_FlashBase::_menu() const
{
	// ShowFlash and HideFlash share their layout.
	return GetKind() == 17 ? _data<Structs::ShowFlash>().menu : _data<Structs::HideFlash>().menu;
}

// Picks the record by kind: 17 reads it as ShowFlash, any other kind as HideFlash.
int Script_FlashBase::_updateCount() const
{
	return GetKind() == 17 ? _data<Structs::ShowFlash>().updateCount : _data<Structs::HideFlash>().updateCount;
}

bool Script_FlashBase::_wait() const
{
	return GetKind() == 17 ? _data<Structs::ShowFlash>().wait : _data<Structs::HideFlash>().wait;
}

void Script_FlashBase::Init()
{
	// Checked once at loading; a missing menu makes Execute and IsBlocking do nothing for this
	// command.
	m_hasMenu = GetLevelHost().HasMenu(_menu().c_str());
}

bool Script_FlashBase::IsBlocking() const
{
	// Blocks until the menu has been updated updateCount times; an updateCount of 0 or less never
	// blocks.
	return m_hasMenu && _wait() && _updateCount() > 0 &&
		   GetLevelHost().GetMenuUpdateCount(_menu().c_str()) < _updateCount();
}

void Script_ShowFlash::Execute(bool)
{
	if (m_hasMenu)
		GetLevelHost().ShowMenu(_menu().c_str());
}

void Script_HideFlash::Execute(bool)
{
	if (m_hasMenu)
		GetLevelHost().HideMenu(_menu().c_str());
}

// ---- 21 Wait --------------------------------------------------------------------------------

void Script_Wait::Execute(bool)
{
	// Resetting here makes a command that runs again wait its full time again.
	m_elapsed = 0;
	m_duration = _data<Structs::Wait>().durationMs;
}

bool Script_Wait::IsBlocking() const
{
	// A duration of 0 or less never blocks.
	return m_elapsed < m_duration;
}

void Script_Wait::Update()
{
	// With 16 ms frames and 40 ms to wait, the command still blocks after two updates (32 ms) and
	// releases after the third (48 ms).
	m_elapsed += GetLevelHost().GetDtMs();
}
