// The Collada mesh node: buffers registered in the solid or transparent pass by their shared
// material's renderer, render data, culling once per node, shared materials per scene, the
// read-only flag, the fixed mesh, and mesh buffer records described in place.
#include "CMaterial.h"
#include "ICameraSceneNode.h"
#include "NodeTestSupport.h"

using namespace zad;
using namespace nodetest;

namespace
{
// Every test starts from the base node scene with "static.bdae" loaded, and the node lookups by
// name resolve against that file.
class MeshNode : public NodeScene
{
protected:
	void SetUp() override
	{
		NodeScene::SetUp();
		load("static.bdae");
	}
};
} // namespace

TEST_F(MeshNode, BuffersGoToThePassOfTheirMaterial)
{
	scene::CColladaMeshSceneNode* const n = meshNode("three");
	ASSERT_NE(nullptr, n);
	EXPECT_EQ(ZAD_MAKE_NODE_TYPE('d', 'a', 'e', 'm'), n->getType());
	EXPECT_STREQ("three", n->getUID());
	ASSERT_EQ(3u, n->getMaterialCount());
	EXPECT_EQ(static_cast<s32>(video::EMT_TRANSPARENT_ADD_COLOR), n->getMaterial(1).MaterialType);
	// Culling value 0 keeps the node from being culled, so all its buffers register without an
	// active camera.
	n->setAutomaticCulling(0);
	n->OnRegisterSceneNode();
	// There is one registration per mesh buffer: three materials give three entries.
	ASSERT_EQ(3u, smgr->Registrations.size());
	// Only material 1 is additive-transparent (checked above), so only the second buffer goes to
	// the transparent pass.
	const scene::E_SCENE_NODE_RENDER_PASS passes[] = {scene::ESNRP_SOLID, scene::ESNRP_TRANSPARENT, scene::ESNRP_SOLID};
	for (u32 i = 0; i < 3; ++i)
	{
		EXPECT_EQ(n, smgr->Registrations[i].Node);
		// Registration values start at one: buffer 0 registers with 1 and buffer 2 with 3.
		EXPECT_EQ(i + 1, smgr->Registrations[i].Value);
		EXPECT_EQ(passes[i], smgr->Registrations[i].Pass) << i;
		EXPECT_EQ(0x7FFFFFFF, smgr->Registrations[i].Layer);
	}
	// The vertex count of a separate-source mesh is its position count, whatever the range.
	EXPECT_EQ(4, n->getRenderVertexCount(reinterpret_cast<void*>(2)));
	// A static mesh has nothing to prepare: no process buffer is asked for when drawing.
	driver->clear();
	// The argument 1 is the value the first buffer registered with above.
	n->render(reinterpret_cast<void*>(1));
	EXPECT_EQ(0u, driver->count("get"));
	EXPECT_EQ(1u, driver->count("draw"));
	EXPECT_TRUE(driver->World == n->getAbsoluteTransformation());
}

TEST_F(MeshNode, MaterialChangesAreSeenAtTheNextRegistration)
{
	scene::CColladaMeshSceneNode* const n = meshNode("quad");
	ASSERT_NE(nullptr, n);
	n->setAutomaticCulling(0);
	n->OnRegisterSceneNode();
	ASSERT_EQ(1u, smgr->Registrations.size());
	EXPECT_EQ(scene::ESNRP_SOLID, smgr->Registrations[0].Pass);
	n->getMaterial(0).setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
	// The type is edited in place and then announced, and the next registration is expected to
	// pick the transparent pass.
	n->notifyMaterialChanged();
	// Clearing the list makes the size check count only the second registration.
	smgr->Registrations.clear();
	n->OnRegisterSceneNode();
	ASSERT_EQ(1u, smgr->Registrations.size());
	EXPECT_EQ(scene::ESNRP_TRANSPARENT, smgr->Registrations[0].Pass);
}

