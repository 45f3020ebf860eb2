#pragma once
// Writes a mesh as STL, text or binary, one facet per triangle of every buffer; the facet
// normal comes from the triangle's corners, the name from the scene manager's mesh cache.
#include "IMeshWriter.h"
#include "vector3d.h"
#include "zadString.h"

namespace zad
{
namespace scene
{
class ISceneManager;

class CSTLMeshWriter : public IMeshWriter
{
public:
	explicit CSTLMeshWriter(ISceneManager* manager);
	~CSTLMeshWriter() override;

	EMESH_WRITER_TYPE getType() const override;
	//! False for a null file or mesh, or when the file did not take every byte.
	bool writeMesh(io::IWriteFile* file, IMesh* mesh, s32 flags = 0) override;

	//! The three coordinates in "%0.6f", blank-separated, ending in a line feed.
	void getVectorAsStringLine(const core::vector3df& v, core::stringc& s) const;

protected:
	bool writeMeshBinary(io::IWriteFile* file, IMesh* mesh, s32 flags);
	bool writeMeshASCII(io::IWriteFile* file, IMesh* mesh, s32 flags);
	void writeFace(io::IWriteFile* file, const core::vector3df& v1, const core::vector3df& v2,
				   const core::vector3df& v3);

private:
	core::stringc meshName(IMesh* mesh) const;

	ISceneManager* SceneManager;
};

//! (P3 - P1) x (P2 - P1), normalised; a degenerate triangle gives (0, 0, 0).
core::vector3df stlFacetNormal(const core::vector3df& p1, const core::vector3df& p2, const core::vector3df& p3);

} // namespace scene
} // namespace zad
