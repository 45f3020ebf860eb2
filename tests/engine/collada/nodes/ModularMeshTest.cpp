// The modular skinned mesh of a two-category character: the merged layout of the selected
// modules (stride, index offsets, storage size, buffer count), switched module by module through
// the scene node, texture coordinates decoded from 16-bit storage, name lookups confined to their
// category, the root's list of skinned meshes, the storage policies' codes and log lines, the
// 16-bit vertex limit, attributes, a merged buffer skinned and drawn per draw, and what a merged
// buffer tells the driver it rewrites before each draw.
#include "CAttributes.h"
#include "NodeTestSupport.h"

using namespace zad;
using namespace nodetest;

namespace
{
class ModularMesh : public NodeScene
{
protected:
	void SetUp() override
	{
		NodeScene::SetUp();
		load("modular.bdae");
		node_ = dynamic_cast<collada::CModularSkinnedMeshSceneNode*>(
			*root->getSceneNodeFromUID("character")->getChildren().begin());
		ASSERT_NE(nullptr, node_);
		mesh = node_->modular();
		ASSERT_NE(nullptr, mesh);
	}
	const u16* indicesOf(u32 i) { return static_cast<const u16*>(static_cast<const scene::IMeshBuffer*>(mesh->getMeshBuffer(i))->getIndices()); }
	const video::S3DVertexComponentArrays& streamsOf(u32 i)
	{
		return *static_cast<const video::S3DVertexComponentArrays*>(
			static_cast<const scene::IMeshBuffer*>(mesh->getMeshBuffer(i))->getVertices());
	}
	u32 rootSkins() const { return colladaRoot->SkinnedMeshes.size(); }

	collada::CModularSkinnedMeshSceneNode* node_ = nullptr;
	scene::CColladaModularSkinnedMesh* mesh = nullptr;
};
} // namespace

TEST_F(ModularMesh, DefaultModulesMergeIntoOneBufferPerMaterial)
{
	EXPECT_EQ(ZAD_MAKE_NODE_TYPE('d', 'a', 'e', 'M'), node_->getType());
	EXPECT_EQ(3, mesh->getType());
	EXPECT_EQ(3, node_->getCategoryCount());
	EXPECT_STREQ("#torso_a", node_->getCurrentModuleName(0));
	EXPECT_STREQ("#head_a", node_->getCurrentModuleName(1));
	EXPECT_EQ(-1, node_->getCurrentModuleId(2));
	// Torso (100 vertices, 300 indices) and head (50, 90) share the cloth material; positions and
	// normals are left out, only the first texture-coordinate set is present.
	ASSERT_EQ(1u, mesh->getMeshBufferCount());
	EXPECT_EQ(1u, node_->getMaterialCount());
	EXPECT_EQ(8u, mesh->getMergedStride(0));
	const scene::CColladaModularSkinnedMesh::SModularMeshBuffer* merged = mesh->getMerged(0);
	EXPECT_EQ(1980u, merged->StorageSize);
	EXPECT_EQ(merged->Storage + 1200, reinterpret_cast<const u8*>(indicesOf(0)));
	scene::IMeshBuffer* const b = mesh->getMeshBuffer(0);
	EXPECT_EQ(0u, b->getVertexIndexStart());
	EXPECT_EQ(150u, b->getVertexIndexEnd());
	EXPECT_EQ(390u, b->getIndexCount());
	EXPECT_EQ(1u, b->getChangedID_Vertex());
	EXPECT_EQ(nullptr, streamsOf(0).Position.Pointer);
	// The head's indices follow the torso's, shifted by the torso's 100 vertices.
	const u16* const head = static_cast<const u16*>(
		static_cast<const scene::IMeshBuffer*>(mesh->getModule(1)->getMeshBuffer(0))->getIndices());
	for (u32 i = 0; i < 90; ++i)
		ASSERT_EQ(head[i] + 100u, indicesOf(0)[300 + i]) << i;
	// Texture coordinates of both modules, in slot order.
	EXPECT_FLOAT_EQ(0.25f, b->getTCoords(0).X);
	EXPECT_FLOAT_EQ(0.75f, b->getTCoords(100).X);
	EXPECT_FLOAT_EQ(0.49f, b->getTCoords(149).Y);
	EXPECT_EQ(2u, rootSkins());
}

