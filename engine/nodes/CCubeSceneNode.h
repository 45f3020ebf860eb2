#pragma once
// A cube of a given edge length centred on the node, drawn from one buffer of twelve vertices
// (the top and bottom faces repeat four corners with their own texture coordinates) in the
// automatic pass with one material.
#include "CMeshBuffer.h"
#include "IMeshSceneNode.h"
#include "SMesh.h"

namespace zad
{
namespace scene
{

class CCubeSceneNode : public IMeshSceneNode
{
public:
	CCubeSceneNode(f32 size, s32 id, const core::vector3df& position, const core::quaternion& rotation,
				   const core::vector3df& scale);

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	~CCubeSceneNode() override;

	void OnRegisterSceneNode() override;
	void render(void* value) override;
	const core::aabbox3df& getBoundingBox() const override;
	video::SMaterial& getMaterial(u32 i) override;
	u32 getMaterialCount() const override { return 1; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_CUBE; }
	ISceneNode* clone() override;

	//! The cube keeps its own mesh.
	void setMesh(IMesh* mesh) override { (void)mesh; }
	IMesh* getMesh() override { return &Mesh; }
	void setReadOnlyMaterials(bool readonly) override { (void)readonly; }
	bool isReadOnlyMaterials() const override { return false; }

	//! Rebuilds the twelve vertices for the current edge length.
	void setSize();
	f32 getSize() const { return Size; }

private:
	SMeshBuffer* buffer() const { return static_cast<SMeshBuffer*>(Mesh.MeshBuffers[0]); }

	SMesh Mesh;
	f32 Size;
};

} // namespace scene
} // namespace zad
