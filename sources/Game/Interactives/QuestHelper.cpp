/*
 * Holds quest objectives (QuestHelper and its kinds) and quest givers (QuestLauncher), which are
 * polled rather than driven by events. InitPost turns name properties into the quest row, cine
 * script ids and the next launcher. On the first poll, HasBeenCompleted or HasBeenTriggered finds
 * its target by name or id, caches the handle and sets m_active. Update forgets a handle once its
 * object is marked for deletion. Markers are taken from VisualFXManager on demand, hidden when the
 * quest ends and given back by UnloadMarker.
 */
#include "QuestHelper.h"

#include "AnimatedFX.h"
#include "Arrays.h"
#include "Character.h"
#include "InteractivesHost.h"
#include "ObjectManager.h"
#include "VisualFXManager.h"

#include <cmath>

namespace
{
enum QuestState
{
	QUEST_AVAILABLE = 1,
	QUEST_ACTIVE = 2
};

// An empty name gives -1 without asking the host.
int scriptIdOf(const std::string& name)
{
	return name.empty() ? -1 : GetInteractivesHost().GetScriptIdFromName(name.c_str());
}

int questStateOf(int quest)
{
	return quest != -1 ? GetInteractivesHost().GetQuestState(quest) : -1;
}

bool isAvailableOrActive(int quest)
{
	const int state = questStateOf(quest);
	return state == QUEST_AVAILABLE || state == QUEST_ACTIVE;
}

//! The quest-marker effect of the design settings for the quest.
int markerEffectFor(int quest)
{
	// Row 0 holds the settings, and a primary quest gets its own marker effect. Without settings,
	// -1 is returned.
	const Structs::DesignSettings* settings = Arrays::DesignSettingsTable::row(0);
	if (!settings)
		return -1;
	return GetInteractivesHost().IsQuestPrimary(quest) ? settings->primaryQuestMarker : settings->questMarker;
}

//! A cached target that is gone or marked for deletion is forgotten.
bool forgetDeleted(ObjectHandle& target)
{
	// Returns true only when a handle that was set gets cleared; callers use that to drop
	// m_active. A null handle or a live object gives false.
	if (target.IsNull())
		return false;
	ObjectBase* object = target.GetObject();
	if (object && !object->HasBeenMarkedForDeletion())
		return false;
	target = ObjectHandle();
	return true;
}

Character* asCharacter(ObjectBase* object)
{
	// The category is checked before the cast, so any other object gives null.
	return object && object->GetCategory() == OBJCAT_CHARACTER ? dynamic_cast<Character*>(object) : nullptr;
}
} // namespace

bool IsInInteractionRange(const Character* who, const GameObject* object)
{
	if (!who || !object)
		return false;
	const aabb<float>& box = object->GetWorldBox();
	const Point3D<float> d = object->GetPosition() - who->GetPosition();
	// The gap is the distance between positions less half the object's box width in x, so being 3
	// apart with a width of 2 gives a gap of 2. A gap at or below 0 counts as in range. Otherwise
	// the gap must be under the AI interaction range, and a character without AI props is out of
	// range.
	const float gap = d.length() - 0.5f * (box.maxEdge.x - box.minEdge.x);
	if (gap <= 0.0f)
		return true;
	const Structs::AIProps* ai = who->GetCharAI();
	return ai && gap < ai->interactionRange;
}

// ---- QuestHelper ----

QuestHelper::QuestHelper()
	: m_quest(-1), m_compCineId(0), m_failCineId(0), m_nextLauncherId(0), m_completed(0), m_marker(nullptr)
{
	// Stays static and inactive until a poll finds its target.
	m_static = true;
	m_active = false;
}

QuestHelper::~QuestHelper()
{
	UnloadMarker();
}

void QuestHelper::DeclareProperties()
{
	GameObject::DeclareProperties();
	AddProperty("questID", m_quest, -1);
	AddProperty("compCineID", m_compCineId, 0);
	AddProperty("failCineID", m_failCineId, 0);
	AddProperty("nextLauncherID", m_nextLauncherId, 0);
	AddProperty("questName", m_questName);
	AddProperty("compCineName", m_compCineName);
	AddProperty("failCineName", m_failCineName);
	AddProperty("nextLauncherName", m_nextLauncherName);
}

