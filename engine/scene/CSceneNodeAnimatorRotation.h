#pragma once
// Adds its rotation quaternion to the node's once per 10 milliseconds (the sum is not normalised).
#include "ISceneNodeAnimator.h"
#include "quaternion.h"

namespace zad
{
namespace scene
{

class CSceneNodeAnimatorRotation : public ISceneNodeAnimator
{
public:
	CSceneNodeAnimatorRotation(u32 time, const core::quaternion& rotation);

	void animateNode(ISceneNode* node, u32 timeMs) override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_ROTATION; }
	ISceneNodeAnimator* createClone() override;

private:
	//! The amount added per 10 milliseconds.
	core::quaternion Rotation;
	u32 LastTime;
};

} // namespace scene
} // namespace zad
