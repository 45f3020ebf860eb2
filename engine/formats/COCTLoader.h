#pragma once
// Loads ".oct" files: polygons with texture and lightmap coordinates, a table of texture names,
// 128 x 128 lightmaps and point lights. The mesh gets one buffer per pair of texture and
// lightmap; the lights become light nodes only through OCTLoadLights.
#include "IMeshLoader.h"
#include "vector3d.h"

namespace zad
{
namespace io
{
class IFileSystem;
}
namespace scene
{
class ISceneManager;

class COCTLoader : public IMeshLoader
{
public:
	COCTLoader(ISceneManager* manager, io::IFileSystem* fileSystem);
	~COCTLoader() override;

	bool isALoadableFileExtension(const c8* fileName) const override;
	//! Null for a null file, and for a file shorter than its header announces (with a line).
	IAnimatedMesh* createMesh(io::IReadFile* file) override;

	//! One light node per light record under the parent; the file's y and z are swapped.
	void OCTLoadLights(io::IReadFile* file, ISceneNode* parent, f32 radius, f32 intensityScale, bool rewind);

	struct octHeader
	{
		u32 numVerts;
		u32 numFaces;
		u32 numTextures;
		u32 numLightmaps;
		u32 numLights;
	};

private:
	ISceneManager* SceneManager;
	io::IFileSystem* FileSystem;
};

} // namespace scene
} // namespace zad
