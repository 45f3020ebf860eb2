// The Collada animator of a file: construction of its tracks and events, binding by target id to
// nodes, lights, morphs, materials and images of a built scene, the frame's sampling, and the
// delivery of triggered events over forward steps and wraps.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAnimationSet.h"
#include "CColladaDatabase.h"
#include "CMaterial.h"
#include "CRootSceneNode.h"
#include "ColladaDeformableMeshes.h"
#include "ColladaImage.h"
#include "ColladaParticleNodes.h"
#include "ColladaSceneNodeAnimator.h"
#include "ColladaSpecialNodes.h"
#include "ColladaTestSupport.h"
#include "ITimelineController.h"

using namespace zad;
using namespace zad::collada;
using namespace colladatest;

namespace
{
struct SDelivery
{
	std::string name;
	s32 since;
};

void record(const STriggeredEvent& e, void* user)
{
	static_cast<std::vector<SDelivery>*>(user)->push_back(SDelivery{e.Name, e.Time});
}
} // namespace

class ColladaAnimator : public ColladaFixture
{
protected:
	void SetUp() override
	{
		ColladaFixture::SetUp();
		root = CColladaDatabase::constructScene("tracks.bdae", true, &CColladaDatabase::DefaultFactory);
		ASSERT_NE(nullptr, root);
		ASSERT_EQ(1u, root->getAnimators().size());
		animator = dynamic_cast<CSceneNodeAnimator*>(*root->getAnimators().begin());
		ASSERT_NE(nullptr, animator);
		colladaRoot = dynamic_cast<CRootSceneNode*>(root);
	}
	void TearDown() override
	{
		if (root)
			root->drop();
		ColladaFixture::TearDown();
	}
	s32 targetOf(const char* animationId)
	{
		for (s32 i = 0; i < animator->getTargetCount(); ++i)
			if (std::string(animator->getBinding(i).Track->getAnimation().id()) == animationId)
				return i;
		return -1;
	}
	scene::ISceneNode* root = nullptr;
	CRootSceneNode* colladaRoot = nullptr;
	CSceneNodeAnimator* animator = nullptr;
};

TEST_F(ColladaAnimator, TracksInFileOrderThenImageLists)
{
	// The key-less animation is skipped; the two image lists come last.
	const s32 count = animator->getTargetCount();
	EXPECT_EQ(colladaRoot->IRootSceneNode::getDatabase().getRoot().animations().size() - 1 + 2, count);
	EXPECT_EQ(15u, animator->getAnimationTrack(count - 2).type());
	EXPECT_STREQ("pos3", animator->getBinding(0).Track->getAnimation().id());
	EXPECT_EQ(15u, animator->getAnimationTrack(count - 1).type());
	EXPECT_NE(nullptr, animator->getEventsManager());
	EXPECT_EQ(2, animator->getTimelineCtrl()->getClipCount());
	// Key range: earliest first key, earliest last key; length the longest span.
	EXPECT_EQ(300, animator->getLength());
}

TEST_F(ColladaAnimator, BindsTargetsByKind)
{
	scene::ISceneNode* const n = root->getSceneNodeFromUID("n");
	ASSERT_NE(nullptr, n);
	EXPECT_EQ(&n->getPosition(), animator->getTarget(targetOf("pos3")));
	EXPECT_EQ(&n->getRotation(), animator->getTarget(targetOf("rot")));
	EXPECT_EQ(&n->getScale(), animator->getTarget(targetOf("scale")));
	EXPECT_EQ(n, animator->getTarget(targetOf("vis")));
	EXPECT_TRUE(n->isAnimated(scene::ESNAF_POSITION));
	EXPECT_EQ(&colladaRoot->Lights[0]->getLightData().DiffuseColor, animator->getTarget(targetOf("light")));
	EXPECT_EQ(&colladaRoot->Morphs[0]->Targets[1].Weight, animator->getTarget(targetOf("weight")));
	ASSERT_EQ(1u, colladaRoot->Materials.size());
	EXPECT_EQ(&colladaRoot->Materials[0]->getMaterial(), animator->getTarget(targetOf("diffuse")));
	// Targets whose objects are missing stay null: "h", "d", a material of another effect.
	EXPECT_EQ(nullptr, animator->getTarget(targetOf("pos3hold")));
	EXPECT_EQ(nullptr, animator->getTarget(targetOf("alpha")));
	EXPECT_EQ(nullptr, animator->getTarget(targetOf("float")));
	// An image list binds the image object's texture, built on first use.
	const s32 list = animator->getTargetCount() - 2;
	ASSERT_EQ(2u, colladaRoot->Images.size());
	EXPECT_EQ(&colladaRoot->Images[0]->Texture, animator->getTarget(list));
	EXPECT_STREQ("flip", colladaRoot->Images[0]->getUID());
}

