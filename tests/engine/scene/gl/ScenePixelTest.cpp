// Pixels read back from the real GL ES context after drawAll: the render passes' order shows in
// how transparent quads blend, and node rotations show in where a quad lands.
#include <gtest/gtest.h>

#include <GLES/gl.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "CZadDeviceSDL.h"
#include "GLPixels.h"
#include "ISceneManager.h"
#include "ISceneNode.h"
#include "IVideoDriver.h"

using namespace zad;
using namespace zadtest;

namespace
{
//! A quad in its own space, drawn with its absolute transformation as the world matrix and no
//! view or projection, so that its local coordinates are clip coordinates.
class QuadNode : public scene::ISceneNode
{
public:
	QuadNode(scene::ISceneManager* mgr, scene::E_SCENE_NODE_RENDER_PASS pass, video::SColor color, f32 z,
			 const core::vector3df& sortPosition, s32 materialType)
		: scene::ISceneNode(mgr->getRootSceneNode(), mgr, 0, core::vector3df(), core::quaternion(0, 0, 0, 1),
							core::vector3df(1, 1, 1)),
		  Pass(pass), Color(color), Z(z), SortPosition(sortPosition), Box(-1, -1, -1, 1, 1, 1),
		  X0(-1), Y0(-1), X1(1), Y1(1)
	{
		Material.setMaterialType(materialType);
		Material.setFlag(video::EMF_LIGHTING, false);
		Material.setFlag(video::EMF_BACK_FACE_CULLING, false);
		setAutomaticCulling(scene::EAC_OFF);
	}

	void setRect(f32 x0, f32 y0, f32 x1, f32 y1)
	{
		X0 = x0;
		Y0 = y0;
		X1 = x1;
		Y1 = y1;
	}

	void OnRegisterSceneNode() override
	{
		if (!isVisible())
			return;
		SceneManager->registerNodeForRendering(this, &Material, nullptr, Pass, &SortPosition);
		scene::ISceneNode::OnRegisterSceneNode();
	}

	void render(void*) override
	{
		video::IVideoDriver* driver = SceneManager->getVideoDriver();
		driver->setTransform(video::ETS_PROJECTION, core::IdentityMatrix);
		driver->setTransform(video::ETS_VIEW, core::IdentityMatrix);
		driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
		driver->setMaterial(Material);
		const core::vector3df n(0, 0, 1);
		const video::S3DVertex v[4] = {{core::vector3df(X0, Y0, Z), n, Color, core::vector2df(0, 0)},
									   {core::vector3df(X1, Y0, Z), n, Color, core::vector2df(1, 0)},
									   {core::vector3df(X1, Y1, Z), n, Color, core::vector2df(1, 1)},
									   {core::vector3df(X0, Y1, Z), n, Color, core::vector2df(0, 1)}};
		const u16 indices[6] = {0, 1, 2, 0, 2, 3};
		driver->drawVertexPrimitiveList(v, indices, 0, 4, 2, video::EVT_STANDARD, scene::EPT_TRIANGLES,
										video::EIT_16BIT);
	}

	const core::aabbox3df& getBoundingBox() const override { return Box; }

private:
	scene::E_SCENE_NODE_RENDER_PASS Pass;
	video::SColor Color;
	f32 Z;
	core::vector3df SortPosition;
	core::aabbox3df Box;
	video::SMaterial Material;
	f32 X0, Y0, X1, Y1;
};

class ScenePixels : public testing::Test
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
		ASSERT_NE(nullptr, driver);
		ASSERT_NE(nullptr, smgr);
		driver->setClearColor(video::SColor(255, 0, 0, 0));
	}
	void TearDown() override
	{
		if (device)
			device->drop();
	}

	QuadNode* addQuad(scene::E_SCENE_NODE_RENDER_PASS pass, video::SColor color, f32 z, f32 sortDistance,
					  s32 materialType)
	{
		QuadNode* node = new QuadNode(smgr, pass, color, z, core::vector3df(0, 0, sortDistance), materialType);
		node->drop();
		return node;
	}

	void drawFrame()
	{
		driver->beginScene();
		driver->clearBuffers(3);
		smgr->drawAll();
		driver->endScene();
	}

	DozazeviDevice* device = nullptr;
	video::IVideoDriver* driver = nullptr;
	scene::ISceneManager* smgr = nullptr;
};
} // namespace

