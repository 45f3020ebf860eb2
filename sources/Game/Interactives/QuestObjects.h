#pragma once
// What quests ask of the level's quest givers and quest objectives. The world's interactive
// objects of game types "QuestLauncher" and "QuestHelper_..." implement these; the quests
// find them among the registered objects by these interfaces.
class Character;

class IQuestLauncher
{
public:
	virtual ~IQuestLauncher() {}
	virtual int GetQuestId() const = 0;
	//! The player has asked the giver for its quest.
	virtual bool HasBeenTriggered() = 0;
	//! Script ids; -1 when the giver has none.
	virtual int GetStartScript() const = 0;
	virtual int GetSecondScript() const = 0;
	//! Clears the giver's quest mark.
	virtual void ConfirmCompletion() = 0;
};

class IQuestObjective
{
public:
	virtual ~IQuestObjective() {}
	virtual int GetQuestId() const = 0;
	//! -1 for the plain objective ("QuestHelper_Dummy"), which only a script completes.
	virtual int GetHelperType() const = 0;
	virtual void SetCompleted(bool completed) = 0;
	virtual bool HasBeenCompleted(Character* player) = 0;
	virtual bool HasBeenFailed(Character* player) = 0;
	//! Script ids; -1 when the objective has none.
	virtual int GetCompletionScript() const = 0;
	virtual int GetFailureScript() const = 0;
	//! The giver of the quest that follows this one; null when none.
	virtual IQuestLauncher* GetNextLauncher() const = 0;
	virtual void ConfirmCompletion() = 0;
	virtual void ConfirmFailure() = 0;
	virtual void UpdateMarker() = 0;
	virtual void UnloadMarker() = 0;
};
