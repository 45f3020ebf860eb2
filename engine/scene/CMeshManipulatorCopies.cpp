// The manipulator's operations that build new meshes: copies, vertex-format conversions,
// unique primitives, welding, tangents and the one-frame animated mesh.
#include "CMeshBuffer.h"
#include "CMeshManipulator.h"
#include "SAnimatedMesh.h"
#include "SMesh.h"
#include "os.h"

namespace zad
{
namespace scene
{

namespace
{
const f32 kTexCoordTolerance = 0.000001f;

//! Every index refers to a vertex, and one vertex per index fits 16-bit indices.
bool isIndexListUsable(const IMeshBuffer* buffer)
{
	// Every result buffer built from this list has one vertex per index, numbered with 16-bit
	// indices, so the index count must fit the vertex limit. Every index must also point at an
	// existing source vertex.
	if (buffer->getIndexType() != video::EIT_16BIT || buffer->getIndexCount() > MAX_MESH_BUFFER_VERTICES)
		return false;
	const u16* idx = static_cast<const u16*>(buffer->getIndices());
	for (u32 i = 0; i < buffer->getIndexCount(); ++i)
		if (idx[i] >= buffer->getVertexCount())
			return false;
	return true;
}

template <class T>
const T* verticesOf(const IMeshBuffer* buffer)
{
	return static_cast<const T*>(buffer->getVertices());
}

template <class T>
CMeshBuffer<T>* newBufferLike(const IMeshBuffer* source)
{
	CMeshBuffer<T>* buffer = new CMeshBuffer<T>();
	// Material and bounding box are copied from the source. The geometry is left for the caller to
	// fill.
	buffer->Material = source->getMaterial();
	buffer->BoundingBox = source->getBoundingBox();
	return buffer;
}

void addAndDrop(SMesh* mesh, IMeshBuffer* buffer)
{
	// The reference from new is released only after the mesh has the buffer. Dropping first could
	// free it before addMeshBuffer runs.
	mesh->addMeshBuffer(buffer);
	buffer->drop();
}

//! Names a vertex struct for the generic lambdas below.
template <class T>
struct VertexKind
{
	typedef T Vertex;
};

//! Calls visit(VertexKind<V>()) with the struct of one of the three fixed vertex layouts;
//! false, without a call, for any other layout.
template <class Visit>
bool visitFixedVertexType(video::E_VERTEX_TYPE type, const Visit& visit)
{
	switch (type)
	{
	case video::EVT_STANDARD:
		visit(VertexKind<video::S3DVertex>());
		return true;
	case video::EVT_2TCOORDS:
		visit(VertexKind<video::S3DVertex2TCoords>());
		return true;
	case video::EVT_TANGENTS:
		visit(VertexKind<video::S3DVertexTangents>());
		return true;
	default:
		return false;
	}
}

//! A new mesh with one buffer, make(VertexKind<V>(), source), per source buffer of a fixed
//! layout (buffers of other layouts are left out) and the source's bounding box.
template <class Make>
SMesh* mapFixedLayoutBuffers(IMesh* mesh, const Make& make)
{
	SMesh* result = new SMesh();
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		const IMeshBuffer* source = mesh->getMeshBuffer(b);
		// The generic lambda receives a VertexKind, which the make callback turns back into its
		// vertex type through decltype. Buffers of other layouts add nothing, so result buffer b
		// may not match source buffer b.
		visitFixedVertexType(source->getVertexType(), [&](auto kind) { addAndDrop(result, make(kind, source)); });
	}
	result->BoundingBox = mesh->getBoundingBox();
	return result;
}

template <class T>
IMeshBuffer* copyBuffer(const IMeshBuffer* source)
{
	CMeshBuffer<T>* buffer = newBufferLike<T>(source);
	const T* v = verticesOf<T>(source);
	// Copies the vertices and indices element by element, plus the mapping hints and change IDs,
	// so the copy reports the same state as the source.
	buffer->Vertices.reallocate(source->getVertexCount());
	for (u32 i = 0; i < source->getVertexCount(); ++i)
		buffer->Vertices.push_back(v[i]);
	const u16* idx = static_cast<const u16*>(source->getIndices());
	buffer->Indices.reallocate(source->getIndexCount());
	for (u32 i = 0; i < source->getIndexCount(); ++i)
		buffer->Indices.push_back(idx[i]);
	buffer->MappingHint_Vertex = source->getHardwareMappingHint_Vertex();
	buffer->MappingHint_Index = source->getHardwareMappingHint_Index();
	buffer->ChangedID_Vertex = source->getChangedID_Vertex();
	buffer->ChangedID_Index = source->getChangedID_Index();
	return buffer;
}

//! One vertex per source index, converted by make(sourceVertexIndex).
template <class T, class Make>
void fillOneVertexPerIndex(CMeshBuffer<T>* buffer, const IMeshBuffer* source, u32 indexCount, const Make& make)
{
	const u16* idx = static_cast<const u16*>(source->getIndices());
	buffer->Vertices.reallocate(indexCount);
	buffer->Indices.reallocate(indexCount);
	for (u32 k = 0; k < indexCount; ++k)
	{
		buffer->Vertices.push_back(make(idx[k]));
		// Vertex k is a copy of the vertex at index k, and index k points at it. Indices
		// [0,1,2,2,1,3] become six vertices with indices 0 to 5, so no vertex is shared.
		buffer->Indices.push_back(static_cast<u16>(k));
	}
}

template <class T>
IMeshBuffer* uniquePrimitivesBuffer(const IMeshBuffer* source)
{
	CMeshBuffer<T>* buffer = newBufferLike<T>(source);
	// An unusable index list yields a buffer with material and box but no geometry.
	if (!isIndexListUsable(source))
		return buffer;
	const T* v = verticesOf<T>(source);
	fillOneVertexPerIndex(buffer, source, source->getIndexCount() / 3 * 3, [v](u16 i) { return v[i]; });
	return buffer;
}

video::S3DVertex2TCoords to2TCoords(const IMeshBuffer* source, u16 i)
{
	video::S3DVertex2TCoords out;
	if (source->getVertexType() == video::EVT_2TCOORDS)
		return verticesOf<video::S3DVertex2TCoords>(source)[i];
	// Every fixed layout begins with the fields of S3DVertex, so the prefix is read at pitch times
	// i. The normal is zeroed, and the first texture set is copied into both slots.
	const u32 pitch = video::getVertexPitchFromType(source->getVertexType());
	const video::S3DVertex& in = *reinterpret_cast<const video::S3DVertex*>(
		static_cast<const u8*>(source->getVertices()) + static_cast<u64>(pitch) * i);
	out.Pos = in.Pos;
	out.Normal = core::vector3df(0.0f, 0.0f, 0.0f);
	out.Color = in.Color;
	out.TCoords = in.TCoords;
	out.TCoords2 = in.TCoords;
	return out;
}

video::S3DVertexTangents toTangents(const IMeshBuffer* source, u16 i)
{
	if (source->getVertexType() == video::EVT_TANGENTS)
		return verticesOf<video::S3DVertexTangents>(source)[i];
	const u32 pitch = video::getVertexPitchFromType(source->getVertexType());
	const video::S3DVertex& in = *reinterpret_cast<const video::S3DVertex*>(
		static_cast<const u8*>(source->getVertices()) + static_cast<u64>(pitch) * i);
	// Tangent and binormal start at zero; computeTangents fills them in afterwards.
	video::S3DVertexTangents out;
	out.Pos = in.Pos;
	out.Normal = in.Normal;
	out.Color = in.Color;
	out.TCoords = in.TCoords;
	out.Tangent = core::vector3df(0.0f, 0.0f, 0.0f);
	out.Binormal = core::vector3df(0.0f, 0.0f, 0.0f);
	return out;
}

bool isFixedType(video::E_VERTEX_TYPE type)
{
	return type == video::EVT_STANDARD || type == video::EVT_2TCOORDS || type == video::EVT_TANGENTS;
}

//! A new mesh with one buffer of T vertices per source buffer, one vertex per index made by
//! convert(source, index), and the source's bounding box.
template <class T>
SMesh* convertedMesh(IMesh* mesh, T (*convert)(const IMeshBuffer*, u16))
{
	SMesh* result = new SMesh();
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		const IMeshBuffer* source = mesh->getMeshBuffer(b);
		CMeshBuffer<T>* buffer = newBufferLike<T>(source);
		// Another vertex layout gives no vertices and so no indices either.
		if (isFixedType(source->getVertexType()) && isIndexListUsable(source))
			fillOneVertexPerIndex(buffer, source, source->getIndexCount(),
								  [source, convert](u16 i) { return convert(source, i); });
		addAndDrop(result, buffer);
	}
	result->BoundingBox = mesh->getBoundingBox();
	return result;
}

bool within(f32 value, f32 reference, f32 tolerance)
{
	// The range is closed: with tolerance 0.5, 1.5 counts as within 1.0.
	return value >= reference - tolerance && value <= reference + tolerance;
}

bool vectorWithin(const core::vector3df& v, const core::vector3df& r, f32 t)
{
	return within(v.X, r.X, t) && within(v.Y, r.Y, t) && within(v.Z, r.Z, t);
}

bool baseMatches(const video::S3DVertex& j, const video::S3DVertex& i, f32 tolerance)
{
	// Position and normal use the caller's tolerance. Texture coordinates always use
	// kTexCoordTolerance. Each overload below adds its layout's extra fields and demands an
	// exactly equal colour.
	return vectorWithin(j.Pos, i.Pos, tolerance) && vectorWithin(j.Normal, i.Normal, tolerance) &&
		   within(j.TCoords.X, i.TCoords.X, kTexCoordTolerance) && within(j.TCoords.Y, i.TCoords.Y, kTexCoordTolerance);
}

bool weldMatches(const video::S3DVertex& j, const video::S3DVertex& i, f32 tolerance)
{
	return baseMatches(j, i, tolerance) && j.Color == i.Color;
}

bool weldMatches(const video::S3DVertex2TCoords& j, const video::S3DVertex2TCoords& i, f32 tolerance)
{
	return baseMatches(j, i, tolerance) && within(j.TCoords2.X, i.TCoords2.X, kTexCoordTolerance) &&
		   within(j.TCoords2.Y, i.TCoords2.Y, kTexCoordTolerance) && j.Color == i.Color;
}

bool weldMatches(const video::S3DVertexTangents& j, const video::S3DVertexTangents& i, f32 tolerance)
{
	return baseMatches(j, i, tolerance) && vectorWithin(j.Tangent, i.Tangent, tolerance) &&
		   vectorWithin(j.Binormal, i.Binormal, tolerance) && j.Color == i.Color;
}

template <class T>
void weldBuffer(CMeshBuffer<T>* buffer, const IMeshBuffer* source, f32 tolerance, core::array<u16>& remap)
{
	const T* v = verticesOf<T>(source);
	const u32 vertexCount = source->getVertexCount();
	// 16-bit remapping entries: a buffer beyond that cannot be addressed anyway.
	if (vertexCount > MAX_MESH_BUFFER_VERTICES)
		return;
	// set_used sizes the shared remap array for this buffer, so entries left over from an earlier
	// buffer are overwritten before they are read.
	remap.set_used(vertexCount);
	buffer->Vertices.reallocate(vertexCount);
	for (u32 i = 0; i < vertexCount; ++i)
	{
		u32 j = 0;
		// Each vertex is compared with every earlier one, so the cost grows with the square of the
		// vertex count. The first match wins.
		while (j < i && !weldMatches(v[j], v[i], tolerance))
			++j;
		if (j < i)
			remap[i] = remap[j];
		else
		{
			remap[i] = static_cast<u16>(buffer->Vertices.size());
			buffer->Vertices.push_back(v[i]);
		}
	}
	const u16* idx = static_cast<const u16*>(source->getIndices());
	buffer->Indices.reallocate(source->getIndexCount());
	for (u32 k = 0; k < source->getIndexCount(); ++k)
		buffer->Indices.push_back(idx[k] < vertexCount ? remap[idx[k]] : 0);
}

//! Rotations of a triangle's corners: a with (b, c), b with (c, a), c with (a, b).
void addTangentTerms(video::S3DVertexTangents* v, u16 a, u16 b, u16 c, bool recalculateNormals, bool smooth,
					 bool angleWeighted)
{
	// Each rotation makes a different corner first, because calculateTangents reports the frame
	// for its first corner.
	const u16 corners[3][3] = {{a, b, c}, {b, c, a}, {c, a, b}};
	core::vector3df weights(1.0f, 1.0f, 1.0f);
	// Interior-angle weights only apply when smoothing with angle weighting; otherwise every
	// corner weighs 1.
	if (smooth && angleWeighted)
		weights = meshmath::interiorAngles(v[a].Pos, v[b].Pos, v[c].Pos);
	const f32 weight[3] = {weights.X, weights.Y, weights.Z};
	for (u32 o = 0; o < 3; ++o)
	{
		video::S3DVertexTangents& x = v[corners[o][0]];
		const video::S3DVertexTangents& y = v[corners[o][1]];
		const video::S3DVertexTangents& z = v[corners[o][2]];
		core::vector3df normal, tangent, binormal;
		CMeshManipulator::calculateTangents(normal, tangent, binormal, x.Pos, y.Pos, z.Pos, x.TCoords, y.TCoords,
											z.TCoords);
		// Without smoothing the triangle's values overwrite the corner's, so a vertex keeps those
		// of the last triangle that reaches it.
		if (!smooth)
		{
			x.Tangent = tangent;
			x.Binormal = binormal;
			if (recalculateNormals)
				x.Normal = normal;
			continue;
		}
		x.Tangent += tangent * weight[o];
		x.Binormal += binormal * weight[o];
		if (recalculateNormals)
			x.Normal += normal * weight[o];
	}
}

bool coincide(const core::vector3df& p, const core::vector3df& q)
{
	return vectorWithin(p, q, 0.000001f);
}

void computeTangents(CMeshBuffer<video::S3DVertexTangents>* buffer, bool recalculateNormals, bool smooth,
					 bool angleWeighted)
{
	video::S3DVertexTangents* v = buffer->Vertices.pointer();
	const u32 vertexCount = buffer->Vertices.size();
	const u16* idx = buffer->Indices.const_pointer();
	const u32 count = buffer->Indices.size() / 3 * 3;
	// Smoothing sums into the fields, so they start at zero. When normals are not recalculated,
	// the converted normal stays as it is.
	if (smooth)
		for (u32 i = 0; i < vertexCount; ++i)
		{
			v[i].Tangent = v[i].Binormal = core::vector3df(0.0f, 0.0f, 0.0f);
			if (recalculateNormals)
				v[i].Normal = core::vector3df(0.0f, 0.0f, 0.0f);
		}
	for (u32 i = 0; i < count; i += 3)
	{
		const u16 a = idx[i], b = idx[i + 1], c = idx[i + 2];
		// In smooth mode a triangle with two corners closer than 1e-6 on every axis is skipped.
		// Such a triangle has no usable direction to add.
		if (smooth && (coincide(v[a].Pos, v[b].Pos) || coincide(v[a].Pos, v[c].Pos) || coincide(v[b].Pos, v[c].Pos)))
			continue;
		addTangentTerms(v, a, b, c, recalculateNormals, smooth, angleWeighted);
	}
	if (!smooth)
		return;
	for (u32 i = 0; i < vertexCount; ++i)
	{
		if (recalculateNormals)
			v[i].Normal = meshmath::normalized(v[i].Normal);
		v[i].Tangent = meshmath::normalized(v[i].Tangent);
		v[i].Binormal = meshmath::normalized(v[i].Binormal);
	}
}
} // namespace

