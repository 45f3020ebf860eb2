// The stock shape nodes and camera animators through scene files: written and read back
// with their attributes, and the scene-file fuzz target's seeds (damaged and missing
// attributes included) loaded, animated, drawn and written without harm.
#include <gtest/gtest.h>

#include <string>

#include "CSphereSceneNode.h"
#include "ICameraSceneNode.h"
#include "ISceneNodeAnimator.h"
#include "NodeTestSupport.h"
#include "TestFiles.h"
#include "os.h"

using namespace zad;
using namespace nodetest;

namespace
{
// Saves a scene holding a cube, a sphere, a dummy transformation, a texture-less sky box and two
// animated cameras, then loads it into a fresh manager and checks that each node comes back by
// name with its type. The cube and sphere attribute lists must also match the ones captured before
// saving.
TEST(ShapeSceneFile, ShapesAndCameraAnimatorsComeBackFromTheFile)
{
	zadtest::TempDir dir;
	// The folder scope lives for the whole test, so it covers both the save inside the block and
	// the load after it, which both use the bare name shapes.xml.
	scenetest::AppFolderScope folder(dir.path());
	std::vector<std::pair<std::string, std::string> > cubeAttributes, sphereAttributes;
	{
		// The saving scene lives in its own block and is destroyed before loading, so the loaded
		// manager cannot see any of the original nodes.
		NodeScene s;
		scene::ISceneNode* cube = s.smgr->addCubeSceneNode(4, nullptr, 2, core::vector3df(1, 2, 3));
		cube->setName("box");
		scene::ISceneNode* sphere = s.smgr->addSphereSceneNode(3, 9);
		sphere->setName("ball");
		s.smgr->addDummyTransformationSceneNode(nullptr, 6)->setName("group");
		s.smgr->addSkyBoxSceneNode(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)->setName("sky");
		s.smgr->addCameraSceneNodeFPS()->setName("fps");
		s.smgr->addCameraSceneNodeMaya()->setName("orbit");
		// The name/value pairs are captured while the original nodes still exist, so the
		// comparison after loading covers every serialized attribute and not just the node type.
		cubeAttributes = attributesOf(cube);
		sphereAttributes = attributesOf(sphere);
		ASSERT_TRUE(s.smgr->saveScene("shapes.xml"));
	}
	NodeScene loaded;
	ASSERT_TRUE(loaded.smgr->loadScene("shapes.xml"));
	scene::ISceneNode* box = loaded.smgr->getSceneNodeFromName("box");
	ASSERT_NE(nullptr, box);
	EXPECT_EQ(scene::ESNT_CUBE, box->getType());
	EXPECT_EQ(cubeAttributes, attributesOf(box));
	scene::ISceneNode* ball = loaded.smgr->getSceneNodeFromName("ball");
	ASSERT_NE(nullptr, ball);
	EXPECT_EQ(sphereAttributes, attributesOf(ball));
	// The cast assumes the loaded "ball" is a sphere node; the poly count 9 given at creation must
	// survive the file.
	EXPECT_EQ(9u, static_cast<scene::CSphereSceneNode*>(ball)->getPolyCountX());
	ASSERT_NE(nullptr, loaded.smgr->getSceneNodeFromName("group"));
	EXPECT_EQ(scene::ESNT_DUMMY_TRANSFORMATION, loaded.smgr->getSceneNodeFromName("group")->getType());
	ASSERT_NE(nullptr, loaded.smgr->getSceneNodeFromName("sky"));
	const char* cameras[2] = {"fps", "orbit"};
	const scene::ESCENE_NODE_ANIMATOR_TYPE types[2] = {scene::ESNAT_CAMERA_FPS, scene::ESNAT_CAMERA_MAYA};
	// Each camera must carry exactly one animator, of the kind its constructor attached: FPS for
	// "fps" and Maya for "orbit".
	for (u32 i = 0; i < 2; ++i)
	{
		scene::ISceneNode* cam = loaded.smgr->getSceneNodeFromName(cameras[i]);
		ASSERT_NE(nullptr, cam) << cameras[i];
		ASSERT_EQ(1u, cam->getAnimators().size()) << cameras[i];
		EXPECT_EQ(types[i], (*cam->getAnimators().begin())->getType());
	}
}

class ShapeSeeds : public testing::TestWithParam<const char*>
{
};

// Copies one fuzz seed into a temporary folder, loads it and runs three animate-and-draw frames.
// Then it checks the bounding box of every cube or sphere directly under the root, and checks that
// the scene can still be saved.
TEST_P(ShapeSeeds, LoadAnimateDrawAndWriteWithoutHarm)
{
	const std::string path = std::string(ZAD_FUZZ_REGRESSIONS) + "/fuzz_scene_file/" + GetParam();
	const std::vector<unsigned char> bytes = zadtest::readWholeFile(path);
	// An empty read means the seed was not found or could not be read; stopping here avoids a run
	// that tests nothing.
	ASSERT_FALSE(bytes.empty()) << path;
	zadtest::TempDir dir;
	scenetest::AppFolderScope folder(dir.path());
	ASSERT_TRUE(zadtest::writeWholeFile(dir.file("seed.xml"), bytes));
	NodeScene s;
	// The load result is ignored because damaged and truncated seeds may fail partway; whatever
	// nodes were read must still animate, draw and save.
	s.smgr->loadScene("seed.xml");
	for (u32 time : {1000u, 1200u, 1400u})
	{
		// The timer is set before each OnAnimate so that time-driven animators see the same time,
		// stepping 1000, 1200, 1400.
		os::Timer::setTime(time);
		s.smgr->getRootSceneNode()->OnAnimate(time);
		s.smgr->drawAll();
	}
	// Every cube and sphere read from the file holds a usable size.
	core::list<scene::ISceneNode*>::ConstIterator it = s.smgr->getRootSceneNode()->getChildren().begin();
	u32 shapes = 0;
	// Only direct children of the root are counted; shapes nested under other nodes are not
	// checked.
	for (; it != s.smgr->getRootSceneNode()->getChildren().end(); ++it)
		if ((*it)->getType() == scene::ESNT_CUBE || (*it)->getType() == scene::ESNT_SPHERE)
		{
			++shapes;
			const core::aabbox3df& box = (*it)->getBoundingBox();
			// The lower bound sits below the clamped minimum: a cube of size 0.0001 has MaxEdge.X
			// 0.00005. The upper bound rejects infinities, and NaN fails both comparisons.
			EXPECT_TRUE(box.MaxEdge.X >= 0.00004f && box.MaxEdge.X <= 1e31f) << box.MaxEdge.X;
		}
	// The truncated seed may end before its third shape, so only the other seeds must yield at
	// least three.
	if (std::string(GetParam()) != "stock-shapes-truncated.xml")
		EXPECT_GE(shapes, 3u);
	EXPECT_TRUE(s.smgr->saveScene("out.xml"));
}

// The name generator keeps the text before the first dot and turns hyphens into underscores, since
// test names allow only letters, digits and underscores; "stock-shapes-damaged.xml" becomes
// "stock_shapes_damaged".
INSTANTIATE_TEST_SUITE_P(FuzzSeeds, ShapeSeeds,
						 testing::Values("stock-shapes.xml", "stock-shapes-damaged.xml", "stock-shapes-truncated.xml"),
						 [](const testing::TestParamInfo<const char*>& info) {
							 std::string name = info.param;
							 name = name.substr(0, name.find('.'));
							 for (char& c : name)
								 c = (c == '-') ? '_' : c;
							 return name;
						 });
} // namespace