TEST_F(ScenePixels, TransparentQuadsBlendOverTheSolidOneBackToFront)
{
	// Registered in the wrong order on purpose: near glass, far glass, then the opaque wall.
	addQuad(scene::ESNRP_TRANSPARENT, video::SColor(128, 0, 255, 0), 0.1f, 1.0f, video::EMT_TRANSPARENT_VERTEX_ALPHA);
	addQuad(scene::ESNRP_AUTOMATIC, video::SColor(128, 0, 0, 255), 0.2f, 10.0f, video::EMT_TRANSPARENT_VERTEX_ALPHA);
	addQuad(scene::ESNRP_SOLID, video::SColor(255, 255, 0, 0), 0.5f, 0.0f, video::EMT_SOLID);
	drawFrame();
	// Vertex-alpha materials blend as (one, one minus source alpha): each layer adds its colour
	// and halves what lies below. Red wall, then blue, then green: (63, 255, 127). Green before
	// blue would give (63, 127, 255); the wall drawn last would cover both.
	const video::SColor c = readPixel(160, 240);
	EXPECT_TRUE(nearRgb(c, 63, 255, 127)) << rgbText(c);
}

TEST_F(ScenePixels, RotatedNodeDrawsWhereItsMatrixTurnsItsQuad)
{
	QuadNode* node = addQuad(scene::ESNRP_SOLID, video::SColor(255, 255, 255, 255), 0.0f, 0.0f, video::EMT_SOLID);
	node->setRect(0.2f, -0.3f, 1.0f, 0.3f);
	const glm::quat q = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
	node->setRotation(core::quaternion(q.x, q.y, q.z, q.w));
	smgr->update(0.0f, false);
	drawFrame();

	// The engine turns points by the transpose of glm's matrix of the same quaternion.
	const glm::mat3 turn = glm::transpose(glm::mat3_cast(q));
	const glm::vec3 inside = turn * glm::vec3(0.6f, 0.0f, 0.0f);
	const glm::vec3 outside = turn * glm::vec3(-0.6f, 0.0f, 0.0f);
	s32 x, y;
	clipToPixel(inside.x, inside.y, x, y);
	EXPECT_TRUE(nearRgb(readPixel(x, y), 255, 255, 255)) << x << "," << y << " " << rgbText(readPixel(x, y));
	clipToPixel(outside.x, outside.y, x, y);
	EXPECT_TRUE(nearRgb(readPixel(x, y), 0, 0, 0)) << x << "," << y << " " << rgbText(readPixel(x, y));
	clipToPixel(0.6f, 0.0f, x, y);
	EXPECT_TRUE(nearRgb(readPixel(x, y), 0, 0, 0)) << "the unturned place stays empty";
}

TEST_F(ScenePixels, ChildFollowsItsParentsTranslation)
{
	scene::ISceneNode* parent = smgr->addEmptySceneNode(nullptr, 1);
	QuadNode* node = addQuad(scene::ESNRP_SOLID, video::SColor(255, 0, 255, 0), 0.0f, 0.0f, video::EMT_SOLID);
	parent->addChild(node);
	node->setRect(-0.1f, -0.1f, 0.1f, 0.1f);
	parent->setPosition(core::vector3df(-0.5f, 0.5f, 0));
	node->setPosition(core::vector3df(0, -0.25f, 0));
	smgr->update(0.0f, false);
	drawFrame();
	s32 x, y;
	clipToPixel(-0.5f, 0.25f, x, y);
	EXPECT_TRUE(nearRgb(readPixel(x, y), 0, 255, 0)) << rgbText(readPixel(x, y));
	clipToPixel(0.0f, 0.0f, x, y);
	EXPECT_TRUE(nearRgb(readPixel(x, y), 0, 0, 0)) << rgbText(readPixel(x, y));
}
