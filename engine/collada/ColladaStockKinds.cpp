/*
 * Registers the maker of the binary Collada mesh loader under ESML_COLLADA_BINARY.
 */
#include "ColladaStockKinds.h"

#include "CColladaBinaryFileLoader.h"
#include "SceneKindRegistry.h"

namespace zad
{
namespace collada
{

namespace
{
// The driver and attributes are ignored.
scene::IMeshLoader* makeBinaryLoader(scene::ISceneManager* manager, io::IFileSystem* fileSystem, video::IVideoDriver*,
									 io::IAttributes*)
{
	return new scene::CColladaBinaryFileLoader(manager, fileSystem);
}
} // namespace

void registerColladaStockKinds()
{
	// A maker that is already registered, from any caller, is never replaced.
	if (!scene::getMeshLoaderMaker(scene::ESML_COLLADA_BINARY))
		scene::registerMeshLoaderKind(scene::ESML_COLLADA_BINARY, makeBinaryLoader);
}

} // namespace collada
} // namespace zad