void QuestHelper::InitPost()
{
	GameObject::InitPost();
	if (!m_questName.empty())
	{
		// A quest name replaces the questID property. An unknown name leaves -1 and is logged.
		m_quest = FindDesignRow<Arrays::QuestTable>(m_questName);
		if (m_quest == -1)
			InteractivesLog("Quest objective names no quest", m_name + " (" + m_questName + ")");
	}
	m_compCineId = scriptIdOf(m_compCineName);
	m_failCineId = scriptIdOf(m_failCineName);
	ObjectHandle next;
	// The launcher name wins over its id. A found object that is not a quest launcher is not kept.
	if (!m_nextLauncherName.empty())
		next = FindObject(m_nextLauncherName, 0);
	else if (m_nextLauncherId != 0)
		next = FindObject(std::string(), m_nextLauncherId);
	ObjectBase* object = next.GetObject();
	m_nextLauncher = object && object->GetCategory() == OBJCAT_QUEST_LAUNCHER ? next : ObjectHandle();
}

ObjectHandle QuestHelper::FindObject(const std::string& name, int id) const
{
	ObjectManager* objects = ObjectManager::GetInstance();
	if (!objects)
		return ObjectHandle();
	if (!name.empty())
		return objects->GetObjectByName(name.c_str(), false);
	// An id is searched only within this helper's room.
	if (id != 0)
		return objects->GetObjectByZephrinId(id, m_roomName.c_str());
	return ObjectHandle();
}

IQuestLauncher* QuestHelper::GetNextLauncher() const
{
	return dynamic_cast<QuestLauncher*>(m_nextLauncher.GetObject());
}

bool QuestHelper::HasBeenCompleted(Character*)
{
	return MeetCondition() && m_completed != 0;
}

void QuestHelper::_hideMarker()
{
	if (!m_marker)
		return;
	// The marker is synced, then hidden and kept, so UpdateMarker can show it again without taking
	// a new one.
	m_marker->SyncZadData(true);
	m_marker->SetVisible(false);
}

void QuestHelper::ConfirmCompletion()
{
	if (UseMarker())
		_hideMarker();
}

void QuestHelper::ConfirmFailure()
{
	if (UseMarker())
		_hideMarker();
}

void QuestHelper::UpdateMarker()
{
	// Only available or active quests get a marker. The effect is taken once, and MarkerInit runs
	// on every call.
	if (!UseMarker() || !isAvailableOrActive(m_quest))
		return;
	if (!m_marker)
		m_marker = VisualFXManager::s_inst.GrabAnimatedFX(markerEffectFor(m_quest), MarkerOwner());
	if (!m_marker)
		return;
	MarkerInit(m_marker);
	m_marker->SetVisible(true);
}

void QuestHelper::UnloadMarker()
{
	// Also called from the destructor; the pointer is cleared either way.
	if (m_marker)
		VisualFXManager::s_inst.DropAnimatedFX(m_marker);
	m_marker = nullptr;
}

// ---- QuestHelper_KillEnemy ----

void QuestHelper_KillEnemy::DeclareProperties()
{
	QuestHelper::DeclareProperties();
	AddProperty("enemyID", m_enemyId, 0);
	AddProperty("enemyName", m_enemyName);
}

bool QuestHelper_KillEnemy::HasBeenCompleted(Character*)
{
	// On the first poll, the enemy is looked up by name or id, and a missing or non-character
	// target makes the objective inactive. m_active is set even while the condition fails.
	if (m_enemy.IsNull())
	{
		ObjectHandle found = FindObject(m_enemyName, m_enemyId);
		if (!asCharacter(found.GetObject()))
		{
			m_active = false;
			m_enemy = ObjectHandle();
			return false;
		}
		m_enemy = found;
	}
	m_active = true;
	if (!MeetCondition())
		return false;
	Character* enemy = asCharacter(m_enemy.GetObject());
	// Complete only while the enemy object still exists and is dead.
	return enemy && enemy->IsDead();
}

void QuestHelper_KillEnemy::Update()
{
	if (forgetDeleted(m_enemy))
		m_active = false;
}

// ---- QuestHelper_KillAllEnemies ----

void QuestHelper_KillAllEnemies::DeclareProperties()
{
	QuestHelper::DeclareProperties();
	AddProperty("enemyTypeName", m_enemyTypeName);
}

