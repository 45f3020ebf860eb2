// Sky box, cube and hill plane drawn by the real GL ES driver and read back: the sky face in
// front of each look direction (perspective and orthogonal), the pixel box a cube covers, and
// ground lit from above against ground lit from below.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CZadDeviceSDL.h"
#include "GLPixels.h"
#include "IAnimatedMesh.h"
#include "ICameraSceneNode.h"
#include "ILightSceneNode.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "TestFiles.h"

using namespace zad;
using namespace zadtest;

namespace
{
struct FaceColour
{
	const char* name;
	u32 r, g, b;
};

// top, bottom, left, right, front, back: the order addSkyBoxSceneNode takes them.
const FaceColour kFaces[6] = {{"red", 255, 0, 0},	 {"lime", 0, 255, 0},	  {"blue", 0, 0, 255},
							  {"yellow", 255, 255, 0}, {"cyan", 0, 255, 255}, {"magenta", 255, 0, 255}};

class ShapePixels : public testing::Test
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
		driver->setClearColor(video::SColor(255, 0, 0, 0));
	}
	void TearDown() override
	{
		if (device)
			device->drop();
	}

	void drawFrame()
	{
		smgr->getRootSceneNode()->OnAnimate(0);
		driver->beginScene();
		driver->clearBuffers(3);
		smgr->drawAll();
		driver->endScene();
	}

	//! A 64 x 64 texture of one colour, made by ImageMagick and loaded by the engine.
	video::ITexture* colourTexture(const std::string& colour)
	{
		const std::string path = dir.file(colour + ".png");
		if (runCommand("convert -size 64x64 xc:" + colour + " '" + path + "'") != 0)
			return nullptr;
		std::ifstream in(path, std::ios::binary);
		std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
		char* memory = new char[bytes.size()];
		std::copy(bytes.begin(), bytes.end(), memory);
		io::IReadFile* file = io::createMemoryReadFile(memory, static_cast<s32>(bytes.size()),
													   (colour + ".png").c_str(), true);
		video::ITexture* texture = driver->getTexture(file);
		file->drop();
		return texture;
	}

	DozazeviDevice* device = nullptr;
	video::IVideoDriver* driver = nullptr;
	scene::ISceneManager* smgr = nullptr;
	TempDir dir;
};

TEST_F(ShapePixels, SkyBoxShowsTheFaceOfEachLookDirection)
{
	if (!haveProgram("convert"))
		GTEST_SKIP() << "ImageMagick is not installed";
	video::ITexture* textures[6];
	for (u32 i = 0; i < 6; ++i)
	{
		textures[i] = colourTexture(kFaces[i].name);
		ASSERT_NE(nullptr, textures[i]) << kFaces[i].name;
	}
	ASSERT_NE(nullptr, smgr->addSkyBoxSceneNode(textures[0], textures[1], textures[2], textures[3], textures[4],
												textures[5]));
	// The camera stands away from the origin: the box follows it.
	const core::vector3df eye(40, -7, 13);
	scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(nullptr, eye, eye + core::vector3df(0, 0, 1));
	// Look direction and the face (argument order) that fills the view's centre.
	const struct
	{
		core::vector3df look;
		core::vector3df up;
		u32 face;
	} cases[] = {{{0, 1, 0}, {0, 0, 1}, 0},	 {{0, -1, 0}, {0, 0, 1}, 1}, {{1, 0, 0}, {0, 1, 0}, 2},
				 {{-1, 0, 0}, {0, 1, 0}, 3}, {{0, 0, -1}, {0, 1, 0}, 4}, {{0, 0, 1}, {0, 1, 0}, 5}};
	core::matrix4 perspective = camera->getProjectionMatrix();
	for (const auto& c : cases)
	{
		const FaceColour& f = kFaces[c.face];
		camera->setProjectionMatrix(perspective, false);
		camera->setUpVector(c.up);
		camera->setTarget(eye + c.look);
		drawFrame();
		const video::SColor centre = readPixel(kWindowWidth / 2, kWindowHeight / 2);
		EXPECT_TRUE(nearRgb(centre, f.r, f.g, f.b)) << "perspective, expected " << f.name << ", got " << rgbText(centre);

		// Orthogonal: the same face as a flat picture over the whole target.
		camera->setProjectionMatrix(perspective, true);
		drawFrame();
		const s32 spots[3][2] = {{kWindowWidth / 2, kWindowHeight / 2}, {2, 2}, {kWindowWidth - 3, kWindowHeight - 3}};
		for (const auto& p : spots)
		{
			const video::SColor c2 = readPixel(p[0], p[1]);
			EXPECT_TRUE(nearRgb(c2, f.r, f.g, f.b))
				<< "orthogonal at " << p[0] << "," << p[1] << ", expected " << f.name << ", got " << rgbText(c2);
		}
	}
}