void CMeshManipulator::calculateTangents(core::vector3df& normal, core::vector3df& tangent, core::vector3df& binormal,
										 const core::vector3df& vt1, const core::vector3df& vt2,
										 const core::vector3df& vt3, const core::vector2df& tc1,
										 const core::vector2df& tc2, const core::vector2df& tc3)
{
	const core::vector3df e1 = vt1 - vt2;
	const core::vector3df e2 = vt3 - vt1;
	// The normal is normalize(e1 × e2), with e1 = vt1 − vt2 and e2 = vt3 − vt1. Binormal and
	// tangent solve for the directions in which U and V grow across the triangle.
	normal = meshmath::normalized(e1.crossProduct(e2));
	const f32 du1 = tc1.X - tc2.X;
	const f32 du2 = tc3.X - tc1.X;
	binormal = meshmath::normalized(e1 * du2 - e2 * du1);
	const f32 dv1 = tc1.Y - tc2.Y;
	const f32 dv2 = tc3.Y - tc1.Y;
	tangent = meshmath::normalized(e1 * dv2 - e2 * dv1);
	// If tangent × binormal points along the normal, both are flipped, so every frame has the same
	// handedness relative to its normal.
	if (tangent.crossProduct(binormal).dotProduct(normal) > 0.0f)
	{
		tangent *= -1.0f;
		binormal *= -1.0f;
	}
}

