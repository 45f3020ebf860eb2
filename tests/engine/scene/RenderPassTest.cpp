// Registration into the render passes and their drawing order, through a recording driver.
#include <gtest/gtest.h>

#include <vector>

#include "CEmptySceneNode.h"
#include "CLightSceneNode.h"
#include "CSceneManager.h"
#include "SceneTestHelpers.h"
#include "os.h"

using namespace zad;
using scenetest::TestMeshNode;

namespace
{
// Each test gets a fresh recording driver and scene manager, so draw records, light lists and
// parameters never carry over between tests.
class RenderPassTest : public testing::Test
{
protected:
	void SetUp() override
	{
		// The light tests below expect at most 8 dynamic lights to reach this driver, the same
		// number passed here.
		driver = new scenetest::RecordingDriver(8);
		smgr = new scene::CSceneManager(driver, nullptr, nullptr);
	}
	void TearDown() override
	{
		// The manager is dropped first, while the driver it was constructed with is still alive.
		smgr->drop();
		driver->drop();
	}

	// The node is dropped right after construction, yet tests keep using the returned pointer,
	// relying on its parent, the scene manager, to hold it until teardown. Leaving vertexCount at
	// -1 keeps TestMeshNode's own default.
	TestMeshNode* addNode(const core::vector3df& position, scene::E_SCENE_NODE_RENDER_PASS pass,
						  s32 materialType = video::EMT_SOLID, s32 vertexCount = -1)
	{
		TestMeshNode* node = new TestMeshNode(smgr, smgr, 0, position, pass, materialType, vertexCount);
		node->drop();
		return node;
	}

	// Only the buffers are kept, in the order the driver received them, so a whole pass order can
	// be compared against one expected vector.
	std::vector<const scene::IMeshBuffer*> drawnBuffers() const
	{
		std::vector<const scene::IMeshBuffer*> out;
		for (const scenetest::DrawRecord& r : driver->draws)
			out.push_back(r.buffer);
		return out;
	}

	scenetest::RecordingDriver* driver;
	scene::CSceneManager* smgr;
};

//! A group node of a derived class: it counts its registrations.
class DerivedGroup : public scene::CEmptySceneNode
{
public:
	// Passes the parent straight through, so passing smgr hangs the group directly under the
	// manager.
	DerivedGroup(scene::ISceneNode* parent, scene::ISceneManager* mgr) : scene::CEmptySceneNode(parent, mgr, 0) {}
	// Counts the call before forwarding, so the count grows on every frame in which this node is
	// walked, whether or not it has children.
	void OnRegisterSceneNode() override
	{
		++registrations;
		scene::CEmptySceneNode::OnRegisterSceneNode();
	}
	int registrations = 0;
};

//! A light node whose registration key the test controls through its position and radius.
scene::CLightSceneNode* addLight(scene::CSceneManager* smgr, const core::vector3df& position, f32 radius, f32 tag)
{
	// The red channel carries the tag, so a test can tell which light the driver received after
	// sorting.
	scene::ILightSceneNode* light = smgr->addLightSceneNode(nullptr, position, video::SColorf(tag, 0, 0, 1), radius, 0);
	// Culling is off so that only the sort key, and not the camera, decides which lights survive.
	light->setAutomaticCulling(scene::EAC_OFF);
	// The downcast assumes addLightSceneNode creates a CLightSceneNode.
	return static_cast<scene::CLightSceneNode*>(light);
}
} // namespace