TEST_F(ModularMesh, SwitchingModuleByModule)
{
	// Metal torso: two materials, two merged buffers, torso first (slot order).
	EXPECT_EQ(0, node_->setCategoryModule("MC_Torso", "#torso_b"));
	EXPECT_EQ(1, node_->getCurrentModuleId(0));
	ASSERT_EQ(2u, mesh->getMeshBufferCount());
	EXPECT_EQ(2u, node_->getMaterialCount());
	EXPECT_EQ(60u, mesh->getMeshBuffer(0)->getVertexCount());
	EXPECT_EQ(50u, mesh->getMeshBuffer(1)->getVertexCount());
	EXPECT_FALSE(node_->getMaterial(0) == node_->getMaterial(1));
	// The dropped module left the root's list; the new one is in it.
	EXPECT_EQ(2u, rootSkins());
	bool listed = false;
	for (u32 i = 0; i < colladaRoot->SkinnedMeshes.size(); ++i)
		listed |= static_cast<scene::IColladaSkinnedMesh*>(colladaRoot->SkinnedMeshes[i]) == mesh->getModule(0);
	EXPECT_TRUE(listed);
	// Emptying the head leaves the torso alone.
	node_->setCategoryModule(1, -1);
	EXPECT_EQ(-1, node_->getCurrentModuleId(1));
	EXPECT_EQ(nullptr, node_->getCurrentModuleName(1));
	ASSERT_EQ(1u, mesh->getMeshBufferCount());
	EXPECT_EQ(1u, node_->getMaterialCount());
	EXPECT_EQ(1u, rootSkins());
	// Back to the first torso and head: one cloth buffer again.
	node_->setCategoryModule("MC_Torso", "#torso_a");
	node_->setCategoryModule("MC_Head", "#head_a");
	EXPECT_EQ(1u, mesh->getMeshBufferCount());
	EXPECT_EQ(150u, mesh->getMeshBuffer(0)->getVertexCount());
	EXPECT_EQ(2u, rootSkins());
}

TEST_F(ModularMesh, NamesAreLookedUpWithinTheirCategory)
{
	colladatest::LogCapture log;
	EXPECT_EQ(1, node_->getModuleId("#torso_b"));
	EXPECT_EQ(1, node_->getCategoryId("MC_Head"));
	EXPECT_EQ(nullptr, node_->getCategoryName(3));
	EXPECT_EQ(nullptr, node_->getModuleName(0, 2));
	// "#torso_b" is module 1 of the torso, not of the head: the head keeps its module.
	node_->setCategoryModule("MC_Head", "#torso_b");
	EXPECT_STREQ("#head_a", node_->getCurrentModuleName(1));
	EXPECT_TRUE(log.contains("names no module of its category"));
	node_->setCategoryModule("MC_Feet", "#torso_a");
	EXPECT_TRUE(log.contains("names no category"));
	EXPECT_STREQ("#torso_a", node_->getCurrentModuleName(0));
	EXPECT_EQ(1u, mesh->getMeshBufferCount());
}

TEST_F(ModularMesh, QuantizedTextureCoordinatesAreDecoded)
{
	node_->setCategoryModule("MC_Head", "#head_q");
	ASSERT_EQ(1u, mesh->getMeshBufferCount());
	const std::vector<core::vector3df> uvs = expectedPositions("head_q_uvs.txt");
	ASSERT_EQ(50u, uvs.size());
	scene::IMeshBuffer* const b = mesh->getMeshBuffer(0);
	for (u32 v = 0; v < 50; ++v)
	{
		EXPECT_FLOAT_EQ(uvs[v].X, b->getTCoords(100 + v).X) << v;
		EXPECT_FLOAT_EQ(uvs[v].Y, b->getTCoords(100 + v).Y) << v;
	}
}

