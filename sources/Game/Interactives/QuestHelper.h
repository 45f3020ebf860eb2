#pragma once
// The world side of quests: the quest launcher binds a quest to its giver (a named character),
// shows a marker over the giver while the quest is available and tells the quest list when the
// player has come to the giver; quest helpers are the objectives of an active quest (kill a
// named enemy, kill all enemies of some kinds, break a named breakable, go to a named actor, or
// a plain objective that the quest list completes itself). Targets are held by handle.
#include "GameObject.h"
#include "QuestObjects.h"
#include "zadTypes.h"

#include <string>
#include <vector>

class AnimatedFX;
class Character;

//! The character's interaction test: the distance to the object less half its box width is 0
//! or less, or below the interaction range of the character's AI row.
bool IsInInteractionRange(const Character* who, const GameObject* object);

class QuestLauncher;

class QuestHelper : public GameObject, public IQuestObjective
{
public:
	QuestHelper();
	~QuestHelper() override;
	QuestHelper(const QuestHelper&) = delete;
	QuestHelper& operator=(const QuestHelper&) = delete;

	void DeclareProperties() override;
	void InitPost() override;
	void Update() override {}
	bool IsUpdatable() const override { return true; }

	// IQuestObjective
	int GetQuestId() const override { return m_quest; }
	int GetHelperType() const override { return -1; }
	void SetCompleted(bool completed) override { m_completed = completed ? 1 : 0; }
	bool HasBeenCompleted(Character* player) override;
	bool HasBeenFailed(Character*) override { return false; }
	int GetCompletionScript() const override { return m_compCineId; }
	int GetFailureScript() const override { return m_failCineId; }
	IQuestLauncher* GetNextLauncher() const override;
	void ConfirmCompletion() override;
	void ConfirmFailure() override;
	void UpdateMarker() override;
	void UnloadMarker() override;

	virtual bool UseMarker() const { return false; }
	virtual void MarkerInit(AnimatedFX*) {}
	//! The object a new marker is attached to (the pool places it over its owner); none here.
	virtual GameObject* MarkerOwner() { return nullptr; }

	//! The object of that name, else the object of that editor id in the helper's room, else
	//! the null handle.
	ObjectHandle FindObject(const std::string& name, int id) const;

	zad::s32 m_quest;
	zad::s32 m_compCineId;
	zad::s32 m_failCineId;
	zad::s32 m_nextLauncherId;
	std::string m_questName;
	std::string m_compCineName;
	std::string m_failCineName;
	std::string m_nextLauncherName;
	zad::s32 m_completed;
	ObjectHandle m_nextLauncher;
	AnimatedFX* m_marker;

protected:
	void _hideMarker();
};

class QuestHelper_KillEnemy : public QuestHelper
{
public:
	QuestHelper_KillEnemy() : m_enemyId(0) {}
	void DeclareProperties() override;
	void Update() override;
	int GetHelperType() const override { return 0; }
	bool HasBeenCompleted(Character* player) override;
	bool HasBeenFailed(Character*) override { return false; }

	zad::s32 m_enemyId;
	std::string m_enemyName;
	ObjectHandle m_enemy;
};

class QuestHelper_KillAllEnemies : public QuestHelper
{
public:
	void DeclareProperties() override;
	void Update() override;
	int GetHelperType() const override { return 1; }
	bool HasBeenCompleted(Character* player) override;
	bool HasBeenFailed(Character*) override { return false; }

	//! The character-table rows named by a comma-separated list; -1 for a name of no row.
	static std::vector<int> ParseTypeNames(const std::string& names);

	std::string m_enemyTypeName;
	//! The enemies found once; a null handle is an enemy dead or gone.
	std::vector<ObjectHandle> m_enemies;
	bool m_searched = false;
};

class QuestHelper_DestroyInteractiveObject : public QuestHelper
{
public:
	QuestHelper_DestroyInteractiveObject() : m_objectId(0) {}
	void DeclareProperties() override;
	//! Logs a target that is no breakable: such an objective can never be met.
	void InitPost() override;
	void Update() override;
	int GetHelperType() const override { return 2; }
	bool HasBeenCompleted(Character* player) override;
	bool HasBeenFailed(Character*) override { return false; }

	zad::s32 m_objectId;
	std::string m_objectName;
	ObjectHandle m_object;
};

class QuestHelper_GoToActor : public QuestHelper
{
public:
	QuestHelper_GoToActor() : m_actorId(0) {}
	void DeclareProperties() override;
	void Update() override;
	int GetHelperType() const override { return 3; }
	bool HasBeenCompleted(Character* player) override;
	bool HasBeenFailed(Character*) override { return false; }
	void ConfirmCompletion() override;
	bool UseMarker() const override { return !m_actor.IsNull(); }
	void MarkerInit(AnimatedFX* marker) override;
	GameObject* MarkerOwner() override { return m_actor; }

	zad::s32 m_actorId;
	std::string m_actorName;
	ObjectHandle m_actor;
};

class QuestLauncher : public GameObject, public IQuestLauncher
{
public:
	QuestLauncher();
	void DeclareProperties() override;
	void InitPost() override;
	void Update() override;
	bool IsUpdatable() const override { return true; }

	// IQuestLauncher
	int GetQuestId() const override { return m_quest; }
	//! With the level's player.
	bool HasBeenTriggered() override;
	int GetStartScript() const override { return m_startCineId; }
	int GetSecondScript() const override { return m_updateCineId; }
	void ConfirmCompletion() override;

	bool HasBeenTriggered(Character* player);

	zad::s32 m_quest;
	zad::s32 m_startCineId;
	zad::s32 m_updateCineId;
	std::string m_questName;
	std::string m_questGiverName;
	std::string m_startCineName;
	std::string m_updateCineName;
	ObjectHandle m_giver;
	AnimatedFX* m_marker;
};
