// The root of a built scene and its group nodes: the UID is the file name, "Source" among the
// attributes, skins attached once by the finishing step, references given back on destruction,
// and record placements restored by resetTransform.
#include "CAttributes.h"
#include "CMaterial.h"
#include "NodeTestSupport.h"

using namespace zad;
using namespace nodetest;

namespace
{
// Adds nothing to NodeScene beyond giving these tests their own suite name.
class RootNode : public NodeScene
{
};
} // namespace

TEST_F(RootNode, UidIsTheFileNameAndSourceIsWritten)
{
	load("arm.bdae");
	EXPECT_EQ(ZAD_MAKE_NODE_TYPE('d', 'a', 'e', 'r'), root->getType());
	EXPECT_STREQ("arm.bdae", root->getUID());
	// The lookup ignores case: the upper-case name still finds the root.
	EXPECT_EQ(root, smgr->getRootSceneNode()->getSceneNodeFromUID("ARM.BDAE"));
	io::CAttributes* const attributes = new io::CAttributes();
	root->serializeAttributes(attributes);
	EXPECT_STREQ("arm.bdae", attributes->getAttributeAsString("Source").c_str());
	// Reading the attributes back leaves the UID as the file name.
	root->deserializeAttributes(attributes);
	EXPECT_STREQ("arm.bdae", root->getUID());
	attributes->drop();
}

TEST_F(RootNode, FinishingAttachesEverySkinOnce)
{
	load("arm.bdae");
	EXPECT_TRUE(colladaRoot->isLoaded());
	ASSERT_EQ(2u, colladaRoot->SkinnedMeshes.size());
	for (u32 i = 0; i < colladaRoot->SkinnedMeshes.size(); ++i)
	{
		const auto& cache = colladaRoot->SkinnedMeshes[i]->getMatrixCache();
		ASSERT_EQ(2u, cache.size());
		// Joint 0 points at the shoulder's own absolute transformation, so the cache follows that
		// node rather than holding a copy.
		EXPECT_EQ(&node("shoulder")->getAbsoluteTransformation(), cache[0].JointTransform);
	}
}

TEST_F(RootNode, DestructionGivesBackOneReferencePerMaterial)
{
	load("static.bdae");
	ASSERT_FALSE(colladaRoot->Materials.empty());
	collada::CMaterial* const material = colladaRoot->Materials[0];
	// The extra reference keeps the material alive past the scene. A count of 1 afterwards shows
	// the scene gave back exactly the references it took.
	material->addReference();
	root->remove();
	root->drop();
	root = nullptr;
	EXPECT_EQ(1, material->getReferenceCount());
	material->drop();
}

TEST_F(RootNode, ResetTransformRestoresTheRecordsPlacement)
{
	load("arm.bdae");
	scene::ISceneNode* const shoulder = node("shoulder");
	scene::ISceneNode* const elbow = node("elbow");
	ASSERT_NE(nullptr, shoulder);
	ASSERT_NE(nullptr, elbow);
	shoulder->setPosition(core::vector3df(9, 9, 9));
	elbow->setPosition(core::vector3df(8, 8, 8));
	// With false only the shoulder is restored; with true the elbow below it is restored as well.
	shoulder->resetTransform(false);
	EXPECT_TRUE(shoulder->getPosition() == core::vector3df(2, 1, 0));
	EXPECT_TRUE(elbow->getPosition() == core::vector3df(8, 8, 8));
	shoulder->resetTransform(true);
	EXPECT_TRUE(elbow->getPosition() == core::vector3df(1, 0, 0));
	EXPECT_STREQ("elbow", elbow->getScopeID());
	// The root has no user property and an empty scope ID, while the elbow's scope ID is its UID.
	EXPECT_EQ(nullptr, root->getUserPropertyStr());
	EXPECT_STREQ("", root->getScopeID());
}
