// The octree node and the terrain node drawn by the real GL ES driver and read back: the
// octree node draws exactly the mesh node's image, a terrain at mixed levels of detail leaves
// no crack for the clear colour to show through, and a terrain with more triangles due than
// the driver takes in one call is drawn whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "CGeometryCreator.h"
#include "CTerrainSceneNode.h"
#include "CZadDeviceSDL.h"
#include "EngineLogCapture.h"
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
	ASSERT_EQ(0, runCommand("convert -seed 11 -size 129x129 plasma:fractal -blur 0x2 -depth 8 -type TrueColor " +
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

TEST_F(OctTreeTerrainPixels, EveryDueTriangleIsDrawnWhateverTheDriversLimitPerCall)
{
	if (!haveProgram("convert"))
		GTEST_SKIP() << "ImageMagick missing (tools/setup.sh --tests installs it)";
	// Flat grids 512 units wide, every patch at full detail, seen whole from straight above.
	// The 129 grid is the common case, one call; the 255 grid has 16-bit indices and the 513
	// grid 32-bit ones, both with more triangles than one call takes.
	const struct
	{
		s32 size;
		f32 scale;
		u32 triangles;
		u32 draws;
	} cases[] = {{129, 4.0f, 32768, 1}, {255, 2.0f, 115200, 2}, {513, 1.0f, 524288, 9}};
	const video::SColor magenta(255, 255, 0, 255);
	driver->setClearColor(magenta);
	scene::ICameraSceneNode* camera =
		smgr->addCameraSceneNode(nullptr, core::vector3df(256, 800, 256), core::vector3df(256, 100, 256));
	camera->setUpVector(core::vector3df(0, 0, 1));
	camera->setFarValue(4000.0f);
	TempDir dir;
	for (const auto& c : cases)
	{
		SCOPED_TRACE(c.size);
		const std::string name = dir.file("flat" + std::to_string(c.size) + ".png");
		ASSERT_EQ(0, runCommand("convert -size " + std::to_string(c.size) + "x" + std::to_string(c.size) +
								" xc:'rgb(100,100,100)' -type TrueColor " + name));
		std::vector<unsigned char> bytes = readWholeFile(name);
		ASSERT_FALSE(bytes.empty());
		io::IReadFile* file =
			device->getFileSystem()->createMemoryReadFile(bytes.data(), static_cast<s32>(bytes.size()), "flat.png", false);
		scene::CTerrainSceneNode* terrain = static_cast<scene::CTerrainSceneNode*>(smgr->addTerrainSceneNode(
			file, nullptr, -1, core::vector3df(0, 0, 0), core::vector3df(0, 0, 0), core::vector3df(c.scale, 1, c.scale),
			video::SColor(255, 0, 200, 0), 4, 17, 0, false));
		file->drop();
		ASSERT_NE(nullptr, terrain);
		terrain->setMaterialFlag(video::EMF_LIGHTING, false);
		for (s32 level = 0; level < terrain->getMaxLOD(); ++level)
			ASSERT_TRUE(terrain->overrideLODDistance(level, level == 0 ? 0.0 : 1.0e6));

		zadtest::EngineLogCapture log;
		drawAndRead();
		const std::vector<u8> pixels = drawAndRead();
		EXPECT_EQ(c.triangles, driver->getPrimitiveCountDrawn(0));
		EXPECT_EQ(3 * c.triangles, terrain->getIndexCount());
		const u32 perCall = driver->getMaximalPrimitiveCount();
		EXPECT_EQ((c.triangles + perCall - 1) / perCall, c.draws) << "the case expects the GL ES limit " << perCall;
		EXPECT_EQ(c.draws, driver->getDrawCallCount());
		EXPECT_EQ(0u, log.count("too many primitives"));
		EXPECT_EQ(0u, log.count("Refused draw"));

		// The grid's corners give the window rectangle the terrain must fill, and nothing beyond.
		const core::matrix4 toClip = camera->getProjectionMatrix() * camera->getViewMatrix();
		const core::aabbox3df& box = terrain->getBoundingBox();
		s32 left = kWindowWidth, right = -1, top = kWindowHeight, bottom = -1;
		for (const f32 x : {box.MinEdge.X, box.MaxEdge.X})
			for (const f32 z : {box.MinEdge.Z, box.MaxEdge.Z})
			{
				f32 clip[4];
				toClip.transformVect(clip, core::vector3df(x, 100, z));
				s32 px = 0, py = 0;
				clipToPixel(clip[0] / clip[3], clip[1] / clip[3], px, py);
				left = std::min(left, px);
				right = std::max(right, px);
				top = std::min(top, py);
				bottom = std::max(bottom, py);
			}
		ASSERT_GT(left, 2);
		ASSERT_LT(right, kWindowWidth - 3);
		ASSERT_GT(top, 2);
		ASSERT_LT(bottom, kWindowHeight - 3);
		ASSERT_GT(right - left, kWindowWidth / 2);
		s32 missing = 0, stray = 0;
		for (s32 y = 0; y < kWindowHeight; ++y)
			for (s32 x = 0; x < kWindowWidth; ++x)
			{
				// Window rows of the read-back run from the bottom up.
				const size_t at = static_cast<size_t>(((kWindowHeight - 1 - y) * kWindowWidth + x) * 4);
				const video::SColor p(255, pixels[at], pixels[at + 1], pixels[at + 2]);
				const bool inside = x >= left + 2 && x <= right - 2 && y >= top + 2 && y <= bottom - 2;
				const bool outside = x < left - 2 || x > right + 2 || y < top - 2 || y > bottom + 2;
				missing += inside && !nearRgb(p, 0, 200, 0) ? 1 : 0;
				stray += outside && !nearRgb(p, 255, 0, 255) ? 1 : 0;
			}
		EXPECT_EQ(0, missing) << "terrain pixels missing inside " << left << "," << top << " - " << right << ","
							  << bottom;
		EXPECT_EQ(0, stray);
		terrain->remove();
	}
}
} // namespace
