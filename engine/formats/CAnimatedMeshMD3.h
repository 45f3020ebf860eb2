#pragma once
// An MD3 model: blends two key frames of its surfaces into one output buffer per surface and
// its tags into an output tag list, caching the last request.
#include "CMeshBuffer.h"
#include "IAnimatedMeshMD3.h"
#include "SMesh.h"

namespace zad
{
namespace io
{
class IReadFile;
}
namespace scene
{

class CAnimatedMeshMD3 : public IAnimatedMeshMD3
{
public:
	CAnimatedMeshMD3();
	~CAnimatedMeshMD3() override;

	//! Reads the file (the number is not used); false, with a log line, for a file that is not
	//! a sound MD3.
	bool loadModelFile(u32 modelIndex, io::IReadFile* file);

	u32 getMeshBufferCount() const override { return 0; }
	IMeshBuffer* getMeshBuffer(u32 nr) const override;
	IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override;
	const core::aabbox3df& getBoundingBox() const override { return MeshIPol.BoundingBox; }
	void setBoundingBox(const core::aabbox3df& box) override { (void)box; }
	void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newvalue) override;

	//! Key-frame count times 2^shift.
	u32 getFrameCount() const override;
	IMesh* getMesh(s32 frame, s32 detailLevel = 255, s32 startFrameLoop = -1, s32 endFrameLoop = -1) override;
	E_ANIMATED_MESH_TYPE getMeshType() const override { return EAMT_MD3; }

	//! Shifts above 30 are taken as 30: the frame count and step must stay 32-bit numbers.
	void setInterpolationShift(u32 shift, u32 loopMode) override;
	SMD3QuaterionTagList* getTagList(s32 frame, s32 detailLevel, s32 startFrameLoop, s32 endFrameLoop) override;
	SMD3Mesh* getOriginalMesh() override { return Mesh; }

private:
	bool readModel(io::IReadFile* file);
	void buildIpolMesh();
	void blendSurface(const SMD3MeshBuffer* source, SMeshBuffer* dest, s32 frameA, s32 frameB, f32 weight);

	SMD3Mesh* Mesh;
	u32 IPolShift;
	u32 LoopMode;
	s32 CurrentFrame;
	s32 CurrentStart;
	s32 CurrentEnd;
	SMesh MeshIPol;
	SMD3QuaterionTagList TagListIPol;
};

} // namespace scene
} // namespace zad
