/*
 * Checks the default animator and node factories and the mesh cache through their public calls.
 * Each factory test builds a FactoryScene, which holds a test driver and a scene manager made over
 * it and drops both when it goes out of scope. The factories are fetched from that manager or
 * built over it, so they are used only while the scene lives. Cache tests make meshes with
 * makeAnimatedMesh and follow reference counts to see what the cache holds and gives back: adding
 * grabs, and clearing, removing or dropping the cache releases. Lookups are checked for letter
 * case, for the reordering a name lookup causes, and for null and out-of-range input.
 */
#include <gtest/gtest.h>

#include "../selectors/SceneTestDriver.h"
#include "CDefaultSceneNodeAnimatorFactory.h"
#include "CDefaultSceneNodeFactory.h"
#include "CMeshCache.h"
#include "CSceneManager.h"
#include "ICameraSceneNode.h"
#include "IMeshCache.h"
#include "ISceneNodeAnimator.h"
#include "SAnimatedMesh.h"
#include "SMesh.h"

using namespace zad;
using scenetest::SceneTestDriver;

namespace
{
// Holds one reference to the driver and one to the manager. It must not be copied, because the
// implicit copy would share both pointers and drop each of them twice.
struct FactoryScene
{
	FactoryScene()
	{
		driver = new SceneTestDriver();
		// The manager is given no cache argument here, so it makes its own, as the last test
		// checks.
		smgr = new scene::CSceneManager(driver, nullptr, nullptr);
	}
	~FactoryScene()
	{
		// The manager is dropped first, the reverse of the order in which the two were created.
		smgr->drop();
		driver->drop();
	}
	SceneTestDriver* driver;
	scene::CSceneManager* smgr;
};

u32 animatorCount(const scene::ISceneNode* node) { return node->getAnimators().size(); }

// Returns a one-frame animated mesh holding one reference, which the caller owns. The frame is
// dropped once it has been added, leaving the animated mesh to hold it; tests reach the frame
// again through getMesh(0).
scene::SAnimatedMesh* makeAnimatedMesh()
{
	scene::SAnimatedMesh* animated = new scene::SAnimatedMesh();
	scene::SMesh* frame = new scene::SMesh();
	animated->addMesh(frame);
	frame->drop();
	return animated;
}
} // namespace

TEST(AnimatorFactory, KindsByNameAndNumber)
{
	FactoryScene scene;
	scene::ISceneNodeAnimatorFactory* factory = scene.smgr->getDefaultSceneNodeAnimatorFactory();
	ASSERT_NE(factory, nullptr);
	// There are nine kinds, indexed 0 to 8 in the order of names. Each index equals its
	// ESCENE_NODE_ANIMATOR_TYPE value, and the loop checks this in both directions.
	EXPECT_EQ(factory->getCreatableSceneNodeAnimatorTypeCount(), 9u);
	const c8* const names[] = {"flyCircle", "flyStraight", "followSpline", "rotation", "texture",
							   "deletion",  "collisionResponse", "cameraFPS", "cameraMaya"};
	for (u32 i = 0; i < 9; ++i)
	{
		EXPECT_STREQ(factory->getCreateableSceneNodeAnimatorTypeName(i), names[i]);
		EXPECT_EQ(factory->getCreateableSceneNodeAnimatorType(i), static_cast<scene::ESCENE_NODE_ANIMATOR_TYPE>(i));
		EXPECT_STREQ(factory->getCreateableSceneNodeAnimatorTypeName(static_cast<scene::ESCENE_NODE_ANIMATOR_TYPE>(i)),
					 names[i]);
	}
	// Index 9 is one past the table, so the type lookup gives ESNAT_UNKNOWN and the name lookup
	// gives null. The u suffix selects the index overload rather than the enum one.
	EXPECT_EQ(factory->getCreateableSceneNodeAnimatorType(9), scene::ESNAT_UNKNOWN);
	EXPECT_EQ(factory->getCreateableSceneNodeAnimatorTypeName(9u), nullptr);
	EXPECT_STREQ(scene.smgr->getAnimatorTypeName(scene::ESNAT_ROTATION), "rotation");

	// The stock motion kinds are built with their fixed defaults.
	for (u32 i = 0; i <= scene::ESNAT_COLLISION_RESPONSE; ++i)
	{
		// Only kinds 0 to 6 (up to collisionResponse) are built here, and with no target, so the
		// two camera kinds are left out. Without a target the returned animator holds the only
		// reference, so its count is 1.
		scene::ISceneNodeAnimator* animator = factory->createSceneNodeAnimator(names[i], nullptr);
		ASSERT_NE(animator, nullptr) << names[i];
		EXPECT_EQ(animator->getType(), static_cast<scene::ESCENE_NODE_ANIMATOR_TYPE>(i));
		EXPECT_EQ(animator->getReferenceCount(), 1);
		animator->drop();
	}
}

