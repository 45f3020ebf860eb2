/*
 * Shows one mesh, holding a reference to it for as long as the node keeps it. copyMaterials runs
 * whenever the mesh is set and copies every buffer's material into Materials, indexed like the
 * buffers. When ReadOnlyMaterials is set, registering and drawing read the buffers' own materials
 * instead. OnRegisterSceneNode resets PassCount and signs the node up for the passes its materials
 * need. render then runs once for each pass it registered for, and uses PassCount so that debug
 * data is drawn only in the first of them.
 */
#include "CMeshSceneNode.h"

#include "IAnimatedMesh.h"
#include "IAttributes.h"
#include "IMeshCache.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "MeshNodeDrawing.h"

namespace zad
{
namespace scene
{

CMeshSceneNode::CMeshSceneNode(IMesh* mesh, s32 id, const core::vector3df& position, const core::quaternion& rotation,
							   const core::vector3df& scale)
	: IMeshSceneNode(id, position, rotation, scale), Box(-1, -1, -1, 1, 1, 1), Mesh(nullptr), PassCount(0),
	  ReadOnlyMaterials(false)
{
	if (mesh)
	{
		// The materials are copied before the reference is taken; a null mesh leaves Box as the
		// bounding box.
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
	// A null mesh is ignored, and the current mesh and materials stay.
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
	// Materials ends with one entry per buffer. A missing buffer 0 gets a default SMaterial.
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

u32 CMeshSceneNode::getMaterialCount() const
{
	if (Mesh && ReadOnlyMaterials)
		return Mesh->getMeshBufferCount();
	return Materials.size();
}

video::SMaterial& CMeshSceneNode::getMaterial(u32 i)
{
	// A read-only material is returned as a copy in ReadOnlyMaterial, so edits never reach the
	// buffer and the next call overwrites them.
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
	// An index past the materials falls back to the base class.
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
	PassCount = 0;
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (driver && ReadOnlyMaterials && Mesh)
	{
		// The buffers' own materials; a missing buffer counts as solid.
		s32 solid = 0;
		s32 transparent = 0;
		// The loop stops once both kinds are found, since nothing more can change the
		// registration.
		for (u32 i = 0; i < Mesh->getMeshBufferCount() && !(solid && transparent); ++i)
		{
			const IMeshBuffer* mb = Mesh->getMeshBuffer(i);
			if (mb && isTransparentMaterial(driver, mb->getMaterial()))
				++transparent;
			else
				++solid;
		}
		if (solid)
			SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_SOLID);
		if (transparent)
			SceneManager->registerNodeForRendering(this, nullptr, nullptr, ESNRP_TRANSPARENT);
	}
	else
	{
		registerForMaterialPasses(this, SceneManager, Materials);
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
	// The mesh may have changed since the last frame, so Box is refreshed before the debug box is
	// drawn.
	Box = Mesh->getBoundingBox();

	// Debug bit 16 replaces normal drawing with the half-transparent view, in the first pass only.
	if ((DebugDataVisible & 16) && PassCount == 1)
	{
		drawHalfTransparent(driver, Mesh, Materials);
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
			// Each buffer draws only in the pass that matches its transparency, so it is drawn
			// once across both passes.
			if (!material || isTransparentMaterial(driver, *material) != transparentPass)
				continue;
			driver->setMaterial(*material);
			driver->drawMeshBuffer(mb);
		}
	}
	driver->setTransform(video::ETS_WORLD, AbsoluteTransformation);
	if (DebugDataVisible && PassCount == 1)
		drawDebugData(driver);
}

void CMeshSceneNode::drawDebugData(video::IVideoDriver* driver)
{
	video::SMaterial debug;
	debug.setFlag(video::EMF_LIGHTING, false);
	driver->setMaterial(debug);
	// Bits 1, 32, 2 and 8 each add one overlay, with lighting off.
	if (DebugDataVisible & 1)
		driver->draw3DBox(Box, video::SColor(255, 255, 255, 255));
	if (DebugDataVisible & 32)
		drawBufferBoxes(driver, Mesh);
	if (DebugDataVisible & 2)
		drawNormalArrows(SceneManager, driver, Mesh, AbsoluteTransformation);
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

void CMeshSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	const c8* name = nullptr;
	if (SceneManager && SceneManager->getMeshCache() && Mesh)
		name = SceneManager->getMeshCache()->getMeshFilename(Mesh);
	// A mesh the cache does not know is saved as an empty name.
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
	// The mesh is reloaded only when the saved name is not empty and differs from the current
	// cached name; frame 0 of the loaded mesh is used, and if loading fails the current mesh
	// stays.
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
	// The constructor copied the buffers' materials; they are overwritten here so that the node's
	// own edits carry over.
	copy->Materials = Materials;
	return copy;
}

} // namespace scene
} // namespace zad
