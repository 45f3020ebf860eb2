// The first-person and orbit camera animators driven by tables of events (keys, cursor moves,
// buttons) and frames, checked against the camera's position, target and up vector.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CSceneNodeAnimatorCameraFPS.h"
#include "CSceneNodeAnimatorCameraMaya.h"
#include "ICameraSceneNode.h"
#include "ICursorControl.h"
#include "ISceneNodeAnimatorFactory.h"
#include "NodeTestSupport.h"

using namespace zad;
using namespace nodetest;

namespace
{
// Radians per degree (π/180), used to build the expected look vectors from yaw and pitch in
// degrees.
const f64 kDeg = 0.017453292519943295;

//! A cursor whose relative position the test sets; re-centring moves it.
class TestCursor : public gui::ICursorControl
{
public:
	void setVisible(bool) override {}
	bool isVisible() const override { return true; }
	void setPosition(const core::position2d<f32>& pos) override { setPosition(pos.X, pos.Y); }
	// Only this float setter counts re-centrings, so the tests can see whether a frame moved the
	// cursor back.
	void setPosition(f32 x, f32 y) override
	{
		relative = core::position2d<f32>(x, y);
		++recentrings;
	}
	void setPosition(const core::position2d<s32>& pos) override { setPosition(pos.X, pos.Y); }
	// Integer positions are taken as pixels on a 320 x 480 screen and kept as fractions.
	void setPosition(s32 x, s32 y) override { relative = core::position2d<f32>(x / 320.0f, y / 480.0f); }
	core::position2d<s32> getPosition() override
	{
		return core::position2d<s32>(static_cast<s32>(relative.X * 320), static_cast<s32>(relative.Y * 480));
	}
	core::position2d<f32> getRelativePosition() override { return relative; }
	void setReferenceRect(core::rect<s32>*) override {}

	// Starts at the centre, so an animator reading it sees no turn until a test moves it.
	core::position2d<f32> relative{0.5f, 0.5f};
	s32 recentrings = 0;
};

// Builds a key event with no character and no modifiers for the animators' OnEvent.
SEvent keyEvent(s32 key, bool down)
{
	SEvent e;
	e.EventType = EET_KEY_INPUT_EVENT;
	e.InputIndex = 0;
	e.KeyInput.Char = 0;
	e.KeyInput.Key = static_cast<EKEY_CODE>(key);
	e.KeyInput.PressedDown = down;
	e.KeyInput.Shift = false;
	e.KeyInput.Control = false;
	return e;
}

// Builds a mouse event of the given kind at a pixel position, with no wheel movement.
SEvent mouseEvent(s32 code, s32 x = 0, s32 y = 0)
{
	SEvent e;
	e.EventType = EET_MOUSE_INPUT_EVENT;
	e.InputIndex = 0;
	e.MouseInput.X = x;
	e.MouseInput.Y = y;
	e.MouseInput.Wheel = 0;
	e.MouseInput.Event = static_cast<EMOUSE_INPUT_EVENT>(code);
	return e;
}

// Compares component by component, so a failure shows which axis is off.
void expectVec(const core::vector3df& expected, const core::vector3df& actual, f32 tolerance = 1e-3f)
{
	EXPECT_NEAR(expected.X, actual.X, tolerance);
	EXPECT_NEAR(expected.Y, actual.Y, tolerance);
	EXPECT_NEAR(expected.Z, actual.Z, tolerance);
}

//! A camera at the origin looking along +Z, on the recording driver's 320 x 480 screen.
struct CameraScene : NodeScene
{
	CameraScene()
	{
		cam = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
		// Brings the absolute transform in line with the position given, before any animator runs.
		cam->updateAbsolutePosition(false);
	}
	//! One frame of the animator at the time.
	void frame(scene::ISceneNodeAnimator* a, u32 time)
	{
		// The transform is refreshed before and after the animator, so both it and the checks that
		// follow see the camera's current placement.
		cam->updateAbsolutePosition(false);
		a->animateNode(cam, time);
		cam->updateAbsolutePosition(false);
	}
	// The camera starts 100 units along +Z from its target, so the tests expect look vectors of
	// length 100.
	core::vector3df look() const { return cam->getTarget() - cam->getPosition(); }

