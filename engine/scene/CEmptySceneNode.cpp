/*
 * Builds the empty grouping node with an identity transformation, and copies it under another
 * parent or manager.
 */
#include "CEmptySceneNode.h"

namespace zad
{
namespace scene
{

CEmptySceneNode::CEmptySceneNode(ISceneNode* parent, ISceneManager* mgr, s32 id)
	: ISceneNode(parent, mgr, id, core::vector3df(0, 0, 0), core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1))
{
	setAutomaticCulling(EAC_OFF);
}

CEmptySceneNode::CEmptySceneNode(s32 id)
	: ISceneNode(id, core::vector3df(0, 0, 0), core::quaternion(0, 0, 0, 1), core::vector3df(1, 1, 1))
{
}

ISceneNode* CEmptySceneNode::clone(ISceneNode* newParent, ISceneManager* newManager)
{
	if (!newParent)
		newParent = Parent;
	if (!newManager)
		newManager = SceneManager;
	CEmptySceneNode* copy = new CEmptySceneNode(newParent, newManager, ID);
	copy->cloneMembers(this);
	copy->Box = Box;
	// Under a parent the creation reference is dropped, leaving the parent's hold; without a
	// parent the caller holds it.
	if (newParent)
		copy->drop();
	return copy;
}

} // namespace scene
} // namespace zad
