#include "CMeshSceneNode.h"

#include "IAnimatedMesh.h"
#include "IAttributes.h"
#include "IMaterialRenderer.h"
#include "IMeshCache.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"

namespace zad
{
namespace scene
{

namespace
{
const c8* const kDebugNormalMesh = "__debugnormal";
const video::SColor kDebugBufferBoxColor(255, 128, 128, 190);
const video::SColor kDebugNormalColor0(255, 0, 236, 236);
const video::SColor kDebugNormalColor1(255, 0, 153, 153);
} // namespace

CMeshSceneNode::CMeshSceneNode(IMesh* mesh, s32 id, const core::vector3df& position, const core::quaternion& rotation,
							   const core::vector3df& scale)
	: IMeshSceneNode(id, position, rotation, scale), Box(-1, -1, -1, 1, 1, 1), Mesh(nullptr), PassCount(0),
	  ReadOnlyMaterials(false)
{
	if (mesh)
	{
		Mesh = mesh;
		copyMaterials();
		Mesh->addReference();
	}
}

CMeshSceneNode::~CMeshSceneNode()
{
	if (Mesh)
		Mesh->drop();
}

void CMeshSceneNode::setMesh(IMesh* mesh)
{
	if (!mesh)
		return;
	// The new reference first: the mesh may be the one held already.
	mesh->addReference();
	if (Mesh)
		Mesh->drop();
	Mesh = mesh;
	copyMaterials();
}

void CMeshSceneNode::copyMaterials()
{
	Materials.clear();
	if (!Mesh)
		return;
	// A missing buffer takes the material of the buffer before it.
	video::SMaterial working;
	for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i)
	{
		const IMeshBuffer* mb = Mesh->getMeshBuffer(i);
		if (mb)
			working = mb->getMaterial();
		Materials.push_back(working);
	}
}

const video::SMaterial* CMeshSceneNode::drawMaterial(u32 i) const
{
	if (ReadOnlyMaterials && Mesh)
	{
		const IMeshBuffer* mb = Mesh->getMeshBuffer(i);
		return mb ? &mb->getMaterial() : nullptr;
	}
	return i < Materials.size() ? &Materials[i] : nullptr;
}

bool CMeshSceneNode::isTransparent(video::IVideoDriver* driver, const video::SMaterial& material) const
{
	video::IMaterialRenderer* renderer = driver->getMaterialRenderer(static_cast<u32>(material.MaterialType));
	return renderer && renderer->isTransparent();
}

u32 CMeshSceneNode::getMaterialCount() const
{
	if (Mesh && ReadOnlyMaterials)
		return Mesh->getMeshBufferCount();
	return Materials.size();
}

video::SMaterial& CMeshSceneNode::getMaterial(u32 i)
{
	if (Mesh && ReadOnlyMaterials && i < Mesh->getMeshBufferCount())
	{
		const IMeshBuffer* mb = Mesh->getMeshBuffer(i);
		if (mb)
		{
			ReadOnlyMaterial = mb->getMaterial();
			return ReadOnlyMaterial;
		}
	}
	if (i < Materials.size())
		return Materials[i];
	return ISceneNode::getMaterial(i);
}

const core::aabbox3df& CMeshSceneNode::getBoundingBox() const
{
	return Mesh ? Mesh->getBoundingBox() : Box;
}

void CMeshSceneNode::OnRegisterSceneNode()
{
	if (!isVisible())
		return;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	PassCount = 0;
	if (driver && SceneManager)
	{
		s32 solid = 0;
		s32 transparent = 0;
		if (ReadOnlyMaterials && Mesh)
		{
			for (u32 i = 0; i < Mesh->getMeshBufferCount() && !(solid && transparent); ++i)
			{
				const IMeshBuffer* mb = Mesh->getMeshBuffer(i);
				if (mb && isTransparent(driver, mb->getMaterial()))
					++transparent;
				else
					++solid;
			}
		}
		else
		{
			for (u32 i = 0; i < Materials.size() && !(solid && transparent); ++i)
			{
				if (isTransparent(driver, Materials[i]))
					++transparent;
				else
					++solid;
			}
		}
		if (solid)
			SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_SOLID);
		if (transparent)
			SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_TRANSPARENT);
	}
	ISceneNode::OnRegisterSceneNode();
}

void CMeshSceneNode::render(void* value)
{
	(void)value;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!Mesh || !driver)
		return;
	const bool transparentPass = SceneManager->getSceneNodeRenderPass() == ESNRP_TRANSPARENT;
	++PassCount;
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	Box = Mesh->getBoundingBox();

	if ((DebugDataVisible & 16) && PassCount == 1)
	{
		drawHalfTransparent(driver);
	}
	else
	{
		// Copies made before the mesh gained buffers cover only the first buffers.
		const u32 count = ReadOnlyMaterials ? Mesh->getMeshBufferCount()
											: core::min_(Mesh->getMeshBufferCount(), Materials.size());
		for (u32 i = 0; i < count; ++i)
		{
			const IMeshBuffer* mb = Mesh->getMeshBuffer(i);
			const video::SMaterial* material = mb ? drawMaterial(i) : nullptr;
			if (!material || isTransparent(driver, *material) != transparentPass)
				continue;
			driver->setMaterial(*material);
			driver->drawMeshBuffer(mb);
		}
	}
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	if (DebugDataVisible && PassCount == 1)
		drawDebugData(driver);
}

