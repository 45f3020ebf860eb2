/*
 * Spawn points put an object at their own position and rotation and may start a level script. The
 * static entry helpers find a spawn point of the entry id whose condition holds, place the player
 * there and keep a single level entry record in g_entry. Spawn spots only copy their transform
 * onto the object. They sit in the spawn-group manager's lists from InitFinal, when their
 * condition holds, until their destruction.
 */
#include "SpawnPoint.h"

#include "InteractivesHost.h"
#include "ObjectManager.h"
#include "SpawnGroupManager.h"

namespace
{
//! The player's level entry position, kept by handle so that a player that is gone has none.
struct EntryRecord
{
	ObjectHandle player;
	Point3D<float> position;
	bool set = false;
} g_entry;
} // namespace

// ---- SpawnPoint ----

SpawnPoint::SpawnPoint() : m_entryPointId(-1), m_scriptId(-1)
{
}

void SpawnPoint::DeclareProperties()
{
	GameObject::DeclareProperties();
	AddProperty("entrypointID", m_entryPointId, -1);
	AddProperty("script", m_script);
}

void SpawnPoint::InitPost()
{
	GameObject::InitPost();
	// Resolved once here; without a script name the id stays -1 and PlaceObject starts nothing.
	m_scriptId = m_script.empty() ? -1 : GetInteractivesHost().GetScriptIdFromName(m_script.c_str());
}

void SpawnPoint::PlaceObject(GameObject* object)
{
	if (!object)
		return;
	object->SetPosition(GetPosition());
	object->SetRotation(GetRotation());
	if (m_scriptId != -1)
		GetInteractivesHost().StartScript(m_scriptId);
}

bool SpawnPoint::PlacePlayerAtEntry(ObjectManager& objects, GameObject* player, int entryPoint)
{
	if (!player)
		return false;
	// The first matching point in the manager's entry order wins; other categories are skipped
	// before the cast.
	for (const auto& entry : objects.GetEntries())
	{
		ObjectBase* object = entry.second.object;
		if (!object || object->GetCategory() != OBJCAT_SPAWN_POINT)
			continue;
		SpawnPoint* point = dynamic_cast<SpawnPoint*>(object);
		if (!point || point->m_entryPointId != entryPoint || !point->MeetCondition())
			continue;
		point->PlaceObject(player);
		// Recorded after placing, so the record holds the point's position.
		SetPlayerEntryPosition(player, player->GetPosition());
		return true;
	}
	return false;
}

bool SpawnPoint::GetPlayerEntryPosition(const GameObject* player, Point3D<float>& out)
{
	if (!player || !g_entry.set)
		return false;
	const ObjectBase* recorded = g_entry.player.GetObject();
	// A record of another player, or a handle no longer resolving to this one, counts as none.
	if (recorded != player)
		return false;
	out = g_entry.position;
	return true;
}

void SpawnPoint::SetPlayerEntryPosition(const GameObject* player, const Point3D<float>& position)
{
	g_entry.player = player ? player->GetHandle() : ObjectHandle();
	g_entry.position = position;
	g_entry.set = player != nullptr;
}

void SpawnPoint::ClearPlayerEntryPosition()
{
	g_entry = EntryRecord();
}

// ---- SpawnSpot ----

SpawnSpot::~SpawnSpot()
{
	// DelSpawn searches every group for this pointer, so a spot that never registered leaves the
	// lists unchanged.
	SpawnGroupManager::GetInstance()->DelSpawn(this);
}

void SpawnSpot::DeclareProperties()
{
	GameObject::DeclareProperties();
	AddProperty("group", m_group);
}

void SpawnSpot::InitFinal()
{
	GameObject::InitFinal();
	// A spot whose condition fails is never in a group's list, so the manager never picks it.
	if (MeetCondition())
		SpawnGroupManager::GetInstance()->InsSpawn(this);
}

void SpawnSpot::PlaceObject(GameObject* object)
{
	if (!object)
		return;
	object->SetPosition(GetPosition());
	object->SetRotation(GetRotation());
}
