#pragma once
// The stock first-person camera animator. It works on camera nodes only: yaw and pitch come
// from the camera's current look direction each frame, the cursor's offset from the centre
// turns them (pitch limited), and the pressed actions move the camera.
#include "ISceneNodeAnimatorCameraFPS.h"
#include "dimension2d.h"
#include "position2d.h"
#include "zadArray.h"

namespace zad
{
namespace gui
{
class ICursorControl;
}
namespace scene
{

class CSceneNodeAnimatorCameraFPS : public ISceneNodeAnimatorCameraFPS
{
public:
	struct SCamKeyMap
	{
		s32 Action;
		s32 Key;
	};

	//! moveSpeed in units per second; without a key map (null or count 0) the arrow keys and J.
	//! screenSize converts mouse-event coordinates when there is no cursor control.
	CSceneNodeAnimatorCameraFPS(gui::ICursorControl* cursorControl, f32 rotateSpeed, f32 moveSpeed, f32 jumpSpeed,
								const SKeyMap* keyMapArray, u32 keyMapSize, bool noVerticalMovement,
								const core::dimension2d<s32>& screenSize = core::dimension2d<s32>(640, 480));
	~CSceneNodeAnimatorCameraFPS() override;

	void animateNode(ISceneNode* node, u32 timeMs) override;
	ISceneNodeAnimator* createClone() override;
	bool isEventReceiverEnabled() const override { return true; }
	bool OnEvent(const SEvent& event) override;
	ESCENE_NODE_ANIMATOR_TYPE getType() const override { return ESNAT_CAMERA_FPS; }

	f32 getMoveSpeed() const override { return MoveSpeed; }
	void setMoveSpeed(f32 moveSpeed) override { MoveSpeed = moveSpeed; }
	f32 getRotateSpeed() const override { return RotateSpeed; }
	void setRotateSpeed(f32 rotateSpeed) override { RotateSpeed = rotateSpeed; }
	void setKeyMap(const SKeyMap* map, u32 count) override;
	void setVerticalMovement(bool allow) override { FlatMovement = !allow; }

	void allKeysUp();
	bool isActionPressed(u32 action) const { return action < 5 && ActionPressed[action]; }
	const core::position2d<f32>& getCursorPos() const { return CursorPos; }
	u32 getKeyMapSize() const { return KeyMap.size(); }

private:
	gui::ICursorControl* CursorControl;
	f32 PitchLimit;
	f32 MoveSpeed;
	f32 RotateSpeed;
	f32 RiseSpeed;
	u32 LastTime;
	core::array<SCamKeyMap> KeyMap;
	core::position2d<f32> CursorCentre;
	core::position2d<f32> CursorPos;
	bool ActionPressed[5];
	bool FirstUpdate;
	bool FlatMovement;
	//! The constructor's key map, copied: clones start from it, not from the caller's array.
	core::array<SKeyMap> InitialKeyMap;
	core::dimension2d<s32> ScreenSize;
};

} // namespace scene
} // namespace zad
