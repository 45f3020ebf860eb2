/*
 * Accepts file names containing ".md3" and builds a CAnimatedMeshMD3 through loadModelFile,
 * returning it only on success and dropping it otherwise.
 */
#include "CMD3MeshFileLoader.h"

#include "CAnimatedMeshMD3.h"

#include <cstring>

namespace zad
{
namespace scene
{

bool CMD3MeshFileLoader::isALoadableFileExtension(const c8* fileName) const
{
	return fileName && std::strstr(fileName, ".md3") != nullptr;
}

IAnimatedMesh* CMD3MeshFileLoader::createMesh(io::IReadFile* file)
{
	CAnimatedMeshMD3* mesh = new CAnimatedMeshMD3();
	if (mesh->loadModelFile(0, file))
		return mesh;
	mesh->drop();
	return nullptr;
}

} // namespace scene
} // namespace zad
