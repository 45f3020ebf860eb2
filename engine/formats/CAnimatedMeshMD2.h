#pragma once
// An MD2 model: every key frame keeps its file vertices as the file packs them (four bytes and
// the frame's scale and move), and one output buffer of three vertices per triangle is refilled
// on request with positions and normals decoded and blended between two key frames.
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
	//! A key frame's decoding of its packed vertices: position = byte * Scale + Translate, per
	//! file axis.
	struct SKeyFrame
	{
		core::vector3df Scale;
		core::vector3df Translate;
	};
	//! Bytes of one packed file vertex: x, y, z and a normal index.
	static const u32 PACKED_VERTEX_SIZE = 4;

	//! The engine position of a packed vertex of the key frame (the file's z axis is the
	//! engine's y axis).
	static core::vector3df decodePosition(const SKeyFrame& key, const u8* v)
	{
		return core::vector3df(v[0] * key.Scale.X + key.Translate.X, v[2] * key.Scale.Z + key.Translate.Z,
							   v[1] * key.Scale.Y + key.Translate.Y);
	}
	//! The engine normal of a packed vertex; an index past the table takes its last entry.
	static core::vector3df decodeNormal(const u8* v);
	//! The box of a key frame's packed vertices.
	static core::aabbox3df frameBox(const SKeyFrame& key, const u8* vertices, u32 count);

	//! The output buffer. A frame request sets its box at once but blends its vertices only
	//! when they are read: a node asks for its frame's box every step and for the vertices
	//! only when it draws, and several nodes share one mesh.
	class SInterpolationBuffer : public SMeshBuffer
	{
	public:
		//! Positions and normals of the corners' file vertices (corners[i] of key frames a and b,
		//! packed vertices at bytesA and bytesB) decoded and blended by div towards b when next
		//! read.
		void setPending(const SKeyFrame* a, const u8* bytesA, const SKeyFrame* b, const u8* bytesB,
						const u16* corners, u32 count, f32 div)
		{
			PendingA = a;
			PendingB = b;
			PendingBytesA = bytesA;
			PendingBytesB = bytesB;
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

		const SKeyFrame* PendingA = nullptr;
		const SKeyFrame* PendingB = nullptr;
		const u8* PendingBytesA = nullptr;
		const u8* PendingBytesB = nullptr;
		const u16* PendingCorners = nullptr;
		u32 PendingCount = 0;
		f32 PendingDiv = 0.0f;
	};

	void updateInterpolationBuffer(s32 frame, s32 startFrameLoop, s32 endFrameLoop);
	void clear();

	//! Key frame f's packed file vertices.
	const u8* frameBytes(u32 f) const
	{
		return FrameBytes.const_pointer() + static_cast<size_t>(f) * VertexCount * PACKED_VERTEX_SIZE;
	}

	SInterpolationBuffer* InterpolationBuffer;
	//! The key frames' decodings, and their packed file vertices one frame after the other in
	//! one block: a sixth of the memory of decoded ones, copied rather than decoded at load,
	//! and only the vertices drawn are decoded. A frame's triangle vertices are its file
	//! vertices in corner order (CornerVertex), so the frames are kept once per file vertex
	//! rather than once per corner.
	core::array<SKeyFrame> KeyFrames;
	core::array<u8> FrameBytes;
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