	scene::ICameraSceneNode* cam;
};

// The animators are reference counted, so the holder drops the test's reference instead of
// deleting.
typedef std::unique_ptr<scene::CSceneNodeAnimatorCameraFPS, void (*)(scene::CSceneNodeAnimatorCameraFPS*)> FPSHolder;
FPSHolder fps(scene::CSceneNodeAnimatorCameraFPS* a)
{
	return FPSHolder(a, [](scene::CSceneNodeAnimatorCameraFPS* p) { p->drop(); });
}

// ---------------------------------------------------------------------------------------------
// First person

TEST(CameraFPS, KeyTableMovesTheCameraAfterTheFirstFrame)
{
	CameraScene s;
	// The move speed 500 is reported per millisecond as 0.5. The first frame only records the
	// time, and each later frame moves by the time since the previous frame with the keys held
	// then.
	auto a = fps(new scene::CSceneNodeAnimatorCameraFPS(nullptr, 100, 500, 0.2f, nullptr, 0, false));
	EXPECT_EQ(scene::ESNAT_CAMERA_FPS, a->getType());
	EXPECT_TRUE(a->isEventReceiverEnabled());
	EXPECT_FLOAT_EQ(0.5f, a->getMoveSpeed());
	struct Step
	{
		s32 key;
		bool down;
		u32 time;
		core::vector3df position;
	};
	// Forward is +Z, action 2 (left arrow) moves along up x look = +X, rise along +Y at 0.2/ms.
	const Step table[] = {
		{KEY_UP, true, 1000, {0, 0, 0}},		// the first frame moves nothing
		{0, false, 1100, {0, 0, 50}},			// 100 ms at 0.5 units per ms
		{KEY_UP, false, 1200, {0, 0, 50}},		// released
		{KEY_DOWN, true, 1300, {0, 0, 0}},		// back
		{KEY_DOWN, false, 1300, {0, 0, 0}},
		{KEY_LEFT, true, 1400, {50, 0, 0}},
		{KEY_LEFT, false, 1400, {50, 0, 0}},
		{KEY_RIGHT, true, 1420, {40, 0, 0}},
		{KEY_RIGHT, false, 1420, {40, 0, 0}},
		{0x4A, true, 1520, {40, 20, 0}},
		{0x4A, false, 1520, {40, 20, 0}},
	};
	// Worked rows: 1100 is 100 ms × 0.5 = 50 on Z. 1300 is 100 ms back to 0. 1420 is 20 ms × 0.5 =
	// 10 back on X, to 40. 1520 is 100 ms × 0.2 = 20 on Y. Rows at an unchanged time move nothing.
	for (const Step& step : table)
	{
		SCOPED_TRACE(step.time);
		if (step.key)
			EXPECT_TRUE(a->OnEvent(keyEvent(step.key, step.down)));
		s.frame(a.get(), step.time);
		expectVec(step.position, s.cam->getPosition());
		// The view keeps looking along +Z.
		expectVec(core::vector3df(0, 0, 100), s.look());
	}
	// Keys outside the map and mouse buttons are not consumed.
	EXPECT_FALSE(a->OnEvent(keyEvent('Q', true)));
	EXPECT_FALSE(a->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN)));
}

TEST(CameraFPS, CursorTurnsYawAndClampsPitch)
{
	struct Case
	{
		f32 cursorX, cursorY;
		f32 yaw, pitch;
	};
	// Yaw and pitch in degrees after one turn from looking along +Z.
	const Case cases[] = {{0.5f, 0.5f, 0, 0}, {1.0f, 0.5f, -50, 0}, {0.0f, 0.5f, 50, 0},
						  {0.5f, 0.7f, 0, 20},	{0.5f, 1.5f, 0, 88},  {0.5f, 2.5f, 0, 272}};
	for (const Case& c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.cursorX << "," << c.cursorY);
		CameraScene s;
		TestCursor* cursor = new TestCursor();
		auto a = fps(new scene::CSceneNodeAnimatorCameraFPS(cursor, 100, 500, 0, nullptr, 0, false));
		// The first frame only starts the clock, so the turn happens in the second frame.
		s.frame(a.get(), 10);
		cursor->relative = core::position2d<f32>(c.cursorX, c.cursorY);
		EXPECT_TRUE(a->OnEvent(mouseEvent(EMIE_MOUSE_MOVED)));
		const s32 before = cursor->recentrings;
		s.frame(a.get(), 20);
		const f64 y = c.yaw * kDeg, p = c.pitch * kDeg;
		expectVec(core::vector3df(static_cast<f32>(100 * std::cos(p) * std::sin(y)), static_cast<f32>(-100 * std::sin(p)),
								  static_cast<f32>(100 * std::cos(p) * std::cos(y))),
				  s.look(), 0.01f);
		const bool moved = c.cursorX != 0.5f || c.cursorY != 0.5f;
		// One re-centring is expected only when the cursor was off centre.
		EXPECT_EQ(moved ? before + 1 : before, cursor->recentrings);
		EXPECT_EQ(core::position2d<f32>(0.5f, 0.5f), a->getCursorPos());
		cursor->drop();
	}
}