TEST(AnimatorFactory, UnknownKindsGiveNothingAndTargetsHoldTheirAnimators)
{
	FactoryScene scene;
	scene::ISceneNodeAnimatorFactory* factory = scene.smgr->getDefaultSceneNodeAnimatorFactory();
	scene::ISceneNode* node = scene.smgr->addEmptySceneNode(nullptr, -1);
	// Names match case-sensitively, so "Rotation" finds nothing. A null name, ESNAT_COUNT and -1
	// also give null, and none of these calls attaches anything to node.
	EXPECT_EQ(factory->createSceneNodeAnimator("Rotation", node), nullptr);
	EXPECT_EQ(factory->createSceneNodeAnimator(static_cast<const c8*>(nullptr), node), nullptr);
	EXPECT_EQ(factory->createSceneNodeAnimator(scene::ESNAT_COUNT, node), nullptr);
	EXPECT_EQ(factory->createSceneNodeAnimator(static_cast<scene::ESCENE_NODE_ANIMATOR_TYPE>(-1), node), nullptr);
	EXPECT_EQ(animatorCount(node), 0u);

	scene::ISceneNodeAnimator* rotation = factory->createSceneNodeAnimator("rotation", node);
	ASSERT_NE(rotation, nullptr);
	EXPECT_EQ(rotation->getType(), scene::ESNAT_ROTATION);
	// When a target is given, the node holds a reference besides the returned one, so the count is
	// 2 and the node lists one animator. Dropping the returned reference leaves the node's
	// reference in place.
	EXPECT_EQ(rotation->getReferenceCount(), 2);
	EXPECT_EQ(animatorCount(node), 1u);
	rotation->drop();
}

TEST(NodeFactory, TableOfStockKinds)
{
	FactoryScene scene;
	scene::CDefaultSceneNodeFactory factory(scene.smgr);
	// There are 18 node kinds, from ESNT_CUBE at index 0 to ESNT_CAMERA_FPS at 17, so index 18 is
	// past the end.
	EXPECT_EQ(factory.getCreatableSceneNodeTypeCount(), 18u);
	EXPECT_EQ(factory.getCreateableSceneNodeType(0), scene::ESNT_CUBE);
	EXPECT_EQ(factory.getCreateableSceneNodeType(17), scene::ESNT_CAMERA_FPS);
	EXPECT_EQ(factory.getCreateableSceneNodeType(18), scene::ESNT_UNKNOWN);
	EXPECT_EQ(factory.getCreateableSceneNodeTypeName(18u), nullptr);
	EXPECT_STREQ(factory.getCreateableSceneNodeTypeName(13u), "billBoard");
	EXPECT_STREQ(factory.getCreateableSceneNodeTypeName(scene::ESNT_CAMERA), "camera");
	EXPECT_EQ(factory.getCreateableSceneNodeTypeName(scene::ESNT_UNKNOWN), nullptr);
	// An empty name and a null name both give ESNT_UNKNOWN.
	EXPECT_EQ(factory.getTypeFromName(""), scene::ESNT_UNKNOWN);
	EXPECT_EQ(factory.getTypeFromName(nullptr), scene::ESNT_UNKNOWN);
	EXPECT_EQ(factory.getTypeFromName("dummyTransformation"), scene::ESNT_DUMMY_TRANSFORMATION);
	EXPECT_STREQ(scene.smgr->getSceneNodeTypeName(scene::ESNT_SKY_BOX), "skyBox");
}

