/*
 * Moves a node from Start toward End at a constant speed derived from the way's length and time,
 * holding End after a single run or restarting from Start when looping. The constructor and
 * deserialization both end in recalculateIntermediateValues, which turns the two points and the
 * time into a unit direction and a speed per millisecond; animateNode only reads those. StartTime
 * is set once, at construction, and clones keep it.
 */
#include "CSceneNodeAnimatorFlyStraight.h"

#include <cmath>

#include "IAttributes.h"
#include "ISceneNode.h"

namespace zad
{
namespace scene
{

CSceneNodeAnimatorFlyStraight::CSceneNodeAnimatorFlyStraight(const core::vector3df& startPoint,
															 const core::vector3df& endPoint, u32 timeForWay,
															 bool loop, u32 now)
	: Start(startPoint), End(endPoint), WayLength(0.0f), TimeFactor(0.0f), StartTime(now), TimeForWay(timeForWay),
	  Loop(loop)
{
	recalculateIntermediateValues();
}

void CSceneNodeAnimatorFlyStraight::recalculateIntermediateValues()
{
	// A looping way is divided by its time: a zero time (possible from a scene file) would be
	// an undefined remainder every frame.
	if (Loop && TimeForWay == 0)
		TimeForWay = 1;
	Vector = End - Start;
	WayLength = Vector.getLength();
	const f32 time = static_cast<f32>(TimeForWay);
	// With coincident points the direction stays zero, so the node sits at Start whatever the
	// speed.
	if (Vector.getLengthSQ() != 0.0f)
	{
		Vector.normalize();
		// Length per millisecond: a way of length 10 over 1000 ms gives 0.01.
		TimeFactor = WayLength / time;
	}
	else
		TimeFactor = time != 0.0f ? 0.0f / time : 0.0f;
}

void CSceneNodeAnimatorFlyStraight::animateNode(ISceneNode* node, u32 timeMs)
{
	if (!node)
		return;
	const u32 elapsed = timeMs - StartTime;
	core::vector3df pos;
	if (!Loop && elapsed >= TimeForWay)
		pos = End;
	else
	{
		// Milliseconds into the current run: looping over a 1000 ms way, 1500 ms elapsed gives
		// 500, which puts the node at 5 on a way of length 10.
		const f32 t = static_cast<f32>(
			std::fmod(static_cast<f64>(static_cast<f32>(elapsed)), static_cast<f64>(static_cast<f32>(TimeForWay))));
		pos = Start + Vector * t * TimeFactor;
	}
	node->setPosition(pos);
}

void CSceneNodeAnimatorFlyStraight::serializeAttributes(io::IAttributes* out,
														io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	out->addVector3d("Start", Start, false);
	out->addVector3d("End", End, false);
	out->addInt("TimeForWay", static_cast<s32>(TimeForWay), false);
	out->addBool("Loop", Loop, false);
}

void CSceneNodeAnimatorFlyStraight::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	Start = in->getAttributeAsVector3d("Start");
	End = in->getAttributeAsVector3d("End");
	TimeForWay = static_cast<u32>(in->getAttributeAsInt("TimeForWay"));
	Loop = in->getAttributeAsBool("Loop");
	recalculateIntermediateValues();
}

ISceneNodeAnimator* CSceneNodeAnimatorFlyStraight::createClone()
{
	return new CSceneNodeAnimatorFlyStraight(Start, End, TimeForWay, Loop, StartTime);
}

} // namespace scene
} // namespace zad
