#pragma once
// Loads binary OGRE ".mesh" files (serializer versions 1.30 and 1.40, either byte order) with
// their companion ".material" scripts: one mesh buffer per submesh, shared or own geometry,
// the material and texture of each submesh's first pass.
#include "IMeshLoader.h"
#include "SColor.h"
#include "SMaterial.h"
#include "vector3d.h"
#include "zadString.h"

#include <vector>

namespace zad
{
namespace io
{
class IFileSystem;
}
namespace video
{
class IVideoDriver;
}
namespace scene
{
class IMeshBuffer;
class SMesh;

class COgreMeshFileLoader : public IMeshLoader
{
public:
	COgreMeshFileLoader(io::IFileSystem* fileSystem, video::IVideoDriver* driver);
	~COgreMeshFileLoader() override;

	bool isALoadableFileExtension(const c8* fileName) const override;
	//! Null unless the file is an OGRE mesh of version 1.30 or 1.40.
	IAnimatedMesh* createMesh(io::IReadFile* file) override;

	struct ChunkData
	{
		u16 Id = 0;
		u32 Length = 0;
		u32 Read = 0;
	};

	struct OgreVertexElement
	{
		u16 Source = 0;
		u16 Type = 0;
		u16 Semantic = 0;
		//! In floats from the start of a vertex.
		u16 Offset = 0;
		u16 Index = 0;
	};

	struct OgreVertexBuffer
	{
		u16 BindIndex = 0;
		//! In floats.
		u16 VertexSize = 0;
		//! NumVertex x VertexSize floats of the geometry, or empty without a data chunk.
		std::vector<f32> Data;
	};

	struct OgreGeometry
	{
		s32 NumVertex = 0;
		std::vector<OgreVertexElement> Elements;
		std::vector<OgreVertexBuffer> Buffers;
		//! Texture-coordinate elements of this geometry's declaration.
		u32 NumUV = 0;
	};

	struct OgreTextureAlias
	{
		core::stringc Alias;
		core::stringc Texture;
	};

	struct OgreSubMesh
	{
		core::stringc Material;
		bool SharedVertices = false;
		std::vector<s32> Indices;
		OgreGeometry Geometry;
		u16 Operation = 0;
		std::vector<OgreTextureAlias> TextureAliases;
		bool Indices32Bit = false;
	};

	struct OgreMesh
	{
		bool SkeletalAnimation = false;
		OgreGeometry Geometry;
		std::vector<OgreSubMesh> SubMeshes;
		core::vector3df BBoxMinEdge;
		core::vector3df BBoxMaxEdge;
		f32 BBoxRadius = 0.f;
	};

	struct OgrePass
	{
		video::SMaterial Material;
		core::stringc TextureFilename;
		core::stringc TextureAlias;
		core::stringc TextureOption1;
		core::stringc TextureOption2;
		core::stringc TextureOption3;
		bool AmbientVertexColour = false;
		bool DiffuseVertexColour = false;
		bool SpecularVertexColour = false;
		bool EmissiveVertexColour = false;
		bool ColourWrite = true;
		s32 MaxLights = 8;
		f32 PointSize = 1.0f;
		bool PointSprites = false;
		s32 PointSizeMin = 0;
		s32 PointSizeMax = 0;
	};

	struct OgreTechnique
	{
		core::stringc Name;
		std::vector<OgrePass> Passes;
	};

	struct OgreMaterial
	{
		core::stringc Name;
		bool ReceiveShadows = true;
		bool TransparencyCastsShadows = false;
		std::vector<OgreTechnique> Techniques;
	};

	//! Directory part of the model name with its separator, then the texture name; empty
	//! when the model name has no separator.
	core::stringc getTextureFileName(const core::stringc& texture, const core::stringc& model) const;

	//! What the last load read, for inspection.
	const std::vector<OgreMesh>& meshes() const { return Meshes; }
	const std::vector<OgreMaterial>& materials() const { return Materials; }

private:
	// Binary reading over the file's bytes held in memory. Every reader is false once the
	// bytes end; a chunk never reads past its own Length or the file.
	bool readChunk();
	bool readObjectChunk(ChunkData& data, OgreMesh& mesh);
	bool readSubMesh(ChunkData& data, OgreSubMesh& subMesh);
	bool readGeometry(ChunkData& data, OgreGeometry& geometry);
	bool readVertexDeclaration(ChunkData& data, OgreGeometry& geometry);
	bool readVertexBuffer(ChunkData& data, OgreGeometry& geometry);
	bool readChunkData(ChunkData& data);
	bool readString(ChunkData& data, core::stringc& out);
	bool readBool(ChunkData& data, bool& out);
	bool readShort(ChunkData& data, u16& out);
	bool readInt(ChunkData& data, s32& out);
	bool readFloat(ChunkData& data, f32& out);
	bool readVector(ChunkData& data, core::vector3df& out);
	bool readBytes(ChunkData& data, void* out, u32 count);
	//! Passes over the rest of a chunk whose header was read, within its parent and the file.
	void skipChunk(ChunkData& data);
	//! Whether a sub-chunk header just read lies within its parent; if not, the parent ends.
	bool fitsIn(const ChunkData& parent, ChunkData& sub);
	u64 bytesLeft() const { return Cursor < Data.size() ? Data.size() - Cursor : 0; }
	void clearMeshes();

	void composeObject(const OgreMesh& mesh);
	IMeshBuffer* composeMeshBuffer(const std::vector<s32>& indices, const OgreGeometry& geometry);
	IMeshBuffer* composeMeshBufferLightMap(const std::vector<s32>& indices, const OgreGeometry& geometry);
	void composeMeshBufferMaterial(IMeshBuffer* buffer, const core::stringc& materialName);
	void setCurrentlyLoadingPath(io::IReadFile* file);

	// Material scripts, read as text from the script's bytes in memory.
	void loadMaterials(io::IReadFile* file);
	void readTechnique(OgreMaterial& material);
	void readPass(OgreTechnique& technique);
	bool readColor(video::SColor& colour, bool lastOnLine = false);
	void getMaterialToken(core::stringc& token, bool noNewLine = false);

	io::IFileSystem* FileSystem;
	video::IVideoDriver* Driver;
	core::stringc Version;
	bool SwapEndian;
	std::vector<OgreMesh> Meshes;
	core::stringc CurrentlyLoadingFromPath;
	std::vector<OgreMaterial> Materials;
	SMesh* Mesh;
	bool DroppedTriangles;

	std::vector<u8> Data;
	size_t Cursor;
	std::vector<c8> Script;
	size_t ScriptCursor;
};

} // namespace scene
} // namespace zad
