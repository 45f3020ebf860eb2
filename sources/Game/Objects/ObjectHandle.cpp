/*
 * Resolves handles through the live object manager, casts them to game objects and streams them as
 * names. A handle reuses its cached pointer while its generation matches the manager's, and
 * otherwise asks the manager again by id.
 */
#include "ObjectHandle.h"

#include "GameObject.h"
#include "ObjectManager.h"

#include <istream>
#include <ostream>
#include <string>

ObjectHandle::ObjectHandle(ObjectBase* object) : ObjectHandle()
{
	if (object)
		*this = object->GetHandle();
}

ObjectBase* ObjectHandle::GetObject(bool /*flag*/)
{
	if (m_id == 0)
		return nullptr;
	ObjectManager* manager = ObjectManager::GetInstance();
	if (!manager)
		return nullptr;
	// Generation -1 never matches here, because the manager's generation starts at 0 and only
	// grows, so a fresh handle always resolves on first use.
	if (m_object && m_generation == manager->GetGeneration())
		return m_object;
	m_object = manager->Resolve(m_id);
	m_generation = manager->GetGeneration();
	return m_object;
}

ObjectBase* ObjectHandle::GetObject(bool flag) const
{
	return const_cast<ObjectHandle*>(this)->GetObject(flag);
}

ObjectHandle::operator GameObject*()
{
	ObjectBase* object = GetObject();
	return object && object->IsGameObject() ? static_cast<GameObject*>(object) : nullptr;
}

ObjectHandle::operator const GameObject*() const
{
	const ObjectBase* object = GetObject();
	return object && object->IsGameObject() ? static_cast<const GameObject*>(object) : nullptr;
}

std::ostream& operator<<(std::ostream& out, const ObjectHandle& handle)
{
	const ObjectBase* object = handle.GetObject();
	if (object)
		out << object->m_name;
	return out;
}

std::istream& operator>>(std::istream& in, ObjectHandle& handle)
{
	std::string word;
	in >> word;
	ObjectManager* manager = ObjectManager::GetInstance();
	handle = manager ? manager->GetObjectByName(word.c_str(), true) : ObjectHandle();
	// The cache is cleared so the first GetObject resolves the id; an unknown name has reserved an
	// id that a later object of that name fills.
	handle.m_object = nullptr;
	handle.m_generation = -1;
	return in;
}
