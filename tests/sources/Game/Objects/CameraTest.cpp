// The game camera and the camera anchors: directional clip names, the view box against an
// independent frustum computation, the target blend, and the forward anchor's lead.
#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "CameraAnchor.h"
#include "ObjectsTestSupport.h"
#include "SViewVolume.h"
#include "SceneSupport.h"

#include <cmath>

namespace
{
// Set by buildRig so a test can check that the camera found the node the scene loader created.
scenesupport::ColladaCamera* g_cameraNode = nullptr;

zad::scene::ISceneNode* buildRig()
{
	zad::scene::ISceneNode* rig = scenesupport::emptyNode();
	g_cameraNode = new scenesupport::ColladaCamera();
	rig->addChild(g_cameraNode);
	g_cameraNode->drop();
	return rig;
}

// GameObject whose focus object the test sets directly; the forward anchor reads it through
// GetFocusObject.
class FocusedObject : public GameObject
{
public:
	GameObject* GetFocusObject() const override { return focus; }
	GameObject* focus = nullptr;
};

// Property maps are cleared before and after each test, and the manager is flushed first in
// TearDown. The factory override makes every "Character" spawn a FocusedObject, which is why
// spawnAt results may be cast to it.
class CameraTest : public testing::Test
{
protected:
	void SetUp() override { PropertyMap::DestroyPropertyMaps(); }
	void TearDown() override
	{
		manager.Flush();
		PropertyMap::DestroyPropertyMaps();
	}
	GameObject* spawnAt(const char* name, const Point3D<float>& at)
	{
		ObjectHandle h = manager.Spawn("Character", name, true);
		GameObject* object = h;
		object->SetPosition(at);
		return object;
	}

	TestHost host;
	ObjectManager manager;
	FactoryOverride characters{"Character", &GetNewInstance<FocusedObject>};
};
} // namespace

// Each direction is named by the 45-degree sector it lies in. +x is _0, -y is _90, -x is _180 and
// +y is _270, with diagonals in between. (10,1) still counts as _0, and (0.1,5) as _270.
TEST(CameraDirections, SuffixNamesTheFortyFiveDegreeSector)
{
	const struct
	{
		Point3D<float> direction;
		const char* suffix;
	} cases[] = {{{1, 0, 0}, "_0"},     {{0, 1, 0}, "_270"},   {{-1, 0, 0}, "_180"}, {{0, -1, 0}, "_90"},
				 {{1, 1, 0}, "_315"},   {{1, -1, 0}, "_45"},   {{-1, 1, 0}, "_225"}, {{-1, -1, 0}, "_135"},
				 {{10, 1, 0}, "_0"},    {{0.1f, 5, 0}, "_270"}};
	for (const auto& c : cases)
		EXPECT_STREQ(CameraBase::DirectionSuffix(c.direction), c.suffix) << c.direction.x << "," << c.direction.y;
}

