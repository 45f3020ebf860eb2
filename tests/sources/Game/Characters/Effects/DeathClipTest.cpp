// A killed monster plays its death clip through the application's animation manager: the
// animation rows' clips become one shared set on the monster's ".bdae" scene, the death clip
// runs on the scene's set animator, its end (reported by the clip's timeline) leads to the
// despawn clip, and the monster is gone once that clip has ended.
#include "ActorTestSupport.h"
#include "AnimManager.h"
#include "AppPath.h"
#include "AssetTestSupport.h"
#include "CAnimationSet.h"
#include "ISceneNode.h"
#include "ITimelineController.h"
#include "LevelHarness.h"
#include "MonsterLevel.h"
#include "ObjectManager.h"

#include <cstring>
#include <memory>

using namespace actortest;
using namespace zad;

namespace
{
// Animation dictionary rows of the fixture libraries.
const int k_deathClipRow = 0;	// walk.bdae: 1000 ms
const int k_despawnClipRow = 1; // hit.bdae: 600 ms

class DeathClip : public ActorTables
{
protected:
	void SetUp() override
	{
		std::memcpy(m_savedPath, g_appPath, sizeof(m_savedPath));
		const std::string root = std::string(ZAD_ASSET_FIXTURES) + "/";
		std::strncpy(g_appPath, root.c_str(), sizeof(g_appPath) - 1);
		ActorTables::SetUp();
		Arrays::AnimTable::members[R_DEATH].steps[0].clip = k_deathClipRow;
		Arrays::AnimTable::members[R_DESPAWN].steps[0].clip = k_despawnClipRow;
		SetUpMonsterRows();
		m_level = OpenMonsterLevel();
	}
	void TearDown() override
	{
		m_level.reset();
		PropertyMap::DestroyPropertyMaps();
		m_anims.flush();
		ActorTables::TearDown();
		std::memcpy(g_appPath, m_savedPath, sizeof(m_savedPath));
	}
	collada::CSceneNodeAnimatorSet* setAnimator(scene::ISceneNode* node)
	{
		if (!node || node->getAnimators().empty())
			return nullptr;
		return dynamic_cast<collada::CSceneNodeAnimatorSet*>(*node->getAnimators().begin());
	}

	char m_savedPath[256];
	assettest::AnimDictRows m_dict{{"walk.bdae", "hit.bdae"}};
	AnimManager m_anims;
	std::unique_ptr<levelharness::LevelHarness> m_level;
};
} // namespace

TEST_F(DeathClip, AKilledMonsterPlaysItsDeathClipAndIsGoneAfterItsDespawnClip)
{
	if (!m_level->sceneManager())
		GTEST_SKIP() << "no GL ES context";
	ASSERT_EQ(&m_anims, AnimManager::GetCurrent());
	ObjectHandle handle;
	Character* monster = SpawnMonster(*m_level, "door.bdae", handle);
	ASSERT_NE(monster, nullptr);
	ASSERT_NE(monster->GetRenderObject(), nullptr);
	scene::ISceneNode* node = monster->GetRenderObject()->GetNode();
	ASSERT_NE(node, nullptr) << "door.bdae did not load";
	m_level->step();

	// The set holds the two libraries the animation rows name; the monster's scene plays it.
	const int set = monster->GetCharUniqueAnimSetId();
	ASSERT_TRUE(m_anims.hasSet(set));
	const int deathClip = m_anims.getClipId(set, k_deathClipRow);
	const int despawnClip = m_anims.getClipId(set, k_despawnClipRow);
	ASSERT_NE(-1, deathClip);
	ASSERT_NE(-1, despawnClip);
	EXPECT_NE(deathClip, despawnClip);
	collada::CSceneNodeAnimatorSet* animator = setAnimator(node);
	ASSERT_NE(nullptr, animator);
	EXPECT_EQ(2, animator->getAnimationCount());

	monster->CTRL_Kill();
	ASSERT_TRUE(monster->SM_IsDead());
	EXPECT_EQ(R_DEATH, monster->ANIM_GetLevelEntry(0).row);
	EXPECT_EQ(deathClip, animator->getCurrentAnimation()) << "the death clip plays on the scene";

	// Scene time runs the clip to its end; its timeline reports the end to the animator.
	u32 sceneTime = 10000;
	for (int i = 0; i < 30; ++i, sceneTime += 100)
		node->OnAnimate(sceneTime);
	m_level->stepFrames(51); // the body goes, 2000 ms later the despawn starts
	ASSERT_EQ(CharStateMachine::CS_DESPAWN, monster->SM_GetState()) << "the death clip's end was reported";
	EXPECT_EQ(R_DESPAWN, monster->ANIM_GetLevelEntry(0).row);
	EXPECT_EQ(despawnClip, animator->getCurrentAnimation()) << "the despawn clip plays on the scene";
	EXPECT_TRUE(monster->GetRenderObject() && monster->GetRenderObject()->GetNode()) << "still shown";

	for (int i = 0; i < 20; ++i, sceneTime += 100)
		node->OnAnimate(sceneTime);
	m_level->stepFrames(3);
	EXPECT_EQ(nullptr, handle.GetObject()) << "gone once the despawn clip ended";
}
