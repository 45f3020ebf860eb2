// Collada scenes drawn into the real GL ES context and read back: a static mesh with a pure-red
// material, one with a texture, a skinned arm whose deformed positions (not its bind pose)
// reach the screen, and a modular character whose merged buffer keeps its unchanging parts in
// buffer objects with the picture it has from client memory.
#include <GLES/gl.h>
#include <string>

#include <gtest/gtest.h>

#include "../ColladaTestSupport.h"
#include "CColladaDatabase.h"
#include "CColladaModularSkinnedMesh.h"
#include "CCommonGLDriver.h"
#include "CRootSceneNode.h"
#include "CZadDeviceSDL.h"
#include "ColladaDeformableMeshes.h"
#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

using namespace zad;

namespace
{
const s32 kWidth = 320;
const s32 kHeight = 480;

std::vector<u8> readFrame()
{
	std::vector<u8> rgba(static_cast<size_t>(kWidth) * kHeight * 4);
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
	return rgba;
}

bool isRed(const std::vector<u8>& f, s32 x, s32 y)
{
	const u8* p = &f[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
	return p[0] > 200 && p[1] < 40 && p[2] < 40;
}

size_t litCount(const std::vector<u8>& f)
{
	size_t n = 0;
	for (size_t i = 0; i < f.size(); i += 4)
		n += (f[i] | f[i + 1] | f[i + 2]) != 0 ? 1 : 0;
	return n;
}

size_t redCount(const std::vector<u8>& f)
{
	size_t n = 0;
	for (s32 y = 0; y < kHeight; ++y)
		for (s32 x = 0; x < kWidth; ++x)
			n += isRed(f, x, y) ? 1 : 0;
	return n;
}

class ColladaPixels : public testing::Test
{
protected:
	void SetUp() override
	{
		std::memcpy(m_savedAppPath, g_appPath, sizeof(m_savedAppPath));
		const std::string dir = colladatest::fixtureDir() + "/";
		std::strncpy(g_appPath, dir.c_str(), sizeof(g_appPath) - 1);
		device = createDevice(video::EDT_OGLES1, core::dimension2d<s32>(kWidth, kHeight), 16, false, false, false,
							  nullptr);
		if (!device)
			GTEST_SKIP() << "no GL ES 1.1 context on this machine";
		driver = device->getVideoDriver();
		smgr = device->getSceneManager();
		driver->setClearColor(video::SColor(255, 0, 0, 0));
	}
	void TearDown() override
	{
		if (device)
			device->drop();
		std::memcpy(g_appPath, m_savedAppPath, sizeof(m_savedAppPath));
	}
	scene::ISceneNode* load(const char* name)
	{
		scene::ISceneNode* const root = collada::CColladaDatabase::constructScene(name);
		if (root)
		{
			smgr->getRootSceneNode()->addChild(root);
			root->drop();
		}
		return root;
	}
	std::vector<u8> drawFrame()
	{
		driver->beginScene();
		driver->clearBuffers(3);
		smgr->drawAll();
		std::vector<u8> frame = readFrame();
		driver->endScene();
		return frame;
	}
	//! Unlit, double-sided: the material's diffuse colour reaches the screen as it is.
	static void plain(scene::ISceneNode* node)
	{
		for (u32 i = 0; i < node->getMaterialCount(); ++i)
		{
			node->getMaterial(i).setFlag(video::EMF_LIGHTING, false);
			node->getMaterial(i).setFlag(video::EMF_BACK_FACE_CULLING, false);
		}
	}

	DozazeviDevice* device = nullptr;
	video::IVideoDriver* driver = nullptr;
	scene::ISceneManager* smgr = nullptr;

private:
	char m_savedAppPath[256];
};
} // namespace

TEST_F(ColladaPixels, StaticMeshWithAPureRedMaterial)
{
	scene::ISceneNode* const root = load("static.bdae");
	ASSERT_NE(nullptr, root);
	scene::ISceneNode* const quad = *root->getSceneNodeFromUID("q")->getChildren().begin();
	plain(quad);
	root->getSceneNodeFromUID("t")->setVisible(false);
	root->getSceneNodeFromUID("t2")->setVisible(false);
	root->getSceneNodeFromUID("tq")->setVisible(false);
	scene::ICameraSceneNode* const camera =
		smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -3), core::vector3df(0, 0, 0.5f));
	smgr->setActiveCamera(camera);
	const std::vector<u8> frame = drawFrame();
	EXPECT_TRUE(isRed(frame, kWidth / 2, kHeight / 2));
	EXPECT_FALSE(isRed(frame, 2, 2));
	EXPECT_GT(redCount(frame), 1000u);
}

