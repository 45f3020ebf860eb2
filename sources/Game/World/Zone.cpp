#include "Zone.h"

#include "GameCamera.h"
#include "ObjectHost.h"
#include "ObjectManager.h"

#include <algorithm>

std::vector<RoomZone*> RoomZone::s_rooms;

Zone::Zone() : m_dimensions(0, 0, 0)
{
	m_static = true;
}

void Zone::DeclareProperties()
{
	GameObject::DeclareProperties();
	AddProperty("dimensions", m_dimensions, Point3D<float>(200, 200, 200));
}

void Zone::InitPost()
{
	GameObject::InitPost();
	m_dimensions = Point3D<float>(m_dimensions.x * m_scale.x, m_dimensions.y * m_scale.y, m_dimensions.z * m_scale.z);
	const Point3D<float> half = m_dimensions * 0.5f;
	m_localBox = aabb<float>(Point3D<float>(0, 0, 0) - half, half);
	m_worldBox = aabb<float>(m_position - half, m_position + half);
}

RoomZone::RoomZone()
	: m_firstUpdate(true), m_inView(true), m_listBuilt(false), m_objects(new GameObject*[k_maxObjects]()), m_count(0)
{
	s_rooms.push_back(this);
}

RoomZone::~RoomZone()
{
	s_rooms.erase(std::remove(s_rooms.begin(), s_rooms.end(), this), s_rooms.end());
	delete[] m_objects;
}

namespace
{
ObjectBase* makeRoomZone()
{
	return new RoomZone();
}
} // namespace

bool RoomZone::RegisterFactory()
{
	return ObjectManager::SetFactory("RoomZone", &makeRoomZone);
}

void RoomZone::DeclareProperties()
{
	Zone::DeclareProperties();
}

bool RoomZone::HasInside(const Point3D<float>& p) const
{
	return p.x >= m_worldBox.minEdge.x && p.x <= m_worldBox.maxEdge.x && p.y >= m_worldBox.minEdge.y &&
		   p.y <= m_worldBox.maxEdge.y;
}

void RoomZone::InitObjectList()
{
	if (m_listBuilt)
		return;
	ObjectManager* manager = ObjectManager::GetInstance();
	if (manager)
	{
		for (const auto& entry : manager->GetEntries())
		{
			ObjectBase* base = entry.second.object;
			if (!base || !base->IsGameObject())
				continue;
			GameObject* object = static_cast<GameObject*>(base);
			if (!object->IsZonable() || !HasInside(object->GetPosition()))
				continue;
			object->ZoneEntered();
			_hold(object);
		}
	}
	m_listBuilt = true;
}

bool RoomZone::_hold(GameObject* object)
{
	object->m_roomZone = this;
	GameObject** slot = std::find(m_objects, m_objects + k_maxObjects, nullptr);
	if (slot == m_objects + k_maxObjects)
		return false;
	*slot = object;
	m_count = std::max(m_count, static_cast<int>(slot - m_objects) + 1);
	return true;
}

void RoomZone::TakeLateObject(GameObject* object)
{
	if (!object || !object->IsZonable())
		return;
	for (RoomZone* room : s_rooms)
	{
		if (!room->m_listBuilt || room->Holds(object) || !room->HasInside(object->GetPosition()))
			continue;
		// Before its first view test a room counts every object it holds once, as the list
		// building does; after it, only while it is in view, as its view changes will.
		if (room->_hold(object) && (room->m_firstUpdate || room->m_inView))
			object->ZoneEntered();
	}
}

void RoomZone::_enterAll()
{
	for (int i = 0; i < m_count; ++i)
		if (m_objects[i])
			m_objects[i]->ZoneEntered();
}

void RoomZone::_exitAll()
{
	for (int i = 0; i < m_count; ++i)
		if (m_objects[i])
			m_objects[i]->ZoneExited();
}

void RoomZone::Update()
{
	IObjectHost* host = GetObjectHost();
	CameraTarget* camera = host ? host->GetLevelCamera() : nullptr;
	// Without a level camera there is no view to test against: nothing changes.
	if (camera)
		UpdateView(camera->GetViewBox());
}

void RoomZone::UpdateView(const aabb<float>& view)
{
	const bool inView = m_worldBox.intersects(view);
	// Building the list entered every object once. The first test therefore only takes that
	// back for a room out of view; a room in view must not enter its objects a second time,
	// or they would never leave again.
	if (inView)
	{
		if (!m_inView && !m_firstUpdate)
			_enterAll();
		if (ObjectManager* manager = ObjectManager::GetInstance())
			manager->AddActiveRoom();
	}
	else if (m_inView || m_firstUpdate)
	{
		_exitAll();
	}
	m_inView = inView;
	m_firstUpdate = false;
}

void RoomZone::Activate()
{
	_enterAll();
}

void RoomZone::DeActivate()
{
	_exitAll();
}

bool RoomZone::Holds(const GameObject* object) const
{
	return object && std::find(m_objects, m_objects + m_count, object) != m_objects + m_count;
}

void RoomZone::RemoveObjectFromThisRoom(GameObject* object)
{
	if (m_count <= 0)
		return;
	GameObject** end = m_objects + m_count;
	GameObject** slot = std::find(m_objects, end, object);
	if (slot != end)
		*slot = nullptr;
}

void RoomZone::RemoveObject(GameObject* object)
{
	// The object records only the last room that took it; overlapping rooms hold it too.
	for (RoomZone* room : s_rooms)
		room->RemoveObjectFromThisRoom(object);
}
