#pragma once
// An orbit camera animator: mouse drags turn the camera around its target, slide the target
// across the view and change the distance.
#include "ISceneNodeAnimator.h"

namespace zad
{
namespace scene
{

class ISceneNodeAnimatorCameraMaya : public ISceneNodeAnimator
{
public:
	//! Translation: world units per screen width of cursor travel.
	virtual f32 getMoveSpeed() const = 0;
	virtual void setMoveSpeed(f32 moveSpeed) = 0;
	//! Degrees per screen width of cursor travel.
	virtual f32 getRotateSpeed() const = 0;
	virtual void setRotateSpeed(f32 rotateSpeed) = 0;
	//! Distance per screen width of cursor travel.
	virtual f32 getZoomSpeed() const = 0;
	virtual void setZoomSpeed(f32 zoomSpeed) = 0;
};

} // namespace scene
} // namespace zad