TEST(NodeFactory, NamesMakeNodesUnderTheParent)
{
	FactoryScene scene;
	scene::ISceneNodeFactory* factory = scene.smgr->getDefaultSceneNodeFactory();
	ASSERT_NE(factory, nullptr);
	scene::ISceneNode* parent = scene.smgr->addEmptySceneNode(nullptr, -1);

	scene::ISceneNode* billboard = factory->addSceneNode("billBoard", parent);
	ASSERT_NE(billboard, nullptr);
	EXPECT_EQ(billboard->getType(), scene::ESNT_BILLBOARD);
	EXPECT_EQ(billboard->getParent(), parent);
	// Names must match exactly, so lower-case "billboard" fails. "text", "waterSurface" and the
	// shadow-volume kind are not made by this factory and give null.
	EXPECT_EQ(factory->addSceneNode("billboard", parent), nullptr);
	EXPECT_EQ(factory->addSceneNode("text", parent), nullptr);
	EXPECT_EQ(factory->addSceneNode("waterSurface", parent), nullptr);
	EXPECT_EQ(factory->addSceneNode(scene::ESNT_SHADOW_VOLUME, parent), nullptr);
	EXPECT_EQ(factory->addSceneNode(static_cast<const c8*>(nullptr), parent), nullptr);

	scene::ISceneNode* empty = scene.smgr->addSceneNode("empty", parent);
	ASSERT_NE(empty, nullptr);
	EXPECT_EQ(empty->getType(), scene::ESNT_EMPTY);

	for (const c8* name : {"camera", "cameraMaya", "cameraFPS"})
	{
		// With a null parent, each camera is placed under the scene manager itself, and the newest
		// camera becomes the active one. That is why the active-camera check holds on every pass
		// of the loop.
		scene::ISceneNode* camera = factory->addSceneNode(name, nullptr);
		ASSERT_NE(camera, nullptr) << name;
		EXPECT_EQ(static_cast<scene::ISceneNode*>(scene.smgr->getActiveCamera()), camera) << name;
		EXPECT_EQ(camera->getParent(), scene.smgr);
	}
}

TEST(MeshCache, NamesAreFoundWhateverTheirCase)
{
	scene::CMeshCache* cache = new scene::CMeshCache();
	scene::SAnimatedMesh* mesh = makeAnimatedMesh();
	// The key is stored lower-cased, so lookups in any case find it and getMeshFilename returns
	// "levels/floor.bdae". Adding grabs the mesh, which takes its count from 1 to 2.
	cache->addMesh("Levels/Floor.BDAE", mesh);
	EXPECT_EQ(mesh->getReferenceCount(), 2);
	EXPECT_EQ(cache->getMeshByFilename("levels/floor.bdae"), mesh);
	EXPECT_EQ(cache->getMeshByFilename("LEVELS/FLOOR.bdae"), mesh);
	EXPECT_TRUE(cache->isMeshLoaded("Levels/floor.bdae"));
	EXPECT_STREQ(cache->getMeshFilename(0u), "levels/floor.bdae");
	EXPECT_STREQ(cache->getMeshFilename(static_cast<const scene::IAnimatedMesh*>(mesh)), "levels/floor.bdae");
	// The frame mesh maps back to the same entry as its animated mesh, at index 0.
	EXPECT_STREQ(cache->getMeshFilename(static_cast<const scene::IMesh*>(mesh->getMesh(0))), "levels/floor.bdae");
	EXPECT_EQ(cache->getMeshIndex(static_cast<const scene::IMesh*>(mesh->getMesh(0))), 0);

	// A new name keeps its capitals, so the lowered key no longer meets it.
	EXPECT_TRUE(cache->setMeshFilename(static_cast<const scene::IAnimatedMesh*>(mesh), "Renamed.bdae"));
	EXPECT_STREQ(cache->getMeshFilename(0u), "Renamed.bdae");
	// Lookup lowers its argument, so "Renamed.bdae" is searched as "renamed.bdae" and misses the
	// stored capitals. Once the entry is renamed by index to the lower-case form, the same
	// mixed-case lookup hits.
	EXPECT_EQ(cache->getMeshByFilename("Renamed.bdae"), nullptr);
	EXPECT_TRUE(cache->setMeshFilename(0u, "renamed.bdae"));
	EXPECT_EQ(cache->getMeshByFilename("Renamed.bdae"), mesh);
	// Index 1 is past the only entry, so the rename fails. getMeshByIndex at getMeshCount() is
	// likewise one past the end and gives null.
	EXPECT_FALSE(cache->setMeshFilename(1u, "x"));
	EXPECT_EQ(cache->getMeshByIndex(cache->getMeshCount()), nullptr);
	EXPECT_EQ(cache->getMeshByFilename(nullptr), nullptr);
	// A null name is accepted and can be found again by a null lookup. The mesh now has two
	// entries, each holding a reference, and both are released when the cache is dropped, bringing
	// the count back to 1.
	cache->addMesh(nullptr, mesh);
	EXPECT_EQ(cache->getMeshByFilename(nullptr), mesh);
	cache->drop();
	EXPECT_EQ(mesh->getReferenceCount(), 1);
	mesh->drop();
}

