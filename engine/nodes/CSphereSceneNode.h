#pragma once
// A sphere of a given radius and segment counts, built by the geometry creator once and again
// only when its attributes really change; drawn from the first buffer in the automatic pass.
#include "IMeshSceneNode.h"

namespace zad
{
namespace scene
{

class CSphereSceneNode : public IMeshSceneNode
{
public:
	CSphereSceneNode(f32 radius, u32 polyCountX, u32 polyCountY, s32 id, const core::vector3df& position,
					 const core::quaternion& rotation, const core::vector3df& scale);

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	~CSphereSceneNode() override;

	void OnRegisterSceneNode() override;
	void render(void* value) override;
	const core::aabbox3df& getBoundingBox() const override;
	video::SMaterial& getMaterial(u32 i) override;
	u32 getMaterialCount() const override { return 1; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_SPHERE; }
	ISceneNode* clone() override;

	//! The sphere keeps its own mesh.
	void setMesh(IMesh* mesh) override { (void)mesh; }
	IMesh* getMesh() override { return Mesh; }
	void setReadOnlyMaterials(bool readonly) override { (void)readonly; }
	bool isReadOnlyMaterials() const override { return false; }

	f32 getRadius() const { return Radius; }
	u32 getPolyCountX() const { return PolyCountX; }
	u32 getPolyCountY() const { return PolyCountY; }

private:
	IMeshBuffer* firstBuffer() const;

	IMesh* Mesh;
	core::aabbox3df Box;
	f32 Radius;
	u32 PolyCountX;
	u32 PolyCountY;
};

} // namespace scene
} // namespace zad
