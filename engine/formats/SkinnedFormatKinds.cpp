/*
 * Registers the four skinned-format loaders, each through a maker that passes its constructor only
 * what it takes: the driver for MS3D, the scene manager for B3D, and nothing for MD2 and MD3.
 */
#include "SkinnedFormatKinds.h"

#include "CB3DMeshFileLoader.h"
#include "CMD2MeshFileLoader.h"
#include "CMD3MeshFileLoader.h"
#include "CMS3DMeshFileLoader.h"
#include "SceneKindRegistry.h"

namespace zad
{
namespace scene
{

namespace
{
IMeshLoader* makeMS3DLoader(ISceneManager*, io::IFileSystem*, video::IVideoDriver* driver, io::IAttributes*)
{
	return new CMS3DMeshFileLoader(driver);
}

IMeshLoader* makeB3DLoader(ISceneManager* manager, io::IFileSystem*, video::IVideoDriver*, io::IAttributes*)
{
	return new CB3DMeshFileLoader(manager);
}

IMeshLoader* makeMD2Loader(ISceneManager*, io::IFileSystem*, video::IVideoDriver*, io::IAttributes*)
{
	return new CMD2MeshFileLoader();
}

IMeshLoader* makeMD3Loader(ISceneManager*, io::IFileSystem*, video::IVideoDriver*, io::IAttributes*)
{
	return new CMD3MeshFileLoader();
}

// A slot that already has a maker keeps it, which is why repeated calls change nothing.
void registerIfEmpty(E_STOCK_MESH_LOADER kind, MeshLoaderMaker maker)
{
	if (!getMeshLoaderMaker(kind))
		registerMeshLoaderKind(kind, maker);
}
} // namespace

void registerSkinnedFormatKinds()
{
	registerIfEmpty(ESML_MS3D, makeMS3DLoader);
	registerIfEmpty(ESML_B3D, makeB3DLoader);
	registerIfEmpty(ESML_MD2, makeMD2Loader);
	registerIfEmpty(ESML_MD3, makeMD3Loader);
}

} // namespace scene
} // namespace zad
