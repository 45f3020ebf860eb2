#pragma once
// Moves the node on a circle about an axis through a centre.
#include "ISceneNodeAnimator.h"
#include "vector3d.h"

namespace zad
{
namespace scene
{

class CSceneNodeAnimatorFlyCircle : public ISceneNodeAnimator
{
public:
	//! speed in radians per millisecond.
	CSceneNodeAnimatorFlyCircle(u32 time, const core::vector3df& center, f32 radius, f32 speed,
								const core::vector3df& direction);

	void animateNode(ISceneNode* node, u32 timeMs) override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	//! The start time becomes 0.
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_FLY_CIRCLE; }
	ISceneNodeAnimator* createClone() override;

private:
	//! Builds the circle's basis U, V from the axis.
	void init();

	core::vector3df Center;
	core::vector3df Direction;
	core::vector3df VecU;
	core::vector3df VecV;
	f32 Radius;
	f32 Speed;
	u32 StartTime;
};

} // namespace scene
} // namespace zad
