#pragma once
// A first-person camera animator: the cursor turns the view, keys move the camera.
#include "ISceneNodeAnimator.h"

namespace zad
{
namespace scene
{

//! A key and the action (0 forward, 1 backward, 2 and 3 sideways, 4 rise) it drives.
struct SKeyMap
{
	s32 Action;
	s32 Key;
};

class ISceneNodeAnimatorCameraFPS : public ISceneNodeAnimator
{
public:
	//! World units per millisecond.
	virtual f32 getMoveSpeed() const = 0;
	virtual void setMoveSpeed(f32 moveSpeed) = 0;
	//! Degrees per screen width of cursor travel.
	virtual f32 getRotateSpeed() const = 0;
	virtual void setRotateSpeed(f32 rotateSpeed) = 0;
	//! Entries with actions outside 0 to 4 are skipped.
	virtual void setKeyMap(const SKeyMap* map, u32 count) = 0;
	virtual void setVerticalMovement(bool allow) = 0;
};

} // namespace scene
} // namespace zad
