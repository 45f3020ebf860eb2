/*
 * Keeps the level's objects in an id-ordered map of entries, each a name and a possibly null
 * object, with a name index beside it. Objects are built from the creation table, registered by
 * _add, set up by the stepwise InitPost and walked each frame by Update. Removal is deferred:
 * marking queues an object, the next Update unlinks it and raises the generation so handles
 * re-resolve, and the pointer is deleted only when the orphans are flushed.
 */
#include "ObjectManager.h"

#include "GameObject.h"
#include "IVideoDriver.h"
#include "ObjectBase.h"
#include "ObjectLog.h"
#include "RoomZoneBase.h"
#include "tinyxml.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

ObjectManager* ObjectManager::s_instance = nullptr;

// A manager becomes the instance only when none is set; Flush adds the id-0 placeholder and raises
// the generation, which is set back to 0 below.
ObjectManager::ObjectManager()
	: m_nextId(1), m_objectCount(0), m_updatedCount(0), m_generation(0), m_setupStage(0), m_activeRoomCount(0),
	  m_updateListHasHoles(false)
{
	m_setupPosition = m_entries.end();
	if (!s_instance)
		s_instance = this;
	Flush();
	m_generation = 0;
}

ObjectManager::~ObjectManager()
{
	Flush();
	if (s_instance == this)
		s_instance = nullptr;
}

// Every row of that game type takes the factory, not only the first; false means no row matched.
bool ObjectManager::SetFactory(const char* gameType, Factory factory)
{
	if (!gameType)
		return false;
	bool found = false;
	for (CreationRow& row : objectCreationMap)
	{
		if (std::strcmp(row.gameType, gameType) == 0)
		{
			row.factory = factory;
			found = true;
		}
	}
	return found;
}

// The first row of that exact game type whose factory gives an object; the object takes the
// row's game-type string as its class name and the row's category.
ObjectBase* ObjectManager::_create(const char* gameType)
{
	if (!gameType)
		return nullptr;
	for (const CreationRow& row : objectCreationMap)
	{
		// Rows without a factory, or whose factory gives null, fall through to later rows of the
		// same type; the log line appears only when none gives an object.
		if (!row.factory || std::strcmp(row.gameType, gameType) != 0)
			continue;
		ObjectBase* object = row.factory();
		if (!object)
			continue;
		object->SetThisClassName(row.gameType);
		object->m_category = row.category;
		return object;
	}
	ObjectLog("No class for the game type", gameType);
	return nullptr;
}

int ObjectManager::_findByName(const std::string& name) const
{
	const auto found = m_nameIndex.find(name);
	if (found == m_nameIndex.end())
		return 0;
	// The placeholder (id 0) never takes an object.
	for (int id : found->second)
	{
		if (id != 0)
			return id;
	}
	return 0;
}

std::map<int, ObjectListItem>::iterator ObjectManager::_addEntry(int id, const std::string& name)
{
	// emplace leaves an existing entry untouched: the index changes only for a new id, and the
	// returned entry keeps its old name until renamed.
	const auto inserted = m_entries.emplace(id, ObjectListItem{name, nullptr});
	if (inserted.second)
		m_nameIndex[name].insert(id);
	return inserted.first;
}

void ObjectManager::_renameEntry(std::map<int, ObjectListItem>::iterator entry, const std::string& name)
{
	if (entry->second.name == name)
		return;
	// The id moves from its old name's set to the new one, and an emptied set is dropped.
	auto old = m_nameIndex.find(entry->second.name);
	if (old != m_nameIndex.end())
	{
		old->second.erase(entry->first);
		if (old->second.empty())
			m_nameIndex.erase(old);
	}
	entry->second.name = name;
	m_nameIndex[name].insert(entry->first);
}

void ObjectManager::_eraseEntry(std::map<int, ObjectListItem>::iterator entry)
{
	auto named = m_nameIndex.find(entry->second.name);
	if (named != m_nameIndex.end())
	{
		named->second.erase(entry->first);
		if (named->second.empty())
			m_nameIndex.erase(named);
	}
	// Stepping past the entry first keeps the set-up walk's iterator valid when the entry it
	// stands on is erased.
	if (m_setupPosition == entry)
		++m_setupPosition;
	m_entries.erase(entry);
}

void ObjectManager::SetEntryName(int id, const std::string& name)
{
	auto entry = m_entries.find(id);
	if (entry == m_entries.end())
		entry = _addEntry(id, name);
	_renameEntry(entry, name);
}