TEST_F(RenderPassTest, SolidBeforeTransparentAndTransparentBackToFront)
{
	TestMeshNode* nearGlass = addNode(core::vector3df(0, 0, 5), scene::ESNRP_AUTOMATIC, video::EMT_TRANSPARENT_ALPHA_CHANNEL);
	TestMeshNode* wall = addNode(core::vector3df(0, 0, 50), scene::ESNRP_SOLID);
	TestMeshNode* farGlass = addNode(core::vector3df(0, 0, 80), scene::ESNRP_TRANSPARENT, video::EMT_TRANSPARENT_ADD_COLOR);
	TestMeshNode* midGlass = addNode(core::vector3df(0, 0, 20), scene::ESNRP_AUTOMATIC, video::EMT_TRANSPARENT_VERTEX_ALPHA);
	TestMeshNode* floor = addNode(core::vector3df(0, 0, 1), scene::ESNRP_AUTOMATIC, video::EMT_SOLID);
	smgr->drawAll();
	const std::vector<const scene::IMeshBuffer*> expected = {floor->buffer(), wall->buffer(), farGlass->buffer(),
															 midGlass->buffer(), nearGlass->buffer()};
	// The two solid nodes share one material: equal vertex counts put the later one first.
	EXPECT_EQ(expected, drawnBuffers());
	// The node records the pass it was registered under, so this checks the pass the manager used,
	// not the one requested.
	EXPECT_EQ(scene::ESNRP_SOLID, wall->renderPasses[0]);
	// nearGlass asked for ESNRP_AUTOMATIC, and its transparent material resolved it to the
	// transparent pass.
	EXPECT_EQ(scene::ESNRP_TRANSPARENT, nearGlass->renderPasses[0]);
	// Once drawing ends, the current pass is back to none.
	EXPECT_EQ(scene::ESNRP_NONE, smgr->getSceneNodeRenderPass());
}

TEST_F(RenderPassTest, HigherLayerIsDrawnFirstWhateverTheDistance)
{
	TestMeshNode* farLow = addNode(core::vector3df(0, 0, 100), scene::ESNRP_TRANSPARENT);
	TestMeshNode* nearHigh = addNode(core::vector3df(0, 0, 1), scene::ESNRP_TRANSPARENT);
	// Layer 5 beats the back-to-front rule: nearHigh at z=1 is still drawn before farLow at z=100.
	nearHigh->setRenderingLayer(5);
	TestMeshNode* solidLow = addNode(core::vector3df(), scene::ESNRP_SOLID, video::EMT_SOLID);
	// solidHigh gets layer 2 and is drawn before solidLow, whatever order the materials alone
	// would give.
	TestMeshNode* solidHigh = addNode(core::vector3df(), scene::ESNRP_SOLID, video::EMT_LIGHTMAP);
	solidHigh->setRenderingLayer(2);
	smgr->drawAll();
	const std::vector<const scene::IMeshBuffer*> expected = {solidHigh->buffer(), solidLow->buffer(),
															 nearHigh->buffer(), farLow->buffer()};
	EXPECT_EQ(expected, drawnBuffers());
}

TEST_F(RenderPassTest, EqualMaterialsDrawInAscendingVertexCount)
{
	// Added as 300, 10 and 50 vertices, so the expected order 10, 50, 300 cannot come from
	// insertion order.
	TestMeshNode* big = addNode(core::vector3df(), scene::ESNRP_SOLID, video::EMT_SOLID, 300);
	TestMeshNode* small = addNode(core::vector3df(), scene::ESNRP_SOLID, video::EMT_SOLID, 10);
	TestMeshNode* medium = addNode(core::vector3df(), scene::ESNRP_SOLID, video::EMT_SOLID, 50);
	smgr->drawAll();
	const std::vector<const scene::IMeshBuffer*> expected = {small->buffer(), medium->buffer(), big->buffer()};
	EXPECT_EQ(expected, drawnBuffers());
}

TEST_F(RenderPassTest, SolidPassGroupsMaterialsSoStateChangesDrop)
{
	// Alternating materials, so drawing in registration order would switch material on every one
	// of the 12 draws.
	for (s32 i = 0; i < 12; ++i)
		addNode(core::vector3df(), scene::ESNRP_SOLID, i % 2 ? video::EMT_LIGHTMAP : video::EMT_SOLID);
	smgr->drawAll();
	ASSERT_EQ(12u, driver->draws.size());
	// Two state changes across twelve draws means each material is drawn as one group.
	EXPECT_EQ(2u, driver->stateChanges());
	// Ranks SOLID as 0 and anything else as 1. The ranks never fall, so every EMT_SOLID draw
	// precedes every lightmap draw.
	for (size_t i = 1; i < driver->draws.size(); ++i)
		EXPECT_LE(driver->draws[i - 1].materialType == video::EMT_SOLID ? 0 : 1,
				  driver->draws[i].materialType == video::EMT_SOLID ? 0 : 1);
}

