/*
 * Fills the scene kind registry with this layer's mesh loaders and writers. The skinned and static
 * sets go through their own registration functions, which leave filled slots alone. The OCT, Ogre
 * and X loaders and the XML, Collada and STL writers are registered here directly. Each make
 * function adapts the registry's common signature to one constructor and ignores the arguments
 * that constructor does not take.
 */
#include "FormatStockKinds.h"

#include "CBSPMeshFileLoader.h"
#include "CColladaMeshWriter.h"
#include "COBJMeshFileLoader.h"
#include "COCTLoader.h"
#include "COgreMeshFileLoader.h"
#include "CXMeshFileLoader.h"
#include "CSTLMeshWriter.h"
#include "CZadMeshWriter.h"
#include "SceneKindRegistry.h"
#include "SkinnedFormatKinds.h"
#include "StaticMeshLoaderKinds.h"

namespace zad
{
namespace scene
{

namespace
{
IMeshLoader* makeOCTLoader(ISceneManager* manager, io::IFileSystem* fileSystem, video::IVideoDriver*, io::IAttributes*)
{
	return new COCTLoader(manager, fileSystem);
}

IMeshLoader* makeOgreLoader(ISceneManager*, io::IFileSystem* fileSystem, video::IVideoDriver* driver, io::IAttributes*)
{
	return new COgreMeshFileLoader(fileSystem, driver);
}

IMeshLoader* makeXLoader(ISceneManager* manager, io::IFileSystem* fileSystem, video::IVideoDriver*, io::IAttributes*)
{
	return new CXMeshFileLoader(manager, fileSystem);
}

// This writer takes the driver first, then the file system.
IMeshWriter* makeZadMeshWriter(ISceneManager*, io::IFileSystem* fileSystem, video::IVideoDriver* driver)
{
	return new CZadMeshWriter(driver, fileSystem);
}

IMeshWriter* makeColladaMeshWriter(ISceneManager*, io::IFileSystem* fileSystem, video::IVideoDriver* driver)
{
	return new CColladaMeshWriter(driver, fileSystem);
}

// The STL writer is built from the scene manager alone.
IMeshWriter* makeSTLMeshWriter(ISceneManager* manager, io::IFileSystem*, video::IVideoDriver*)
{
	return new CSTLMeshWriter(manager);
}
} // namespace

void registerFormatStockKinds()
{
	registerSkinnedFormatKinds();
	registerStaticMeshLoaderKinds();
	registerQuake3StockKinds();
	registerOBJStockKinds();
	registerMeshLoaderKind(ESML_OCT, makeOCTLoader);
	registerMeshLoaderKind(ESML_OGRE, makeOgreLoader);
	registerMeshLoaderKind(ESML_X, makeXLoader);
	registerMeshWriterKind(ESMW_ZAD_MESH, makeZadMeshWriter);
	registerMeshWriterKind(ESMW_COLLADA, makeColladaMeshWriter);
	registerMeshWriterKind(ESMW_STL, makeSTLMeshWriter);
}

} // namespace scene
} // namespace zad
