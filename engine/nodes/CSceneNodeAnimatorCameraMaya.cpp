/*
 * Turns mouse buttons and cursor travel into an orbit of the camera around a target. OnEvent
 * records which of the three buttons are down and where the cursor is, as a fraction of the
 * screen. Once per frame, animateNode starts a gesture when its buttons go down and previews it
 * from the cursor's travel while they stay down. On release it folds the result into Distance,
 * AngleX, AngleY or BaseTarget, then places the camera at that distance and those angles from the
 * target. updateAnimationState works back from the last placement to the angles.
 */
#include "CSceneNodeAnimatorCameraMaya.h"

#include <cmath>

#include "CameraAnimatorScreen.h"
#include "ICameraSceneNode.h"
#include "ICursorControl.h"
#include "SViewVolume.h"

namespace zad
{
namespace scene
{

namespace
{
const f64 kDegToRad = 0.017453292519943295;
const f64 kRadToDeg = 57.29577951308232;
const f32 kMinimumDistance = 0.1f;

//! (a, b) turned by the angle in degrees: (cos a - sin b, sin a + cos b).
void turn(f32& a, f32& b, f64 degrees)
{
	const f32 c = static_cast<f32>(std::cos(degrees * kDegToRad));
	const f32 s = static_cast<f32>(std::sin(degrees * kDegToRad));
	const f32 na = c * a - s * b;
	const f32 nb = s * a + c * b;
	a = na;
	b = nb;
}

core::vector3df cornerOf(const SViewVolume& v, u32 a, u32 b, u32 c)
{
	core::vector3df p(0, 0, 0);
	if (!v.planes[a].getIntersectionWithPlanes(v.planes[b], v.planes[c], p))
		p = core::vector3df(0, 0, 0);
	return p;
}

//! The angle of a cosine in degrees, as atan(sqrt(1 - c^2) / c).
f64 angleOfCosine(f64 c) { return std::atan(std::sqrt(1.0 - c * c) / c) * kRadToDeg; }
} // namespace

CSceneNodeAnimatorCameraMaya::CSceneNodeAnimatorCameraMaya(gui::ICursorControl* cursor, f32 rotateSpeed,
														   f32 zoomSpeed, f32 translationSpeed,
														   const core::dimension2d<s32>& screenSize)
	: CursorControl(cursor), CameraPos(0, 0, 0), IsZooming(false), IsRotating(false), IsTranslating(false),
	  ZoomSpeed(zoomSpeed), RotateSpeed(rotateSpeed), MoveSpeed(translationSpeed), RotateStart(0, 0), ZoomStart(0, 0),
	  TranslateStart(0, 0), Distance(70.0f), AngleX(0.0f), AngleY(0.0f), Target(0, 0, 0), BaseTarget(0, 0, 0),
	  LastCamera(nullptr), MousePos(0.5f, 0.5f), ScreenSize(usableScreen(screenSize))
{
	// Takes a reference on the cursor control, released in the destructor, and reads its position
	// so MousePos is current before any mouse event.
	allKeysUp();
	if (CursorControl)
	{
		CursorControl->addReference();
		MousePos = CursorControl->getRelativePosition();
	}
}

CSceneNodeAnimatorCameraMaya::~CSceneNodeAnimatorCameraMaya()
{
	if (CursorControl)
		CursorControl->drop();
}

void CSceneNodeAnimatorCameraMaya::allKeysUp()
{
	for (bool& key : MouseKeys)
		key = false;
}

bool CSceneNodeAnimatorCameraMaya::OnEvent(const SEvent& event)
{
	// Events other than mouse input return false, marking them as not handled.
	if (event.EventType != EET_MOUSE_INPUT_EVENT)
		return false;
	switch (static_cast<s32>(event.MouseInput.Event))
	{
	case EMIE_LMOUSE_PRESSED_DOWN:
		MouseKeys[0] = true;
		return true;
	case EMIE_RMOUSE_PRESSED_DOWN:
		MouseKeys[2] = true;
		return true;
	case EMIE_MMOUSE_PRESSED_DOWN:
		MouseKeys[1] = true;
		return true;
	case EMIE_LMOUSE_LEFT_UP:
		MouseKeys[0] = false;
		return true;
	case EMIE_RMOUSE_LEFT_UP:
		MouseKeys[2] = false;
		return true;
	case EMIE_MMOUSE_LEFT_UP:
		MouseKeys[1] = false;
		return true;
	case EMIE_MOUSE_MOVED:
		if (CursorControl)
		{
			MousePos = CursorControl->getRelativePosition();
		}
		else
		{
			// Without a cursor control the event's own pixel position, as a fraction of the
			// screen, is the cursor.
			MousePos.X = static_cast<f32>(event.MouseInput.X) / static_cast<f32>(ScreenSize.Width);
			MousePos.Y = static_cast<f32>(event.MouseInput.Y) / static_cast<f32>(ScreenSize.Height);
		}
		return true;
	case 7:
	case 8:
		return false;
	// Any other mouse event counts as handled without changing state.
	default:
		return true;
	}
}

void CSceneNodeAnimatorCameraMaya::animateNode(ISceneNode* node, u32 timeMs)
{
	(void)timeMs;
	// The static_cast below relies on this type check; other nodes are left untouched.
	if (!node || node->getType() != ESNT_CAMERA)
		return;
	ICameraSceneNode* camera = static_cast<ICameraSceneNode*>(node);
	ScreenSize = screenOfNode(camera, ScreenSize);

	// Switching to another camera node restarts sliding from that camera's own target.
	if (node != LastCamera)
	{
		BaseTarget = camera->getTarget();
		LastCamera = node;
	}
	Target = camera->getTarget();
	const SViewVolume* volume = camera->getViewFrustum();

	f32 ax = AngleX;
	f32 ay = AngleY;
	f32 dist = Distance;

	// Zoom
	const bool zoomActive = (MouseKeys[0] && MouseKeys[2]) || MouseKeys[1];
	// IsZooming is set here before the slide and turn checks, so pressing left and right together
	// never also turns or slides. While held, dist previews Distance plus horizontal travel times
	// ZoomSpeed: start X 0.6, now 0.4, speed 100 gives 70 + 20 = 90.
	if (zoomActive)
	{
		if (!IsZooming)
		{
			ZoomStart = MousePos;
			IsZooming = true;
		}
		else
		{
			dist = Distance + (ZoomStart.X - MousePos.X) * ZoomSpeed;
			if (!(dist >= kMinimumDistance))
				dist = kMinimumDistance;
		}
	}
	else if (IsZooming)
	{
		// On release a negative sum leaves Distance as it was before the gesture.
		const f32 sum = Distance + (ZoomStart.X - MousePos.X) * ZoomSpeed;
		if (sum >= 0.0f)
			Distance = sum;
		dist = Distance;
		IsZooming = false;
	}

	// Translation axes
	core::vector3df tr = BaseTarget;
	const core::vector3df up = camera->getUpVector();
	// Horizontal slide axis: up crossed with the previous frame's view offset, normalised only
	// when not zero length.
	core::vector3df tx = up.crossProduct(CameraPos - Target);
	if (tx.getLengthSQ() != 0)
		tx.normalize();
	core::vector3df c1(0, 0, 0), c2(0, 0, 0);
	if (volume)
	{
		c1 = cornerOf(*volume, SViewVolume::VF_FAR_PLANE, SViewVolume::VF_BOTTOM_PLANE, SViewVolume::VF_LEFT_PLANE);
		c2 = cornerOf(*volume, SViewVolume::VF_FAR_PLANE, SViewVolume::VF_BOTTOM_PLANE, SViewVolume::VF_RIGHT_PLANE);
	}
	const core::vector3df v = up.Y > 0 ? CameraPos - Target : Target - CameraPos;
	// Without a view volume both corners are the origin, ty is zero and vertical dragging does
	// nothing.
	core::vector3df ty = v.crossProduct(c1 - c2);
	if (ty.getLengthSQ() != 0)
		ty.normalize();

	// Translation
	if (MouseKeys[2] && !IsZooming)
	{
		if (!IsTranslating)
		{
			TranslateStart = MousePos;
			IsTranslating = true;
		}
		else
		{
			// BaseTarget stays fixed during the drag, so each frame measures the whole travel from
			// TranslateStart.
			tr = BaseTarget + (tx * (TranslateStart.X - MousePos.X) + ty * (TranslateStart.Y - MousePos.Y)) * MoveSpeed;
		}
	}
	else if (IsTranslating)
	{
		tr = BaseTarget + (tx * (TranslateStart.X - MousePos.X) + ty * (TranslateStart.Y - MousePos.Y)) * MoveSpeed;
		BaseTarget = tr;
		IsTranslating = false;
	}

	// Rotation
	if (MouseKeys[0] && !IsZooming)
	{
		if (!IsRotating)
		{
			RotateStart = MousePos;
			IsRotating = true;
		}
		else
		{
			ax = AngleX + (RotateStart.X - MousePos.X) * RotateSpeed;
			ay = AngleY + (RotateStart.Y - MousePos.Y) * RotateSpeed;
		}
	}
	else if (IsRotating)
	{
		AngleX = AngleX + (RotateStart.X - MousePos.X) * RotateSpeed;
		AngleY = AngleY + (RotateStart.Y - MousePos.Y) * RotateSpeed;
		ax = AngleX;
		ay = AngleY;
		IsRotating = false;
	}

	// Placement
	Target = tr;
	// The offset is pitched by ay in XY, then yawed by ax in XZ: with ay 0 and ax 90, (dist, 0, 0)
	// becomes (0, 0, dist).
	core::vector3df offset(dist, 0, 0);
	turn(offset.X, offset.Y, ay);
	turn(offset.X, offset.Z, ax);
	CameraPos = tr + offset;
	core::vector3df newUp(0, 1, 0);
	turn(newUp.X, newUp.Y, -static_cast<f64>(ay));
	turn(newUp.X, newUp.Z, static_cast<f64>(ax) + 180.0);

	// Position, target and up are written every frame, so outside changes to the camera's position
	// are overwritten.
	camera->setPosition(CameraPos);
	camera->setTarget(Target);
	camera->setUpVector(newUp);
}

void CSceneNodeAnimatorCameraMaya::updateAnimationState()
{
	// Uses CameraPos and Target from the last animateNode. The axis cases come first, so
	// angleOfCosine never divides by zero. Example: offset (3, 0, 0) gives AngleX 0, h 3, AngleY
	// -0 and Distance 3, which animateNode places back at (3, 0, 0).
	const core::vector3df d = CameraPos - Target;
	const f64 dx = d.X, dy = d.Y, dz = d.Z;
	f64 angleX;
	if (dz == 0)
		angleX = dx >= 0 ? 0.0 : 180.0;
	else if (dx == 0)
		angleX = dz < 0 ? 90.0 : 270.0;
	else
	{
		const f64 a = angleOfCosine(dz / std::sqrt(dx * dx + dz * dz));
		if (dx > 0 && dz > 0)
			angleX = a + 270.0;
		else if (dx > 0)
			angleX = a + 90.0;
		else if (dz < 0)
			angleX = 90.0 - a;
		else
			angleX = 270.0 - a;
	}
	AngleX = static_cast<f32>(angleX);
	const f64 h = dx * std::cos(AngleX * kDegToRad) - dz * std::sin(AngleX * kDegToRad);
	f64 angleY;
	if (dy == 0)
		angleY = h < 0 ? -180.0 : -0.0;
	else if (h == 0)
		angleY = dy < 0 ? -90.0 : -270.0;
	else
	{
		const f64 a = angleOfCosine(dy / std::sqrt(dy * dy + h * h));
		if (h > 0 && dy > 0)
			angleY = -(a + 270.0);
		else if (h > 0)
			angleY = -(a + 90.0);
		else if (dy < 0)
			angleY = -(90.0 - a);
		else
			angleY = -(270.0 - a);
	}
	AngleY = static_cast<f32>(angleY);
	Distance = d.getLength();
}

ISceneNodeAnimator* CSceneNodeAnimatorCameraMaya::createClone()
{
	// The clone shares the cursor control and speeds, but starts with no gesture, distance 70 and
	// zero angles.
	return new CSceneNodeAnimatorCameraMaya(CursorControl, RotateSpeed, ZoomSpeed, MoveSpeed, ScreenSize);
}

} // namespace scene
} // namespace zad
