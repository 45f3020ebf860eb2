#include "FormatStockKinds.h"

#include "CColladaMeshWriter.h"
#include "CSTLMeshWriter.h"
#include "CZadMeshWriter.h"
#include "SceneKindRegistry.h"

namespace zad
{
namespace scene
{

namespace
{
IMeshWriter* makeZadMeshWriter(ISceneManager*, io::IFileSystem* fileSystem, video::IVideoDriver* driver)
{
	return new CZadMeshWriter(driver, fileSystem);
}

IMeshWriter* makeColladaMeshWriter(ISceneManager*, io::IFileSystem* fileSystem, video::IVideoDriver* driver)
{
	return new CColladaMeshWriter(driver, fileSystem);
}

IMeshWriter* makeSTLMeshWriter(ISceneManager* manager, io::IFileSystem*, video::IVideoDriver*)
{
	return new CSTLMeshWriter(manager);
}
} // namespace

void registerFormatStockKinds()
{
	registerMeshWriterKind(ESMW_ZAD_MESH, makeZadMeshWriter);
	registerMeshWriterKind(ESMW_COLLADA, makeColladaMeshWriter);
	registerMeshWriterKind(ESMW_STL, makeSTLMeshWriter);
}

} // namespace scene
} // namespace zad
