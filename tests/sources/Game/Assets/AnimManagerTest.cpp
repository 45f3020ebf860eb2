// Animation sets over animation libraries written by the shared fixture writer: set and clip
// ids, the one-way compilation, the animator installed on a node and the clip controls.
#include <gtest/gtest.h>

#include "AnimManager.h"
#include "Arrays.h"
#include "AssetManager.h"
#include "AssetTestSupport.h"
#include "CAnimationSet.h"
#include "CEmptySceneNode.h"
#include "ITimelineController.h"

#include <string>
#include <vector>

using namespace zad;

namespace
{
// loadSet stores this as the timeline's end callback. The user pointer must point at an int, which
// this bumps once per call.
void recordEnd(scene::ITimelineController*, void* user)
{
	++*static_cast<int*>(user);
}

// loadSet stores this as the animator's event callback. Like recordEnd, it expects an int through
// the user pointer.
void recordEvent(const collada::STriggeredEvent&, void* user)
{
	++*static_cast<int*>(user);
}

class AnimSets : public ::testing::Test
{
protected:
	// Dictionary rows 0 to 3, in this order. The tests add animations by these indices, and row 3
	// is the one that never yields a clip.
	AnimSets() : rows({"walk.bdae", "hit.bdae", "idle.bdae", "missing.bdae"}) {}
	// Flushing drops every set and restarts automatic ids, so each test begins again at -2.
	void TearDown() override { manager.flush(); }

	assettest::Fixture fx;
	assettest::AnimDictRows rows;
	AnimManager manager;
};
} // namespace

TEST_F(AnimSets, AutomaticIdsCountDownFromMinusTwo)
{
	EXPECT_EQ(-2, manager.addToSet(0));
	EXPECT_EQ(-3, manager.addToSet(1));
	EXPECT_EQ(-4, manager.addToSet(2));
	EXPECT_TRUE(manager.hasSet(-3));
	manager.flush();
	EXPECT_FALSE(manager.hasSet(-3));
	// After the flush, the first automatic id is -2 again.
	EXPECT_EQ(-2, manager.addToSet(0));
	// Adding to set -1 makes a new automatic set.
	manager.addToSet(-1, 1);
	// -2 was taken by the line above, so the set made through -1 gets the next automatic id, -3.
	EXPECT_TRUE(manager.hasSet(-3));
}

TEST_F(AnimSets, ClipIdsAreLibraryIndicesOnceCompiled)
{
	manager.addToSet(7, 1);
	// Row 1 is added a second time; it still gets only one clip slot after compiling.
	manager.addToSet(7, 1);
	manager.addToSet(7, 0);
	// A set that is not compiled yet reports no clip ids.
	EXPECT_EQ(-1, manager.getClipId(7, 1));
	manager.compileSet(7);
	EXPECT_EQ(0, manager.getClipId(7, 1));
	// Clip ids follow the order of first addition: row 1 gets 0 and row 0 gets 1.
	EXPECT_EQ(1, manager.getClipId(7, 0));
	EXPECT_EQ(-1, manager.getClipId(7, 2));
	// Set 8 was never created, so it has no clips.
	EXPECT_EQ(-1, manager.getClipId(8, 1));
	// A compiled set takes no more animations.
	manager.addToSet(7, 2);
	EXPECT_EQ(-1, manager.getClipId(7, 2));
}

TEST_F(AnimSets, RowsOutOfTheDictionaryOrWithoutFileGiveNoClip)
{
	for (int row : {-1, 4, 100, 3})
		manager.addToSet(5, row);
	manager.addToSet(5, 2);
	manager.compileSet(5);
	EXPECT_EQ(-1, manager.getClipId(5, 3));
	// Row 2 got index 0, so none of the refused rows took a slot.
	EXPECT_EQ(0, manager.getClipId(5, 2));
}

TEST_F(AnimSets, LoadSetReplacesEveryAnimatorOfTheNode)
{
	scene::ISceneNode* node = AssetManager::GetAssetManager().loadSceneNode("door.bdae", nullptr, false, 0);
	ASSERT_NE(node, nullptr);
	// The door scene arrives with one animator of its own.
	ASSERT_EQ(1u, node->getAnimators().size());
	const int set = manager.addToSet(0);
	manager.addToSet(set, 1);
	manager.addToSet(set, 2);
	// An open set is refused.
	manager.loadSet(set, node, nullptr, nullptr, nullptr, nullptr);
	// The open set installed nothing, and the file's own animator is not counted.
	EXPECT_EQ(0, AnimManager::getNumAnim(node));
	manager.compileSet(set);
	int ends = 0;
	int events = 0;
	manager.loadSet(set, node, &recordEnd, &ends, &recordEvent, &events);
	// Still a single animator: the set animator replaced the file's own, it was not added beside
	// it.
	ASSERT_EQ(1u, node->getAnimators().size());
	EXPECT_EQ(3, AnimManager::getNumAnim(node));
	scene::ITimelineController* timeline = (*node->getAnimators().begin())->getTimelineCtrl();
	ASSERT_NE(timeline, nullptr);
	EXPECT_FALSE(timeline->getLoop());
	EXPECT_EQ(&recordEnd, timeline->Callback);
	EXPECT_EQ(&ends, timeline->CallbackUserData);
	const collada::ISceneNodeAnimator* animator = dynamic_cast<collada::ISceneNodeAnimator*>(*node->getAnimators().begin());
	ASSERT_NE(animator, nullptr);
	EXPECT_EQ(&recordEvent, animator->getEventsCallback());
	EXPECT_EQ(&events, animator->getEventsUserData());
	node->drop();
}

