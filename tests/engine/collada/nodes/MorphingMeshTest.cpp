// Morphing meshes drawn through their mesh node: blended positions against numpy's blend of the
// same base and target (weights 0.25 and 1, the relative method, no target, a weight-0 target),
// and a skin over a morph, whose two scratch blocks go back in reverse order.
#include "NodeTestSupport.h"

using namespace zad;
using namespace nodetest;

namespace
{
void* firstBuffer() { return reinterpret_cast<void*>(static_cast<uintptr_t>(1)); }

class MorphingMesh : public NodeScene
{
protected:
	void SetUp() override
	{
		NodeScene::SetUp();
		load("morph.bdae");
	}
	colladatest::LogCapture log;
};
} // namespace

TEST_F(MorphingMesh, BlendsMatchAnIndependentComputation)
{
	for (const char* name : {"quarter", "full", "relative", "alone", "zero"})
	{
		SCOPED_TRACE(name);
		scene::CColladaMeshSceneNode* const n = meshNode(name);
		ASSERT_NE(nullptr, n);
		EXPECT_EQ(1, n->getMesh()->getType());
		driver->clear();
		n->render(firstBuffer());
		const std::vector<core::vector3df> want = expectedPositions(std::string("morph_") + name + "_expected.txt");
		ASSERT_EQ(1u, driver->Drawn.size());
		ASSERT_EQ(want.size(), driver->Drawn[0].size());
		for (size_t v = 0; v < want.size(); ++v)
		{
			EXPECT_FLOAT_EQ(want[v].X, driver->Drawn[0][v].X) << v;
			EXPECT_FLOAT_EQ(want[v].Y, driver->Drawn[0][v].Y) << v;
			EXPECT_FLOAT_EQ(want[v].Z, driver->Drawn[0][v].Z) << v;
		}
		ASSERT_EQ(3u, driver->Calls.size());
		EXPECT_EQ(video::EPBT_SCRATCH, driver->Calls[0].type);
		EXPECT_EQ("release", driver->Calls[2].what);
		EXPECT_TRUE(driver->Stack.empty());
	}
	// Entry 0 is the base; the base weight is derived again at every blend.
	collada::CColladaMorphingMesh* const quarter = dynamic_cast<collada::CColladaMorphingMesh*>(meshNode("quarter")->getMesh());
	ASSERT_EQ(2u, quarter->Targets.size());
	EXPECT_FLOAT_EQ(0.75f, quarter->Targets[0].Weight);
}

TEST_F(MorphingMesh, NormalsOnlyForLitMaterials)
{
	scene::CColladaMeshSceneNode* const n = meshNode("quarter");
	ASSERT_NE(nullptr, n);
	scene::IMeshBuffer* const proxy = n->getMesh()->getMeshBuffer(0);
	const bool lit = proxy->getMaterial().getFlag(video::EMF_LIGHTING);
	driver->clear();
	n->render(firstBuffer());
	ASSERT_FALSE(driver->Calls.empty());
	EXPECT_EQ(lit ? 3u : 1u, driver->Calls[0].mask);
	proxy->getMaterial().setFlag(video::EMF_LIGHTING, !lit);
	driver->clear();
	n->render(firstBuffer());
	EXPECT_EQ(lit ? 1u : 3u, driver->Calls[0].mask);
	// After the release nothing stays attached.
	const auto* streams =
		static_cast<const video::S3DVertexComponentArrays*>(static_cast<const scene::IMeshBuffer*>(proxy)->getVertices());
	EXPECT_EQ(nullptr, streams->Position.Pointer);
	EXPECT_EQ(nullptr, streams->Normal.Pointer);
}

TEST_F(MorphingMesh, SkinOverMorphReleasesItsBlocksInReverseOrder)
{
	scene::CColladaMeshSceneNode* const n = meshNode("skinned");
	ASSERT_NE(nullptr, n);
	EXPECT_EQ(2, n->getMesh()->getType());
	driver->clear();
	n->render(firstBuffer());
	const std::vector<std::string> sequence = {"get", "get", "draw", "release", "release"};
	ASSERT_EQ(sequence.size(), driver->Calls.size());
	for (size_t i = 0; i < sequence.size(); ++i)
		EXPECT_EQ(sequence[i], driver->Calls[i].what) << i;
	// The morph's block was taken first and goes back last.
	EXPECT_EQ(driver->Calls[1].block, driver->Calls[3].block);
	EXPECT_EQ(driver->Calls[0].block, driver->Calls[4].block);
	EXPECT_FALSE(driver->OutOfOrder);
	EXPECT_TRUE(driver->Stack.empty());
	// The skin (one joint at the origin, identity matrices) shows the morph's blend.
	const std::vector<core::vector3df> want = expectedPositions("morph_quarter_expected.txt");
	ASSERT_EQ(1u, driver->Drawn.size());
	ASSERT_EQ(want.size(), driver->Drawn[0].size());
	for (size_t v = 0; v < want.size(); ++v)
		EXPECT_FLOAT_EQ(want[v].Z, driver->Drawn[0][v].Z) << v;
}

