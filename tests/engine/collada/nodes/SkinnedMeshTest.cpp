// Skinned meshes drawn through their scene node: deformed positions against numpy's skinning of
// the same weights and matrices (a bent arm, float and 16-bit quantized sources, with and without
// a bind shape), the per-draw process-buffer sequence, joint boxes, and refused influence data.
#include "NodeTestSupport.h"

using namespace zad;
using namespace nodetest;

namespace
{
void* bufferValue(u32 i) { return reinterpret_cast<void*>(static_cast<uintptr_t>(i) + 1); }

void expectNear(const core::vector3df& want, const core::vector3df& got, u32 vertex)
{
	EXPECT_NEAR(want.X, got.X, 1e-5) << "vertex " << vertex;
	EXPECT_NEAR(want.Y, got.Y, 1e-5) << "vertex " << vertex;
	EXPECT_NEAR(want.Z, got.Z, 1e-5) << "vertex " << vertex;
}

class SkinnedMesh : public NodeScene
{
protected:
	collada::CSkinnedMeshSceneNode* skinNode(const char* id)
	{
		return dynamic_cast<collada::CSkinnedMeshSceneNode*>(meshNode(id));
	}
	scene::CColladaSkinnedMesh* skinOf(scene::CColladaMeshSceneNode* n)
	{
		return n ? dynamic_cast<scene::CColladaSkinnedMesh*>(n->getMesh()) : nullptr;
	}
	//! Draws both buffers of the node and answers the drawn positions, vertex by vertex.
	std::vector<core::vector3df> drawArm(scene::ISceneNode* n)
	{
		driver->clear();
		n->render(bufferValue(0));
		n->render(bufferValue(1));
		std::vector<core::vector3df> all;
		for (const auto& drawn : driver->Drawn)
			all.insert(all.end(), drawn.begin(), drawn.end());
		return all;
	}
};
} // namespace

TEST_F(SkinnedMesh, BentArmMatchesAnIndependentSkinning)
{
	load("arm.bdae");
	collada::CSkinnedMeshSceneNode* const n = skinNode("arm");
	ASSERT_NE(nullptr, n);
	EXPECT_EQ(ZAD_MAKE_NODE_TYPE('d', 'a', 'e', 's'), n->getType());
	EXPECT_EQ(2, n->getMesh()->getType());
	const std::vector<core::vector3df> want = expectedPositions("arm_expected.txt");
	ASSERT_EQ(10u, want.size());
	const std::vector<core::vector3df> got = drawArm(n);
	ASSERT_EQ(want.size(), got.size());
	for (u32 v = 0; v < want.size(); ++v)
		expectNear(want[v], got[v], v);
	// The node sits under a moved, scaled parent; the skinned positions are already in world space.
	for (const core::matrix4& world : driver->DrawnWorlds)
		EXPECT_TRUE(world == core::matrix4());
	// Skinned geometry has no normals: the shared source material lost its Lighting flag, and
	// with read-only materials the buffers are drawn with it, unlit.
	EXPECT_FALSE(n->getMesh()->getMeshBuffer(0)->getMaterial().getFlag(video::EMF_LIGHTING));
	n->setReadOnlyMaterials(false);
	EXPECT_TRUE(n->isReadOnlyMaterials());
	drawArm(n);
	for (bool lit : driver->DrawnLit)
		EXPECT_FALSE(lit);
}

TEST_F(SkinnedMesh, EachDrawTakesAScratchBlockAndGivesItBackAtOnce)
{
	load("arm.bdae");
	collada::CSkinnedMeshSceneNode* const n = skinNode("arm");
	ASSERT_NE(nullptr, n);
	drawArm(n);
	const std::vector<std::string> sequence = {"get", "draw", "release", "get", "draw", "release"};
	ASSERT_EQ(sequence.size(), driver->Calls.size());
	for (size_t i = 0; i < sequence.size(); ++i)
		EXPECT_EQ(sequence[i], driver->Calls[i].what) << i;
	EXPECT_EQ(video::EPBT_SCRATCH, driver->Calls[0].type);
	EXPECT_EQ(static_cast<u32>(video::EVCM_POSITION), driver->Calls[0].mask);
	EXPECT_EQ(0u, driver->Calls[0].start);
	EXPECT_EQ(4u, driver->Calls[0].end);
	EXPECT_EQ(4u, driver->Calls[3].start);
	EXPECT_EQ(10u, driver->Calls[3].end);
	EXPECT_EQ(driver->Calls[0].block, driver->Calls[2].block);
	EXPECT_TRUE(driver->Stack.empty());
	EXPECT_FALSE(driver->OutOfOrder);
	// No deformed copy stays with the mesh: the proxy's positions are detached again.
	const auto* streams = static_cast<const video::S3DVertexComponentArrays*>(
		static_cast<const scene::IMeshBuffer*>(n->getMesh()->getMeshBuffer(0))->getVertices());
	EXPECT_EQ(nullptr, streams->Position.Pointer);
	EXPECT_FALSE(n->getMesh()->isProcessBufferHeld());
}

