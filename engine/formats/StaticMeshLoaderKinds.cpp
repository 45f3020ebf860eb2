/*
 * Registers seven static mesh loaders, each through a maker that forwards only the scene manager,
 * file system, driver or creation parameters its constructor needs. Registration goes through
 * registerOnce, so a maker already present in a slot stays there.
 */
#include "StaticMeshLoaderKinds.h"

#include "C3DSMeshFileLoader.h"
#include "CCSMLoader.h"
#include "CDMFLoader.h"
#include "CLMTSMeshFileLoader.h"
#include "CMY3DMeshFileLoader.h"
#include "CSTLMeshFileLoader.h"
#include "CZadMeshFileLoader.h"
#include "SceneKindRegistry.h"

namespace zad
{
namespace scene
{

namespace
{
IMeshLoader* make3ds(ISceneManager* manager, io::IFileSystem* fs, video::IVideoDriver*, io::IAttributes*)
{
	return new C3DSMeshFileLoader(manager, fs);
}

IMeshLoader* makeZadMesh(ISceneManager* manager, io::IFileSystem* fs, video::IVideoDriver*, io::IAttributes*)
{
	return new CZadMeshFileLoader(manager, fs);
}

IMeshLoader* makeDmf(ISceneManager* manager, io::IFileSystem* fs, video::IVideoDriver*, io::IAttributes*)
{
	return new CDMFLoader(manager, fs);
}

// The LMTS loader is the only one here that receives the driver and the parameter attributes.
IMeshLoader* makeLmts(ISceneManager*, io::IFileSystem* fs, video::IVideoDriver* driver, io::IAttributes* parameters)
{
	return new CLMTSMeshFileLoader(fs, driver, parameters);
}

IMeshLoader* makeCsm(ISceneManager* manager, io::IFileSystem* fs, video::IVideoDriver*, io::IAttributes*)
{
	return new CCSMLoader(manager, fs);
}

IMeshLoader* makeMy3d(ISceneManager* manager, io::IFileSystem* fs, video::IVideoDriver*, io::IAttributes*)
{
	return new CMY3DMeshFileLoader(manager, fs);
}

// The STL loader is built with no arguments.
IMeshLoader* makeStl(ISceneManager*, io::IFileSystem*, video::IVideoDriver*, io::IAttributes*)
{
	return new CSTLMeshFileLoader();
}

// Registers only where getMeshLoaderMaker returns null for the slot.
void registerOnce(E_STOCK_MESH_LOADER kind, MeshLoaderMaker maker)
{
	if (!getMeshLoaderMaker(kind))
		registerMeshLoaderKind(kind, maker);
}
} // namespace

void registerStaticMeshLoaderKinds()
{
	registerOnce(ESML_ZAD_MESH, makeZadMesh);
	registerOnce(ESML_3DS, make3ds);
	registerOnce(ESML_CSM, makeCsm);
	registerOnce(ESML_LMTS, makeLmts);
	registerOnce(ESML_MY3D, makeMy3d);
	registerOnce(ESML_DMF, makeDmf);
	registerOnce(ESML_STL, makeStl);
}

} // namespace scene
} // namespace zad
