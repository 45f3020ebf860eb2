#pragma once
// A node that shows one static mesh. It keeps its own copy of every buffer's material (or, in
// read-only mode, draws with the buffers' own), registers for the solid pass, the transparent
// pass or both, and in each pass draws only the buffers whose transparency matches it.
#include "IMeshSceneNode.h"
#include "zadArray.h"

namespace zad
{
namespace video
{
class IVideoDriver;
}
namespace scene
{

class CMeshSceneNode : public IMeshSceneNode
{
public:
	CMeshSceneNode(IMesh* mesh, s32 id, const core::vector3df& position, const core::quaternion& rotation,
				   const core::vector3df& scale);

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	~CMeshSceneNode() override;

	void OnRegisterSceneNode() override;
	void render(void* value) override;
	const core::aabbox3df& getBoundingBox() const override;
	video::SMaterial& getMaterial(u32 i) override;
	u32 getMaterialCount() const override;
	ESCENE_NODE_TYPE getType() const override { return ESNT_MESH; }
	ISceneNode* clone() override;

	void setMesh(IMesh* mesh) override;
	IMesh* getMesh() override { return Mesh; }
	void setReadOnlyMaterials(bool readonly) override { ReadOnlyMaterials = readonly; }
	bool isReadOnlyMaterials() const override { return ReadOnlyMaterials; }

	void copyMaterials();

protected:
	core::array<video::SMaterial> Materials;
	core::aabbox3df Box;
	video::SMaterial ReadOnlyMaterial;
	IMesh* Mesh;
	s32 PassCount;
	bool ReadOnlyMaterials;

private:
	//! The material buffer i draws with, or null when the node has none for it (a mesh that
	//! gained buffers after the copies were made).
	const video::SMaterial* drawMaterial(u32 i) const;
	void drawDebugData(video::IVideoDriver* driver);
};

} // namespace scene
} // namespace zad
