#pragma once
// The node that draws a Collada mesh (static, morphing, skinned or modular skinned): one shared
// Collada material per mesh buffer, taken from the scene root's list by id. Each buffer goes to
// the solid or the transparent pass by its material's renderer; a deforming mesh prepares each
// buffer's vertices before it is registered and before it is drawn.
#include "CColladaMesh.h"
#include "IMeshSceneNode.h"

namespace zad
{
namespace collada
{
class IRootSceneNode;
class CMaterial;
}
namespace scene
{

class CColladaMeshSceneNode : public IMeshSceneNode
{
public:
	CColladaMeshSceneNode(IColladaMesh* mesh, collada::IRootSceneNode* root, const collada::SNode& node, s32 id,
						  const core::vector3df& position, const core::quaternion& rotation,
						  const core::vector3df& scale);
	~CColladaMeshSceneNode() override;

	void OnRegisterSceneNode() override;
	void OnAnimate(u32 timeMs) override;
	void render(void* value) override;
	s32 getRenderVertexCount(void* value) override;
	const core::aabbox3df& getBoundingBox() const override;
	video::SMaterial& getMaterial(u32 i) override;
	u32 getMaterialCount() const override { return Materials.size(); }
	void notifyMaterialChanged() override { MaterialsChanged = true; }
	void onMaterialChanged() override;
	const c8* getUID() const override;
	//! "daem"
	ESCENE_NODE_TYPE getType() const override;

	//! The mesh is fixed at construction: this does nothing.
	void setMesh(IMesh* mesh) override { (void)mesh; }
	IColladaMesh* getMesh() override { return Mesh; }
	//! Turns read-only materials on for good, whatever the argument.
	void setReadOnlyMaterials(bool readonly) override
	{
		(void)readonly;
		ReadOnlyMaterials = true;
	}
	bool isReadOnlyMaterials() const override { return ReadOnlyMaterials; }
	IMeshBuffer* getMeshBuffer(u32 i) const { return Mesh ? Mesh->getMeshBuffer(i) : nullptr; }

	//! One Collada material per buffer, shared through the root's material list (found there by
	//! id, or built by the binding's database and appended); a buffer without a bound material
	//! draws with its own.
	void prepareMaterial();
	//! The Collada material of buffer i, or null.
	collada::CMaterial* getColladaMaterial(u32 i) const { return i < Materials.size() ? Materials[i] : nullptr; }
	IColladaMesh* getColladaMesh() const { return Mesh; }
	collada::IRootSceneNode* getRoot() const { return Root; }
	//! 1 when buffer i goes to the transparent pass (valid after a registration).
	bool isBufferTransparent(u32 i) const { return i < Transparent.size() && Transparent[i] != 0; }

protected:
	//! The material buffer i is drawn with: its own with read-only materials, else the node's.
	video::SMaterial& drawMaterial(u32 i);
	void dropMaterials();

	IColladaMesh* Mesh;
	collada::SNode Node;
	collada::IRootSceneNode* Root;
	bool ReadOnlyMaterials;
	bool MaterialsChanged;
	//! One reference held on each non-null entry.
	core::array<collada::CMaterial*> Materials;
	core::array<s8> Transparent;
};

} // namespace scene
} // namespace zad
