#pragma once
// The Quake 3 level mesh: reads an "IBSP" version 46 file, the shader scripts its textures name,
// makes its textures and lightmaps, and builds its faces (polygons, triangle meshes and
// biquadratic patches) into 16-bit mesh buffers.
#include "CMeshBuffer.h"
#include "IQ3LevelMesh.h"
#include "SMesh.h"

namespace zad
{
namespace io
{
class IFileSystem;
class IReadFile;
} // namespace io
namespace video
{
class IVideoDriver;
}
namespace scene
{
class ISceneManager;

// File records, read as raw little-endian images.
#pragma pack(push, 1)
struct tBSPLump
{
	u32 Offset;
	u32 Length;
};

struct tBSPHeader
{
	s32 strID;
	s32 version;
};

struct tBSPTexture
{
	c8 strName[64];
	s32 flags;
	s32 contents;
};

struct tBSPShader
{
	c8 strName[64];
	s32 brushIndex;
	s32 unknown;
};

struct tBSPVertex
{
	f32 vPosition[3];
	f32 vTextureCoord[2];
	f32 vLightmapCoord[2];
	f32 vNormal[3];
	u8 color[4];
};

struct tBSPFace
{
	s32 textureID;
	s32 effect;
	s32 type;
	s32 vertexIndex;
	s32 numOfVerts;
	s32 meshVertIndex;
	s32 numMeshVerts;
	s32 lightmapID;
	s32 lMapCorner[2];
	s32 lMapSize[2];
	f32 vLMapPos[3];
	f32 vLMapVecs[2][3];
	f32 vNormal[3];
	s32 size[2];
};

struct tBSPLightmap
{
	u8 imageBits[128][128][3];
};
#pragma pack(pop)

static_assert(sizeof(tBSPTexture) == 72, "texture record");
static_assert(sizeof(tBSPShader) == 72, "shader record");
static_assert(sizeof(tBSPVertex) == 44, "vertex record");
static_assert(sizeof(tBSPFace) == 104, "face record");
static_assert(sizeof(tBSPLightmap) == 49152, "lightmap record");

enum E_BSP_LUMP
{
	kEntities = 0,
	kTextures,
	kPlanes,
	kNodes,
	kLeafs,
	kLeafFaces,
	kLeafBrushes,
	kModels,
	kBrushes,
	kBrushSides,
	kVertices,
	kMeshVerts,
	kShaders,
	kFaces,
	kLightmaps,
	kLightVolumes,
	kVisData,
	kMaxLumps
};

enum E_BSP_FACE_TYPE
{
	BSP_MESH_TYPE_POLYGON = 1,
	BSP_MESH_TYPE_PATCH = 2,
	BSP_MESH_TYPE_MESH = 3,
	BSP_MESH_TYPE_BILLBOARD = 4
};

class CQ3LevelMesh : public IQ3LevelMesh
{
public:
	CQ3LevelMesh(io::IFileSystem* fs, ISceneManager* smgr);
	~CQ3LevelMesh() override;

	//! Reads and builds a level; false (logged) for a null file, a wrong header or a lump that
	//! lies outside the file.
	bool loadFile(io::IReadFile* file);

	u32 getFrameCount() const override { return 1; }
	//! Mesh 0, 1 or 2 without a reference; null for other frames.
	IMesh* getMesh(s32 frame, s32 detailLevel = 255, s32 startFrameLoop = -1, s32 endFrameLoop = -1) override;
	E_ANIMATED_MESH_TYPE getMeshType() const override { return Q3_LEVEL_MESH_TYPE; }
	void releaseMesh(s32 index) override;
	const quake3::SShader* getShader(const c8* name, bool fileLoad = true) override;
	const quake3::SShader* getShader(u32 index) const override;
	core::array<quake3::SShader>& getEntityList() override;

	// The geometry is reached through getMesh only.
	u32 getMeshBufferCount() const override { return 0; }
	IMeshBuffer* getMeshBuffer(u32) const override { return nullptr; }
	IMeshBuffer* getMeshBuffer(const video::SMaterial&) const override { return nullptr; }
	//! Mesh 0's box; the empty box on a mesh without geometry.
	const core::aabbox3df& getBoundingBox() const override;
	void setBoundingBox(const core::aabbox3df& box) override;
	void setMaterialFlag(video::E_MATERIAL_FLAG, bool) override {}
	virtual void setHardwareMappingHint(E_HARDWARE_MAPPING) {}
	virtual void setDirty() {}

	// Script parsing; public so that the parser can be driven on its own.
	typedef void (CQ3LevelMesh::*ParserCallback)(quake3::SVarGroupList*& groupList);
	void parser_parse(const void* data, u32 size, ParserCallback callback);
	void scriptcallback_shader(quake3::SVarGroupList*& groupList);
	void scriptcallback_entity(quake3::SVarGroupList*& groupList);
	void InitShader();
	void ReleaseEntity();
	bool ReleaseShader();