TEST_F(ModularMesh, StoragePoliciesAndTheVertexLimit)
{
	colladatest::LogCapture log;
	mesh->setBufferPolicy(scene::CColladaModularSkinnedMesh::EBP_FIXED_MAXIMUM);
	EXPECT_EQ(2, mesh->updateBuffer(true));
	EXPECT_TRUE(log.contains("failed to allocate buffer of size 1980 (max set to 0)"));
	bool fromMesh = false;
	for (const auto& line : log.lines)
		fromMesh |= line.first.find("CColladaModularSkinnedMesh") != std::string::npos && line.second == ELL_ERROR;
	EXPECT_TRUE(fromMesh);
	mesh->setBufferPolicy(scene::CColladaModularSkinnedMesh::EBP_EXACT);
	EXPECT_EQ(0, mesh->updateBuffer(true));
	EXPECT_EQ(1980u, mesh->getMerged(0)->StorageSize);

	// Three copies of a 22,000-vertex module in one material pass 65,536 vertices.
	node_->setCategoryModule("MC_Big", "#big");
	scene::IColladaSkinnedMesh* const big = mesh->getModule(2);
	ASSERT_NE(nullptr, big);
	scene::IColladaSkinnedMesh* const three[] = {big, big, big};
	EXPECT_EQ(3, mesh->setModules(three, 3));
	EXPECT_TRUE(log.contains("16-bit indices"));
	ASSERT_EQ(1u, mesh->getMeshBufferCount());
	EXPECT_EQ(nullptr, mesh->getMeshBuffer(0));
	// The torso and head modules went away, and with them their entries in the root's list.
	EXPECT_EQ(1u, rootSkins());
	// Two copies fit.
	EXPECT_EQ(0, mesh->setModuleCount(2, true));
	ASSERT_EQ(1u, mesh->getMeshBufferCount());
	ASSERT_NE(nullptr, mesh->getMeshBuffer(0));
	EXPECT_EQ(44000u, mesh->getMeshBuffer(0)->getVertexCount());
	EXPECT_EQ(1u, rootSkins());
}

TEST_F(ModularMesh, ExtraSlotsStartEmpty)
{
	load("modular_extra.bdae");
	collada::CModularSkinnedMeshSceneNode* const n = dynamic_cast<collada::CModularSkinnedMeshSceneNode*>(
		*root->getSceneNodeFromUID("character")->getChildren().begin());
	ASSERT_NE(nullptr, n);
	EXPECT_EQ(1, n->getCategoryCount());
	EXPECT_EQ(-1, n->getCurrentModuleId(0));
	EXPECT_EQ(-1, n->getCurrentModuleId(1));
	EXPECT_EQ(-1, n->getCurrentModuleId(2));
	EXPECT_EQ(0u, n->getMesh()->getMeshBufferCount());
	EXPECT_TRUE(n->getMesh()->getBoundingBox() == core::aabbox3df(-1, -1, -1, 1, 1, 1));
}

TEST_F(ModularMesh, AModuleWhoseIndicesLieMisalignedIsRefusedAndTheOthersMerge)
{
	colladatest::LogCapture log;
	const u32 refusedBefore = collada::CColladaDatabase::getRefusedPartCount();
	load("modular_misaligned.bdae");
	EXPECT_TRUE(log.contains("Collada mesh buffer refused: its streams or indices leave the file's data or lie "
							 "misaligned: modular_misaligned.bdae (head_a_geo)"));
	EXPECT_LT(refusedBefore, collada::CColladaDatabase::getRefusedPartCount());
	collada::CModularSkinnedMeshSceneNode* const n = dynamic_cast<collada::CModularSkinnedMeshSceneNode*>(
		*root->getSceneNodeFromUID("character")->getChildren().begin());
	ASSERT_NE(nullptr, n);
	scene::CColladaModularSkinnedMesh* const m = n->modular();
	ASSERT_EQ(1u, m->getMeshBufferCount());
	// Only the torso's 300 indices are merged, as they stand; the head gives none.
	const scene::IMeshBuffer* const b = m->getMeshBuffer(0);
	ASSERT_NE(nullptr, b);
	EXPECT_EQ(300u, b->getIndexCount());
	const u16* const torso =
		static_cast<const u16*>(static_cast<const scene::IMeshBuffer*>(m->getModule(0)->getMeshBuffer(0))->getIndices());
	const u16* const merged = static_cast<const u16*>(b->getIndices());
	ASSERT_NE(nullptr, torso);
	for (u32 i = 0; i < 300; ++i)
		ASSERT_EQ(torso[i], merged[i]) << i;
	EXPECT_EQ(nullptr, static_cast<const scene::IMeshBuffer*>(m->getModule(1)->getMeshBuffer(0))->getIndices());
}

