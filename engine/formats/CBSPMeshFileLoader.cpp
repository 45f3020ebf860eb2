/*
 * Creates Quake 3 level meshes for the scene manager. A ".bsp" file is loaded into a level mesh
 * after the common model and liquid scripts have been parsed into it. A ".shader" file becomes a
 * level mesh that holds only that script's shaders. The loader and the shader scene node are also
 * offered here as stock kinds.
 */
#include "CBSPMeshFileLoader.h"

#include "CQ3LevelMesh.h"
#include "CQuake3ShaderSceneNode.h"
#include "IFileSystem.h"
#include "IReadFile.h"
#include "SceneKindRegistry.h"

#include <cstring>

namespace zad
{
namespace scene
{

CBSPMeshFileLoader::CBSPMeshFileLoader(ISceneManager* smgr, io::IFileSystem* fs) : FileSystem(fs), SceneManager(smgr)
{
	// The file system is grabbed only when given, and the destructor drops it under the same test.
	if (FileSystem)
		FileSystem->addReference();
}

CBSPMeshFileLoader::~CBSPMeshFileLoader()
{
	if (FileSystem)
		FileSystem->drop();
}

bool CBSPMeshFileLoader::isALoadableFileExtension(const c8* fileName) const
{
	return fileName && (std::strstr(fileName, ".bsp") || std::strstr(fileName, ".shader"));
}

IAnimatedMesh* CBSPMeshFileLoader::createMesh(io::IReadFile* file)
{
	if (!file)
		return nullptr;
	const c8* name = file->getFileName();
	if (std::strstr(name, ".bsp"))
	{
		CQ3LevelMesh* level = new CQ3LevelMesh(FileSystem, SceneManager);
		// The common model and liquid scripts come before the level's own.
		level->getShader("scripts/models.shader", true);
		level->getShader("scripts/liquid.shader", true);
		if (level->loadFile(file))
			return level;
		level->drop();
	}
	// A ".bsp" that failed to load falls through to here, so it yields null unless its name also
	// contains ".shader".
	if (!std::strstr(file->getFileName(), ".shader"))
		return nullptr;
	CQ3LevelMesh* scripts = new CQ3LevelMesh(FileSystem, SceneManager);
	scripts->getShader(file->getFileName(), true);
	return scripts;
}

namespace
{
IMeshLoader* makeLoader(ISceneManager* manager, io::IFileSystem* fileSystem, video::IVideoDriver*, io::IAttributes*)
{
	return new CBSPMeshFileLoader(manager, fileSystem);
}
} // namespace

void registerQuake3StockKinds()
{
	// Only kinds that have no maker yet are registered, so a second call, or a maker set elsewhere
	// first, changes nothing.
	if (!getMeshLoaderMaker(ESML_BSP))
		registerMeshLoaderKind(ESML_BSP, makeLoader);
	if (!getSceneNodeMaker(ESSN_QUAKE3_SHADER))
		registerSceneNodeKind(ESSN_QUAKE3_SHADER, CQuake3ShaderSceneNode::create);
}

} // namespace scene
} // namespace zad
