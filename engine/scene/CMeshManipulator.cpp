/*
 * Edits meshes in place, one buffer at a time. Each IMesh overload loops over the buffers and,
 * where positions change, rebuilds the mesh box from the buffer boxes afterwards. Index-based work
 * (flipping, normals, planar mapping) only handles 16-bit triangle lists and skips other buffers.
 * The three fixed vertex layouts are reached directly through their arrays, while other layouts go
 * through the buffer's per-vertex accessors. computeNormals is templated on the access kind, so
 * one walk serves both.
 */
#include "CMeshManipulator.h"

#include <cmath>
#include <cstring>

#include "zadArray.h"

namespace zad
{
namespace scene
{

namespace meshmath
{
namespace
{
f32 angleFromCosine(f32 cosine)
{
	// Rounding can push a computed cosine slightly outside [-1, 1], where acos would give NaN.
	if (cosine > 1.0f)
		cosine = 1.0f;
	else if (cosine < -1.0f)
		cosine = -1.0f;
	return std::acos(cosine);
}
} // namespace

core::vector3df interiorAngles(const core::vector3df& p0, const core::vector3df& p1, const core::vector3df& p2)
{
	// Side a lies opposite p0, b opposite p1 and c opposite p2, as the law of cosines needs. For
	// p0=(0,0,0), p1=(1,0,0), p2=(0,1,0): a=√2, b=c=1, so the cosine at p0 is (1+1-2)/2 = 0, which
	// gives π/2.
	const f32 a = (p1 - p2).getLength();
	const f32 b = (p0 - p2).getLength();
	const f32 c = (p0 - p1).getLength();
	// Coincident corners: no angle to speak of, and no weight.
	if (a == 0.0f || b == 0.0f || c == 0.0f)
		return core::vector3df(0.0f, 0.0f, 0.0f);
	return core::vector3df(angleFromCosine((b * b + c * c - a * a) / (2.0f * b * c)),
						   angleFromCosine((a * a + c * c - b * b) / (2.0f * a * c)),
						   angleFromCosine((a * a + b * b - c * c) / (2.0f * a * b)));
}
} // namespace meshmath

namespace
{
bool isFixedVertexType(video::E_VERTEX_TYPE type)
{
	return type == video::EVT_STANDARD || type == video::EVT_2TCOORDS || type == video::EVT_TANGENTS;
}

//! The colour of vertex i of a fixed-layout array; every layout starts with S3DVertex.
video::SColor& colorAt(IMeshBuffer* buffer, u32 i)
{
	// The product is widened to u64 so that pitch times a large index cannot wrap in 32 bits.
	u8* base = static_cast<u8*>(buffer->getVertices());
	const u32 pitch = video::getVertexPitchFromType(buffer->getVertexType());
	return reinterpret_cast<video::S3DVertex*>(base + static_cast<u64>(pitch) * i)->Color;
}

u16* indicesOf(IMeshBuffer* buffer)
{
	return static_cast<u16*>(buffer->getIndices());
}

//! Complete triples of the index list.
u32 triangleIndexCount(const IMeshBuffer* buffer)
{
	// Drops a trailing partial triangle: 10 indices give 9, so the walks never read idx[i + 2]
	// past the end.
	return buffer->getIndexCount() / 3 * 3;
}

void setBoxFromPositions(IMeshBuffer* buffer)
{
	// Seeds the box with vertex 0, so callers must ensure the buffer has at least one vertex.
	core::aabbox3df box(buffer->getPosition(0));
	for (u32 i = 1; i < buffer->getVertexCount(); ++i)
		box.addInternalPoint(buffer->getPosition(i));
	buffer->setBoundingBox(box);
}

//! Vertex access through the buffer's accessors (any vertex type).
struct SAccessorAccess
{
	explicit SAccessorAccess(IMeshBuffer* buffer) : Buffer(buffer) {}
	const core::vector3df& position(u32 i) const { return Buffer->getPosition(i); }
	core::vector3df& normal(u32 i) const { return Buffer->getNormal(i); }
	IMeshBuffer* Buffer;
};

//! Vertex access straight on the array of a fixed layout.
template <class T>
struct SArrayAccess
{
	explicit SArrayAccess(IMeshBuffer* buffer) : Vertices(static_cast<T*>(buffer->getVertices())) {}
	const core::vector3df& position(u32 i) const { return Vertices[i].Pos; }
	core::vector3df& normal(u32 i) const { return Vertices[i].Normal; }
	T* Vertices;
};

template <class Access>
void computeNormals(const Access& v, const u16* idx, u32 count, u32 vertexCount, bool smooth, bool angleWeighted)
{
	if (!smooth)
	{
		// Each vertex keeps the normal of the last triangle that uses it. Walking the triangles
		// from the end, the first one to reach a vertex sets it, and a triangle whose corners
		// are all set already needs no normal at all.
		core::array<u8> set;
		set.set_used(vertexCount);
		if (vertexCount)
			std::memset(set.pointer(), 0, vertexCount);
		u8* const done = set.pointer();
		// count is a multiple of 3, so i reaches exactly 0. An unused vertex keeps whatever normal
		// it had.
		for (u32 i = count; i != 0; i -= 3)
		{
			const u16 a = idx[i - 3], b = idx[i - 2], c = idx[i - 1];
			// The bitwise AND is nonzero only when all three flags are 1. Example: a vertex shared
			// by triangles 0 and 2 is first reached from triangle 2 and keeps that normal.
			if (done[a] & done[b] & done[c])
				continue;
			const core::vector3df n = meshmath::faceNormal(v.position(a), v.position(b), v.position(c));
			if (!done[a])
				v.normal(a) = n;
			if (!done[b])
				v.normal(b) = n;
			if (!done[c])
				v.normal(c) = n;
			done[a] = done[b] = done[c] = 1;
		}
		return;
	}
	// Zeroed first because the sums below add onto the stored normals.
	for (u32 i = 0; i < vertexCount; ++i)
		v.normal(i) = core::vector3df(0.0f, 0.0f, 0.0f);
	for (u32 i = 0; i < count; i += 3)
	{
		const core::vector3df& p0 = v.position(idx[i]);
		const core::vector3df& p1 = v.position(idx[i + 1]);
		const core::vector3df& p2 = v.position(idx[i + 2]);
		const core::vector3df n = meshmath::faceNormal(p0, p1, p2);
		if (angleWeighted)
		{
			// Each corner's contribution is scaled by the interior angle at that corner, so a thin
			// sliver adds little at its sharp tip.
			const core::vector3df w = meshmath::interiorAngles(p0, p1, p2);
			v.normal(idx[i]) += n * w.X;
			v.normal(idx[i + 1]) += n * w.Y;
			v.normal(idx[i + 2]) += n * w.Z;
		}
		else
		{
			v.normal(idx[i]) += n;
			v.normal(idx[i + 1]) += n;
			v.normal(idx[i + 2]) += n;
		}
	}
	// Averages by normalising the sums. A vertex that no triangle touches stays zero, since
	// normalized leaves a zero vector alone.
	for (u32 i = 0; i < vertexCount; ++i)
		v.normal(i) = meshmath::normalized(v.normal(i));
}

void setMeshBoxFromBuffers(IMesh* mesh)
{
	core::aabbox3df box;
	// With no buffers, the mesh gets a default-constructed box.
	if (mesh->getMeshBufferCount() != 0)
	{
		box = mesh->getMeshBuffer(0)->getBoundingBox();
		for (u32 i = 1; i < mesh->getMeshBufferCount(); ++i)
			box.addInternalBox(mesh->getMeshBuffer(i)->getBoundingBox());
	}
	mesh->setBoundingBox(box);
}
} // namespace

void CMeshManipulator::flipSurfaces(IMesh* mesh) const
{
	if (!mesh)
		return;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		// Reversing the last two corners of every triangle turns its winding the other way.
		if (buffer->getIndexType() != video::EIT_16BIT || buffer->getPrimitiveType() != EPT_TRIANGLES)
			continue;
		u16* idx = indicesOf(buffer);
		const u32 count = triangleIndexCount(buffer);
		for (u32 i = 0; i < count; i += 3)
		{
			const u16 t = idx[i + 1];
			idx[i + 1] = idx[i + 2];
			idx[i + 2] = t;
		}
	}
}

void CMeshManipulator::setVertexColorAlpha(IMesh* mesh, s32 alpha) const
{
	if (!mesh)
		return;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		if (!isFixedVertexType(buffer->getVertexType()))
			continue;
		for (u32 i = 0; i < buffer->getVertexCount(); ++i)
			colorAt(buffer, i).setAlpha(static_cast<u32>(alpha) & 0xFF);
	}
}

