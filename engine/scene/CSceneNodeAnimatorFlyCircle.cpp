/*
 * Moves a node on a circle round an axis through Center. init builds two unit vectors
 * perpendicular to the axis. animateNode turns the elapsed time times Speed into an angle and
 * places the node at Center + (U cos + V sin) * Radius.
 */
#include "CSceneNodeAnimatorFlyCircle.h"

#include <cmath>

#include "IAttributes.h"
#include "ISceneNode.h"

namespace zad
{
namespace scene
{

CSceneNodeAnimatorFlyCircle::CSceneNodeAnimatorFlyCircle(u32 time, const core::vector3df& center, f32 radius,
														 f32 speed, const core::vector3df& direction)
	: Center(center), Direction(direction), Radius(radius), Speed(speed), StartTime(time)
{
	init();
}

void CSceneNodeAnimatorFlyCircle::init()
{
	Direction.normalize();
	// The helper axis is X when the direction has a Y part and Y otherwise, so for a nonzero
	// direction the cross product is never zero.
	if (Direction.Y != 0.0f)
		VecV = Direction.crossProduct(core::vector3df(50, 0, 0));
	else
		VecV = Direction.crossProduct(core::vector3df(0, 50, 0));
	VecV.normalize();
	VecU = Direction.crossProduct(VecV);
	VecU.normalize();
}

void CSceneNodeAnimatorFlyCircle::animateNode(ISceneNode* node, u32 timeMs)
{
	if (!node)
		return;
	// E.g. Speed 0.001 at 1571 ms after StartTime gives t ≈ 1.571, which places the node at Center
	// + VecV * Radius.
	const f32 t = static_cast<f32>(timeMs - StartTime) * Speed;
	node->setPosition(Center + (VecU * std::cos(t) + VecV * std::sin(t)) * Radius);
}

void CSceneNodeAnimatorFlyCircle::serializeAttributes(io::IAttributes* out,
													  io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	out->addVector3d("Center", Center, false);
	out->addFloat("Radius", Radius, false);
	out->addFloat("Speed", Speed, false);
	out->addVector3d("Direction", Direction, false);
}

void CSceneNodeAnimatorFlyCircle::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	Center = in->getAttributeAsVector3d("Center");
	Radius = in->getAttributeAsFloat("Radius");
	Speed = in->getAttributeAsFloat("Speed");
	Direction = in->getAttributeAsVector3d("Direction");
	StartTime = 0;
	// A zero axis would give a zero basis, so the Y axis is used instead.
	if (Direction.equals(core::vector3df(0, 0, 0), 0.000001f))
		Direction.set(0, 1, 0);
	init();
}

ISceneNodeAnimator* CSceneNodeAnimatorFlyCircle::createClone()
{
	return new CSceneNodeAnimatorFlyCircle(StartTime, Center, Radius, Speed, Direction);
}

} // namespace scene
} // namespace zad
