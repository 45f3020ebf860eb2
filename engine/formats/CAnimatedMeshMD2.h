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
	//! A file vertex of one key frame, decoded.
	struct SFrameVertex
	{
		core::vector3df Pos;
		core::vector3df Normal;
	};

	//! The output buffer. A frame request sets its box at once but blends its vertices only
	//! when they are read: a node asks for its frame's box every step and for the vertices
	//! only when it draws, and several nodes share one mesh.
	class SInterpolationBuffer : public SMeshBuffer
	{
	public:
		//! Positions and normals of the corners' file vertices (corners[i] of a and of b)
		//! blended by div towards b when next read.
		void setPending(const SFrameVertex* a, const SFrameVertex* b, const u16* corners, u32 count, f32 div)
		{
			PendingA = a;
			PendingB = b;
			PendingCorners = corners;
			PendingCount = count;
			PendingDiv = div;
		}
		void dropPending() { PendingA = PendingB = nullptr; }

		const void* getVertices() const override { return blended().Vertices.const_pointer(); }
		void* getVertices() override { return blended().Vertices.pointer(); }
		const core::vector3df& getPosition(u32 i) const override { return blended().Vertices[i].Pos; }
		core::vector3df& getPosition(u32 i) override { return blended().Vertices[i].Pos; }
		const core::vector3df& getNormal(u32 i) const override { return blended().Vertices[i].Normal; }
		core::vector3df& getNormal(u32 i) override { return blended().Vertices[i].Normal; }
		void recalculateBoundingBox() override
		{
			blended();
			SMeshBuffer::recalculateBoundingBox();
		}
		void append(const void* vertices, u32 numVertices, const u16* indices, u32 numIndices) override
		{
			blended();
			SMeshBuffer::append(vertices, numVertices, indices, numIndices);
		}
		void append(const IMeshBuffer* other) override
		{
			blended();
			SMeshBuffer::append(other);
		}

	private:
		SInterpolationBuffer& blended() const;

		const SFrameVertex* PendingA = nullptr;
		const SFrameVertex* PendingB = nullptr;
		const u16* PendingCorners = nullptr;
		u32 PendingCount = 0;
		f32 PendingDiv = 0.0f;
	};

	void updateInterpolationBuffer(s32 frame, s32 startFrameLoop, s32 endFrameLoop);
	void clear();

	//! Key frame f's file vertices.
	const SFrameVertex* frameVertices(u32 f) const
	{
		return FrameVertices.const_pointer() + static_cast<size_t>(f) * VertexCount;
	}

	SInterpolationBuffer* InterpolationBuffer;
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
