/*
 * Accepts file names containing ".md2" and builds a CAnimatedMeshMD2 from the file, handing it to
 * the caller only when its loadFile succeeds.
 */
#include "CMD2MeshFileLoader.h"

#include "CAnimatedMeshMD2.h"

#include <cstring>

namespace zad
{
namespace scene
{

bool CMD2MeshFileLoader::isALoadableFileExtension(const c8* fileName) const
{
	return fileName && std::strstr(fileName, ".md2") != nullptr;
}

IAnimatedMesh* CMD2MeshFileLoader::createMesh(io::IReadFile* file)
{
	CAnimatedMeshMD2* mesh = new CAnimatedMeshMD2();
	if (mesh->loadFile(file))
		return mesh;
	// A failed load releases the new mesh here, so the caller gets null and has nothing to drop.
	mesh->drop();
	return nullptr;
}

} // namespace scene
} // namespace zad