TEST_F(RenderPassTest, PositiveCameraOffsetDrawsEarlierAtTheSameDistance)
{
	// Both nodes lie 10 units from the origin, one on the z axis and one on the y axis, so without
	// the offset they would tie.
	TestMeshNode* plain = addNode(core::vector3df(0, 0, 10), scene::ESNRP_TRANSPARENT);
	TestMeshNode* offset = addNode(core::vector3df(0, 10, 0), scene::ESNRP_TRANSPARENT);
	// A positive offset is expected to move this node ahead of plain in the transparent pass.
	offset->setCameraOffset(1.0f);
	smgr->drawAll();
	const std::vector<const scene::IMeshBuffer*> expected = {offset->buffer(), plain->buffer()};
	EXPECT_EQ(expected, drawnBuffers());
}

TEST_F(RenderPassTest, TransparentAsSolidUsesMaterialOrder)
{
	// With this set, neither node is expected to reach the transparent pass.
	smgr->setRegisterTransparentPassAsSolid(true);
	TestMeshNode* nearGlass = addNode(core::vector3df(0, 0, 1), scene::ESNRP_TRANSPARENT, video::EMT_SOLID);
	TestMeshNode* farGlass = addNode(core::vector3df(0, 0, 90), scene::ESNRP_AUTOMATIC, video::EMT_TRANSPARENT_ADD_COLOR);
	smgr->drawAll();
	// Two passes in total means each node was registered exactly once, as solid.
	ASSERT_EQ(2u, nearGlass->renderPasses.size() + farGlass->renderPasses.size());
	EXPECT_EQ(scene::ESNRP_SOLID, nearGlass->renderPasses[0]);
	// farGlass asked for ESNRP_AUTOMATIC with a transparent material, and it still landed in the
	// solid pass.
	EXPECT_EQ(scene::ESNRP_SOLID, farGlass->renderPasses[0]);
	EXPECT_TRUE(smgr->isTransparentPassRegisteredAsSolid());
}

TEST_F(RenderPassTest, LightPassKeepsTheLowestKeysUpToTheDriverLimit)
{
	// Keys: squared distance minus half the squared box extent (the box is radius^2 / 2 wide).
	for (s32 i = 0; i < 20; ++i)
		addLight(smgr, core::vector3df(0, 0, static_cast<f32>(100 + 10 * (19 - i))), 0.0f, static_cast<f32>(i) / 32.0f);
	// Light i sits at z = 100 + 10 * (19 - i): i=19 at z=100 is nearest and i=0 at z=290 is
	// farthest, each with radius 0.
	smgr->drawAll();
	ASSERT_EQ(8u, driver->getDynamicLightCount());
	// The 8 lowest keys come out in ascending order: light 0 is i=19 at z=100 (tag 19/32), and
	// light 7 is i=12 at z=170 (tag 12/32). Tags are multiples of 1/32, so EXPECT_FLOAT_EQ
	// compares exact values.
	for (u32 i = 0; i < 8; ++i)
		EXPECT_FLOAT_EQ(static_cast<f32>(19 - i) / 32.0f, driver->getDynamicLight(i)->DiffuseColor.r) << i;
}

TEST_F(RenderPassTest, LargeLightSortsBeforeANearerSmallOne)
{
	// Radius 1 at z=10: its key is close to 100.
	addLight(smgr, core::vector3df(0, 0, 10), 1.0f, 0.25f);
	// Radius 20: the box is 400 wide per axis, so half its squared extent outweighs 50^2.
	addLight(smgr, core::vector3df(0, 0, 50), 20.0f, 0.5f);
	smgr->drawAll();
	ASSERT_EQ(2u, driver->getDynamicLightCount());
	// The radius-20 light at z=50 comes first, so its key fell below that of the light at z=10.
	EXPECT_FLOAT_EQ(0.5f, driver->getDynamicLight(0)->DiffuseColor.r);
}

