/*
 * Checks the billboard scene node against a recording test driver: how a zero size is corrected,
 * where the corner colours land, what serialisation and cloning keep, how the four corners are
 * placed to face the active camera, and which nodes get registered and drawn by the scene manager.
 * The tests that need a scene share the BillboardScene fixture, a camera looking down +z at a 20
 * by 10 billboard on the origin. They read the driver's Draws counter and recorded Transforms to
 * see what reached the driver.
 */
#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

#include "../selectors/SceneTestDriver.h"
#include "CAttributes.h"
#include "CBillboardSceneNode.h"
#include "CEmptySceneNode.h"
#include "CSceneManager.h"
#include "ICameraSceneNode.h"

using namespace zad;
using scenetest::SceneTestDriver;

namespace
{
const video::SColor kRed(255, 255, 0, 0);
const video::SColor kBlue(255, 0, 0, 255);
const video::SColor kGreen(255, 0, 255, 0);
const video::SColor kWhite(255, 255, 255, 255);

// Each test builds its own scene manager, camera and billboard, so no state carries over between
// tests.
struct BillboardScene
{
	BillboardScene()
	{
		driver = new SceneTestDriver();
		smgr = new scene::CSceneManager(driver, nullptr, nullptr);
		camera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -100), core::vector3df(0, 0, 0), -1);
		// The creator hands back the billboard interface, so a cast is needed to reach getVertices
		// on the concrete node.
		billboard = static_cast<scene::CBillboardSceneNode*>(smgr->addBillboardSceneNode(
			nullptr, core::dimension2df(20, 10), core::vector3df(0, 0, 0), -1, kWhite, kWhite));
	}
	~BillboardScene()
	{
		// The scene manager is dropped before the driver it was created with.
		smgr->drop();
		driver->drop();
	}
	SceneTestDriver* driver;
	scene::CSceneManager* smgr;
	scene::ICameraSceneNode* camera;
	scene::CBillboardSceneNode* billboard;
};
} // namespace

// The box half-extent is (Width + Height) / 6 on every axis: the constructor uses the given (0,
// 12), giving 12 / 6 = 2, while the stored width has been raised to 1.
TEST(Billboard, ZeroSizeIsStoredAsOneButTheBoxUsesTheArgument)
{
	scene::CBillboardSceneNode* node = new scene::CBillboardSceneNode(-1, core::vector3df(), core::dimension2df(0, 12));
	EXPECT_EQ(node->getSize().Width, 1.0f);
	EXPECT_EQ(node->getSize().Height, 12.0f);
	EXPECT_FLOAT_EQ(node->getBoundingBox().MaxEdge.X, 2.0f);
	EXPECT_FLOAT_EQ(node->getBoundingBox().MinEdge.Z, -2.0f);

	// Re-applied from the stored size (as deserialisation does), the corrected width counts.
	node->setSize(node->getSize());
	// Re-applying the corrected (1, 12) gives (1 + 12) / 6.
	EXPECT_FLOAT_EQ(node->getBoundingBox().MaxEdge.Y, 13.0f / 6.0f);
	EXPECT_EQ(node->getMaterialCount(), 1u);
	EXPECT_EQ(node->getType(), scene::ESNT_BILLBOARD);
	node->drop();
}

// The constructor writes the top colour to vertex 2 and the bottom colour to vertex 3.
TEST(Billboard, CornerColoursAndTheirAttributes)
{
	scene::CBillboardSceneNode* node =
		new scene::CBillboardSceneNode(-1, core::vector3df(), core::dimension2df(4, 4), kRed, kBlue);
	video::SColor top;
	video::SColor bottom;
	node->getColor(top, bottom);
	EXPECT_EQ(top, kRed);
	EXPECT_EQ(bottom, kBlue);
	EXPECT_EQ(node->getVertices()[2].Color, kRed);
	EXPECT_EQ(node->getVertices()[3].Color, kBlue);

	node->setColor(kGreen);
	node->getColor(top, bottom);
	EXPECT_EQ(top, kGreen);
	EXPECT_EQ(bottom, kGreen);

	// Deserialisation writes Shade_Top to vertex 1 and Shade_Down to vertex 0 and leaves vertices
	// 2 and 3 at the green set before. A zero Width goes through the same raise to 1 as the
	// constructor.
	io::CAttributes attributes;
	node->serializeAttributes(&attributes);
	EXPECT_FLOAT_EQ(attributes.getAttributeAsFloat("Width"), 4.0f);
	attributes.setAttribute("Shade_Top", kRed);
	attributes.setAttribute("Shade_Down", kBlue);
	attributes.setAttribute("Width", 0.0f);
	node->deserializeAttributes(&attributes);
	EXPECT_EQ(node->getVertices()[1].Color, kRed);
	EXPECT_EQ(node->getVertices()[0].Color, kBlue);
	EXPECT_EQ(node->getVertices()[2].Color, kGreen);
	EXPECT_EQ(node->getVertices()[3].Color, kGreen);
	// The re-applied size sees the corrected width: (1 + 4) / 6.
	EXPECT_EQ(node->getSize().Width, 1.0f);
	EXPECT_FLOAT_EQ(node->getBoundingBox().MaxEdge.X, 5.0f / 6.0f);
	node->drop();
}

