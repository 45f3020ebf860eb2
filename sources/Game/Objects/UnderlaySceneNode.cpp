#include "UnderlaySceneNode.h"

UnderlaySceneNode::UnderlaySceneNode(zad::s32 id, const zad::core::vector3df& position,
									 const zad::core::quaternion& rotation, const zad::core::vector3df& scale)
	: zad::scene::ISceneNode(id, position, rotation, scale)
{
}

void UnderlaySceneNode::render(void* /*value*/) {}
