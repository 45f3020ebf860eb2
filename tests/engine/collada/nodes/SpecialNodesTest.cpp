// Collada cameras (projections against glm's left-handed, zero-to-one clip matrices, up axes,
// targets), lights made from their records, and billboards turning toward the active camera
// about their parent's position.
#include <cmath>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "ColladaSpecialNodes.h"
#include "ICameraSceneNode.h"
#include "NodeTestSupport.h"

using namespace zad;
using namespace nodetest;

namespace
{
class SpecialNodes : public NodeScene
{
protected:
	collada::CCameraSceneNode* camera(const char* id)
	{
		return dynamic_cast<collada::CCameraSceneNode*>(node(id));
	}
	collada::CLightSceneNode* light(const char* id) { return dynamic_cast<collada::CLightSceneNode*>(node(id)); }
};

void expectMatrix(const glm::mat4& want, const core::matrix4& got)
{
	const float* w = glm::value_ptr(want);
	for (u32 k = 0; k < 16; ++k)
		EXPECT_NEAR(w[k], got[k], 1e-5f * std::max(1.0f, std::fabs(w[k]))) << "element " << k;
}

void expectColor(const video::SColorf& c, f32 r, f32 g, f32 b, f32 a)
{
	EXPECT_NEAR(r, c.r, 1e-5);
	EXPECT_NEAR(g, c.g, 1e-5);
	EXPECT_NEAR(b, c.b, 1e-5);
	EXPECT_NEAR(a, c.a, 1e-5);
}
} // namespace

TEST_F(SpecialNodes, PerspectiveCamerasTakeAVerticalFieldOfView)
{
	load("nodes.bdae", false);
	collada::CCameraSceneNode* const square = camera("persp90");
	collada::CCameraSceneNode* const wide = camera("persp43");
	ASSERT_NE(nullptr, square);
	ASSERT_NE(nullptr, wide);
	EXPECT_EQ(ZAD_MAKE_NODE_TYPE('d', 'a', 'e', 'c'), square->getType());
	EXPECT_FALSE(square->isOrthogonal());
	EXPECT_FLOAT_EQ(static_cast<f32>(M_PI / 2), square->getFOV());
	EXPECT_FLOAT_EQ(static_cast<f32>(2.0 * std::atan(0.75)), wide->getFOV());
	// The aspect stays the engine camera's own.
	EXPECT_FLOAT_EQ(4.0f / 3.0f, wide->getAspectRatio());
	for (collada::CCameraSceneNode* c : {square, wide})
		expectMatrix(glm::perspectiveLH_ZO(c->getFOV(), c->getAspectRatio(), c->getNearValue(), c->getFarValue()),
					 c->getProjectionMatrix());
}

TEST_F(SpecialNodes, OrthographicCameraSetsAspectAndMagnification)
{
	load("nodes.bdae", false);
	collada::CCameraSceneNode* const c = camera("ortho");
	ASSERT_NE(nullptr, c);
	EXPECT_TRUE(c->isOrthogonal());
	EXPECT_FLOAT_EQ(2.0f, c->getAspectRatio());
	EXPECT_FLOAT_EQ(5.0f, c->getFOV());  // holds the magnification: 10 / 2
	const f32 mag = 5.0f;
	expectMatrix(glm::orthoLH_ZO(-mag * 2.0f, mag * 2.0f, -mag, mag, c->getNearValue(), c->getFarValue()),
				 c->getProjectionMatrix());
}

TEST_F(SpecialNodes, UpVectorFollowsTheUpAxis)
{
	const struct
	{
		const char* file;
		core::vector3df up;
	} cases[] = {{"nodes.bdae", core::vector3df(0, 1, 0)},
				 {"nodes_zup.bdae", core::vector3df(0, 0, 1)},
				 {"nodes_up3.bdae", core::vector3df(0, 1, 0)}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.file);
		load(c.file, false);
		ASSERT_NE(nullptr, camera("persp90"));
		EXPECT_TRUE(camera("persp90")->getUpVector() == c.up);
	}
}

