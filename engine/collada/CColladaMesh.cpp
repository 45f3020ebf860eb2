/*
 * Implements the mesh buffer that exposes a loaded geometry record's vertex streams and 16-bit
 * indices in place, and the static mesh that holds one such buffer per buffer record. The buffer
 * constructor resets every stream, derives the vertex count, and checks each stream with
 * describeStream and the indices with checkIndices. For interleaved blocks it then reads the scale
 * and offset of quantised positions and first texture coordinates. Any failure is logged through
 * refusePart and leaves an empty buffer that is not usable. The accessors return references into
 * the file's memory, or shared zero vectors when a stream is missing or the index is out of range.
 */
#include "CColladaMesh.h"

#include "os.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zad
{
namespace scene
{

namespace
{
// Maps record primitive codes 0 to 4, in this order, to engine primitive types.
const E_PRIMITIVE_TYPE k_primitives[] = {EPT_TRIANGLES, EPT_TRIANGLE_STRIP, EPT_LINES, EPT_LINE_STRIP, EPT_LINE_LOOP};

//! Bytes of one component of a vertex component type.
u32 componentBytes(u32 type)
{
	// Zero marks an unknown type, and describeStream refuses any stream with that type.
	switch (type)
	{
	case video::EVCT_BYTE:
	case video::EVCT_UNSIGNED_BYTE:
		return 1;
	case video::EVCT_SHORT:
	case video::EVCT_UNSIGNED_SHORT:
		return 2;
	case video::EVCT_FLOAT:
		return 4;
	default:
		return 0;
	}
}

// Shared fallbacks returned by reference. The non-const accessors reset them on each fallback, so
// a write through an earlier reference does not leak into later reads.
core::vector3df s_zero3;
core::vector2df s_zero2;
} // namespace

// The strides are the tightly packed element sizes: 12 bytes for three floats, 8 for two, and 4
// for four bytes. describeStream keeps these strides for separate sources and checks element sizes
// against them.
void CColladaMeshBuffer::ResetStreams(video::S3DVertexComponentArrays& streams)
{
	streams.Position = {video::EVCT_FLOAT, nullptr, 12};
	streams.Normal = {video::EVCT_FLOAT, nullptr, 12};
	for (u32 t = 0; t < video::VertexTexCoordSets; ++t)
	{
		streams.TexCoord[t].Type = video::EVCT_FLOAT;
		streams.TexCoord[t].Pointer = nullptr;
		streams.TexCoord[t].Stride = 8;
		for (u32 k = 0; k < 3; ++k)
			streams.TexCoord[t].Scale[k] = streams.TexCoord[t].Offset[k] = 0.0f;
	}
	streams.Color0 = {video::EVCT_UNSIGNED_BYTE, nullptr, 4};
	streams.Color1 = {video::EVCT_UNSIGNED_BYTE, nullptr, 4};
	// Scale and offset stay zero unless the constructor later reads them for a quantised
	// interleaved stream.
	for (u32 k = 0; k < 3; ++k)
		streams.PositionScale[k] = streams.PositionOffset[k] = 0.0f;
}

CColladaMeshBuffer::CColladaMeshBuffer(const collada::SMeshBuffer& buffer, const collada::SMesh& mesh,
									   const c8* fileName, const c8* meshId)
	: Primitive(EPT_TRIANGLES), Indices(nullptr), IndexCount(0), VertexCount(0), FirstVertex(0), LastVertex(0),
	  Box(buffer.box()), VertexChangedId(1), IndexChangedId(1), VertexHint(EHM_NEVER), IndexHint(EHM_NEVER),
	  Usable(false)
{
	ResetStreams(Streams);

	const u32 primitive = buffer.primitive();
	// Codes of 5 and above fall back to triangles; for example, code 3 gives EPT_LINE_STRIP.
	Primitive = primitive < 5 ? k_primitives[primitive] : EPT_TRIANGLES;
	if (mesh.interleaved())
		VertexCount = mesh.vertexCount();
	else
	{
		// Without interleaving, the count comes from the position source, or from source 0 when
		// there is no position stream. For example, 300 scalars give 100 vertices, and a count of
		// zero or less gives 0.
		const s32 scalars = mesh.source(buffer.positionStream() < 0 ? 0 : buffer.positionStream()).count();
		VertexCount = scalars > 0 ? static_cast<u32>(scalars) / 3 : 0;
	}
	// VertexCount must already be set, because each check covers the last vertex's element. The
	// chain stops at the first stream that is refused.
	const bool streams = describeStream(mesh, buffer.positionStream(), Streams.Position, 3) &&
						 describeStream(mesh, buffer.normalStream(), Streams.Normal, 3) &&
						 describeStream(mesh, buffer.texCoord0Stream(), Streams.TexCoord[0], 2) &&
						 describeStream(mesh, buffer.texCoord1Stream(), Streams.TexCoord[1], 2) &&
						 describeStream(mesh, buffer.colorStream(), Streams.Color0, 4);
	if (!streams || !checkIndices(buffer))
	{
		collada::CColladaDatabase::refusePart(
			"Collada mesh buffer refused: its streams or indices leave the file's data or lie misaligned", fileName,
			meshId);
		// Pointers of streams that passed are cleared as well, so readers see an empty buffer.
		Streams.Position.Pointer = Streams.Normal.Pointer = Streams.Color0.Pointer = nullptr;
		Streams.TexCoord[0].Pointer = Streams.TexCoord[1].Pointer = nullptr;
		Indices = nullptr;
		IndexCount = 0;
		VertexCount = 0;
		return;
	}
	if (mesh.interleaved())
	{
		const collada::SVertexBlock block = mesh.block();
		// A short position stream is quantised. Its decoded record holds three float scales at
		// bytes 0 to 11 and three float offsets at bytes 12 to 23.
		if (buffer.positionStream() >= 0 && Streams.Position.Type == video::EVCT_SHORT)
		{
			const res::Record d = block.decode(buffer.positionStream());
			for (u32 k = 0; k < 3; ++k)
			{
				Streams.PositionScale[k] = d.readF32(4 * k);
				Streams.PositionOffset[k] = d.readF32(12 + 4 * k);
			}
		}
		const u32 t0 = Streams.TexCoord[0].Type;
		// Only the first texture set gets this treatment, and only for byte or short types.
		if (buffer.texCoord0Stream() >= 0 && (t0 == video::EVCT_BYTE || t0 == video::EVCT_SHORT))
		{
			const res::Record d = block.decode(buffer.texCoord0Stream());
			for (u32 k = 0; k < 3; ++k)
			{
				Streams.TexCoord[0].Scale[k] = d.readF32(4 * k);
				Streams.TexCoord[0].Offset[k] = d.readF32(12 + 4 * k);
			}
		}
	}
	Usable = true;
}

bool CColladaMeshBuffer::describeStream(const collada::SMesh& mesh, s8 index,
										video::S3DVertexComponentArrays::SStream& stream, u32 components)
{
	// A negative index means the buffer has no such stream. It is accepted, and the stream keeps
	// its reset defaults.
	if (index < 0)
		return true;
	u32 type = 0;
	res::Record data;
	u64 stride = 0;
	if (mesh.interleaved())
	{
		const collada::SVertexBlock block = mesh.block();
		type = block.componentType(index);
		stride = block.stride();
		const u32 offset = block.streamOffset(index);
		// One element must fit inside one interleaved vertex. For example, offset 24 plus three
		// floats reaches 36, so the stride must be at least 36. The sum is computed in 64 bits, so
		// a large offset cannot wrap.
		if (offset + static_cast<u64>(componentBytes(type)) * components > stride)
			return false;
		data = block.data().advanced(offset);
		stream.Stride = static_cast<u32>(stride);
	}
	else
	{
		const collada::SSource source = mesh.source(index);
		if (!source)
			return false;
		type = source.componentType();
		data = source.data();
		stride = stream.Stride;
		// Separate streams are tightly packed: the default stride must match the element size.
		if (static_cast<u64>(componentBytes(type)) * components > stride)
			return false;
	}
	// In the separate-source branch, the size check above passes for an unknown type, because its
	// size is zero. This line catches that case.
	if (componentBytes(type) == 0)
		return false;
	// The last vertex's element must lie inside the data. For 100 vertices with a stride of 12 and
	// three floats, that is 99*12+12 = 1200 bytes, clamped to 32 bits for has(). The check is
	// skipped when VertexCount is zero.
	if (VertexCount && (!data || !data.has(0, static_cast<u32>(std::min<u64>(
											 (VertexCount - 1) * stride + componentBytes(type) * components, 0xffffffffu)))))
		return false;
	stream.Type = type;
	// With no vertices the data may be empty, and the pointer then stays null.
	stream.Pointer = data ? data.at(0, 0) : nullptr;
	return true;
}

bool CColladaMeshBuffer::checkIndices(const collada::SMeshBuffer& buffer)
{
	const u32 count = buffer.indexCount();
	const res::Record data = buffer.indices();
	const s32 first = buffer.firstVertex();
	const s32 last = buffer.lastVertex();
	// A buffer with no indices is accepted, with Indices left null and IndexCount left at zero.
	if (count == 0)
		return true;
	// The record's vertex range must be non-negative, ordered and below VertexCount.
	if (first < 0 || last < first || static_cast<u32>(last) >= VertexCount)
		return false;
	// Capping count keeps count*2 within 32 bits.
	if (count > 0x7fffffffu || !data || !data.has(0, count * 2u))
		return false;
	// Drivers, batching and skinning read the indices in place as 16-bit values.
	if (reinterpret_cast<uintptr_t>(data.at(0, count * 2u)) & 1u)
		return false;
	// Each index is checked against VertexCount, so drawing through these indices stays inside the
	// checked streams.
	for (u32 i = 0; i < count; ++i)
		if (data.read<u16>(2 * i) >= VertexCount)
			return false;
	Indices = reinterpret_cast<u16*>(data.at(0, count * 2u));
	IndexCount = count;
	FirstVertex = static_cast<u32>(first);
	// LastVertex is stored one past the last vertex; for example, a last vertex of 9 gives 10.
	LastVertex = static_cast<u32>(last) + 1;
	return true;
}

const core::vector3df& CColladaMeshBuffer::getPosition(u32 i) const
{
	// The const accessor reinterprets only float positions. Quantised short positions read as zero
	// here.
	if (Streams.Position.Type != video::EVCT_FLOAT || !Streams.Position.Pointer || i >= VertexCount)
		return s_zero3;
	return *reinterpret_cast<const core::vector3df*>(static_cast<const u8*>(Streams.Position.Pointer) +
													  static_cast<u64>(i) * Streams.Position.Stride);
}

core::vector3df& CColladaMeshBuffer::getPosition(u32 i)
{
	if (!Streams.Position.Pointer || i >= VertexCount)
		return s_zero3 = core::vector3df();
	return *reinterpret_cast<core::vector3df*>(static_cast<u8*>(Streams.Position.Pointer) +
											   static_cast<u64>(i) * Streams.Position.Stride);
}

const core::vector3df& CColladaMeshBuffer::getNormal(u32 i) const
{
	if (!Streams.Normal.Pointer || i >= VertexCount)
		return s_zero3;
	return *reinterpret_cast<const core::vector3df*>(static_cast<const u8*>(Streams.Normal.Pointer) +
													  static_cast<u64>(i) * Streams.Normal.Stride);
}

core::vector3df& CColladaMeshBuffer::getNormal(u32 i)
{
	if (!Streams.Normal.Pointer || i >= VertexCount)
		return s_zero3 = core::vector3df();
	return *reinterpret_cast<core::vector3df*>(static_cast<u8*>(Streams.Normal.Pointer) +
											   static_cast<u64>(i) * Streams.Normal.Stride);
}

// Only the first texture set is served, and the set argument is ignored.
const core::vector2df& CColladaMeshBuffer::getTCoords(u32 i, u32) const
{
	if (!Streams.TexCoord[0].Pointer || i >= VertexCount)
		return s_zero2;
	return *reinterpret_cast<const core::vector2df*>(static_cast<const u8*>(Streams.TexCoord[0].Pointer) +
													  static_cast<u64>(i) * Streams.TexCoord[0].Stride);
}

core::vector2df& CColladaMeshBuffer::getTCoords(u32 i, u32)
{
	if (!Streams.TexCoord[0].Pointer || i >= VertexCount)
		return s_zero2 = core::vector2df();
	return *reinterpret_cast<core::vector2df*>(static_cast<u8*>(Streams.TexCoord[0].Pointer) +
											   static_cast<u64>(i) * Streams.TexCoord[0].Stride);
}

video::SColor CColladaMeshBuffer::getColor(u32 i) const
{
	const u32 type = Streams.Color0.Type;
	// Only byte colour streams are read. The four bytes are copied with memcpy, because the stride
	// may leave them unaligned for a u32 read.
	if (!Streams.Color0.Pointer || i >= VertexCount || (type != video::EVCT_BYTE && type != video::EVCT_UNSIGNED_BYTE))
		return video::SColor(0xffffffff);
	u32 value;
	std::memcpy(&value, static_cast<const u8*>(Streams.Color0.Pointer) + static_cast<u64>(i) * Streams.Color0.Stride, 4);
	return video::SColor(value);
}

void CColladaMeshBuffer::setHardwareMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer)
{
	// EBT_VERTEX_AND_INDEX updates both hints.
	if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
		VertexHint = hint;
	if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
		IndexHint = hint;
}

void CColladaMeshBuffer::setDirty(E_BUFFER_TYPE buffer)
{
	// Each call bumps the matching counter that getChangedID_Vertex and getChangedID_Index report.
	if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
		++VertexChangedId;
	if (buffer == EBT_INDEX || buffer == EBT_VERTEX_AND_INDEX)
		++IndexChangedId;
}

CColladaMesh::CColladaMesh(const collada::CColladaDatabase& database, const collada::SGeometry& geometry)
	: IColladaMesh(database), Geometry(geometry)
{
	// Buffers are built in record order, so buffer i pairs with MaterialBindings[i].
	setObjectId(geometry.id());
	const collada::SMesh mesh = geometry.mesh();
	const res::vector<collada::SMeshBuffer> records = mesh.buffers();
	MaterialBindings.resize(records.size());
	Buffers.reallocate(records.size());
	for (s32 i = 0; i < records.size(); ++i)
		Buffers.push_back(new CColladaMeshBuffer(records[i], mesh, database.getFileName(), geometry.id()));
	Box = mesh.box();
}

CColladaMesh::~CColladaMesh()
{
	// Releases the reference each buffer got from new.
	for (u32 i = 0; i < Buffers.size(); ++i)
		Buffers[i]->drop();
}

} // namespace scene
} // namespace zad