TEST_F(SkinnedMesh, RegistrationOnlyProbesAndRegistersEachBuffer)
{
	load("arm.bdae");
	collada::CSkinnedMeshSceneNode* const n = skinNode("arm");
	ASSERT_NE(nullptr, n);
	n->setAutomaticCulling(0);
	n->OnRegisterSceneNode();
	ASSERT_EQ(2u, driver->Calls.size());
	for (const SCall& c : driver->Calls)
	{
		EXPECT_EQ("get", c.what);
		EXPECT_EQ(video::EPBT_PERSISTENT, c.type);
		EXPECT_EQ(static_cast<u32>(video::EPBR_REFUSED), c.result);
	}
	ASSERT_EQ(2u, smgr->Registrations.size());
	EXPECT_EQ(1u, smgr->Registrations[0].Value);
	EXPECT_EQ(2u, smgr->Registrations[1].Value);
	EXPECT_EQ(scene::ESNRP_SOLID, smgr->Registrations[0].Pass);
	EXPECT_EQ(0x7FFFFFFF, smgr->Registrations[0].Layer);
	EXPECT_EQ(nullptr, smgr->Registrations[0].Position);
	EXPECT_TRUE(driver->Stack.empty());
}

TEST_F(SkinnedMesh, WholeFrameThroughTheSceneManager)
{
	load("arm.bdae");
	collada::CSkinnedMeshSceneNode* const n = skinNode("arm");
	ASSERT_NE(nullptr, n);
	smgr->drawAll();
	// Two skinned nodes of two buffers: per buffer a probe at registration, then a scratch
	// block around its draw.
	EXPECT_EQ(2u * 2u * 2u, driver->count("get"));
	EXPECT_EQ(2u * 2u, driver->count("release"));
	EXPECT_EQ(2u * 2u, driver->count("draw"));
	EXPECT_TRUE(driver->Stack.empty());
	EXPECT_FALSE(driver->OutOfOrder);
}

TEST_F(SkinnedMesh, QuantizedSourcePositionsAreDecoded)
{
	load("arm_quant.bdae");
	collada::CSkinnedMeshSceneNode* const n = skinNode("arm");
	ASSERT_NE(nullptr, n);
	const auto* source = static_cast<const video::S3DVertexComponentArrays*>(static_cast<const scene::IMeshBuffer*>(
		skinOf(n)->getSourceMesh()->getMeshBuffer(0))->getVertices());
	EXPECT_EQ(static_cast<u32>(video::EVCT_SHORT), source->Position.Type);
	const std::vector<core::vector3df> want = expectedPositions("arm_quant_expected.txt");
	const std::vector<core::vector3df> got = drawArm(n);
	ASSERT_EQ(want.size(), got.size());
	for (u32 v = 0; v < want.size(); ++v)
		expectNear(want[v], got[v], v);
}

TEST_F(SkinnedMesh, BindShapeJointBoxesAndSwitchingSkinningOff)
{
	load("arm.bdae");
	collada::CSkinnedMeshSceneNode* const n = skinNode("armbind");
	scene::CColladaSkinnedMesh* const mesh = skinOf(n);
	ASSERT_NE(nullptr, mesh);
	EXPECT_FALSE(mesh->isBindShapeIdentity());
	const std::vector<core::vector3df> want = expectedPositions("armbind_expected.txt");
	const std::vector<core::vector3df> got = drawArm(n);
	ASSERT_EQ(want.size(), got.size());
	for (u32 v = 0; v < want.size(); ++v)
		expectNear(want[v], got[v], v);

	// The box comes from the joint boxes placed by the joints' absolute transformations.
	mesh->onAnimate(0);
	const core::aabbox3df box = mesh->getBoundingBox();
	const std::vector<core::vector3df> corners = expectedPositions("armbind_box.txt");
	ASSERT_EQ(2u, corners.size());
	expectNear(corners[0], box.MinEdge, 0);
	expectNear(corners[1], box.MaxEdge, 1);
	EXPECT_TRUE(n->getTransformedBoundingBox() == n->getBoundingBox());

	// Skinning off: the proxies show the source, no process buffer, world = absolute x bind shape.
	n->setIsSkinningEnabled(false);
	driver->clear();
	n->render(bufferValue(0));
	EXPECT_EQ(0u, driver->count("get"));
	EXPECT_EQ(0u, driver->count("release"));
	ASSERT_EQ(1u, driver->DrawnWorlds.size());
	core::matrix4 expected;
	n->getAbsoluteTransformation().mult34(mesh->getBindShapeMatrix(), expected);
	for (u32 k = 0; k < 16; ++k)
		EXPECT_FLOAT_EQ(expected[k], driver->DrawnWorlds[0][k]) << k;
	ASSERT_EQ(4u, driver->Drawn[0].size());
	EXPECT_FLOAT_EQ(0.5f, driver->Drawn[0][2].X);  // vertex 2 of the source, undeformed
	EXPECT_FLOAT_EQ(-0.1f, driver->Drawn[0][2].Y);
}