TEST_F(AnimSets, ClipsPlayFromTheirStartAndStopOnTheirEnd)
{
	scene::ISceneNode* node = AssetManager::GetAssetManager().loadSceneNode("door.bdae", nullptr, false, 0);
	ASSERT_NE(node, nullptr);
	const int set = manager.addToSet(0);
	manager.addToSet(set, 1);
	manager.compileSet(set);
	manager.loadSet(set, node, nullptr, nullptr, nullptr, nullptr);
	collada::CSceneNodeAnimatorSet* animator = dynamic_cast<collada::CSceneNodeAnimatorSet*>(*node->getAnimators().begin());
	ASSERT_NE(animator, nullptr);
	scene::ITimelineController* timeline = animator->getTimelineCtrl();

	// Row 0 came first in the set, so row 1 resolves to clip 1.
	AnimManager::playAnimClip(node, manager.getClipId(set, 1));
	EXPECT_EQ(1, animator->getCurrentAnimation());
	EXPECT_EQ(1.0f, timeline->getScale());
	EXPECT_EQ(timeline->getCurrentClipStart(), timeline->CurrentTime);
	// Row 1's clip spans 600 timeline units between its start and its end.
	EXPECT_EQ(600, timeline->getCurrentClipEnd() - timeline->getCurrentClipStart());

	AnimManager::stopAnimClip(node);
	// Stopping sets the scale to 0 and parks the time at the clip's end.
	EXPECT_EQ(0.0f, timeline->getScale());
	EXPECT_EQ(timeline->getCurrentClipEnd(), timeline->CurrentTime);
	AnimManager::setAnimScale(node, 2.5f);
	// The scale can still be set while the clip is stopped.
	EXPECT_EQ(2.5f, timeline->getScale());

	AnimManager::playAnimClip(node, 0);
	EXPECT_EQ(0, animator->getCurrentAnimation());
	// Playing a clip resets the scale to 1, undoing the 2.5 set above.
	EXPECT_EQ(1.0f, timeline->getScale());
	EXPECT_EQ(timeline->getCurrentClipStart(), timeline->CurrentTime);
	node->drop();
}

TEST_F(AnimSets, AnimRootIsLookedUpOnlyBelowAnimatedNodes)
{
	scene::CEmptySceneNode plain(-1);
	scene::CEmptySceneNode* root = new scene::CEmptySceneNode(-1);
	root->setName("root_character");
	plain.addChild(root);
	root->drop();
	// A root_character child is not found here, because plain has no animator.
	EXPECT_EQ(nullptr, AnimManager::getAnimRoot(&plain));
	EXPECT_EQ(0, AnimManager::getNumAnim(&plain));
	EXPECT_EQ(nullptr, AnimManager::getAnimRoot(nullptr));
	// Calls on a node without an animator, or on null, must simply return.
	AnimManager::playAnimClip(&plain, 0);
	AnimManager::stopAnimClip(nullptr);

	scene::ISceneNode* node = AssetManager::GetAssetManager().loadSceneNode("door.bdae", nullptr, false, 0);
	ASSERT_NE(node, nullptr);
	EXPECT_EQ(nullptr, AnimManager::getAnimRoot(node));
	scene::CEmptySceneNode* vavozi = new scene::CEmptySceneNode(-1);
	vavozi->setName("Root_Vavozi");
	node->addChild(vavozi);
	vavozi->drop();
	EXPECT_EQ(vavozi, AnimManager::getAnimRoot(node));
	scene::CEmptySceneNode* character = new scene::CEmptySceneNode(-1);
	character->setName("root_character");
	vavozi->addChild(character);
	character->drop();
	// Once both exist, the root_character node is returned, even though it lies one level deeper.
	EXPECT_EQ(character, AnimManager::getAnimRoot(node));
	// The file's own animator is not an animation-set animator.
	EXPECT_EQ(0, AnimManager::getNumAnim(node));
	plain.removeAll();
	node->drop();
}

TEST_F(AnimSets, DebugNamesOnlyExistingSets)
{
	manager.addToSet(3, 0);
	manager.DBG_setSetName(3, "hero");
	manager.DBG_setSetName(4, "nobody");
	// Naming a set that does not exist does not create it.
	EXPECT_FALSE(manager.hasSet(4));
	manager.DBG_dumpInfo();
}
