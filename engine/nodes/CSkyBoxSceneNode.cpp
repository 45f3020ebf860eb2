#include "CSkyBoxSceneNode.h"

#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "ITexture.h"
#include "IVideoDriver.h"

namespace zad
{
namespace scene
{

namespace
{
// Texture wrap code the driver applies as clamp-to-edge: the faces meet without the seam that
// repeating would sample from the opposite edge.
const u8 kWrapClamp = 1;

struct SFaceVertex
{
	f32 X, Y, Z, U, V;
};

// Four vertices per face in face order: front (z = -10), left (x = 10), back (z = 10),
// right (x = -10), top (y = 10), bottom (y = -10); normals point into the box.
const SFaceVertex kFaces[24] = {
	{-10, -10, -10, 1, 1}, {10, -10, -10, 0, 1}, {10, 10, -10, 0, 0},	{-10, 10, -10, 1, 0},
	{10, -10, -10, 1, 1},  {10, -10, 10, 0, 1},	 {10, 10, 10, 0, 0},	{10, 10, -10, 1, 0},
	{10, -10, 10, 1, 1},   {-10, -10, 10, 0, 1}, {-10, 10, 10, 0, 0},	{10, 10, 10, 1, 0},
	{-10, -10, 10, 1, 1},  {-10, -10, -10, 0, 1}, {-10, 10, -10, 0, 0}, {-10, 10, 10, 1, 0},
	{10, 10, -10, 1, 1},   {10, 10, 10, 0, 1},	 {-10, 10, 10, 0, 0},	{-10, 10, -10, 1, 0},
	{10, -10, 10, 0, 0},   {10, -10, -10, 1, 0}, {-10, -10, -10, 1, 1}, {-10, -10, 10, 0, 1}};
const core::vector3df kNormals[6] = {{0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
} // namespace

CSkyBoxSceneNode::CSkyBoxSceneNode(video::ITexture* top, video::ITexture* bottom, video::ITexture* left,
								   video::ITexture* right, video::ITexture* front, video::ITexture* back, s32 id)
	: ISceneNode(id, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)), Box(0, 0, 0, 0, 0, 0)
{
	setAutomaticCulling(0);
	for (u16 i = 0; i < 4; ++i)
		Indices[i] = i;
	const video::SColor white(255, 255, 255, 255);
	for (u32 i = 0; i < 24; ++i)
	{
		const SFaceVertex& f = kFaces[i];
		Vertices[i] = video::S3DVertex(core::vector3df(f.X, f.Y, f.Z), kNormals[i / 4], white,
									   core::vector2df(f.U, f.V));
	}
	video::ITexture* const textures[6] = {front, left, back, right, top, bottom};
	for (u32 face = 0; face < 6; ++face)
	{
		video::SMaterial& m = Material[face];
		m.setFlag(video::EMF_LIGHTING, false);
		m.setFlag(video::EMF_ZBUFFER, false);
		m.setFlag(video::EMF_ZWRITE_ENABLE, false);
		m.setTexture(0, textures[face]);
		if (textures[face])
		{
			textures[face]->setWrapU(kWrapClamp);
			textures[face]->setWrapV(kWrapClamp);
		}
	}
}

void CSkyBoxSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	for (uintptr_t face = 1; face <= 6; ++face)
		SceneManager->registerNodeForRendering(this, nullptr, reinterpret_cast<void*>(face), ESNRP_SKY_BOX);
	ISceneNode::OnRegisterSceneNode();
}

u32 CSkyBoxSceneNode::faceForLook(const core::vector3df& look)
{
	// Each axis shows its own faces: the one the camera faces along that axis.
	const f32 ax = look.X < 0 ? -look.X : look.X;
	const f32 ay = look.Y < 0 ? -look.Y : look.Y;
	const f32 az = look.Z < 0 ? -look.Z : look.Z;
	if (ax >= ay && ax >= az)
		return look.X > 0 ? 1 : 3;
	if (ay >= ax && ay >= az)
		return look.Y > 0 ? 4 : 5;
	if (az >= ax && az >= ay)
		return look.Z > 0 ? 2 : 0;
	// Only not-a-number components get here.
	return 0;
}

void CSkyBoxSceneNode::render(void* value)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	if (!driver || !camera)
		return;
	if (!camera->isOrthogonal())
	{
		core::matrix4 world(AbsoluteTransformation);
		world.setTranslation(camera->getAbsolutePosition());
		driver->setTransform(video::ETS_WORLD, world);
		// Values outside the registered 1 to 6 are clamped to a face rather than read past.
		uintptr_t number = reinterpret_cast<uintptr_t>(value);
		number = number < 1 ? 1 : (number > 6 ? 6 : number);
		const u32 face = static_cast<u32>(number - 1);
		if (!Material[face].getTexture(0))
			return;
		driver->setMaterial(Material[face]);
		driver->drawVertexPrimitiveList(&Vertices[face * 4], Indices, 0, 4, 2, video::EVT_STANDARD, EPT_TRIANGLE_FAN,
										video::EIT_16BIT);
		return;
	}
	core::vector3df look = camera->getTarget() - camera->getAbsolutePosition();
	if (look.getLengthSQ() != 0)
		look.normalize();
	const video::ITexture* texture = Material[faceForLook(look)].getTexture(0);
	if (!texture)
		return;
	const core::dimension2d<s32>& target = driver->getCurrentRenderTargetSize();
	const core::dimension2d<s32>& size = texture->getSize();
	// The driver draws pictures only between these calls, which also keep the 3D
	// transformations of the frame.
	driver->beginScene2D();
	driver->draw2DImage(texture, core::rect<s32>(-1, 0, target.Width - 1, target.Height),
						core::rect<s32>(0, 0, size.Width, size.Height), nullptr, nullptr, false);
	driver->endScene2D();
}

video::SMaterial& CSkyBoxSceneNode::getMaterial(u32 i) { return Material[i < 6 ? i : 5]; }

ISceneNode* CSkyBoxSceneNode::clone()
{
	CSkyBoxSceneNode* copy = new CSkyBoxSceneNode(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ID);
	copy->cloneMembers(this);
	for (u32 i = 0; i < 6; ++i)
		copy->Material[i] = Material[i];
	return copy;
}

} // namespace scene
} // namespace zad
