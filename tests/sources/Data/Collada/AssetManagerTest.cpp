// The asset cache on fixture files: scenes built afresh per request, one node of a file by its
// "-node" id, the hierarchy clean-up and the names that skip it, and the texture cache with its
// lifetime levels, its release rule and its debug listing.
#include <gtest/gtest.h>

#include "AssetManager.h"
#include "AssetTestSupport.h"
#include "ISceneNodeAnimator.h"
#include "ITexture.h"
#include "SceneNodeUtils.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace zad;

namespace
{
class AssetCache : public ::testing::Test
{
protected:
	void TearDown() override
	{
		// Every texture the tests loaded is released again; names that never loaded keep their
		// empty entries for the life of the program.
		AssetManager::GetAssetManager().clear(INT_MIN);
		EXPECT_EQ(0u, fx.driver->getTextureCount());
	}
	AssetManager& cache = AssetManager::GetAssetManager();
	assettest::Fixture fx;
};
} // namespace

TEST_F(AssetCache, NodeNameIsLookedUpWithItsNodeSuffixAndReset)
{
	scene::ISceneNode* root = cache.loadSceneNode("door.bdae", "Door", false, 0);
	ASSERT_NE(root, nullptr);
	ASSERT_EQ(1u, root->getChildren().size());
	scene::ISceneNode* door = *root->getChildren().begin();
	EXPECT_STREQ("Door", door->getName());
	EXPECT_EQ(core::vector3df(0, 0, 0), door->getPosition());
	EXPECT_EQ(core::vector3df(1, 1, 1), door->getScale());
	EXPECT_EQ(0.0f, door->getRotation().X);
	EXPECT_EQ(0.0f, door->getRotation().Z);
	EXPECT_EQ(1.0f, door->getRotation().W);
	// The file's animator is attached to the returned node.
	EXPECT_EQ(1u, root->getAnimators().size());
	EXPECT_EQ(2, root->getAutomaticCulling());
	EXPECT_EQ(0u, cache.GetSceneEntryCount());
	root->drop();
}

TEST_F(AssetCache, MissingFilesAndNodesGiveNothing)
{
	EXPECT_EQ(nullptr, cache.loadSceneNode("nowhere.bdae", nullptr, false, 0));
	EXPECT_EQ(nullptr, cache.loadSceneNode("door.bdae", "Window", false, 0));
	// "Frame" exists, but only under the id "Frame-node"; "DoorLeaf" has no "-node" id.
	EXPECT_EQ(nullptr, cache.loadSceneNode("door.bdae", "DoorLeaf", false, 0));
	EXPECT_EQ(nullptr, cache.loadSceneNode(nullptr, nullptr, false, 0));
}

TEST_F(AssetCache, WholeScenesAreFreshPerRequest)
{
	scene::ISceneNode* first = cache.loadSceneNode("door.bdae", "", false, 0);
	scene::ISceneNode* second = cache.loadSceneNode("door.bdae", nullptr, true, 3);
	ASSERT_TRUE(first && second);
	EXPECT_NE(first, second);
	EXPECT_EQ(1, first->getReferenceCount());
	EXPECT_NE(nullptr, first->getSceneNodeFromName("Frame"));
	EXPECT_EQ(1u, first->getAnimators().size());
	EXPECT_EQ(0u, cache.GetSceneEntryCount());
	first->drop();
	second->drop();
}

TEST_F(AssetCache, SomeFileNamesKeepTheirHierarchy)
{
	struct Case
	{
		const char* file;
		bool cleaned;
	};
	const Case cases[] = {
		{"hierarchy.bdae", true},
		{"gargoyle/hierarchy.bdae", false},
		{"elemental_trap.bdae", false},
		{"balrog.bdae", false},
		{"balrog_small.bdae", true},
	};
	for (const Case& c : cases)
	{
		scene::ISceneNode* root = cache.loadSceneNode(c.file, nullptr, false, 0);
		ASSERT_NE(root, nullptr) << c.file;
		EXPECT_EQ(c.cleaned, root->getSceneNodeFromName("Bip01 R Toe0Nub") == nullptr) << c.file;
		EXPECT_EQ(c.cleaned ? 9 : 14, RecursiveCount(root)) << c.file;
		root->drop();
	}
}

TEST_F(AssetCache, PreloadDetachesTheBuiltScene)
{
	// Nothing is kept: the preloaded scene is built, detached and released again.
	cache.preloadSceneNode("door.bdae", "Door", true, 1);
	EXPECT_EQ(0u, cache.GetSceneEntryCount());
}

