// Buffer objects for mesh buffers whose owner rewrites some components before every draw (the
// deformed positions of a skinned character): the rest of their data, which changes only with
// their change counters, is uploaded once instead of being read from client memory by every
// draw. Texture coordinates and colours go into one buffer object, the indices into another;
// positions and normals stay in client memory, where the deformation and the software texture
// generation write and read them.
#include "CBatchBuffer.h"
#include "CCommonGLDriver.h"
#include "os.h"

#include <cstring>
#include <vector>

namespace zad
{
namespace video
{

namespace
{
const s32 RenderMode2D = 1;

u32 componentTypeSize(u32 type)
{
	switch (type)
	{
	case EVCT_BYTE:
	case EVCT_UNSIGNED_BYTE:
		return 1;
	case EVCT_SHORT:
	case EVCT_UNSIGNED_SHORT:
		return 2;
	default:
		return 4;
	}
}

struct SHeldStream
{
	u32 Bit;
	S3DVertexComponentArrays::SStream* Stream;
	u32 Values;
};

//! The held streams of a description, in the order they are packed.
u32 heldStreams(S3DVertexComponentArrays& a, SHeldStream* out)
{
	u32 n = 0;
	out[n++] = {EVCM_COLOR, &a.Color0, 4};
	for (u32 set = 0; set < VertexTexCoordSets; ++set)
		out[n++] = {static_cast<u32>(EVCM_TEXCOORD0) << set, &a.TexCoord[set], 2};
	return n;
}

//! Count indices less start, written to out (checked indices: none lies below start).
template <class T>
void rebaseIndices(const T* indices, u32 count, u32 start, u8* out)
{
	for (u32 i = 0; i < count; ++i)
	{
		const T index = static_cast<T>(indices[i] - start);
		std::memcpy(out + static_cast<u64>(i) * sizeof(T), &index, sizeof(T));
	}
}

bool sameStream(const S3DVertexComponentArrays::SStream& a, const S3DVertexComponentArrays::SStream& b)
{
	return a.Pointer == b.Pointer && a.Stride == b.Stride && a.Type == b.Type;
}

//! Uploads size bytes to the buffer object bound to target, growing it when needed; false when
//! GL raised an error.
bool upload(const SCommonGLFunctions& gl, GLenum target, u32& capacity, const void* data, u32 size)
{
	while (gl.glGetError() != GL_NO_ERROR)
	{
	}
	if (size > capacity)
	{
		gl.glBufferData(target, static_cast<GLsizeiptr>(size), data, GL_STATIC_DRAW);
		capacity = size;
	}
	else
		gl.glBufferSubData(target, 0, static_cast<GLsizeiptr>(size), data);
	return gl.glGetError() == GL_NO_ERROR;
}
} // namespace

void CCommonGLDriver::releaseStreamBuffers(SBinding* binding)
{
	if (!binding || !binding->Streams)
		return;
	SStreamBuffers& s = *binding->Streams;
	for (u32* name : {&s.VertexName, &s.IndexName})
	{
		if (!*name)
			continue;
		if (ShadowState.ArrayBuffer == *name)
			ShadowState.ArrayBuffer = 0;
		if (ShadowState.ElementArrayBuffer == *name)
			ShadowState.ElementArrayBuffer = 0;
		GL->glDeleteBuffers(1, name);
		*name = 0;
	}
	s.VertexBytes = s.IndexBytes = 0;
	for (u32 i = 0; i < StreamBindings.size(); ++i)
		if (StreamBindings[i] == binding)
		{
			StreamBindings.erase(i);
			break;
		}
}

bool CCommonGLDriver::drawWithStreamBuffers(const scene::IMeshBuffer* mb)
{
	if (CompileData || CurrentRenderMode == RenderMode2D || mb->getPrimitiveType() != scene::EPT_TRIANGLES ||
		mb->getVertexType() != EVT_COMPONENT_ARRAYS)
		return false;
	const u32 streamed = mb->getStreamedComponents();
	if (streamed == ~0u)
		return false;
	const u32 start = mb->getVertexIndexStart();
	const u32 end = mb->getVertexIndexEnd();
	const u32 indexCount = mb->getIndexCount();
	const E_INDEX_TYPE indexType = mb->getIndexType();
	const void* indices = mb->getIndices();
	const u32 primitives = scene::getPrimitiveCountFromIndexCount(scene::EPT_TRIANGLES, indexCount);
	if (start >= end || end > mb->getVertexCount() || primitives == 0 || !indices ||
		(indexType == EIT_32BIT && !IndexUintSupported))
		return false;
	// Small draws are merged into the batch, which copies their vertices anyway.
	const u32 vertexCount = end - start;
	if (getOption(EDO_BATCHING) && indexType == EIT_16BIT && vertexCount < BatchSegmentLimit &&
		end <= 65535)
		return false;
	const S3DVertexComponentArrays& source = *static_cast<const S3DVertexComponentArrays*>(mb->getVertices());
	if (!source.Position.Pointer)
		return false;

	SBinding* binding = ensureBinding(&const_cast<scene::IMeshBuffer*>(mb)->DriverBinding);
	if (!binding)
		return false;
	if (!binding->Streams)
		binding->Streams = new SStreamBuffers();
	SStreamBuffers& held = *binding->Streams;

	// What the buffer objects should hold now.
	S3DVertexComponentArrays wanted = source;
	SHeldStream streams[1 + VertexTexCoordSets];
	const u32 streamCount = heldStreams(wanted, streams);
	u32 mask = 0;
	for (u32 k = 0; k < streamCount; ++k)
		if (streams[k].Stream->Pointer && !(streamed & streams[k].Bit) && streams[k].Stream->Stride)
			mask |= streams[k].Bit;
	const bool vertexChanged = held.Mask != mask || held.Start != start || held.End != end ||
							   held.ChangedID_Vertex != mb->getChangedID_Vertex() ||
							   !sameStream(held.Source.Color0, wanted.Color0) ||
							   !sameStream(held.Source.TexCoord[0], wanted.TexCoord[0]) ||
							   !sameStream(held.Source.TexCoord[1], wanted.TexCoord[1]);
	const bool indexChanged = held.Indices != indices || held.IndexCount != indexCount ||
							  held.IndexType != indexType || held.Start != start ||
							  held.ChangedID_Index != mb->getChangedID_Index();
	if (held.Refused && !vertexChanged && !indexChanged)
		return false;
	if (vertexChanged || indexChanged || !held.IndexName)
	{
		// A buffer that does not fit its arrays is refused here, with its log line, and not
		// drawn at all.
		if (!checkMeshBuffer(mb))
			return true;
		// Refused until the upload succeeds; what was asked for is kept, so that a refused
		// buffer is not asked for again until its data changes.
		held.Refused = true;
		held.Mask = mask;
		held.Source = wanted;
		held.Start = start;
		held.End = end;
		held.ChangedID_Vertex = mb->getChangedID_Vertex();
		held.ChangedID_Index = mb->getChangedID_Index();
		held.Indices = indices;
		held.IndexCount = indexCount;
		held.IndexType = indexType;
		if (!held.IndexName && !held.VertexName)
		{
			GLuint names[2] = {0, 0};
			GL->glGenBuffers(2, names);
			if (!names[0] || !names[1])
			{
				if (names[0] || names[1])
					GL->glDeleteBuffers(2, names);
				return false;
			}
			held.IndexName = names[0];
			held.VertexName = names[1];
			StreamBindings.push_back(binding);
		}
		// Indices rebased on the range's start: vertex start is the first of every held array.
		const u32 indexSize = indexType == EIT_32BIT ? 4 : 2;
		std::vector<u8> block(static_cast<size_t>(indexCount) * indexSize);
		if (indexType == EIT_32BIT)
			rebaseIndices(static_cast<const u32*>(indices), indexCount, start, block.data());
		else
			rebaseIndices(static_cast<const u16*>(indices), indexCount, start, block.data());
		bindBuffer(GL_ELEMENT_ARRAY_BUFFER, held.IndexName);
		const bool indicesOk = upload(*GL, GL_ELEMENT_ARRAY_BUFFER, held.IndexBytes, block.data(),
									  static_cast<u32>(block.size()));
		bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
		if (!indicesOk)
		{
			releaseStreamBuffers(binding);
			return false;
		}
		// The held components, each packed tightly after the previous one.
		held.Placed = wanted;
		SHeldStream placed[1 + VertexTexCoordSets];
		heldStreams(held.Placed, placed);
		u64 total = 0;
		for (u32 k = 0; k < streamCount; ++k)
			if (mask & streams[k].Bit)
				total += static_cast<u64>(vertexCount) * streams[k].Values * componentTypeSize(streams[k].Stream->Type) + 3;
		if (total > 0x7FFFFFFFu)
		{
			releaseStreamBuffers(binding);
			return false;
		}
		block.assign(static_cast<size_t>(total), 0);
		u32 offset = 0;
		for (u32 k = 0; k < streamCount; ++k)
		{
			if (!(mask & streams[k].Bit))
				continue;
			const u32 element = streams[k].Values * componentTypeSize(streams[k].Stream->Type);
			const u8* from = static_cast<const u8*>(streams[k].Stream->Pointer) + static_cast<u64>(start) * streams[k].Stream->Stride;
			for (u32 v = 0; v < vertexCount; ++v)
				std::memcpy(block.data() + offset + static_cast<u64>(v) * element,
							from + static_cast<u64>(v) * streams[k].Stream->Stride, element);
			placed[k].Stream->Pointer = reinterpret_cast<void*>(static_cast<uintptr_t>(offset));
			placed[k].Stream->Stride = element;
			// Every array starts on a four-byte boundary.
			offset = (offset + vertexCount * element + 3) & ~3u;
		}
		if (offset)
		{
			bindBuffer(GL_ARRAY_BUFFER, held.VertexName);
			const bool verticesOk = upload(*GL, GL_ARRAY_BUFFER, held.VertexBytes, block.data(), offset);
			bindBuffer(GL_ARRAY_BUFFER, 0);
			if (!verticesOk)
			{
				releaseStreamBuffers(binding);
				return false;
			}
		}
		held.Refused = false;
	}

	// Drawn in order: what the batch holds was drawn before, as for any unbatched draw.
	if (getOption(EDO_BATCHING) && !getOption(EDO_KEEP_BATCH_ON_UNBATCHABLE))
		flush();
	// The draw: held components from the buffer object, the others from client memory as the
	// range's start were vertex 0.
	S3DVertexComponentArrays arrays = source;
	auto rebase = [start](S3DVertexComponentArrays::SStream& s) {
		if (s.Pointer)
			s.Pointer = static_cast<u8*>(s.Pointer) + static_cast<u64>(start) * s.Stride;
	};
	rebase(arrays.Position);
	rebase(arrays.Normal);
	SHeldStream draw[1 + VertexTexCoordSets], placed[1 + VertexTexCoordSets];
	heldStreams(arrays, draw);
	heldStreams(held.Placed, placed);
	for (u32 k = 0; k < streamCount; ++k)
	{
		if (held.Mask & draw[k].Bit)
		{
			draw[k].Stream->Pointer = placed[k].Stream->Pointer;
			draw[k].Stream->Stride = placed[k].Stream->Stride;
		}
		else
			rebase(*draw[k].Stream);
	}
	PlacedBufferMask = held.Mask;
	PlacedBufferName = held.VertexName;
	bindBuffer(GL_ELEMENT_ARRAY_BUFFER, held.IndexName);
	drawVertexPrimitiveList(&arrays, nullptr, 0, vertexCount, primitives, EVT_COMPONENT_ARRAYS, scene::EPT_TRIANGLES,
							indexType, false);
	bindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
	bindBuffer(GL_ARRAY_BUFFER, 0);
	PlacedBufferMask = 0;
	PlacedBufferName = 0;
	return true;
}

} // namespace video
} // namespace zad
