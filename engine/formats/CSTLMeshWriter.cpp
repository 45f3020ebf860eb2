#include "CSTLMeshWriter.h"

#include "CCheckedWriteFile.h"
#include "IMesh.h"
#include "IMeshCache.h"
#include "ISceneManager.h"
#include "IWriteFile.h"
#include "MeshWriterTriangles.h"
#include "os.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zad
{
namespace scene
{

namespace
{
const u32 k_stlHeaderSize = 80;
const u32 k_stlNameSize = 73;

const u32 k_stlFacetSize = 50;
// Facets go out in chunks: a write call per field would cost far more than the bytes, and
// about 200 KB a call keeps the calls few while the chunk stays in the cache.
const u32 k_stlFacetsPerChunk = 4096;
// Four-float stores of the last facet may run this far past its record.
const u32 k_stlChunkSlack = 16;

void putFloats(u8* at, const core::vector3df& v)
{
	const f32 xyz[3] = {v.X, v.Y, v.Z};
	std::memcpy(at, xyz, sizeof(xyz));
}

//! Binary facet records gathered in a chunk and written a chunk at a time.
class CFacetChunk
{
public:
	explicit CFacetChunk(io::IWriteFile* file)
		: File(file), Bytes(static_cast<size_t>(k_stlFacetSize) * k_stlFacetsPerChunk + k_stlChunkSlack, 0)
	{
	}

	//! Room for the next count facets' records.
	u8* take(u32 count)
	{
		if (Used + count > k_stlFacetsPerChunk)
			flush();
		u8* records = Bytes.data() + static_cast<size_t>(Used) * k_stlFacetSize;
		Used += count;
		return records;
	}

	void flush()
	{
		if (Used)
			File->write(Bytes.data(), Used * k_stlFacetSize);
		Used = 0;
	}

private:
	io::IWriteFile* File;
	std::vector<u8> Bytes;
	u32 Used = 0;
};

void putFacet(u8* record, const core::vector3df& p1, const core::vector3df& p2, const core::vector3df& p3)
{
	putFloats(record, stlFacetNormal(p1, p2, p3));
	putFloats(record + 12, p1);
	putFloats(record + 24, p2);
	putFloats(record + 36, p3);
	record[48] = record[49] = 0;
}

#if defined(__SSE2__)
//! The records of up to four triangles (count of them, three indices each), with the very
//! operations of stlFacetNormal lane by lane, so the bytes are the same: one square root and
//! one division serve four normals. Positions are read as four floats: every fixed vertex
//! layout has fields after its position.
template <class Index>
void putFacetQuad(const u8* vertices, u32 stride, const Index* triangles, u32 count, u8* records)
{
	const __m128 xyzOnly = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
	__m128 normals[4];
	__m128 lengths[4];
	for (u32 k = 0; k < 4; ++k)
	{
		// Short groups repeat their last triangle; only the real ones are stored.
		const Index* t = triangles + 3 * (k < count ? k : count - 1);
		const __m128 p1 = _mm_loadu_ps(reinterpret_cast<const f32*>(vertices + static_cast<size_t>(t[0]) * stride));
		const __m128 p2 = _mm_loadu_ps(reinterpret_cast<const f32*>(vertices + static_cast<size_t>(t[1]) * stride));
		const __m128 p3 = _mm_loadu_ps(reinterpret_cast<const f32*>(vertices + static_cast<size_t>(t[2]) * stride));
		if (k < count)
		{
			// Each store's fourth float is overwritten by the next one; the last is zeroed,
			// which makes the attribute word 0. The normal goes in afterwards.
			u8* record = records + static_cast<size_t>(k) * k_stlFacetSize;
			_mm_storeu_ps(reinterpret_cast<f32*>(record + 12), p1);
			_mm_storeu_ps(reinterpret_cast<f32*>(record + 24), p2);
			_mm_storeu_ps(reinterpret_cast<f32*>(record + 36), _mm_and_ps(p3, xyzOnly));
		}
		const __m128 a = _mm_sub_ps(p2, p1);
		const __m128 b = _mm_sub_ps(p3, p1);
		const __m128 aYZX = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
		const __m128 aZXY = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));
		const __m128 bYZX = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
		const __m128 bZXY = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
		normals[k] = _mm_sub_ps(_mm_mul_ps(aZXY, bYZX), _mm_mul_ps(aYZX, bZXY));
		const __m128 squares = _mm_mul_ps(normals[k], normals[k]);
		lengths[k] = _mm_add_ss(_mm_add_ss(squares, _mm_shuffle_ps(squares, squares, _MM_SHUFFLE(1, 1, 1, 1))),
								_mm_shuffle_ps(squares, squares, _MM_SHUFFLE(2, 2, 2, 2)));
	}
	const __m128 lengthSQ = _mm_movelh_ps(_mm_unpacklo_ps(lengths[0], lengths[1]), _mm_unpacklo_ps(lengths[2], lengths[3]));
	const __m128 scale = _mm_div_ps(_mm_set1_ps(1.f), _mm_sqrt_ps(lengthSQ));
	const __m128 scaled = _mm_cmpneq_ps(lengthSQ, _mm_setzero_ps());
	const __m128 scales[4] = {
		_mm_shuffle_ps(scale, scale, _MM_SHUFFLE(0, 0, 0, 0)), _mm_shuffle_ps(scale, scale, _MM_SHUFFLE(1, 1, 1, 1)),
		_mm_shuffle_ps(scale, scale, _MM_SHUFFLE(2, 2, 2, 2)), _mm_shuffle_ps(scale, scale, _MM_SHUFFLE(3, 3, 3, 3))};
	const __m128 masks[4] = {
		_mm_shuffle_ps(scaled, scaled, _MM_SHUFFLE(0, 0, 0, 0)), _mm_shuffle_ps(scaled, scaled, _MM_SHUFFLE(1, 1, 1, 1)),
		_mm_shuffle_ps(scaled, scaled, _MM_SHUFFLE(2, 2, 2, 2)), _mm_shuffle_ps(scaled, scaled, _MM_SHUFFLE(3, 3, 3, 3))};
	for (u32 k = 0; k < count; ++k)
	{
		// A zero length leaves the normal as it is.
		const __m128 n = _mm_or_ps(_mm_and_ps(masks[k], _mm_mul_ps(normals[k], scales[k])),
								   _mm_andnot_ps(masks[k], normals[k]));
		// Records lie at any even byte: stores that take any address.
		u8* record = records + static_cast<size_t>(k) * k_stlFacetSize;
		_mm_storel_epi64(reinterpret_cast<__m128i*>(record), _mm_castps_si128(n));
		_mm_storeu_si32(record + 8, _mm_castps_si128(_mm_movehl_ps(n, n)));
	}
}

//! The facets of every triangle of an index list whose indices all name vertices.
template <class Index>
void putFacetsInRange(const u8* vertices, u32 stride, const Index* indices, u32 triangles, CFacetChunk& chunk)
{
	for (u32 t = 0; t < triangles; t += 4)
	{
		const u32 count = triangles - t < 4 ? triangles - t : 4;
		putFacetQuad(vertices, stride, indices + 3 * static_cast<size_t>(t), count, chunk.take(count));
	}
}

//! The facets of whole, valid triangles of a buffer of a fixed vertex layout; inRange when
//! every index names a vertex.
void putFacetsOf(const IMeshBuffer& buffer, bool inRange, const u8* vertices, u32 stride, CFacetChunk& chunk)
{
	const void* indices = buffer.getIndices();
	const u32 triangles = buffer.getIndexCount() / 3;
	if (!indices || !triangles)
		return;
	if (inRange)
	{
		if (buffer.getIndexType() == video::EIT_32BIT)
			putFacetsInRange(vertices, stride, static_cast<const u32*>(indices), triangles, chunk);
		else
			putFacetsInRange(vertices, stride, static_cast<const u16*>(indices), triangles, chunk);
		return;
	}
	// Some triangles are left out: gather the valid ones four at a time.
	u32 gathered[12];
	u32 count = 0;
	forEachMeshTriangle(buffer, [&](u32 a, u32 b, u32 c) {
		gathered[3 * count] = a;
		gathered[3 * count + 1] = b;
		gathered[3 * count + 2] = c;
		if (++count == 4)
		{
			putFacetQuad(vertices, stride, gathered, count, chunk.take(count));
			count = 0;
		}
	});
	if (count)
		putFacetQuad(vertices, stride, gathered, count, chunk.take(count));
}
#endif
} // namespace

