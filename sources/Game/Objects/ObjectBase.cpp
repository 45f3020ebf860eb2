/*
 * Gives every level object a handle, its base properties, naming through the object manager and a
 * three-state culling test. GetHandle stamps the manager's current generation into the handle on
 * each call. TestCullingBeforeUpdate passes the first call, then tests against the level camera's
 * view box until the first hit, after which it always passes.
 */
#include "ObjectBase.h"

#include "GameCamera.h"
#include "ObjectHost.h"
#include "ObjectManager.h"

ObjectBase::ObjectBase()
	: m_handle(new ObjectHandle(0, this, -1)), m_visible(false), m_zephrinId(0), m_markedForDeletion(false),
	  m_isUnderlay(false), m_category(OBJCAT_OTHER), m_static(false), m_active(false), m_cullingState(0)
{
}

ObjectBase::~ObjectBase()
{
	delete m_handle;
}

void ObjectBase::DeclareProperties()
{
	// The class's "static" default is the flag of the object that declares the class.
	AddProperty("static", m_static, m_static);
	AddProperty("visible", m_visible, true);
	AddProperty("name", m_name);
	AddProperty("gametype", m_gameType);
	AddProperty("roomname", m_roomName);
	AddProperty("zephrinID", m_zephrinId);
	AddProperty("isUnderlay", m_isUnderlay);
}

ObjectHandle ObjectBase::GetHandle() const
{
	const ObjectManager* manager = ObjectManager::GetInstance();
	// The returned copy carries the manager's generation at the time of the call, or -1 without a
	// manager.
	m_handle->m_generation = manager ? manager->GetGeneration() : -1;
	return *m_handle;
}

void ObjectBase::SetName(const char* name)
{
	// A null name becomes empty and is also stored in the manager's entry.
	m_name = name ? name : "";
	ObjectManager* manager = ObjectManager::GetInstance();
	if (manager)
		manager->SetEntryName(m_handle->m_id, m_name);
}

bool ObjectBase::TestCullingBeforeUpdate(const aabb<float>& box)
{
	if (m_cullingState == 0)
	{
		// The first call always passes; from the second on, the camera decides.
		m_cullingState = 1;
		return true;
	}
	if (m_cullingState == 2)
		return true;
	IObjectHost* host = GetObjectHost();
	const CameraTarget* camera = host ? host->GetLevelCamera() : nullptr;
	if (camera && box.intersects(camera->GetViewBox()))
	{
		// Once seen, the object stays past culling for good.
		m_cullingState = 2;
		return true;
	}
	// Also false when there is no host or level camera.
	return false;
}
