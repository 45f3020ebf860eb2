#pragma once
// Keeps a node from passing through a world selector: its movement of each frame and gravity are
// slid along the world's triangles as an ellipsoid.
#include "ISceneNodeAnimator.h"
#include "vector3d.h"

namespace zad
{
namespace scene
{
class ITriangleSelector;

class ISceneNodeAnimatorCollisionResponse : public ISceneNodeAnimator
{
public:
	~ISceneNodeAnimatorCollisionResponse() override {}

	virtual bool isFalling() const = 0;
	virtual void setEllipsoidRadius(const core::vector3df& radius) = 0;
	virtual core::vector3df getEllipsoidRadius() const = 0;
	//! Taken as per millisecond (no conversion).
	virtual void setGravity(const core::vector3df& gravity) = 0;
	virtual core::vector3df getGravity() const = 0;
	virtual void setEllipsoidTranslation(const core::vector3df& translation) = 0;
	virtual core::vector3df getEllipsoidTranslation() const = 0;
	virtual void setWorld(ITriangleSelector* newWorld) = 0;
	virtual ITriangleSelector* getWorld() const = 0;
};

} // namespace scene
} // namespace zad