// Splits on commas, giving one design row per name and -1 for unknown ones. For example, "Orc,
// Goblin ,Wolf" looks up "Orc", "Goblin " and "Wolf", keeping the blank before the second comma.
std::vector<int> QuestHelper_KillAllEnemies::ParseTypeNames(const std::string& names)
{
	std::vector<int> rows;
	size_t start = 0;
	while (start <= names.size())
	{
		size_t comma = names.find(',', start);
		if (comma == std::string::npos)
			comma = names.size();
		rows.push_back(FindDesignRow<Arrays::CharacterTable>(names.substr(start, comma - start)));
		if (comma == names.size())
			break;
		// Blanks after a comma are skipped; blanks before one stay part of the name.
		start = comma + 1;
		while (start < names.size() && names[start] == ' ')
			++start;
	}
	return rows;
}

bool QuestHelper_KillAllEnemies::HasBeenCompleted(Character*)
{
	// The list is built on the first poll from every character whose template row matches. While
	// it stays empty, it is rebuilt on each poll and the objective stays inactive.
	if (m_enemies.empty())
	{
		ObjectManager* objects = ObjectManager::GetInstance();
		const std::vector<int> rows = ParseTypeNames(m_enemyTypeName);
		if (objects)
			for (ObjectBase* object : objects->GetCharacterList())
			{
				Character* character = asCharacter(object);
				if (!character)
					continue;
				for (int row : rows)
					if (row != -1 && character->m_templateRow == row)
					{
						m_enemies.push_back(character->GetHandle());
						break;
					}
			}
		m_active = !m_enemies.empty();
	}
	if (m_enemies.empty() || !MeetCondition())
		return false;
	bool allGone = true;
	for (ObjectHandle& enemy : m_enemies)
	{
		if (enemy.IsNull())
			continue;
		Character* character = asCharacter(enemy.GetObject());
		// Dead or vanished enemies are nulled but kept in the list, so the list never empties and
		// is not rebuilt. The objective is met once no live enemy remains.
		if (!character || character->IsDead())
			enemy = ObjectHandle();
		else
			allGone = false;
	}
	return allGone;
}

void QuestHelper_KillAllEnemies::Update()
{
	// Stays active while any kept handle still points to an object not marked for deletion.
	m_active = false;
	for (ObjectHandle& enemy : m_enemies)
	{
		if (enemy.IsNull())
			continue;
		if (!forgetDeleted(enemy))
			m_active = true;
	}
}

// ---- QuestHelper_DestroyInteractiveObject ----

void QuestHelper_DestroyInteractiveObject::DeclareProperties()
{
	QuestHelper::DeclareProperties();
	AddProperty("objectID", m_objectId, 0);
	AddProperty("objectName", m_objectName);
}

void QuestHelper_DestroyInteractiveObject::InitPost()
{
	QuestHelper::InitPost();
	ObjectBase* target = FindObject(m_objectName, m_objectId).GetObject();
	// Completion also checks this category, so only a breakable target can ever meet the
	// objective.
	if (target && target->GetCategory() != OBJCAT_DESTRUCTIBLE_CONTAINER)
		InteractivesLog("Destroy objective names an object that cannot be broken; it will never be met",
						m_name + " -> " + target->GetName());
}

bool QuestHelper_DestroyInteractiveObject::HasBeenCompleted(Character*)
{
	if (m_object.IsNull())
	{
		ObjectHandle found = FindObject(m_objectName, m_objectId);
		if (!found.GetObject())
		{
			m_active = false;
			m_object = ObjectHandle();
			return false;
		}
		m_object = found;
	}
	m_active = true;
	if (!MeetCondition())
		return false;
	ObjectBase* object = m_object.GetObject();
	if (!object || object->GetCategory() != OBJCAT_DESTRUCTIBLE_CONTAINER)
		return false;
	const GameObject* container = dynamic_cast<GameObject*>(object);
	// A container is dead once it is opened, so breaking it completes the objective.
	return container && container->IsDead();
}

void QuestHelper_DestroyInteractiveObject::Update()
{
	if (forgetDeleted(m_object))
		m_active = false;
}

// ---- QuestHelper_GoToActor ----

void QuestHelper_GoToActor::DeclareProperties()
{
	QuestHelper::DeclareProperties();
	AddProperty("actorID", m_actorId, 0);
	AddProperty("actorName", m_actorName);
}

