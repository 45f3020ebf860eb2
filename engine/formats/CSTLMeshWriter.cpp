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

namespace zad
{
namespace scene
{

namespace
{
const u32 k_stlHeaderSize = 80;
const u32 k_stlNameSize = 73;

const u32 k_stlFacetSize = 50;
// Facets go out in chunks: a write call per field would cost far more than the bytes.
const u32 k_stlFacetsPerChunk = 1024;

void putFloats(u8* at, const core::vector3df& v)
{
	const f32 xyz[3] = {v.X, v.Y, v.Z};
	std::memcpy(at, xyz, sizeof(xyz));
}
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
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
		if (const IMeshBuffer* buffer = mesh->getMeshBuffer(i))
			facets += countMeshTriangles(*buffer);
	file->write(&facets, 4);

	std::vector<u8> chunk(static_cast<size_t>(k_stlFacetSize) * k_stlFacetsPerChunk, 0);
	u32 used = 0;
	for (u32 i = 0; i < mesh->getMeshBufferCount(); ++i)
	{
		const IMeshBuffer* buffer = mesh->getMeshBuffer(i);
		if (!buffer)
			continue;
		const CMeshPositions positions(*buffer);
		forEachMeshTriangle(*buffer, [&](u32 a, u32 b, u32 c) {
			const core::vector3df& p1 = positions[a];
			const core::vector3df& p2 = positions[b];
			const core::vector3df& p3 = positions[c];
			u8* facet = chunk.data() + static_cast<size_t>(used) * k_stlFacetSize;
			putFloats(facet, stlFacetNormal(p1, p2, p3));
			putFloats(facet + 12, p1);
			putFloats(facet + 24, p2);
			putFloats(facet + 36, p3);
			// The attribute word at 48 stays 0.
			if (++used == k_stlFacetsPerChunk)
			{
				file->write(chunk.data(), used * k_stlFacetSize);
				used = 0;
			}
		});
	}
	if (used)
		file->write(chunk.data(), used * k_stlFacetSize);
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
