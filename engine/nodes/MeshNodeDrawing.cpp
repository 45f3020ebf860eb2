/*
 * Implements the shared mesh drawing helpers on the scene manager and video driver: pass
 * registration asks the driver which material types draw transparently, and the debug draws set
 * materials and world transformations on the driver directly, so drawHalfTransparent leaves the
 * driver on its last buffer's material. The arrow mesh for normals is kept in the scene manager
 * under one name and reused by later calls.
 */
#include "MeshNodeDrawing.h"

#include "IAnimatedMesh.h"
#include "IMaterialRenderer.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace zad
{
namespace scene
{

namespace
{
const c8* const kDebugNormalMesh = "__debugnormal";
const video::SColor kDebugNormalColor0(255, 0, 236, 236);
const video::SColor kDebugNormalColor1(255, 0, 153, 153);
const video::SColor kDebugBufferBoxColor(255, 128, 128, 190);
} // namespace

bool isTransparentMaterial(video::IVideoDriver* driver, const video::SMaterial& material)
{
	// The material type indexes the driver's renderers; a type without one counts as solid.
	video::IMaterialRenderer* renderer = driver->getMaterialRenderer(static_cast<u32>(material.MaterialType));
	return renderer && renderer->isTransparent();
}

void registerForMaterialPasses(ISceneNode* node, ISceneManager* manager, const core::array<video::SMaterial>& materials)
{
	video::IVideoDriver* driver = manager ? manager->getVideoDriver() : nullptr;
	if (!driver)
		return;
	s32 solid = 0;
	s32 transparent = 0;
	// For materials solid, transparent, solid the loop ends after the second, since both passes
	// are then already decided.
	for (u32 i = 0; i < materials.size() && !(solid && transparent); ++i)
	{
		if (isTransparentMaterial(driver, materials[i]))
			++transparent;
		else
			++solid;
	}
	// A mixed node is registered for both passes.
	if (solid)
		manager->registerNodeForRendering(node, nullptr, nullptr, ESNRP_SOLID);
	if (transparent)
		manager->registerNodeForRendering(node, nullptr, nullptr, ESNRP_TRANSPARENT);
}

void drawHalfTransparent(video::IVideoDriver* driver, const IMesh* mesh, const core::array<video::SMaterial>& materials)
{
	const u32 count = core::min_(mesh->getMeshBufferCount(), materials.size());
	for (u32 i = 0; i < count; ++i)
	{
		// A copy, so the node's own materials keep their type.
		video::SMaterial material = materials[i];
		if (material.MaterialType != video::EMT_TRANSPARENT_ADD_COLOR)
			material.setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
		driver->setMaterial(material);
		const IMeshBuffer* mb = mesh->getMeshBuffer(i);
		if (mb)
			driver->drawMeshBuffer(mb);
	}
}

void drawBufferBoxes(video::IVideoDriver* driver, const IMesh* mesh)
{
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		const IMeshBuffer* mb = mesh->getMeshBuffer(i);
		if (mb)
			driver->draw3DBox(mb->getBoundingBox(), kDebugBufferBoxColor);
	}
}

void drawNormalArrows(ISceneManager* manager, video::IVideoDriver* driver, const IMesh* mesh,
					  const core::matrix4& absolute, bool absoluteOnLeft)
{
	IAnimatedMesh* arrow = manager->addArrowMesh(kDebugNormalMesh, kDebugNormalColor0, kDebugNormalColor1, 4, 8, 1.0f,
												 0.6f, 0.05f, 0.3f);
	// When adding yields nothing, the mesh already stored under that name is used.
	if (!arrow)
		arrow = manager->getMesh(kDebugNormalMesh);
	IMesh* arrowMesh = (arrow && arrow->getFrameCount() > 0) ? arrow->getMesh(0, 255, -1, -1) : nullptr;
	if (!arrowMesh)
		return;
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		const IMeshBuffer* mb = mesh->getMeshBuffer(i);
		if (!mb)
			continue;
		for (u32 v = 0; v < mb->getVertexCount(); ++v)
		{
			// The shortest turn of +Y onto the normal.
			const core::vector3df& n = mb->getNormal(v);
			// For unit n this is (+Y × n, 1 + +Y·n); e.g. n = (1,0,0) gives (0,0,-1,1), which
			// after normalizing is 90 degrees about -Z, turning +Y onto +X.
			core::quaternion q(n.Z, 0.0f, -n.X, 1.0f + n.Y);
			if (q.dotProduct(q) != 1.0f)
				q.normalize();
			core::matrix4 m;
			q.getMatrix(m);
			m.setTranslation(mb->getPosition(v));
			// Otherwise the arrow is carried as m × absolute, skipped when absolute is surely the
			// identity, where the product would equal m.
			if (absoluteOnLeft)
				m = absolute * m;
			else if (!absolute.getDefinitelyIdentityMatrix())
				m = m * absolute;
			driver->setTransform(video::ETS_WORLD, m);
			for (u32 a = 0; a < arrowMesh->getMeshBufferCount(); ++a)
				driver->drawMeshBuffer(arrowMesh->getMeshBuffer(a));
		}
	}
	driver->setTransform(video::ETS_WORLD, absolute);
}

} // namespace scene
} // namespace zad
