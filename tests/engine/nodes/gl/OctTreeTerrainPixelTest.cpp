// The octree node and the terrain node drawn by the real GL ES driver and read back: the
// octree node draws exactly the mesh node's image, and a terrain at mixed levels of detail
// leaves no crack for the clear colour to show through.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "CGeometryCreator.h"
#include "CTerrainSceneNode.h"
#include "CZadDeviceSDL.h"
#include "GLPixels.h"
#include "ICameraSceneNode.h"
#include "IFileSystem.h"
#include "IMeshBuffer.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "TestFiles.h"

using namespace zad;
using namespace zadtest;

namespace
{
class OctTreeTerrainPixels : public testing::Test
{
protected:
	void SetUp() override
	{
		device = createDevice(video::EDT_OGLES1, core::dimension2d<s32>(kWindowWidth, kWindowHeight), 16, false, false,
							  false, nullptr);
		if (!device)
			GTEST_SKIP() << "no GL ES 1.1 context on this machine";
		driver = device->getVideoDriver();
		smgr = device->getSceneManager();
	}
	void TearDown() override
	{
		if (device)
			device->drop();
	}

	std::vector<u8> drawAndRead()
	{
		driver->beginScene();
		driver->clearBuffers(3);
		smgr->drawAll();
		std::vector<u8> pixels(static_cast<size_t>(kWindowWidth * kWindowHeight * 4));
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glReadPixels(0, 0, kWindowWidth, kWindowHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
		driver->endScene();
		return pixels;
	}

	DozazeviDevice* device = nullptr;
	video::IVideoDriver* driver = nullptr;
	scene::ISceneManager* smgr = nullptr;
};

TEST_F(OctTreeTerrainPixels, OctTreeNodeDrawsTheMeshNodesImage)
{
	driver->setClearColor(video::SColor(255, 0, 0, 0));
	scene::IMesh* sphere = scene::CGeometryCreator::createSphereMesh(50.0f, 48, 48);
	ASSERT_NE(nullptr, sphere);
	scene::IMeshBuffer* mb = sphere->getMeshBuffer(0);
	video::S3DVertex* v = static_cast<video::S3DVertex*>(mb->getVertices());
	// Colours from the normals, so that a wrong or missing triangle shows.
	for (u32 i = 0; i < mb->getVertexCount(); ++i)
		v[i].Color.set(255, static_cast<u32>((v[i].Normal.X + 1) * 127), static_cast<u32>((v[i].Normal.Y + 1) * 127),
					   static_cast<u32>((v[i].Normal.Z + 1) * 127));
	mb->getMaterial().setFlag(video::EMF_LIGHTING, false);
	// Close and off-centre: part of the sphere is outside the view, so the tree culls.
	smgr->addCameraSceneNode(nullptr, core::vector3df(20, 10, -90), core::vector3df(40, 0, 0));

	scene::ISceneNode* plain = smgr->addMeshSceneNode(sphere, nullptr, -1, core::vector3df(5, 0, 0));
	ASSERT_NE(nullptr, plain);
	const std::vector<u8> expected = drawAndRead();
	plain->remove();
	scene::ISceneNode* tree = smgr->addOctTreeSceneNode(sphere, nullptr, -1, 64);
	ASSERT_NE(nullptr, tree);
	tree->setPosition(core::vector3df(5, 0, 0));
	tree->updateAbsolutePosition(false);
	const std::vector<u8> actual = drawAndRead();
	sphere->drop();

	size_t lit = 0, differing = 0;
	for (size_t i = 0; i < expected.size(); i += 4)
	{
		lit += (expected[i] | expected[i + 1] | expected[i + 2]) ? 1 : 0;
		differing += (expected[i] != actual[i] || expected[i + 1] != actual[i + 1] || expected[i + 2] != actual[i + 2])
						 ? 1
						 : 0;
	}
	EXPECT_GT(lit, expected.size() / 4 / 4) << "the sphere should cover a good part of the window";
	EXPECT_LT(lit, expected.size() / 4) << "the sphere should not cover the whole window";
	EXPECT_EQ(0u, differing);
}

TEST_F(OctTreeTerrainPixels, MixedLevelsLeaveNoCracks)
{
	if (!haveProgram("convert"))
		GTEST_SKIP() << "ImageMagick missing (tools/setup.sh --tests installs it)";
	TempDir dir;
	ASSERT_EQ(0, runCommand("convert -size 129x129 plasma:fractal -seed 11 -blur 0x2 -depth 8 -type TrueColor " +
							dir.file("hills.png")));
	std::vector<unsigned char> bytes = readWholeFile(dir.file("hills.png"));
	ASSERT_FALSE(bytes.empty());
	io::IReadFile* file = device->getFileSystem()->createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()),
																		 "hills.png", false);
	const video::SColor magenta(255, 255, 0, 255);
	driver->setClearColor(magenta);
	scene::CTerrainSceneNode* terrain = static_cast<scene::CTerrainSceneNode*>(
		smgr->addTerrainSceneNode(file, nullptr, -1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0),
								  core::vector3df(4, 0.5f, 4), video::SColor(255, 0, 200, 0), 4, 17, 0, false));
	file->drop();
	ASSERT_NE(nullptr, terrain);
	terrain->setMaterialFlag(video::EMF_LIGHTING, false);
	terrain->setMaterialFlag(video::EMF_BACK_FACE_CULLING, false);
	smgr->addCameraSceneNode(nullptr, core::vector3df(256, 200, 40), core::vector3df(256, 0, 400));
	drawAndRead();
	const std::vector<u8> pixels = drawAndRead();

	core::array<s32> levels;
	terrain->getCurrentLODOfPatches(levels);
	std::set<s32> distinct(levels.pointer(), levels.pointer() + levels.size());
	EXPECT_GE(distinct.size(), 3u) << "the view should show several levels side by side";
	EXPECT_LT(terrain->getIndexCount(), terrain->getRenderBuffer()->getIndexCount());

	auto isMagenta = [&](s32 x, s32 y) {
		const size_t at = static_cast<size_t>((y * kWindowWidth + x) * 4);
		return nearRgb(video::SColor(255, pixels[at], pixels[at + 1], pixels[at + 2]), 255, 0, 255);
	};
	// In every column the terrain is one run from the bottom of the window up to its far edge:
	// magenta inside that run is a crack.
	s32 cracks = 0, terrainPixels = 0;
	for (s32 x = 0; x < kWindowWidth; ++x)
	{
		s32 low = -1, high = -1;
		for (s32 y = 0; y < kWindowHeight; ++y)
			if (!isMagenta(x, y))
			{
				low = low < 0 ? y : low;
				high = y;
			}
		for (s32 y = low; low >= 0 && y <= high; ++y)
		{
			++terrainPixels;
			cracks += isMagenta(x, y) ? 1 : 0;
		}
	}
	EXPECT_GT(terrainPixels, kWindowWidth * kWindowHeight / 3);
	EXPECT_EQ(0, cracks);
}
} // namespace
