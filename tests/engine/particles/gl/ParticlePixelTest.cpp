// A Collada emitter drawn into the real GL ES context and read back: its particle quad lands
// where the particle is, in the colour of its material, and an emitter without live particles or
// an invisible one draws nothing.
#include <gtest/gtest.h>

#include <GLES/gl.h>
#include <cstring>
#include <string>
#include <vector>

#include "CColladaDatabase.h"
#include "CColladaParticleSystem.h"
#include "CRootSceneNode.h"
#include "CZadDeviceSDL.h"
#include "GLPixels.h"
#include "ColladaParticleNodes.h"
#include "ISceneManager.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "IVideoDriver.h"
#include "TestFiles.h"

using namespace zad;
using namespace zadtest;

namespace
{
class ParticlePixels : public testing::Test
{
protected:
	void SetUp() override
	{
		device = createDevice(video::EDT_OGLES1, core::dimension2d<s32>(kWindowWidth, kWindowHeight), 16, false, false, false,
							  nullptr);
		if (!device)
			GTEST_SKIP() << "no GL ES 1.1 context on this machine";
		driver = device->getVideoDriver();
		smgr = device->getSceneManager();
		driver->setClearColor(video::SColor(255, 0, 0, 0));
		ps::installColladaParticleSystems();
		const std::vector<unsigned char> bytes = zadtest::readWholeFile(std::string(ZAD_PARTICLE_SCENES) + "/quad.bdae");
		ASSERT_FALSE(bytes.empty());
		c8* const copy = new (EMH_DEFAULT) c8[bytes.size()];
		std::memcpy(copy, bytes.data(), bytes.size());
		io::IReadFile* const file =
			device->getFileSystem()->createMemoryReadFile(copy, static_cast<s32>(bytes.size()), "quad.bdae", true);
		scene = collada::CColladaDatabase::constructScene(file, false, &collada::CColladaDatabase::DefaultFactory);
		file->drop();
		ASSERT_NE(nullptr, scene);
		smgr->getRootSceneNode()->addChild(scene);
		collada::CRootSceneNode* const root = dynamic_cast<collada::CRootSceneNode*>(scene);
		ASSERT_NE(nullptr, root);
		ASSERT_EQ(1u, root->ParticleSystems.size());
		emitter = root->ParticleSystems[0];
	}
	void TearDown() override
	{
		if (scene)
		{
			scene->remove();
			scene->drop();
		}
		collada::setColladaParticleSystemMaker(nullptr);
		if (device)
			device->drop();
	}

	void drawFrame()
	{
		driver->beginScene();
		driver->clearBuffers(3);
		// No camera: view and projection stay the identity, so world coordinates are clip ones.
		driver->setTransform(video::ETS_PROJECTION, core::matrix4());
		driver->setTransform(video::ETS_VIEW, core::matrix4());
		smgr->drawAll();
		driver->endScene();
	}

	video::SColor pixelAt(f32 x, f32 y)
	{
		s32 px, py;
		clipToPixel(x, y, px, py);
		return readPixel(px, py);
	}

	DozazeviDevice* device = nullptr;
	video::IVideoDriver* driver = nullptr;
	scene::ISceneManager* smgr = nullptr;
	scene::ISceneNode* scene = nullptr;
	collada::CParticleSystemSceneNode* emitter = nullptr;
};
} // namespace

TEST_F(ParticlePixels, ParticleQuadDrawsAroundTheParticle)
{
	scene->OnAnimate(1000);
	ASSERT_EQ(1u, emitter->getParticleCount());
	drawFrame();
	// One particle of size 1 at the node's place (0.25, 0, 0.5): the quad spans x −0.25 to 0.75
	// and y −0.5 to 0.5, red from its material.
	const video::SColor inside = pixelAt(0.25f, 0.0f);
	EXPECT_TRUE(nearRgb(inside, 255, 0, 0)) << rgbText(inside);
	EXPECT_TRUE(nearRgb(pixelAt(0.6f, 0.4f), 255, 0, 0)) << rgbText(pixelAt(0.6f, 0.4f));
	EXPECT_TRUE(nearRgb(pixelAt(-0.5f, 0.0f), 0, 0, 0)) << rgbText(pixelAt(-0.5f, 0.0f));
	EXPECT_TRUE(nearRgb(pixelAt(0.25f, 0.75f), 0, 0, 0)) << rgbText(pixelAt(0.25f, 0.75f));
}

TEST_F(ParticlePixels, NothingDrawsWithoutParticlesOrWhenInvisible)
{
	drawFrame();
	EXPECT_TRUE(nearRgb(pixelAt(0.25f, 0.0f), 0, 0, 0)) << rgbText(pixelAt(0.25f, 0.0f));
	scene->OnAnimate(1000);
	emitter->setVisible(false);
	drawFrame();
	EXPECT_TRUE(nearRgb(pixelAt(0.25f, 0.0f), 0, 0, 0)) << rgbText(pixelAt(0.25f, 0.0f));
}