ObjectHandle ObjectManager::_add(ObjectBase* object, const char* name, const char* gameType, bool& registered)
{
	registered = false;
	if (!object)
		return ObjectHandle();
	const std::string objectName = name ? name : "";
	// An empty name is no name: it never joins an entry, since an entry without a name may be
	// the one a stale handle re-made when it looked for its removed object.
	int id = objectName.empty() ? 0 : _findByName(objectName);
	// Example: a handle reserved "Chest" as id 7 with no object; adding an object named "Chest"
	// finds 7 and fills that entry, so the waiting handle resolves to it. Unmatched and empty
	// names take the next id.
	if (id == 0)
	{
		id = m_nextId++;
		_addEntry(id, objectName);
	}
	auto entry = m_entries.find(id);
	if (entry->second.object)
	{
		// Names are unique: the bearer of the name answers, the newcomer is not registered.
		delete object;
		return entry->second.object->GetHandle();
	}
	entry->second.object = object;
	++m_objectCount;
	*object->m_handle = ObjectHandle(id, object, m_generation);
	object->m_name = objectName;
	_renameEntry(entry, objectName);
	object->m_gameType = gameType ? gameType : "";
	if (object->m_category == OBJCAT_CHARACTER)
		m_characters.push_back(object);
	registered = true;
	return ObjectHandle(id, object, m_generation);
}

ObjectHandle ObjectManager::Add(ObjectBase* object, const char* name, const char* gameType)
{
	bool registered = false;
	return _add(object, name, gameType, registered);
}

ObjectHandle ObjectManager::GetNewObject(const char* gameType, const char* name)
{
	return Add(_create(gameType), name, gameType);
}

ObjectHandle ObjectManager::Spawn(const char* gameType, const char* name, bool skipInit)
{
	ObjectBase* created = _create(gameType);
	if (!created)
		return ObjectHandle();
	bool registered = false;
	ObjectHandle handle = _add(created, name, gameType, registered);
	if (!registered)
	{
		// Setting the live bearer of the name up again would queue it twice.
		ObjectLog("Spawn refused: the name is already in use", name ? name : "");
		return ObjectHandle();
	}
	ObjectBase* object = handle.GetObject();
	object->InitProperties();
	object->LoadDefaultProperties();
	object->m_name = name ? name : "";
	SetEntryName(handle.m_id, object->m_name);
	object->m_gameType = gameType;
	if (!skipInit)
		object->InitPost();
	// The object joins the update list at the start of the next Update, not during a walk in
	// progress.
	if (object->IsUpdatable())
		m_pendingAdds.push_back(object);
	return handle;
}

ObjectHandle ObjectManager::LoadFromXML(const TiXmlElement* element, const char* filter)
{
	if (!element)
		return ObjectHandle();
	const char* gameType = element->Attribute("gametype");
	const char* name = element->Attribute("name");
	if (!gameType || !name)
	{
		ObjectLog("Level object without \"gametype\" or \"name\" skipped", name ? name : (gameType ? gameType : ""));
		return ObjectHandle();
	}
	if (filter && std::strcmp(gameType, filter) != 0)
		return ObjectHandle();
	ObjectBase* created = _create(gameType);
	if (!created)
		return ObjectHandle();
	bool registered = false;
	ObjectHandle handle = _add(created, name, gameType, registered);
	// Not registered: the handle names the earlier object of this name, and the element's
	// properties are applied to that object.
	if (!registered)
		ObjectLog("Duplicate level object name: its attributes load into the first object", name);
	ObjectBase* object = handle.GetObject();
	if (!object)
		return handle;
	object->InitProperties();
	const char* templateName = element->Attribute("template");
	if (templateName)
		object->SetTemplate(templateName);
	object->LoadDefaultProperties();
	object->LoadOverridesFromXML(element);
	return handle;
}

// Each call handles one entry. Stage 1 calls every object's InitPost; stage 2 sorts objects into
// room zones and the update list, skipping the first entry. Example with two objects: calls 1 to 3
// are stage 1 (placeholder included), call 4 switches stage, calls 5 and 6 are stage 2, call 7
// returns true.
bool ObjectManager::InitPost()
{
	if (m_setupStage == 0)
	{
		m_setupPosition = m_entries.begin();
		m_setupStage = 1;
	}
	if (m_setupStage >= 3)
		return true;
	if (m_setupPosition == m_entries.end())
	{
		++m_setupStage;
		if (m_setupStage != 2)
			return true;
		m_setupPosition = m_entries.begin();
		if (m_setupPosition != m_entries.end())
			++m_setupPosition;
		m_updateList.clear();
		m_updateListHasHoles = false;
		return false;
	}
	ObjectBase* object = m_setupPosition->second.object;
	if (object && m_setupStage == 1)
		object->InitPost();
	// The object's InitPost may spawn or remove entries; the position is re-read here.
	else if (object && m_setupStage == 2)
	{
		IRoomZone* room = object->AsRoomZone();
		// Only objects with a room-zone side and the game type RoomZone, in any letter case,
		// become room zones; UpdateRooms updates them, so they stay out of the update list.
		if (room && strcasecmp(object->m_gameType.c_str(), "RoomZone") == 0)
		{
			m_roomZones.push_back(object);
			room->InitObjectList();
		}
		else if (object->IsUpdatable())
			m_updateList.push_back(object);
	}
	if (m_setupPosition != m_entries.end())
		++m_setupPosition;
	return false;
}

