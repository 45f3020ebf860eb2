#pragma once
// Moves the node along a closed Hermite spline through its points, forever.
#include "ISceneNodeAnimator.h"
#include "vector3d.h"
#include "zadArray.h"

namespace zad
{
namespace scene
{

class CSceneNodeAnimatorFollowSpline : public ISceneNodeAnimator
{
public:
	//! speed in points per second.
	CSceneNodeAnimatorFollowSpline(u32 startTime, const core::array<core::vector3df>& points, f32 speed = 1.0f,
								   f32 tightness = 0.5f);

	void animateNode(ISceneNode* node, u32 timeMs) override;
	//! With option flag 2 one extra (0, 0, 0) point is written after the last.
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_FOLLOW_SPLINE; }
	ISceneNodeAnimator* createClone() override;

	const core::array<core::vector3df>& getPoints() const { return Points; }

private:
	core::array<core::vector3df> Points;
	f32 Speed;
	f32 Tightness;
	u32 StartTime;
};

} // namespace scene
} // namespace zad