SMesh* CMeshManipulator::createMeshCopy(IMesh* mesh) const
{
	if (!mesh)
		return nullptr;
	// Buffers of other vertex layouts are left out of the copy.
	return mapFixedLayoutBuffers(mesh, [](auto kind, const IMeshBuffer* source) {
		return copyBuffer<typename decltype(kind)::Vertex>(source);
	});
}

SMesh* CMeshManipulator::createMeshUniquePrimitives(IMesh* mesh) const
{
	if (!mesh)
		return nullptr;
	return mapFixedLayoutBuffers(mesh, [](auto kind, const IMeshBuffer* source) {
		return uniquePrimitivesBuffer<typename decltype(kind)::Vertex>(source);
	});
}

SMesh* CMeshManipulator::createMeshWith2TCoords(IMesh* mesh) const
{
	if (!mesh)
		return nullptr;
	return convertedMesh<video::S3DVertex2TCoords>(mesh, to2TCoords);
}

SMesh* CMeshManipulator::createMeshWithTangents(IMesh* mesh, bool recalculateNormals, bool smooth,
												bool angleWeighted) const
{
	if (!mesh)
		return nullptr;
	// convertedMesh makes every result buffer a CMeshBuffer of S3DVertexTangents, which the
	// static_cast below relies on.
	SMesh* result = convertedMesh<video::S3DVertexTangents>(mesh, toTangents);
	for (u32 b = 0; b < result->getMeshBufferCount(); ++b)
		computeTangents(static_cast<CMeshBuffer<video::S3DVertexTangents>*>(result->MeshBuffers[b]),
						recalculateNormals, smooth, angleWeighted);
	return result;
}