TEST_F(RenderPassTest, ThirtyThirdLightIsDroppedEvenWhenNearest)
{
	// Thirty-two far lights, all tagged 0, registered first.
	for (s32 i = 0; i < 32; ++i)
		addLight(smgr, core::vector3df(0, 0, 1000.0f + i), 0.0f, 0.0f);
	// The nearest light is registered thirty-third and is expected to be left out entirely, never
	// reaching the sort.
	addLight(smgr, core::vector3df(0, 0, 1), 0.0f, 1.0f);
	smgr->drawAll();
	ASSERT_EQ(8u, driver->getDynamicLightCount());
	for (u32 i = 0; i < 8; ++i)
		EXPECT_EQ(0.0f, driver->getDynamicLight(i)->DiffuseColor.r);
}

TEST_F(RenderPassTest, FullSolidListDropsButStillCountsAndAccepts)
{
	std::vector<TestMeshNode*> nodes;
	// Vertex counts 0..4096 keep every entry distinct. Only the last registration exceeds the 4096
	// entries that get drawn.
	for (s32 i = 0; i < 4097; ++i)
		nodes.push_back(addNode(core::vector3df(), scene::ESNRP_SOLID, video::EMT_SOLID, i));
	smgr->drawAll();
	// The overflowing node is still told it was registered, although it is never rendered.
	EXPECT_TRUE(nodes.back()->registeredAs);
	EXPECT_TRUE(nodes.back()->renderValues.empty());
	EXPECT_EQ(4096u, driver->draws.size());
	// "calls" counts all 4097 registrations, including the one that was dropped.
	EXPECT_EQ(4097, smgr->getParameters()->getAttributeAsInt("calls"));
	EXPECT_EQ(0, smgr->getParameters()->getAttributeAsInt("culled"));
	EXPECT_EQ(0, smgr->getParameters()->getAttributeAsInt("drawn"));
	// The last drawn entry's next is itself when no end marker fitted.
	smgr->drawAll();
	// The counter holds the same value after a second frame, so it is reset each frame and does
	// not add up across frames.
	EXPECT_EQ(4097, smgr->getParameters()->getAttributeAsInt("calls"));
}

TEST_F(RenderPassTest, ActiveCameraInTheTreeRegistersOnce)
{
	// Registered before the walk from the root, which then passes over it.
	scenetest::FakeCamera* camera = new scenetest::FakeCamera(core::vector3df());
	smgr->addChild(camera);
	smgr->setActiveCamera(camera);
	camera->drop();
	smgr->drawAll();
	// One render and one call: the camera is handled once, not once as the active camera and again
	// from the tree walk.
	EXPECT_EQ(1, camera->renders);
	EXPECT_EQ(1, smgr->getParameters()->getAttributeAsInt("calls"));
	EXPECT_EQ(0, smgr->getParameters()->getAttributeAsInt("culled"));
}

TEST_F(RenderPassTest, NoneAndCulledRegistrationsAreRefused)
{
	scenetest::FakeCamera* camera = new scenetest::FakeCamera(core::vector3df());
	// Only the box matters for EAC_BOX: inside at z=5 falls within it and outside at z=50 does
	// not.
	camera->volume.boundingBox = core::aabbox3df(-10, -10, -10, 10, 10, 10);
	smgr->setActiveCamera(camera);
	camera->drop();
	TestMeshNode* inside = addNode(core::vector3df(0, 0, 5), scene::ESNRP_SOLID);
	TestMeshNode* outside = addNode(core::vector3df(0, 0, 50), scene::ESNRP_SOLID);
	inside->setAutomaticCulling(scene::EAC_BOX);
	outside->setAutomaticCulling(scene::EAC_BOX);
	// Registration in ESNRP_NONE is refused outright, before any culling.
	EXPECT_FALSE(smgr->registerNodeForRendering(inside, nullptr, nullptr, scene::ESNRP_NONE));
	// Positions are brought up to date first, so the culling test sees the nodes' real boxes.
	smgr->getRootSceneNode()->updateAbsolutePosition(true);
	smgr->drawAll();
	EXPECT_TRUE(inside->registeredAs);
	EXPECT_FALSE(outside->registeredAs);
	EXPECT_EQ(2, smgr->getParameters()->getAttributeAsInt("culled"));

	smgr->disableCulling();
	smgr->drawAll();
	// After disableCulling, the same node at z=50 is accepted.
	EXPECT_TRUE(outside->registeredAs);
}

