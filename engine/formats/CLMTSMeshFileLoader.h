#pragma once
// Reader of LMTS files (light-mapped triangles in subsets, with texture and light-map names)
// into one static mesh of light-mapped buffers, one per subset.
#include "IMeshLoader.h"
#include "zadArray.h"

namespace zad
{
namespace io
{
class IFileSystem;
class IAttributes;
} // namespace io
namespace video
{
class IVideoDriver;
}
namespace scene
{
class SMesh;

class CLMTSMeshFileLoader : public IMeshLoader
{
public:
	CLMTSMeshFileLoader(io::IFileSystem* fs, video::IVideoDriver* driver, io::IAttributes* parameters);
	~CLMTSMeshFileLoader() override;

	//! True when the name contains ".lmts".
	bool isALoadableFileExtension(const c8* fileName) const override;
	IAnimatedMesh* createMesh(io::IReadFile* file) override;

	struct SLMTSHeader
	{
		u32 MagicID = 0;
		u32 Version = 0;
		u32 HeaderSize = 0;
		u16 TextureCount = 0;
		u16 SubsetCount = 0;
		u32 TriangleCount = 0;
		u16 SubsetSize = 0;
		u16 VertexSize = 0;
	};

	//! The header of the last file read.
	const SLMTSHeader& getHeader() const { return Header; }

private:
	struct SLMTSTextureEntry
	{
		c8 Filename[256];
		u16 Flags;
	};
	struct SLMTSSubsetEntry
	{
		u32 Offset;
		u32 Count;
		u16 TextID1;
		u16 TextID2;
	};
	struct SLMTSVertex
	{
		f32 Position[3];
		f32 TexCoord1[2];
		f32 TexCoord2[2];
	};
	struct SLMTSTriangle
	{
		SLMTSVertex Vertices[3];
	};

	void constructMesh(SMesh* mesh);
	void loadTextures(SMesh* mesh, u32 textureCount, u32 lightmapCount, const core::array<u32>& kindIndices);
	void cleanup();

	io::IFileSystem* FileSystem;
	video::IVideoDriver* Driver;
	io::IAttributes* Parameters;
	SLMTSHeader Header;
	core::array<SLMTSTextureEntry> Textures;
	core::array<SLMTSSubsetEntry> Subsets;
	core::array<SLMTSTriangle> Triangles;
};

} // namespace scene
} // namespace zad
