#pragma once
// Reader of 3DS scene files (a chunked binary format) into one static mesh of standard-vertex
// buffers, one per material, split further at the 16-bit index range.
#include "CByteCursor.h"
#include "IMeshLoader.h"
#include "SMaterial.h"
#include "zadArray.h"
#include "zadString.h"

namespace zad
{
namespace io
{
class IFileSystem;
}
namespace scene
{
class ISceneManager;
class SMesh;

class C3DSMeshFileLoader : public IMeshLoader
{
public:
	C3DSMeshFileLoader(ISceneManager* manager, io::IFileSystem* fs);
	~C3DSMeshFileLoader() override;

	//! True when ".3ds" or ".3DS" occurs in the name.
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! A new one-frame mesh for the caller, or null when the file is not a 3DS file.
	IAnimatedMesh* createMesh(io::IReadFile* file) override;

private:
	//! A chunk being read: its header and the part of its payload not yet consumed.
	struct ChunkData
	{
		ChunkData() : id(0), length(0) {}
		u16 id;
		s32 length;
		//! The payload after what was consumed, limited to the chunk.
		CByteCursor rest;
	};

	struct SCurrentMaterial
	{
		void clear();

		video::SMaterial material;
		core::stringc name;
		core::stringc fileNames[5];
		f32 strengths[5] = {0, 0, 0, 0, 0};
	};

	struct SMaterialGroup
	{
		core::stringc materialName;
		u16 faceCount = 0;
		core::array<u16> faces;
	};

	//! Reads the next chunk header from the parent; false (parent ends) when the header or the
	//! length does not fit in what the parent has left.
	bool readChunkData(ChunkData& parent, ChunkData& child);

	void readChunk(ChunkData& parent);
	void readMaterialChunk(ChunkData& parent, s32& mapSlot);
	video::SColor readColorChunk(ChunkData& parent, const video::SColor& previous);
	f32 readPercentageChunk(ChunkData& parent, f32 previous);
	void readObjectChunk(ChunkData& parent);
	void readIndices(ChunkData& data);
	//! A counted list of perEntry-float tuples that fills its chunk exactly; false, with the
	//! refusal logged and the list left empty, otherwise.
	bool readFloatTuples(ChunkData& data, core::array<f32>& out, u32 perEntry, u16& count, const c8* refusal);
	void readVertices(ChunkData& data);
	void readTextureCoords(ChunkData& data);
	void readMaterialGroup(ChunkData& data);
	core::stringc readString(ChunkData& data);
	void readFrameChunk(ChunkData& parent);
	void composeObject(const core::stringc& name);
	void loadMaterials();
	video::ITexture* findTexture(const core::stringc& fileName);
	void cleanUp();

	ISceneManager* sceneManager;
	io::IFileSystem* fileSystem;
	core::array<f32> vertices;
	core::array<u16> indices;
	core::array<f32> tCoords;
	u16 vertexCount;
	u16 faceCount;
	u16 tCoordCount;
	core::array<SMaterialGroup> materialGroups;
	SCurrentMaterial currentMaterial;
	core::array<SCurrentMaterial> materials;
	SMesh* mesh;
	core::stringc modelFileName;
	u32 depth;
};

} // namespace scene
} // namespace zad