TEST_F(ModularMesh, AttributesListEachCategorysChoice)
{
	node_->setCategoryModule("MC_Head", "#head_q");
	io::CAttributes* const attributes = new io::CAttributes();
	node_->serializeAttributes(attributes);
	EXPECT_STREQ("#head_q", attributes->getAttributeAsEnumeration("MC_Head"));
	EXPECT_STREQ("#torso_a", attributes->getAttributeAsEnumeration("MC_Torso"));
	node_->setCategoryModule("MC_Head", "#head_a");
	node_->setCategoryModule(0, -1);
	node_->deserializeAttributes(attributes);
	EXPECT_STREQ("#head_q", node_->getCurrentModuleName(1));
	EXPECT_STREQ("#torso_a", node_->getCurrentModuleName(0));
	EXPECT_EQ(-1, node_->getCurrentModuleId(2));
	attributes->drop();
}

TEST_F(ModularMesh, MergedBufferIsSkinnedIntoOneScratchBlockPerDraw)
{
	node_->render(reinterpret_cast<void*>(1));
	const std::vector<std::string> sequence = {"get", "draw", "release"};
	ASSERT_EQ(sequence.size(), driver->Calls.size());
	for (size_t i = 0; i < sequence.size(); ++i)
		EXPECT_EQ(sequence[i], driver->Calls[i].what);
	EXPECT_EQ(0u, driver->Calls[0].start);
	EXPECT_EQ(150u, driver->Calls[0].end);
	EXPECT_TRUE(driver->Stack.empty());
	ASSERT_EQ(1u, driver->Drawn.size());
	ASSERT_EQ(150u, driver->Drawn[0].size());
	// One joint at the origin: the modules' positions, torso then head.
	EXPECT_FLOAT_EQ(0.01f * 99, driver->Drawn[0][99].X);
	EXPECT_FLOAT_EQ(0.01f * 49, driver->Drawn[0][149].X);
	EXPECT_FLOAT_EQ(0.02f * (49 % 7), driver->Drawn[0][149].Y);
	EXPECT_TRUE(driver->DrawnWorlds[0] == core::matrix4());
	// The merged buffer has no normals: it is drawn unlit, although the node draws with the
	// scene's material (lit) rather than the buffer's own.
	EXPECT_FALSE(node_->isReadOnlyMaterials());
	EXPECT_TRUE(node_->getMaterial(0).getFlag(video::EMF_LIGHTING));
	ASSERT_EQ(1u, driver->DrawnLit.size());
	EXPECT_FALSE(driver->DrawnLit[0]);
	EXPECT_EQ(nullptr, streamsOf(0).Position.Pointer);
	EXPECT_FALSE(mesh->isProcessBufferHeld());
}

TEST_F(ModularMesh, MergedBuffersNameOnlyWhatSkinningRewritesAsStreamed)
{
	// Skinning rewrites positions and normals before every draw; texture coordinates, colours
	// and indices change only with a merge, so the driver may keep them in buffer objects.
	const u32 rewritten = video::EVCM_POSITION | video::EVCM_NORMAL;
	node_->render(reinterpret_cast<void*>(1));
	ASSERT_EQ(1u, driver->DrawnStreamed.size());
	EXPECT_EQ(rewritten, driver->DrawnStreamed[0]);
	// The buffers of a new merge (two materials: two buffers) say the same.
	EXPECT_EQ(0, node_->setCategoryModule("MC_Torso", "#torso_b"));
	ASSERT_EQ(2u, mesh->getMeshBufferCount());
	for (u32 i = 0; i < 2; ++i)
		EXPECT_EQ(rewritten, mesh->getMeshBuffer(i)->getStreamedComponents()) << i;
}
