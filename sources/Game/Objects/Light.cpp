/*
 * Creates one engine light per light object and keeps its data in step: InitPost scales the level
 * file's colours, adds the light node and copies the properties with SyncData. LightPoint then
 * makes it a point light and, if it names another object, looks that object up once; Update places
 * the node every frame at the offset from that object, or at the offset alone.
 */
#include "Light.h"

#include "GameObject.h"
#include "ILightSceneNode.h"
#include "ISceneManager.h"
#include "ObjectManager.h"
#include "RenderObject.h"
#include "SLight.h"

LightBase::LightBase() : m_node(nullptr), m_radius(0)
{
	// Starts active.
	m_active = true;
}

void LightBase::DeclareProperties()
{
	AddProperty("radius", m_radius, 2.0f);
	AddProperty("attenuation", m_attenuation);
	AddProperty("ambientColor", m_ambient);
	AddProperty("diffuseColor", m_diffuse);
	AddProperty("specularColor", m_specular);
}

void LightBase::InitPost()
{
	// The light data takes colours from 0 to 255.
	m_ambient *= 255.0f;
	m_diffuse *= 255.0f;
	m_specular *= 255.0f;
	// Without a scene manager there is no node, and every later call returns at once.
	zad::scene::ISceneManager* manager = RenderObject::GetSceneManager();
	if (manager)
		m_node = manager->addLightSceneNode(nullptr, zad::core::vector3df(0, 0, 0),
											zad::video::SColorf(1.0f, 1.0f, 1.0f, 1.0f), 100.0f, -1);
	SyncData();
}

void LightBase::SyncData()
{
	if (!m_node)
		return;
	zad::video::SLight& light = m_node->getLightData();
	// A radius gives the attenuation; the "attenuation" property only counts without one.
	if (m_radius > 0.01f)
	{
		light.Radius = m_radius;
		// Example: radius 2 gives a purely linear attenuation of 0.5.
		m_attenuation = Point3D<float>(0, 1.0f / m_radius, 0);
	}
	light.Attenuation = zad::core::vector3df(m_attenuation.x, m_attenuation.y, m_attenuation.z);
	// Ambient is always written as zero here.
	light.AmbientColor.r = 0;
	light.AmbientColor.g = 0;
	light.AmbientColor.b = 0;
	light.DiffuseColor.r = m_diffuse.x;
	light.DiffuseColor.g = m_diffuse.y;
	light.DiffuseColor.b = m_diffuse.z;
	light.SpecularColor.r = m_specular.x;
	light.SpecularColor.g = m_specular.y;
	light.SpecularColor.b = m_specular.z;
}

void LightPoint::DeclareProperties()
{
	LightBase::DeclareProperties();
	AddProperty("attachedTo", m_attachedTo);
	AddProperty("attachedOffset", m_attachedOffset);
}

void LightPoint::InitPost()
{
	LightBase::InitPost();
	if (m_node)
		m_node->getLightData().Type = zad::video::ELT_POINT;
	ObjectManager* manager = ObjectManager::GetInstance();
	if (!m_attachedTo.empty() && manager)
	{
		// The handle is kept only when the name resolves at set-up; it is not looked up again
		// later.
		ObjectHandle handle = manager->GetObjectByName(m_attachedTo.c_str(), false);
		if (handle.GetObject())
			m_attachHandle = handle;
	}
}

void LightPoint::Update()
{
	if (!m_node)
		return;
	// An object that is gone, or is not a game object, leaves the offset as a world position.
	const GameObject* target = m_attachHandle;
	Point3D<float> p = m_attachedOffset;
	if (target)
		p = target->GetPosition() + m_attachedOffset;
	// Runs every frame, so the light follows a moving object.
	m_node->setPosition(zad::core::vector3df(p.x, p.y, p.z));
}
