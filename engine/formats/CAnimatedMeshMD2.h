#pragma once
// An MD2 model: every key frame keeps its own decoded vertices, and one output buffer of three
// vertices per triangle is refilled on request with positions and normals blended between two
// key frames.
#include "CMeshBuffer.h"
#include "IAnimatedMeshMD2.h"
#include "zadArray.h"

namespace zad
{
namespace io
{
class IReadFile;
}
namespace scene
{

class CAnimatedMeshMD2 : public IAnimatedMeshMD2
{
public:
	CAnimatedMeshMD2();
	~CAnimatedMeshMD2() override;

	//! Reads the file; false (with a log line) for a file that is not a sound MD2.
	bool loadFile(io::IReadFile* file);

	u32 getMeshBufferCount() const override { return 1; }
	//! The interpolation buffer, whatever the index.
	IMeshBuffer* getMeshBuffer(u32 index) const override;
	IMeshBuffer* getMeshBuffer(const video::SMaterial& material) const override;
	const core::aabbox3df& getBoundingBox() const override { return InterpolationBuffer->BoundingBox; }
	void setBoundingBox(const core::aabbox3df& box) override { InterpolationBuffer->BoundingBox = box; }
	void setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newvalue) override;

	//! Key-frame count times four.
	u32 getFrameCount() const override;
	IMesh* getMesh(s32 frame, s32 detailLevel = 255, s32 startFrameLoop = -1, s32 endFrameLoop = -1) override;
	E_ANIMATED_MESH_TYPE getMeshType() const override { return EAMT_MD2; }

	void getFrameLoop(EMD2_ANIMATION_TYPE type, s32& outBegin, s32& outEnd, s32& outFPS) const override;
	bool getFrameLoop(const c8* name, s32& outBegin, s32& outEnd, s32& outFPS) const override;
	s32 getAnimationCount() const override { return static_cast<s32>(FrameData.size()); }
	const c8* getAnimationName(s32 nr) const override;

	//! The buffer's box from the positions of key frame 1 (or 0 with fewer key frames).
	void calculateBoundingBox();

	//! A named animation: key frames first to last at fps key frames per second.
	struct SFrameData
	{
		core::stringc name;
		s32 begin;
		s32 end;
		s32 fps;
	};

private:
	void updateInterpolationBuffer(s32 frame, s32 startFrameLoop, s32 endFrameLoop);
	void clear();

	//! A file vertex of one key frame, decoded.
	struct SFrameVertex
	{
		core::vector3df Pos;
		core::vector3df Normal;
	};

	//! Key frame f's file vertices.
	const SFrameVertex* frameVertices(u32 f) const
	{
		return FrameVertices.const_pointer() + static_cast<size_t>(f) * VertexCount;
	}

	SMeshBuffer* InterpolationBuffer;
	//! The key frames: each frame's file vertices, one frame after the other in one block. A
	//! frame's triangle vertices are its file vertices in corner order (CornerVertex), so the
	//! frames are kept once per file vertex rather than once per corner.
	core::array<SFrameVertex> FrameVertices;
	core::array<u16> CornerVertex;
	u32 CornerCount;
	u32 VertexCount;
	core::array<core::aabbox3df> BoxList;
	core::array<SFrameData> FrameData;
	u32 FrameCount;
	s32 TriangleCount;
};

} // namespace scene
} // namespace zad