TEST(CameraFPS, WithoutCursorControlEventsUseTheRealScreen)
{
	CameraScene s;
	auto a = fps(new scene::CSceneNodeAnimatorCameraFPS(nullptr, 100, 500, 0, nullptr, 0, false,
														s.driver->getScreenSize()));
	// The recording driver's screen is 320 x 480: its centre is (160, 240), its right edge 320.
	EXPECT_TRUE(a->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 160, 240)));
	EXPECT_EQ(core::position2d<f32>(0.5f, 0.5f), a->getCursorPos());
	EXPECT_TRUE(a->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 320, 240)));
	EXPECT_EQ(core::position2d<f32>(1.0f, 0.5f), a->getCursorPos());
	// The first frame at 0 turns nothing. The stored position is never reset without a cursor
	// control, so each later frame turns another 50 degrees: −50 at 10 and −100 at 20.
	s.frame(a.get(), 0);
	s.frame(a.get(), 10);
	// Off centre without a cursor control: the view turns on every frame.
	const f64 y = -50 * kDeg;
	expectVec(core::vector3df(static_cast<f32>(100 * std::sin(y)), 0, static_cast<f32>(100 * std::cos(y))), s.look(),
			  0.01f);
	s.frame(a.get(), 20);
	const f64 y2 = -100 * kDeg;
	expectVec(core::vector3df(static_cast<f32>(100 * std::sin(y2)), 0, static_cast<f32>(100 * std::cos(y2))), s.look(),
			  0.01f);
}

TEST(CameraFPS, KeyMapsSpeedsFlatMovementAndNonCameras)
{
	CameraScene s;
	const scene::SKeyMap map[] = {{7, 'A'}, {0, 'W'}, {1, 'W'}, {3, 'D'}};
	auto a = fps(new scene::CSceneNodeAnimatorCameraFPS(nullptr, 100, 500, 0, map, 4, true));
	// Four entries are given, but the one with action 7 is not kept, so 'A' is not consumed.
	EXPECT_EQ(3u, a->getKeyMapSize());
	EXPECT_FALSE(a->OnEvent(keyEvent('A', true)));
	// The first entry for W wins: forward.
	EXPECT_TRUE(a->OnEvent(keyEvent('W', true)));
	EXPECT_TRUE(a->isActionPressed(0));
	EXPECT_FALSE(a->isActionPressed(1));
	// A non-camera is left alone and its time is not taken.
	scene::ISceneNode* cube = s.smgr->addCubeSceneNode(1);
	a->animateNode(cube, 5);
	EXPECT_EQ(core::vector3df(0, 0, 0), cube->getPosition());
	// Looking straight down with flat movement: forward stays horizontal, along the yaw.
	s.cam->setTarget(core::vector3df(0, -100, 0.001f));
	s.frame(a.get(), 100);
	a->setMoveSpeed(0.25f);
	// The frame at 100 is the first one. Then 100 ms at 0.25 moves 25 along Z, and Y stays at 0
	// with flat movement.
	s.frame(a.get(), 200);
	EXPECT_NEAR(0.0f, s.cam->getPosition().Y, 1e-4f);
	EXPECT_NEAR(25.0f, s.cam->getPosition().Z, 1e-3f);
	a->allKeysUp();
	EXPECT_FALSE(a->isActionPressed(0));
}