TEST_F(SpecialNodes, TargetsAreResolvedAndHeld)
{
	load("nodes.bdae");
	collada::CCameraSceneNode* const aimed = camera("aimed");
	ASSERT_NE(nullptr, aimed);
	scene::ISceneNode* const goal = node("goal");
	EXPECT_EQ(goal, aimed->getTargetNode());
	EXPECT_EQ(nullptr, camera("lost")->getTargetNode());
	EXPECT_EQ(nullptr, camera("persp90")->getTargetNode());
	// The camera holds the target: it outlives its removal from the scene.
	goal->addReference();
	const s32 held = goal->getReferenceCount();
	aimed->setTargetNode(nullptr);
	EXPECT_EQ(held - 1, goal->getReferenceCount());
	aimed->setTargetNode(goal);
	EXPECT_EQ(held, goal->getReferenceCount());
	goal->drop();
	aimed->OnRegisterSceneNode();
	EXPECT_TRUE(aimed->getTarget() == goal->getAbsolutePosition());
}

TEST_F(SpecialNodes, CameraWithoutTargetLooksAlongItsMinusZ)
{
	load("nodes.bdae");
	collada::CCameraSceneNode* const c = camera("persp90");
	scene::ISceneNode* const holder = node("c_persp90");
	ASSERT_NE(nullptr, c);
	ASSERT_NE(nullptr, holder);
	holder->setRotation(core::quaternion(0.0f, std::sin(static_cast<f32>(M_PI / 4)), 0.0f,
										 std::cos(static_cast<f32>(M_PI / 4))));
	holder->updateAbsolutePosition(true);
	c->OnRegisterSceneNode();
	core::vector3df want(0, 0, -100);
	holder->getAbsoluteTransformation().transformVect(want);
	EXPECT_NEAR(want.X, c->getTarget().X, 1e-4);
	EXPECT_NEAR(want.Z, c->getTarget().Z, 1e-4);
	EXPECT_NEAR(100.0f, std::fabs(c->getTarget().X), 1e-3);
	EXPECT_NEAR(0.0f, c->getTarget().Z, 1e-3);
	// An invisible camera does not update its target.
	holder->setRotation(core::quaternion(0, 0, 0, 1));
	holder->updateAbsolutePosition(true);
	c->setVisible(false);
	c->OnRegisterSceneNode();
	EXPECT_NEAR(want.X, c->getTarget().X, 1e-4);
}

TEST_F(SpecialNodes, LightsAreMadeFromTheirRecords)
{
	load("nodes.bdae");
	const f32 half = 128.0f / 255.0f;
	collada::CLightSceneNode* const ambient = light("ambient");
	ASSERT_NE(nullptr, ambient);
	EXPECT_EQ(ZAD_MAKE_NODE_TYPE('l', 'g', 'h', 't'), ambient->getType());
	EXPECT_STREQ("ambient", ambient->getUID());
	EXPECT_STREQ("ambient", ambient->getLightID().id());
	const video::SLight& a = ambient->getLightData();
	EXPECT_EQ(3u, a.Type);
	expectColor(a.AmbientColor, 1.0f, half, 0.0f, 1.0f);
	expectColor(a.DiffuseColor, 0, 0, 0, 0);
	expectColor(a.SpecularColor, 0, 0, 0, 0);
	EXPECT_TRUE(a.Attenuation == core::vector3df(1, 0, 0));

	const video::SLight& p = light("point")->getLightData();
	EXPECT_EQ(static_cast<u32>(video::ELT_POINT), p.Type);
	expectColor(p.DiffuseColor, 2.0f, 2.0f * half, 0.0f, 2.0f);
	expectColor(p.SpecularColor, 2.0f, 2.0f * half, 0.0f, 2.0f);
	EXPECT_TRUE(p.Attenuation == core::vector3df(1, 2, 3));
	EXPECT_FLOAT_EQ(100.0f, p.Radius);

	const video::SLight& s = light("spot")->getLightData();
	EXPECT_EQ(static_cast<u32>(video::ELT_SPOT), s.Type);
	EXPECT_TRUE(s.Attenuation == core::vector3df(4, 5, 6));
	EXPECT_FLOAT_EQ(30.0f, s.OuterCone);
	EXPECT_FLOAT_EQ(0.0f, s.InnerCone);
	EXPECT_FLOAT_EQ(7.0f, s.Falloff);
	EXPECT_FLOAT_EQ(100.0f, s.Radius);

	const video::SLight& d = light("sun")->getLightData();
	EXPECT_EQ(static_cast<u32>(video::ELT_DIRECTIONAL), d.Type);
	expectColor(d.DiffuseColor, 0, 0, 0, 0);
	EXPECT_TRUE(d.Attenuation == core::vector3df(1, 0, 0));
	EXPECT_TRUE(d.CastShadows);
}

