#pragma once
// The underlay pass: a scene node of rendering layer -64 that draws the listed nodes (the
// render objects of underlay objects) in the far part of the depth range with a camera range
// of its own, so everything drawn after it lies in front.
#include "ISceneNode.h"
#include "aabbox3d.h"

#include <vector>

class UnderlaySceneNode : public zad::scene::ISceneNode
{
public:
	UnderlaySceneNode(zad::s32 id, const zad::core::vector3df& position, const zad::core::quaternion& rotation,
					  const zad::core::vector3df& scale);

	void OnRegisterSceneNode() override;
	void render(void* value) override;
	//! No box of its own; with culling off it is never tested.
	const zad::core::aabbox3df& getBoundingBox() const override { return m_box; }

	//! Draws a node hierarchy directly: every Collada mesh node's buffers, visible or not.
	static void TabarnakDeNodeHierarchyAvecDesEmptyNodeDuCalisse(zad::scene::ISceneNode* node);

	//! The listed nodes, order kept; the application adds and removes entries directly.
	std::vector<zad::scene::ISceneNode*> m_nodes;

private:
	zad::core::aabbox3df m_box;
};