// Skipped without a GL ES context. The camera's view box is compared, within 0.5 units, to the
// bounds of the eight frustum corners at near 50 and far 3000, for a fov of 0.601482 rad and an
// aspect of 2/3.
TEST_F(CameraTest, ViewBoxHoldsTheFrustumCorners)
{
	if (!scenesupport::device())
		GTEST_SKIP() << "no GL ES context";
	scenesupport::SceneLoaderOverride loader;
	scenesupport::scenes()["rig.bdae"] = &buildRig;
	CameraTarget camera;
	camera.Load("rig.bdae", "cam");
	ASSERT_EQ(camera.m_cameraNode, g_cameraNode);
	const float fov = 0.601482f;
	const float aspect = 2.0f / 3.0f;
	const float nearValue = 50.0f;
	const float farValue = 3000.0f;
	camera.SetData(fov, aspect, nearValue, farValue, false);
	camera.SetActive();
	EXPECT_EQ(CameraBase::s_activeCamera, &camera);
	const zad::core::vector3df eye(100, -800, 900);
	const zad::core::vector3df target(300, 200, 0);
	camera.GetRig()->SetPosition(Point3D<float>(eye.X, eye.Y, eye.Z));
	g_cameraNode->setTarget(target);
	// As the scene's animation pass does each frame, before the camera registers.
	camera.GetRig()->GetNode()->updateAbsolutePosition(true);
	g_cameraNode->OnRegisterSceneNode();
	camera.Update();

	// Independent corners: eye + forward * d +- right * half width +- up * half height.
	const glm::dvec3 e(eye.X, eye.Y, eye.Z);
	const glm::dvec3 f = glm::normalize(glm::dvec3(target.X, target.Y, target.Z) - e);
	// The right axis is (-1,-1,0) crossed with forward, and up is forward crossed with right. Half
	// height is d x tan(fov/2), and half width is that times the aspect.
	const glm::dvec3 r = glm::normalize(glm::cross(glm::dvec3(-1, -1, 0), f));
	const glm::dvec3 u = glm::cross(f, r);
	glm::dvec3 lo(1e30), hi(-1e30);
	for (double d : {static_cast<double>(nearValue), static_cast<double>(farValue)})
	{
		const double hh = d * std::tan(fov / 2.0);
		const double hw = hh * aspect;
		for (double sx : {-1.0, 1.0})
			for (double sy : {-1.0, 1.0})
			{
				const glm::dvec3 p = e + f * d + r * (sx * hw) + u * (sy * hh);
				lo = glm::min(lo, p);
				hi = glm::max(hi, p);
			}
	}
	const aabb<float>& box = camera.GetViewBox();
	const double tolerance = 0.5;
	EXPECT_NEAR(box.minEdge.x, lo.x, tolerance);
	EXPECT_NEAR(box.minEdge.y, lo.y, tolerance);
	EXPECT_NEAR(box.minEdge.z, lo.z, tolerance);
	EXPECT_NEAR(box.maxEdge.x, hi.x, tolerance);
	EXPECT_NEAR(box.maxEdge.y, hi.y, tolerance);
	EXPECT_NEAR(box.maxEdge.z, hi.z, tolerance);
}

// With a blend time of 0 the rig jumps onto the first target. A 500 ms blend to x = 1000 stepped
// five times by 50 ms covers 250/500 of the way, which puts x at 500. A 400 ms step then
// overshoots the 250 ms left and lands exactly on the target.
TEST_F(CameraTest, TargetBlendsLinearlyThenSitsOnTheTarget)
{
	if (!scenesupport::device())
		GTEST_SKIP() << "no GL ES context";
	scenesupport::SceneLoaderOverride loader;
	scenesupport::scenes()["rig.bdae"] = &buildRig;
	CameraTarget camera;
	camera.Load("rig.bdae", "");
	GameObject* first = spawnAt("first", Point3D<float>(0, 0, 0));
	GameObject* second = spawnAt("second", Point3D<float>(1000, 0, 0));
	camera.SetTarget(first, 0);
	camera.Update();
	Point3D<float> rig;
	camera.GetRig()->GetPosition(rig);
	EXPECT_EQ(rig, Point3D<float>(0, 0, 0));

	camera.SetTarget("second", 500);
	host.dt = 50;
	for (int i = 0; i < 5; ++i)
		camera.Update();
	camera.GetRig()->GetPosition(rig);
	EXPECT_NEAR(rig.x, 500, 0.01);
	// A step longer than what remains ends the blend on the target.
	host.dt = 400;
	camera.Update();
	camera.GetRig()->GetPosition(rig);
	EXPECT_EQ(rig, Point3D<float>(1000, 0, 0));

	// Neither a null object nor an unknown name replaces the current target.
	camera.SetTarget(static_cast<GameObject*>(nullptr), 0);
	camera.SetTarget("nobody", 0);
	EXPECT_EQ(camera.GetTarget(), second);
	// Without a clip of that name the playing flag stays as it was.
	camera.PlayAnim("Idle", true, Point3D<float>(1, 0, 0));
	EXPECT_FALSE(camera.IsPlaying());
}