void ObjectManager::UpdateRooms()
{
	// The active count restarts at 0 each frame, and m_updatedRooms ends as a copy of the
	// room-zone list in the same order.
	m_activeRoomCount = 0;
	m_updatedRooms.resize(m_roomZones.size());
	for (size_t i = 0; i < m_roomZones.size(); ++i)
	{
		m_roomZones[i]->Update();
		m_updatedRooms[i] = m_roomZones[i];
	}
}

void ObjectManager::Update(int /*frameTime*/)
{
	// Per frame: rooms, then last frame's spawns join the list, then queued removals, then the
	// walk; an object marked during the walk is removed at the next frame's start.
	UpdateRooms();
	m_updateList.insert(m_updateList.end(), m_pendingAdds.begin(), m_pendingAdds.end());
	m_pendingAdds.clear();
	// A removal may mark further objects (their own removal hooks): walk by index.
	for (size_t i = 0; i < m_pendingDeletions.size(); ++i)
	{
		ObjectBase* object = m_pendingDeletions[i];
		if (object)
			_remove(*object->m_handle);
	}
	m_pendingDeletions.clear();
	// Removed slots are compacted away, order kept, so the list never outgrows the level.
	if (m_updateListHasHoles)
	{
		m_updateList.erase(std::remove(m_updateList.begin(), m_updateList.end(), nullptr), m_updateList.end());
		m_updateListHasHoles = false;
	}
	m_updatedCount = 0;
	// Objects spawned during this walk wait in the pending adds; the list does not grow here,
	// but an update may flush the manager, which empties it.
	const size_t count = m_updateList.size();
	for (size_t i = 0; i < count && i < m_updateList.size(); ++i)
	{
		ObjectBase* object = m_updateList[i];
		if (!object)
			continue;
		if (!object->m_active)
		{
			// Inactive objects stay listed but are skipped, with their culling state reset to 0.
			object->m_cullingState = 0;
			continue;
		}
		// Listed twice (also marked through MarkForDeletion) is harmless: a second removal
		// finds the entry gone.
		if (object->HasBeenMarkedForDeletion())
		{
			m_pendingDeletions.push_back(object);
			continue;
		}
		object->Update();
		++m_updatedCount;
	}
}

void ObjectManager::_remove(const ObjectHandle& handle)
{
	// The object leaves its room zone, the update list (as a hole), the character list and the id
	// map, but is not deleted: it waits in m_removed until FlushAllOrphanRenderObjects.
	auto entry = m_entries.find(handle.m_id);
	// Already removed (marked twice), or an id that names another object: nothing to do.
	if (entry == m_entries.end() || !entry->second.object || entry->second.object != handle.m_object)
		return;
	ObjectBase* object = entry->second.object;
	if (object->IsGameObject())
	{
		GameObject* gameObject = static_cast<GameObject*>(object);
		if (gameObject->m_roomZone)
			gameObject->m_roomZone->RemoveObject(gameObject);
	}
	const auto slot = std::find(m_updateList.begin(), m_updateList.end(), object);
	if (slot != m_updateList.end())
	{
		*slot = nullptr;
		m_updateListHasHoles = true;
	}
	if (object->m_category == OBJCAT_CHARACTER)
		m_characters.remove(object);
	--m_objectCount;
	m_removed.push_back(object);
	_eraseEntry(entry);
	// Every cached handle now resolves again; one holding this id gets a fresh empty entry and
	// null.
	++m_generation;
}

void ObjectManager::ForceEverythingVisible()
{
	m_activeRoomCount = 0;
	for (ObjectBase* room : m_roomZones)
	{
		if (room->AsRoomZone())
			room->AsRoomZone()->Activate();
	}
}

void ObjectManager::MarkForDeletion(ObjectBase* object)
{
	// This only queues; the next Update removes the object. A second marking of the same object
	// then finds no entry.
	if (object)
		m_pendingDeletions.push_back(object);
}

void ObjectManager::AddOrphanRenderObjectToDelete(ObjectBase* object)
{
	if (object)
		m_removed.push_back(object);
}