TEST_F(SkinnedMesh, MatricesAreBuiltOncePerFrameAndInfluencesStartPerBuffer)
{
	load("arm.bdae");
	scene::CColladaSkinnedMesh* const mesh = skinOf(skinNode("arm"));
	ASSERT_NE(nullptr, mesh);
	// Vertices 0 to 3 have 1, 1, 2 and 2 influences: buffer 1 starts at influence 6 (12 halves).
	EXPECT_EQ(0u, mesh->getFirstInfluence(0));
	EXPECT_EQ(12u, mesh->getFirstInfluence(1));
	mesh->onAnimate(10);
	const u32 before = mesh->getMatrixBuildCount();
	// The box (the culling test) follows the joints alone: a mesh out of view builds nothing.
	mesh->getBoundingBox();
	mesh->getBoundingBox();
	EXPECT_FALSE(mesh->isSkeletonChanged());
	EXPECT_EQ(before, mesh->getMatrixBuildCount());
	mesh->skin(0);
	mesh->skin(1);
	EXPECT_EQ(before + 1, mesh->getMatrixBuildCount());
	// Enabling an enabled skin clears a pending rebuild.
	mesh->onAnimate(20);
	EXPECT_TRUE(mesh->isSkeletonChanged());
	mesh->setIsSkinningEnabled(true);
	EXPECT_FALSE(mesh->isSkeletonChanged());
}

TEST_F(SkinnedMesh, SkinAddedAfterLoadingIsAttachedAtOnce)
{
	load("arm.bdae");
	EXPECT_TRUE(colladaRoot->isLoaded());
	const collada::CColladaDatabase& db = colladaRoot->collada::IRootSceneNode::getDatabase();
	scene::CColladaSkinnedMesh* const extra =
		new scene::CColladaSkinnedMesh(db, db.getController("arm"), nullptr, colladaRoot, true, nullptr);
	ASSERT_EQ(0u, extra->getMatrixCache().size());
	colladaRoot->addSkinnedMesh(extra);
	ASSERT_EQ(2u, extra->getMatrixCache().size());
	EXPECT_EQ(&node("elbow")->getAbsoluteTransformation(), extra->getMatrixCache()[1].JointTransform);
	colladaRoot->SkinnedMeshes.erase(colladaRoot->SkinnedMeshes.size() - 1);
	extra->drop();
}

TEST_F(SkinnedMesh, RefusedInfluencesAndMissingJointsAreLogged)
{
	colladatest::LogCapture log;
	load("bad_skins.bdae");
	scene::CColladaSkinnedMesh* const wild = skinOf(meshNode("wild"));
	scene::CColladaSkinnedMesh* const lost = skinOf(meshNode("lost"));
	ASSERT_NE(nullptr, wild);
	ASSERT_NE(nullptr, lost);
	// An influence naming joint 5 of 2: the influence data are refused, drawing shows the source.
	EXPECT_TRUE(log.contains("beyond the joint list"));
	EXPECT_FALSE(wild->hasUsableInfluences());
	driver->clear();
	meshNode("wild")->render(bufferValue(0));
	ASSERT_EQ(1u, driver->Drawn.size());
	ASSERT_EQ(10u, driver->Drawn[0].size());
	EXPECT_FLOAT_EQ(1.5f, driver->Drawn[0][6].X);
	// A joint no node answers keeps the identity: vertex 6 (elbow only) is moved by the inverse
	// bind matrix alone.
	EXPECT_TRUE(log.contains("Skin joint not found"));
	EXPECT_EQ(nullptr, lost->getMatrixCache()[1].JointTransform);
	driver->clear();
	meshNode("lost")->render(bufferValue(0));
	ASSERT_EQ(1u, driver->Drawn.size());
	EXPECT_NEAR(0.5f, driver->Drawn[0][6].X, 1e-6);
	EXPECT_NEAR(-0.1f, driver->Drawn[0][6].Y, 1e-6);
	EXPECT_TRUE(driver->Stack.empty());
}

TEST_F(SkinnedMesh, NoScratchMemoryMeansNoSkinningAndNoRelease)
{
	load("arm.bdae");
	collada::CSkinnedMeshSceneNode* const n = skinNode("arm");
	ASSERT_NE(nullptr, n);
	driver->GiveScratch = false;
	driver->clear();
	n->render(bufferValue(0));
	EXPECT_EQ(1u, driver->count("get"));
	EXPECT_EQ(0u, driver->count("release"));
	EXPECT_FALSE(n->getMesh()->isProcessBufferHeld());
}