void CMeshSceneNode::drawHalfTransparent(video::IVideoDriver* driver)
{
	const u32 count = core::min_(Mesh->getMeshBufferCount(), Materials.size());
	for (u32 i = 0; i < count; ++i)
	{
		video::SMaterial material = Materials[i];
		if (material.MaterialType != video::EMT_TRANSPARENT_ADD_COLOR)
			material.setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
		driver->setMaterial(material);
		const IMeshBuffer* mb = Mesh->getMeshBuffer(i);
		if (mb)
			driver->drawMeshBuffer(mb);
	}
}

void CMeshSceneNode::drawDebugData(video::IVideoDriver* driver)
{
	video::SMaterial debug;
	debug.setFlag(video::EMF_LIGHTING, false);
	driver->setMaterial(debug);
	if (DebugDataVisible & 1)
		driver->draw3DBox(Box, video::SColor(255, 255, 255, 255));
	if (DebugDataVisible & 32)
	{
		for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i)
		{
			const IMeshBuffer* mb = Mesh->getMeshBuffer(i);
			if (mb)
				driver->draw3DBox(mb->getBoundingBox(), kDebugBufferBoxColor);
		}
	}
	if (DebugDataVisible & 2)
		drawNormals(driver);
	if (DebugDataVisible & 8)
	{
		debug.setFlag(video::EMF_WIREFRAME, true);
		driver->setMaterial(debug);
		for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i)
		{
			const IMeshBuffer* mb = Mesh->getMeshBuffer(i);
			if (mb)
				driver->drawMeshBuffer(mb);
		}
	}
}

void CMeshSceneNode::drawNormals(video::IVideoDriver* driver)
{
	IAnimatedMesh* arrow = SceneManager->addArrowMesh(kDebugNormalMesh, kDebugNormalColor0, kDebugNormalColor1, 4, 8, 1.0f, 0.6f, 0.05f, 0.3f);
	if (!arrow)
		arrow = SceneManager->getMesh(kDebugNormalMesh);
	IMesh* arrowMesh = (arrow && arrow->getFrameCount() > 0) ? arrow->getMesh(0, 255, -1, -1) : nullptr;
	if (!arrowMesh)
		return;
	for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i)
	{
		const IMeshBuffer* mb = Mesh->getMeshBuffer(i);
		if (!mb)
			continue;
		for (u32 v = 0; v < mb->getVertexCount(); ++v)
		{
			// The shortest turn of +Y onto the normal.
			const core::vector3df& n = mb->getNormal(v);
			core::quaternion q(n.Z, 0.0f, -n.X, 1.0f + n.Y);
			if (q.dotProduct(q) != 1.0f)
				q.normalize();
			core::matrix4 m;
			q.getMatrix(m);
			m.setTranslation(mb->getPosition(v));
			if (!AbsoluteTransformation.getDefinitelyIdentityMatrix())
				m = m * AbsoluteTransformation;
			driver->setTransform(video::ETS_WORLD, m);
			for (u32 a = 0; a < arrowMesh->getMeshBufferCount(); ++a)
				driver->drawMeshBuffer(arrowMesh->getMeshBuffer(a));
		}
	}
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
}

void CMeshSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	const c8* name = nullptr;
	if (SceneManager && SceneManager->getMeshCache() && Mesh)
		name = SceneManager->getMeshCache()->getMeshFilename(Mesh);
	out->addString("Mesh", name ? name : "");
	out->addBool("ReadOnlyMaterials", ReadOnlyMaterials);
}

void CMeshSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	core::stringc oldName;
	if (SceneManager && SceneManager->getMeshCache() && Mesh)
	{
		const c8* cached = SceneManager->getMeshCache()->getMeshFilename(Mesh);
		oldName = cached ? cached : "";
	}
	const core::stringc newName = in->getAttributeAsString("Mesh");
	ReadOnlyMaterials = in->getAttributeAsBool("ReadOnlyMaterials");
	if (newName.size() && newName != oldName && SceneManager)
	{
		IAnimatedMesh* animated = SceneManager->getMesh(newName.c_str());
		IMesh* frame = (animated && animated->getFrameCount() > 0) ? animated->getMesh(0, 255, -1, -1) : nullptr;
		if (frame)
			setMesh(frame);
	}
	ISceneNode::deserializeAttributes(in, options);
}

ISceneNode* CMeshSceneNode::clone()
{
	CMeshSceneNode* copy = new CMeshSceneNode(Mesh, ID, Position, Rotation, Scale);
	copy->cloneMembers(this);
	copy->ReadOnlyMaterials = ReadOnlyMaterials;
	copy->Materials = Materials;
	return copy;
}

} // namespace scene
} // namespace zad
