// Floors from the level's floor objects.
#include "PhysicalWorld.h"

#include "CColladaMeshSceneNode.h"
#include "GameObject.h"
#include "ObjectManager.h"
#include "RenderObject.h"
#include "os.h"

namespace
{
//! The first node drawing a static mesh in the subtree, depth first in child order.
zad::scene::CColladaMeshSceneNode* findStaticMeshNode(zad::scene::ISceneNode* node, int depth)
{
	if (!node || depth > 256)
		return nullptr;
	zad::scene::CColladaMeshSceneNode* mesh = dynamic_cast<zad::scene::CColladaMeshSceneNode*>(node);
	if (mesh && mesh->getMesh() && mesh->getMesh()->getType() == zad::scene::IColladaMesh::ECMK_STATIC)
		return mesh;
	for (zad::scene::ISceneNode* child : node->getChildren())
	{
		if (zad::scene::CColladaMeshSceneNode* found = findStaticMeshNode(child, depth + 1))
			return found;
	}
	return nullptr;
}
} // namespace

void PhysicalWorld::loadFloor(const char* fileName)
{
	// The floors are made again from the level's floor objects: a second load replaces them.
	_dropGraphs();
	m_floors.clear();
	_loadFloors();
	loadGraph(fileName);
}

void PhysicalWorld::_loadFloors()
{
	ObjectManager* manager = ObjectManager::GetInstance();
	if (!manager)
		return;
	for (const auto& entry : manager->GetEntries())
	{
		ObjectBase* object = entry.second.object;
		if (object && object->IsGameObject() && object->GetGameType() == "Floor")
			_loadFloor(static_cast<GameObject*>(object));
	}
}

void PhysicalWorld::_loadFloor(GameObject* object)
{
	if (!object || !object->GetRenderObject() || !object->GetRenderObject()->GetNode())
		return;
	zad::scene::CColladaMeshSceneNode* node = findStaticMeshNode(object->GetRenderObject()->GetNode(), 0);
	if (!node)
	{
		const std::string line = "Floor object without a static mesh skipped: " + object->GetName();
		zad::os::Printer::log(line.c_str(), zad::ELL_WARNING);
		return;
	}
	addFloor(object, node, node->getMesh(), object->GetPosition());
}
