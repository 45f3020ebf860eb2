// Render objects build and play animation sets through the application's animation manager:
// rows gathered into one set, compiled and installed on the object's node, clips played by
// dictionary row, stopped, and a set shared by a second object.
#include <gtest/gtest.h>

#include "AnimManager.h"
#include "AssetManager.h"
#include "AssetTestSupport.h"
#include "CAnimationSet.h"
#include "ITimelineController.h"
#include "PropertyMap.h"
#include "RenderObject.h"

using namespace zad;

namespace
{
scene::ISceneNode* loadThroughCache(const char* file, const char* node)
{
	return AssetManager::GetAssetManager().loadSceneNode(file, node, false, 0);
}

class RenderObjectAnims : public ::testing::Test
{
protected:
	RenderObjectAnims() : rows({"walk.bdae", "hit.bdae", "idle.bdae"}), m_loader(ColladaRenderObject::s_loader)
	{
		ColladaRenderObject::s_loader = &loadThroughCache;
	}
	~RenderObjectAnims() override
	{
		ColladaRenderObject::s_loader = m_loader;
		manager.flush();
	}

	collada::CSceneNodeAnimatorSet* setAnimator(RenderObject& render)
	{
		if (!render.GetNode() || render.GetNode()->getAnimators().empty())
			return nullptr;
		return dynamic_cast<collada::CSceneNodeAnimatorSet*>(*render.GetNode()->getAnimators().begin());
	}

	assettest::Fixture fx;
	assettest::AnimDictRows rows;
	AnimManager manager;
	ColladaRenderObject::SceneLoader m_loader;
};
} // namespace

TEST_F(RenderObjectAnims, RowsBecomeOneSetPlayedByRow)
{
	ASSERT_EQ(&manager, AnimManager::GetCurrent());
	ColladaRenderObject hero(nullptr, "door.bdae", "");
	ASSERT_NE(nullptr, hero.GetNode());
	hero.AddAnim(0);
	hero.AddAnim(2);
	EXPECT_EQ(-2, hero.GetAnimSetId());
	hero.LoadAnim(nullptr, nullptr, nullptr, nullptr);
	collada::CSceneNodeAnimatorSet* animator = setAnimator(hero);
	ASSERT_NE(nullptr, animator);
	EXPECT_EQ(2, animator->getAnimationCount());

	hero.PlayAnimClipFromFile(2);
	EXPECT_EQ(1, animator->getCurrentAnimation());
	// A row outside the set changes nothing.
	hero.PlayAnimClipFromFile(1);
	EXPECT_EQ(1, animator->getCurrentAnimation());
	hero.PlayAnimClip(0);
	EXPECT_EQ(0, animator->getCurrentAnimation());
	hero.StopAnimClip();
	scene::ITimelineController* timeline = animator->getTimelineCtrl();
	EXPECT_EQ(0.0f, timeline->getScale());
	EXPECT_EQ(timeline->getCurrentClipEnd(), timeline->CurrentTime);

	// A second object takes the same set once, by id.
	ColladaRenderObject twin(nullptr, "door.bdae", "");
	twin.SetAnim(hero.GetAnimSetId(), nullptr, nullptr, nullptr, nullptr);
	EXPECT_EQ(hero.GetAnimSetId(), twin.GetAnimSetId());
	ASSERT_NE(nullptr, setAnimator(twin));
	EXPECT_NE(animator, setAnimator(twin));
	twin.SetAnim(-7, nullptr, nullptr, nullptr, nullptr);
	EXPECT_EQ(hero.GetAnimSetId(), twin.GetAnimSetId());
	PropertyMap::DestroyPropertyMaps();
}
