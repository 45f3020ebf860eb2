#include "StaticMeshLoaderKinds.h"

#include "CSTLMeshFileLoader.h"
#include "SceneKindRegistry.h"

namespace zad
{
namespace scene
{

namespace
{
IMeshLoader* makeStl(ISceneManager*, io::IFileSystem*, video::IVideoDriver*, io::IAttributes*)
{
	return new CSTLMeshFileLoader();
}

void registerOnce(E_STOCK_MESH_LOADER kind, MeshLoaderMaker maker)
{
	if (!getMeshLoaderMaker(kind))
		registerMeshLoaderKind(kind, maker);
}
} // namespace

void registerStaticMeshLoaderKinds()
{
	registerOnce(ESML_STL, makeStl);
}

} // namespace scene
} // namespace zad