void CMeshManipulator::setVertexColors(IMesh* mesh, video::SColor color) const
{
	if (!mesh)
		return;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		if (!isFixedVertexType(buffer->getVertexType()))
			continue;
		for (u32 i = 0; i < buffer->getVertexCount(); ++i)
			colorAt(buffer, i) = color;
	}
}

void CMeshManipulator::recalculateNormals(IMesh* mesh, bool smooth, bool angleWeighted) const
{
	if (!mesh)
		return;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
		recalculateNormals(mesh->getMeshBuffer(b), smooth, angleWeighted);
}

void CMeshManipulator::recalculateNormals(IMeshBuffer* buffer, bool smooth, bool angleWeighted) const
{
	// 32-bit indices and other primitive kinds are outside the triangle-list walk.
	if (!buffer || buffer->getIndexType() != video::EIT_16BIT || buffer->getPrimitiveType() != EPT_TRIANGLES)
		return;
	// Every index is checked against the vertex count before any vertex is touched, because
	// computeNormals indexes the vertex arrays without bounds checks.
	const u16* idx = indicesOf(buffer);
	const u32 count = triangleIndexCount(buffer);
	const u32 vertexCount = buffer->getVertexCount();
	// The largest index in one pass without an early exit, which the compiler vectorises; four
	// running maxima, so that each step does not wait on the one before.
	u16 largest[4] = {0, 0, 0, 0};
	u32 i = 0;
	for (; i + 4 <= count; i += 4)
		for (u32 k = 0; k < 4; ++k)
			largest[k] = idx[i + k] > largest[k] ? idx[i + k] : largest[k];
	for (; i < count; ++i)
		largest[0] = idx[i] > largest[0] ? idx[i] : largest[0];
	const u16 top = core::max_(core::max_(largest[0], largest[1]), core::max_(largest[2], largest[3]));
	// An empty index list skips the check, since top stays 0 and vertexCount may also be 0.
	if (count && top >= vertexCount)
		return; // an index beyond the vertices: nothing is read or written
	// The fixed layouts are walked on their arrays, which is what their accessors address.
	switch (buffer->getVertexType())
	{
	case video::EVT_STANDARD:
		computeNormals(SArrayAccess<video::S3DVertex>(buffer), idx, count, vertexCount, smooth, angleWeighted);
		break;
	case video::EVT_2TCOORDS:
		computeNormals(SArrayAccess<video::S3DVertex2TCoords>(buffer), idx, count, vertexCount, smooth, angleWeighted);
		break;
	case video::EVT_TANGENTS:
		computeNormals(SArrayAccess<video::S3DVertexTangents>(buffer), idx, count, vertexCount, smooth, angleWeighted);
		break;
	default:
		computeNormals(SAccessorAccess(buffer), idx, count, vertexCount, smooth, angleWeighted);
		break;
	}
}