bool QuestHelper_GoToActor::HasBeenCompleted(Character* player)
{
	// The condition is checked first, so the actor is not looked up or flagged before the
	// condition holds.
	if (!MeetCondition())
		return false;
	if (m_actor.IsNull())
	{
		ObjectHandle found = FindObject(m_actorName, m_actorId);
		if (!found.GetObject())
		{
			m_active = false;
			return false;
		}
		m_actor = found;
		m_active = true;
	}
	GameObject* actor = m_actor;
	if (!actor)
		return false;
	// The actor carries the quest-marker flag while the quest is available or active.
	if (isAvailableOrActive(m_quest))
		actor->m_questMarker = true;
	return player && player->GetFocusObject() == actor && IsInInteractionRange(player, actor);
}

void QuestHelper_GoToActor::ConfirmCompletion()
{
	QuestHelper::ConfirmCompletion();
	if (GameObject* actor = m_actor)
		actor->m_questMarker = false;
	// Clearing the handle makes the next poll look up the actor again.
	m_actor = ObjectHandle();
}

void QuestHelper_GoToActor::MarkerInit(AnimatedFX* marker)
{
	// The marker was taken with the actor as its owner: it is shown over the actor.
	marker->SyncZadData(true);
}

void QuestHelper_GoToActor::Update()
{
	// Only the handle is forgotten; m_active is left as it is.
	forgetDeleted(m_actor);
}

// ---- QuestLauncher ----

QuestLauncher::QuestLauncher() : m_quest(-1), m_startCineId(-1), m_updateCineId(-1), m_marker(nullptr)
{
	m_static = true;
	m_active = false;
}

void QuestLauncher::DeclareProperties()
{
	GameObject::DeclareProperties();
	AddProperty("questName", m_questName);
	AddProperty("questGiverName", m_questGiverName);
	AddProperty("startCineName", m_startCineName);
	AddProperty("updateCineName", m_updateCineName);
}

void QuestLauncher::InitPost()
{
	GameObject::InitPost();
	if (!m_questName.empty())
		m_quest = FindDesignRow<Arrays::QuestTable>(m_questName);
	m_startCineId = scriptIdOf(m_startCineName);
	m_updateCineId = scriptIdOf(m_updateCineName);
}

bool QuestLauncher::HasBeenTriggered()
{
	// Polls with the level's player. Without a level player, the launcher is never triggered.
	return HasBeenTriggered(GetInteractivesHost().GetLevelPlayer());
}

bool QuestLauncher::HasBeenTriggered(Character* player)
{
	if (!player || !MeetCondition())
		return false;
	if (m_giver.IsNull())
	{
		ObjectManager* objects = ObjectManager::GetInstance();
		// Only the giver name is used. With no name or no such object, the launcher is inactive.
		ObjectHandle found =
			objects && !m_questGiverName.empty() ? objects->GetObjectByName(m_questGiverName.c_str(), false) : ObjectHandle();
		if (!found.GetObject())
		{
			m_active = false;
			return false;
		}
		m_giver = found;
	}
	m_active = true;
	GameObject* giver = m_giver;
	if (!giver)
		return false;
	const bool triggered = player->GetFocusObject() == giver && IsInInteractionRange(player, giver);
	// Without a quest row, focus and range alone trigger the launcher.
	if (m_quest == -1)
		return triggered;
	// While the quest is available, the giver shows the marker until the player reaches it. That
	// call then clears the flag, hides the marker and returns true. In any other state, the result
	// is just the focus-and-range test.
	if (questStateOf(m_quest) == QUEST_AVAILABLE)
	{
		giver->m_questMarker = true;
		if (!triggered)
		{
			if (!m_marker)
				m_marker = VisualFXManager::s_inst.GrabAnimatedFX(markerEffectFor(m_quest), giver);
			if (m_marker)
			{
				m_marker->SyncZadData(true);
				m_marker->SetVisible(true);
			}
			return false;
		}
	}
	giver->m_questMarker = false;
	if (m_marker)
	{
		m_marker->SetVisible(false);
		m_marker->SyncZadData(true);
	}
	return triggered;
}

void QuestLauncher::ConfirmCompletion()
{
	// Clears only the giver's marker flag; the handle and the effect stay.
	if (GameObject* giver = m_giver)
		giver->m_questMarker = false;
}

void QuestLauncher::Update()
{
	if (forgetDeleted(m_giver))
		m_active = false;
}
