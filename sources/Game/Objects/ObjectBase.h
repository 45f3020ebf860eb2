#pragma once
// The root of every object a level holds: identity (handle, name, game type), the flags by
// which the object manager decides whether to update it, and the standard property keys.
#include "ObjectHandle.h"
#include "Point3D.h"
#include "PropertyMap.h"

#include <string>

class IRoomZone;

//! Categories the creation table gives objects.
enum EObjectCategory
{
	OBJCAT_CHARACTER = 0,
	OBJCAT_TRIGGER_TRAP = 2,
	OBJCAT_DOOR = 3,
	OBJCAT_SPAWN_POINT = 4,
	OBJCAT_ITEM = 5,
	OBJCAT_PROJECTILE = 6,
	OBJCAT_QUEST_LAUNCHER = 7,
	OBJCAT_DESTRUCTIBLE_CONTAINER = 8,
	OBJCAT_OPENABLE_CONTAINER = 9,
	OBJCAT_OTHER = 10
};

class ObjectBase : public PropertyMap
{
public:
	ObjectBase();
	~ObjectBase() override;

	void DeclareProperties() override;
	//! One-time set-up after loading.
	virtual void InitPost() {}
	virtual void Update() = 0;
	virtual void Draw() const = 0;
	virtual void Delete() { m_markedForDeletion = true; }
	virtual bool HasBeenMarkedForDeletion() const { return m_markedForDeletion; }
	virtual bool IsUpdatable() const { return false; }
	virtual void SetVisible(bool visible) { m_visible = visible; }
	virtual bool IsGameObject() const { return false; }
	//! The room-zone side of a room zone; null for every other object.
	virtual IRoomZone* AsRoomZone() { return nullptr; }

	bool IsVisible() const { return m_visible; }
	//! This object's handle stamped with the current generation.
	ObjectHandle GetHandle() const;
	void SetName(const char* name);
	//! Gate for per-frame work: one update on activation, then only once the box has touched
	//! the camera's view box.
	bool TestCullingBeforeUpdate(const aabb<float>& box);

	const std::string& GetName() const { return m_name; }
	const std::string& GetGameType() const { return m_gameType; }
	int GetCategory() const { return m_category; }
	bool IsStatic() const { return m_static; }
	bool IsActive() const { return m_active; }
	void SetActive(bool active) { m_active = active; }

	ObjectHandle* m_handle;
	std::string m_name;
	std::string m_gameType;
	std::string m_roomName;
	bool m_visible;
	int m_zephrinId;
	bool m_markedForDeletion;
	bool m_isUnderlay;
	int m_category;
	bool m_static;
	bool m_active;
	zad::u32 m_cullingState;
};

//! Builds one object of a class; the creation table's factories.
template <class T>
ObjectBase* GetNewInstance()
{
	return new T();
}
