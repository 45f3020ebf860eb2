#pragma once
// Reader of MY3D scene files (chunked materials with texture names or embedded light maps, and
// meshes with up to two texture channels) into one static mesh of light-mapped buffers, one per
// material as far as the 16-bit index range allows.
#include "CByteCursor.h"
#include "IMeshLoader.h"
#include "SColor.h"
#include "zadArray.h"
#include "zadString.h"

namespace zad
{
namespace io
{
class IFileSystem;
}
namespace video
{
class ITexture;
}
namespace scene
{
class ISceneManager;
class ISceneNode;
template <class T> class CMeshBuffer;
}
namespace video
{
struct S3DVertex2TCoords;
}
namespace scene
{

class CMY3DMeshFileLoader : public IMeshLoader
{
public:
	CMY3DMeshFileLoader(ISceneManager* manager, io::IFileSystem* fs);
	~CMY3DMeshFileLoader() override;

	//! True when the name contains ".my3d".
	bool isALoadableFileExtension(const c8* fileName) const override;
	IAnimatedMesh* createMesh(io::IReadFile* file) override;

	struct SMyMaterialHeader
	{
		c8 Name[256];
		u32 Index;
		video::SColor AmbientColor;
		video::SColor DiffuseColor;
		video::SColor EmissiveColor;
		video::SColor SpecularColor;
		f32 Transparency;
		u32 TextureCount;
	};

	struct SMyMaterialEntry
	{
		SMyMaterialEntry();
		SMyMaterialHeader Header;
		core::stringc Texture1FileName;
		core::stringc Texture2FileName;
		video::ITexture* Texture1;
		video::ITexture* Texture2;
		s32 MaterialType;
	};

	//! The first material entry of that index, else null.
	const SMyMaterialEntry* getMaterialEntryByIndex(u32 index) const;
	//! The buffer of the first mesh-buffer entry of that material index, else null.
	CMeshBuffer<video::S3DVertex2TCoords>* getMeshBufferByMaterialIndex(u32 index) const;
	const core::array<ISceneNode*>& getChildNodes() const { return ChildNodes; }

	//! Embedded textures made by this process so far; each is named after its number.
	static u32 LightMapIndex;

private:
	struct SMeshBufferEntry
	{
		u32 MaterialIndex;
		CMeshBuffer<video::S3DVertex2TCoords>* MeshBuffer;
	};

	//! The embedded texture at the cursor, or null after logging why.
	video::ITexture* readEmbeddedLightmap(CByteCursor& in, c8* name);
	video::ITexture* loadTextureWithoutMipMaps(const core::stringc& name);
	void clearLists();

	ISceneManager* SceneManager;
	io::IFileSystem* FileSystem;
	core::array<SMyMaterialEntry> MaterialEntry;
	core::array<SMeshBufferEntry> MeshBufferEntry;
	core::array<ISceneNode*> ChildNodes;
};

} // namespace scene
} // namespace zad
