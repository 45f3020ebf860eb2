/*
 * Keeps a node from passing through a triangle world and lets it fall. Each animateNode call takes
 * the node's displacement since the last call plus gravity, and has the scene collision manager
 * slide an ellipsoid along it from the last accepted position. The result becomes the node's
 * position, and a camera's target is shifted with it. The last position, the times and the falling
 * flag carry state between calls.
 */
#include "CSceneNodeAnimatorCollisionResponse.h"

#include <cmath>

#include "IAttributes.h"
#include "ICameraSceneNode.h"
#include "ISceneCollisionManager.h"
#include "ISceneManager.h"
#include "ITriangleSelector.h"
#include "os.h"

namespace zad
{
namespace scene
{

CSceneNodeAnimatorCollisionResponse::CSceneNodeAnimatorCollisionResponse(
	ISceneManager* scenemanager, ITriangleSelector* world, ISceneNode* object, const core::vector3df& ellipsoidRadius,
	const core::vector3df& gravityPerSecond, const core::vector3df& ellipsoidTranslation, f32 slidingSpeed)
	: Radius(ellipsoidRadius), Gravity(gravityPerSecond * 0.001f), Translation(ellipsoidTranslation), World(world),
	  Object(nullptr), SceneManager(scenemanager), LastTime(0), FallStartTime(0), SlidingSpeed(slidingSpeed),
	  Falling(false), IsCamera(false), AnimateCameraTarget(true)
{
	if (World)
		World->addReference();
	setNode(object);
}

CSceneNodeAnimatorCollisionResponse::~CSceneNodeAnimatorCollisionResponse()
{
	if (World)
		World->drop();
}

void CSceneNodeAnimatorCollisionResponse::setNode(ISceneNode* node)
{
	Object = node;
	if (Object)
	{
		LastPosition = Object->getPosition();
		// Only the engine's own camera counts; a Collada camera has another type code.
		IsCamera = Object->getType() == ESNT_CAMERA;
	}
	LastTime = FallStartTime = os::Timer::getTime();
}

void CSceneNodeAnimatorCollisionResponse::setWorld(ITriangleSelector* newWorld)
{
	Falling = false;
	LastTime = FallStartTime = os::Timer::getTime();
	// The new selector is grabbed before the old one is dropped, so passing the current world
	// again never releases it in between.
	if (newWorld)
		newWorld->addReference();
	if (World)
		World->drop();
	World = newWorld;
}

void CSceneNodeAnimatorCollisionResponse::animateNode(ISceneNode* node, u32 timeMs)
{
	// A different node rebinds the animator and skips this frame, so the displacement is never
	// measured between two different nodes.
	if (node != Object)
	{
		setNode(node);
		return;
	}
	if (!World || !SceneManager)
		return;

	const u32 previousTime = LastTime;
	LastTime = timeMs;
	const core::vector3df pos = Object->getPosition();
	const core::vector3df vel = pos - LastPosition;

	// While falling, gravity grows with the frame time and with the time already spent falling.
	f32 factor = 1.0f;
	if (Falling)
		factor = static_cast<f32>((timeMs - previousTime) * (timeMs - FallStartTime));
	const core::vector3df force = Gravity * factor;

	// When displacement plus gravity is within 0.000001 of zero, the collision query is skipped
	// and the falling state stays as it was.
	if (!(vel + force).equals(core::vector3df(0, 0, 0), 0.000001f))
	{
		ISceneCollisionManager* collision = SceneManager->getSceneCollisionManager();
		if (collision)
		{
			core::triangle3df triangle(core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), core::vector3df(0, 0, 0));
			bool falling = false;
			// The search runs on the ellipsoid's centre, which is the node position minus
			// Translation, and the offset is added back to the result.
			const core::vector3df newPos =
				collision->getCollisionResultPosition(World, LastPosition - Translation, Radius, vel, triangle, falling,
													  SlidingSpeed, force) +
				Translation;
			if (falling)
			{
				// The fall start is stamped only when a fall begins, so the fall time keeps
				// growing while the fall continues.
				if (!Falling)
					FallStartTime = timeMs;
				Falling = true;
			}
			else
				Falling = false;
			Object->setPosition(newPos);
		}
	}

	if (AnimateCameraTarget && IsCamera)
	{
		// The shift the collision applied moves the target as well, keeping the view direction.
		const core::vector3df correction = Object->getPosition() - LastPosition - vel;
		ICameraSceneNode* camera = static_cast<ICameraSceneNode*>(Object);
		camera->setTarget(camera->getTarget() + correction);
	}
	// Recorded after the collision so that the next displacement counts only motion made outside
	// this animator.
	LastPosition = Object->getPosition();
}

void CSceneNodeAnimatorCollisionResponse::serializeAttributes(io::IAttributes* out,
															  io::SAttributeReadWriteOptions* options) const
{
	(void)options;
	if (!out)
		return;
	out->addVector3d("Radius", Radius, false);
	out->addVector3d("Gravity", Gravity, false);
	out->addVector3d("Translation", Translation, false);
	out->addBool("AnimateCameraTarget", AnimateCameraTarget, false);
}

void CSceneNodeAnimatorCollisionResponse::deserializeAttributes(io::IAttributes* in,
																io::SAttributeReadWriteOptions* options)
{
	(void)options;
	if (!in)
		return;
	Radius = in->getAttributeAsVector3d("Radius");
	Gravity = in->getAttributeAsVector3d("Gravity");
	Translation = in->getAttributeAsVector3d("Translation");
	AnimateCameraTarget = in->getAttributeAsBool("AnimateCameraTarget");
}

ISceneNodeAnimator* CSceneNodeAnimatorCollisionResponse::createClone()
{
	// Gravity is scaled back to per second because the constructor divides it by 1000 again.
	return new CSceneNodeAnimatorCollisionResponse(SceneManager, World, Object, Radius, Gravity * 1000.0f,
												   Translation, SlidingSpeed);
}

} // namespace scene
} // namespace zad
