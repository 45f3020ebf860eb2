#include "SpawnGroupManager.h"

#include "Arrays.h"
#include "Character.h"
#include "InteractivesHost.h"
#include "ObjectHost.h"
#include "ObjectManager.h"
#include "Random.h"
#include "SpawnPoint.h"
#include "Zone.h"

#include <cstdio>
#include <vector>

zad::u32 SpawnGroupManager::s_spawnCounter = 0;

SpawnGroupManager* SpawnGroupManager::GetInstance()
{
	static SpawnGroupManager s_instance;
	return &s_instance;
}

SpawnGroupManager::Groups::iterator SpawnGroupManager::GetGroup(const char* name)
{
	const int row = FindDesignRow<Arrays::SpawnGroups>(name ? name : "");
	return row == -1 ? m_groups.end() : m_groups.find(row);
}

void SpawnGroupManager::InsSpawn(SpawnSpot* spot)
{
	if (!spot)
		return;
	const int row = FindDesignRow<Arrays::SpawnGroups>(spot->GetGroup());
	if (row == -1)
	{
		InteractivesLog("Spawn spot of an unknown spawn group ignored", spot->GetName() + " (" + spot->GetGroup() + ")");
		return;
	}
	m_groups[row].spots.push_back(spot);
	if (!m_registered)
	{
		m_registered = true;
		GetInteractivesHost().RegisterForUpdate(this);
	}
}

void SpawnGroupManager::DelSpawn(SpawnSpot* spot)
{
	if (!spot)
		return;
	// Every group is searched by the spot itself, not by its group's row: a spot whose row
	// changed or vanished since it registered (reloaded design data) must not stay behind as
	// a dangling pointer.
	for (auto group = m_groups.begin(); group != m_groups.end();)
	{
		group->second.spots.remove(spot);
		if (group->second.spots.empty())
			group = m_groups.erase(group);
		else
			++group;
	}
	if (m_groups.empty() && m_registered)
	{
		m_registered = false;
		GetInteractivesHost().UnRegisterForUpdate(this);
	}
}

int SpawnGroupManager::PickEntry(const zad::s32* weights, int count, zad::s32 r)
{
	// Running sums in 64 bits: large weights cannot wrap.
	zad::s64 sum = 0;
	for (int i = 0; i < count; ++i)
	{
		sum += weights[i];
		if (sum > r)
			return i;
	}
	return -1;
}

void SpawnGroupManager::SpawnName(zad::u32 counter, char* out, size_t size)
{
	std::snprintf(out, size, "Spawn_%05u", counter);
}

void SpawnGroupManager::update(double /*dt*/)
{
	IObjectHost* host = GetObjectHost();
	const zad::s32 frame = host ? static_cast<zad::s32>(host->GetDt()) : 0;
	for (auto& entry : m_groups)
	{
		GroupInfo& group = entry.second;
		group.timer -= frame;
		if (group.timer > 0)
			continue;
		_wave(entry.first, group);
	}
}

void SpawnGroupManager::_wave(zad::s32 row, GroupInfo& group)
{
	const Structs::SpawnGroup* info = DesignRowAt<Arrays::SpawnGroups>(row);
	if (!info)
		return;
	group.timer = info->spawnPeriod;
	const zad::u32 entries = info->spawns.count;
	if (entries == 0)
		return;
	std::vector<zad::s32> weights(entries);
	zad::s64 total = 0;
	for (zad::u32 i = 0; i < entries; ++i)
	{
		weights[i] = info->spawns[i].weight;
		total += weights[i];
	}
	if (total <= 0)
		return;
	// A total beyond 31 bits draws below the largest count the generator takes.
	const zad::s32 drawn = Random::GetRandom(total > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<zad::s32>(total));
	const int pick = PickEntry(weights.data(), static_cast<int>(entries), drawn);
	if (pick < 0)
		return;
	const Structs::SpawnInfo& chosen = info->spawns[static_cast<zad::u32>(pick)];
	if (chosen.count <= 0)
		return;
	std::vector<SpawnSpot*> candidates;
	for (SpawnSpot* spot : group.spots)
		if (info->activeSpotsOnly == 0 || !spot->IsZonable() || spot->m_roomCount > 0)
			candidates.push_back(spot);
	if (candidates.empty())
	{
		group.timer = k_retryMs;
		return;
	}
	ObjectManager* objects = ObjectManager::GetInstance();
	for (zad::s32 made = 0; made < chosen.count && !candidates.empty(); ++made)
	{
		const zad::s32 k = Random::GetRandom(static_cast<zad::s32>(candidates.size()));
		SpawnSpot* spot = candidates[static_cast<size_t>(k)];
		candidates.erase(candidates.begin() + k);
		++s_spawnCounter;
		char name[32];
		SpawnName(s_spawnCounter, name, sizeof(name));
		if (!objects)
			continue;
		ObjectHandle handle = objects->Spawn("Character", name, true);
		ObjectBase* object = handle.GetObject();
		Character* character = object && object->GetCategory() == OBJCAT_CHARACTER ? dynamic_cast<Character*>(object) : nullptr;
		if (!character)
			continue;
		character->InitSpawned(chosen.characterRow, spot->GetPosition());
		spot->PlaceObject(character);
		// In a level zoned into rooms the character joins the rooms of its place: a character
		// in no room would never be updated once zoning is on for it.
		RoomZone::TakeLateObject(character);
	}
}
