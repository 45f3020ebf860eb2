/*
 * Moves a camera in first-person style. OnEvent records which of five actions are held and where
 * the cursor sits, as a fraction of the screen from 0 to 1. Each animateNode call reads the
 * camera's current yaw and pitch from its target and turns them by the cursor's offset from
 * centre. It then moves the position along the view or flat forward direction, the side vector and
 * the up vector by the held actions times the elapsed milliseconds, and sets the target 100 units
 * ahead. The first call only records the time and cursor. createClone rebuilds the animator from
 * the key map first given.
 */
#include "CSceneNodeAnimatorCameraFPS.h"

#include <cmath>

#include "CameraAnimatorScreen.h"
#include "ICameraSceneNode.h"
#include "ICursorControl.h"

namespace zad
{
namespace scene
{

namespace
{
const f64 kRadToDeg = 57.29577951308232;
const f64 kDegToRad = 0.017453292519943295;

// The map used when none is given: actions 0 to 3 on the arrow keys and action 4 on one further
// key code.
const SKeyMap kDefaultKeys[5] = {{0, KEY_UP}, {1, KEY_DOWN}, {2, KEY_LEFT}, {3, KEY_RIGHT}, {4, 0x4A}};

// Shifts only once, which is enough for the angles fed in here. Example: -30 gives 330 and 370
// gives 10. atan2 yields yaw in -180 to 180 and pitch in -90 to 90.
f32 wrapDegrees(f32 a)
{
	if (a < 0.0f)
		a += 360.0f;
	else if (a >= 360.0f)
		a -= 360.0f;
	return a;
}
} // namespace

// MoveSpeed is kept per millisecond because it is multiplied by elapsed milliseconds; createClone
// multiplies it back. The cursor starts centred at (0.5, 0.5).
CSceneNodeAnimatorCameraFPS::CSceneNodeAnimatorCameraFPS(gui::ICursorControl* cursorControl, f32 rotateSpeed,
														 f32 moveSpeed, f32 jumpSpeed, const SKeyMap* keyMapArray,
														 u32 keyMapSize, bool noVerticalMovement,
														 const core::dimension2d<s32>& screenSize)
	: CursorControl(cursorControl), PitchLimit(88.0f), MoveSpeed(moveSpeed / 1000.0f), RotateSpeed(rotateSpeed),
	  RiseSpeed(jumpSpeed), LastTime(0), CursorCentre(0.5f, 0.5f), CursorPos(0.5f, 0.5f), FirstUpdate(true),
	  FlatMovement(noVerticalMovement), ScreenSize(usableScreen(screenSize))
{
	if (CursorControl)
		CursorControl->addReference();
	allKeysUp();
	// The given map is kept unfiltered in InitialKeyMap so createClone can pass it on again;
	// setKeyMap then filters it.
	if (keyMapArray && keyMapSize)
	{
		for (u32 i = 0; i < keyMapSize; ++i)
			InitialKeyMap.push_back(keyMapArray[i]);
		setKeyMap(keyMapArray, keyMapSize);
	}
	else
	{
		// InitialKeyMap stays empty here, so a clone passes null and gets these defaults again.
		setKeyMap(kDefaultKeys, 5);
	}
}

CSceneNodeAnimatorCameraFPS::~CSceneNodeAnimatorCameraFPS()
{
	if (CursorControl)
		CursorControl->drop();
}

void CSceneNodeAnimatorCameraFPS::allKeysUp()
{
	for (bool& pressed : ActionPressed)
		pressed = false;
}

void CSceneNodeAnimatorCameraFPS::setKeyMap(const SKeyMap* map, u32 count)
{
	KeyMap.clear();
	if (!map)
		return;
	// Only actions 0 to 4 are kept, because OnEvent uses Action directly as an index into
	// ActionPressed.
	for (u32 i = 0; i < count; ++i)
		if (map[i].Action >= 0 && map[i].Action <= 4)
			KeyMap.push_back(SCamKeyMap{map[i].Action, map[i].Key});
}

bool CSceneNodeAnimatorCameraFPS::OnEvent(const SEvent& event)
{
	if (event.EventType == EET_KEY_INPUT_EVENT)
	{
		// The first entry with a matching key wins, and the event is consumed. A key bound twice
		// only ever sets its first action; unmapped keys return false.
		for (u32 i = 0; i < KeyMap.size(); ++i)
			if (KeyMap[i].Key == static_cast<s32>(event.KeyInput.Key))
			{
				ActionPressed[KeyMap[i].Action] = event.KeyInput.PressedDown;
				return true;
			}
		return false;
	}
	if (event.EventType == EET_MOUSE_INPUT_EVENT && event.MouseInput.Event == EMIE_MOUSE_MOVED)
	{
		if (CursorControl)
		{
			CursorPos = CursorControl->getRelativePosition();
		}
		else
		{
			// The event's pixel position as a fraction of the real screen.
			const f32 w = static_cast<f32>(ScreenSize.Width);
			const f32 h = static_cast<f32>(ScreenSize.Height);
			// This reduces to x / w. Example: w = 800 and x = 600 give (600 - 400) / 800 + 0.5 =
			// 0.75.
			CursorPos.X = (static_cast<f32>(event.MouseInput.X) - w * 0.5f) / w + 0.5f;
			CursorPos.Y = (static_cast<f32>(event.MouseInput.Y) - h * 0.5f) / h + 0.5f;
		}
		return true;
	}
	return false;
}

void CSceneNodeAnimatorCameraFPS::animateNode(ISceneNode* node, u32 timeMs)
{
	if (!node || node->getType() != ESNT_CAMERA)
		return;
	ICameraSceneNode* camera = static_cast<ICameraSceneNode*>(node);
	ScreenSize = screenOfNode(camera, ScreenSize);

	// Without this, LastTime's initial 0 would make the first elapsed time the whole clock value
	// and throw the camera far. The cursor's starting spot also becomes the centre instead of
	// turning the view.
	if (FirstUpdate)
	{
		if (CursorControl)
		{
			CursorPos = CursorControl->getRelativePosition();
			CursorCentre = CursorPos;
		}
		LastTime = timeMs;
		FirstUpdate = false;
		return;
	}
	const f32 elapsed = static_cast<f32>(timeMs - LastTime);
	LastTime = timeMs;

	core::vector3df position = camera->getPosition();
	// Example: d = (1, 0, 0) gives yaw 90; d = (0, -1, 0) gives pitch atan2(0, -1) in degrees
	// minus 90, which is 90. Positive pitch looks down, matching the target's -sin(p) Y below.
	const core::vector3df d = camera->getTarget() - camera->getAbsolutePosition();
	f32 yaw = static_cast<f32>(std::atan2(static_cast<f64>(d.X), static_cast<f64>(d.Z)) * kRadToDeg);
	f32 pitch = static_cast<f32>(
		std::atan2(std::sqrt(static_cast<f64>(d.X) * d.X + static_cast<f64>(d.Z) * d.Z), static_cast<f64>(d.Y)) *
			kRadToDeg -
		90.0);
	yaw = wrapDegrees(yaw);
	pitch = wrapDegrees(pitch);

	// With a cursor control the camera turns only after the cursor leaves its centre. Without one
	// it turns every frame, so a cursor held off the middle keeps turning.
	const bool turn = !CursorControl || CursorPos.X != CursorCentre.X || CursorPos.Y != CursorCentre.Y;
	if (turn)
	{
		// Offsets are taken from the screen middle. Example: RotateSpeed 100 and cursor Y 0.75
		// give pitch + 25 (further down); X 0.6 gives yaw - 10.
		pitch -= RotateSpeed * (0.5f - CursorPos.Y);
		yaw += (0.5f - CursorPos.X) * RotateSpeed;
		const f32 m = PitchLimit;
		// Keeps pitch within PitchLimit of level. With limit 88, 100 becomes 88 and 200 becomes
		// 272; values above twice the limit are taken as looking up.
		if (2 * m < pitch && pitch < 360.0f - m)
			pitch = 360.0f - m;
		else if (m < pitch && pitch < 360.0f - m)
			pitch = m;
		if (CursorControl)
		{
			// Recentres the cursor so the next offset is measured from the middle. CursorCentre
			// records where the cursor actually landed.
			CursorControl->setPosition(0.5f, 0.5f);
			CursorPos = CursorControl->getRelativePosition();
		}
		CursorCentre = CursorPos;
	}

	const f64 p = pitch * kDegToRad;
	const f64 y = yaw * kDegToRad;
	const core::vector3df target(static_cast<f32>(100.0 * std::cos(p) * std::sin(y)),
								 static_cast<f32>(-100.0 * std::sin(p)),
								 static_cast<f32>(100.0 * std::cos(p) * std::cos(y)));
	core::vector3df move = target;
	// In flat mode only yaw sets the forward direction, so moving forward never climbs or sinks
	// with pitch.
	if (FlatMovement)
		move = core::vector3df(static_cast<f32>(100.0 * std::sin(y)), 0.0f, static_cast<f32>(100.0 * std::cos(y)));
	// Normalising is skipped for a zero vector.
	if (move.getLengthSQ() != 0)
		move.normalize();

	// Example: moveSpeed 500 gives 0.5 per ms, so 20 ms moves 10 units.
	if (ActionPressed[0])
		position += move * MoveSpeed * elapsed;
	if (ActionPressed[1])
		position -= move * MoveSpeed * elapsed;

	const core::vector3df up = camera->getUpVector();
	// The side vector is flattened in flat mode so strafing stays level.
	core::vector3df side = up.crossProduct(target);
	if (FlatMovement)
		side.Y = 0.0f;
	if (side.getLengthSQ() != 0)
		side.normalize();
	if (ActionPressed[2])
		position += side * MoveSpeed * elapsed;
	if (ActionPressed[3])
		position -= side * MoveSpeed * elapsed;
	// RiseSpeed is used per millisecond exactly as passed, without the division by 1000 that
	// MoveSpeed gets.
	if (ActionPressed[4])
		position += up * RiseSpeed * elapsed;

	camera->setPosition(position);
	// The target is set from the new position, so the view direction survives the move.
	camera->setTarget(position + target);
}

ISceneNodeAnimator* CSceneNodeAnimatorCameraFPS::createClone()
{
	// MoveSpeed times 1000 gives back the value the constructor divides again. The clone gets the
	// same cursor control, for which its constructor adds its own reference.
	return new CSceneNodeAnimatorCameraFPS(CursorControl, RotateSpeed, MoveSpeed * 1000.0f, RiseSpeed,
										   InitialKeyMap.size() ? InitialKeyMap.const_pointer() : nullptr,
										   InitialKeyMap.size(), FlatMovement, ScreenSize);
}

} // namespace scene
} // namespace zad
