/*
 * Reads an MD3 model and blends its key frames on request. loadModelFile runs readModel, which
 * checks each count and offset against the file before reading tags and surfaces into Mesh, then
 * buildIpolMesh, which makes one output buffer per surface with its texture coordinates and
 * indices and seeds the output tags from key frame 0. getMesh turns a frame number into two key
 * frames and a weight, blendSurface rewrites each output buffer's positions and normals, and the
 * tags are blended alike; getTagList takes the same path. The last request is kept, so repeating
 * it returns the outputs unchanged.
 */
#include "CAnimatedMeshMD3.h"

#include "IReadFile.h"
#include "SMeshFileBytes.h"
#include "os.h"

#include <cmath>
#include <cstring>

namespace zad
{
namespace scene
{

namespace
{
// Header size: four-byte id, version, 64-byte name and nine 32-bit fields (4 + 4 + 64 + 36).
const u32 MD3_HEADER_SIZE = 108;
// Surface header size: four-byte id, 64-byte name and ten 32-bit fields (4 + 64 + 40).
const u32 MD3_SURFACE_HEADER_SIZE = 108;
// Tag record: 64-byte name, three-float origin and nine-float axes (64 + 12 + 36).
const u32 MD3_TAG_SIZE = 112;
// Shader record: 64-byte name followed by four bytes that are skipped.
const u32 MD3_SHADER_SIZE = 68;
const u32 MD3_MAX_SHIFT = 30;
//! Key-frame vertices and triangles the loader keeps over all surfaces: a file whose surfaces
//! all point at the same large block cannot make it exhaust the heap.
const u64 MD3_MAX_STORED_RECORDS = 8u << 20;

void logCorrupt(io::IReadFile* file)
{
	os::Printer::log("MD3 Loader: corrupted file", file->getFileName(), ELL_ERROR);
}

// Reads count 32-bit values in order into the places fields points at, stopping at the first
// failed read; values read before then keep their new contents.
bool readS32s(SMeshFileBytes& data, s32* const* fields, u32 count)
{
	for (u32 i = 0; i < count; ++i)
		if (!data.readS32(*fields[i]))
			return false;
	return true;
}

//! The file's z axis is the engine's y axis.
core::vector3df decodeNormal(const u8* n)
{
	// Each byte is an angle with 255 steps per full turn; bytes (0, 0) give (0, 1, 0), straight up
	// along the engine's y axis.
	const f32 a = n[0] * (2.0f * core::PI / 255.0f);
	const f32 b = n[1] * (2.0f * core::PI / 255.0f);
	return core::vector3df(std::sin(a) * std::cos(b), std::cos(a), std::sin(a) * std::sin(b));
}

//! A tag's rotation from its third axis alone.
core::quaternion tagRotation(const f32* axis)
{
	// A third axis of (0, 0, 1) gives (0, 0, 0, 2) before normalizing, the identity rotation; the
	// tag's other two axes are not read.
	core::quaternion q(axis[1], 0.0f, -axis[0], axis[2] + 1.0f);
	return q.normalize();
}
} // namespace

CAnimatedMeshMD3::CAnimatedMeshMD3()
	: Mesh(new SMD3Mesh()), IPolShift(0), LoopMode(0), CurrentFrame(-1), CurrentStart(-1), CurrentEnd(-1)
{
}

CAnimatedMeshMD3::~CAnimatedMeshMD3()
{
	if (Mesh)
		Mesh->drop();
}

IMeshBuffer* CAnimatedMeshMD3::getMeshBuffer(u32 nr) const
{
	(void)nr;
	// No buffer is handed out here; the blended buffers are reached through the mesh getMesh
	// returns.
	return nullptr;
}

IMeshBuffer* CAnimatedMeshMD3::getMeshBuffer(const video::SMaterial& material) const
{
	(void)material;
	return nullptr;
}

void CAnimatedMeshMD3::setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newvalue)
{
	(void)flag;
	(void)newvalue;
}

u32 CAnimatedMeshMD3::getFrameCount() const
{
	// With 10 key frames and a shift of 2 this gives 40 frames.
	return static_cast<u32>(Mesh->MD3Header.numFrames) << IPolShift;
}

void CAnimatedMeshMD3::setInterpolationShift(u32 shift, u32 loopMode)
{
	IPolShift = shift > MD3_MAX_SHIFT ? MD3_MAX_SHIFT : shift;
	LoopMode = loopMode;
}

bool CAnimatedMeshMD3::loadModelFile(u32 modelIndex, io::IReadFile* file)
{
	(void)modelIndex;
	if (!file)
		return false;
	// On failure buildIpolMesh is not run either, so the output mesh and tag list stay empty.
	if (!readModel(file))
	{
		// Leave the mesh empty, as a new one.
		Mesh->drop();
		Mesh = new SMD3Mesh();
		return false;
	}
	buildIpolMesh();
	return true;
}

bool CAnimatedMeshMD3::readModel(io::IReadFile* file)
{
	SMeshFileBytes data;
	SMD3Header& h = Mesh->MD3Header;
	s32* const fields[] = {&h.flags,	  &h.numFrames, &h.numTags,	&h.numMeshes, &h.numMaxSkins,
						   &h.frameStart, &h.tagStart,	&h.tagEnd, &h.fileSize};
	// Every header field is read before the id is compared; a short read fails the same way as a
	// wrong id.
	if (!data.load(file) || !data.read(h.headerID, 4) || !data.readS32(h.Version) || !data.read(h.fileName, 64) ||
		!readS32s(data, fields, 9) || std::memcmp(h.headerID, "IDP3", 4) != 0)
	{
		os::Printer::log("MD3 Loader: invalid header", ELL_INFORMATION);
		return false;
	}
	Mesh->Name = file->getFileName();

	// Without a key frame there is nothing to show or blend.
	const u64 tagBytes = static_cast<u64>(h.numTags) * static_cast<u64>(h.numFrames) * MD3_TAG_SIZE;
	// The tag block size is computed in 64 bits, so large counts cannot wrap before holds checks
	// that the block lies in the file.
	if (h.numFrames <= 0 || h.numTags < 0 || h.numMeshes < 0 || !data.holds(h.tagStart, tagBytes))
	{
		logCorrupt(file);
		return false;
	}

	data.seek(h.tagStart);
	const u32 tagCount = static_cast<u32>(h.numTags) * static_cast<u32>(h.numFrames);
	Mesh->TagList.Container.reallocate(tagCount);
	// The reads here are not checked one by one because holds has covered the whole tag block; y
	// and z of the origin are swapped to the engine's axes and the rotation comes from the third
	// axis, axes + 6.
	for (u32 i = 0; i < tagCount; ++i)
	{
		SMD3QuaterionTag tag;
		f32 origin[3];
		f32 axes[9];
		data.readFixedString(tag.Name, 64);
		for (f32& f : origin)
			data.readF32(f);
		for (f32& f : axes)
			data.readF32(f);
		tag.position.set(origin[0], origin[2], origin[1]);
		tag.rotation = tagRotation(axes + 6);
		Mesh->TagList.push_back(tag);
	}

	u64 stored = 0;
	// The first surface begins at the header's tagEnd and each later one at the previous start
	// plus its offset_end; every offset in a surface header counts from that surface's start.
	s64 surfaceStart = h.tagEnd;
	for (s32 s = 0; s < h.numMeshes; ++s)
	{
		SMD3MeshHeader mh;
		s32* const surfaceFields[] = {&mh.flags,		   &mh.numFrames,	   &mh.numShader,
									  &mh.numVertices,	   &mh.numTriangles,   &mh.offset_triangles,
									  &mh.offset_shaders, &mh.offset_st,	   &mh.vertexStart,
									  &mh.offset_end};
		if (!data.seek(surfaceStart) || !data.read(mh.meshID, 4) || !data.read(mh.meshName, 64) ||
			!readS32s(data, surfaceFields, 10))
		{
			logCorrupt(file);
			return false;
		}
		// Vertex records use the header's frame count, not the surface's own numFrames:
		// numVertices records per key frame, frame after frame.
		const u64 vertexRecords = static_cast<u64>(static_cast<u32>(h.numFrames)) * static_cast<u32>(mh.numVertices);
		// Every part of the surface lies in the file; the next surface starts past this one's
		// header; 16-bit indices reach every vertex.
		if (mh.numShader < 0 || mh.numVertices < 0 || mh.numTriangles < 0 ||
			static_cast<u32>(mh.numVertices) > MAX_MESH_BUFFER_VERTICES || mh.offset_end < static_cast<s32>(MD3_SURFACE_HEADER_SIZE) ||
			!data.holds(surfaceStart + mh.offset_shaders, static_cast<u64>(mh.numShader) * MD3_SHADER_SIZE) ||
			!data.holds(surfaceStart + mh.offset_st, static_cast<u64>(mh.numVertices) * 8) ||
			!data.holds(surfaceStart + mh.vertexStart, vertexRecords * 8) ||
			!data.holds(surfaceStart + mh.offset_triangles, static_cast<u64>(mh.numTriangles) * 12))
		{
			logCorrupt(file);
			return false;
		}
		stored += vertexRecords + static_cast<u64>(mh.numTriangles) + static_cast<u64>(mh.numShader);
		if (stored > MD3_MAX_STORED_RECORDS)
		{
			logCorrupt(file);
			return false;
		}

		SMD3MeshBuffer* buffer = new SMD3MeshBuffer();
		buffer->MeshHeader = mh;
		Mesh->Buffer.push_back(buffer);

		data.seek(surfaceStart + mh.offset_shaders);
		for (s32 i = 0; i < mh.numShader; ++i)
		{
			core::stringc name;
			data.readFixedString(name, 64);
			data.skip(4);
			buffer->Shader.push_back(name);
		}
		data.seek(surfaceStart + mh.offset_st);
		// Texture coordinates are two floats per vertex, shared by all key frames.
		buffer->Tex.set_used(static_cast<u32>(mh.numVertices));
		for (s32 i = 0; i < mh.numVertices; ++i)
		{
			data.readF32(buffer->Tex[i].u);
			data.readF32(buffer->Tex[i].v);
		}
		data.seek(surfaceStart + mh.vertexStart);
		// Each vertex record is eight bytes: three 16-bit coordinates and two normal bytes.
		buffer->Vertices.set_used(static_cast<u32>(vertexRecords));
		for (u32 i = 0; i < vertexRecords; ++i)
		{
			SMD3Vertex& v = buffer->Vertices[i];
			data.readS16(v.position[0]);
			data.readS16(v.position[1]);
			data.readS16(v.position[2]);
			data.read(v.normal, 2);
		}
		data.seek(surfaceStart + mh.offset_triangles);
		buffer->Indices.set_used(static_cast<u32>(mh.numTriangles) * 3);
		for (u32 i = 0; i < buffer->Indices.size(); ++i)
		{
			data.readS32(buffer->Indices[i]);
			// Indices must fall below numVertices, which is at most MAX_MESH_BUFFER_VERTICES, so
			// buildIpolMesh can narrow them to 16 bits.
			if (buffer->Indices[i] < 0 || buffer->Indices[i] >= mh.numVertices)
			{
				logCorrupt(file);
				return false;
			}
		}
		surfaceStart += mh.offset_end;
	}
	return true;
}

void CAnimatedMeshMD3::buildIpolMesh()
{
	// Output vertices get white colour and the surface's texture coordinates; positions and
	// normals are left for blendSurface to write.
	for (u32 s = 0; s < Mesh->Buffer.size(); ++s)
	{
		const SMD3MeshBuffer* source = Mesh->Buffer[s];
		SMeshBuffer* out = new SMeshBuffer();
		const u32 vertexCount = static_cast<u32>(source->MeshHeader.numVertices);
		out->Vertices.reallocate(vertexCount);
		for (u32 i = 0; i < vertexCount; ++i)
		{
			video::S3DVertex v;
			v.Color = video::SColor(0xFFFFFFFFu);
			v.TCoords.set(source->Tex[i].u, source->Tex[i].v);
			out->Vertices.push_back(v);
		}
		out->Indices.reallocate(source->Indices.size());
		for (u32 i = 0; i < source->Indices.size(); ++i)
			out->Indices.push_back(static_cast<u16>(source->Indices[i]));
		MeshIPol.addMeshBuffer(out);
		out->drop();
	}
	// The output tags start as key frame 0's, one per tag, and getMesh overwrites them by index.
	const u32 tagsPerFrame = static_cast<u32>(Mesh->MD3Header.numTags);
	for (u32 t = 0; t < tagsPerFrame; ++t)
		TagListIPol.push_back(Mesh->TagList[t]);
}

IMesh* CAnimatedMeshMD3::getMesh(s32 frame, s32 detailLevel, s32 startFrameLoop, s32 endFrameLoop)
{
	(void)detailLevel;
	if (!Mesh)
		return nullptr;
	// A request equal to the last one returns the outputs as they stand.
	if (frame == CurrentFrame && startFrameLoop == CurrentStart && endFrameLoop == CurrentEnd)
		return &MeshIPol;
	const s32 keyFrames = Mesh->MD3Header.numFrames;
	if (keyFrames <= 0)
		return &MeshIPol;

	const s64 step = static_cast<s64>(1) << IPolShift;
	s64 first = core::max_<s64>(0, static_cast<s64>(startFrameLoop) >> IPolShift);
	s64 last = endFrameLoop < 0 ? keyFrames - 1 : static_cast<s64>(endFrameLoop) >> IPolShift;
	// Loop bounds past the file's key frames are taken at its ends.
	last = core::clamp<s64>(last, 0, keyFrames - 1);
	first = core::min_(first, last);

	// Frames are moved back half a step before the split. With shift 2 (step 4) and frame 9, f is
	// 7, a is key frame 1 and the weight is 3/4, three quarters of the way to key frame 2.
	const s64 f = static_cast<s64>(frame) - (step >> 1);
	s64 a = f >> IPolShift;
	const f32 weight = static_cast<f32>(f & (step - 1)) * (1.0f / static_cast<f32>(step));
	s64 b;
	// Without looping a is held inside the loop and b stops at last, so the last key frame is
	// held; with looping an a outside the loop falls back to last and b after last wraps to first,
	// so with first 0 and last 3 an a of 3 blends towards key frame 0.
	if (!LoopMode)
	{
		a = core::clamp(a, first, last);
		b = core::min_(a + 1, last);
	}
	else
	{
		if (a < first || a > last)
			a = last;
		b = a < last ? a + 1 : first;
	}

	core::aabbox3df box(0, 0, 0, 0, 0, 0);
	for (u32 s = 0; s < Mesh->Buffer.size(); ++s)
	{
		SMeshBuffer* out = static_cast<SMeshBuffer*>(MeshIPol.MeshBuffers[s]);
		blendSurface(Mesh->Buffer[s], out, static_cast<s32>(a), static_cast<s32>(b), weight);
		// The first surface's box starts the union so the origin is not pulled in; with no
		// surfaces the box stays at the origin.
		if (s == 0)
			box = out->BoundingBox;
		else
			box.addInternalBox(out->BoundingBox);
	}
	MeshIPol.BoundingBox = box;

	const u32 tagsPerFrame = static_cast<u32>(Mesh->MD3Header.numTags);
	for (u32 t = 0; t < tagsPerFrame; ++t)
	{
		// Tags are stored frame after frame, tagsPerFrame per key frame; positions blend linearly
		// and rotations by slerp.
		const SMD3QuaterionTag& ta = Mesh->TagList[static_cast<u32>(a) * tagsPerFrame + t];
		const SMD3QuaterionTag& tb = Mesh->TagList[static_cast<u32>(b) * tagsPerFrame + t];
		SMD3QuaterionTag& out = TagListIPol[t];
		out.position = ta.position + (tb.position - ta.position) * weight;
		out.rotation.slerp(ta.rotation, tb.rotation, weight);
	}

	// The request is remembered only after every output has been rewritten.
	CurrentFrame = frame;
	CurrentStart = startFrameLoop;
	CurrentEnd = endFrameLoop;
	return &MeshIPol;
}

void CAnimatedMeshMD3::blendSurface(const SMD3MeshBuffer* source, SMeshBuffer* dest, s32 frameA, s32 frameB,
									f32 weight)
{
	const u32 count = static_cast<u32>(source->MeshHeader.numVertices);
	// Vertex records run frame after frame, so key frame f's start at f * count.
	const SMD3Vertex* pa = source->Vertices.const_pointer() + static_cast<u64>(frameA) * count;
	const SMD3Vertex* pb = source->Vertices.const_pointer() + static_cast<u64>(frameB) * count;
	const f32 unit = 1.0f / 64.0f;
	for (u32 i = 0; i < count; ++i)
	{
		video::S3DVertex& v = dest->Vertices[i];
		const f32 x = pa[i].position[0] + weight * (pb[i].position[0] - pa[i].position[0]);
		const f32 y = pa[i].position[1] + weight * (pb[i].position[1] - pa[i].position[1]);
		const f32 z = pa[i].position[2] + weight * (pb[i].position[2] - pa[i].position[2]);
		// The raw 16-bit coordinates are blended first, then scaled by 1/64 with y and z swapped:
		// a value of 128 becomes 2.0.
		v.Pos.set(x * unit, z * unit, y * unit);
		const core::vector3df na = decodeNormal(pa[i].normal);
		const core::vector3df nb = decodeNormal(pb[i].normal);
		// Normals blend linearly and are not renormalized, so a blend of two differing normals is
		// shorter than one.
		v.Normal = na + (nb - na) * weight;
	}
	dest->recalculateBoundingBox();
	// Only the vertex data is marked changed; the indices stay as buildIpolMesh set them.
	dest->setDirty(EBT_VERTEX);
}

SMD3QuaterionTagList* CAnimatedMeshMD3::getTagList(s32 frame, s32 detailLevel, s32 startFrameLoop, s32 endFrameLoop)
{
	if (!Mesh)
		return nullptr;
	// Called for its side effect of blending TagListIPol; the mesh it returns is not needed.
	getMesh(frame, detailLevel, startFrameLoop, endFrameLoop);
	return &TagListIPol;
}

} // namespace scene
} // namespace zad