TEST(CameraFPS, CloneCopiesTheKeyMapAndStartsAfresh)
{
	CameraScene s;
	scene::SKeyMap* map = new scene::SKeyMap[2]{{0, 'W'}, {1, 'S'}};
	auto a = fps(new scene::CSceneNodeAnimatorCameraFPS(nullptr, 100, 500, 0, map, 2, false));
	// The caller's array may go away: the animator keeps its own copy for clones.
	delete[] map;
	// The test expects the clone to report two entries even after the map is cleared here.
	a->setKeyMap(nullptr, 0);
	scene::CSceneNodeAnimatorCameraFPS* clone = static_cast<scene::CSceneNodeAnimatorCameraFPS*>(a->createClone());
	EXPECT_EQ(2u, clone->getKeyMapSize());
	EXPECT_FLOAT_EQ(0.5f, clone->getMoveSpeed());
	EXPECT_TRUE(clone->OnEvent(keyEvent('W', true)));
	// A clone starts in its first frame.
	s.frame(clone, 50);
	expectVec(core::vector3df(0, 0, 0), s.cam->getPosition());
	s.frame(clone, 60);
	// 10 ms at 0.5 units per millisecond is 5 units forward.
	expectVec(core::vector3df(0, 0, 5), s.cam->getPosition());
	clone->drop();
}

TEST(CameraFPS, SceneManagerAndFactoryMakeIt)
{
	CameraScene s;
	scene::ICameraSceneNode* cam = s.smgr->addCameraSceneNodeFPS();
	ASSERT_NE(nullptr, cam);
	ASSERT_EQ(1u, cam->getAnimators().size());
	EXPECT_EQ(scene::ESNAT_CAMERA_FPS, (*cam->getAnimators().begin())->getType());
	// Key events reach the animator through the camera.
	EXPECT_TRUE(cam->OnEvent(keyEvent(KEY_UP, true)));
	scene::ISceneNodeAnimator* made =
		s.smgr->getDefaultSceneNodeAnimatorFactory()->createSceneNodeAnimator(scene::ESNAT_CAMERA_FPS, s.cam);
	ASSERT_NE(nullptr, made);
	EXPECT_FLOAT_EQ(0.5f, static_cast<scene::CSceneNodeAnimatorCameraFPS*>(made)->getMoveSpeed());
	// The factory's animator has a move speed of 0.5 per millisecond and a rotate speed of 100.
	EXPECT_FLOAT_EQ(100.0f, static_cast<scene::CSceneNodeAnimatorCameraFPS*>(made)->getRotateSpeed());
	made->drop();
}

// ---------------------------------------------------------------------------------------------
// Orbit

typedef std::unique_ptr<scene::CSceneNodeAnimatorCameraMaya, void (*)(scene::CSceneNodeAnimatorCameraMaya*)>
	MayaHolder;
// Same reference-dropping holder as FPSHolder, for the orbit animator.
MayaHolder maya(scene::CSceneNodeAnimatorCameraMaya* a)
{
	return MayaHolder(a, [](scene::CSceneNodeAnimatorCameraMaya* p) { p->drop(); });
}

TEST(CameraMaya, FirstFrameOrbitsAtSeventyAndEventsAreConsumedByCode)
{
	CameraScene s;
	s.cam->setTarget(core::vector3df(0, 0, 0));
	auto a = maya(new scene::CSceneNodeAnimatorCameraMaya(nullptr, -1500, 200, 1500));
	EXPECT_EQ(scene::ESNAT_CAMERA_MAYA, a->getType());
	// The first frame places the camera 70 units from the target along +X with +Y up.
	s.frame(a.get(), 0);
	expectVec(core::vector3df(70, 0, 0), s.cam->getPosition());
	expectVec(core::vector3df(0, 0, 0), s.cam->getTarget());
	expectVec(core::vector3df(0, 1, 0), s.cam->getUpVector());
	const struct
	{
		s32 code;
		bool consumed;
		bool left, middle, right;
	} table[] = {{EMIE_LMOUSE_PRESSED_DOWN, true, true, false, false}, {EMIE_RMOUSE_PRESSED_DOWN, true, true, false, true},
				 {EMIE_MMOUSE_PRESSED_DOWN, true, true, true, true},   {EMIE_LMOUSE_LEFT_UP, true, false, true, true},
				 {EMIE_RMOUSE_LEFT_UP, true, false, true, false},	   {EMIE_MMOUSE_LEFT_UP, true, false, false, false},
				 {7, false, false, false, false},					   {8, false, false, false, false},
				 {9, true, false, false, false}};
	for (const auto& row : table)
	{
		SCOPED_TRACE(row.code);
		EXPECT_EQ(row.consumed, a->OnEvent(mouseEvent(row.code)));
		EXPECT_EQ(row.left, a->isMouseKeyDown(0));
		EXPECT_EQ(row.middle, a->isMouseKeyDown(1));
		EXPECT_EQ(row.right, a->isMouseKeyDown(2));
	}
	EXPECT_FALSE(a->OnEvent(keyEvent(KEY_UP, true)));
	// A non-camera is left alone.
	scene::ISceneNode* cube = s.smgr->addCubeSceneNode(1);
	a->animateNode(cube, 0);
	EXPECT_EQ(core::vector3df(0, 0, 0), cube->getPosition());
}

