#pragma once
// Placeholder until the object model lands: keeps the list of underlay nodes; drawing them
// behind the scene is left to the object-model issue, which completes this class.
#include "ISceneNode.h"
#include "aabbox3d.h"

#include <vector>

class UnderlaySceneNode : public zad::scene::ISceneNode
{
public:
	UnderlaySceneNode(zad::s32 id, const zad::core::vector3df& position, const zad::core::quaternion& rotation,
					  const zad::core::vector3df& scale);

	void render(void* value) override;
	const zad::core::aabbox3df& getBoundingBox() const override { return m_box; }

	//! The listed nodes, order kept; the application adds and removes entries directly.
	std::vector<zad::scene::ISceneNode*> m_nodes;

private:
	zad::core::aabbox3df m_box;
};