// The clone is checked against a source with red and blue corners and a changed material. Its
// corners come back white while the material, ID and position are copied. It has no parent and one
// reference, which the caller drops.
TEST(Billboard, CloneHasWhiteCornersAndTheSourceMaterial)
{
	scene::CBillboardSceneNode* node =
		new scene::CBillboardSceneNode(7, core::vector3df(1, 2, 3), core::dimension2df(4, 6), kRed, kBlue);
	node->getMaterial(0).MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
	scene::ISceneNode* copy = node->clone();
	ASSERT_NE(copy, nullptr);
	scene::CBillboardSceneNode* billboard = static_cast<scene::CBillboardSceneNode*>(copy);
	video::SColor top;
	video::SColor bottom;
	billboard->getColor(top, bottom);
	EXPECT_EQ(top, kWhite);
	EXPECT_EQ(bottom, kWhite);
	EXPECT_EQ(billboard->getMaterial(0).MaterialType, video::EMT_TRANSPARENT_ADD_COLOR);
	EXPECT_EQ(copy->getID(), 7);
	EXPECT_EQ(copy->getPosition(), core::vector3df(1, 2, 3));
	EXPECT_EQ(copy->getParent(), nullptr);
	EXPECT_EQ(copy->getReferenceCount(), 1);
	copy->drop();
	node->drop();
}

// render(nullptr) only places the vertices: nothing is drawn, so the corner positions can be read
// back without a draw.
TEST(Billboard, CornersFaceTheCameraAndFollowTheNodesRotation)
{
	BillboardScene scene;
	scene.camera->OnRegisterSceneNode();
	scene.billboard->render(nullptr);
	EXPECT_EQ(scene.driver->Draws, 0);
	// f = (0, 0, 1), h = f x up = (-1, 0, 0) * 10, v = f x h = (0, -1, 0) * 5.
	const core::vector3df expected[4] = {{-10, -5, 0}, {-10, 5, 0}, {10, 5, 0}, {10, -5, 0}};
	const video::S3DVertex* v = scene.billboard->getVertices();
	for (u32 i = 0; i < 4; ++i)
	{
		EXPECT_TRUE(v[i].Pos.equals(expected[i], 1e-5f)) << i;
		EXPECT_EQ(v[i].Normal, core::vector3df(0, 0, -1)) << i;
	}
	// Texture coordinates run opposite to the corner order: corner 0 maps to (1, 1), corner 2 to
	// (0, 0).
	EXPECT_EQ(v[0].TCoords, core::vector2df(1, 1));
	EXPECT_EQ(v[2].TCoords, core::vector2df(0, 0));

	// A half turn about the view direction swaps corners 0 and 2, and 1 and 3.
	scene.billboard->setRotation(core::quaternion(0, 0, 1, 0));
	scene.billboard->render(nullptr);
	for (u32 i = 0; i < 4; ++i)
		EXPECT_TRUE(v[i].Pos.equals(expected[(i + 2) % 4], 1e-5f)) << i;

	// A non-null argument makes the same call also draw: one quad as two triangles.
	scene.billboard->render(reinterpret_cast<void*>(1));
	EXPECT_EQ(scene.driver->Draws, 1);
	EXPECT_EQ(scene.driver->LastPrimitiveCount, 2u);
	EXPECT_EQ(scene.driver->LastPrimitiveType, scene::EPT_TRIANGLES);
}

// With no active camera, render leaves the vertices untouched: position and normal stay at zero
// and nothing is drawn.
TEST(Billboard, WithoutCameraNothingIsComputed)
{
	BillboardScene scene;
	scene.smgr->setActiveCamera(nullptr);
	scene.billboard->render(reinterpret_cast<void*>(1));
	EXPECT_EQ(scene.driver->Draws, 0);
	EXPECT_EQ(scene.billboard->getVertices()[0].Pos, core::vector3df(0, 0, 0));
	EXPECT_EQ(scene.billboard->getVertices()[0].Normal, core::vector3df(0, 0, 0));
}

