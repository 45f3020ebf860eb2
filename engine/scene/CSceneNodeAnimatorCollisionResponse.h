#pragma once
// The engine's collision response: each frame the node's movement since the last frame, plus
// gravity, goes through the scene collision manager's ellipsoid sliding.
#include "ISceneNodeAnimatorCollisionResponse.h"

namespace zad
{
namespace scene
{
class ISceneManager;

class CSceneNodeAnimatorCollisionResponse : public ISceneNodeAnimatorCollisionResponse
{
public:
	//! gravityPerSecond is stored per millisecond; the world is grabbed, the node and the scene
	//! manager are borrowed.
	CSceneNodeAnimatorCollisionResponse(ISceneManager* scenemanager, ITriangleSelector* world, ISceneNode* object,
										const core::vector3df& ellipsoidRadius,
										const core::vector3df& gravityPerSecond,
										const core::vector3df& ellipsoidTranslation, f32 slidingSpeed);
	~CSceneNodeAnimatorCollisionResponse() override;

	bool isFalling() const override { return Falling; }
	void setEllipsoidRadius(const core::vector3df& radius) override { Radius = radius; }
	core::vector3df getEllipsoidRadius() const override { return Radius; }
	void setGravity(const core::vector3df& gravity) override { Gravity = gravity; }
	core::vector3df getGravity() const override { return Gravity; }
	void setEllipsoidTranslation(const core::vector3df& translation) override { Translation = translation; }
	core::vector3df getEllipsoidTranslation() const override { return Translation; }
	void setWorld(ITriangleSelector* newWorld) override;
	ITriangleSelector* getWorld() const override { return World; }

	void animateNode(ISceneNode* node, u32 timeMs) override;
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;
	ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_COLLISION_RESPONSE; }
	ISceneNodeAnimator* createClone() override;

	//! Binds the animator to a node: its position and camera test, and both times from the clock.
	void setNode(ISceneNode* node);

private:
	core::vector3df LastPosition;
	core::vector3df Radius;
	//! Per millisecond.
	core::vector3df Gravity;
	core::vector3df Translation;
	ITriangleSelector* World;
	ISceneNode* Object;
	ISceneManager* SceneManager;
	u32 LastTime;
	u32 FallStartTime;
	f32 SlidingSpeed;
	bool Falling;
	bool IsCamera;
	bool AnimateCameraTarget;
};

} // namespace scene
} // namespace zad