	//! The evaluation vertex of patches, in double precision.
	struct S3DVertex2TCoords_64
	{
		S3DVertex2TCoords_64();
		S3DVertex2TCoords_64 getInterpolated_quadratic(const S3DVertex2TCoords_64& v2, const S3DVertex2TCoords_64& v3,
														f64 d) const;
		void copyto(video::S3DVertex2TCoords& dest) const;

		f64 Pos[3];
		f64 Normal[3];
		f32 Color[4];
		f64 TCoords[2];
		f64 TCoords2[2];
	};

	struct STexShader
	{
		STexShader() : Texture(nullptr), ShaderID(-1) {}
		video::ITexture* Texture;
		s32 ShaderID;
	};

	//! The render material of a face; the face's shader index with flag bits 16 and 17.
	s32 setShaderMaterial(video::SMaterial& material, const tBSPFace& face) const;
	//! Appends the tesselated patch of a face.
	void createCurvedSurface2(SMeshBufferLightMap* buffer, s32 faceIndex, s32 patchTesselation, s32 storevertexcolor);
	//! The fixed-step builder of constructMesh: 3 x 3 cells of four vertices per sub-patch.
	void createCurvedSurface(SMeshBufferLightMap* buffer, s32 faceIndex);
	//! The control points as a flat grid.
	void createCurvedSurface3(SMeshBufferLightMap* buffer, s32 faceIndex, s32 patchTesselation, s32 storevertexcolor);
	//! The older single-grid builder: every face into its texture and lightmap buffer of mesh
	//! 0, triangles with vertices of their own; textures from loadTextures(). Returns 0.
	s32 constructMesh();
	//! Textures and lightmaps of the older layout, set straight on the mesh-0 grid.
	void loadTextures();
	void copy(S3DVertex2TCoords_64& dest, const tBSPVertex& source, s32 vertexcolor) const;
	void copy(video::S3DVertex2TCoords& dest, const tBSPVertex& source, s32 vertexcolor) const;

	// Read-only views for tests and tools.
	s32 getTextureCount() const { return NumTextures; }
	s32 getLightmapCount() const { return NumLightMaps; }
	s32 getVertexRecordCount() const { return NumVertices; }
	s32 getFaceCount() const { return NumFaces; }
	const tBSPFace* getFaces() const { return Faces; }
	const core::array<STexShader>& getTexShaders() const { return Tex; }
	const core::array<video::ITexture*>& getLightmaps() const { return Lightmap; }
	//! Writable, for tools that assign textures and shader ids themselves.
	core::array<STexShader>& getTexShaders() { return Tex; }
	core::array<video::ITexture*>& getLightmaps() { return Lightmap; }
	const core::array<quake3::SShader>& getShaderList() const { return Shader; }

private:
	struct SBezier
	{
		SBezier() : Patch(nullptr) {}
		void tesselate(s32 level);

		SMeshBufferLightMap* Patch;
		S3DVertex2TCoords_64 Control[9];
		core::array<S3DVertex2TCoords_64> Column[3];
	};

	bool lumpInsideFile(const tBSPLump& lump, s64 fileSize) const;
	template <class T>
	void loadRecords(const tBSPLump& lump, io::IReadFile* file, T*& records, s32& count);
	void loadShaders(const tBSPLump& lump, io::IReadFile* file);
	void loadEntities(const tBSPLump& lump, io::IReadFile* file);
	void loadTextures2();
	void constructMesh2();
	void cleanMeshes();
	void calcBoundingBoxes();
	//! Whether the face's texture, vertex, mesh-vertex and patch ranges lie inside the records.
	bool faceIsSound(const tBSPFace& face) const;
	//! Vertices the face adds to its buffer.
	u64 faceVertexCount(const tBSPFace& face) const;
	void addFaceGeometry(SMeshBufferLightMap* buffer, s32 faceIndex, s32 takeVertexColor);
	SMeshBufferLightMap* shaderBuffer(const video::SMaterial& material, u64 addedVertices);
	void parser_nextToken();

	core::array<STexShader> Tex;
	core::array<video::ITexture*> Lightmap;
	SBezier Bezier;
	s32 PatchTesselation;

	tBSPLump Lumps[kMaxLumps];
	tBSPTexture* Textures;
	s32 NumTextures;
	tBSPLightmap* LightMaps;
	s32 NumLightMaps;
	tBSPVertex* Vertices;
	s32 NumVertices;
	tBSPFace* Faces;
	s32 NumFaces;
	s32* MeshVerts;
	s32 NumMeshVerts;

	SMesh* Mesh[3];
	video::IVideoDriver* Driver;
	core::stringc LevelName;
	io::IFileSystem* FileSystem;
	ISceneManager* SceneManager;

	// Script parser state.
	const c8* ParserSource;
	u32 ParserSize;
	u32 ParserIndex;
	core::stringc Token;
	s32 TokenKind;

	core::array<quake3::SShader> Entity;
	core::array<quake3::SShader> Shader;
	core::array<core::stringc> ShaderFile;
};

} // namespace scene
} // namespace zad