TEST_F(SpecialNodes, BillboardsFaceTheCameraFromEitherSide)
{
	load("nodes.bdae");
	scene::ICameraSceneNode* const viewer =
		smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, 10), core::vector3df(0, 0, 0), -1);
	smgr->setActiveCamera(viewer);
	viewer->OnRegisterSceneNode();
	scene::ISceneNode* const full = node("bb_full");
	ASSERT_NE(nullptr, full);
	full->updateAbsolutePosition(false);
	const core::matrix4& m = full->getAbsoluteTransformation();
	for (u32 k = 0; k < 16; ++k)
		EXPECT_NEAR(core::matrix4()[k], m[k], 1e-5) << k;

	// From the side: the local z axis turns to +x and the local x axis to -z.
	viewer->setPosition(core::vector3df(10, 0, 0));
	viewer->updateAbsolutePosition(false);
	viewer->OnRegisterSceneNode();
	full->updateAbsolutePosition(false);
	EXPECT_NEAR(1.0f, m[8], 1e-5);
	EXPECT_NEAR(0.0f, m[10], 1e-5);
	EXPECT_NEAR(0.0f, m[0], 1e-5);
	EXPECT_NEAR(-1.0f, m[2], 1e-5);
	// The turn is about the parent's position: the node's own offset turns with it.
	scene::ISceneNode* const offset = node("bb_offset");
	offset->updateAbsolutePosition(false);
	EXPECT_NEAR(1.0f, offset->getAbsolutePosition().X, 1e-5);
	EXPECT_NEAR(0.0f, offset->getAbsolutePosition().Z, 1e-5);
	// Facing the view plane: the node's z axis is the reverse viewing direction.
	scene::ISceneNode* const plane = node("bb_plane");
	plane->updateAbsolutePosition(false);
	const core::matrix4& v = viewer->getViewMatrix();
	EXPECT_NEAR(-v[2], plane->getAbsoluteTransformation()[8], 1e-5);
	EXPECT_NEAR(-v[10], plane->getAbsoluteTransformation()[10], 1e-5);
}

TEST_F(SpecialNodes, AxisBillboardTurnsOnlyAboutItsUpAxis)
{
	load("nodes.bdae");
	scene::ICameraSceneNode* const viewer =
		smgr->addCameraSceneNode(nullptr, core::vector3df(10, 7, 0), core::vector3df(0, 0, 0), -1);
	smgr->setActiveCamera(viewer);
	viewer->OnRegisterSceneNode();
	scene::ISceneNode* const axis = node("bb_axis");
	ASSERT_NE(nullptr, axis);
	axis->updateAbsolutePosition(false);
	const core::matrix4& m = axis->getAbsoluteTransformation();
	// The up axis stays up; the front turns toward the camera's projection on the ground plane.
	EXPECT_NEAR(1.0f, m[5], 1e-5);
	EXPECT_NEAR(1.0f, m[8], 1e-5);
	EXPECT_NEAR(0.0f, m[9], 1e-5);
	// Straight above, the projected direction is zero: a quarter turn about the up axis.
	viewer->setPosition(core::vector3df(0, 10, 0));
	viewer->setTarget(core::vector3df(0, 0, 0));
	viewer->updateAbsolutePosition(false);
	viewer->OnRegisterSceneNode();
	axis->updateAbsolutePosition(false);
	EXPECT_NEAR(1.0f, std::fabs(m[8]), 1e-5);
	EXPECT_NEAR(0.0f, m[10], 1e-5);
	EXPECT_NEAR(1.0f, m[5], 1e-5);
}

