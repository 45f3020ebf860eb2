/*
 * Draws the listed node hierarchies behind the rest of the scene. It asks to be rendered only
 * while its list has entries. When rendered, it widens the level camera's range to 50 to 50000 and
 * applies it. It then draws the hierarchies into depth 0.8 to 1 and restores the camera. Depth 0
 * to 0.8 is left set for everything drawn after.
 */
#include "UnderlaySceneNode.h"

#include "GameCamera.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "ObjectHost.h"
#include "RenderObject.h"

#include <cstdint>

UnderlaySceneNode::UnderlaySceneNode(zad::s32 id, const zad::core::vector3df& position,
									 const zad::core::quaternion& rotation, const zad::core::vector3df& scale)
	: zad::scene::ISceneNode(id, position, rotation, scale)
{
}

void UnderlaySceneNode::OnRegisterSceneNode()
{
	if (!m_nodes.empty() && getSceneManager())
		getSceneManager()->registerNodeForRendering(this, nullptr, nullptr, zad::scene::ESNRP_SOLID, nullptr,
													zad::scene::NODE_RENDERING_LAYER);
}

void UnderlaySceneNode::render(void* /*value*/)
{
	IObjectHost* host = GetObjectHost();
	CameraTarget* camera = host && host->HasLevel() ? host->GetLevelCamera() : nullptr;
	zad::scene::ICameraSceneNode* node = camera ? camera->m_cameraNode : nullptr;
	zad::scene::ISceneManager* manager = getSceneManager();
	if (!node || !manager || !manager->getVideoDriver())
		return;
	zad::video::IVideoDriver* driver = manager->getVideoDriver();
	const zad::f32 nearValue = node->getNearValue();
	const zad::f32 farValue = node->getFarValue();
	// The camera node is rendered again after each range change, so the drawing below and the rest
	// of the frame use the range just set.
	node->setNearValue(50.0f);
	node->setFarValue(50000.0f);
	node->render(nullptr);
	driver->setDepthRange(0.8f, 1.0f);
	for (zad::scene::ISceneNode* listed : m_nodes)
		TabarnakDeNodeHierarchyAvecDesEmptyNodeDuCalisse(listed);
	node->setNearValue(nearValue);
	node->setFarValue(farValue);
	node->render(nullptr);
	driver->setDepthRange(0.0f, 0.8f);
}

void UnderlaySceneNode::TabarnakDeNodeHierarchyAvecDesEmptyNodeDuCalisse(zad::scene::ISceneNode* node)
{
	if (!node)
		return;
	// A Collada mesh node draws one buffer per value: buffer index + 1, one material each.
	if (node->getType() == NodeTypes::k_colladaMesh)
	{
		// Values run from 1 to the material count: three materials give 1, 2 and 3.
		for (zad::u32 i = 1; i <= node->getMaterialCount(); ++i)
			node->render(reinterpret_cast<void*>(static_cast<std::uintptr_t>(i)));
	}
	// Children are copied first, so the walk does not iterate the node's own list while the
	// children render.
	std::vector<zad::scene::ISceneNode*> children;
	for (zad::scene::ISceneNode* child : node->getChildren())
		children.push_back(child);
	for (zad::scene::ISceneNode* child : children)
		TabarnakDeNodeHierarchyAvecDesEmptyNodeDuCalisse(child);
}