TEST_F(ColladaAnimator, FramesWriteSamplesIntoTargets)
{
	scene::ISceneNode* const n = root->getSceneNodeFromUID("n");
	animator->getTimelineCtrl()->jumpTo(0);
	animator->applyAnimationValues(1000);
	animator->applyAnimationValues(1125);
	// Clip "idle" from 0: t = 125. pos3 is (2.5, 5, 7.5); the later posy binding sets y from its
	// last key; the scale holds its last key.
	EXPECT_FLOAT_EQ(2.5f, n->getPosition().X);
	EXPECT_FLOAT_EQ(3.0f, n->getPosition().Y);
	EXPECT_FLOAT_EQ(3.0f, n->getScale().X);
	EXPECT_TRUE(n->isVisible());
	EXPECT_FLOAT_EQ(1.0f, colladaRoot->Morphs[0]->Targets[1].Weight);
	// Material "mat" of effect "eff": the red member sets red 200 over the default (10,20,30,40),
	// after the whole-colour member wrote (0,0,255,255).
	const video::SColor diffuse = colladaRoot->Materials[0]->getMaterial().DiffuseColor;
	EXPECT_EQ(200u, diffuse.getRed());
	EXPECT_EQ(20u, diffuse.getGreen());
	EXPECT_EQ(40u, diffuse.getAlpha());
	// The image object shows the texture of the key at t = 125 (key 1).
	EXPECT_EQ(colladaRoot->IRootSceneNode::getDatabase().getResFile()->getTexture(1, 1), colladaRoot->Images[0]->Texture);
	// Compute puts object channels on through their typed setters only: the node stays whole.
	animator->computeAnimationValues(1250);
	EXPECT_EQ(250, animator->getTimelineCtrl()->CurrentTime);
	EXPECT_FALSE(n->isVisible());
	EXPECT_STREQ("n", n->getUID());
}

TEST_F(ColladaAnimator, EventsOverForwardStepsAndWraps)
{
	std::vector<SDelivery> got;
	animator->setEventsCallback(record, &got);
	scene::ITimelineController* const timeline = animator->getTimelineCtrl();
	timeline->setLoop(true);
	timeline->jumpTo(0);
	// Scene times 5000 (latch), 5375 (375), 5750 (750), 6125 (wraps to 125).
	animator->updateTime(5000);
	EXPECT_TRUE(got.empty());
	animator->updateTime(5375);
	ASSERT_EQ(1u, got.size());
	EXPECT_EQ("e0", got[0].name);
	EXPECT_EQ(375, got[0].since);
	animator->updateTime(5750);
	ASSERT_EQ(3u, got.size());
	EXPECT_EQ("e500a", got[1].name);
	EXPECT_EQ("e500b", got[2].name);
	EXPECT_EQ(250, got[2].since);
	animator->updateTime(6125);
	ASSERT_EQ(5u, got.size());
	EXPECT_EQ("e1000", got[3].name);
	EXPECT_EQ(125, got[3].since);
	EXPECT_EQ("e0", got[4].name);
	EXPECT_EQ(125, got[4].since);
	// An event on a reached time is delivered again by the next forward step.
	got.clear();
	timeline->jumpTo(250);
	animator->updateTime(7000);
	animator->updateTime(7250);
	animator->updateTime(7500);
	ASSERT_EQ(4u, got.size());
	EXPECT_EQ(0, got[0].since);
	EXPECT_EQ(250, got[2].since);
	// A second update at the same scene time moves nothing and delivers nothing.
	animator->updateTime(7500);
	EXPECT_EQ(4u, got.size());
}

