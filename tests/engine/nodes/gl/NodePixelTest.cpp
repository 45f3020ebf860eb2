// Stock nodes drawn by the real GL ES driver and read back: a red mesh node where the camera
// sees it, and particle quads that face the camera from every side.
#include <gtest/gtest.h>

#include <cmath>

#include "CMeshBuffer.h"
#include "IAnimatedMeshSceneNode.h"
#include "SAnimatedMesh.h"
#include "CParticleSystemSceneNode.h"
#include "CZadDeviceSDL.h"
#include "GLPixels.h"
#include "NodePixelFixture.h"
#include "ICameraSceneNode.h"
#include "ISceneCollisionManager.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "SMesh.h"

using namespace zad;
using namespace zadtest;

namespace
{
const video::SColor kRed(255, 255, 0, 0);

bool isRed(video::SColor c) { return nearRgb(c, 255, 0, 0); }

class NodePixels : public nodepixels::NodePixelScene
{
protected:
	//! Red pixels along the row.
	s32 redRun(s32 y)
	{
		s32 n = 0;
		for (s32 x = 0; x < kWindowWidth; ++x)
			n += isRed(readPixel(x, y)) ? 1 : 0;
		return n;
	}
};

TEST_F(NodePixels, RedMeshNodeShowsWhereTheCameraLooks)
{
	scene::SMeshBuffer* mb = new scene::SMeshBuffer();
	const core::vector3df corners[4] = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
	for (const core::vector3df& c : corners)
		mb->Vertices.push_back(video::S3DVertex(c, core::vector3df(0, 0, -1), kRed, core::vector2df(0, 0)));
	const u16 indices[6] = {0, 1, 2, 0, 2, 3};
	for (u16 i : indices)
		mb->Indices.push_back(i);
	mb->Material.setFlag(video::EMF_LIGHTING, false);
	mb->Material.setFlag(video::EMF_BACK_FACE_CULLING, false);
	mb->recalculateBoundingBox();
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(mb);
	mb->drop();
	mesh->BoundingBox = mb->getBoundingBox();

	// Off to the right of the view: the quad lands right of the centre.
	ASSERT_NE(nullptr, smgr->addMeshSceneNode(mesh, nullptr, -1, core::vector3df(4, 0, 0)));
	mesh->drop();
	smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -20), core::vector3df(0, 0, 0));
	drawFrame();

	s32 first = -1, last = -1;
	for (s32 x = 0; x < kWindowWidth; ++x)
		if (isRed(readPixel(x, kWindowHeight / 2)))
		{
			first = first < 0 ? x : first;
			last = x;
		}
	ASSERT_GE(first, 0) << "the mesh node drew nothing";
	// The node's position moves the mesh off the centre, to where the camera projects it.
	EXPECT_FALSE(isRed(readPixel(kWindowWidth / 2, kWindowHeight / 2)));
	EXPECT_FALSE(isRed(readPixel((first + last) / 2, 5)));
	const core::position2di centre =
		smgr->getSceneCollisionManager()->getScreenCoordinatesFrom3DPosition(core::vector3df(4, 0, 0));
	EXPECT_NEAR((first + last) / 2, centre.X, 2);
	EXPECT_TRUE(isRed(readPixel(centre.X, centre.Y)));
	// 4 units wide at 20 units: a clear band, not a sliver nor the whole row.
	EXPECT_GT(last - first, 20);
	EXPECT_LT(last - first, kWindowWidth / 2);
}

TEST_F(NodePixels, GlesDriverMakesNoShadowVolume)
{
	// GL ES 1.x here is set up without a stencil buffer.
	scene::SMesh* mesh = new scene::SMesh();
	scene::SAnimatedMesh* animated = new scene::SAnimatedMesh();
	animated->addMesh(mesh);
	mesh->drop();
	scene::IAnimatedMeshSceneNode* node =
		static_cast<scene::IAnimatedMeshSceneNode*>(smgr->addAnimatedMeshSceneNode(animated));
	animated->drop();
	ASSERT_NE(nullptr, node);
	EXPECT_EQ(nullptr, node->addShadowVolumeSceneNode());
	EXPECT_TRUE(node->getChildren().empty());
}

TEST_F(NodePixels, ParticleQuadsFaceTheCameraFromEverySide)
{
	scene::CParticleSystemSceneNode* node =
		static_cast<scene::CParticleSystemSceneNode*>(smgr->addParticleSystemSceneNode(false));
	scene::IParticleEmitter* emitter =
		node->createPointEmitter(core::vector3df(0, 0, 0), 10, 10, kRed, kRed, 1000000, 1000000, 0);
	node->setEmitter(emitter);
	emitter->drop();
	node->setParticleSize(core::dimension2df(4.0f, 4.0f));
	node->setMaterialFlag(video::EMF_LIGHTING, false);
	node->doParticleSystem(1000);
	node->doParticleSystem(1200);
	ASSERT_EQ(1u, node->getNumberOfParticles());

	scene::ICameraSceneNode* camera =
		smgr->addCameraSceneNode(nullptr, core::vector3df(0, 0, -20), core::vector3df(0, 0, 0));
	s32 widths[3];
	const f32 angles[3] = {0.0f, 1.0f, 2.5f};
	for (u32 i = 0; i < 3; ++i)
	{
		camera->setPosition(core::vector3df(20.0f * std::sin(angles[i]), 0.0f, -20.0f * std::cos(angles[i])));
		camera->updateAbsolutePosition(false);
		drawFrame();
		EXPECT_TRUE(isRed(readPixel(kWindowWidth / 2, kWindowHeight / 2))) << "camera turn " << angles[i];
		EXPECT_FALSE(isRed(readPixel(5, 5)));
		widths[i] = redRun(kWindowHeight / 2);
	}
	// A quad fixed in space would shrink to cos(1) and show its back at 2.5 rad.
	EXPECT_GT(widths[0], 20);
	EXPECT_NEAR(widths[0], widths[1], 2);
	EXPECT_NEAR(widths[0], widths[2], 2);
}
} // namespace
