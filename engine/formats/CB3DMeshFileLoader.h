#pragma once
// The loader of chunked ".b3d" model files into skinned meshes: a tree of joints with bind
// transforms and keys, buffers built from the file's vertices and triangles, materials from
// its brushes and textures, and per-vertex joint weights.
#include "IMeshLoader.h"
#include "ISkinnedMesh.h"
#include "S3DVertex.h"
#include "SMaterial.h"
#include "SMeshFileBytes.h"
#include "zadArray.h"
#include "zadString.h"

namespace zad
{
namespace scene
{
class CSkinnedMesh;
class ISceneManager;

//! One open chunk: its tag, its length with the header, and where its header starts.
struct SB3dChunkEntry
{
	c8 name[4];
	u64 length;
	u64 startposition;
};

class CB3DMeshFileLoader : public IMeshLoader
{
public:
	//! The scene manager (not grabbed) gives the driver that fetches textures.
	explicit CB3DMeshFileLoader(ISceneManager* smgr);

	//! True when the name contains ".b3d".
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! A new finalised skinned mesh for the caller, or null with a log line.
	IAnimatedMesh* createMesh(io::IReadFile* file) override;

	//! With returnPath the text up to and including its last '/' or '\\' (empty without one);
	//! else the text after it (the whole text without one).
	static core::stringc stripPathFromString(const core::stringc& text, bool returnPath);

	struct SB3dTexture
	{
		SB3dTexture() : flags(0), blend(0), xPos(0), yPos(0), xScale(0), yScale(0), angle(0) {}
		core::stringc textureName;
		s32 flags;
		s32 blend;
		f32 xPos;
		f32 yPos;
		f32 xScale;
		f32 yScale;
		f32 angle;
	};

	//! A brush. Its textures are indices into the texture list, so texture records read after
	//! it cannot leave it pointing at freed records; -1 is an empty slot.
	struct SB3dMaterial
	{
		SB3dMaterial() : red(1), green(1), blue(1), alpha(1), shininess(0), blend(1), fx(0)
		{
			for (s32& t : textures)
				t = -1;
		}
		video::SMaterial material;
		f32 red;
		f32 green;
		f32 blue;
		f32 alpha;
		f32 shininess;
		s32 blend;
		s32 fx;
		s32 textures[video::MATERIAL_MAX_TEXTURES];
	};

private:
	bool load();
	bool pushChunk(u64 parentEnd);
	u64 chunkEnd() const;
	bool readChunkTEXS();
	bool readChunkBRUS();
	bool readChunkNODE(ISkinnedMesh::SJoint* parent);
	bool readChunkMESH(ISkinnedMesh::SJoint* joint);
	bool readChunkVRTS(ISkinnedMesh::SJoint* joint);
	bool readChunkTRIS(SSkinMeshBuffer* buffer, u32 bufferIndex, s32 firstVertex);
	bool readChunkBONE(ISkinnedMesh::SJoint* joint);
	bool readChunkKEYS(ISkinnedMesh::SJoint* joint);
	bool readChunkANIM();
	bool skipChunk(const c8* message);
	void loadTextures(SB3dMaterial& material);
	const SB3dTexture* textureOf(const SB3dMaterial& material, u32 slot) const;
	void generateNormals(SSkinMeshBuffer* buffer, s32 firstVertex);
	void clearLists();
	bool fail(const c8* message);

	core::array<SB3dChunkEntry> chunkStack;
	core::array<SB3dMaterial> materialList;
	core::array<SB3dTexture> textureList;
	core::array<s32> vertexToBufferIndex;
	core::array<s32> vertexToBufferId;
	core::array<video::S3DVertex2TCoords> baseVertices;
	ISceneManager* sceneManager;
	CSkinnedMesh* mesh;
	io::IReadFile* file;
	SMeshFileBytes data;
	bool normalsInFile;
	bool warnTooManyTextures;
};

} // namespace scene
} // namespace zad