TEST_F(ColladaPixels, StaticMeshWithATexture)
{
	scene::ISceneNode* const root = load("static.bdae");
	ASSERT_NE(nullptr, root);
	for (const char* other : {"q", "t", "t2"})
		root->getSceneNodeFromUID(other)->setVisible(false);
	scene::ISceneNode* const quad = *root->getSceneNodeFromUID("tq")->getChildren().begin();
	plain(quad);
	ASSERT_NE(nullptr, quad->getMaterial(0).getTexture(0));
	scene::ICameraSceneNode* const camera =
		smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -3), core::vector3df(0, 0, 0.5f));
	smgr->setActiveCamera(camera);
	const std::vector<u8> frame = drawFrame();
	const u8* centre = &frame[(static_cast<size_t>(kHeight / 2) * kWidth + kWidth / 2) * 4];
	EXPECT_LT(centre[0], 40);
	EXPECT_GT(centre[1], 200);
	EXPECT_LT(centre[2], 40);
}

TEST_F(ColladaPixels, SkinnedArmIsDrawnWhereItsJointsPutIt)
{
	scene::ISceneNode* const root = load("arm.bdae");
	ASSERT_NE(nullptr, root);
	scene::ISceneNode* const holder = root->getSceneNodeFromUID("holder");
	ASSERT_NE(nullptr, holder);
	collada::CSkinnedMeshSceneNode* skinned = nullptr;
	for (auto it = holder->getChildren().begin(); it != holder->getChildren().end(); ++it)
	{
		plain(*it);
		if (std::string((*it)->getUID()) == "arm")
			skinned = dynamic_cast<collada::CSkinnedMeshSceneNode*>(*it);
		else
			(*it)->setVisible(false);
	}
	ASSERT_NE(nullptr, skinned);
	skinned->setAutomaticCulling(0);
	// Looking at the bent arm (world x 2 to 3.1, y 0.9 to 2) from the front.
	scene::ICameraSceneNode* const camera =
		smgr->addCameraSceneNode(nullptr, core::vector3df(2.5f, 1.4f, -4), core::vector3df(2.5f, 1.4f, 0));
	smgr->setActiveCamera(camera);
	const std::vector<u8> bent = drawFrame();
	const size_t bentRed = redCount(bent);
	EXPECT_GT(bentRed, 200u);
	// Without skinning the bind pose is drawn through the holder (at 50, 60, 70): off screen.
	skinned->setIsSkinningEnabled(false);
	const std::vector<u8> bind = drawFrame();
	EXPECT_EQ(0u, redCount(bind));
	skinned->setIsSkinningEnabled(true);
	EXPECT_EQ(bentRed, redCount(drawFrame()));
}

TEST_F(ColladaPixels, ModularCharacterFromBufferObjectsLooksAsFromClientMemory)
{
	scene::ISceneNode* const root = load("modular.bdae");
	ASSERT_NE(nullptr, root);
	collada::CModularSkinnedMeshSceneNode* const node = dynamic_cast<collada::CModularSkinnedMeshSceneNode*>(
		*root->getSceneNodeFromUID("character")->getChildren().begin());
	ASSERT_NE(nullptr, node);
	plain(node);
	node->setAutomaticCulling(0);
	scene::CColladaModularSkinnedMesh* const mesh = node->modular();
	ASSERT_EQ(1u, mesh->getMeshBufferCount());
	scene::CColladaMeshBufferRef* const merged = mesh->getMerged(0)->Buffer;
	// The merged torso and head (x 0 to 1.5, y 0 to 0.12), drawn whole rather than merged into
	// the batch.
	driver->setOption(video::EDO_BATCHING, false);
	scene::ICameraSceneNode* const camera =
		smgr->addCameraSceneNode(nullptr, core::vector3df(0.75f, 0.06f, -1.0f), core::vector3df(0.75f, 0.06f, 0));
	smgr->setActiveCamera(camera);
	const std::vector<u8> held = drawFrame();
	// Indices and texture coordinates went into buffer objects.
	const auto* binding = static_cast<const video::CCommonGLDriver::SBinding*>(merged->DriverBinding);
	ASSERT_NE(nullptr, binding);
	ASSERT_NE(nullptr, binding->Streams);
	EXPECT_NE(0u, binding->Streams->IndexName);
	EXPECT_EQ(static_cast<u32>(video::EVCM_TEXCOORD0), binding->Streams->Mask);
	EXPECT_GT(litCount(held), 500u);
	// Skinned again for the next frame, it shows the same picture.
	EXPECT_TRUE(held == drawFrame());
	// Drawn with everything from client memory, the same picture again.
	merged->setStreamedComponents(~0u);
	EXPECT_TRUE(held == drawFrame());
}