TEST_F(RenderPassTest, FrustumPlanesCullBoxesWhollyOutside)
{
	scenetest::FakeCamera* camera = new scenetest::FakeCamera(core::vector3df());
	// Plane 2 keeps x <= 0 inside: outside when x + d > 0 at the nearest corner.
	camera->volume.planes[2] = core::plane3df(core::vector3df(0, 0, 0), core::vector3df(1, 0, 0));
	smgr->setActiveCamera(camera);
	camera->drop();
	struct Case
	{
		core::aabbox3df box;
		scene::E_CULLING_TYPE type;
		bool culled;
	};
	// The plane-2 cases: a box wholly at x>0 is culled, while one reaching from x=-1 is kept.
	// EAC_BOX uses the camera's box, so x=1..2 passes and x=5000..6000 fails. EAC_OFF never culls.
	const Case cases[] = {
		{core::aabbox3df(1, 0, 0, 2, 1, 1), scene::EAC_FRUSTUM_BOX, true},
		{core::aabbox3df(-1, 0, 0, 2, 1, 1), scene::EAC_FRUSTUM_BOX, false},
		{core::aabbox3df(1, 0, 0, 2, 1, 1), scene::EAC_BOX, false},
		{core::aabbox3df(5000, 0, 0, 6000, 1, 1), scene::EAC_BOX, true},
		{core::aabbox3df(1, 0, 0, 2, 1, 1), scene::EAC_OFF, false},
	};
	for (const Case& c : cases)
		EXPECT_EQ(c.culled, smgr->isCulled(c.box, c.type));
	TestMeshNode* node = addNode(core::vector3df(3, 0, 0), scene::ESNRP_SOLID);
	node->setAutomaticCulling(scene::EAC_FRUSTUM_BOX_3);
	// Refreshes the absolute box at x=3, so isCulled does not test a stale box.
	node->updateAbsolutePosition(false);
	EXPECT_TRUE(smgr->isCulled(node)) << "the three-plane test includes plane 2";
}

TEST_F(RenderPassTest, NextRenderedNodeIsNullAfterTheLastEntry)
{
	struct Peeker : public TestMeshNode
	{
		using TestMeshNode::TestMeshNode;
		void render(void* value) override
		{
			TestMeshNode::render(value);
			// Starts at 1 rather than null, so a null found afterwards shows the call overwrote
			// it.
			void* nextValue = reinterpret_cast<void*>(1);
			s32 nextLayer = -1;
			nexts.push_back(SceneManager->getNextRenderedNode(&nextValue, &nextLayer));
			current.push_back(SceneManager->getCurrentRenderedNode());
			nextValues.push_back(nextValue);
		}
		std::vector<scene::ISceneNode*> nexts;
		std::vector<scene::ISceneNode*> current;
		std::vector<void*> nextValues;
	};
	// One vertex against two: a is drawn before b, so a sees b as its next node and b sees none.
	Peeker* a = new Peeker(smgr, smgr, 0, core::vector3df(), scene::ESNRP_SOLID, video::EMT_SOLID, 1);
	Peeker* b = new Peeker(smgr, smgr, 0, core::vector3df(), scene::ESNRP_SOLID, video::EMT_SOLID, 2);
	a->drop();
	b->drop();
	smgr->drawAll();
	ASSERT_EQ(1u, a->nexts.size());
	EXPECT_EQ(b, a->nexts[0]);
	EXPECT_EQ(a, a->current[0]);
	EXPECT_EQ(nullptr, b->nexts[0]);
	EXPECT_EQ(nullptr, b->nextValues[0]);
	// Outside drawing, there is no next node to report.
	EXPECT_EQ(nullptr, smgr->getNextRenderedNode());
}

