#pragma once
// The one registry of the running level's objects: creation by game type from a fixed
// creation table, registration under unique names and ids, set-up in two passes while the
// level loads, the per-frame update of active objects, one-frame-late adds and removals,
// and lookups by name, editor id, class and id. Every list grows as needed.
#include "ObjectHandle.h"

#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

class ObjectBase;
class TiXmlElement;
namespace zad
{
namespace video
{
class IVideoDriver;
}
} // namespace zad

//! An entry of the id map; the object is null for an entry that only reserves a name.
struct ObjectListItem
{
	std::string name;
	ObjectBase* object;
};

class ObjectManager
{
public:
	typedef ObjectBase* (*Factory)();
	//! A row of the creation table. Rows of classes built in layers above this one start
	//! without a factory; those layers install theirs with SetFactory.
	struct CreationRow
	{
		const char* gameType;
		Factory factory;
		int category;
	};
	static constexpr int k_creationRows = 29;
	static CreationRow objectCreationMap[k_creationRows];
	//! Installs the factory of a creation-table row; false when no row has that game type.
	static bool SetFactory(const char* gameType, Factory factory);

	ObjectManager();
	virtual ~ObjectManager();
	ObjectManager(const ObjectManager&) = delete;
	ObjectManager& operator=(const ObjectManager&) = delete;

	//! The live manager the handles resolve through (the application's one instance).
	static ObjectManager* GetInstance() { return s_instance; }

	ObjectHandle Add(ObjectBase* object, const char* name, const char* gameType);
	ObjectHandle GetNewObject(const char* gameType, const char* name);
	//! A ready object at run time; with skipInit true its InitPost is the caller's. A name
	//! already borne by a registered object is refused (null handle).
	ObjectHandle Spawn(const char* gameType, const char* name, bool skipInit);
	//! One object from a level element; filter non-null loads only that game type.
	ObjectHandle LoadFromXML(const TiXmlElement* element, const char* filter);

	//! One step of the two set-up passes; true once both are done.
	bool InitPost();
	void Update(int frameTime);
	void UpdateRooms();
	void ForceEverythingVisible();
	void Draw2D() {}
	void Draw3D() {}
	void MarkForDeletion(ObjectBase* object);
	void AddOrphanRenderObjectToDelete(ObjectBase* object);
	void FlushAllOrphanRenderObjects();
	void Flush();

	ObjectHandle GetObjectByName(const char* name, bool create);
	ObjectHandle GetObjectByZephrinId(int editorId, const char* roomName);
	ObjectBase* GetObjectByNetworkID(int id);
	ObjectHandle GetObjectByPtr(ObjectBase* object);
	//! One element per object of the class in id order: the object when it is a character
	//! (category 0), null otherwise.
	std::vector<ObjectBase*> GetObjectsByType(const char* className);
	int GetNumObjectsByType(const char* className);
	ObjectHandle GetObjectByType(const char* className);

	void DBG_DisplayPointAsBox(zad::video::IVideoDriver* driver, float x, float y, float z, unsigned int colour,
							   int size);
	void DBG_TraceAllObjectNetworkID() {}

	//! Resolves an id for a handle; an absent id leaves an empty entry behind.
	ObjectBase* Resolve(int id);
	void SetEntryName(int id, const std::string& name);
	//! A room zone found itself in view this frame.
	void AddActiveRoom() { ++m_activeRoomCount; }

	int GetGeneration() const { return m_generation; }
	int GetObjectCount() const { return m_objectCount; }
	int GetUpdatedCount() const { return m_updatedCount; }
	int GetActiveRoomCount() const { return m_activeRoomCount; }
	const std::map<int, ObjectListItem>& GetEntries() const { return m_entries; }
	const std::list<ObjectBase*>& GetCharacterList() const { return m_characters; }
	const std::vector<ObjectBase*>& GetUpdateList() const { return m_updateList; }
	const std::vector<ObjectBase*>& GetRoomZones() const { return m_roomZones; }
	const std::vector<ObjectBase*>& GetUpdatedRooms() const { return m_updatedRooms; }
	size_t GetPendingAddCount() const { return m_pendingAdds.size(); }
	size_t GetPendingDeletionCount() const { return m_pendingDeletions.size(); }
	size_t GetRemovedCount() const { return m_removed.size(); }

private:
	static ObjectBase* _create(const char* gameType);
	ObjectHandle _add(ObjectBase* object, const char* name, const char* gameType, bool& registered);
	//! The id of the first entry of that name in id order, or 0.
	int _findByName(const std::string& name) const;
	std::map<int, ObjectListItem>::iterator _addEntry(int id, const std::string& name);
	void _renameEntry(std::map<int, ObjectListItem>::iterator entry, const std::string& name);
	void _eraseEntry(std::map<int, ObjectListItem>::iterator entry);
	void _remove(const ObjectHandle& handle);

	std::vector<ObjectBase*> m_removed;
	std::map<int, ObjectListItem> m_entries;
	//! Name to the ids bearing it, so lookups by name need not walk the id map.
	std::unordered_map<std::string, std::set<int>> m_nameIndex;
	std::vector<ObjectBase*> m_roomZones;
	std::vector<ObjectBase*> m_updatedRooms;
	std::vector<ObjectBase*> m_updateList;
	std::vector<ObjectBase*> m_pendingAdds;
	std::vector<ObjectBase*> m_pendingDeletions;
	int m_nextId;
	int m_objectCount;
	int m_updatedCount;
	std::list<ObjectBase*> m_characters;
	int m_generation;
	int m_setupStage;
	std::map<int, ObjectListItem>::iterator m_setupPosition;
	int m_activeRoomCount;
	//! Removed slots left in the update list; compacted before the next walk.
	bool m_updateListHasHoles;

	static ObjectManager* s_instance;
};