void CMeshManipulator::scale(IMesh* mesh, const core::vector3df& factor) const
{
	if (!mesh)
		return;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
		scale(mesh->getMeshBuffer(b), factor);
	// Recomputed after all buffers are scaled, because the mesh box is the union of the updated
	// buffer boxes.
	setMeshBoxFromBuffers(mesh);
}

void CMeshManipulator::scale(IMeshBuffer* buffer, const core::vector3df& factor) const
{
	if (!buffer)
		return;
	// A buffer without vertices gets an empty default box. setBoxFromPositions would otherwise
	// read vertex 0.
	if (buffer->getVertexCount() == 0)
	{
		buffer->setBoundingBox(core::aabbox3df());
		return;
	}
	for (u32 i = 0; i < buffer->getVertexCount(); ++i)
		buffer->getPosition(i) *= factor;
	setBoxFromPositions(buffer);
}

void CMeshManipulator::scaleTCoords(IMesh* mesh, const core::vector2df& factor, u32 level) const
{
	if (!mesh)
		return;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
		scaleTCoords(mesh->getMeshBuffer(b), factor, level);
}

void CMeshManipulator::scaleTCoords(IMeshBuffer* buffer, const core::vector2df& factor, u32 level) const
{
	if (!buffer)
		return;
	// Level 1 scales the first coordinate set through the accessor on any vertex type. Any other
	// level touches only TCoords2 and only on EVT_2TCOORDS buffers.
	if (level == 1)
	{
		for (u32 i = 0; i < buffer->getVertexCount(); ++i)
			buffer->getTCoords(i, 0) *= factor;
		return;
	}
	if (buffer->getVertexType() != video::EVT_2TCOORDS)
		return;
	video::S3DVertex2TCoords* v = static_cast<video::S3DVertex2TCoords*>(buffer->getVertices());
	for (u32 i = 0; i < buffer->getVertexCount(); ++i)
		v[i].TCoords2 *= factor;
}