SMesh* CMeshManipulator::createMeshWelded(IMesh* mesh, f32 tolerance) const
{
	if (!mesh)
		return nullptr;
	SMesh* result = new SMesh();
	result->BoundingBox = mesh->getBoundingBox();
	// One remap array serves every buffer; weldBuffer resizes it each time.
	core::array<u16> remap;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		const IMeshBuffer* source = mesh->getMeshBuffer(b);
		const bool fixed = visitFixedVertexType(source->getVertexType(), [&](auto kind) {
			typedef typename decltype(kind)::Vertex V;
			CMeshBuffer<V>* buffer = newBufferLike<V>(source);
			// The buffer is attached before it is filled. A buffer with too many vertices
			// therefore stays in the result, empty.
			addAndDrop(result, buffer);
			weldBuffer(buffer, source, tolerance, remap);
		});
		if (!fixed)
			os::Printer::log("Cannot create welded mesh, vertex type unsupported", ELL_ERROR);
	}
	return result;
}

SAnimatedMesh* CMeshManipulator::createAnimatedMesh(IMesh* mesh, E_ANIMATED_MESH_TYPE type) const
{
	SAnimatedMesh* result = new SAnimatedMesh(type);
	if (mesh)
	{
		result->addMesh(mesh);
		result->Box = mesh->getBoundingBox();
	}
	else
		result->Box.reset(0.0f, 0.0f, 0.0f);
	return result;
}

} // namespace scene
} // namespace zad
