// The animated mesh node over a key-frame mesh: frame numbers from the animation time, loop
// ranges, one-shot play with its end callback, the current frame drawn, attributes, copies and
// the shadow child; and the particle emitter that follows such a node.
#include <gtest/gtest.h>

#include "CAnimatedMeshSceneNode.h"
#include "CAttributes.h"
#include "CParticleMeshEmitter.h"
#include "CParticleSystemSceneNode.h"
#include "CShadowVolumeSceneNode.h"
#include "IMeshCache.h"
#include "NodeTestSupport.h"
#include "SAnimatedMesh.h"
#include "os.h"

using namespace zad;
using namespace nodetest;

namespace
{
// Tests set the timer to this value before building a node and then pass kStart plus the elapsed
// milliseconds to buildFrameNr, so the elapsed time is measured from the node's creation.
const u32 kStart = 5000;

//! Ten frames of one triangle each, frame f lifted to height f.
scene::SAnimatedMesh* tenFrames()
{
	// The caller receives the reference from new and must drop it once the node or scene has been
	// given the mesh.
	scene::SAnimatedMesh* animated = new scene::SAnimatedMesh();
	for (u32 f = 0; f < 10; ++f)
	{
		// Each frame gets its own buffer, so lifting one frame's vertices leaves the others at
		// their own height.
		scene::SMeshBuffer* mb = triangleBuffer(video::EMT_SOLID, 0.0f);
		for (u32 v = 0; v < mb->Vertices.size(); ++v)
			mb->Vertices[v].Pos.Y += static_cast<f32>(f);
		// The box must be recalculated after the lift, because the mesh's box is copied from this
		// buffer's box below; without it frame f would keep frame 0's box, and the debug-box check
		// in DrawsTheFrameOfTheAnimationTime would fail.
		mb->recalculateBoundingBox();
		scene::SMesh* mesh = new scene::SMesh();
		mesh->addMeshBuffer(mb);
		mb->drop();
		mesh->BoundingBox = mb->getBoundingBox();
		animated->addMesh(mesh);
		mesh->drop();
	}
	// This runs once after all ten frames are added, so the animated mesh's box spans heights 0 to
	// 9 plus the triangle.
	animated->recalculateBoundingBox();
	return animated;
}

// Counts end notifications. The test creates it with new, hands it to the node, and drops its own
// reference at the end.
class CountingCallback : public scene::IAnimationEndCallBack
{
public:
	void animationEnded(scene::IAnimatedMeshSceneNode*) override { ++calls; }
	s32 calls = 0;
};

// Sets the timer before constructing the node, so every buildFrameNr(kStart + t) in the tests
// means t milliseconds of play. The destructor drops the test's references, the node before the
// mesh.
struct AnimatedNode
{
	AnimatedNode()
	{
		os::Timer::setTime(kStart);
		mesh = tenFrames();
		node = new scene::CAnimatedMeshSceneNode(mesh, -1, core::vector3df(), core::quaternion(),
												 core::vector3df(1, 1, 1));
	}
	~AnimatedNode()
	{
		node->drop();
		mesh->drop();
	}
	scene::SAnimatedMesh* mesh;
	scene::CAnimatedMeshSceneNode* node;
};

// A negative framesPerSecond plays backward. elapsed is in milliseconds after kStart, frame is the
// expected frame number, and callbacks is the expected number of end notifications.
struct FrameCase
{
	const char* name;
	f32 framesPerSecond;
	bool looping;
	s32 begin, end;
	u32 elapsed;
	f32 frame;
	s32 callbacks;
};

class FrameNumbers : public testing::TestWithParam<FrameCase>
{
};

TEST_P(FrameNumbers, FollowTheElapsedTime)
{
	const FrameCase& c = GetParam();
	AnimatedNode a;
	CountingCallback* callback = new CountingCallback();
	a.node->setAnimationEndCallback(callback);
	a.node->setAnimationSpeed(c.framesPerSecond);
	a.node->setLoopMode(c.looping);
	a.node->setFrameLoop(c.begin, c.end);
	// The node starts at 25 frames per second with a loop of 0 to 9. For LoopAt100, 0.1 s × 25 =
	// 2.5 frames from frame 0, giving 2.5.
	EXPECT_NEAR(c.frame, a.node->buildFrameNr(kStart + c.elapsed), 1e-4f);
	EXPECT_EQ(c.callbacks, callback->calls);
	callback->drop();
}

// Worked cases: 370 ms is 9.25 frames, which wraps on the loop length 9 to 0.25. Backward at 100
// ms is 9 − 2.5 = 6.5. Once at 400 ms asks for 10, which is held at 9 with one callback. Swapped
// bounds 8,2 become 2..8, so 40 ms gives 2 + 1 = 3. Bounds −3,50 clamp to 0..9, so 40 ms gives 1.
INSTANTIATE_TEST_SUITE_P(
	Play, FrameNumbers,
	testing::Values(FrameCase{"LoopAt100", 25.0f, true, 0, 9, 100, 2.5f, 0},
					FrameCase{"LoopWrapsAt370", 25.0f, true, 0, 9, 370, 0.25f, 0},
					FrameCase{"BackwardStartsAtTheEnd", -25.0f, true, 0, 9, 0, 9.0f, 0},
					FrameCase{"BackwardAt100", -25.0f, true, 0, 9, 100, 6.5f, 0},
					FrameCase{"OnceStopsAtTheEnd", 25.0f, false, 0, 9, 400, 9.0f, 1},
					FrameCase{"OnceBeforeTheEnd", 25.0f, false, 0, 9, 300, 7.5f, 0},
					FrameCase{"OnceBackwardStopsAtTheStart", -25.0f, false, 0, 9, 400, 0.0f, 1},
					FrameCase{"SpeedZeroShowsTheStart", 0.0f, true, 3, 9, 1000, 3.0f, 0},
					FrameCase{"EqualBoundsShowTheStart", 25.0f, false, 4, 4, 1000, 4.0f, 0},
					FrameCase{"SwappedBounds", 25.0f, true, 8, 2, 40, 3.0f, 0},
					FrameCase{"BoundsClampedToTheMesh", 25.0f, true, -3, 50, 40, 1.0f, 0},
					// 9 frames in under a millisecond: no loop length to wrap in.
					FrameCase{"LoopShorterThanAMillisecond", 100000.0f, true, 0, 9, 7, 0.0f, 0}),
	[](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

TEST(AnimatedMeshNode, LoopRangeIsOrderedAndClamped)
{
	AnimatedNode a;
	// The swapped pair is stored in order, and out-of-range bounds clamp to the mesh's frames 0 to
	// 9.
	a.node->setFrameLoop(8, 2);
	EXPECT_EQ(2, a.node->getStartFrame());
	EXPECT_EQ(8, a.node->getEndFrame());
	a.node->setFrameLoop(-3, 50);
	EXPECT_EQ(0, a.node->getStartFrame());
	EXPECT_EQ(9, a.node->getEndFrame());
}

TEST(AnimatedMeshNode, CurrentFrameIsClampedAndPlayContinuesFromIt)
{
	AnimatedNode a;
	a.node->setFrameLoop(2, 8);
	// 20 lies past the loop end, so the current frame is held at 8.
	a.node->setCurrentFrame(20.0f);
	EXPECT_EQ(8.0f, a.node->getFrameNr());
	a.node->setCurrentFrame(4.0f);
	// 40 ms at 25 frames per second: one frame on.
	EXPECT_NEAR(5.0f, a.node->buildFrameNr(kStart + 40), 1e-4f);
}

TEST(AnimatedMeshNode, OneShotCallsBackAtEveryComputationPastTheEnd)
{
	AnimatedNode a;
	CountingCallback* callback = new CountingCallback();
	a.node->setAnimationEndCallback(callback);
	a.node->setLoopMode(false);
	// At the default 25 frames per second these times ask for 2.5, 9.5, 12.5 and 22.5 frames. The
	// last three are past frame 9, and each computation notifies once, giving 3.
	for (u32 t : {100u, 380u, 500u, 900u})
		a.node->buildFrameNr(kStart + t);
	EXPECT_EQ(3, callback->calls);
	// Clearing the callback releases the node's reference, so only the test's reference remains.
	a.node->setAnimationEndCallback(nullptr);
	EXPECT_EQ(1, callback->getReferenceCount());
	callback->drop();
}

TEST(AnimatedMeshNode, DrawsTheFrameOfTheAnimationTime)
{
	NodeScene s;
	scene::SAnimatedMesh* mesh = tenFrames();
	// The timer is set before the scene manager makes the node, so the animation clock starts at
	// kStart.
	os::Timer::setTime(kStart);
	scene::ISceneNode* node = s.smgr->addAnimatedMeshSceneNode(mesh);
	mesh->drop();
	ASSERT_NE(nullptr, node);
	EXPECT_EQ(scene::ESNT_ANIMATED_MESH, node->getType());
	node->OnAnimate(kStart + 120);
	// 120 ms at 25 frames per second is 3 frames, so mesh frame 3's buffer is expected at the
	// draw.
	EXPECT_NEAR(3.0f, static_cast<scene::IAnimatedMeshSceneNode*>(node)->getFrameNr(), 1e-4f);
	s.smgr->drawAll();
	ASSERT_EQ(1u, s.driver->draws.size());
	EXPECT_EQ(mesh->getMesh(3)->getMeshBuffer(0), s.driver->draws[0].buffer);
	node->setDebugDataVisible(1);
	// Clears the records of the first pass, so the box check sees only the draw with debug data
	// on.
	s.driver->clearNodeRecords();
	s.smgr->drawAll();
	ASSERT_EQ(1u, s.driver->boxes.size());
	EXPECT_EQ(mesh->getMesh(3)->getBoundingBox().MinEdge, s.driver->boxes[0].first.MinEdge);
}

TEST(AnimatedMeshNode, FactoryNodeWithoutMeshDrawsNothing)
{
	NodeScene s;
	// A node made by type name has no mesh; animating and drawing it must record no draw call.
	scene::ISceneNode* node = s.smgr->addSceneNode("animatedMesh");
	ASSERT_NE(nullptr, node);
	EXPECT_EQ(scene::ESNT_ANIMATED_MESH, node->getType());
	node->OnAnimate(100);
	s.smgr->drawAll();
	EXPECT_TRUE(s.driver->draws.empty());
}

TEST(AnimatedMeshNode, SpeedIsWrittenPerSecondAndKeptWhenMissing)
{
	AnimatedNode a;
	io::CAttributes* attributes = new io::CAttributes();
	a.node->serializeAttributes(attributes);
	EXPECT_FLOAT_EQ(25.0f, attributes->getAttributeAsFloat("FramesPerSecond"));
	attributes->setAttribute("FramesPerSecond", 50.0f);
	a.node->deserializeAttributes(attributes);
	a.node->setFrameLoop(0, 9);
	// At 50 frames per second, 40 ms is 2 frames.
	EXPECT_NEAR(2.0f, a.node->buildFrameNr(kStart + 40), 1e-4f);
	// Setting a null string removes the attribute, as the assertion below confirms.
	attributes->setAttribute("FramesPerSecond", static_cast<const c8*>(nullptr));
	ASSERT_FALSE(attributes->existsAttribute("FramesPerSecond"));
	// With the attribute missing, the node keeps 50 frames per second, so 40 ms is still 2 frames.
	a.node->deserializeAttributes(attributes);
	EXPECT_NEAR(2.0f, a.node->buildFrameNr(kStart + 40), 1e-4f);
	attributes->drop();
}

TEST(AnimatedMeshNode, CopyKeepsThePlayButNotTheCallbackOrTheShadow)
{
	AnimatedNode a;
	CountingCallback* callback = new CountingCallback();
	a.node->setAnimationEndCallback(callback);
	a.node->setAnimationSpeed(10.0f);
	a.node->setFrameLoop(2, 6);
	const s32 references = callback->getReferenceCount();
	scene::ISceneNode* copy = a.node->clone();
	// An unchanged count shows the copy took no reference to the callback.
	EXPECT_EQ(references, callback->getReferenceCount());
	scene::CAnimatedMeshSceneNode* c = static_cast<scene::CAnimatedMeshSceneNode*>(copy);
	EXPECT_EQ(2, c->getStartFrame());
	EXPECT_EQ(6, c->getEndFrame());
	EXPECT_EQ(a.mesh, c->getMesh());
	// At the same time the copy computes the same frame, so it shares speed, loop and start time.
	EXPECT_NEAR(a.node->buildFrameNr(kStart + 100), c->buildFrameNr(kStart + 100), 1e-5f);
	copy->drop();
	callback->drop();
}

//! The recording driver with a stencil buffer.
class StencilDriver : public NodeRecordingDriver
{
public:
	bool queryFeature(video::E_VIDEO_DRIVER_FEATURE feature) const override { return static_cast<s32>(feature) == 6; }
};

TEST(AnimatedMeshNode, ShadowOnlyWithAStencilBufferAndOnlyOnce)
{
	NodeScene s;
	scene::SAnimatedMesh* mesh = tenFrames();
	scene::IAnimatedMeshSceneNode* node =
		static_cast<scene::IAnimatedMeshSceneNode*>(s.smgr->addAnimatedMeshSceneNode(mesh));
	// The plain recording driver of NodeScene gets no shadow volume.
	EXPECT_EQ(nullptr, node->addShadowVolumeSceneNode());

	StencilDriver* stencil = new StencilDriver();
	// A second scene manager over the stencil driver shares the same mesh with the first node.
	scene::ISceneManager* smgr = new scene::CSceneManager(stencil, nullptr, nullptr);
	scene::ISceneNode* lit = smgr->addAnimatedMeshSceneNode(mesh);
	scene::IAnimatedMeshSceneNode* litNode = static_cast<scene::IAnimatedMeshSceneNode*>(lit);
	scene::IShadowVolumeSceneNode* shadow = litNode->addShadowVolumeSceneNode();
	ASSERT_NE(nullptr, shadow);
	EXPECT_EQ(lit, shadow->getParent());
	scenetest::LogCapture log;
	EXPECT_EQ(nullptr, litNode->addShadowVolumeSceneNode());
	EXPECT_TRUE(log.contains("This node already has a shadow."));
	// After the shadow child is removed, a new shadow may be added again.
	EXPECT_TRUE(lit->removeChild(shadow));
	EXPECT_TRUE(lit->getChildren().empty());
	EXPECT_NE(nullptr, litNode->addShadowVolumeSceneNode());
	smgr->drop();
	stencil->drop();
	mesh->drop();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// The animated-mesh particle emitter
namespace
{
// On the one-triangle frames, the tests expect three particles from each emitt call, one at each
// vertex of the shown frame.
scene::CParticleAnimatedMeshSceneNodeEmitter* everyVertexEmitter(scene::IAnimatedMeshSceneNode* node)
{
	const video::SColor white(255, 255, 255, 255);
	return new scene::CParticleAnimatedMeshSceneNodeEmitter(node, false, core::vector3df(0, 1, 0), 1.0f, -1, true, 10,
															 10, white, white, 100, 100, 0);
}

TEST(AnimatedMeshEmitter, SamplesTheFrameTheNodeShows)
{
	AnimatedNode a;
	a.node->setCurrentFrame(7.7f);
	scene::CParticleAnimatedMeshSceneNodeEmitter* e = everyVertexEmitter(a.node);
	scene::SParticle* out = nullptr;
	ASSERT_EQ(3, e->emitt(120, 120, out));
	// Frame 7 (rounded down): the triangle lifted by 7.
	EXPECT_EQ(core::vector3df(0, 7, 0), out[0].position);
	// The third vertex sits one unit above the first, so on frame 7 it is at height 8.
	EXPECT_EQ(core::vector3df(0, 8, 0), out[2].position);
	e->drop();
}

TEST(AnimatedMeshEmitter, HoldsTheNodeAndTheMeshItShowedWhenSet)
{
	AnimatedNode a;
	scene::CParticleAnimatedMeshSceneNodeEmitter* e = everyVertexEmitter(a.node);
	// The emitter holds its own reference to the node.
	EXPECT_EQ(2, a.node->getReferenceCount());
	// The node moves on to a mesh of one frame; the emitter keeps sampling the first one.
	scene::SAnimatedMesh* other = new scene::SAnimatedMesh();
	scene::SMesh* single = new scene::SMesh();
	other->addMesh(single);
	single->drop();
	a.node->setMesh(other);
	other->drop();
	// The new mesh has only frame 0, so the loop is narrowed to it.
	a.node->setFrameLoop(0, 0);
	scene::SParticle* out = nullptr;
	EXPECT_EQ(3, e->emitt(120, 120, out));
	e->drop();
	// Dropping the emitter releases its reference to the node.
	EXPECT_EQ(1, a.node->getReferenceCount());
}

TEST(AnimatedMeshEmitter, CopiedParticleSystemFollowsACopyOfTheNode)
{
	NodeScene s;
	AnimatedNode a;
	scene::CParticleSystemSceneNode* system =
		static_cast<scene::CParticleSystemSceneNode*>(s.smgr->addParticleSystemSceneNode(false));
	scene::IParticleEmitter* e = system->createAnimatedMeshSceneNodeEmitter(
		a.node, true, core::vector3df(0, 1, 0), 2.0f, 0, false, 3, 7, video::SColor(1, 2, 3, 4),
		video::SColor(5, 6, 7, 8), 10, 20, 5);
	system->setEmitter(e);
	e->drop();
	scene::ISceneNode* copy = system->clone();
	scene::IParticleEmitter* copied = static_cast<scene::CParticleSystemSceneNode*>(copy)->getEmitter();
	ASSERT_NE(nullptr, copied);
	ASSERT_EQ(scene::EPET_ANIMATED_MESH, copied->getType());
	scene::IParticleAnimatedMeshSceneNodeEmitter* c = static_cast<scene::IParticleAnimatedMeshSceneNodeEmitter*>(copied);
	ASSERT_NE(nullptr, c->getAnimatedMeshSceneNode());
	// The copied emitter follows a different node, held only by that emitter (count 1). It keeps
	// the normal-direction settings and the maximum of 7 particles per second.
	EXPECT_NE(a.node, c->getAnimatedMeshSceneNode());
	EXPECT_EQ(1, c->getAnimatedMeshSceneNode()->getReferenceCount());
	EXPECT_TRUE(c->isUsingNormalDirection());
	EXPECT_EQ(2.0f, c->getNormalDirectionModifier());
	EXPECT_EQ(7u, c->getMaxParticlesPerSecond());
	copy->drop();
}
} // namespace