void CMeshManipulator::transform(IMesh* mesh, const core::matrix4& m) const
{
	if (!mesh)
		return;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
		transform(mesh->getMeshBuffer(b), m);
	setMeshBoxFromBuffers(mesh);
}

void CMeshManipulator::transform(IMeshBuffer* buffer, const core::matrix4& m) const
{
	if (!buffer || buffer->getVertexCount() == 0)
		return;
	for (u32 i = 0; i < buffer->getVertexCount(); ++i)
	{
		// Positions get the full matrix, translation included, while rotateVect leaves the normal
		// untranslated.
		m.transformVect(buffer->getPosition(i));
		// By the matrix itself, not its inverse transpose.
		core::vector3df& n = buffer->getNormal(i);
		m.rotateVect(n);
		// Renormalised so that a scale in the matrix does not change the normal's length.
		n = meshmath::normalized(n);
	}
	setBoxFromPositions(buffer);
}

void CMeshManipulator::makePlanarTextureMapping(IMesh* mesh, f32 resolution) const
{
	if (!mesh)
		return;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		if (buffer->getIndexType() != video::EIT_16BIT || buffer->getPrimitiveType() != EPT_TRIANGLES)
			continue;
		const u16* idx = indicesOf(buffer);
		const u32 count = triangleIndexCount(buffer);
		// All indices are checked first, so a buffer with a bad index is skipped as a whole rather
		// than half written.
		bool inRange = true;
		for (u32 i = 0; i < count && inRange; ++i)
			inRange = idx[i] < buffer->getVertexCount();
		if (!inRange)
			continue;
		for (u32 i = 0; i < count; i += 3)
		{
			const core::vector3df n = meshmath::faceNormal(buffer->getPosition(idx[i]), buffer->getPosition(idx[i + 1]),
														   buffer->getPosition(idx[i + 2]));
			const f32 ax = std::fabs(n.X), ay = std::fabs(n.Y), az = std::fabs(n.Z);
			for (u32 o = 0; o < 3; ++o)
			{
				const core::vector3df& p = buffer->getPosition(idx[i + o]);
				core::vector2df& t = buffer->getTCoords(idx[i + o], 0);
				// Projects onto the plane facing the dominant axis of the face normal. A normal of
				// (0,1,0) gives (X, Z) times resolution. Ties, such as (1,1,0), fall through to
				// the XY plane. A vertex shared by several triangles keeps the mapping of the last
				// one.
				if (ax > ay && ax > az)
					t = core::vector2df(p.Y * resolution, p.Z * resolution);
				else if (ay > ax && ay > az)
					t = core::vector2df(p.X * resolution, p.Z * resolution);
				else
					t = core::vector2df(p.X * resolution, p.Y * resolution);
			}
		}
	}
}

s32 CMeshManipulator::getPolyCount(IMesh* mesh) const
{
	if (!mesh)
		return 0;
	u32 triangles = 0;
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
		triangles += mesh->getMeshBuffer(b)->getIndexCount() / 3;
	return static_cast<s32>(triangles);
}

s32 CMeshManipulator::getPolyCount(IAnimatedMesh* mesh) const
{
	if (!mesh || mesh->getFrameCount() == 0)
		return 0;
	// Only frame 0 is counted.
	return getPolyCount(mesh->getMesh(0, 255, -1, -1));
}

} // namespace scene
} // namespace zad
