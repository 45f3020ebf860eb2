/*
 * Tests screen-space picking through the scene collision manager. It projects world points to
 * pixels and turns pixels back into rays that are hit-tested against a floor. It also picks scene
 * nodes by their bounding boxes along a ray. Each test builds its own PickScene, whose camera sits
 * at (0, -200, 300) aimed at the origin over a floor from -400 to 400 at z = 0. BoxNode is an
 * empty node with a fixed cube as its box, which hangs itself under a parent. Most tests loop over
 * all four screen orientations, and one test gives the driver a zero side.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "CCameraSceneNode.h"
#include "CSceneCollisionManager.h"
#include "CSceneManager.h"
#include "CTriangleSelector.h"
#include "SceneTestDriver.h"
#include "SelectorTestHelpers.h"

using namespace zad;
using namespace selectortest;
using scenetest::SceneTestDriver;

namespace
{
//! A scene manager on a recording null driver of 320 x 480, with a camera looking down at a
//! floor at z = 0 from above and behind.
struct PickScene
{
	// OnRegisterSceneNode is called here once, because these tests never draw a frame.
	explicit PickScene(video::E_ORTHO_ORIENTATION orientation)
	{
		driver = new SceneTestDriver();
		driver->setOrientation3D(orientation);
		smgr = new scene::CSceneManager(driver, nullptr, nullptr);
		camera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, -200, 300), core::vector3df(0, 0, 0), -1);
		camera->OnRegisterSceneNode();
		floor = makeFloor(-400, 400, 0, 8);
		selector = new scene::CTriangleSelector(floor, nullptr);
		collision = smgr->getSceneCollisionManager();
	}
	// Releases in reverse order of creation, dropping the scene manager before the driver it was
	// built on.
	~PickScene()
	{
		selector->drop();
		floor->drop();
		smgr->drop();
		driver->drop();
	}

	SceneTestDriver* driver;
	scene::CSceneManager* smgr;
	scene::ICameraSceneNode* camera;
	scene::SMesh* floor;
	scene::CTriangleSelector* selector;
	scene::ISceneCollisionManager* collision;
};

struct BoxNode : public scene::CEmptySceneNode
{
	// Hangs itself under parent and then drops the reference taken by new. Later uses of the node
	// rest on the reference the parent holds.
	BoxNode(scene::ISceneNode* parent, const core::vector3df& position, f32 half, s32 id = -1)
		: CEmptySceneNode(-1), Box(-half, -half, -half, half, half, half)
	{
		setID(id);
		setPosition(position);
		parent->addChild(this);
		drop();
	}
	// A cube of side 2 * half centred on the node's own origin, in local space.
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	core::aabbox3df Box;
};
} // namespace

// Each floor point is projected to a pixel, and that pixel is turned back into a ray from the
// camera. The ray must hit the floor within 3 units of the point in every orientation.
TEST(Picking, ScreenPointRayAndFloorHitRoundTripInEveryOrientation)
{
	const core::vector3df points[] = {core::vector3df(0, 0, 0), core::vector3df(60, 40, 0),
									  core::vector3df(-90, 120, 0), core::vector3df(30, -70, 0)};
	for (s32 o = 0; o < 4; ++o)
	{
		PickScene scene(static_cast<video::E_ORTHO_ORIENTATION>(o));
		for (const core::vector3df& p : points)
		{
			const core::position2di pixel = scene.collision->getScreenCoordinatesFrom3DPosition(p);
			const core::line3df ray = scene.collision->getRayFromScreenCoordinates(pixel);
			EXPECT_TRUE(ray.start.equals(scene.camera->getAbsolutePosition(), 0.001f));
			core::vector3df hit;
			core::triangle3df triangle;
			ASSERT_TRUE(scene.collision->getCollisionPoint(ray, scene.selector, hit, triangle)) << "orientation " << o;
			// One pixel is under two world units at this distance.
			EXPECT_LT(hit.getDistanceFrom(p), 3.0f) << "orientation " << o << " pixel " << pixel.X << "," << pixel.Y;
		}
	}
}

TEST(Picking, HalfTurnKeepsPixelsAndQuarterTurnsRotateThem)
{
	PickScene upright(video::EOO_0);
	PickScene halfTurn(video::EOO_180);
	PickScene quarter(video::EOO_90);
	const core::vector3df p(60, 40, 0);
	const core::position2di a = upright.collision->getScreenCoordinatesFrom3DPosition(p);
	const core::position2di b = halfTurn.collision->getScreenCoordinatesFrom3DPosition(p);
	// Turning the screen by a half turn maps (60, 40, 0) to the same pixel as the upright screen,
	// within one pixel.
	EXPECT_NEAR(a.X, b.X, 1);
	EXPECT_NEAR(a.Y, b.Y, 1);
	// The centre of the view lands in the middle of the rotated screen (480 wide, 320 high).
	const core::position2di centre = quarter.collision->getScreenCoordinatesFrom3DPosition(core::vector3df(0, 0, 0));
	EXPECT_NEAR(centre.X, 240, 1);
	EXPECT_NEAR(centre.Y, 160, 1);
	const core::position2di uprightCentre =
		upright.collision->getScreenCoordinatesFrom3DPosition(core::vector3df(0, 0, 0));
	EXPECT_NEAR(uprightCentre.X, 160, 1);
	EXPECT_NEAR(uprightCentre.Y, 240, 1);
}

// The ray through pixel (0, 0) must start at the camera and end where the far, top and left
// frustum planes meet.
TEST(Picking, TopLeftPixelRunsFromTheCameraToTheFarLeftUpCorner)
{
	PickScene scene(video::EOO_0);
	const scene::SViewVolume* v = scene.camera->getViewFrustum();
	core::vector3df farLeftUp;
	ASSERT_TRUE(v->planes[scene::SViewVolume::VF_FAR_PLANE].getIntersectionWithPlanes(
		v->planes[scene::SViewVolume::VF_TOP_PLANE], v->planes[scene::SViewVolume::VF_LEFT_PLANE], farLeftUp));
	const core::line3df ray = scene.collision->getRayFromScreenCoordinates(core::position2di(0, 0));
	EXPECT_TRUE(ray.start.equals(core::vector3df(0, -200, 300), 0.001f));
	EXPECT_TRUE(ray.end.equals(farLeftUp, 0.01f));
	// The far-left-up corner lies at the far distance from the camera, up and to the left.
	EXPECT_GT(ray.end.getDistanceFrom(ray.start), 2999.0f);
}

TEST(Picking, SpecialAnswersWithoutCameraOrBehindIt)
{
	for (s32 o = 0; o < 4; ++o)
	{
		PickScene scene(static_cast<video::E_ORTHO_ORIENTATION>(o));
		// (0, -400, 600) lies on the line from the origin through the camera, past the camera, so
		// it is behind it.
		const core::position2di behind =
			scene.collision->getScreenCoordinatesFrom3DPosition(core::vector3df(0, -400, 600));
		EXPECT_EQ(behind.X, -10000);
		EXPECT_EQ(behind.Y, -10000);
		// With no active camera, projection gives (-1000, -1000), rays collapse to the origin and
		// no node is picked.
		scene.smgr->setActiveCamera(nullptr);
		const core::position2di none = scene.collision->getScreenCoordinatesFrom3DPosition(core::vector3df(0, 0, 0));
		EXPECT_EQ(none.X, -1000);
		EXPECT_EQ(none.Y, -1000);
		const core::line3df ray = scene.collision->getRayFromScreenCoordinates(core::position2di(10, 10));
		EXPECT_EQ(ray.start, core::vector3df(0, 0, 0));
		EXPECT_EQ(ray.end, core::vector3df(0, 0, 0));
		EXPECT_EQ(scene.collision->getSceneNodeFromScreenCoordinatesBB(core::position2di(10, 10)), nullptr);
	}
}

TEST(Picking, BoundingBoxPickFollowsVisibilityMasksAndDistance)
{
	PickScene scene(video::EOO_0);
	// A group of its own, so that the camera (whose box is its view volume) stays out.
	scene::ISceneNode* root = scene.smgr->addEmptySceneNode(nullptr, -1);
	// A ray straight down the z axis from z = 1000 passes through both cubes.
	const core::line3df ray(0, 0, 1000, 0, 0, -1000);

	BoxNode* low = new BoxNode(root, core::vector3df(0, 0, 0), 5, 1);
	BoxNode* high = new BoxNode(root, core::vector3df(0, 0, 100), 5, 2);
	// Absolute positions must be updated before picking, or the cubes would still sit where they
	// were before their positions were set.
	scene.smgr->getRootSceneNode()->updateAbsolutePosition(true);
	// Mask 0 accepts both cubes, and high at z = 100 is nearer the start. Under mask 1 only low
	// passes, since its id is 1 and 2 & 1 is 0.
	EXPECT_EQ(scene.collision->getSceneNodeFromRayBB(ray, 0, false, root), high);
	EXPECT_EQ(scene.collision->getSceneNodeFromRayBB(ray, 1, false, root), low);
	EXPECT_EQ(scene.collision->getSceneNodeFromRayBB(core::line3df(50, 50, 1000, 50, 50, -1000), 0, false, root), nullptr);

	// An invisible parent hides its visible child; a skipped debug object still lets its
	// child be picked.
	BoxNode* hidden = new BoxNode(high, core::vector3df(0, 0, 200), 5, 4);
	high->setVisible(false);
	scene.smgr->getRootSceneNode()->updateAbsolutePosition(true);
	// While high is invisible, its child is skipped too, so the pick falls through to low.
	EXPECT_EQ(scene.collision->getSceneNodeFromRayBB(ray, 0, false, root), low);
	high->setVisible(true);
	high->setIsDebugObject(true);
	// With debug objects left out, high is skipped, but its child at z = 300 is still picked. With
	// them allowed, the child still wins, being nearer than high.
	EXPECT_EQ(scene.collision->getSceneNodeFromRayBB(ray, 0, true, root), hidden);
	EXPECT_EQ(scene.collision->getSceneNodeFromRayBB(ray, 0, false, root), hidden);
}

TEST(Picking, EmptyScreenGivesFiniteProjectionAndNoRay)
{
	// A render target or viewport without height (or width): no division by its size.
	const struct
	{
		s32 width;
		s32 height;
	} sizes[] = {{320, 0}, {0, 480}, {0, 0}};
	for (const auto& size : sizes)
	{
		SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
		SceneTestDriver* driver = new SceneTestDriver(size.width, size.height);
		scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
		scene::ICameraSceneNode* camera =
			smgr->addCameraSceneNode(nullptr, core::vector3df(0, -200, 300), core::vector3df(0, 0, 0), -1);
		camera->OnRegisterSceneNode();
		// Even with a zero side, the aspect ratio must come out finite and positive.
		EXPECT_TRUE(std::isfinite(camera->getAspectRatio()));
		EXPECT_GT(camera->getAspectRatio(), 0.0f);
		for (u32 i = 0; i < 16; ++i)
			EXPECT_TRUE(std::isfinite(camera->getProjectionMatrix()[i])) << i;
		scene::ISceneCollisionManager* const collision = smgr->getSceneCollisionManager();
		const core::line3df ray = collision->getRayFromScreenCoordinates(core::position2di(0, 0));
		EXPECT_TRUE(std::isfinite(ray.end.X) && std::isfinite(ray.end.Y) && std::isfinite(ray.end.Z));
		// The ray collapses to a single point, so nothing can be hit along it.
		EXPECT_EQ(ray.start, ray.end);
		EXPECT_EQ(nullptr, collision->getSceneNodeFromScreenCoordinatesBB(core::position2di(0, 0)));
		smgr->drop();
		driver->drop();
	}
}
