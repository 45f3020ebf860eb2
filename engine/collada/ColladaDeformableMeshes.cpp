/*
 * Draws skinned meshes and drives module selection on modular ones. render takes the world
 * transformation from getDrawTransform, lets the mesh fill a process buffer only while skinning
 * runs, and draws that buffer unlit. The modular node forwards module choices to its mesh,
 * rebuilds materials after each, and mirrors the choices as per-category enum attributes.
 */
#include "ColladaDeformableMeshes.h"

#include "IRootSceneNode.h"
#include "IAttributes.h"
#include "ISceneManager.h"


namespace zad
{
namespace collada
{

CSkinnedMeshSceneNode::CSkinnedMeshSceneNode(scene::IColladaMesh* mesh, IRootSceneNode* root, const SNode& node,
											 s32 id, const core::vector3df& position,
											 const core::quaternion& rotation, const core::vector3df& scale)
	: scene::CColladaMeshSceneNode(mesh, root, node, id, position, rotation, scale)
{
	setAutomaticCulling(2);
}

void CSkinnedMeshSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	// Calls ISceneNode's version directly, so only the base node attributes are written from this
	// class.
	ISceneNode::serializeAttributes(out, options);
}

void CSkinnedMeshSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	ISceneNode::deserializeAttributes(in, options);
}

void CSkinnedMeshSceneNode::setIsSkinningEnabled(bool enabled)
{
	// Does nothing when the mesh is not a skinned one.
	if (scene::IColladaSkinnedMesh* const skinned = dynamic_cast<scene::IColladaSkinnedMesh*>(Mesh))
		skinned->setIsSkinningEnabled(enabled);
}

core::matrix4 CSkinnedMeshSceneNode::getDrawTransform() const
{
	const scene::IColladaSkinnedMesh* const skinned = dynamic_cast<const scene::IColladaSkinnedMesh*>(Mesh);
	// A non-skinned mesh uses the node's own transformation; with skinning on, or a held process
	// buffer, identity is used, since the positions are already in world space.
	if (!skinned || skinned->isSkinningEnabled() || skinned->isProcessBufferHeld())
		return skinned ? core::matrix4() : AbsoluteTransformation;
	const scene::CColladaSkinnedMesh* const skin = dynamic_cast<const scene::CColladaSkinnedMesh*>(Mesh);
	// With skinning off the bind shape matrix is applied here instead, unless it is identity.
	if (skin && skin->getType() == scene::IColladaMesh::ECMK_SKINNED && !skin->isBindShapeIdentity())
	{
		core::matrix4 out;
		AbsoluteTransformation.mult34(skin->getBindShapeMatrix(), out);
		return out;
	}
	return AbsoluteTransformation;
}

void CSkinnedMeshSceneNode::render(void* value)
{
	video::IVideoDriver* const driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver || !Mesh)
		return;
	driver->setTransform(video::ETS_WORLD, getDrawTransform());
	// value carries the buffer index plus one: a value of 3 draws buffer 2.
	const u32 i = static_cast<u32>(reinterpret_cast<uintptr_t>(value)) - 1;
	const scene::IColladaSkinnedMesh* const skinned = dynamic_cast<const scene::IColladaSkinnedMesh*>(Mesh);
	const bool prepare = skinned && skinned->isSkinningEnabled() && !skinned->isProcessBufferHeld();
	scene::IMeshBuffer* const buffer = Mesh->getMeshBuffer(i);
	if (!buffer)
		return;
	bool release = false;
	// The buffer is released after the draw only when preparation reports that it assigned one.
	if (prepare)
		release = (Mesh->onPrepareBufferForRendering(scene::IColladaMesh::EPBS_DRAW, driver, i) &
				   video::EPBR_ASSIGNED) != 0;
	// Skinning deforms positions only: a skinned buffer is drawn unlit whichever material draws
	// it, also the scene's own (shared, left as it is) when the node's materials are not
	// read-only.
	const video::SMaterial& material = drawMaterial(i);
	// Lighting is switched off on a copy, so the material the node holds keeps its flag.
	if (prepare && material.getFlag(video::EMF_LIGHTING))
	{
		video::SMaterial unlit(material);
		unlit.setFlag(video::EMF_LIGHTING, false);
		driver->setMaterial(unlit);
	}
	else
		driver->setMaterial(material);
	driver->drawMeshBuffer(buffer);
	if (release)
		Mesh->releaseProcessBuffer(driver, i);
}

s32 CModularSkinnedMeshSceneNode::setCategoryModule(const c8* category, const c8* module)
{
	scene::CColladaModularSkinnedMesh* const mesh = modular();
	// Without a modular mesh the result is 0, yet the materials are still rebuilt.
	const s32 result = mesh ? mesh->setCategoryModule(category, module) : 0;
	prepareMaterial();
	return result;
}

void CModularSkinnedMeshSceneNode::setCategoryModule(s32 category, s32 module)
{
	if (scene::CColladaModularSkinnedMesh* const mesh = modular())
		mesh->setCategoryModule(category, module);
	prepareMaterial();
}

void CModularSkinnedMeshSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	const scene::CColladaModularSkinnedMesh* const mesh = modular();
	if (!out || !mesh)
		return;
	for (s32 c = 0; c < mesh->getCategoryCount(); ++c)
	{
		core::array<const c8*> literals;
		for (s32 m = 0; m < mesh->getCategoryModuleCount(c); ++m)
			literals.push_back(mesh->getModuleName(c, m) ? mesh->getModuleName(c, m) : "");
		literals.push_back("not used (-1)");
		literals.push_back(nullptr);
		const c8* const name = mesh->getCategoryName(c);
		out->addEnum(name ? name : "", mesh->getCurrentModuleId(static_cast<u32>(c)), literals.const_pointer(), false);
	}
}

void CModularSkinnedMeshSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	ISceneNode::deserializeAttributes(in, options);
	scene::CColladaModularSkinnedMesh* const mesh = modular();
	if (!in || !mesh)
		return;
	for (s32 c = 0; c < mesh->getCategoryCount(); ++c)
	{
		const c8* const name = mesh->getCategoryName(c);
		// A missing attribute leaves the category as it is.
		const c8* const chosen = name ? in->getAttributeAsEnumeration(name) : nullptr;
		if (!chosen)
			continue;
		// The materials are rebuilt after each category that changed.
		mesh->setCategoryModule(c, mesh->getModuleId(c, chosen));
		prepareMaterial();
	}
}

} // namespace collada
} // namespace zad