TEST_F(RenderPassTest, SolidPassKeepsTheBatchAndZWriteFollowsTheParameter)
{
	addNode(core::vector3df(), scene::ESNRP_SOLID);
	// Set before drawAll, so this frame's z-write option follows the parameter.
	smgr->getParameters()->setAttribute("Allow_ZWrite_On_Transparent", true);
	smgr->drawAll();
	// One z-write call from the parameter, then keep-batch turned on and back off around the solid
	// pass.
	const std::vector<std::pair<u32, bool> > expected = {
		{video::EDO_TRANSPARENT_ZWRITE, true},
		{video::EDO_KEEP_BATCH_ON_UNBATCHABLE, true},
		{video::EDO_KEEP_BATCH_ON_UNBATCHABLE, false}};
	EXPECT_EQ(expected, driver->optionCalls);
}

TEST_F(RenderPassTest, DeletionQueueRemovesAfterDrawing)
{
	TestMeshNode* doomed = addNode(core::vector3df(), scene::ESNRP_SOLID);
	// The extra reference keeps the node alive after the manager removes it, so it can still be
	// inspected.
	doomed->addReference();
	smgr->addToDeletionQueue(doomed);
	// A null entry in the queue must not stop the real one from being removed.
	smgr->addToDeletionQueue(nullptr);
	smgr->drawAll();
	EXPECT_EQ(1u, doomed->renderValues.size()) << "drawn in the frame it was queued";
	EXPECT_EQ(nullptr, doomed->getParent());
	// Only the test's own reference is left, and the drop below releases it.
	EXPECT_EQ(1, doomed->getReferenceCount());
	doomed->drop();
}

TEST_F(RenderPassTest, UpdateAddsTimeOrReadsTheClock)
{
	struct TimeNode : public TestMeshNode
	{
		using TestMeshNode::TestMeshNode;
		void OnAnimate(u32 t) override { animated.push_back(t); }
		void OnUpdateTime(u32 t) override { timed.push_back(t); }
		std::vector<u32> animated, timed;
	};
	TimeNode* node = new TimeNode(smgr, smgr, 0, core::vector3df(), scene::ESNRP_SOLID);
	node->drop();
	// The root animates its children; the node records what it is given.
	smgr->update(16.0f, false);
	// A true flag calls OnUpdateTime with the running total: 16 + 16.5 = 32.5, received as 32.
	smgr->update(16.5f, true);
	EXPECT_EQ(std::vector<u32>{16}, node->animated);
	EXPECT_EQ(std::vector<u32>{32}, node->timed);
	os::Timer::setTime(5000);
	// With the timer set to 5000, a negative delta makes animation use the clock, which lands
	// within 50 of 5000.
	smgr->update(-123456.0f, false);
	ASSERT_EQ(2u, node->animated.size());
	EXPECT_NEAR(5000.0, node->animated[1], 50.0);
}

TEST_F(RenderPassTest, SetRenderPassReturnsThePreviousOne)
{
	// The first pass set is returned as none.
	EXPECT_EQ(scene::ESNRP_NONE, smgr->setSceneNodeRenderPass(scene::ESNRP_SOLID));
	EXPECT_EQ(scene::ESNRP_SOLID, smgr->setSceneNodeRenderPass(scene::ESNRP_NONE));
}