TEST_F(SpecialNodes, CameraFollowsTheBranchItHangsUnderWithoutHoldingIt)
{
	load("camera_cycle.bdae");
	collada::CCameraSceneNode* const up = camera("up");
	scene::ISceneNode* const rig = node("rig");
	ASSERT_NE(nullptr, up);
	ASSERT_NE(nullptr, rig);
	EXPECT_EQ(rig, up->getTargetNode());
	// Only the scene holds the branch: its parent's reference.
	EXPECT_EQ(1, rig->getReferenceCount());
	up->OnRegisterSceneNode();
	EXPECT_TRUE(up->getTarget() == rig->getAbsolutePosition());
	// Moved out of the branch, the camera forgets it and looks along its own -Z axis.
	root->addChild(up);
	up->updateAbsolutePosition(false);
	EXPECT_EQ(nullptr, up->getTargetNode());
	up->OnRegisterSceneNode();
	core::vector3df ahead(0.0f, 0.0f, -100.0f);
	up->getAbsoluteTransformation().transformVect(ahead);
	EXPECT_TRUE(up->getTarget() == ahead);
	// Put back under it, it still follows nothing.
	rig->addChild(up);
	EXPECT_EQ(nullptr, up->getTargetNode());
}

TEST_F(SpecialNodes, CamerasAimingAtNodesThatHoldThemLeaveNothingAliveWithTheScene)
{
	// Each camera with the node it aims at and the top of its branch, which this test keeps:
	// its own branch, itself, the other camera's branch.
	const struct
	{
		const char* camera;
		const char* target;
		const char* branch;
	} cases[] = {{"up", "rig", "rig"},
				 {"self", "self", "self"},
				 {"to_right", "right", "left"},
				 {"to_left", "left", "right"}};
	for (bool aimAtRoot : {false, true})
	{
		SCOPED_TRACE(aimAtRoot ? "one camera aiming at the root" : "cameras as built");
		load("camera_cycle.bdae");
		std::vector<scene::ISceneNode*> kept;
		for (const auto& c : cases)
		{
			SCOPED_TRACE(c.camera);
			collada::CCameraSceneNode* const cam = camera(c.camera);
			ASSERT_NE(nullptr, cam);
			ASSERT_EQ(node(c.target), cam->getTargetNode());
			kept.push_back(node(c.branch));
			kept.back()->addReference();
		}
		if (aimAtRoot)
		{
			const s32 before = root->getReferenceCount();
			camera("up")->setTargetNode(root);
			EXPECT_EQ(root, camera("up")->getTargetNode());
			EXPECT_EQ(before, root->getReferenceCount());
		}
		root->remove();
		root->drop();
		root = nullptr;
		// The scene is gone: every branch kept here is detached and held by this test alone.
		for (scene::ISceneNode* branch : kept)
		{
			SCOPED_TRACE(branch->getUID());
			EXPECT_EQ(nullptr, branch->getParent());
			EXPECT_EQ(1, branch->getReferenceCount());
		}
		EXPECT_EQ(nullptr, dynamic_cast<collada::CCameraSceneNode*>(kept[1])->getTargetNode());
		for (scene::ISceneNode* branch : kept)
			branch->drop();
	}
}