TEST_F(AssetCache, ATextureAskedTwiceIsLoadedOnceAtTheLowestLevel)
{
	video::ITexture* a = cache.loadTexture("white.png", 5);
	ASSERT_NE(a, nullptr);
	video::ITexture* b = cache.preloadTexture("white.png", 2);
	EXPECT_EQ(a, b);
	EXPECT_EQ(1, fx.driver->decoded);
	EXPECT_EQ(2, cache.GetTextureLevel("white.png"));
	cache.loadTexture("white.png", 7);
	EXPECT_EQ(2, cache.GetTextureLevel("white.png"));
	// The driver's list and the cache hold it.
	EXPECT_EQ(2, a->getReferenceCount());
}

TEST_F(AssetCache, ClearingALevelFreesThatLevelAndAboveOnly)
{
	cache.loadTexture("white.png", 2);
	cache.loadTexture("other.png", 1);
	ASSERT_EQ(2u, fx.driver->getTextureCount());
	cache.clear(3);
	EXPECT_EQ(2u, cache.GetTextureEntryCount());
	cache.clear(2);
	EXPECT_EQ(1u, cache.GetTextureEntryCount());
	EXPECT_EQ(-1, cache.GetTextureLevel("white.png"));
	EXPECT_EQ(1, cache.GetTextureLevel("other.png"));
	// The driver let go of the freed texture too.
	EXPECT_EQ(1u, fx.driver->getTextureCount());
	// Asked again, it is loaded anew.
	cache.loadTexture("white.png", 4);
	EXPECT_EQ(3, fx.driver->decoded);
}

TEST_F(AssetCache, ATextureStillInUseStaysCached)
{
	video::ITexture* texture = cache.loadTexture("white.png", 0);
	ASSERT_NE(texture, nullptr);
	texture->addReference();
	cache.dropTexture("white.png");
	EXPECT_EQ(0, cache.GetTextureLevel("white.png"));
	texture->drop();
	cache.dropTexture(texture);
	EXPECT_EQ(-1, cache.GetTextureLevel("white.png"));
}

TEST_F(AssetCache, UnreadableTexturesStayEmptyAndAreAskedAgain)
{
	EXPECT_EQ(nullptr, cache.loadTexture("missing.png", 1));
	EXPECT_EQ(1u, cache.GetTextureEntryCount());
	EXPECT_EQ(nullptr, cache.loadTexture("missing.png", 1));
	// Dropping a name that is not cached leaves an empty entry.
	cache.dropTexture("never.png");
	EXPECT_EQ(2u, cache.GetTextureEntryCount());
}

TEST_F(AssetCache, ListingNamesEveryTextureOnceThenEnds)
{
	cache.loadTexture("white.png", 0);
	cache.loadTexture("other.png", 0);
	std::vector<std::string> lines;
	std::string line;
	for (bool more = cache.getFirstAsset(line); more; more = cache.getNextAsset(line))
		lines.push_back(line);
	// Names in key order; no scene entries exist, since no operation stores a scene.
	ASSERT_EQ(cache.GetTextureEntryCount(), lines.size());
	EXPECT_NE(std::find(lines.begin(), lines.end(), "Texture: white.png"), lines.end());
	EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
	// Past the end the line is left as it was.
	line = "unchanged";
	EXPECT_FALSE(cache.getNextAsset(line));
	EXPECT_EQ("unchanged", line);
	// Dropping a scene that is not cached leaves no scene entry behind.
	cache.dropSceneNode("door.bdae", "Door");
	EXPECT_EQ(0u, cache.GetSceneEntryCount());
}

TEST_F(AssetCache, WireFrameSwitchReachesTheWholeScene)
{
	scene::ISceneNode* root = cache.loadSceneNode("door.bdae", nullptr, false, 0);
	ASSERT_NE(root, nullptr);
	SetWireFrame(root, true);
	scene::ISceneNode* leaf = root->getSceneNodeFromName("DoorLeaf");
	ASSERT_NE(leaf, nullptr);
	ASSERT_FALSE(leaf->getChildren().empty());
	scene::ISceneNode* mesh = *leaf->getChildren().begin();
	ASSERT_GT(mesh->getMaterialCount(), 0u);
	EXPECT_TRUE(mesh->getMaterial(0).getFlag(video::EMF_WIREFRAME));
	SetWireFrame(root, false);
	EXPECT_FALSE(mesh->getMaterial(0).getFlag(video::EMF_WIREFRAME));
	SetWireFrame(nullptr, true);
	root->drop();
}