TEST(Billboard, InvisibleBillboardRegistersNeitherItselfNorItsChildren)
{
	BillboardScene scene;
	// A 5 by 5 child billboard is added under the fixture billboard, so one drawAll draws two
	// billboards until the parent is hidden.
	scene.smgr->addBillboardSceneNode(scene.billboard, core::dimension2df(5, 5), core::vector3df(1, 1, 1), -1, kWhite,
									  kWhite);
	scene.smgr->drawAll();
	EXPECT_EQ(scene.driver->Draws, 2);
	scene.billboard->setVisible(false);
	scene.driver->Draws = 0;
	scene.smgr->drawAll();
	EXPECT_EQ(scene.driver->Draws, 0);
}

namespace
{
// Counts its own registrations and still forwards to the base class, so registration of its
// children is not cut off.
struct CountingNode : public scene::CEmptySceneNode
{
	CountingNode() : CEmptySceneNode(-1) {}
	void OnRegisterSceneNode() override
	{
		++Registrations;
		CEmptySceneNode::OnRegisterSceneNode();
	}
	int Registrations = 0;
};

// Counts how many view-matrix transforms the driver has recorded.
int viewTransforms(const SceneTestDriver& driver)
{
	int count = 0;
	for (const auto& t : driver.Transforms)
		count += t.first == video::ETS_VIEW ? 1 : 0;
	return count;
}
} // namespace

// The active camera's subtree is registered once per frame whatever node drawAll starts from.
// Starting from elsewhere registers that node and the camera subtree, but not the fixture
// billboard at the root. That leaves one draw instead of the two seen from the root.
TEST(Billboard, NodesOnTheActiveCameraAreRegisteredOncePerFrame)
{
	BillboardScene scene;
	CountingNode* onCamera = new CountingNode();
	scene.camera->addChild(onCamera);
	onCamera->drop();
	scene.smgr->addBillboardSceneNode(scene.camera, core::dimension2df(5, 5), core::vector3df(0, 0, 50), -1, kWhite,
									  kWhite);
	CountingNode* elsewhere = new CountingNode();
	scene.smgr->addChild(elsewhere);
	elsewhere->drop();

	const struct
	{
		const char* name;
		scene::ISceneNode* start;
		int onCamera;
		int elsewhere;
	} starts[] = {
		{"from the root", nullptr, 1, 1},
		{"from the camera", scene.camera, 1, 0},
		{"from a camera child", onCamera, 1, 0},
		{"from a subtree without the camera", elsewhere, 1, 1},
	};
	for (const auto& c : starts)
	{
		SCOPED_TRACE(c.name);
		// Counters and recorded transforms are reset so each start is judged on its own frame.
		onCamera->Registrations = elsewhere->Registrations = 0;
		scene.driver->Draws = 0;
		scene.driver->Transforms.clear();
		scene.smgr->drawAll(c.start);
		EXPECT_EQ(c.onCamera, onCamera->Registrations);
		EXPECT_EQ(c.elsewhere, elsewhere->Registrations);
		// The camera hands its matrices over once; the billboard on it draws once.
		EXPECT_EQ(1, viewTransforms(*scene.driver));
		EXPECT_EQ(c.start ? 1 : 2, scene.driver->Draws);
		EXPECT_TRUE(scene.camera->isVisible());
	}

	// An invisible camera hides its children, as any invisible node does.
	scene.camera->setVisible(false);
	onCamera->Registrations = 0;
	scene.smgr->drawAll();
	EXPECT_EQ(0, onCamera->Registrations);
	EXPECT_FALSE(scene.camera->isVisible());
}

TEST(Billboard, SceneManagerHandsOutTheBillboardInterface)
{
	// Checked at compile time: the default-argument creator on the interface returns
	// IBillboardSceneNode*, not a plain scene node.
	static_assert(std::is_same<decltype(std::declval<scene::ISceneManager&>().addBillboardSceneNode()),
							   scene::IBillboardSceneNode*>::value,
				  "the creator returns the billboard interface");
	BillboardScene scene;
	scene::IBillboardSceneNode* billboard =
		scene.smgr->addBillboardSceneNode(nullptr, core::dimension2df(4, 2), core::vector3df(0, 0, 0), 77, kRed, kBlue);
	ASSERT_NE(nullptr, billboard);
	EXPECT_EQ(core::dimension2df(4, 2), billboard->getSize());
	billboard->setSize(core::dimension2df(8, 6));
	EXPECT_EQ(core::dimension2df(8, 6), billboard->getSize());
	// The ID passed to the creator is the one the scene manager looks nodes up by.
	EXPECT_EQ(static_cast<scene::ISceneNode*>(billboard), scene.smgr->getSceneNodeFromId(77));
}
