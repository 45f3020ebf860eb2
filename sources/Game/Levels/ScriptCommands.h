#pragma once
// The behaviours of the 54 level-script command kinds.
#include "ObjectHandle.h"
#include "ScriptCmdImpl.h"

// ---- flow, camera, dialogue, sound and menus ------------------------------------------------

class Script_EmptyImpl : public ScriptCmdImpl
{
};

class Script_ExecScript : public ScriptCmdImpl
{
public:
	Script_ExecScript() : m_started(-1) {}
	void Execute(bool skipping) override;
	bool IsBlocking() const override;

private:
	int m_started;
};

class Script_CONSOLE : public Script_EmptyImpl
{
};
class Script_SetCamera : public Script_EmptyImpl
{
};

class Script_PlayCamera : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
	bool IsBlocking() const override;
};

class Script_SetCameraClip : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};

class Script_WaitCamera : public ScriptCmdImpl
{
public:
	bool IsBlocking() const override;
};

class Script_SetCameraTarget : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
	bool IsBlocking() const override;
};

class Script_StartDialog : public ScriptCmdImpl
{
public:
	void Init() override;
	void Execute(bool skipping) override;
};

class Script_StartDialogID : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};

class Script_WaitDialog : public ScriptCmdImpl
{
public:
	bool IsBlocking() const override;
};

class Script_PlaySound : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};

class Script_StopSound : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};

class Script_PlayLevelMusic : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};

//! ShowFlash and HideFlash: show (or hide) a menu by name, and hold the script until the menu
//! has run the record's number of updates with a finished animation.
class Script_FlashBase : public ScriptCmdImpl
{
public:
	Script_FlashBase() : m_hasMenu(false) {}
	void Init() override;
	bool IsBlocking() const override;

protected:
	const std::string& _menu() const;
	int _updateCount() const;
	bool _wait() const;
	bool m_hasMenu;
};

class Script_ShowFlash : public Script_FlashBase
{
public:
	void Execute(bool skipping) override;
};

class Script_HideFlash : public Script_FlashBase
{
public:
	void Execute(bool skipping) override;
};

class Script_Wait : public ScriptCmdImpl
{
public:
	Script_Wait() : m_elapsed(0), m_duration(0) {}
	void Execute(bool skipping) override;
	bool IsBlocking() const override;
	void Update() override;

private:
	int m_elapsed;
	int m_duration;
};

// ---- objects, characters and actors: carried out by the host on the characters ----------------

//! A command that acts on level objects through the host; the object it acted on is kept
//! as a handle, so a command that holds its script across frames never keeps a pointer.
class Script_ActorImpl : public ScriptCmdImpl
{
public:
	void Init() override;
	void Execute(bool skipping) override;
	bool IsBlocking() const override;

protected:
	//! Whether the kind acts while the cutscene is skipped.
	virtual bool _runsWhileSkipping() const { return true; }
	mutable ObjectHandle m_actor;
};

class Script_ActorNotSkipped : public Script_ActorImpl
{
protected:
	bool _runsWhileSkipping() const override { return false; }
};

class Script_PlayAnimById : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};
class Script_PlayAnimByName : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};
class Script_PlayEffect : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};
class Script_LockCharacter : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};
class Script_UnlockCharacter : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};
class Script_SetFaeryState : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};
class Script_IncFaeryLevel : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};
class Script_PutCharacterInLimbus : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};
class Script_SpawnCharacter : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};
class Script_PutCharacterInIdle : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
	//! Shared by every PutCharacterInIdle: the idle state waits for the animation unless the
	//! cutscene is skipped.
	static bool waitForAnim;

private:
	static void _toIdle(ObjectBase* object);
};
class Script_MarkCharacterAsScripted : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
	static void Set(ObjectBase* object);
	static void Unset(ObjectBase* object);
};
// The commands for the character whose AI hook script runs: carried out by its AI.
class Script_AIEnableTimer : public Script_ActorImpl
{
};
class Script_AIResetTimer : public Script_ActorImpl
{
};
class Script_AIDoSkill : public Script_ActorImpl
{
};
class Script_AISetHP : public Script_ActorImpl
{
};
class Script_AIChangeScript : public Script_ActorImpl
{
};
class Script_StopActor : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};

//! Walks (or, while skipping, warps) a character to an object; holds the script until it
//! arrives when asked to wait. The actor is kept as a handle across frames.
class Script_MoveActor : public ScriptCmdImpl
{
public:
	Script_MoveActor() : m_wait(false), m_hadStaticBody(false) {}
	void Execute(bool skipping) override;
	bool IsBlocking() const override;

private:
	bool m_wait;
	mutable ObjectHandle m_actor;
	bool m_hadStaticBody;
};

class Script_LookActor : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};
class Script_ShowActor : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};
class Script_HideActor : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};
class Script_KillActor : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};

//! Writes the first step of animation-table rows slot + 2 and slot + 6 (refused, with a log
//! line, when a row or its first step does not exist) and puts the character into the
//! animation state of row slot + 2; the host answers whether that animation still plays.
class Script_PlayActorAnim : public Script_ActorNotSkipped
{
public:
	void Execute(bool skipping) override;
	//! Whether rows slot + 2 and slot + 6 exist with a first step.
	static bool RowsExist(int slot);
};

class Script_SetActorPosition : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};
class Script_SetActorMaster : public Script_ActorImpl
{
};

// ---- doors, world state, game flow, trophies and saving -------------------------------------

class Script_OpenDoor : public Script_ActorImpl
{
};
class Script_CloseDoor : public Script_ActorImpl
{
};

class Script_SetQuestState : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
	bool IsBlocking() const override;
};

class Script_SetLevelState : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};

class Script_SetWorldMapLocationState : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};

class Script_RestartLevel : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};

class Script_EndGame : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};

class Script_AwardTrophy : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};

class Script_AwardEndGameTrophies : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};

class Script_ShowTrophies : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
	//! Shows the next pending trophy once the previous dialogue has closed.
	bool IsBlocking() const override;
};

class Script_SaveGame : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};

class Script_BlockSaveGame : public ScriptCmdImpl
{
public:
	void Execute(bool skipping) override;
};