void ObjectManager::FlushAllOrphanRenderObjects()
{
	for (ObjectBase* object : m_removed)
		delete object;
	m_removed.clear();
}

void ObjectManager::Flush()
{
	// Taken out of the map first: destructors may look objects up while they run.
	std::map<int, ObjectListItem> entries;
	entries.swap(m_entries);
	m_nameIndex.clear();
	m_characters.clear();
	m_updateList.clear();
	m_pendingAdds.clear();
	m_pendingDeletions.clear();
	m_roomZones.clear();
	// m_entries is empty while destructors run, so their lookups find nothing; entries they create
	// through Resolve are cleared right after.
	for (auto& entry : entries)
		delete entry.second.object;
	entries.clear();
	m_entries.clear();
	m_nameIndex.clear();
	_addEntry(0, "");
	m_objectCount = 0;
	m_nextId = 1;
	m_updatedCount = 0;
	m_setupStage = 0;
	m_setupPosition = m_entries.end();
	m_updateListHasHoles = false;
	FlushAllOrphanRenderObjects();
	// Ids restart at 1: a handle kept across the flush must not return its old cached pointer.
	++m_generation;
}

ObjectHandle ObjectManager::GetObjectByName(const char* name, bool create)
{
	const std::string key = name ? name : "";
	// Returns the lowest id bearing the name, with no pointer and generation -1 so it resolves on
	// first use. With create, an unknown name reserves the next id as an empty entry that a later
	// object of that name fills.
	const auto found = m_nameIndex.find(key);
	if (found != m_nameIndex.end() && !found->second.empty())
		return ObjectHandle(*found->second.begin(), nullptr, -1);
	if (!create)
		return ObjectHandle();
	const int id = m_nextId++;
	_addEntry(id, key);
	return ObjectHandle(id, nullptr, -1);
}

ObjectHandle ObjectManager::GetObjectByZephrinId(int editorId, const char* roomName)
{
	const std::string room = roomName ? roomName : "";
	// A linear scan in id order; the first object with that editor id in that room wins, and a
	// null room name matches an empty one.
	for (const auto& entry : m_entries)
	{
		const ObjectBase* object = entry.second.object;
		if (object && object->m_zephrinId == editorId && object->m_roomName == room)
			return ObjectHandle(entry.first, nullptr, -1);
	}
	return ObjectHandle();
}

ObjectBase* ObjectManager::GetObjectByNetworkID(int id)
{
	const auto entry = m_entries.find(id);
	return entry == m_entries.end() ? nullptr : entry->second.object;
}

ObjectHandle ObjectManager::GetObjectByPtr(ObjectBase* object)
{
	return object ? object->GetHandle() : ObjectHandle();
}

std::vector<ObjectBase*> ObjectManager::GetObjectsByType(const char* className)
{
	std::vector<ObjectBase*> result;
	if (!className)
		return result;
	for (const auto& entry : m_entries)
	{
		ObjectBase* object = entry.second.object;
		// Example: objects of the class with ids 3 (a character) and 5 (not) give {object 3,
		// null}, and GetNumObjectsByType counts 2.
		if (object && object->GetThisClassName() && std::strcmp(object->GetThisClassName(), className) == 0)
			result.push_back(object->m_category == OBJCAT_CHARACTER ? object : nullptr);
	}
	return result;
}

int ObjectManager::GetNumObjectsByType(const char* className)
{
	return static_cast<int>(GetObjectsByType(className).size());
}

ObjectHandle ObjectManager::GetObjectByType(const char* className)
{
	const std::vector<ObjectBase*> objects = GetObjectsByType(className);
	// Only the first element is used: if it is null, the result is a null handle even when a later
	// element is a character.
	if (objects.empty())
		return ObjectHandle();
	return GetObjectByPtr(objects.front());
}

ObjectBase* ObjectManager::Resolve(int id)
{
	// An absent id gets an entry with an empty name and no object; _add never joins it, since
	// empty names always take a new id.
	auto entry = m_entries.find(id);
	if (entry == m_entries.end())
		entry = _addEntry(id, "");
	return entry->second.object;
}

void ObjectManager::DBG_DisplayPointAsBox(zad::video::IVideoDriver* driver, float x, float y, float z,
										  unsigned int colour, int size)
{
	if (!driver)
		return;
	// size is halved in integers: size 5 gives h 2, a box 4 units wide on each axis centred on the
	// point.
	const float h = static_cast<float>(size / 2);
	const zad::core::aabbox3df box(x - h, y - h, z - h, x + h, y + h, z + h);
	driver->draw3DBox(box, zad::video::SColor(colour));
}
