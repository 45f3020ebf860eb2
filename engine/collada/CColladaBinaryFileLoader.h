#pragma once
// The scene manager's way to ".bdae" files: it builds the file's whole scene, hangs it under the
// scene manager's root and answers that there is no mesh.
#include "IMeshLoader.h"

namespace zad
{
namespace io
{
class IFileSystem;
}
namespace scene
{
class ISceneManager;

class CColladaBinaryFileLoader : public IMeshLoader
{
public:
	CColladaBinaryFileLoader(ISceneManager* manager, io::IFileSystem* fileSystem)
		: SceneManager(manager), FileSystem(fileSystem)
	{
	}
	//! True when ".bdae" occurs anywhere in the name (case-sensitive).
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! Attaches the file's scene under the scene manager's root; always null.
	IAnimatedMesh* createMesh(io::IReadFile* file) override;
	ISceneNode* createScene(io::IReadFile*) override { return nullptr; }
	io::IFileSystem* getFileSystem() const { return FileSystem; }

private:
	ISceneManager* SceneManager;
	io::IFileSystem* FileSystem;
};

} // namespace scene
} // namespace zad