TEST_F(ShapePixels, SkyDomeCoversTheSkyAboveTheCameraOnly)
{
	if (!haveProgram("convert"))
		GTEST_SKIP() << "ImageMagick is not installed";
	video::ITexture* red = colourTexture("red");
	ASSERT_NE(nullptr, red);
	// A hemisphere with back-face culling on: it shows only when its triangles face inwards.
	ASSERT_NE(nullptr, smgr->addSkyDomeSceneNode(red, 16, 8, 1.0, 1.0));
	const core::vector3df eye(30, 5, -20);
	scene::ICameraSceneNode* camera = smgr->addCameraSceneNode(nullptr, eye, eye + core::vector3df(0, 1, 0.2f));
	camera->setFarValue(5000.0f);
	drawFrame();
	const video::SColor up = readPixel(kWindowWidth / 2, kWindowHeight / 2);
	EXPECT_TRUE(nearRgb(up, 255, 0, 0)) << "looking up: " << rgbText(up);
	// Looking down: below the dome's rim, nothing.
	camera->setTarget(eye + core::vector3df(0, -1, 0.2f));
	drawFrame();
	const video::SColor down = readPixel(kWindowWidth / 2, kWindowHeight / 2);
	EXPECT_TRUE(nearRgb(down, 0, 0, 0)) << "looking down: " << rgbText(down);
}

TEST_F(ShapePixels, CubeOfSizeTenCoversItsProjectedBox)
{
	scene::ISceneNode* cube = smgr->addCubeSceneNode(10);
	ASSERT_NE(nullptr, cube);
	cube->getMaterial(0).setFlag(video::EMF_LIGHTING, false);
	scene::ICameraSceneNode* camera =
		smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -30), core::vector3df(0, 0, 0));
	drawFrame();
	// The near face lies 25 units away and reaches 5 units from the axis: its half size on the
	// screen follows from the field of view and the aspect ratio alone.
	const f64 t = std::tan(camera->getFOV() / 2.0);
	const f64 halfH = 5.0 / 25.0 / t * (kWindowHeight / 2.0);
	const f64 halfW = 5.0 / 25.0 / (t * camera->getAspectRatio()) * (kWindowWidth / 2.0);
	auto white = [](video::SColor c) { return nearRgb(c, 255, 255, 255); };
	s32 left = -1, right = -1, top = -1, bottom = -1;
	for (s32 x = 0; x < kWindowWidth; ++x)
		if (white(readPixel(x, kWindowHeight / 2)))
		{
			left = left < 0 ? x : left;
			right = x;
		}
	for (s32 y = 0; y < kWindowHeight; ++y)
		if (white(readPixel(kWindowWidth / 2, y)))
		{
			top = top < 0 ? y : top;
			bottom = y;
		}
	ASSERT_GE(left, 0) << "the cube drew nothing";
	EXPECT_NEAR(kWindowWidth / 2.0 - halfW, left, 2.0);
	EXPECT_NEAR(kWindowWidth / 2.0 + halfW, right + 1, 2.0);
	EXPECT_NEAR(kWindowHeight / 2.0 - halfH, top, 2.0);
	EXPECT_NEAR(kWindowHeight / 2.0 + halfH, bottom + 1, 2.0);
	EXPECT_FALSE(white(readPixel(2, 2)));
}

TEST_F(ShapePixels, HillPlaneLitFromAboveIsBrighterThanFromBelow)
{
	video::SMaterial material;
	material.setFlag(video::EMF_BACK_FACE_CULLING, false);
	scene::IAnimatedMesh* mesh =
		smgr->addHillPlaneMesh("ground", core::dimension2df(10, 10), core::dimension2du(4, 4), &material);
	ASSERT_NE(nullptr, mesh);
	ASSERT_NE(nullptr, smgr->addMeshSceneNode(mesh->getMesh(0)));
	scene::ICameraSceneNode* camera =
		smgr->addCameraSceneNode(nullptr, core::vector3df(0, 30, -30), core::vector3df(0, 0, 0));
	(void)camera;
	scene::ISceneNode* light = smgr->addLightSceneNode(nullptr, core::vector3df(0, 15, 0),
													   video::SColorf(1.0f, 1.0f, 1.0f, 1.0f), 200.0f);
	ASSERT_NE(nullptr, light);
	drawFrame();
	const video::SColor above = readPixel(kWindowWidth / 2, kWindowHeight / 2);
	light->setPosition(core::vector3df(0, -15, 0));
	drawFrame();
	const video::SColor below = readPixel(kWindowWidth / 2, kWindowHeight / 2);
	EXPECT_GT(above.getRed(), 100u) << rgbText(above);
	EXPECT_GT(above.getRed(), below.getRed() + 60) << rgbText(above) << " against " << rgbText(below);
}
} // namespace
