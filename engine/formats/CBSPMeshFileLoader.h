#pragma once
// The scene manager's loader of Quake 3 levels (".bsp") and shader scripts (".shader").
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

class CBSPMeshFileLoader : public IMeshLoader
{
public:
	CBSPMeshFileLoader(ISceneManager* smgr, io::IFileSystem* fs);
	~CBSPMeshFileLoader() override;

	//! A plain substring test for ".bsp" or ".shader".
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! A level mesh; for a ".shader" name, one whose shader list holds the script's shaders.
	IAnimatedMesh* createMesh(io::IReadFile* file) override;

private:
	io::IFileSystem* FileSystem;
	ISceneManager* SceneManager;
};

//! Registers the level loader (ESML_BSP) and the shader node (ESSN_QUAKE3_SHADER) with the scene
//! manager's stock kinds; a kind that already has a maker keeps it.
void registerQuake3StockKinds();

} // namespace scene
} // namespace zad
