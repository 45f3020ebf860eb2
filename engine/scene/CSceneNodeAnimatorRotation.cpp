/*
 * Turns a node by adding a scaled copy of Rotation to its quaternion each frame, the scale being
 * the milliseconds since the previous call divided by 10, so 20 ms adds twice Rotation. LastTime
 * advances on each applied call, a repeated time changes nothing, and deserialization and clones
 * keep LastTime.
 */
#include "CSceneNodeAnimatorRotation.h"

#include "IAttributes.h"
#include "ISceneNode.h"

namespace zad
{
namespace scene
{

CSceneNodeAnimatorRotation::CSceneNodeAnimatorRotation(u32 time, const core::quaternion& rotation)
	: Rotation(rotation), LastTime(time)
{
}

void CSceneNodeAnimatorRotation::animateNode(ISceneNode* node, u32 timeMs)
{
	if (!node || timeMs == LastTime)
		return;
	const f32 f = static_cast<f32>(timeMs - LastTime) / 10.0f;
	const core::quaternion& r = node->getRotation();
	node->setRotation(core::quaternion(r.X + f * Rotation.X, r.Y + f * Rotation.Y, r.Z + f * Rotation.Z,
									   r.W + f * Rotation.W));
	LastTime = timeMs;
}

void CSceneNodeAnimatorRotation::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (out)
		out->addQuaternion("Rotation", Rotation, false);
}

void CSceneNodeAnimatorRotation::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (in)
		Rotation = in->getAttributeAsQuaternion("Rotation");
}

ISceneNodeAnimator* CSceneNodeAnimatorRotation::createClone()
{
	return new CSceneNodeAnimatorRotation(LastTime, Rotation);
}

} // namespace scene
} // namespace zad
