// Animation sets: libraries compiled into one channel table with rest values, and the animator
// set that plays one library at a time on a scene.
#include <gtest/gtest.h>

#include "CAnimationSet.h"
#include "CColladaDatabase.h"
#include "CRootSceneNode.h"
#include "ColladaSpecialNodes.h"
#include "ColladaTestSupport.h"
#include "ISceneNode.h"

using namespace zad;
using namespace zad::collada;
using namespace colladatest;

class ColladaAnimationSets : public ColladaFixture
{
protected:
	void SetUp() override
	{
		ColladaFixture::SetUp();
		manager->setAutoUnload(false);
		set = new CAnimationSet();
	}
	void TearDown() override
	{
		set->drop();
		ColladaFixture::TearDown();
	}
	CAnimationSet* set = nullptr;
};

TEST_F(ColladaAnimationSets, RestValuesForChannelsALibraryDoesNotAnimate)
{
	EXPECT_EQ(0, set->addAnimationLibrary(CColladaDatabase("lib_a.bdae")));
	EXPECT_EQ(1, set->addAnimationLibrary(CColladaDatabase("lib_b.bdae")));
	EXPECT_EQ(2, set->addAnimationLibrary(CColladaDatabase("lib_b.bdae")));
	set->compile();
	ASSERT_EQ(2, set->getAnimatedTrackCount());
	EXPECT_STREQ("hand", set->getChannel(0).target());
	EXPECT_STREQ("hip", set->getChannel(1).target());
	// B does not animate the hand: its entry is the rest position of B's hand.
	const CAnimationSet::SEntry* const bHand = set->getBinding(2);
	EXPECT_EQ(CAnimationSet::SEntry::EREST, bHand->Kind);
	EXPECT_FLOAT_EQ(1.0f, static_cast<const f32*>(bHand->Value)[0]);
	EXPECT_EQ(CAnimationSet::SEntry::EANIMATED, set->getBinding(3)->Kind);
	EXPECT_EQ(1000, set->getAnimationEnd(0));
	EXPECT_EQ(600, set->getAnimationLength(1));
	// Compiling again finds the same channels.
	set->compile();
	EXPECT_EQ(2, set->getAnimatedTrackCount());
}

TEST_F(ColladaAnimationSets, ChannelsNoLibraryCanGiveAreRemovedOrKept)
{
	set->addAnimationLibrary(CColladaDatabase("lib_a.bdae"));
	set->addAnimationLibrary(CColladaDatabase("lib_c.bdae"));
	set->compile();
	// C has no hand node: the hand channel is gone for every library.
	ASSERT_EQ(1, set->getAnimatedTrackCount());
	EXPECT_STREQ("hip", set->getChannel(0).target());
	CAnimationSet* const keep = new CAnimationSet();
	keep->setMismatchBehavior(CAnimationSet::EMB_KEEP);
	keep->addAnimationLibrary(CColladaDatabase("lib_a.bdae"));
	keep->addAnimationLibrary(CColladaDatabase("lib_c.bdae"));
	keep->compile();
	ASSERT_EQ(2, keep->getAnimatedTrackCount());
	EXPECT_EQ(nullptr, keep->getBinding(2)->Value);
	keep->drop();
}

TEST_F(ColladaAnimationSets, AnimatorSetPlaysOneLibraryAtATime)
{
	set->addAnimationLibrary(CColladaDatabase("lib_a.bdae"));
	set->addAnimationLibrary(CColladaDatabase("lib_b.bdae"));
	set->compile();
	scene::ISceneNode* const root = CColladaDatabase::constructScene("lib_a.bdae", false, &CColladaDatabase::DefaultFactory);
	ASSERT_NE(nullptr, root);
	CSceneNodeAnimatorSet* const animator = new CSceneNodeAnimatorSet(set);
	root->addAnimator(animator);
	scene::ISceneNode* const hand = root->getSceneNodeFromUID("hand");
	scene::ISceneNode* const hip = root->getSceneNodeFromUID("hip");
	ASSERT_NE(nullptr, hand);
	// Library A: no clips, range 0..1000 of its first animation.
	EXPECT_EQ(1000, animator->getTimelineCtrl()->getCurrentClipEnd());
	animator->getTimelineCtrl()->jumpTo(0);
	animator->applyAnimationValues(0);
	animator->applyAnimationValues(500);
	EXPECT_FLOAT_EQ(5.0f, hand->getPosition().X);
	// The hip is not animated by A: A's rest rotation every frame.
	EXPECT_FLOAT_EQ(1.0f, hip->getRotation().W);
	// Library B: its clip, its events, the hand at B's rest position.
	animator->setCurrentAnimation(1);
	EXPECT_EQ(600, animator->getTimelineCtrl()->getCurrentClipEnd());
	EXPECT_NE(nullptr, animator->getEventsManager());
	EXPECT_STREQ("b", animator->getAnimationVisualSceneID(1));
	animator->getTimelineCtrl()->jumpTo(0);
	animator->applyAnimationValues(1000);
	animator->applyAnimationValues(1600);
	EXPECT_EQ(core::vector3df(1, 1, 1), hand->getPosition());
	EXPECT_NEAR(std::sin(core::PI / 4), hip->getRotation().Y, 1e-5f);
	// Back to A: no events manager any more.
	animator->setCurrentAnimation(0);
	EXPECT_EQ(nullptr, animator->getEventsManager());
	animator->drop();
	root->drop();
}

TEST_F(ColladaAnimationSets, LightColourRestValueIsConverted)
{
	set->addAnimationLibrary(CColladaDatabase("lib_d.bdae"));
	set->addAnimationLibrary(CColladaDatabase("lib_e.bdae"));
	set->compile();
	scene::ISceneNode* const root = CColladaDatabase::constructScene("lib_d.bdae", false, &CColladaDatabase::DefaultFactory);
	ASSERT_NE(nullptr, root);
	CSceneNodeAnimatorSet* const animator = new CSceneNodeAnimatorSet(set);
	root->addAnimator(animator);
	CRootSceneNode* const colladaRoot = dynamic_cast<CRootSceneNode*>(root);
	ASSERT_EQ(1u, colladaRoot->Lights.size());
	video::SColorf& colour = colladaRoot->Lights[0]->getLightData().DiffuseColor;
	colour.a = 0.25f;
	// Library E gives the light only its rest colour: four bytes turned into floats, alpha kept.
	animator->setCurrentAnimation(1);
	animator->applyAnimationValues(0);
	EXPECT_FLOAT_EQ(51.0f / 255.0f, colour.r);
	EXPECT_FLOAT_EQ(204.0f / 255.0f, colour.b);
	EXPECT_FLOAT_EQ(0.25f, colour.a);
	animator->computeAnimationValues(10);
	EXPECT_FLOAT_EQ(102.0f / 255.0f, colour.g);
	animator->drop();
	root->drop();
}
