#pragma once
// One joint of a skinned mesh shown in the scene graph. The animated mesh node reads the
// animated joint into it or writes it into the skeleton; nodes attached below it follow the
// joint. It draws nothing and keeps a fixed unit box.
#include "IBoneSceneNode.h"

namespace zad
{
namespace scene
{

class CBoneSceneNode : public IBoneSceneNode
{
public:
	//! Attached to the parent when one is given; named after the joint.
	CBoneSceneNode(ISceneNode* parent, ISceneManager* mgr, s32 id, u32 boneIndex, const c8* boneName);

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	//! Runs the animators and the children; the absolute transformation is left to the
	//! animated mesh node, which refreshes the bone subtrees once the skeleton is posed.
	void OnAnimate(u32 timeMs) override;
	const core::aabbox3df& getBoundingBox() const override { return Box; }

	u32 getBoneIndex() const override { return BoneIndex; }
	bool setAnimationMode(E_BONE_ANIMATION_MODE mode) override
	{
		AnimationMode = mode;
		return true;
	}
	E_BONE_ANIMATION_MODE getAnimationMode() const override { return AnimationMode; }
	void setSkinningSpace(E_BONE_SKINNING_SPACE space) override { SkinningSpace = space; }
	E_BONE_SKINNING_SPACE getSkinningSpace() const override { return SkinningSpace; }
	void updateAbsolutePositionOfAllChildren() override;

private:
	u32 BoneIndex;
	core::aabbox3df Box;
	E_BONE_ANIMATION_MODE AnimationMode;
	E_BONE_SKINNING_SPACE SkinningSpace;
};

//! The maker the skinned mesh builds its bone nodes through.
IBoneSceneNode* makeBoneSceneNode(ISceneNode* parent, ISceneManager* manager, s32 id, u32 boneIndex,
								  const c8* boneName);

} // namespace scene
} // namespace zad
