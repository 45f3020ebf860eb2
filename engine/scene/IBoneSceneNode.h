#pragma once
// The scene-graph side of one joint of a skinned mesh. The skinned mesh exchanges transforms
// and key hints with these nodes; the node class itself lives in a layer above the meshes, so
// the mesh makes its nodes through the maker that layer registers here.
#include "ISceneNode.h"

namespace zad
{
namespace scene
{

enum E_BONE_SKINNING_SPACE
{
	//! The joint's animated transform is relative to its parent joint.
	EBSS_LOCAL = 0,
	//! The joint ignores its parent's transform.
	EBSS_GLOBAL = 1
};

//! 32 bits with a sign: a mode read from attributes that names none of these is -1.
enum E_BONE_ANIMATION_MODE : s32
{
	EBAM_AUTOMATIC = 0,
	EBAM_ANIMATED,
	EBAM_UNANIMATED
};

class IBoneSceneNode : public ISceneNode
{
public:
	//! At the origin, unrotated, unit scale; key hints -1.
	IBoneSceneNode(ISceneNode* parent, ISceneManager* mgr, s32 id)
		: ISceneNode(parent, mgr, id, core::vector3df(0, 0, 0), core::quaternion(0, 0, 0, 1),
					 core::vector3df(1, 1, 1)),
		  positionHint(-1), scaleHint(-1), rotationHint(-1)
	{
	}

	//! The joint's name.
	const c8* getBoneName() const { return getName(); }
	//! Bones draw nothing.
	void render(void* value) override { (void)value; }

	virtual u32 getBoneIndex() const = 0;
	//! Kept and exchanged as an attribute; the skinning does not consult it.
	virtual bool setAnimationMode(E_BONE_ANIMATION_MODE mode) = 0;
	virtual E_BONE_ANIMATION_MODE getAnimationMode() const = 0;
	virtual void setSkinningSpace(E_BONE_SKINNING_SPACE space) = 0;
	virtual E_BONE_SKINNING_SPACE getSkinningSpace() const = 0;
	//! The absolute transformations of this bone and everything below it, parents first.
	virtual void updateAbsolutePositionOfAllChildren() = 0;

	//! Index of the key found last in the joint's position, scale and rotation tracks.
	s32 positionHint;
	s32 scaleHint;
	s32 rotationHint;
};

//! Builds a bone node with one reference for the caller: no parent yet, named after the joint.
typedef IBoneSceneNode* (*BoneSceneNodeMaker)(ISceneNode* parent, ISceneManager* manager, s32 id, u32 boneIndex,
											  const c8* boneName);

//! Registered by the layer of the node class before bone nodes are asked for.
void registerBoneSceneNodeMaker(BoneSceneNodeMaker maker);
BoneSceneNodeMaker getBoneSceneNodeMaker();

} // namespace scene
} // namespace zad