TEST_F(MorphingMesh, ProxyForwardsToItsSourceBuffer)
{
	collada::CColladaMorphingMesh* const morph = dynamic_cast<collada::CColladaMorphingMesh*>(meshNode("full")->getMesh());
	ASSERT_NE(nullptr, morph);
	collada::CMeshBufferProxy* const proxy = dynamic_cast<collada::CMeshBufferProxy*>(morph->getMeshBuffer(0));
	ASSERT_NE(nullptr, proxy);
	scene::IMeshBuffer* const source = proxy->getSource();
	EXPECT_EQ(scene::EPT_TRIANGLES, proxy->getPrimitiveType());
	EXPECT_EQ(source->getIndices(), proxy->getIndices());
	EXPECT_EQ(&source->getMaterial(), &proxy->getMaterial());
	proxy->getMaterial().setFlag(video::EMF_WIREFRAME, true);
	EXPECT_TRUE(source->getMaterial().getFlag(video::EMF_WIREFRAME));
	const u32 before = source->getChangedID_Vertex();
	proxy->setDirty(scene::EBT_VERTEX);
	EXPECT_EQ(before + 1, source->getChangedID_Vertex());
	EXPECT_EQ(source->getChangedID_Vertex(), proxy->getChangedID_Vertex());
	const core::aabbox3df box = proxy->getBoundingBox();
	proxy->setBoundingBox(core::aabbox3df(-9, -9, -9, 9, 9, 9));
	proxy->recalculateBoundingBox();
	EXPECT_TRUE(box == proxy->getBoundingBox());
	EXPECT_TRUE(morph->getBoundingBox() == proxy->getBoundingBox());
}

TEST_F(MorphingMesh, ControllerBaseIsRefusedWithALogLine)
{
	// A controller base would register itself with a scene root the morph does not have.
	EXPECT_TRUE(log.contains("Morph base is a controller"));
	scene::CColladaMeshSceneNode* const n = meshNode("onskin");
	ASSERT_NE(nullptr, n);
	EXPECT_EQ(0u, n->getMesh()->getMeshBufferCount());
	driver->clear();
	n->OnRegisterSceneNode();
	n->render(firstBuffer());
	EXPECT_EQ(0u, driver->count("draw"));
	EXPECT_EQ(0u, driver->count("get"));
}

TEST_F(MorphingMesh, ProxyNamesAsStreamedWhatItPointsAwayFromItsSource)
{
	collada::CColladaMorphingMesh* const morph = dynamic_cast<collada::CColladaMorphingMesh*>(meshNode("full")->getMesh());
	ASSERT_NE(nullptr, morph);
	collada::CMeshBufferProxy* const proxy = dynamic_cast<collada::CMeshBufferProxy*>(morph->getMeshBuffer(0));
	ASSERT_NE(nullptr, proxy);
	// Loaded data changes only through setDirty.
	EXPECT_EQ(0u, proxy->getSource()->getStreamedComponents());
	// The morphed positions lie elsewhere than the source's; colours and coordinates are the source's.
	const u32 kept = video::EVCM_COLOR | video::EVCM_TEXCOORD0 | video::EVCM_TEXCOORD1;
	EXPECT_NE(0u, proxy->getStreamedComponents() & video::EVCM_POSITION);
	EXPECT_EQ(0u, proxy->getStreamedComponents() & kept);
	proxy->showSourceStreams();
	EXPECT_EQ(0u, proxy->getStreamedComponents());
	proxy->getStreams().TexCoord[0].Stride += 4;
	EXPECT_EQ(static_cast<u32>(video::EVCM_TEXCOORD0), proxy->getStreamedComponents());
	proxy->getStreams().TexCoord[0].Stride -= 4;
	proxy->detachStreams();
}
