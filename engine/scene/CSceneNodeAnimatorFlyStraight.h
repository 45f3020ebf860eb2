#pragma once
// Moves the node along a straight way in a given time, once or looping.
#include "ISceneNodeAnimator.h"
#include "vector3d.h"

namespace zad
{
namespace scene
{

class CSceneNodeAnimatorFlyStraight : public ISceneNodeAnimator
{
public:
	CSceneNodeAnimatorFlyStraight(const core::vector3df& startPoint, const core::vector3df& endPoint, u32 timeForWay,
								  bool loop, u32 now);

	void animateNode(ISceneNode* node, u32 timeMs) override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_FLY_STRAIGHT; }
	ISceneNodeAnimator* createClone() override;

	u32 getTimeForWay() const { return TimeForWay; }

private:
	//! Direction, length and speed from the two points and the time.
	void recalculateIntermediateValues();

	core::vector3df Start;
	core::vector3df End;
	core::vector3df Vector;
	f32 WayLength;
	f32 TimeFactor;
	u32 StartTime;
	u32 TimeForWay;
	bool Loop;
};

} // namespace scene
} // namespace zad