TEST(CameraMaya, RotationDragsTurnAroundTheTargetAndAreKeptOnRelease)
{
	CameraScene s;
	s.cam->setTarget(core::vector3df(0, 0, 0));
	TestCursor* cursor = new TestCursor();
	// The constructor takes the rotate speed first and the move speed third, as the clone checks
	// in a later test confirm.
	auto a = maya(new scene::CSceneNodeAnimatorCameraMaya(cursor, -90, 200, 1500));
	auto move = [&](f32 x, f32 y) {
		cursor->relative = core::position2d<f32>(x, y);
		EXPECT_TRUE(a->OnEvent(mouseEvent(EMIE_MOUSE_MOVED)));
	};
	s.frame(a.get(), 0);
	a->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN));
	// A frame with the button down records the drag's start at the cursor's current place.
	s.frame(a.get(), 0); // the drag starts at (0.5, 0.5)
	move(1.5f, 0.5f);	 // one screen width: -90 x -1 = 90 degrees in the XZ plane
	s.frame(a.get(), 0);
	expectVec(core::vector3df(0, 0, 70), s.cam->getPosition(), 0.01f);
	a->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP));
	s.frame(a.get(), 0);
	EXPECT_NEAR(90.0f, a->getAngleX(), 1e-3f);
	expectVec(core::vector3df(0, 0, 70), s.cam->getPosition(), 0.01f);
	// The next drag continues from there.
	a->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN));
	// The cursor was left at 1.5, so this drag starts there. Moving to 2.5 is one more width: 90 +
	// 90 = 180 degrees, which puts the camera at (−70, 0, 0).
	s.frame(a.get(), 0);
	move(2.5f, 0.5f);
	s.frame(a.get(), 0);
	expectVec(core::vector3df(-70, 0, 0), s.cam->getPosition(), 0.01f);
	cursor->drop();
}

TEST(CameraMaya, ZoomDragsKeepAtLeastATenthAndStoreOnRelease)
{
	CameraScene s;
	s.cam->setTarget(core::vector3df(0, 0, 0));
	TestCursor* cursor = new TestCursor();
	// With zoom speed 200, each 0.1 of cursor movement during a middle drag changes the distance
	// by 20.
	auto a = maya(new scene::CSceneNodeAnimatorCameraMaya(cursor, -1500, 200, 1500));
	auto move = [&](f32 x) {
		cursor->relative = core::position2d<f32>(x, 0.5f);
		a->OnEvent(mouseEvent(EMIE_MOUSE_MOVED));
	};
	const struct
	{
		s32 button; // -1 none
		f32 cursorX;
		f32 distance;
	} table[] = {
		{EMIE_MMOUSE_PRESSED_DOWN, 0.5f, 70},	// starts the drag
		{-1, 0.4f, 90},							// 0.1 x 200 further
		{-1, 0.9f, 0.1f},						// would be -10: held at 0.1
		{EMIE_MMOUSE_LEFT_UP, 0.9f, 70},		// ends below 0: distance kept
		{EMIE_MMOUSE_PRESSED_DOWN, 0.5f, 70},
		{EMIE_MMOUSE_LEFT_UP, 0.8496f, 0.08f},	// ends between 0 and 0.1: stored
	};
	s.frame(a.get(), 0);
	for (const auto& row : table)
	{
		SCOPED_TRACE(row.cursorX);
		move(row.cursorX);
		if (row.button >= 0)
			a->OnEvent(mouseEvent(row.button));
		s.frame(a.get(), 0);
		EXPECT_NEAR(row.distance, s.cam->getPosition().getLength(), 0.01f);
	}
	// The stored distance is the 0.08 from the last release.
	EXPECT_NEAR(0.08f, a->getDistance(), 0.01f);
	cursor->drop();
}

