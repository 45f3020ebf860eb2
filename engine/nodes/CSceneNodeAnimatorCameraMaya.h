#pragma once
// The stock orbit camera animator. Each gesture runs from the frame its buttons go down to
// the frame they come up; the camera follows the cursor's travel from the gesture's start and
// the result is kept on release. Left drags turn, right drags slide, middle (or left and right
// together) drags zoom.
#include "ISceneNodeAnimatorCameraMaya.h"
#include "dimension2d.h"
#include "position2d.h"
#include "vector3d.h"

namespace zad
{
namespace gui
{
class ICursorControl;
}
namespace scene
{

class CSceneNodeAnimatorCameraMaya : public ISceneNodeAnimatorCameraMaya
{
public:
	//! screenSize converts mouse-event coordinates when there is no cursor control.
	CSceneNodeAnimatorCameraMaya(gui::ICursorControl* cursor, f32 rotateSpeed, f32 zoomSpeed, f32 translationSpeed,
								 const core::dimension2d<s32>& screenSize = core::dimension2d<s32>(640, 480));
	~CSceneNodeAnimatorCameraMaya() override;

	void animateNode(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* createClone() override;
	bool isEventReceiverEnabled() const override { return true; }
	bool OnEvent(const SEvent& event) override;
	ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_CAMERA_MAYA; }

	f32 getMoveSpeed() const override { return MoveSpeed; }
	void setMoveSpeed(f32 moveSpeed) override { MoveSpeed = moveSpeed; }
	f32 getRotateSpeed() const override { return RotateSpeed; }
	void setRotateSpeed(f32 rotateSpeed) override { RotateSpeed = rotateSpeed; }
	f32 getZoomSpeed() const override { return ZoomSpeed; }
	void setZoomSpeed(f32 zoomSpeed) override { ZoomSpeed = zoomSpeed; }

	//! 0 left, 1 middle, 2 right.
	bool isMouseKeyDown(u32 i) const { return i < 3 && MouseKeys[i]; }
	void allKeysUp();
	//! Angles and distance from the last camera position and target.
	void updateAnimationState();

	f32 getDistance() const { return Distance; }
	f32 getAngleX() const { return AngleX; }
	f32 getAngleY() const { return AngleY; }
	const core::position2d<f32>& getMousePos() const { return MousePos; }

private:
	bool MouseKeys[3];
	gui::ICursorControl* CursorControl;
	core::vector3df CameraPos;
	bool IsZooming;
	bool IsRotating;
	bool IsTranslating;
	f32 ZoomSpeed;
	f32 RotateSpeed;
	f32 MoveSpeed;
	core::position2d<f32> RotateStart;
	core::position2d<f32> ZoomStart;
	core::position2d<f32> TranslateStart;
	f32 Distance;
	f32 AngleX;
	f32 AngleY;
	core::vector3df Target;
	core::vector3df BaseTarget;
	//! Compared only, never used: no reference is held.
	const ISceneNode* LastCamera;
	core::position2d<f32> MousePos;
	core::dimension2d<s32> ScreenSize;
};

} // namespace scene
} // namespace zad