TEST_F(ColladaAnimator, UnknownEventsAreLogged)
{
	LogCapture log;
	animator->getTimelineCtrl()->jumpTo(0);
	animator->updateTime(0);
	animator->updateTime(10);
	EXPECT_TRUE(log.contains("Warning - Event not handled : See collada::CSceneNodeAnimator::setEventsCallback"));
	EXPECT_TRUE(log.contains("e0"));
}

TEST_F(ColladaAnimator, DestroyedNodeClearsItsTargets)
{
	scene::ISceneNode* const n = root->getSceneNodeFromUID("n");
	const s32 pos = targetOf("pos3");
	ASSERT_NE(nullptr, animator->getTarget(pos));
	const s32 light = targetOf("light");
	ASSERT_NE(nullptr, animator->getTarget(light));
	n->remove();
	EXPECT_EQ(nullptr, animator->getTarget(pos));
	// The light and the morph's mesh node below the node went with it, and so did their targets.
	EXPECT_EQ(nullptr, animator->getTarget(light));
	EXPECT_EQ(nullptr, animator->getTarget(targetOf("weight")));
	animator->applyAnimationValues(100);
	// Binding the same root again binds once; forceBind rewrites every target.
	root->addAnimator(animator);
	EXPECT_EQ(2u, root->getAnimators().size());
	root->removeAnimator(animator);
}

TEST_F(ColladaAnimator, FilesWithNothingToAnimateGetNoAnimator)
{
	const CColladaDatabase world("world.bdae");
	EXPECT_EQ(nullptr, world.constructAnimator());
	scene::ISceneNode* const scene = world.constructScene(true);
	ASSERT_NE(nullptr, scene);
	EXPECT_EQ(0u, scene->getAnimators().size());
	scene->drop();
	CSceneNodeAnimator* const fromFile = CColladaDatabase::constructAnimator("lib_b.bdae");
	ASSERT_NE(nullptr, fromFile);
	EXPECT_EQ(1, fromFile->getTargetCount());
	fromFile->drop();
}

namespace
{
//! A particle system whose "BirthRate" is a plain float.
class ParameterParticles : public CParticleSystemSceneNode
{
public:
	using CParticleSystemSceneNode::CParticleSystemSceneNode;
	void* getParameter(const c8* name) override { return std::string(name) == "BirthRate" ? &BirthRate : nullptr; }
	f32 BirthRate = 0.0f;
};

class ParameterFactory : public CColladaFactory
{
public:
	CParticleSystemSceneNode* createParticleSystem(const CColladaDatabase& database, SEmitter emitter,
												   const res::vector<res::String>* forces, IRootSceneNode* root) override
	{
		return new ParameterParticles(database, emitter, forces, root);
	}
};
} // namespace

typedef ColladaFixture ColladaAnimatorParticles;

