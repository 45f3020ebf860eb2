/*
 * Checks the camera scene node's projection and view matrices, frustum, serialisation, event
 * routing and target tracking against worked numbers. CameraScene builds a scene manager over a
 * test driver whose 3D orientation is set before the manager exists, so cameras added to it see
 * that orientation. OnRegisterSceneNode is called by hand where a test needs the view matrix and
 * frustum worked out without a full drawAll. hasTransform looks through the transforms the driver
 * recorded to see which matrices a frame handed over.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../selectors/SceneTestDriver.h"
#include "CAttributes.h"
#include "CCameraSceneNode.h"
#include "CEmptySceneNode.h"
#include "CSceneManager.h"
#include "ISceneNodeAnimator.h"

using namespace zad;
using scenetest::SceneTestDriver;

namespace
{
struct CameraScene
{
	// The orientation must be on the driver before the scene manager and its cameras are made,
	// since the view and projection tests read it back through them.
	explicit CameraScene(video::E_ORTHO_ORIENTATION orientation = video::EOO_0)
	{
		driver = new SceneTestDriver();
		driver->setOrientation3D(orientation);
		smgr = new scene::CSceneManager(driver, nullptr, nullptr);
	}
	~CameraScene()
	{
		smgr->drop();
		driver->drop();
	}
	scene::ICameraSceneNode* add(const core::vector3df& position, const core::vector3df& target)
	{
		return smgr->addCameraSceneNode(nullptr, position, target, -1);
	}
	SceneTestDriver* driver;
	scene::CSceneManager* smgr;
};

// True as soon as any recorded transform has the given state; the order of the recordings is not
// checked.
bool hasTransform(const SceneTestDriver& driver, video::E_TRANSFORMATION_STATE state)
{
	for (const auto& t : driver.Transforms)
		if (t.first == state)
			return true;
	return false;
}

//! An animator that takes events when enabled and says whether it consumed them.
struct EventAnimator : public scene::ISceneNodeAnimator
{
	// Enabled decides whether the camera offers events to this animator at all; Consumes is what
	// OnEvent returns to it.
	EventAnimator(bool enabled, bool consumes) : Enabled(enabled), Consumes(consumes) {}
	void animateNode(scene::ISceneNode*, u32) override {}
	// Returns no clone; none of these tests clones the animator.
	scene::ISceneNodeAnimator* createClone() override { return nullptr; }
	bool isEventReceiverEnabled() const override { return Enabled; }
	bool OnEvent(const SEvent&) override
	{
		++Calls;
		return Consumes;
	}
	bool Enabled;
	bool Consumes;
	int Calls = 0;
};
} // namespace

// Left-handed perspective with near 1 and far 3000. The matrix holds p[5] = 1 / tan(fov / 2) and
// p[0] = p[5] / aspect. It also holds p[10] = far / (far - near) = 3000 / 2999 and p[14] = -near *
// far / (far - near) = -3000 / 2999, with p[11] = 1 carrying view z into w.
TEST(Camera, DefaultsGiveTheLeftHandedPerspective)
{
	scene::CCameraSceneNode* camera = new scene::CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
	EXPECT_FLOAT_EQ(camera->getFOV(), 1.2566371f);
	EXPECT_FLOAT_EQ(camera->getAspectRatio(), 4.0f / 3.0f);
	EXPECT_EQ(camera->getNearValue(), 1.0f);
	EXPECT_EQ(camera->getFarValue(), 3000.0f);
	EXPECT_EQ(camera->getUpVector(), core::vector3df(0, 1, 0));
	EXPECT_TRUE(camera->isInputReceiverEnabled());
	EXPECT_FALSE(camera->isOrthogonal());

	const core::matrix4& p = camera->getProjectionMatrix();
	const double s = 1.0 / std::tan(1.2566371 * 0.5);
	EXPECT_NEAR(p[5], s, 1e-6);
	EXPECT_NEAR(p[5], 1.3763819, 1e-6);
	EXPECT_NEAR(p[0], s / (4.0 / 3.0), 1e-6);
	EXPECT_FLOAT_EQ(p[10], 3000.0f / 2999.0f);
	EXPECT_FLOAT_EQ(p[14], -3000.0f / 2999.0f);
	EXPECT_EQ(p[11], 1.0f);
	for (u32 i : {1u, 2u, 3u, 4u, 6u, 7u, 8u, 9u, 12u, 13u, 15u})
		EXPECT_EQ(p[i], 0.0f) << i;
	EXPECT_FALSE(p.getDefinitelyIdentityMatrix());
	camera->drop();
}

// The orthogonal matrix here has p[5] = 1 / magnification, so 0.1 for 10, and p[0] = 2 / (2 * mag
// * aspect) = 0.075. It also has p[10] = 1 / (far - near) and p[14] = near / (near - far), with w
// left as 1.
TEST(Camera, OrthogonalProjectionUsesTheMagnification)
{
	scene::CCameraSceneNode* camera = new scene::CCameraSceneNode(-1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
	camera->setProjectionMatrix(core::matrix4(), true);
	camera->setMAG(10.0f);
	const core::matrix4& p = camera->getProjectionMatrix();
	EXPECT_FLOAT_EQ(p[0], 2.0f / (2.0f * 10.0f * (4.0f / 3.0f)));
	EXPECT_FLOAT_EQ(p[5], 0.1f);
	EXPECT_FLOAT_EQ(p[10], 1.0f / 2999.0f);
	EXPECT_FLOAT_EQ(p[14], 1.0f / -2999.0f);
	EXPECT_EQ(p[15], 1.0f);
	EXPECT_EQ(p[11], 0.0f);
	// setFOV writes the same field: on an orthogonal camera it is the magnification.
	camera->setFOV(20.0f);
	EXPECT_FLOAT_EQ(camera->getProjectionMatrix()[5], 0.05f);
	camera->drop();

	// On a perspective camera, setMAG sets the field of view itself: 1 radian gives p[5] = 1 /
	// tan(0.5).
	scene::CCameraSceneNode* perspective = new scene::CCameraSceneNode(-1, core::vector3df(), core::vector3df(0, 0, 1));
	perspective->setMAG(1.0f);
	EXPECT_EQ(perspective->getFOV(), 1.0f);
	EXPECT_NEAR(perspective->getProjectionMatrix()[5], 1.0 / std::tan(0.5), 1e-6);
	perspective->drop();
}

// A matrix passed to setProjectionMatrix is kept only until a setter rebuilds the projection. With
// near 2, p[14] becomes -2 * 3000 / 2998.
TEST(Camera, GivenProjectionLastsUntilTheNextSetter)
{
	scene::CCameraSceneNode* camera = new scene::CCameraSceneNode(-1, core::vector3df(), core::vector3df(0, 0, 1));
	core::matrix4 given;
	given.setScale(core::vector3df(7, 7, 7));
	camera->setProjectionMatrix(given, false);
	EXPECT_EQ(camera->getProjectionMatrix()[0], 7.0f);
	camera->setNearValue(2.0f);
	EXPECT_NE(camera->getProjectionMatrix()[0], 7.0f);
	EXPECT_FLOAT_EQ(camera->getProjectionMatrix()[14], -(2.0f * 3000.0f) / 2998.0f);
	camera->drop();
}

// The camera looks straight down +z from (10, 20, 30), so the translation row is minus the
// position, with x also mirrored to 10.
TEST(Camera, LookAtMirrorsTheXAxis)
{
	CameraScene scene;
	scene::ICameraSceneNode* camera = scene.add(core::vector3df(10, 20, 30), core::vector3df(10, 20, 130));
	camera->OnRegisterSceneNode();
	const core::matrix4& v = camera->getViewMatrix();
	// z = (0, 0, 1), x = z x up = (-1, 0, 0), y = x x z = (0, 1, 0).
	const f32 expected[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, -20, -30, 1};
	for (u32 i = 0; i < 16; ++i)
		EXPECT_FLOAT_EQ(v[i], expected[i]) << i;
	// A point to the right of the view direction (with up on top) lands at negative view x.
	core::vector3df p(15, 20, 80);
	v.transformVect(p);
	EXPECT_LT(p.X, 0.0f);
	// The inverse view gives the camera position back.
	core::vector3df origin(0, 0, 0);
	// Matrices[4] is used here as the inverse view: taking the view-space origin through it gives
	// the camera position back.
	camera->getViewFrustum()->Matrices[4].transformVect(origin);
	EXPECT_TRUE(origin.equals(core::vector3df(10, 20, 30), 1e-4f));
}

// Each orientation turns the x and y columns of the view matrix and leaves z alone. 1 maps (x, y)
// to (-y, x), 2 negates both, and 3 maps (x, y) to (y, -x).
TEST(Camera, OrientationTurnsTheViewColumns)
{
	const core::vector3df position(30, -200, 150);
	const core::vector3df target(5, 10, 0);
	CameraScene upright;
	scene::ICameraSceneNode* reference = upright.add(position, target);
	reference->OnRegisterSceneNode();
	const core::matrix4 v0 = reference->getViewMatrix();
	for (s32 o = 1; o < 4; ++o)
	{
		CameraScene turned(static_cast<video::E_ORTHO_ORIENTATION>(o));
		scene::ICameraSceneNode* camera = turned.add(position, target);
		camera->OnRegisterSceneNode();
		const core::matrix4& v = camera->getViewMatrix();
		for (u32 row = 0; row < 16; row += 4)
		{
			f32 x = v0[row];
			f32 y = v0[row + 1];
			if (o == 1)
			{
				x = -v0[row + 1];
				y = v0[row];
			}
			else if (o == 2)
			{
				x = -v0[row];
				y = -v0[row + 1];
			}
			else
			{
				x = v0[row + 1];
				y = -v0[row];
			}
			EXPECT_FLOAT_EQ(v[row], x) << o << " " << row;
			EXPECT_FLOAT_EQ(v[row + 1], y) << o << " " << row;
			EXPECT_FLOAT_EQ(v[row + 2], v0[row + 2]) << o << " " << row;
		}
		// The projection went through the driver's orientation step as well.
		core::matrix4 p0 = reference->getProjectionMatrix();
		turned.driver->Orientation3DProjectionTransform(p0.pointer(), static_cast<video::E_ORTHO_ORIENTATION>(o));
		for (u32 i = 0; i < 16; ++i)
			EXPECT_FLOAT_EQ(camera->getProjectionMatrix()[i], p0[i]) << o << " " << i;
	}
}

// A target straight above makes the default up vector parallel to the view, which would leave a
// zero cross product. The test checks that the matrix stays finite and invertible instead.
TEST(Camera, UpVectorAlongTheViewIsTipped)
{
	CameraScene scene;
	scene::ICameraSceneNode* camera = scene.add(core::vector3df(0, 0, 0), core::vector3df(0, 100, 0));
	camera->OnRegisterSceneNode();
	const core::matrix4& v = camera->getViewMatrix();
	core::matrix4 inverse;
	EXPECT_TRUE(v.getInverse(inverse));
	for (u32 i = 0; i < 16; ++i)
		EXPECT_TRUE(std::isfinite(v[i])) << i;
	// Up (0, 1, 0) gets 0.5 on x: x = (0, 1, 0) x (0.5, 1, 0) normalised = (0, 0, -1), y = x x z = (1, 0, 0).
	const f32 expected[12] = {0, 1, 0, 0, 0, 0, 1, 0, -1, 0, 0, 0};
	for (u32 i = 0; i < 12; ++i)
		EXPECT_FLOAT_EQ(v[i], expected[i]) << i;
}

// The new camera takes its aspect from the test driver's 320 by 480 target, and p[0] = p[5] /
// aspect holds for that ratio too.
TEST(Camera, NewCameraTakesTheRenderTargetAspectAndBecomesActive)
{
	CameraScene scene;
	scene::ICameraSceneNode* camera = scene.add(core::vector3df(0, 0, 0), core::vector3df(0, 0, 1));
	EXPECT_FLOAT_EQ(camera->getAspectRatio(), 320.0f / 480.0f);
	EXPECT_EQ(scene.smgr->getActiveCamera(), camera);
	EXPECT_EQ(camera->getType(), scene::ESNT_CAMERA);
	EXPECT_NEAR(camera->getProjectionMatrix()[0], camera->getProjectionMatrix()[5] / (320.0 / 480.0), 1e-5);
}

// Once the camera is invisible, a changed target does not reach its view matrix and no projection
// goes to the driver.
TEST(Camera, OnlyTheVisibleActiveCameraHandsItsMatricesToTheDriver)
{
	CameraScene scene;
	scene::ICameraSceneNode* camera = scene.add(core::vector3df(0, 0, 0), core::vector3df(0, 0, 100));
	scene.smgr->drawAll();
	EXPECT_TRUE(hasTransform(*scene.driver, video::ETS_PROJECTION));
	EXPECT_TRUE(hasTransform(*scene.driver, video::ETS_VIEW));

	// Invisible: last frame's matrices stay, nothing goes to the driver.
	const core::matrix4 before = camera->getViewMatrix();
	camera->setTarget(core::vector3df(100, 0, 0));
	camera->setVisible(false);
	scene.driver->Transforms.clear();
	scene.smgr->drawAll();
	EXPECT_FALSE(hasTransform(*scene.driver, video::ETS_PROJECTION));
	EXPECT_EQ(camera->getViewMatrix(), before);

	// Visible but not active: recalculated, not drawn.
	camera->setVisible(true);
	// Adding a second camera makes it the active one. The first camera's view is recalculated, but
	// the only view recorded belongs to the new camera.
	scene::ICameraSceneNode* other = scene.add(core::vector3df(0, 0, 0), core::vector3df(0, 0, -100));
	scene.driver->Transforms.clear();
	scene.smgr->drawAll();
	EXPECT_NE(camera->getViewMatrix(), before);
	ASSERT_FALSE(scene.driver->Transforms.empty());
	for (const auto& t : scene.driver->Transforms)
	{
		if (t.first == video::ETS_VIEW)
		{
			EXPECT_EQ(t.second, other->getViewMatrix());
		}
	}
}

TEST(Camera, ViewVolumeHoldsWhatTheCameraSees)
{
	CameraScene scene;
	scene::ICameraSceneNode* camera = scene.add(core::vector3df(0, 0, -50), core::vector3df(0, 0, 100));
	camera->OnRegisterSceneNode();
	const scene::SViewVolume* v = camera->getViewFrustum();
	// A point counts as inside when it lies on the inner side of every plane, that is, at no
	// positive distance from any of them.
	auto inside = [v](const core::vector3df& p)
	{
		for (const core::plane3df& plane : v->planes)
			if (plane.getDistanceTo(p) > 0.0f)
				return false;
		return true;
	};
	EXPECT_TRUE(inside(core::vector3df(0, 0, 100)));
	EXPECT_TRUE(inside(core::vector3df(10, -10, 2000)));
	// The camera sits at z = -50 with far 3000, so the far plane lies near z = 2950 and z = 4000
	// lies past it.
	EXPECT_FALSE(inside(core::vector3df(0, 0, 4000)));  // beyond far
	EXPECT_FALSE(inside(core::vector3df(0, 0, -100)));  // behind
	EXPECT_FALSE(inside(core::vector3df(5000, 0, 100))); // beside
	EXPECT_TRUE(v->boundingBox.isPointInside(core::vector3df(0, 0, -50)));
	EXPECT_GT(v->boundingBox.MaxEdge.Z, 2900.0f);
	EXPECT_TRUE(v->cameraPosition.equals(core::vector3df(0, 0, -50)));
}

// The aspect is written out as 2/3 but does not come back on deserialisation.
TEST(Camera, AttributesRoundTripWithoutTheAspect)
{
	scene::CCameraSceneNode* source = new scene::CCameraSceneNode(3, core::vector3df(1, 2, 3), core::vector3df(4, 5, 6));
	source->setUpVector(core::vector3df(-1, -1, 0));
	source->setFOV(0.644445f);
	source->setNearValue(10.0f);
	source->setFarValue(1000.0f);
	source->setAspectRatio(2.0f / 3.0f);
	io::CAttributes attributes;
	source->serializeAttributes(&attributes);
	EXPECT_FLOAT_EQ(attributes.getAttributeAsFloat("Aspect"), 2.0f / 3.0f);

	scene::CCameraSceneNode* copy = new scene::CCameraSceneNode(-1, core::vector3df(), core::vector3df(0, 0, 1));
	copy->deserializeAttributes(&attributes);
	EXPECT_EQ(copy->getTarget(), core::vector3df(4, 5, 6));
	EXPECT_EQ(copy->getUpVector(), core::vector3df(-1, -1, 0));
	EXPECT_FLOAT_EQ(copy->getFOV(), 0.644445f);
	EXPECT_EQ(copy->getNearValue(), 10.0f);
	EXPECT_EQ(copy->getFarValue(), 1000.0f);
	// No scene manager: the render-target ratio falls back to 4/3.
	EXPECT_FLOAT_EQ(copy->getAspectRatio(), 4.0f / 3.0f);
	EXPECT_EQ(copy->getID(), 3);
	source->drop();
	copy->drop();
}

// Enabled animators are asked in the order they were added until one returns true. The disabled
// one is skipped, passes is asked and declines, takes consumes the event, and late is never
// reached.
TEST(Camera, EventsGoToTheFirstAnimatorThatTakesThem)
{
	scene::CCameraSceneNode* camera = new scene::CCameraSceneNode(-1, core::vector3df(), core::vector3df(0, 0, 1));
	EventAnimator* deaf = new EventAnimator(false, true);
	EventAnimator* passes = new EventAnimator(true, false);
	EventAnimator* takes = new EventAnimator(true, true);
	EventAnimator* late = new EventAnimator(true, true);
	for (EventAnimator* a : {deaf, passes, takes, late})
	{
		camera->addAnimator(a);
		a->drop();
	}
	SEvent event;
	EXPECT_TRUE(camera->OnEvent(event));
	EXPECT_EQ(deaf->Calls, 0);
	EXPECT_EQ(passes->Calls, 1);
	EXPECT_EQ(takes->Calls, 1);
	EXPECT_EQ(late->Calls, 0);
	// With input disabled the camera returns false without asking any animator.
	camera->setInputReceiverEnabled(false);
	EXPECT_FALSE(camera->OnEvent(event));
	EXPECT_EQ(passes->Calls, 1);
	camera->drop();
}

// The tracker starts with target (0, 0, 100) and holds a reference to its target node, hence a
// count of 2. The second reference is the scene manager's.
TEST(Camera, TrackerFollowsItsTargetNode)
{
	CameraScene scene;
	scene::ISceneNode* target = scene.smgr->addEmptySceneNode(nullptr, -1);
	target->setPosition(core::vector3df(0.5f, 0.25f, 1.0f));
	target->updateAbsolutePosition(false);
	scene::ICameraSceneNode* tracker =
		scene.smgr->addCameraSceneNodeTargetTraker(nullptr, core::vector3df(0.25f, 0, 0.5f), target, -1);
	ASSERT_NE(tracker, nullptr);
	EXPECT_EQ(scene.smgr->getActiveCamera(), tracker);
	EXPECT_EQ(tracker->getTargetNode(), target);
	EXPECT_EQ(tracker->getTarget(), core::vector3df(0, 0, 100));
	EXPECT_EQ(target->getReferenceCount(), 2);

	// Rendering copies the node's absolute position into the target. It also sets a rotation built
	// from the offset (0.5, 0.25, 1) - (0.25, 0, 0.5) = (0.25, 0.25, 0.5).
	tracker->render(nullptr);
	EXPECT_EQ(tracker->getTarget(), core::vector3df(0.5f, 0.25f, 1.0f));
	const core::quaternion expected(core::vector3df(0.25f, 0.25f, 0.5f));
	EXPECT_FLOAT_EQ(tracker->getRotation().X, expected.X);
	EXPECT_FLOAT_EQ(tracker->getRotation().W, expected.W);
	EXPECT_TRUE(hasTransform(*scene.driver, video::ETS_PROJECTION));

	// Without a target node the target and the rotation stay.
	scene::ICameraSceneNode* lone =
		scene.smgr->addCameraSceneNodeTargetTraker(nullptr, core::vector3df(1, 2, 3), nullptr, -1);
	scene.driver->Transforms.clear();
	lone->render(nullptr);
	EXPECT_EQ(lone->getTarget(), core::vector3df(0, 0, 100));
	EXPECT_EQ(lone->getRotation().W, 1.0f);
	EXPECT_TRUE(hasTransform(*scene.driver, video::ETS_VIEW));
}
