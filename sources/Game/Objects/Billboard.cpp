/*
 * Builds a camera-facing textured quad from level properties and keeps it under its parent: the
 * scene root, another game object's render node, or the active camera. InitPost makes the node
 * once and takes an extra reference, which the destructor gives back. Update only acts on a
 * camera-following billboard, and re-parents it whenever the active camera changes.
 */
#include "Billboard.h"

#include "GameObject.h"
#include "IBillboardSceneNode.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "ObjectManager.h"
#include "RenderObject.h"

Billboard::Billboard() : m_additive(false), m_followsCamera(false), m_node(nullptr)
{
	m_active = true;
}

Billboard::~Billboard()
{
	// The node stays under its parent until the scene is cleared.
	if (m_node)
		m_node->drop();
}

void Billboard::DeclareProperties()
{
	AddProperty("tga", m_textureFile);
	AddProperty("AttachTo", m_attachTo);
	AddProperty("position", m_position);
	AddProperty("size", m_size);
	AddProperty("isAdditive", m_additive);
}

void Billboard::InitPost()
{
	zad::scene::ISceneManager* manager = RenderObject::GetSceneManager();
	zad::video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
	// With no scene manager, driver or texture, no node is made, and Update then returns at once.
	zad::video::ITexture* texture = driver ? driver->getTexture(m_textureFile.c_str()) : nullptr;
	if (!texture)
		return;
	m_node = manager->addBillboardSceneNode(nullptr, zad::core::dimension2df(10, 10), zad::core::vector3df(0, 0, 0), -1,
											zad::video::SColor(0xFFFFFFFF), zad::video::SColor(0xFFFFFFFF));
	if (!m_node)
		return;
	// The extra reference keeps m_node alive for this object apart from its parent; the destructor
	// drops it.
	m_node->addReference();
	m_node->setMaterialTexture(0, texture);
	// Additive billboards add their colour to the scene, the others draw solid; lighting, depth
	// test, depth write and back-face culling are all switched off.
	m_node->setMaterialType(m_additive ? zad::video::EMT_TRANSPARENT_ADD_COLOR : zad::video::EMT_SOLID);
	m_node->setMaterialFlag(zad::video::EMF_LIGHTING, false);
	m_node->setMaterialFlag(zad::video::EMF_ZBUFFER, false);
	m_node->setMaterialFlag(zad::video::EMF_ZWRITE_ENABLE, false);
	m_node->setMaterialFlag(zad::video::EMF_BACK_FACE_CULLING, false);
	m_node->setSize(m_size);
	m_node->setPosition(zad::core::vector3df(m_position.x, m_position.y, m_position.z));
	m_node->setVisible(true);
	// The name ActiveCamera is reserved: the quad starts under the root, and Update then moves it
	// under the camera.
	m_followsCamera = m_attachTo == "ActiveCamera";
	zad::scene::ISceneNode* root = manager->getRootSceneNode();
	if (m_followsCamera || m_attachTo.empty())
	{
		root->addChild(m_node);
		return;
	}
	ObjectManager* objects = ObjectManager::GetInstance();
	if (objects)
		m_attachHandle = objects->GetObjectByName(m_attachTo.c_str(), false);
	ObjectBase* object = m_attachHandle.GetObject();
	// A name that finds no object falls back to the root, as an empty name does.
	if (!object)
	{
		root->addChild(m_node);
		return;
	}
	const GameObject* target = object->IsGameObject() ? static_cast<GameObject*>(object) : nullptr;
	if (!target || !target->GetRenderObject() || !target->GetRenderObject()->GetNode())
		return;
	target->GetRenderObject()->GetNode()->addChild(m_node);
}

void Billboard::Update()
{
	if (!m_node || !m_followsCamera)
		return;
	zad::scene::ISceneManager* manager = RenderObject::GetSceneManager();
	zad::scene::ICameraSceneNode* camera = manager ? manager->getActiveCamera() : nullptr;
	// A change of the active camera takes effect here; without one the quad stays put.
	if (camera && m_node->getParent() != camera)
		camera->addChild(m_node);
}