TEST(MeshCache, LookupSortsTheEntriesByName)
{
	scene::CMeshCache cache;
	scene::SAnimatedMesh* meshes[3];
	const c8* names[3] = {"c.obj", "a.obj", "b.obj"};
	for (u32 i = 0; i < 3; ++i)
	{
		meshes[i] = makeAnimatedMesh();
		cache.addMesh(names[i], meshes[i]);
		meshes[i]->drop();
	}
	// Before any lookup, the entries keep their insertion order, so "c.obj" is at 0. A lookup by
	// name sorts them, after which "c.obj" is at 2 and "a.obj" at 0.
	EXPECT_EQ(cache.getMeshIndex(static_cast<const scene::IAnimatedMesh*>(meshes[0])), 0);
	EXPECT_EQ(cache.getMeshByFilename("b.obj"), meshes[2]);
	EXPECT_EQ(cache.getMeshIndex(static_cast<const scene::IAnimatedMesh*>(meshes[0])), 2);
	EXPECT_STREQ(cache.getMeshFilename(0u), "a.obj");
	EXPECT_EQ(cache.getMeshByFilename("d.obj"), nullptr);
}

TEST(MeshCache, UnusedMeshesGoAndRemovalsAreExact)
{
	scene::CMeshCache cache;
	scene::SAnimatedMesh* a = makeAnimatedMesh();
	scene::SAnimatedMesh* b = makeAnimatedMesh();
	scene::SAnimatedMesh* c = makeAnimatedMesh();
	cache.addMesh("a", a);
	cache.addMesh("b", b);
	cache.addMesh("c", c);
	a->drop();
	c->drop();
	// After their drops, a and c are held only by the cache, so clearing unused meshes removes
	// them. b still has the test's reference and stays.
	cache.clearUnusedMeshes();
	ASSERT_EQ(cache.getMeshCount(), 1u);
	EXPECT_EQ(cache.getMeshByIndex(0), b);

	// Removing null, or a mesh the cache never held, whether by its animated mesh or by its frame,
	// leaves the count unchanged.
	cache.removeMesh(static_cast<const scene::IAnimatedMesh*>(nullptr));
	scene::SAnimatedMesh* stranger = makeAnimatedMesh();
	cache.removeMesh(static_cast<const scene::IAnimatedMesh*>(stranger));
	cache.removeMesh(static_cast<const scene::IMesh*>(stranger->getMesh(0)));
	EXPECT_EQ(cache.getMeshCount(), 1u);
	EXPECT_EQ(cache.getMeshIndex(static_cast<const scene::IAnimatedMesh*>(stranger)), -1);
	stranger->drop();

	// Removing by the frame mesh takes out b's entry and releases the cache's reference, leaving
	// only the test's.
	cache.removeMesh(static_cast<const scene::IMesh*>(b->getMesh(0)));
	EXPECT_EQ(cache.getMeshCount(), 0u);
	EXPECT_EQ(b->getReferenceCount(), 1);
	b->drop();
}

TEST(MeshCache, SceneManagerMakesOneWhenNoneIsGiven)
{
	FactoryScene scene;
	ASSERT_NE(scene.smgr->getMeshCache(), nullptr);
	scene::CMeshCache* shared = new scene::CMeshCache();
	SceneTestDriver* driver = new SceneTestDriver();
	scene::CSceneManager* other = new scene::CSceneManager(driver, nullptr, nullptr, shared);
	EXPECT_EQ(other->getMeshCache(), shared);
	// A cache passed in is grabbed, giving 2 references, and it goes back to 1 when the manager is
	// dropped.
	EXPECT_EQ(shared->getReferenceCount(), 2);
	other->drop();
	EXPECT_EQ(shared->getReferenceCount(), 1);
	shared->drop();
	driver->drop();
}