core::vector3df stlFacetNormal(const core::vector3df& p1, const core::vector3df& p2, const core::vector3df& p3)
{
	core::vector3df n((p2.Z - p1.Z) * (p3.Y - p1.Y) - (p2.Y - p1.Y) * (p3.Z - p1.Z),
					  (p2.X - p1.X) * (p3.Z - p1.Z) - (p2.Z - p1.Z) * (p3.X - p1.X),
					  (p2.Y - p1.Y) * (p3.X - p1.X) - (p2.X - p1.X) * (p3.Y - p1.Y));
	const f32 lengthSQ = n.getLengthSQ();
	if (lengthSQ != 0.f)
	{
		const f32 scale = 1.f / std::sqrt(lengthSQ);
		n = core::vector3df(n.X * scale, n.Y * scale, n.Z * scale);
	}
	return n;
}

CSTLMeshWriter::CSTLMeshWriter(ISceneManager* manager) : SceneManager(manager)
{
	if (SceneManager)
		SceneManager->addReference();
}

CSTLMeshWriter::~CSTLMeshWriter()
{
	if (SceneManager)
		SceneManager->drop();
}

EMESH_WRITER_TYPE CSTLMeshWriter::getType() const
{
	return EMWT_STL;
}

bool CSTLMeshWriter::writeMesh(io::IWriteFile* file, IMesh* mesh, s32 flags)
{
	if (!file)
		return false;
	if (!mesh)
	{
		os::Printer::log("No mesh to write", file->getFileName(), ELL_ERROR);
		return false;
	}
	os::Printer::log("Writing mesh", file->getFileName(), ELL_INFORMATION);

	io::CCheckedWriteFile checked(file);
	if (flags & 2)
		writeMeshBinary(&checked, mesh, flags);
	else
		writeMeshASCII(&checked, mesh, flags);
	if (!checked.allWritten())
	{
		os::Printer::log("Could not write the whole mesh", file->getFileName(), ELL_ERROR);
		return false;
	}
	return true;
}

