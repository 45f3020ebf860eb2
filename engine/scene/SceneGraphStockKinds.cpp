/*
 * Registers makers for three stock node kinds and seven stock animator kinds in the kind registry.
 * A kind is registered only while it has no maker, so any maker registered before this call keeps
 * its place. Each maker builds its object from just the fields of the argument struct that its
 * constructor takes; the remaining fields are ignored.
 */
#include "SceneGraphStockKinds.h"

#include "CBillboardSceneNode.h"
#include "CCameraSceneNode.h"
#include "CSceneNodeAnimatorCollisionResponse.h"
#include "CSceneNodeAnimatorDelete.h"
#include "CSceneNodeAnimatorFlyCircle.h"
#include "CSceneNodeAnimatorFlyStraight.h"
#include "CSceneNodeAnimatorFollowSpline.h"
#include "CSceneNodeAnimatorRotation.h"
#include "CSceneNodeAnimatorTexture.h"
#include "SceneKindRegistry.h"

namespace zad
{
namespace scene
{

namespace
{
ISceneNode* makeCamera(const SSceneNodeArgs& a) { return new CCameraSceneNode(a.Id, a.Position, a.LookAt); }

ISceneNode* makeTargetTracker(const SSceneNodeArgs& a)
{
	return new CCameraTargetTrackerSceneNode(a.Id, a.Position, a.Target);
}

ISceneNode* makeBillboard(const SSceneNodeArgs& a)
{
	return new CBillboardSceneNode(a.Id, a.Position, a.Size2D, a.ColorTop, a.ColorBottom);
}

ISceneNodeAnimator* makeRotation(const SAnimatorArgs& a) { return new CSceneNodeAnimatorRotation(a.StartTime, a.Rotation); }

ISceneNodeAnimator* makeFlyCircle(const SAnimatorArgs& a)
{
	return new CSceneNodeAnimatorFlyCircle(a.StartTime, a.Center, a.Radius, a.Speed, a.Direction);
}

ISceneNodeAnimator* makeFlyStraight(const SAnimatorArgs& a)
{
	return new CSceneNodeAnimatorFlyStraight(a.StartPoint, a.EndPoint, a.TimeForWay, a.Loop, a.StartTime);
}

ISceneNodeAnimator* makeTexture(const SAnimatorArgs& a)
{
	// A null texture list becomes an empty one. The local array lives until the constructor
	// returns.
	const core::array<video::ITexture*> none;
	return new CSceneNodeAnimatorTexture(a.Textures ? *a.Textures : none, a.TimePerFrame, a.Loop, a.StartTime);
}

ISceneNodeAnimator* makeDelete(const SAnimatorArgs& a) { return new CSceneNodeAnimatorDelete(a.Manager, a.DeleteTime); }

ISceneNodeAnimator* makeCollisionResponse(const SAnimatorArgs& a)
{
	// Takes the manager, world selector and target node along with the ellipsoid, gravity and
	// sliding settings.
	return new CSceneNodeAnimatorCollisionResponse(a.Manager, a.World, a.Node, a.EllipsoidRadius, a.Gravity,
												   a.EllipsoidTranslation, a.SlidingValue);
}

ISceneNodeAnimator* makeFollowSpline(const SAnimatorArgs& a)
{
	// A null point list becomes an empty one, the same way as for textures.
	const core::array<core::vector3df> none;
	return new CSceneNodeAnimatorFollowSpline(a.StartTime, a.Points ? *a.Points : none, a.Speed, a.Tightness);
}

void registerNodeIfFree(E_STOCK_SCENE_NODE kind, SceneNodeMaker maker)
{
	// The first maker registered for a kind wins.
	if (!getSceneNodeMaker(kind))
		registerSceneNodeKind(kind, maker);
}

void registerAnimatorIfFree(E_STOCK_ANIMATOR kind, AnimatorMaker maker)
{
	if (!getAnimatorMaker(kind))
		registerAnimatorKind(kind, maker);
}
} // namespace

// Because each kind is skipped once it has a maker, calling this again changes nothing.
void registerSceneGraphStockKinds()
{
	registerNodeIfFree(ESSN_CAMERA, makeCamera);
	registerNodeIfFree(ESSN_CAMERA_TARGET_TRACKER, makeTargetTracker);
	registerNodeIfFree(ESSN_BILLBOARD, makeBillboard);
	registerAnimatorIfFree(ESA_ROTATION, makeRotation);
	registerAnimatorIfFree(ESA_FLY_CIRCLE, makeFlyCircle);
	registerAnimatorIfFree(ESA_FLY_STRAIGHT, makeFlyStraight);
	registerAnimatorIfFree(ESA_TEXTURE, makeTexture);
	registerAnimatorIfFree(ESA_DELETE, makeDelete);
	registerAnimatorIfFree(ESA_COLLISION_RESPONSE, makeCollisionResponse);
	registerAnimatorIfFree(ESA_FOLLOW_SPLINE, makeFollowSpline);
}

} // namespace scene
} // namespace zad