TEST_F(ColladaAnimatorParticles, ParticleChannelsBindByIdIgnoringCase)
{
	ParameterFactory factory;
	scene::ISceneNode* const root = CColladaDatabase::constructScene("full.bdae", true, &factory);
	ASSERT_NE(nullptr, root);
	CSceneNodeAnimator* const animator = dynamic_cast<CSceneNodeAnimator*>(*root->getAnimators().begin());
	ASSERT_NE(nullptr, animator);
	ParameterParticles* const particles =
		dynamic_cast<ParameterParticles*>(dynamic_cast<CRootSceneNode*>(root)->ParticleSystems[0]);
	ASSERT_NE(nullptr, particles);
	s32 birth = -1, other = -1;
	for (s32 i = 0; i < animator->getTargetCount(); ++i)
	{
		const std::string id = animator->getBinding(i).Track->getAnimation().id();
		birth = id == "birth" ? i : birth;
		other = id == "birth2" ? i : other;
	}
	EXPECT_EQ(&particles->BirthRate, animator->getTarget(birth));
	EXPECT_EQ(nullptr, animator->getTarget(other));
	animator->getTimelineCtrl()->jumpTo(0);
	animator->applyAnimationValues(0);
	animator->applyAnimationValues(50);
	EXPECT_FLOAT_EQ(2.0f, particles->BirthRate);
	root->drop();
}

typedef ColladaFixture ColladaAnimatorFiles;

TEST_F(ColladaAnimatorFiles, KeysOfOneAndThreeBytesGiveTheKeyRange)
{
	// 1000 keys 2 ms apart; their values take less room than four bytes a key.
	for (const char* file : {"keys1.bdae", "keys3.bdae"})
	{
		SCOPED_TRACE(file);
		const CColladaDatabase library(file);
		CSceneNodeAnimator* const animator = library.constructAnimator();
		ASSERT_NE(nullptr, animator);
		EXPECT_EQ(1998, animator->getLength());
		scene::ITimelineController* const timeline = animator->getTimelineCtrl();
		timeline->setLoop(false);
		timeline->jumpTo(0);
		animator->updateTime(10000);
		animator->updateTime(10500);
		EXPECT_EQ(500, timeline->CurrentTime) << "the timeline runs over the keys";
		animator->drop();
		CAnimationSet* const set = new CAnimationSet();
		EXPECT_EQ(0, set->addAnimationLibrary(library));
		EXPECT_EQ(1998, set->getAnimationLength(0));
		set->drop();
	}
}

TEST_F(ColladaAnimatorFiles, AnImageListOfTheLibraryHeldByNoImagePlaysWithoutATexture)
{
	const CColladaDatabase library("imagelist_lib.bdae");
	LogCapture log;
	CSceneNodeAnimator* const animator = library.constructAnimator();
	ASSERT_NE(nullptr, animator);
	ASSERT_EQ(1, animator->getTargetCount());
	EXPECT_EQ(15u, animator->getAnimationTrack(0).type());
	EXPECT_EQ(200, animator->getLength());
	video::ITexture* texture = reinterpret_cast<video::ITexture*>(&log);
	animator->getBinding(0).Track->getValue(150, &texture, false);
	EXPECT_EQ(nullptr, texture);
	EXPECT_FALSE(log.contains("skipped"));
	animator->drop();
}

TEST_F(ColladaAnimatorFiles, ANodeBoundThroughAnIdOfOtherCaseLetsItsTargetsGoWhenDestroyed)
{
	scene::ISceneNode* const root = CColladaDatabase::constructScene("case.bdae", true, &CColladaDatabase::DefaultFactory);
	ASSERT_NE(nullptr, root);
	ASSERT_EQ(1u, root->getAnimators().size());
	CSceneNodeAnimator* const animator = dynamic_cast<CSceneNodeAnimator*>(*root->getAnimators().begin());
	ASSERT_NE(nullptr, animator);
	scene::ISceneNode* const arm = root->getSceneNodeFromUID("Arm");
	ASSERT_NE(nullptr, arm);
	ASSERT_EQ(&arm->getPosition(), animator->getTarget(0)) << "channel \"arm\" binds node \"Arm\"";
	arm->remove();
	EXPECT_EQ(nullptr, animator->getTarget(0));
	// The next frames write nothing (the address sanitizer sees any write into the freed node).
	animator->getTimelineCtrl()->jumpTo(0);
	animator->applyAnimationValues(1000);
	animator->applyAnimationValues(1050);
	root->drop();
}