// At dt 33 the first update moves the anchor 0.5 x 33 x 0.001 x 266, about 4.389 units toward the
// destination. Standing at 100 from its owner, it moves back by (100² / 400²) x 8.778, about
// 0.549.
TEST_F(CameraTest, ForwardAnchorLeadsTowardTheDestination)
{
	host.dt = 33;
	FocusedObject* player = static_cast<FocusedObject*>(spawnAt("player", Point3D<float>(0, 0, 0)));
	AnchorForward* anchor = new AnchorForward(player, 400, 266, 0.5f);
	player->SetCameraAnchorObject(anchor);
	player->SetFinalDestination(Point3D<float>(1000, 0, 0));
	anchor->Update();
	// T has length 400, r = 1 - 1 -> 0.5: 0.5 * 33 * 0.001 * 266 units per frame.
	EXPECT_NEAR(anchor->m_position.x, 0.5 * 33 * 0.001 * 266, 1e-4);
	EXPECT_NEAR(anchor->m_leadStep.x, 400, 1e-3);
	EXPECT_EQ(player->GetFilteredPosition(), anchor->m_position);

	// Standing: the anchor is drawn back, faster the farther it is.
	player->SetFinalDestination(Point3D<float>(0, 0, 0));
	anchor->m_position = Point3D<float>(100, 0, 0);
	anchor->Update();
	EXPECT_NEAR(anchor->m_position.x, 100 - (10000.0 / 160000.0) * 33 * 0.001 * 266, 1e-4);

	// A short heading stops the lead: only the owner's own motion moves the anchor.
	player->SetFinalDestination(Point3D<float>(1000, 0, 0));
	player->SetHeadingDirection(Point3D<float>(0.3f, 0, 0));
	anchor->m_position = Point3D<float>(0, 0, 0);
	player->m_prevPosition = Point3D<float>(0, 0, 0);
	player->m_position = Point3D<float>(10, 0, 5);
	anchor->Update();
	EXPECT_EQ(anchor->m_position, Point3D<float>(10, 0, 5));

	// Disabled: the anchor holds still.
	anchor->m_enabled = false;
	anchor->Update();
	EXPECT_EQ(anchor->m_position, Point3D<float>(10, 0, 5));
	anchor->Reset(true);
	EXPECT_EQ(anchor->m_leadStep, Point3D<float>());
}

// With dt 1000 and the focus 100 units away, the lead step is half the distance (50), and the
// anchor reaches it in a single update.
TEST_F(CameraTest, FocusObjectGivesALeadHalfWayTowardIt)
{
	host.dt = 1000;
	FocusedObject* player = static_cast<FocusedObject*>(spawnAt("player", Point3D<float>(0, 0, 0)));
	GameObject* focus = spawnAt("focus", Point3D<float>(100, 0, 0));
	player->focus = focus;
	AnchorForward* anchor = new AnchorForward(player, 400, 266, 0.5f);
	player->SetCameraAnchorObject(anchor);
	anchor->Update();
	EXPECT_NEAR(anchor->m_leadStep.x, 50, 1e-4);
	EXPECT_NEAR(anchor->m_position.x, 50, 1e-4);
}

// Every owner's group anchor registers in the shared s_anchors, and one Update puts it and
// s_position at the mean: ((0+100)/2, (0+40)/2, (0+10)/2) = (50,20,5). Flushing the manager leaves
// the static list empty.
TEST_F(CameraTest, GroupAnchorSitsAtTheCentreOfItsOwners)
{
	GameObject* a = spawnAt("a", Point3D<float>(0, 0, 0));
	GameObject* b = spawnAt("b", Point3D<float>(100, 40, 10));
	AnchorGroup* ga = new AnchorGroup(a);
	AnchorGroup* gb = new AnchorGroup(b);
	a->SetCameraAnchorObject(ga);
	b->SetCameraAnchorObject(gb);
	ga->Update();
	EXPECT_EQ(ga->m_position, Point3D<float>(50, 20, 5));
	EXPECT_EQ(AnchorGroup::s_position, Point3D<float>(50, 20, 5));
	manager.Flush();
	EXPECT_TRUE(AnchorGroup::s_anchors.empty());
}