TEST_F(MeshNode, CulledNodeRegistersNoBufferButItsChildrenDo)
{
	scene::CColladaMeshSceneNode* const n = meshNode("quad");
	ASSERT_NE(nullptr, n);
	scene::ICameraSceneNode* const camera = smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -10),
																	 core::vector3df(0, 0, 0), -1);
	smgr->setActiveCamera(camera);
	camera->OnRegisterSceneNode();
	// The camera sits at z = -10 looking toward the origin, so z = -1000 lies behind it; the
	// absolute position is updated so culling sees the move.
	n->setPosition(core::vector3df(0, 0, -1000));  // far behind the camera
	n->updateAbsolutePosition(false);
	n->setAutomaticCulling(2);
	scene::CColladaMeshSceneNode* const child = meshNode("three");
	ASSERT_NE(nullptr, child);
	// A reference is taken before the child leaves its old parent so it survives the removal; it
	// is dropped once addChild holds its own.
	child->addReference();
	child->remove();
	n->addChild(child);
	child->drop();
	// With culling off, the child's three buffers register although its culled parent registers
	// none.
	child->setAutomaticCulling(0);
	smgr->Registrations.clear();
	n->OnRegisterSceneNode();
	for (const SRegistration& r : smgr->Registrations)
		EXPECT_NE(static_cast<scene::ISceneNode*>(n), r.Node);
	EXPECT_EQ(3u, smgr->Registrations.size());
	EXPECT_EQ(2, n->getAutomaticCulling());
}

TEST_F(MeshNode, NodesOfOneSceneShareTheirMaterials)
{
	// The first children of "t" and "t2" are mesh nodes drawn from the same scene material.
	scene::CColladaMeshSceneNode* const a = dynamic_cast<scene::CColladaMeshSceneNode*>(*node("t")->getChildren().begin());
	scene::CColladaMeshSceneNode* const b = dynamic_cast<scene::CColladaMeshSceneNode*>(*node("t2")->getChildren().begin());
	ASSERT_NE(nullptr, a);
	ASSERT_NE(nullptr, b);
	EXPECT_EQ(a->getColladaMaterial(0), b->getColladaMaterial(0));
	EXPECT_EQ(a->getColladaMaterial(0), meshNode("quad")->getColladaMaterial(0));
	// An edit through one node shows in the other, so the material object itself is shared.
	a->getMaterial(0).setDiffuseColor(video::SColor(255, 1, 2, 3));
	EXPECT_TRUE(video::SColor(255, 1, 2, 3) == b->getMaterial(0).DiffuseColor);
	const u32 materials = colladaRoot->Materials.size();
	// Preparing again reuses the shared material: the root's material count stays the same.
	b->prepareMaterial();
	EXPECT_EQ(materials, colladaRoot->Materials.size());
	EXPECT_EQ(a->getColladaMaterial(0), b->getColladaMaterial(0));
}

TEST_F(MeshNode, ReadOnlyFlagAndFixedMesh)
{
	scene::CColladaMeshSceneNode* const n = meshNode("quad");
	ASSERT_NE(nullptr, n);
	EXPECT_FALSE(n->isReadOnlyMaterials());
	n->setReadOnlyMaterials(false);
	EXPECT_TRUE(n->isReadOnlyMaterials());
	n->setReadOnlyMaterials(true);
	EXPECT_TRUE(n->isReadOnlyMaterials());
	scene::IColladaMesh* const before = n->getMesh();
	// The mesh is fixed: handing the node another node's mesh leaves its own in place.
	n->setMesh(meshNode("three")->getMesh());
	EXPECT_EQ(before, n->getMesh());
	// With read-only materials the buffer's own material is drawn.
	driver->clear();
	n->render(reinterpret_cast<void*>(1));
	EXPECT_TRUE(driver->LastMaterial == n->getMesh()->getMeshBuffer(0)->getMaterial());
}

TEST_F(MeshNode, InvisibleNodeDoesNotAnimateItsMesh)
{
	load("arm.bdae");
	scene::CColladaMeshSceneNode* const n = meshNode("arm");
	scene::CColladaSkinnedMesh* const mesh = dynamic_cast<scene::CColladaSkinnedMesh*>(n->getMesh());
	ASSERT_NE(nullptr, mesh);
	// After the bounding box is taken, the skeleton reads as unchanged, so the later checks see
	// only what OnAnimate does.
	mesh->getBoundingBox();
	ASSERT_FALSE(mesh->isSkeletonChanged());
	n->setVisible(false);
	// An invisible node skips animating its mesh, and the skeleton stays unchanged until the node
	// is visible again.
	n->OnAnimate(100);
	EXPECT_FALSE(mesh->isSkeletonChanged());
	n->setVisible(true);
	n->OnAnimate(200);
	EXPECT_TRUE(mesh->isSkeletonChanged());
}
