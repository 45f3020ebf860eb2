#pragma once
// A weak reference to a registered object by id. It caches the pointer it resolved, keyed by
// the object manager's generation counter (which grows on every removal and flush), so an
// ordinary access is one comparison; afterwards it looks the id up again and finds null once
// the object is gone. It can name an object that does not exist yet (a reserved name).
#include <iosfwd>

class GameObject;
class ObjectBase;

class ObjectHandle
{
public:
	ObjectHandle() : m_id(0), m_object(nullptr), m_generation(-1) {}
	ObjectHandle(int id, ObjectBase* object, int generation) : m_id(id), m_object(object), m_generation(generation) {}
	explicit ObjectHandle(ObjectBase* object);

	//! The flag has no effect.
	ObjectBase* GetObject(bool flag = false);
	ObjectBase* GetObject(bool flag = false) const;
	//! Null unless the object is a game object.
	operator GameObject*();
	operator const GameObject*() const;

	int GetId() const { return m_id; }
	bool IsNull() const { return m_id == 0; }

	int m_id;
	ObjectBase* m_object;
	int m_generation;
};

//! The resolved object's name; nothing for a null handle.
std::ostream& operator<<(std::ostream& out, const ObjectHandle& handle);
//! One blank-delimited word resolved as a name; a missing name reserves a new id.
std::istream& operator>>(std::istream& in, ObjectHandle& handle);
