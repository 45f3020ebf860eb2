#pragma once
// The deformable Collada meshes and their scene nodes: skinned, morphing and modular skinned
// meshes, the skinned-mesh node and the modular node.
#include "CColladaMeshSceneNode.h"
#include "CColladaModularSkinnedMesh.h"
#include "CColladaMorphingMesh.h"
#include "CColladaSkinnedMesh.h"
#include "CSceneNode.h"
#include "IVideoDriver.h"

namespace zad
{
namespace collada
{
class IRootSceneNode;
}
namespace collada
{

//! Draws a skinned mesh: identity world transformation while skinning (the positions are already
//! in world space), process buffers only while skinning is enabled, and its box as it is.
class CSkinnedMeshSceneNode : public scene::CColladaMeshSceneNode
{
public:
	CSkinnedMeshSceneNode(scene::IColladaMesh* mesh, IRootSceneNode* root, const SNode& node, s32 id,
						  const core::vector3df& position, const core::quaternion& rotation,
						  const core::vector3df& scale);

	void render(void* value) override;
	const core::aabbox3df& getTransformedBoundingBox() const override { return getBoundingBox(); }
	scene::ESCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_SKIN; }
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	void setIsSkinningEnabled(bool enabled);
	//! The world transformation the next draw uses.
	core::matrix4 getDrawTransform() const;
};

//! Shows a modular skinned mesh and selects its modules; the node's materials are rebuilt
//! after every selection, since the merge replaces the mesh's buffers.
class CModularSkinnedMeshSceneNode : public CSkinnedMeshSceneNode
{
public:
	using CSkinnedMeshSceneNode::CSkinnedMeshSceneNode;
	scene::ESCENE_NODE_TYPE getType() const override { return ESNT_COLLADA_MODULAR_SKIN; }
	//! Per category an enumeration of its module names plus "not used (-1)".
	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	s32 setCategoryModule(const c8* category, const c8* module);
	void setCategoryModule(s32 category, s32 module);
	s32 getCategoryCount() const { return modular() ? modular()->getCategoryCount() : 0; }
	s32 getCategoryModuleCount(s32 c) const { return modular() ? modular()->getCategoryModuleCount(c) : 0; }
	const c8* getCategoryName(s32 c) const { return modular() ? modular()->getCategoryName(c) : nullptr; }
	s32 getCategoryId(const c8* name) const { return modular() ? modular()->getCategoryId(name) : -1; }
	const c8* getModuleName(s32 c, s32 m) const { return modular() ? modular()->getModuleName(c, m) : nullptr; }
	s32 getModuleId(const c8* name) const { return modular() ? modular()->getModuleId(name) : -1; }
	s32 getCurrentModuleId(s32 c) const { return modular() ? modular()->getCurrentModuleId(static_cast<u32>(c)) : -1; }
	const c8* getCurrentModuleName(s32 c) const
	{
		return modular() ? modular()->getCurrentModuleName(static_cast<u32>(c)) : nullptr;
	}
	scene::CColladaModularSkinnedMesh* modular() const { return dynamic_cast<scene::CColladaModularSkinnedMesh*>(Mesh); }
};

} // namespace collada
} // namespace zad