TEST_F(RenderPassTest, ShadowPassDrawsTheStencilShadowOnlyWhenUsed)
{
	struct ShadowDriver : public scenetest::RecordingDriver
	{
		// Records only the clear flag and the first color, which are all the test checks.
		void drawStencilShadow(bool clear, video::SColor a, video::SColor, video::SColor, video::SColor) override
		{
			calls.push_back(std::make_pair(clear, a));
		}
		std::vector<std::pair<bool, video::SColor> > calls;
	};
	ShadowDriver* shadowDriver = new ShadowDriver();
	scene::CSceneManager* manager = new scene::CSceneManager(shadowDriver, nullptr, nullptr);
	// With no shadow-pass node, the stencil shadow is never drawn.
	manager->drawAll();
	EXPECT_TRUE(shadowDriver->calls.empty());
	TestMeshNode* caster = new TestMeshNode(manager, manager, 0, core::vector3df(), scene::ESNRP_SHADOW);
	caster->drop();
	manager->drawAll();
	ASSERT_EQ(1u, shadowDriver->calls.size());
	EXPECT_TRUE(shadowDriver->calls[0].first);
	// One call that clears, with the first color alpha 150 and black.
	EXPECT_EQ(video::SColor(150, 0, 0, 0), shadowDriver->calls[0].second);
	// This manager has its own driver, so both are dropped here and the fixture's pair is left
	// alone.
	manager->drop();
	shadowDriver->drop();
}

TEST(SceneManagerWithoutDriver, DrawAllDoesNothing)
{
	// A manager with no driver.
	scene::CSceneManager* smgr = new scene::CSceneManager(nullptr, nullptr, nullptr);
	TestMeshNode* node = new TestMeshNode(smgr, smgr, 0, core::vector3df(), scene::ESNRP_SOLID);
	node->drop();
	smgr->drawAll();
	// With no driver, drawAll never reaches registration, and it writes no "drawn" counter either.
	EXPECT_FALSE(node->registeredAs);
	EXPECT_FALSE(smgr->getParameters()->existsAttribute("drawn"));
	smgr->drop();
}

TEST_F(RenderPassTest, GroupsThatHoldNothingToDrawAreSkippedUntilSomethingComesUnderThem)
{
	// A skeleton: bare group nodes three deep, under a node of a class derived from the group.
	scene::CEmptySceneNode* const root = new scene::CEmptySceneNode(smgr, smgr, 0);
	scene::CEmptySceneNode* const hip = new scene::CEmptySceneNode(root, smgr, 0);
	scene::CEmptySceneNode* const hand = new scene::CEmptySceneNode(hip, smgr, 0);
	DerivedGroup* const derived = new DerivedGroup(smgr, smgr);
	hand->drop();
	hip->drop();
	root->drop();
	derived->drop();
	// A chain of plain groups with nothing to draw counts as quiet, while the derived class does
	// not.
	EXPECT_TRUE(root->isQuietSubtree());
	EXPECT_FALSE(derived->isQuietSubtree());
	smgr->drawAll();
	// The derived group is still walked, once, even though it holds nothing.
	EXPECT_EQ(1, derived->registrations);

	// Something to draw in the hand: the whole chain above it is walked again, at once.
	TestMeshNode* const sword = new TestMeshNode(hand, smgr, 0, core::vector3df(), scene::ESNRP_SOLID);
	sword->drop();
	// Adding the sword clears the flag all the way up to root, not just on hand.
	EXPECT_FALSE(root->isQuietSubtree());
	EXPECT_FALSE(hip->isQuietSubtree());
	smgr->drawAll();
	EXPECT_TRUE(sword->registeredAs);
	EXPECT_EQ(1u, sword->renderValues.size());

	// Moved to the derived node and then dropped from it: the hand holds nothing again.
	derived->addChild(sword);
	// Moving the sword out of hand makes root's subtree quiet again at once.
	EXPECT_TRUE(root->isQuietSubtree());
	smgr->drawAll();
	// The sword is still drawn from its new place under the derived group.
	EXPECT_EQ(2u, sword->renderValues.size());
	derived->removeAll();
	smgr->drawAll();
	// Walked once in each of the four frames, including the one after its children were removed.
	EXPECT_EQ(4, derived->registrations);
	EXPECT_TRUE(root->isQuietSubtree());
}
