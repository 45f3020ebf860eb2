/*
 * Declares a volume light node whose geometry lives entirely in one SMeshBuffer. The bounding box
 * is read straight from that buffer, and the node has a single material. The subdivision counts
 * and the foot and tail colours are kept as fields beside the buffer. constructLight and addVertex
 * are the private builders. LightPointDistance, LightDimension and the buffer itself are exposed
 * read-only.
 */
#pragma once
// The stock volume light: one buffer of blended quads built once per setting, drawn in the
// transparent pass.
#include "CMeshBuffer.h"
#include "IVolumeLightSceneNode.h"

namespace zad
{
namespace scene
{

class CVolumeLightSceneNode : public IVolumeLightSceneNode
{
public:
	//! Subdivisions are limited to kMaxSubdivisions so that the shaft stays within 16-bit
	//! indices and builds quickly.
	static const u32 kMaxSubdivisions = 256;

	CVolumeLightSceneNode(s32 id, u32 subdivU, u32 subdivV, video::SColor foot, video::SColor tail,
						  const core::vector3df& position, const core::quaternion& rotation,
						  const core::vector3df& scale);

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	~CVolumeLightSceneNode() override;

	void OnRegisterSceneNode() override;
	void render(void* value) override;
	// Dereferences Buffer without a check, so the buffer must exist whenever a bounding box is
	// asked for.
	const core::aabbox3df& getBoundingBox() const override { return Buffer->getBoundingBox(); }
	video::SMaterial& getMaterial(u32 i) override;
	u32 getMaterialCount() const override { return 1; }
	ISceneNode* clone() override;

	void setSubDivideU(u32 inU) override;
	void setSubDivideV(u32 inV) override;
	u32 getSubDivideU() const override { return SubDivideU; }
	u32 getSubDivideV() const override { return SubDivideV; }
	void setFootColour(video::SColor inColour) override;
	void setTailColour(video::SColor inColour) override;
	video::SColor getFootColour() const override { return FootColour; }
	video::SColor getTailColour() const override { return TailColour; }

	f32 getLightPointDistance() const { return LightPointDistance; }
	const core::vector3df& getLightDimension() const { return LightDimension; }
	// Returns the node's own buffer pointer for reading, not a copy of the geometry.
	const SMeshBuffer* getBuffer() const { return Buffer; }

private:
	void constructLight();
	void addVertex(const video::S3DVertex& vertex);

	// Every bounding-box query goes through this pointer.
	SMeshBuffer* Buffer;
	f32 LightPointDistance;
	u32 SubDivideU;
	u32 SubDivideV;
	video::SColor FootColour;
	video::SColor TailColour;
	core::vector3df LightDimension;
};

} // namespace scene
} // namespace zad