core::stringc CSTLMeshWriter::meshName(IMesh* mesh) const
{
	if (!SceneManager || !SceneManager->getMeshCache())
		return core::stringc();
	const c8* name = SceneManager->getMeshCache()->getMeshFilename(mesh);
	return name ? core::stringc(name) : core::stringc();
}

bool CSTLMeshWriter::writeMeshBinary(io::IWriteFile* file, IMesh* mesh, s32)
{
	c8 header[k_stlHeaderSize] = {};
	std::memcpy(header, "binary ", 7);
	const core::stringc name = meshName(mesh);
	std::memcpy(header + 7, name.c_str(), name.size() < k_stlNameSize ? name.size() : k_stlNameSize);
	file->write(header, k_stlHeaderSize);

	// The count names exactly the facets that follow.
	u32 facets = 0;
	std::vector<bool> inRange(mesh->getMeshBufferCount(), false);
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
		if (const IMeshBuffer* buffer = mesh->getMeshBuffer(i))
		{
			inRange[i] = buffer->getIndices() && largestMeshIndex(*buffer) < buffer->getVertexCount();
			facets += inRange[i] ? buffer->getIndexCount() / 3 : countMeshTriangles(*buffer);
		}
	file->write(&facets, 4);

	CFacetChunk chunk(file);
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
		if (!buffer)
			continue;
#if defined(__SSE2__)
		const void* vertices = buffer->getVertices();
		const u32 stride = video::getVertexPitchFromType(buffer->getVertexType());
		if (vertices && stride)
		{
			putFacetsOf(*buffer, inRange[i], static_cast<const u8*>(vertices), stride, chunk);
			continue;
		}
#endif
		const CMeshPositions positions(*buffer);
		forEachMeshTriangle(*buffer,
							[&](u32 a, u32 b, u32 c) { putFacet(chunk.take(1), positions[a], positions[b], positions[c]); });
	}
	chunk.flush();
	return true;
}

bool CSTLMeshWriter::writeMeshASCII(io::IWriteFile* file, IMesh* mesh, s32)
{
	const core::stringc name = meshName(mesh);
	file->write("solid ", 6);
	file->write(name.c_str(), name.size());
	file->write("\n\n", 2);

	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
		if (!buffer)
			continue;
		const CMeshPositions positions(*buffer);
		forEachMeshTriangle(*buffer, [&](u32 a, u32 b, u32 c) { writeFace(file, positions[a], positions[b], positions[c]); });
		file->write("\n", 1);
	}

	file->write("endsolid ", 9);
	file->write(name.c_str(), name.size());
	return true;
}

void CSTLMeshWriter::getVectorAsStringLine(const core::vector3df& v, core::stringc& s) const
{
	c8 text[255];
	std::snprintf(text, sizeof(text), "%0.6f %0.6f %0.6f\n", static_cast<f64>(v.X), static_cast<f64>(v.Y),
				  static_cast<f64>(v.Z));
	s = text;
}

void CSTLMeshWriter::writeFace(io::IWriteFile* file, const core::vector3df& v1, const core::vector3df& v2,
							   const core::vector3df& v3)
{
	core::stringc line;
	getVectorAsStringLine(stlFacetNormal(v1, v2, v3), line);
	file->write("facet normal ", 13);
	file->write(line.c_str(), line.size());
	file->write("  outer loop\n", 13);
	for (const core::vector3df* v : {&v1, &v2, &v3})
	{
		getVectorAsStringLine(*v, line);
		file->write("    vertex ", 11);
		file->write(line.c_str(), line.size());
	}
	file->write("  endloop\n", 10);
	file->write("endfacet\n", 9);
}

} // namespace scene
} // namespace zad
