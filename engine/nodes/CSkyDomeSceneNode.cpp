/*
 * Builds a textured cap of a sphere once, in the constructor. Each of h + 1 meridians holds v + 1
 * vertices running down from the zenith. Each strip between neighbouring meridians gets one
 * triangle at the top and two per quad below it. Each frame the dome is registered in the sky box
 * pass and drawn centred on the active camera. Lighting, depth test and depth writing are off, so
 * geometry drawn later covers it.
 */
#include "CSkyDomeSceneNode.h"

#include <cmath>

#include "ICameraSceneNode.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace zad
{
namespace scene
{

namespace
{
const f64 kPi = 3.141592653589793;
const f64 kRadius = 1000.0;
const f64 kLift = 50.0;
// 256 x 256 vertices is the most 16-bit indices reach.
const u32 kMaxResolution = 255;

// Example: 0 becomes 1 and 300 becomes 255; values in between pass unchanged.
u32 clampResolution(u32 r) { return r < 1 ? 1 : (r > kMaxResolution ? kMaxResolution : r); }
} // namespace

CSkyDomeSceneNode::CSkyDomeSceneNode(video::ITexture* texture, u32 horiRes, u32 vertRes, f64 texturePercentage,
									 f64 spherePercentage, s32 id)
	: ISceneNode(id, core::vector3df(0, 0, 0), core::quaternion(), core::vector3df(1, 1, 1)),
	  Buffer(new SMeshBuffer())
{
	setAutomaticCulling(0);
	video::SMaterial& m = Buffer->Material;
	m.setFlag(video::EMF_LIGHTING, false);
	m.setFlag(video::EMF_ZBUFFER, false);
	m.setFlag(video::EMF_ZWRITE_ENABLE, false);
	m.setTexture(0, texture);
	Buffer->BoundingBox = core::aabbox3df(0, 0, 0, 0, 0, 0);

	// A resolution of 0 would divide by zero and leave no room for the index count 6V - 3.
	const u32 h = clampResolution(horiRes);
	const u32 v = clampResolution(vertRes);
	const f64 azimuthStep = 6.283185307179586 / h;
	// The sign is dropped and the fraction is capped at 2, and not-a-number fails the test below
	// and becomes 2 as well. A value of 1 sweeps from the zenith to the horizon, and 2 sweeps down
	// to the nadir.
	f64 sphere = std::fabs(spherePercentage);
	if (!(sphere <= 2.0))
		sphere = 2.0;
	const f64 elevationStep = sphere * kPi * 0.5 / v;
	Buffer->Vertices.reallocate((h + 1) * (v + 1));
	// Each strip takes 3 indices for its top triangle and 6 for each of its v - 1 quads, h * (6v -
	// 3) in all; at the limit of 255 the highest index is 256 * 256 - 1.
	Buffer->Indices.reallocate(h * (6 * v - 3));
	// The texture's second coordinate grows by this much per ring and reaches texturePercentage at
	// the lowest ring.
	const f32 tv = static_cast<f32>(texturePercentage) / static_cast<f32>(v);
	const video::SColor white(255, 255, 255, 255);

	f64 azimuth = 0.0;
	for (u32 k = 0; k <= h; ++k)
	{
		// The last meridian repeats the first one's positions with u = 1 instead of 0, so the
		// texture wraps around without a seam.
		const f32 u = static_cast<f32>(k) / static_cast<f32>(h);
		f64 elevation = kPi / 2;
		for (u32 j = 0; j <= v; ++j)
		{
			const core::vector3df position(static_cast<f32>(kRadius * std::cos(elevation) * std::sin(azimuth)),
										   static_cast<f32>(kRadius * std::sin(elevation) + kLift),
										   static_cast<f32>(kRadius * std::cos(elevation) * std::cos(azimuth)));
			Buffer->Vertices.push_back(video::S3DVertex(position, core::vector3df(0, 0, 0), white,
														core::vector2df(u, static_cast<f32>(j) * tv)));
			elevation -= elevationStep;
		}
		azimuth += azimuthStep;
	}
	for (u32 k = 0; k < h; ++k)
	{
		const u32 c = (v + 1) * k;
		// At the zenith the first vertices of both meridians coincide, so the top of the strip
		// needs only one triangle: the second vertex of the next meridian, then the second and
		// first of this one.
		Buffer->Indices.push_back(static_cast<u16>(c + v + 2));
		Buffer->Indices.push_back(static_cast<u16>(c + 1));
		Buffer->Indices.push_back(static_cast<u16>(c));
		for (u32 j = 1; j < v; ++j)
		{
			// Two triangles close the quad between rings j and j + 1 of meridians k and k + 1.
			Buffer->Indices.push_back(static_cast<u16>(c + v + 2 + j));
			Buffer->Indices.push_back(static_cast<u16>(c + 1 + j));
			Buffer->Indices.push_back(static_cast<u16>(c + j));
			Buffer->Indices.push_back(static_cast<u16>(c + v + 1 + j));
			Buffer->Indices.push_back(static_cast<u16>(c + v + 2 + j));
			Buffer->Indices.push_back(static_cast<u16>(c + j));
		}
	}
}

CSkyDomeSceneNode::~CSkyDomeSceneNode() { Buffer->drop(); }

void CSkyDomeSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	SceneManager->registerNodeForRendering(this, &Buffer->Material, nullptr, ESNRP_SKY_BOX);
	ISceneNode::OnRegisterSceneNode();
}

void CSkyDomeSceneNode::render(void* value)
{
	(void)value;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	// An orthogonal camera gets no dome.
	if (!driver || !camera || camera->isOrthogonal())
		return;
	core::matrix4 world(AbsoluteTransformation);
	// The node's rotation and scale are kept, but the dome moves with the camera, so the viewer
	// can never reach it.
	world.setTranslation(camera->getAbsolutePosition());
	driver->setTransform(video::ETS_WORLD, world);
	driver->setMaterial(Buffer->Material);
	driver->drawMeshBuffer(Buffer);
}

video::SMaterial& CSkyDomeSceneNode::getMaterial(u32 i)
{
	(void)i;
	return Buffer->Material;
}

} // namespace scene
} // namespace zad
