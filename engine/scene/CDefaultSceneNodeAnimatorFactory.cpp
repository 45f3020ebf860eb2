/*
 * Creates the stock animators by kind code or by name, each with fixed default settings. The name
 * list also maps names to codes, since a name's position is its code. Camera animators are built
 * through a maker looked up by stock kind instead of through the scene manager. When a target node
 * is passed, every created animator is attached to it.
 */
#include "CDefaultSceneNodeAnimatorFactory.h"
#include "ICursorControl.h"

#include <cstring>

#include "ISceneManager.h"
#include "ISceneNode.h"
#include "ISceneNodeAnimator.h"
#include "SceneKindRegistry.h"

namespace zad
{
namespace scene
{

namespace
{
//! Indexed by animator kind, ended by null.
const c8* const kAnimatorTypeNames[] = {"flyCircle", "flyStraight", "followSpline",     "rotation",   "texture",
										"deletion",  "collisionResponse", "cameraFPS", "cameraMaya", nullptr};
} // namespace

CDefaultSceneNodeAnimatorFactory::CDefaultSceneNodeAnimatorFactory(ISceneManager* mgr, gui::ICursorControl* crs)
	: Manager(mgr), CursorControl(crs)
{
	// The cursor control gains a reference here that the destructor gives back, so it stays alive
	// as long as the factory.
	if (CursorControl)
		CursorControl->addReference();
}

CDefaultSceneNodeAnimatorFactory::~CDefaultSceneNodeAnimatorFactory()
{
	if (CursorControl)
		CursorControl->drop();
}

// Any kind other than the FPS camera takes the Maya branch; only the two camera codes reach this
// method. The result is null when no maker is registered for the chosen stock kind.
ISceneNodeAnimator* CDefaultSceneNodeAnimatorFactory::createCameraAnimator(ESCENE_NODE_ANIMATOR_TYPE type) const
{
	// The camera animators live with the stock special nodes; they register their makers.
	SAnimatorArgs args;
	args.Manager = Manager;
	args.CursorControl = CursorControl;
	E_STOCK_ANIMATOR kind;
	if (type == ESNAT_CAMERA_FPS)
	{
		kind = ESA_CAMERA_FPS;
		args.RotateSpeed = 100.0f;
		args.MoveSpeed = 500.0f;
		args.JumpSpeed = 0.0f;
		args.KeyMap = nullptr;
		args.KeyMapSize = 0;
		args.NoVerticalMovement = false;
	}
	else
	{
		kind = ESA_CAMERA_MAYA;
		args.RotateSpeed = -1500.0f;
		args.ZoomSpeed = 200.0f;
		args.TranslationSpeed = 1500.0f;
	}
	const AnimatorMaker maker = getAnimatorMaker(kind);
	return maker ? maker(args) : nullptr;
}

ISceneNodeAnimator* CDefaultSceneNodeAnimatorFactory::createSceneNodeAnimator(ESCENE_NODE_ANIMATOR_TYPE type,
																			  ISceneNode* target)
{
	// Without a scene manager nothing is built, not even the camera kinds, which only pass the
	// manager on to their maker.
	if (!Manager)
		return nullptr;
	ISceneNodeAnimator* anim = nullptr;
	switch (static_cast<u32>(type))
	{
	case ESNAT_FLY_CIRCLE:
		anim = Manager->createFlyCircleAnimator(core::vector3df(0, 0, 0), 10.0f, 0.001f, core::vector3df(0, 1, 0));
		break;
	case ESNAT_FLY_STRAIGHT:
		anim = Manager->createFlyStraightAnimator(core::vector3df(0, 0, 0), core::vector3df(100, 100, 100), 10000,
												  true);
		break;
	case ESNAT_FOLLOW_SPLINE:
	{
		core::array<core::vector3df> points;
		points.push_back(core::vector3df(0, 0, 0));
		points.push_back(core::vector3df(10, 5, 10));
		anim = Manager->createFollowSplineAnimator(0, points, 1.0f, 0.5f);
		break;
	}
	case ESNAT_ROTATION:
		anim = Manager->createRotationAnimator(core::vector3df(0.3f, 0, 0));
		break;
	case ESNAT_TEXTURE:
	{
		core::array<video::ITexture*> textures;
		// The texture list is passed empty, so the animator gets no textures from here.
		anim = Manager->createTextureAnimator(textures, 250, true);
		break;
	}
	case ESNAT_DELETION:
		anim = Manager->createDeleteAnimator(5000);
		break;
	case ESNAT_COLLISION_RESPONSE:
		anim = Manager->createCollisionResponseAnimator(nullptr, target, core::vector3df(30, 60, 30),
														core::vector3df(0, -100, 0), core::vector3df(0, 0, 0),
														0.0005f);
		break;
	case ESNAT_CAMERA_FPS:
	case ESNAT_CAMERA_MAYA:
		anim = createCameraAnimator(type);
		break;
	default:
		return nullptr;
	}
	// A failed creation leaves the target untouched; the animator is returned whether or not a
	// target was given.
	if (anim && target)
		target->addAnimator(anim);
	return anim;
}

ISceneNodeAnimator* CDefaultSceneNodeAnimatorFactory::createSceneNodeAnimator(const c8* typeName, ISceneNode* target)
{
	// A null or unknown name becomes ESNAT_UNKNOWN, which the switch's default turns into null.
	return createSceneNodeAnimator(getTypeFromName(typeName), target);
}

u32 CDefaultSceneNodeAnimatorFactory::getCreatableSceneNodeAnimatorTypeCount() const { return ESNAT_COUNT; }

ESCENE_NODE_ANIMATOR_TYPE CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorType(u32 idx) const
{
	// The index is cast straight to a code, so index order and code order are the same.
	return idx < ESNAT_COUNT ? static_cast<ESCENE_NODE_ANIMATOR_TYPE>(idx) : ESNAT_UNKNOWN;
}

const c8* CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorTypeName(u32 idx) const
{
	return idx < ESNAT_COUNT ? kAnimatorTypeNames[idx] : nullptr;
}

const c8* CDefaultSceneNodeAnimatorFactory::getCreateableSceneNodeAnimatorTypeName(
	ESCENE_NODE_ANIMATOR_TYPE type) const
{
	const u32 idx = static_cast<u32>(type);
	return idx < ESNAT_COUNT ? kAnimatorTypeNames[idx] : nullptr;
}

ESCENE_NODE_ANIMATOR_TYPE CDefaultSceneNodeAnimatorFactory::getTypeFromName(const c8* name) const
{
	if (!name)
		return ESNAT_UNKNOWN;
	// Scans up to the null end with an exact, case-sensitive comparison, and the position found is
	// cast to the code: "rotation", fourth in the list, gives code 3.
	for (u32 i = 0; kAnimatorTypeNames[i]; ++i)
		if (std::strcmp(name, kAnimatorTypeNames[i]) == 0)
			return static_cast<ESCENE_NODE_ANIMATOR_TYPE>(i);
	return ESNAT_UNKNOWN;
}

} // namespace scene
} // namespace zad
