/*
 * Loads a file through the shared resource file manager, builds its whole scene with an animator
 * using the default factory, hangs that scene under the scene manager's root and returns no mesh.
 */
#include "CColladaBinaryFileLoader.h"

#include "CColladaDatabase.h"
#include "CResFileManager.h"
#include "ISceneManager.h"
#include "ISceneNode.h"

#include <cstring>

namespace zad
{
namespace scene
{

bool CColladaBinaryFileLoader::isALoadableFileExtension(const c8* fileName) const
{
	return fileName && std::strstr(fileName, ".bdae") != nullptr;
}

IAnimatedMesh* CColladaBinaryFileLoader::createMesh(io::IReadFile* file)
{
	collada::CResFileManager* const manager = collada::CResFileManager::s_Inst;
	collada::CResFile* const loaded = manager ? manager->load(file, false, nullptr, false) : nullptr;
	if (!loaded)
		return nullptr;
	const collada::CColladaDatabase database(loaded, &collada::CColladaDatabase::DefaultFactory);
	ISceneNode* const root = database.constructScene(true);
	if (root && SceneManager && SceneManager->getRootSceneNode())
		SceneManager->getRootSceneNode()->addChild(root);
	// Releases the reference the build returned; a root that was attached stays held by its new
	// parent.
	if (root)
		root->drop();
	return nullptr;
}

} // namespace scene
} // namespace zad
