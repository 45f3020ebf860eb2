/*
 * Exercises the animator base class and the stock animators, mostly by calling animateNode
 * directly with chosen times on a bare node. PlainAnimator counts its bind and unbind calls and
 * records its own reference count during unbind, which shows the order in which a node releases an
 * animator. FakeTimeline stores the clip index and answers fixed numbers, so forwarding through
 * the animator can be seen. The stock tests compare positions, rotations and textures against
 * values worked out by hand, and round-trip attributes to check how zero times are clamped and how
 * the editor's extra spline point is handled. The collision tests build a one-quad floor in a real
 * manager and check the landing height and how the camera target follows the correction.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "../../video/VideoTestHelpers.h"
#include "../selectors/SceneTestDriver.h"
#include "CAttributes.h"
#include "CBillboardSceneNode.h"
#include "CCameraSceneNode.h"
#include "CEmptySceneNode.h"
#include "CMeshBuffer.h"
#include "CSceneManager.h"
#include "CSceneNodeAnimatorCollisionResponse.h"
#include "CSceneNodeAnimatorDelete.h"
#include "CSceneNodeAnimatorFlyCircle.h"
#include "CSceneNodeAnimatorFlyStraight.h"
#include "CSceneNodeAnimatorFollowSpline.h"
#include "CSceneNodeAnimatorRotation.h"
#include "CSceneNodeAnimatorTexture.h"
#include "CTriangleSelector.h"
#include "SMesh.h"

using namespace zad;
using scenetest::SceneTestDriver;

namespace
{
struct PlainAnimator : public scene::ISceneNodeAnimator
{
	void animateNode(scene::ISceneNode*, u32) override {}
	scene::ISceneNodeAnimator* createClone() override { return new PlainAnimator(); }
	void onBind(scene::ISceneNode* node) override
	{
		++Binds;
		Bound = node;
	}
	void onUnbind(scene::ISceneNode* node) override
	{
		++Unbinds;
		Unbound = node;
		// Taken during onUnbind, this count shows whether the node still holds its reference at
		// that moment.
		ReferencesAtUnbind = getReferenceCount();
	}
	int Binds = 0;
	int Unbinds = 0;
	scene::ISceneNode* Bound = nullptr;
	scene::ISceneNode* Unbound = nullptr;
	s32 ReferencesAtUnbind = 0;
};

struct FakeTimeline : public scene::ITimelineController
{
	void setClip(s32 index) override { Clip = index; }
	// The fixed answers 4 and 5 make it visible that the animator's clip calls reach the
	// controller.
	s32 setClip(const c8*) override { return 4; }
	s32 getClipIndex(const c8*) const override { return 5; }
	s32 getClipCount() const override { return 0; }
	s32 getClipStart(s32) const override { return 0; }
	s32 getClipEnd(s32) const override { return 0; }
	s32 getClipLength(s32) const override { return 0; }
	s32 getCurrentClipStart() const override { return 0; }
	s32 getCurrentClipEnd() const override { return 0; }
	s32 getCurrentClipLength() const override { return 0; }
	s32 getCurrentClipIndex() const override { return Clip; }
	const c8* getClipName(s32) const override { return nullptr; }
	void setLoop(bool) override {}
	void setRange(s32, s32) override {}
	s32 Clip = -1;
};

// A detached node with id -1 and one reference for the caller to drop.
scene::CEmptySceneNode* makeNode() { return new scene::CEmptySceneNode(-1); }
} // namespace

TEST(AnimatorBase, PlainAnimatorAnswersTheDefaults)
{
	PlainAnimator animator;
	SEvent event;
	EXPECT_FALSE(animator.isEventReceiverEnabled());
	EXPECT_FALSE(animator.OnEvent(event));
	EXPECT_EQ(animator.getType(), scene::ESNAT_UNKNOWN);
	EXPECT_EQ(animator.getLength(), 0);
	EXPECT_EQ(animator.getTimelineCtrl(), nullptr);
}

TEST(AnimatorBase, TimelineControllerIsHeldByOneReference)
{
	FakeTimeline* first = new FakeTimeline();
	FakeTimeline* second = new FakeTimeline();
	PlainAnimator* animator = new PlainAnimator();
	// The animator takes a reference, so first goes from 1 to 2.
	animator->setTimelineCtrl(first);
	EXPECT_EQ(first->getReferenceCount(), 2);
	animator->setAnimationClip(3);
	EXPECT_EQ(first->Clip, 3);
	EXPECT_EQ(animator->setAnimationClip("run"), 4);
	EXPECT_EQ(animator->getAnimationClipIndex("run"), 5);

	// Setting the one already held keeps it alive even as its only holder.
	first->drop();
	// Setting the controller that is already held must not release it first. first stays alive
	// with a count of 1, held only by the animator.
	animator->setTimelineCtrl(first);
	EXPECT_EQ(first->getReferenceCount(), 1);
	first->addReference();
	// Switching controllers releases first (2 to 1) and takes a reference to second (1 to 2).
	animator->setTimelineCtrl(second);
	EXPECT_EQ(first->getReferenceCount(), 1);
	EXPECT_EQ(second->getReferenceCount(), 2);
	animator->setTimelineCtrl(nullptr);
	EXPECT_EQ(second->getReferenceCount(), 1);
	// second is held again (count 2), and destroying the animator then releases it back to 1.
	animator->setTimelineCtrl(second);
	animator->drop();
	EXPECT_EQ(second->getReferenceCount(), 1);
	first->drop();
	second->drop();
}

TEST(AnimatorBase, NodeBindsAndUnbindsItsAnimators)
{
	scene::CEmptySceneNode* node = makeNode();
	PlainAnimator* animator = new PlainAnimator();
	node->addAnimator(animator);
	EXPECT_EQ(animator->Binds, 1);
	EXPECT_EQ(animator->Bound, node);
	node->removeAnimator(animator);
	EXPECT_EQ(animator->Unbinds, 1);
	EXPECT_EQ(animator->Unbound, node);
	// 2 means the test's reference plus the node's: the node calls onUnbind before releasing its
	// own reference.
	EXPECT_EQ(animator->ReferencesAtUnbind, 2);
	animator->drop();
	node->drop();
}

TEST(StockAnimators, RotationAddsItsQuaternionPerTenMilliseconds)
{
	scene::CEmptySceneNode* node = makeNode();
	// Started at 100 ms with X of 0.1 per step. At 120 ms, 20 ms have passed, which is two 10 ms
	// steps, so X becomes 0.2 and W stays 1.
	scene::CSceneNodeAnimatorRotation rotation(100, core::quaternion(0.1f, 0, 0, 0));
	rotation.animateNode(node, 120);
	EXPECT_FLOAT_EQ(node->getRotation().X, 0.2f);
	EXPECT_FLOAT_EQ(node->getRotation().W, 1.0f);
	// A second call at the same time adds nothing, because no further time has passed.
	rotation.animateNode(node, 120);
	EXPECT_FLOAT_EQ(node->getRotation().X, 0.2f);
	EXPECT_EQ(rotation.getType(), scene::ESNAT_ROTATION);
	node->drop();
}

TEST(StockAnimators, FlyCircleStartsOnTheFirstBasisVector)
{
	scene::CEmptySceneNode* node = makeNode();
	// Starts at 1000 ms with centre at the origin, radius 10, speed 0.001 and axis +y. At 1000 ms
	// no time has passed, so the node sits at (-10,0,0).
	scene::CSceneNodeAnimatorFlyCircle circle(1000, core::vector3df(0, 0, 0), 10.0f, 0.001f, core::vector3df(0, 1, 0));
	circle.animateNode(node, 1000);
	EXPECT_TRUE(node->getPosition().equals(core::vector3df(-10, 0, 0), 1e-4f));
	// 1571 ms at 0.001 gives an angle of 1.571, about a quarter turn, which brings the node to
	// (0,0,-10).
	circle.animateNode(node, 1000 + 1571);
	EXPECT_TRUE(node->getPosition().equals(core::vector3df(0, 0, -10), 0.01f));

	// Read back with a zero direction, the axis becomes (0, 1, 0) and the start time 0.
	io::CAttributes attributes;
	circle.serializeAttributes(&attributes);
	attributes.setAttribute("Direction", core::vector3df(0, 0, 0));
	// Built from different values, so matching the first circle proves that deserialization
	// replaced all of them.
	scene::CSceneNodeAnimatorFlyCircle copy(5, core::vector3df(9, 9, 9), 1.0f, 1.0f, core::vector3df(1, 0, 0));
	copy.deserializeAttributes(&attributes);
	copy.animateNode(node, 0);
	EXPECT_TRUE(node->getPosition().equals(core::vector3df(-10, 0, 0), 1e-4f));
	node->drop();
}

TEST(StockAnimators, FlyStraightRunsOnceOrLoops)
{
	scene::CEmptySceneNode* node = makeNode();
	struct Case
	{
		bool loop;
		u32 elapsed;
		core::vector3df expected;
	} cases[] = {{false, 500, {50, 0, 0}}, {false, 1000, {100, 0, 0}}, {false, 5000, {100, 0, 0}},
				 {true, 1000, {0, 0, 0}},  {true, 1250, {25, 0, 0}}};
	for (const Case& c : cases)
	{
		// A new animator for each case, so no state carries over between cases.
		scene::CSceneNodeAnimatorFlyStraight fly(core::vector3df(0, 0, 0), core::vector3df(100, 0, 0), 1000, c.loop, 200);
		fly.animateNode(node, 200 + c.elapsed);
		EXPECT_TRUE(node->getPosition().equals(c.expected, 1e-3f)) << c.loop << " " << c.elapsed;
	}
	node->drop();
}

TEST(StockAnimators, LoopingWayOfZeroTimeFromAttributesIsClamped)
{
	scene::CEmptySceneNode* node = makeNode();
	io::CAttributes attributes;
	attributes.addVector3d("Start", core::vector3df(0, 0, 0));
	attributes.addVector3d("End", core::vector3df(10, 0, 0));
	attributes.addInt("TimeForWay", 0);
	attributes.addBool("Loop", true);
	scene::CSceneNodeAnimatorFlyStraight fly(core::vector3df(), core::vector3df(1, 0, 0), 100, false, 0);
	fly.deserializeAttributes(&attributes);
	// A way time of 0 read from attributes is raised to 1, so the looping positions checked below
	// stay finite for every time tried.
	EXPECT_EQ(fly.getTimeForWay(), 1u);
	for (u32 t : {0u, 1u, 7u, 123456u})
	{
		fly.animateNode(node, t);
		EXPECT_TRUE(std::isfinite(node->getPosition().X)) << t;
	}
	// The constructor raises a zero way time to 1 in the same way.
	scene::CSceneNodeAnimatorFlyStraight built(core::vector3df(), core::vector3df(1, 0, 0), 0, true, 0);
	EXPECT_EQ(built.getTimeForWay(), 1u);
	node->drop();
}

TEST(StockAnimators, FollowSplinePassesThroughItsPointsAndCloses)
{
	scene::CEmptySceneNode* node = makeNode();
	core::array<core::vector3df> points;
	for (f32 x : {0.0f, 10.0f, 20.0f, 30.0f})
		points.push_back(core::vector3df(x, 0, 0));
	// Four points on the x axis, one second per point at speed 1, and tightness 0.5.
	scene::CSceneNodeAnimatorFollowSpline spline(0, points, 1.0f, 0.5f);
	// At 1000 ms the node sits on the second point, (10,0,0).
	spline.animateNode(node, 1000);
	EXPECT_TRUE(node->getPosition().equals(core::vector3df(10, 0, 0), 1e-4f));
	// Halfway between 10 and 20, the curve is expected within 0.5 of x=15.
	spline.animateNode(node, 1500);
	EXPECT_NEAR(node->getPosition().X, 15.0f, 0.5f);
	// At 3500 ms the node is between the last point and the first, so x lies strictly inside
	// 0..30: the spline closes back to its start.
	spline.animateNode(node, 3500);
	EXPECT_GT(node->getPosition().X, 0.0f);
	EXPECT_LT(node->getPosition().X, 30.0f);
	// Four points take four seconds, so at 4000 ms the node is back on the first point.
	spline.animateNode(node, 4000);
	EXPECT_TRUE(node->getPosition().equals(core::vector3df(0, 0, 0), 1e-4f));
	node->drop();
}

TEST(StockAnimators, SplineEditorPointIsWrittenAndTakenBackWithFlagTwo)
{
	core::array<core::vector3df> points;
	for (const core::vector3df& p : {core::vector3df(1, 0, 0), core::vector3df(2, 0, 0), core::vector3df(3, 0, 0)})
		points.push_back(p);
	scene::CSceneNodeAnimatorFollowSpline spline(0, points, 2.0f, 0.25f);
	// The flag value 2 selects the editor behaviour for the spline.
	io::SAttributeReadWriteOptions editor = {2, nullptr};
	io::CAttributes attributes;
	// With three points, the editor write adds a fourth entry, "Point4", and no "Point5".
	spline.serializeAttributes(&attributes, &editor);
	EXPECT_TRUE(attributes.existsAttribute("Point4"));
	EXPECT_FALSE(attributes.existsAttribute("Point5"));

	scene::CSceneNodeAnimatorFollowSpline copy(0, core::array<core::vector3df>(), 1.0f, 1.0f);
	// A read without the flag keeps the extra point, giving 4. A read with the flag drops it
	// again, giving 3 with the last real point intact.
	copy.deserializeAttributes(&attributes);
	EXPECT_EQ(copy.getPoints().size(), 4u);
	copy.deserializeAttributes(&attributes, &editor);
	EXPECT_EQ(copy.getPoints().size(), 3u);
	EXPECT_EQ(copy.getPoints()[2], core::vector3df(3, 0, 0));
}

TEST(StockAnimators, TextureStepsThroughFramesAndKeepsTheLast)
{
	std::vector<videotest::FakeTexture*> owned;
	core::array<video::ITexture*> textures;
	for (const c8* name : {"a", "b", "c", "d"})
	{
		owned.push_back(new videotest::FakeTexture(name));
		textures.push_back(owned.back());
	}
	scene::CBillboardSceneNode* node = new scene::CBillboardSceneNode(-1, core::vector3df(), core::dimension2df(1, 1));
	{
		// 250 ms per frame, no looping, starting at 1000 ms. The animator takes a reference to
		// each texture, so the count is 2.
		scene::CSceneNodeAnimatorTexture animator(textures, 250, false, 1000);
		EXPECT_EQ(owned[0]->getReferenceCount(), 2);
		const struct
		{
			u32 time;
			u32 frame;
		} cases[] = {{1000, 0}, {1249, 0}, {1250, 1}, {1750, 3}, {1999, 3}, {2000, 3}, {9000, 3}};
		for (const auto& c : cases)
		{
			animator.animateNode(node, c.time);
			EXPECT_EQ(node->getMaterial(0).getTexture(0), owned[c.frame]) << c.time;
		}
		scene::CSceneNodeAnimatorTexture looping(textures, 250, true, 1000);
		// When looping, 1100 ms / 250 = 4.4, which is frame 4, and 4 mod 4 = 0, so the first
		// texture returns.
		looping.animateNode(node, 2100);
		EXPECT_EQ(node->getMaterial(0).getTexture(0), owned[0]);
	}
	node->drop();
	// Both animators have left scope and the node has been dropped, so each texture is back to the
	// test's single reference.
	EXPECT_EQ(owned[0]->getReferenceCount(), 1);
	for (videotest::FakeTexture* t : owned)
		t->drop();
}

TEST(StockAnimators, TextureFrameTimeOfZeroFromAttributesIsClamped)
{
	io::CAttributes attributes;
	attributes.addInt("TimePerFrame", 0);
	attributes.addBool("Loop", true);
	attributes.addTexture("Texture1", nullptr);
	core::array<video::ITexture*> none;
	// A frame time of 0 is raised to 1 by the constructor, and again when read from attributes.
	scene::CSceneNodeAnimatorTexture animator(none, 0, true, 0);
	EXPECT_EQ(animator.getTimePerFrame(), 1);
	animator.deserializeAttributes(&attributes);
	EXPECT_EQ(animator.getTimePerFrame(), 1);
	// The null "Texture1" entry is not counted, so the animator still has no textures. It is then
	// run on a node with this empty list.
	EXPECT_EQ(animator.getTextureCount(), 0u);
	scene::CEmptySceneNode* node = makeNode();
	animator.animateNode(node, 500);
	node->drop();
}

TEST(StockAnimators, DeleteQueuesTheNodeAfterItsTimeUnlessInTheEditor)
{
	SceneTestDriver* driver = new SceneTestDriver();
	scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
	scene::ISceneNode* node = smgr->addEmptySceneNode(nullptr, -1);
	// The extra reference keeps the node alive after the manager deletes it, so getParent can
	// still be checked. It is dropped at the end.
	node->addReference();
	scene::CSceneNodeAnimatorDelete animator(smgr, 5000);
	// At exactly 5000 ms the node is not queued and is still under the manager after the deletion
	// list is cleared.
	animator.animateNode(node, 5000);
	smgr->clearDeletionList();
	EXPECT_EQ(node->getParent(), smgr);

	smgr->getParameters()->setAttribute("ZAD_Editor", true);
	// Past the time but with ZAD_Editor set, the node is still kept.
	animator.animateNode(node, 5001);
	smgr->clearDeletionList();
	EXPECT_EQ(node->getParent(), smgr);

	smgr->getParameters()->setAttribute("ZAD_Editor", false);
	// With the editor flag off, 5001 ms queues the node. Clearing the list detaches it, leaving a
	// null parent.
	animator.animateNode(node, 5001);
	smgr->clearDeletionList();
	EXPECT_EQ(node->getParent(), nullptr);
	node->drop();
	smgr->drop();
	driver->drop();
}

TEST(CollisionResponse, GravityIsKeptPerMillisecond)
{
	scene::CSceneNodeAnimatorCollisionResponse animator(nullptr, nullptr, nullptr, core::vector3df(30, 60, 30),
														core::vector3df(0, -100, 0), core::vector3df(), 0.0005f);
	// The constructor stores gravity per millisecond, so -100 / 1000 = -0.1, and attributes carry
	// that same value. setGravity stores its argument unchanged.
	EXPECT_EQ(animator.getGravity(), core::vector3df(0, -0.1f, 0));
	io::CAttributes attributes;
	animator.serializeAttributes(&attributes);
	EXPECT_EQ(attributes.getAttributeAsVector3d("Gravity"), core::vector3df(0, -0.1f, 0));
	animator.setGravity(core::vector3df(0, -100, 0));
	EXPECT_EQ(animator.getGravity(), core::vector3df(0, -100, 0));
	EXPECT_FALSE(animator.isFalling());
	EXPECT_EQ(animator.getType(), scene::ESNAT_COLLISION_RESPONSE);
}

TEST(CollisionResponse, NodeLandsOnTheFloorAndCameraTargetMovesWithIt)
{
	SceneTestDriver* driver = new SceneTestDriver();
	scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
	// A floor at y = 0 facing up (+y), the world of the animator.
	scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
	for (const core::vector3df& p : {core::vector3df(-100, 0, -100), core::vector3df(-100, 0, 100),
									 core::vector3df(100, 0, 100), core::vector3df(100, 0, -100)})
		buffer->Vertices.push_back(video::S3DVertex(p, core::vector3df(0, 1, 0), video::SColor(0xFFFFFFFF),
													core::vector2df()));
	// Two triangles (0,1,2) and (0,2,3) cover the square from -100 to 100 in x and z.
	for (u16 i : {0, 1, 2, 0, 2, 3})
		buffer->Indices.push_back(i);
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	scene::ITriangleSelector* world = smgr->createTriangleSelector(mesh, smgr->getRootSceneNode());

	scene::ICameraSceneNode* camera =
		smgr->addCameraSceneNode(nullptr, core::vector3df(0, 3, 0), core::vector3df(0, 3, 100), -1);
	scene::ISceneNodeAnimator* animator = smgr->createCollisionResponseAnimator(
		world, camera, core::vector3df(1, 1, 1), core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), 0.0005f);
	camera->addAnimator(animator);

	// The node is pushed 5 down within one frame: the collision keeps it just above the floor,
	// and the target moves by the same correction.
	camera->setPosition(core::vector3df(0, -2, 0));
	animator->animateNode(camera, 1000);
	EXPECT_NEAR(camera->getPosition().Y, 1.0005f, 1e-4f);
	// Correction = where the collision put it - where it was - the wanted move = 1.0005 - 3 + 5.
	EXPECT_NEAR(camera->getTarget().Y, 3.0f + 3.0005f, 1e-3f);
	// Only the vertical part of the target moves; Z stays at 100.
	EXPECT_EQ(camera->getTarget().Z, 100.0f);

	// A call with another node only binds the animator to it.
	scene::ISceneNode* other = smgr->addEmptySceneNode(nullptr, -1);
	other->setPosition(core::vector3df(0, -50, 0));
	// The first call with another node leaves its position as set, at y=-50.
	animator->animateNode(other, 2000);
	EXPECT_EQ(other->getPosition(), core::vector3df(0, -50, 0));
	// 40 ms later, with zero gravity and no move asked for, the node stays at y=-50.
	animator->animateNode(other, 2040);
	EXPECT_NEAR(other->getPosition().Y, -50.0f, 1e-4f);

	animator->drop();
	world->drop();
	mesh->drop();
	smgr->drop();
	driver->drop();
}
