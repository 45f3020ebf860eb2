// Picking checked against the real GL ES context: a marker drawn at a world point through the
// camera's matrices is read back at the pixel the collision manager names for that point, in
// every screen orientation, and the ray from that pixel finds the point again on the floor.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include "../selectors/SelectorTestHelpers.h"
#include "CProcessBufferHeap.h"
#include "COGLES1Driver.h"
#include "CSceneManager.h"
#include "CTriangleSelector.h"
#include "GLESContext.h"
#include "ICameraSceneNode.h"
#include "ISceneCollisionManager.h"
#include "SDozazeviCreationParameters.h"

using namespace zad;

namespace
{
// The framebuffer size, shared by the context, the driver window, the pixel flip in readPixel and
// the bounds checks.
const s32 k_width = 320;
const s32 k_height = 480;

bool ensureContext()
{
	// The context is made once per process, on the first call, and the result is cached. Every
	// later test therefore reuses the same context, or skips in the same way if it could not be
	// made. The buffer heap size is set before the context is created.
	static const bool made = [] {
		platform::SGLESContextParams params;
		params.width = k_width;
		params.height = k_height;
		setProcessBufferHeapSize(4u << 20);
		return platform::createGLESContext(params);
	}();
	return made;
}

//! RGBA of the framebuffer pixel (x, y), counted from the top-left corner.
video::SColor readPixel(s32 x, s32 y)
{
	u8 rgba[4] = {0, 0, 0, 0};
	glPixelStorei(GL_PACK_ALIGNMENT, 1);
	// GL counts rows from the bottom, so y is flipped against k_height. A pack alignment of 1
	// means no row padding applies to the read.
	glReadPixels(x, k_height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
	// SColor takes alpha first, then red, green and blue.
	return video::SColor(rgba[3], rgba[0], rgba[1], rgba[2]);
}

// A pixel counts as red when its red is above 200 and its green and blue are below 60, so the
// black clear colour never passes.
bool isRed(video::SColor c) { return c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60; }
} // namespace

TEST(GLPicking, MarkerPixelAndRayMeetTheWorldPointInEveryOrientation)
{
	if (!ensureContext())
		GTEST_SKIP() << "no GL ES 1.1 context on this machine";
	SDozazeviCreationParameters params;
	params.WindowSize = core::dimension2d<s32>(k_width, k_height);
	params.DriverType = video::EDT_OGLES1;
	video::COpenGLESDriver* driver = new video::COpenGLESDriver(params, nullptr);
	ASSERT_TRUE(driver->initDriver(params.WindowSize, false, false));
	driver->setClearColor(video::SColor(255, 0, 0, 0));
	scene::SMesh* floor = selectortest::makeFloor(-400, 400, 0, 8);
	scene::CTriangleSelector* selector = new scene::CTriangleSelector(floor, nullptr);

	video::SMaterial flat;
	flat.setFlag(video::EMF_LIGHTING, false);
	flat.setFlag(video::EMF_ZBUFFER, false);
	flat.setFlag(video::EMF_BACK_FACE_CULLING, false);
	const video::SColor red(255, 255, 0, 0);
	const core::vector3df points[] = {core::vector3df(60, 40, 0), core::vector3df(-90, 120, 0)};

	// All four orientations are tried in turn. A new scene manager and camera are made after each
	// orientation change and dropped at the end of that pass.
	for (s32 o = 0; o < 4; ++o)
	{
		driver->setOrientation3D(static_cast<video::E_ORTHO_ORIENTATION>(o));
		scene::CSceneManager* smgr = new scene::CSceneManager(driver, nullptr, nullptr);
		scene::ICameraSceneNode* camera =
			smgr->addCameraSceneNode(nullptr, core::vector3df(0, -200, 300), core::vector3df(0, 0, 0), -1);
		camera->OnRegisterSceneNode();
		scene::ISceneCollisionManager* collision = smgr->getSceneCollisionManager();
		for (const core::vector3df& p : points)
		{
			driver->beginScene();
			driver->clearBuffers(3);
			camera->render(nullptr);
			driver->setTransform(video::ETS_WORLD, core::IdentityMatrix);
			driver->setMaterial(flat);
			// The marker is a triangle 8 units wide at the base, reaching from 4 below p to 6
			// above it. At p's height its edges lie 2.4 units to either side, so p falls inside
			// it.
			const video::S3DVertex v[3] = {{p + core::vector3df(-4, -4, 0), core::vector3df(0, 0, 1), red, {0, 0}},
										   {p + core::vector3df(4, -4, 0), core::vector3df(0, 0, 1), red, {0, 0}},
										   {p + core::vector3df(0, 6, 0), core::vector3df(0, 0, 1), red, {0, 0}}};
			const u16 indices[3] = {0, 1, 2};
			driver->drawVertexPrimitiveList(v, indices, 0, 3, 1, video::EVT_STANDARD, scene::EPT_TRIANGLES,
											video::EIT_16BIT);
			driver->endScene();

			const core::position2di pixel = collision->getScreenCoordinatesFrom3DPosition(p);
			s32 x = pixel.X;
			s32 y = pixel.Y;
			// The collision manager's pixel is in screen orientation. It is turned into
			// framebuffer coordinates before the bounds checks and the read.
			driver->Orientation3D_ScreenPos2Internal(x, y);
			ASSERT_GE(x, 0) << "orientation " << o;
			ASSERT_LT(x, k_width) << "orientation " << o;
			ASSERT_GE(y, 0) << "orientation " << o;
			ASSERT_LT(y, k_height) << "orientation " << o;
			EXPECT_TRUE(isRed(readPixel(x, y))) << "orientation " << o << " pixel " << x << "," << y;
			// The pixel mirrored through the centre must not be red, so a reading that ignored the
			// orientation could not pass by chance.
			EXPECT_FALSE(isRed(readPixel(k_width - 1 - x, k_height - 1 - y))) << "orientation " << o;

			core::vector3df hit;
			core::triangle3df triangle;
			// The ray is cast from the unconverted screen pixel. A hit on the floor within 3 units
			// of p shows that projection and picking agree.
			ASSERT_TRUE(collision->getCollisionPoint(collision->getRayFromScreenCoordinates(pixel), selector, hit,
													 triangle));
			EXPECT_LT(hit.getDistanceFrom(p), 3.0f) << "orientation " << o;
		}
		smgr->drop();
	}
	selector->drop();
	floor->drop();
	driver->drop();
}
