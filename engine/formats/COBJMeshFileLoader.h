#pragma once
// The scene manager's loader of Wavefront geometry (".obj") with its material libraries: one
// mesh buffer per material and group, positions and normals mirrored in x, v flipped.
#include "CMeshBuffer.h"
#include "IMeshLoader.h"
#include "zadString.h"

#include <unordered_map>

namespace zad
{
namespace io
{
class IFileSystem;
}
namespace scene
{
class ISceneManager;

class COBJMeshFileLoader : public IMeshLoader
{
public:
	COBJMeshFileLoader(ISceneManager* smgr, io::IFileSystem* fs);
	~COBJMeshFileLoader() override;

	//! A plain substring test for ".obj".
	bool isALoadableFileExtension(const c8* fileName) const override;
	//! A static mesh of one frame, or null for an empty file or one without triangles.
	IAnimatedMesh* createMesh(io::IReadFile* file) override;

	// Text scanners: each works from a position to the end of the text and reads nothing at or
	// past the end.
	const c8* goFirstWord(const c8* buf, const c8* bufEnd, bool acrossNewlines = true);
	const c8* goNextWord(const c8* buf, const c8* bufEnd, bool acrossNewlines = true);
	const c8* goNextLine(const c8* buf, const c8* bufEnd);
	u32 copyWord(c8* outBuf, const c8* inBuf, u32 outBufLength, const c8* bufEnd);
	core::stringc copyLine(const c8* inBuf, const c8* bufEnd);
	const c8* goAndCopyNextWord(c8* outBuf, const c8* inBuf, u32 outBufLength, const c8* bufEnd);
	const c8* readBool(const c8* bufPtr, bool& tf, const c8* bufEnd);
	const c8* readVec2(const c8* bufPtr, core::vector2df& vec, const c8* bufEnd);
	const c8* readVec3(const c8* bufPtr, core::vector3df& vec, const c8* bufEnd);
	const c8* readColor(const c8* bufPtr, video::SColor& color, const c8* bufEnd);
	//! Position, texture and normal index of one corner, 0-based, -1 where absent; false when a
	//! component's text is too long to be a number of the file.
	bool retrieveVertexIndices(const c8* vertexData, s32* idx, const c8* bufEnd, u32 vbsize, u32 vtsize, u32 vnsize);

	//! Vertices are shared within a material when they are equal in every component.
	struct SVertexKey
	{
		bool operator==(const SVertexKey& other) const;
		video::S3DVertex Vertex;
	};
	struct SVertexKeyHash
	{
		size_t operator()(const SVertexKey& key) const;
	};

	struct SObjMtl
	{
		SObjMtl();
		//! A copy with its own, empty buffer and the same material.
		explicit SObjMtl(const SObjMtl& other);
		~SObjMtl();

		std::unordered_map<SVertexKey, s32, SVertexKeyHash> VertexLookup;
		CMeshBuffer<video::S3DVertex>* MeshBuffer;
		core::stringc Name;
		core::stringc GroupName;
		f32 BumpAmount;
		u8 IlluminationModel;
		bool NeedsNormals;
		//! The record that goes on once this one's buffer holds 65,536 vertices.
		SObjMtl* Continuation;

	private:
		SObjMtl& operator=(const SObjMtl&);
	};

private:
	void readMTL(const c8* fileName, const core::stringc& relPath);
	const c8* readTextures(const c8* bufPtr, const c8* bufEnd, SObjMtl* currMaterial, const core::stringc& relPath);
	SObjMtl* findMtl(const core::stringc& mtlName, const core::stringc& grpName);
	void cleanUp();
	//! The record whose buffer takes `added` more vertices: a full one continues in a copy.
	SObjMtl* withRoomFor(SObjMtl* material, u32 added);

	ISceneManager* SceneManager;
	io::IFileSystem* FileSystem;
	core::array<SObjMtl*> Materials;
};

//! Registers the loader (ESML_OBJ) with the scene manager's stock kinds.
void registerOBJStockKinds();

} // namespace scene
} // namespace zad
