/*
 * Implements a mesh buffer that gathers geometry from many sources into one interleaved vertex
 * array and one 16-bit index array. The vertex layout follows a component mask: position, then
 * optional normal, colour and texture sets, placed by computeLayout. layout points the component
 * streams of Components into the buffer, while setVertexBuffer and setIndexBuffer handle storage
 * and ownership. Appending copies source vertices through the driver's current world matrix and
 * the texture matrices, and rebases source indices onto the vertices already held.
 * quantizeComponents can later repack the data into 16-bit and 8-bit forms, and
 * transferToHardwareBuffer draws the buffer once and may then drop the CPU copy.
 */
#include "CBatchBuffer.h"

#include "CNullDriver.h"
#include "IMaterialRenderer.h"

#include <cstring>

namespace zad
{
namespace scene
{

namespace
{
// Dequantising factors for stored normals: a 16-bit component of 32767 reads as 1.0, as does a
// byte of 127, matching what quantizeComponents writes.
const f32 ShortNormalScale = 1.0f / 32767.0f;
const f32 ByteNormalScale = 1.0f / 127.0f;

// Byte offsets of the components of one interleaved vertex of the mask.
struct SLayout
{
	u32 Normal = 0;
	u32 Color = 0;
	u32 TexCoord[video::VertexTexCoordSets] = {0, 0};
	u32 Stride = video::VertexPositionBytes;
};

// Offsets grow in mask order: position first, then normal, colour and each texture set present.
// For example, with position, normal and texture set 0, Normal sits at VertexPositionBytes and
// TexCoord[0] right after the normal bytes, and Stride is the sum of all three sizes. Components
// absent from the mask keep offset 0.
SLayout computeLayout(u32 mask)
{
	SLayout l;
	u32 size = video::VertexPositionBytes;
	if (mask & video::EVCM_NORMAL)
	{
		l.Normal = size;
		size += video::VertexNormalBytes;
	}
	if (mask & video::EVCM_COLOR)
	{
		l.Color = size;
		size += video::VertexColorBytes;
	}
	for (u32 set = 0; set < video::VertexTexCoordSets; ++set)
	{
		if (mask & (video::EVCM_TEXCOORD0 << set))
		{
			l.TexCoord[set] = size;
			size += video::VertexTexCoordBytes;
		}
	}
	l.Stride = size;
	return l;
}

const u8* streamAt(const video::S3DVertexComponentArrays::SStream& s, u32 i)
{
	// The index is widened to 64 bits before the multiply, so index times stride does not wrap in
	// 32 bits.
	return static_cast<const u8*>(s.Pointer) + static_cast<u64>(i) * s.Stride;
}

//! The first n (at most 3) components of a float stream, or of a 16-bit stream dequantised as
//! offset + scale × value.
void readComponents(const u8* in, u32 type, u32 n, const f32* offset, const f32* scale, f32* out)
{
	// Any type other than float is read as signed 16-bit; the callers pass only float or short
	// streams.
	if (type == video::EVCT_FLOAT)
	{
		std::memcpy(out, in, n * sizeof(f32));
		return;
	}
	s16 q[3];
	std::memcpy(q, in, n * sizeof(s16));
	for (u32 k = 0; k < n; ++k)
		out[k] = offset[k] + scale[k] * q[k];
}

void transformPoint(const core::matrix4& m, const f32* in, f32* out)
{
	const f32 x = in[0], y = in[1], z = in[2];
	// Column-major layout: elements 12 to 14 hold the translation, which is added for points.
	out[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
	out[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
	out[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
}

void rotateVector(const core::matrix4& m, const f32* in, f32* out)
{
	const f32 x = in[0], y = in[1], z = in[2];
	// The same as transformPoint without the translation column, so directions such as normals are
	// turned but not moved.
	out[0] = x * m[0] + y * m[4] + z * m[8];
	out[1] = x * m[1] + y * m[5] + z * m[9];
	out[2] = x * m[2] + y * m[6] + z * m[10];
}

void transformTexCoord(const core::matrix4& t, const f32* in, f32* out)
{
	const f32 u = in[0], v = in[1];
	// A 2D coordinate goes through the matrix, with elements 8 and 9 as its translation. For
	// example, u = v = 0.5 with an identity matrix plus t[8] = 1 gives (1.5, 0.5).
	out[0] = u * t[0] + v * t[4] + t[8];
	out[1] = u * t[1] + v * t[5] + t[9];
}

core::vector3df& zeroVector3()
{
	// Reset on every call, because the non-const getters hand out this same object as a writable
	// reference and a caller may have written into it.
	static core::vector3df zero;
	zero.set(0.0f, 0.0f, 0.0f);
	return zero;
}

core::vector2df& zeroVector2()
{
	static core::vector2df zero;
	zero.set(0.0f, 0.0f);
	return zero;
}
//! Element i of a float stream; the zero answer when the stream is absent or stored otherwise.
template <class T>
const T& floatElement(const video::S3DVertexComponentArrays::SStream& stream, u32 i, T& (*zero)())
{
	// A quantised stream cannot be handed out as a reference to floats, so short or byte streams
	// also answer the zero value.
	if (stream.Type != video::EVCT_FLOAT || !stream.Pointer)
		return zero();
	return *reinterpret_cast<const T*>(streamAt(stream, i));
}
} // namespace

// Starts with only positions in the mask and no storage; the box spans -1 to 1 on each axis until
// recalculateBoundingBox runs.
CBatchBuffer::CBatchBuffer(video::IVideoDriver* driver)
	: Driver(driver), Mask(video::EVCM_POSITION), BoundingBox(-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f), ChangedID(0),
	  MappingHint(EHM_NEVER)
{
	initComponents();
}

// Builds a compact copy of source. The mask comes from the material and the driver, not from
// source's mask; then exactly the used vertex bytes and the used indices are copied into storage
// this buffer owns.
CBatchBuffer::CBatchBuffer(const CBatchBuffer* source)
	: Driver(source->Driver), Material(source->Material), Mask(video::EVCM_POSITION),
	  BoundingBox(source->BoundingBox), ChangedID(0), MappingHint(EHM_NEVER)
{
	initComponents();
	// Only a mask beyond positions needs a new layout, since initComponents and the constructor
	// already describe a position-only one.
	const u32 mask = getMaterialLayoutMask(Material, Driver);
	if (mask != video::EVCM_POSITION)
		commitMaterialChanges(mask);
	const u32 vertexBytes = source->getUsedVertexBytes();
	setVertexBuffer(nullptr, vertexBytes, true, false);
	if (vertexBytes)
		std::memcpy(Buffers.VertexBegin, source->Buffers.VertexBegin, vertexBytes);
	// VertexEnd is set from source's vertex count and this buffer's vertex size, because
	// setVertexBuffer without keepLayout leaves the buffer counted as empty.
	Buffers.VertexEnd = Buffers.VertexBegin + static_cast<u64>(source->getVertexCount()) * getVertexSize();
	// Two bytes per 16-bit index; for example, 5 indices give 10 bytes.
	const u32 indexBytes = ((source->getIndexCount() * 2) + 1) & ~1u;
	setIndexBuffer(nullptr, indexBytes, true, false);
	if (indexBytes)
		std::memcpy(Buffers.IndexBegin, source->Buffers.IndexBegin, indexBytes);
	// IndexEnd counts u16 entries, so the byte count is halved back.
	Buffers.IndexEnd = Buffers.IndexBegin + indexBytes / 2;
}

// Frees only arrays this buffer allocated; borrowed bases are left alone.
CBatchBuffer::~CBatchBuffer()
{
	if (Buffers.OwnsVertices)
		delete[] Buffers.VertexBegin;
	if (Buffers.OwnsIndices)
		delete[] Buffers.IndexBegin;
	Buffers = CBuffers();
}

// Resets every stream to null, with float positions, normals and texture sets, byte colours, a
// per-component stride, and zero position scale and offset. layout and quantizeComponents build on
// this default.
void CBatchBuffer::initComponents()
{
	using namespace video;
	Components.Position = {EVCT_FLOAT, nullptr, video::VertexPositionBytes};
	Components.Normal = {EVCT_FLOAT, nullptr, video::VertexNormalBytes};
	for (u32 set = 0; set < video::VertexTexCoordSets; ++set)
	{
		Components.TexCoord[set].Type = EVCT_FLOAT;
		Components.TexCoord[set].Pointer = nullptr;
		Components.TexCoord[set].Stride = video::VertexTexCoordBytes;
	}
	Components.Color0 = {EVCT_UNSIGNED_BYTE, nullptr, video::VertexColorBytes};
	Components.Color1 = {EVCT_UNSIGNED_BYTE, nullptr, video::VertexColorBytes};
	for (u32 k = 0; k < 3; ++k)
	{
		Components.PositionScale[k] = 0.0f;
		Components.PositionOffset[k] = 0.0f;
	}
}

// Vertices are counted through the position stride, which after layout is the interleaved stride;
// a zero stride answers 0 instead of dividing.
u32 CBatchBuffer::getVertexCount() const
{
	const u32 stride = Components.Position.Stride;
	return stride ? getUsedVertexBytes() / stride : 0;
}

u32 CBatchBuffer::getIndexCount() const
{
	return static_cast<u32>(Buffers.IndexEnd - Buffers.IndexBegin);
}

// ---------------------------------------------------------------------------------------------
// Layout and storage

void CBatchBuffer::layout()
{
	// Points each present component at its offset from the vertex base and gives every stream the
	// shared interleaved stride. Normal and texture pointers of components missing from the mask
	// keep their previous value, while the colour pointer is cleared.
	const SLayout l = computeLayout(Mask);
	u8* base = Buffers.VertexBegin;
	if (Mask & video::EVCM_NORMAL)
		Components.Normal.Pointer = base + l.Normal;
	Components.Color0.Pointer = (Mask & video::EVCM_COLOR) ? base + l.Color : nullptr;
	for (u32 set = 0; set < video::VertexTexCoordSets; ++set)
		if (Mask & (video::EVCM_TEXCOORD0 << set))
			Components.TexCoord[set].Pointer = base + l.TexCoord[set];
	Components.Position.Stride = l.Stride;
	Components.Normal.Stride = l.Stride;
	Components.Color0.Stride = l.Stride;
	Components.TexCoord[0].Stride = l.Stride;
	Components.TexCoord[1].Stride = l.Stride;
}

void CBatchBuffer::commitMaterialChanges(u32 mask)
{
	// The mask must be stored before layout, which reads it to place the components.
	Mask = mask;
	layout();
}

// Replaces the vertex storage. With data null and own true, a new array of size bytes is made,
// reusing the current one when it is owned and exactly that size. keepLayout keeps the used bytes,
// up to size, and each component's offset from the base. Otherwise the buffer becomes empty and
// the layout is redone for the new base.
void CBatchBuffer::setVertexBuffer(void* data, u32 size, bool own, bool keepLayout)
{
	u8* array = static_cast<u8*>(data);
	if (!array && own && size > 0)
	{
		if (Buffers.OwnsVertices && Buffers.VertexBegin && getVertexCapacityBytes() == size)
			array = Buffers.VertexBegin;
		else
			array = new u8[size];
	}
	const u32 used = getUsedVertexBytes();
	// Bytes still counted as used: none when an owned empty buffer is requested, else the smaller
	// of size and what was used. For example, 120 bytes used and size 96 keep 96.
	const u32 kept = (own && size == 0) ? 0 : (size < used ? size : used);
	// An owned old array that is not being reused is freed here; in the reuse case the two
	// addresses compare equal, so it survives.
	if (Buffers.OwnsVertices && Buffers.VertexBegin != array)
		delete[] Buffers.VertexBegin;

	u8* const oldBase = Buffers.VertexBegin;
	Buffers.VertexBegin = array;
	Buffers.VertexCapacityEnd = array + size;
	Buffers.OwnsVertices = own;
	if (keepLayout)
	{
		// The other components keep their distance from the position, also when the new base is
		// null (hardware buffers address components by their offsets).
		auto move = [&](video::S3DVertexComponentArrays::SStream& s) {
			if (s.Pointer)
				s.Pointer = array + (static_cast<u8*>(s.Pointer) - oldBase);
		};
		move(Components.Normal);
		move(Components.Color0);
		move(Components.TexCoord[0]);
		move(Components.TexCoord[1]);
		Buffers.VertexEnd = array + kept;
		Components.Position.Pointer = array;
		return;
	}
	// Without keepLayout no vertices remain counted; callers fill the array and advance VertexEnd
	// themselves.
	Buffers.VertexEnd = array;
	Components.Position.Pointer = array;
	layout();
}

void CBatchBuffer::setIndexBuffer(void* data, u32 size, bool own, bool keepContents)
{
	// The capacity in bytes is rounded up to an even number, since indices are two bytes each:
	// size 7 gives 8 bytes, room for 4 indices.
	const u32 capacity = (size + 1) & ~1u;
	u16* array = static_cast<u16*>(data);
	if (!array && own && capacity != 0)
	{
		// An owned array of the same capacity is reused rather than freed and allocated again.
		if (Buffers.OwnsIndices && Buffers.IndexBegin && getIndexCapacity() * 2 == capacity)
			array = Buffers.IndexBegin;
		else
			array = new u16[capacity / 2];
	}
	const u32 usedEntries = getIndexCount();
	if (Buffers.OwnsIndices && Buffers.IndexBegin != array)
		delete[] Buffers.IndexBegin;
	Buffers.IndexBegin = array;
	Buffers.IndexCapacityEnd = array + capacity / 2;
	Buffers.OwnsIndices = own;
	// keepContents carries only the old index count over to the new base; nothing is copied into
	// the new array.
	Buffers.IndexEnd = keepContents ? array + usedEntries : array;
}

// ---------------------------------------------------------------------------------------------
// Appending

void CBatchBuffer::overwrite(const u16* s, s32 base, u32 count, E_PRIMITIVE_TYPE type, u16* out)
{
	// Rebasing happens in 16-bit arithmetic, because the index buffer holds u16 entries.
	const u16 b = static_cast<u16>(base);
	switch (type)
	{
	case EPT_TRIANGLES:
		// A zero base needs no rebasing, so the list is copied as it is.
		if (b == 0)
		{
			std::memcpy(out, s, static_cast<size_t>(count) * sizeof(u16));
			return;
		}
		for (u32 i = 0; i < count; ++i)
			out[i] = static_cast<u16>(s[i] + b);
		return;
	// A strip of count indices becomes count-2 triangles: indices 0,1,2,3 give (0,1,2) and
	// (2,1,3), each plus the base.
	case EPT_TRIANGLE_STRIP:
		// Odd triangles swap their first two corners, so that all keep the first one's winding.
		for (u32 k = 0; k + 2 < count; ++k)
		{
			const bool odd = (k & 1) != 0;
			*out++ = static_cast<u16>((odd ? s[k + 1] : s[k]) + b);
			*out++ = static_cast<u16>((odd ? s[k] : s[k + 1]) + b);
			*out++ = static_cast<u16>(s[k + 2] + b);
		}
		return;
	// A fan turns around the first index: indices 0,1,2,3 give (0,1,2) and (0,2,3).
	case EPT_TRIANGLE_FAN:
		for (u32 k = 0; k + 2 < count; ++k)
		{
			*out++ = static_cast<u16>(s[0] + b);
			*out++ = static_cast<u16>(s[k + 1] + b);
			*out++ = static_cast<u16>(s[k + 2] + b);
		}
		return;
	// Other primitive types write nothing.
	default:
		return;
	}
}

u32 CBatchBuffer::append(const u16* indices, u16 firstVertex, u32 primitiveCount, E_PRIMITIVE_TYPE type)
{
	const u32 position = getIndexCount();
	// Non-triangle primitives are skipped, and the position returned is then one where nothing was
	// written.
	if (type != EPT_TRIANGLES && type != EPT_TRIANGLE_STRIP && type != EPT_TRIANGLE_FAN)
		return position;
	// Source vertex firstVertex maps to the next vertex to be appended. For example, 100 vertices
	// held and firstVertex 10 give base 90, so source index 10 becomes 100. These indices'
	// vertices must therefore not yet have been appended.
	const u16 base = static_cast<u16>(getVertexCount() - firstVertex);
	// Indices read from the source: three per triangle for a list, primitiveCount+2 for a strip or
	// fan; both write 3*primitiveCount indices.
	const u32 sourceCount = type == EPT_TRIANGLES ? 3 * primitiveCount : primitiveCount + 2;
	overwrite(indices, base, sourceCount, type, Buffers.IndexEnd);
	// The index storage must already have room for 3*primitiveCount more entries; here the end
	// only advances.
	Buffers.IndexEnd += 3 * static_cast<u64>(primitiveCount);
	return position;
}

u32 CBatchBuffer::appendVertices(const video::S3DVertexComponentArrays& source, u16 firstVertex, u16 endVertex,
								 const video::SMaterial* material)
{
	const u32 first = getVertexCount();
	// The vertex range is half-open, [firstVertex, endVertex).
	const u16 count = static_cast<u16>(endVertex - firstVertex);
	// Every component this buffer's mask holds is requested (an all-ones mask), written at the
	// current end.
	overwrite(source, firstVertex, endVertex, Buffers.VertexEnd, 0xFFFFFFFFu, material);
	// The caller must have made room; VertexEnd only advances by count vertices.
	Buffers.VertexEnd += static_cast<u64>(count) * getVertexSize();
	return first;
}

// Uses this buffer's own material, so texture sets take the driver's texture matrices and the
// colour path may mark the material as drawing from vertex colours.
u32 CBatchBuffer::append(const video::S3DVertexComponentArrays& source, u16 firstVertex, u16 endVertex)
{
	return appendVertices(source, firstVertex, endVertex, &Material);
}

void CBatchBuffer::overwrite(const video::S3DVertexComponentArrays& src, u16 firstVertex, u16 endVertex,
							 u8* destination, u32 mask, const video::SMaterial* material) const
{
	using namespace video;
	// Only components both requested and held by this buffer are written; positions are written
	// whenever the source has them.
	const u32 written = mask & Mask;
	const u16 count = static_cast<u16>(endVertex - firstVertex);
	const SLayout l = computeLayout(Mask);
	const u32 stride = l.Stride;

	// Positions
	const core::matrix4 world = Driver->getTransform(ETS_WORLD);
	const bool worldIdentity = world.getDefinitelyIdentityMatrix();
	// Other position types are skipped, which leaves those destination bytes untouched.
	if (src.Position.Pointer && (src.Position.Type == EVCT_FLOAT || src.Position.Type == EVCT_SHORT))
	{
		for (u32 j = 0; j < count; ++j)
		{
			f32 p[3];
			readComponents(streamAt(src.Position, firstVertex + j), src.Position.Type, 3, src.PositionOffset,
						   src.PositionScale, p);
			f32 out[3];
			if (worldIdentity)
				std::memcpy(out, p, sizeof(out));
			else
				transformPoint(world, p, out);
			std::memcpy(destination + static_cast<u64>(j) * stride, out, sizeof(out));
		}
	}

	// Normals: turned by the world's 3x3 part, not renormalised.
	if ((written & EVCM_NORMAL) && src.Normal.Pointer)
	{
		const u32 type = src.Normal.Type;
		// Byte normals are read as signed values, where 127 means 1.0.
		if (type == EVCT_FLOAT || type == EVCT_SHORT || type == EVCT_BYTE)
		{
			for (u32 j = 0; j < count; ++j)
			{
				const u8* in = streamAt(src.Normal, firstVertex + j);
				f32 n[3];
				if (type == EVCT_FLOAT)
					std::memcpy(n, in, sizeof(n));
				else if (type == EVCT_SHORT)
				{
					s16 q[3];
					std::memcpy(q, in, sizeof(q));
					for (u32 k = 0; k < 3; ++k)
						n[k] = q[k] * ShortNormalScale;
				}
				else
				{
					const s8* q = reinterpret_cast<const s8*>(in);
					for (u32 k = 0; k < 3; ++k)
						n[k] = q[k] * ByteNormalScale;
				}
				f32 out[3];
				if (worldIdentity)
					std::memcpy(out, n, sizeof(out));
				else
					rotateVector(world, n, out);
				std::memcpy(destination + static_cast<u64>(j) * stride + l.Normal, out, sizeof(out));
			}
		}
	}

	// Colours
	if (written & EVCM_COLOR)
	{
		// own is true when the material is this buffer's or none was given. Sources without
		// colours, and lit materials that do not take their diffuse from vertices, get the
		// material's diffuse colour in every vertex.
		const bool own = material == nullptr || material == &Material;
		const SMaterial& m = material ? *material : Material;
		const bool lit = (m.Flags & EMF_LIGHTING) != 0 && !m.getFlag(EMF_VERTEX_COLOR_DIFFUSE);
		if (!src.Color0.Pointer || lit)
		{
			const u32 word = m.DiffuseColor.getWord();
			for (u32 j = 0; j < count; ++j)
				std::memcpy(destination + static_cast<u64>(j) * stride + l.Color, &word, video::VertexColorBytes);
			// Only for this buffer's own material: once the diffuse colour sits in the vertices,
			// the low sort-key bit and the batchable flag are set. The change mask records a flag
			// change only the first time.
			if (own && !m.getFlag(EMF_VERTEX_COLOR_DIFFUSE))
			{
				// The vertices now carry the diffuse colour: the material draws from them.
				SMaterial& self = const_cast<SMaterial&>(Material);
				self.SortKey |= 1u;
				if (!(self.Flags & EMF_DIFFUSE_BATCHABLE_BIT))
				{
					self.Flags |= EMF_DIFFUSE_BATCHABLE_BIT;
					self.ChangeMask |= EMC_TYPE_AND_FLAGS;
				}
			}
		}
		else
		{
			// Colour bytes are copied exactly as the source stores them, with no conversion.
			for (u32 j = 0; j < count; ++j)
				std::memcpy(destination + static_cast<u64>(j) * stride + l.Color, streamAt(src.Color0, firstVertex + j),
							video::VertexColorBytes);
		}
	}

	// Texture coordinates through the texture matrices
	for (u32 set = 0; set < video::VertexTexCoordSets; ++set)
	{
		const S3DVertexComponentArrays::STexCoordStream& tc = src.TexCoord[set];
		if (!(written & (EVCM_TEXCOORD0 << set)) || !tc.Pointer)
			continue;
		// Texture sets stored as anything other than float or short are skipped.
		if (tc.Type != EVCT_FLOAT && tc.Type != EVCT_SHORT)
			continue;
		// The driver's texture transform is used for this buffer's material, and the material's
		// own texture matrix otherwise; without either, t stays default-constructed.
		core::matrix4 t;
		if (material == &Material)
			t = Driver->getTransform(static_cast<E_TRANSFORMATION_STATE>(ETS_TEXTURE_0 + set));
		else if (material && material->TextureLayer[set].TextureMatrix)
			t = *material->TextureLayer[set].TextureMatrix;
		const bool identity = t.getDefinitelyIdentityMatrix();
		for (u32 j = 0; j < count; ++j)
		{
			f32 uv[2];
			readComponents(streamAt(tc, firstVertex + j), tc.Type, 2, tc.Offset, tc.Scale, uv);
			f32 out[2];
			if (identity)
				std::memcpy(out, uv, sizeof(out));
			else
				transformTexCoord(t, uv, out);
			std::memcpy(destination + static_cast<u64>(j) * stride + l.TexCoord[set], out, sizeof(out));
		}
	}
}

void CBatchBuffer::append(const void* vertices, u32 numVertices, const u16* indices, u32 numIndices)
{
	// vertices must point at an S3DVertexComponentArrays, not at raw vertex data.
	const video::S3DVertexComponentArrays* source = static_cast<const video::S3DVertexComponentArrays*>(vertices);
	if (!source)
		return;
	// Indices are rebased before the vertices are appended, so their base is the vertex count
	// before this call. A count not divisible by three drops the trailing indices: 7 indices give
	// 2 triangles.
	if (indices)
	{
		const u32 triangles = numIndices / 3;
		overwrite(indices, static_cast<s32>(getVertexCount()), triangles * 3, EPT_TRIANGLES, Buffers.IndexEnd);
		Buffers.IndexEnd += 3 * static_cast<u64>(triangles);
	}
	// Takes all numVertices vertices from index 0, with the count truncated to 16 bits.
	appendVertices(*source, 0, static_cast<u16>(numVertices), &Material);
}

void CBatchBuffer::append(const IMeshBuffer* other)
{
	if (!other)
		return;
	video::S3DVertexComponentArrays arrays;
	// Component-array buffers are copied as they stand; other vertex types are described through
	// assign.
	if (other->getVertexType() == video::EVT_COMPONENT_ARRAYS)
		arrays = *static_cast<const video::S3DVertexComponentArrays*>(other->getVertices());
	else
		arrays.assign(other->getVertices(), other->getVertexType());
	// Only 16-bit indices can be appended; with any other index type the vertices still go in, but
	// no indices do.
	const u16* indices = other->getIndexType() == video::EIT_16BIT ? static_cast<const u16*>(other->getIndices()) : nullptr;
	append(&arrays, other->getVertexCount(), indices, indices ? other->getIndexCount() : 0);
}

// ---------------------------------------------------------------------------------------------
// Mesh-buffer answers

const core::vector3df& CBatchBuffer::getPosition(u32 i) const
{
	return floatElement(Components.Position, i, zeroVector3);
}

core::vector3df& CBatchBuffer::getPosition(u32 i)
{
	// The non-const form reuses the const lookup, so for quantised streams it hands out the shared
	// zero vector.
	return const_cast<core::vector3df&>(static_cast<const CBatchBuffer*>(this)->getPosition(i));
}

const core::vector3df& CBatchBuffer::getNormal(u32 i) const
{
	return floatElement(Components.Normal, i, zeroVector3);
}

core::vector3df& CBatchBuffer::getNormal(u32 i)
{
	return const_cast<core::vector3df&>(static_cast<const CBatchBuffer*>(this)->getNormal(i));
}

const core::vector2df& CBatchBuffer::getTCoords(u32 i, u32 set) const
{
	// A set number past the supported count answers zero, like a missing stream.
	if (set >= video::VertexTexCoordSets)
		return zeroVector2();
	return floatElement(Components.TexCoord[set], i, zeroVector2);
}

core::vector2df& CBatchBuffer::getTCoords(u32 i, u32 set)
{
	return const_cast<core::vector2df&>(static_cast<const CBatchBuffer*>(this)->getTCoords(i, set));
}

void CBatchBuffer::setHardwareMappingHint(E_HARDWARE_MAPPING hint, E_BUFFER_TYPE buffer)
{
	// Only the vertex hint is kept; an index-only hint is ignored.
	if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
		MappingHint = hint;
}

void CBatchBuffer::setDirty(E_BUFFER_TYPE buffer)
{
	// ChangedID counts vertex changes only; index-only changes do not raise it.
	if (buffer == EBT_VERTEX || buffer == EBT_VERTEX_AND_INDEX)
		++ChangedID;
}

// ---------------------------------------------------------------------------------------------
// Bounding boxes

namespace
{
// Finds the minimum and maximum on the raw 16-bit values and dequantises only the two corners,
// which keeps order for a positive scale. An empty range leaves both corners at the offset.
void shortBox(const video::S3DVertexComponentArrays& c, u32 first, u32 end, core::aabbox3df& box)
{
	s16 lo[3] = {0, 0, 0};
	s16 hi[3] = {0, 0, 0};
	for (u32 i = first; i < end; ++i)
	{
		s16 q[3];
		std::memcpy(q, streamAt(c.Position, i), sizeof(q));
		for (u32 k = 0; k < 3; ++k)
		{
			if (i == first || q[k] < lo[k])
				lo[k] = q[k];
			if (i == first || q[k] > hi[k])
				hi[k] = q[k];
		}
	}
	box.MinEdge.set(lo[0] * c.PositionScale[0] + c.PositionOffset[0], lo[1] * c.PositionScale[1] + c.PositionOffset[1],
					lo[2] * c.PositionScale[2] + c.PositionOffset[2]);
	box.MaxEdge.set(hi[0] * c.PositionScale[0] + c.PositionOffset[0], hi[1] * c.PositionScale[1] + c.PositionOffset[1],
					hi[2] * c.PositionScale[2] + c.PositionOffset[2]);
}
} // namespace

void CBatchBuffer::getBoundingBox(u32 firstVertex, u32 endVertex, core::aabbox3df& box) const
{
	// Without storage, the box is left as the caller passed it.
	if (!Buffers.VertexBegin)
		return;
	// A reversed range counts as empty.
	const u32 count = endVertex > firstVertex ? endVertex - firstVertex : 0;
	if (Components.Position.Type == video::EVCT_SHORT)
	{
		shortBox(Components, firstVertex, firstVertex + count, box);
		return;
	}
	// Float positions go through computeBoundingBox, stepping by the interleaved stride.
	core::computeBoundingBox(reinterpret_cast<const core::vector3df*>(streamAt(Components.Position, firstVertex)),
							 Components.Position.Stride, count, box);
}

void CBatchBuffer::recalculateBoundingBox()
{
	getBoundingBox(0, getVertexCount(), BoundingBox);
}

// ---------------------------------------------------------------------------------------------
// Quantising and hardware buffers

void CBatchBuffer::quantizeComponents(bool shortNormals, bool quantizePositions)
{
	using namespace video;
	const u32 count = getVertexCount();
	const bool hasNormal = (Mask & EVCM_NORMAL) != 0;
	const bool hasColor = (Mask & EVCM_COLOR) && Components.Color0.Pointer;
	// New stride: 6 bytes for short positions or 12 for floats, then 6 for short normals or 4 for
	// byte normals, 4 for colour and 4 per texture set. Short positions, byte normals, colour and
	// set 0 give 6+4+4+4 = 18.
	u32 stride = quantizePositions ? 6 : 12;
	const u32 normalOffset = stride;
	if (hasNormal)
		stride += shortNormals ? 6 : 4;
	const u32 colorOffset = stride;
	if (hasColor)
		stride += 4;
	u32 texOffset[video::VertexTexCoordSets] = {0, 0};
	for (u32 set = 0; set < video::VertexTexCoordSets; ++set)
		if (Mask & (EVCM_TEXCOORD0 << set))
		{
			texOffset[set] = stride;
			stride += 4;
		}
	// One spare byte beyond count*stride, so a count of zero still allocates an array.
	u8* array = new u8[static_cast<size_t>(count) * stride + 1];

	f32 posScale[3] = {0, 0, 0}, posOffset[3] = {0, 0, 0};
	// For each axis the offset is the midpoint and the scale is the range times a fixed factor, so
	// stored values spread on both sides of zero.
	if (quantizePositions)
	{
		f32 lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
		for (u32 i = 0; i < count; ++i)
		{
			// Positions are read as floats, so the buffer must not already be quantised.
			const f32* p = reinterpret_cast<const f32*>(streamAt(Components.Position, i));
			for (u32 k = 0; k < 3; ++k)
			{
				if (i == 0 || p[k] < lo[k])
					lo[k] = p[k];
				if (i == 0 || p[k] > hi[k])
					hi[k] = p[k];
			}
		}
		for (u32 k = 0; k < 3; ++k)
		{
			posScale[k] = (hi[k] - lo[k]) * 1.5259022e-05f;
			posOffset[k] = (hi[k] + lo[k]) * 0.5f;
		}
	}
	f32 tcScale[video::VertexTexCoordSets][2] = {}, tcOffset[video::VertexTexCoordSets][2] = {};
	for (u32 set = 0; set < video::VertexTexCoordSets; ++set)
	{
		if (!(Mask & (EVCM_TEXCOORD0 << set)))
			continue;
		f32 lo[2] = {0, 0}, hi[2] = {0, 0};
		for (u32 i = 0; i < count; ++i)
		{
			const f32* t = reinterpret_cast<const f32*>(streamAt(Components.TexCoord[set], i));
			for (u32 k = 0; k < 2; ++k)
			{
				if (i == 0 || t[k] < lo[k])
					lo[k] = t[k];
				if (i == 0 || t[k] > hi[k])
					hi[k] = t[k];
			}
		}
		for (u32 k = 0; k < 2; ++k)
		{
			// For example, u from 0 to 1 gives offset 0.5 and a step of 1/65535, so u = 1 stores
			// (1-0.5)*65535, truncated to 32767.
			tcScale[set][k] = (hi[k] - lo[k]) / 65535.0f;
			tcOffset[set][k] = (hi[k] + lo[k]) * 0.5f;
		}
	}

	// A zero range (all values equal) stores 0 for every value instead of dividing by zero.
	auto quantize = [](f32 value, f32 offset, f32 scale) -> s16 {
		return scale != 0.0f ? static_cast<s16>((value - offset) / scale) : 0;
	};
	for (u32 i = 0; i < count; ++i)
	{
		u8* out = array + static_cast<u64>(i) * stride;
		const f32* p = reinterpret_cast<const f32*>(streamAt(Components.Position, i));
		if (quantizePositions)
		{
			s16 q[3];
			for (u32 k = 0; k < 3; ++k)
				q[k] = quantize(p[k], posOffset[k], posScale[k]);
			std::memcpy(out, q, sizeof(q));
		}
		else
			std::memcpy(out, p, 12);
		if (hasNormal)
		{
			const f32* n = reinterpret_cast<const f32*>(streamAt(Components.Normal, i));
			if (shortNormals)
			{
				s16 q[3];
				for (u32 k = 0; k < 3; ++k)
					q[k] = static_cast<s16>(n[k] * 32767.0f);
				std::memcpy(out + normalOffset, q, sizeof(q));
			}
			else
				for (u32 k = 0; k < 3; ++k)
					out[normalOffset + k] = static_cast<u8>(static_cast<s8>(n[k] * 127.0f));
		}
		if (hasColor)
			std::memcpy(out + colorOffset, streamAt(Components.Color0, i), 4);
		for (u32 set = 0; set < video::VertexTexCoordSets; ++set)
		{
			if (!(Mask & (EVCM_TEXCOORD0 << set)))
				continue;
			const f32* t = reinterpret_cast<const f32*>(streamAt(Components.TexCoord[set], i));
			s16 q[2];
			for (u32 k = 0; k < 2; ++k)
				q[k] = quantize(t[k], tcOffset[set][k], tcScale[set][k]);
			std::memcpy(out + texOffset[set], q, sizeof(q));
		}
	}

	// initComponents clears every stream, so Color1 and any absent set stay null, and only what
	// was written is pointed into the new array.
	initComponents();
	Components.Position = {quantizePositions ? static_cast<u32>(EVCT_SHORT) : static_cast<u32>(EVCT_FLOAT), array, stride};
	if (quantizePositions)
		for (u32 k = 0; k < 3; ++k)
		{
			Components.PositionScale[k] = posScale[k];
			Components.PositionOffset[k] = posOffset[k];
		}
	if (hasNormal)
		Components.Normal = {shortNormals ? static_cast<u32>(EVCT_SHORT) : static_cast<u32>(EVCT_BYTE), array + normalOffset, stride};
	if (hasColor)
		Components.Color0 = {EVCT_UNSIGNED_BYTE, array + colorOffset, stride};
	for (u32 set = 0; set < video::VertexTexCoordSets; ++set)
	{
		if (!(Mask & (EVCM_TEXCOORD0 << set)))
			continue;
		S3DVertexComponentArrays::STexCoordStream& tc = Components.TexCoord[set];
		tc.Type = EVCT_SHORT;
		tc.Pointer = array + texOffset[set];
		tc.Stride = stride;
		tc.Scale[0] = tcScale[set][0];
		tc.Scale[1] = tcScale[set][1];
		// The third scale and offset entries are not used by two-component coordinates and are set
		// to zero.
		tc.Scale[2] = 0.0f;
		tc.Offset[0] = tcOffset[set][0];
		tc.Offset[1] = tcOffset[set][1];
		tc.Offset[2] = 0.0f;
	}
	// The old storage is freed only if it is owned; the new packed array is always owned and
	// exactly full.
	if (Buffers.OwnsVertices)
		delete[] Buffers.VertexBegin;
	Buffers.VertexBegin = array;
	Buffers.VertexEnd = array + static_cast<u64>(count) * stride;
	Buffers.VertexCapacityEnd = Buffers.VertexEnd;
	Buffers.OwnsVertices = true;
}

void CBatchBuffer::transferToHardwareBuffer(E_HARDWARE_MAPPING hint)
{
	// The hint is stored even when no upload follows.
	setHardwareMappingHint(hint, EBT_VERTEX);
	if (hint == EHM_NEVER || !Driver)
		return;
	// Batching is turned off for this one draw and turned back on afterwards only if it was on
	// before.
	const bool batching = Driver->getOption(video::EDO_BATCHING);
	if (batching)
		Driver->setOption(video::EDO_BATCHING, false);
	Driver->setMaterial(Material);
	Driver->drawMeshBuffer(this);
	if (batching)
		Driver->setOption(video::EDO_BATCHING, true);
	// The CPU copy goes only when the driver really holds the vertices in a buffer object;
	// otherwise the buffer keeps drawing from client memory.
	const video::CNullDriver* driver = dynamic_cast<const video::CNullDriver*>(Driver);
	if (!driver || !driver->hasHardwareBuffer(this))
		return;
	// With own false and keepLayout, the base becomes null while VertexEnd and the component
	// offsets keep their distances from it, so the counts and offsets still describe the data.
	setVertexBuffer(nullptr, getUsedVertexBytes(), false, true);
}

u32 CBatchBuffer::getMaterialLayoutMask(const video::SMaterial& material, video::IVideoDriver* driver)
{
	using namespace video;
	// Starts from the attributes the material's renderer asks for, or none without a driver or
	// renderer.
	IMaterialRenderer* renderer = driver ? driver->getMaterialRenderer(static_cast<u32>(material.MaterialType)) : nullptr;
	u32 mask = renderer ? renderer->getVertexAttributeMask() : 0;
	// Lighting needs normals. A lit material drops the colour unless its diffuse already lives in
	// the vertices, which is the batchable flag set by the colour path of overwrite.
	if (material.Flags & EMF_LIGHTING)
	{
		mask |= EVCM_NORMAL;
		if (!(material.Flags & EMF_DIFFUSE_BATCHABLE_BIT))
			mask &= ~static_cast<u32>(EVCM_COLOR);
	}
	// Texture coordinates are dropped for each of the first four layers that has no texture.
	for (u32 i = 0; i < 4; ++i)
		if (!material.TextureLayer[i].Texture)
			mask &= ~(static_cast<u32>(EVCM_TEXCOORD0) << i);
	// Texture sets above 3 do not exist.
	mask &= 0xFFu;
	return mask;
}

} // namespace scene
} // namespace zad