TEST(CameraMaya, WithoutCursorControlMovesUseTheEventAndClonesStartAfresh)
{
	CameraScene s;
	s.cam->setTarget(core::vector3df(0, 0, 0));
	auto a = maya(new scene::CSceneNodeAnimatorCameraMaya(nullptr, -90, 200, 1500, s.driver->getScreenSize()));
	EXPECT_EQ(core::position2d<f32>(0.5f, 0.5f), a->getMousePos());
	// No cursor control to read: the event's pixel position on the 320 x 480 screen is used.
	EXPECT_TRUE(a->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 80, 360)));
	// Pixel (80, 360) on 320 x 480 is (0.25, 0.75).
	EXPECT_EQ(core::position2d<f32>(0.25f, 0.75f), a->getMousePos());
	s.frame(a.get(), 0);
	a->OnEvent(mouseEvent(EMIE_LMOUSE_PRESSED_DOWN));
	s.frame(a.get(), 0);
	// Pixel 400 is 1.25 of the width: one width from the drag's start at 0.25, so 90 degrees.
	a->OnEvent(mouseEvent(EMIE_MOUSE_MOVED, 400, 360));
	a->OnEvent(mouseEvent(EMIE_LMOUSE_LEFT_UP));
	s.frame(a.get(), 0);
	EXPECT_NEAR(90.0f, a->getAngleX(), 1e-3f);
	scene::CSceneNodeAnimatorCameraMaya* clone = static_cast<scene::CSceneNodeAnimatorCameraMaya*>(a->createClone());
	// The clone copies the speeds but starts at distance 70 and angle 0, not at the dragged state.
	EXPECT_FLOAT_EQ(70.0f, clone->getDistance());
	EXPECT_FLOAT_EQ(0.0f, clone->getAngleX());
	EXPECT_FLOAT_EQ(-90.0f, clone->getRotateSpeed());
	EXPECT_FLOAT_EQ(1500.0f, clone->getMoveSpeed());
	clone->drop();
}

TEST(CameraMaya, RightDragsSlideTheTargetAndKeepItOnRelease)
{
	CameraScene s;
	s.cam->setTarget(core::vector3df(0, 0, 0));
	TestCursor* cursor = new TestCursor();
	// With a move speed of 100, moving the cursor 0.1 slides the target and camera 10 units, here
	// toward +Z.
	auto a = maya(new scene::CSceneNodeAnimatorCameraMaya(cursor, -90, 200, 100));
	auto move = [&](f32 x) {
		cursor->relative = core::position2d<f32>(x, 0.5f);
		a->OnEvent(mouseEvent(EMIE_MOUSE_MOVED));
	};
	s.frame(a.get(), 0); // camera at (70, 0, 0): the sliding axis is up x (camera - target) = -Z
	a->OnEvent(mouseEvent(EMIE_RMOUSE_PRESSED_DOWN));
	s.frame(a.get(), 0);
	move(0.6f);
	s.frame(a.get(), 0);
	expectVec(core::vector3df(0, 0, 10), s.cam->getTarget());
	expectVec(core::vector3df(70, 0, 10), s.cam->getPosition());
	a->OnEvent(mouseEvent(EMIE_RMOUSE_LEFT_UP));
	s.frame(a.get(), 0);
	// After release the slid target is kept rather than reset to the origin.
	expectVec(core::vector3df(0, 0, 10), s.cam->getTarget());
	// The next frame starts from the stored target.
	s.frame(a.get(), 0);
	expectVec(core::vector3df(0, 0, 10), s.cam->getTarget());
	cursor->drop();
}

TEST(CameraMaya, UpdateAnimationStateRecoversAnglesAndDistance)
{
	CameraScene s;
	s.cam->setTarget(core::vector3df(0, 0, 0));
	auto a = maya(new scene::CSceneNodeAnimatorCameraMaya(nullptr, -90, 200, 1500));
	s.frame(a.get(), 0);
	// Reads the angles and distance back from the camera's placement at (70, 0, 0) around the
	// origin.
	a->updateAnimationState();
	EXPECT_NEAR(70.0f, a->getDistance(), 1e-3f);
	EXPECT_NEAR(0.0f, a->getAngleX(), 1e-3f);
	// Level with the target (dy = 0) and h >= 0: AngleY is negative zero.
	EXPECT_EQ(0.0f, a->getAngleY());
	EXPECT_TRUE(std::signbit(a->getAngleY()));
	// The scene manager's orbit camera carries exactly one orbit animator.
	scene::ICameraSceneNode* made = s.smgr->addCameraSceneNodeMaya();
	ASSERT_NE(nullptr, made);
	ASSERT_EQ(1u, made->getAnimators().size());
	EXPECT_EQ(scene::ESNAT_CAMERA_MAYA, (*made->getAnimators().begin())->getType());
}

} // namespace
