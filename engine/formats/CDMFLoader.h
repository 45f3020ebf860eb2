#pragma once
// Reader of DeleD map files (a text format of lines and ";" fields) into one static mesh of
// light-mapped buffers, one per material; it also sets the scene's ambient light.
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
namespace scene
{
class ISceneManager;

//! Lines of the file, or fields of a line.
class StringList : public core::array<core::stringc>
{
public:
	void Add(const core::stringc& text) { push_back(text); }
};

struct dmfHeader
{
	core::stringc name;
	f32 dmfVersion = 0.0f;
	video::SColor dmfAmbient;
	f32 dmfShadow = 0.0f;
	s32 numObjects = 0;
	s32 numMaterials = 0;
	s32 numVertices = 0;
	s32 numFaces = 0;
	s32 numLights = 0;
	s32 numWatVertices = 0;
	s32 numWatFaces = 0;
};

struct dmfMaterial
{
	s32 materialID = 0;
	s32 textureLayers = 0;
	s32 textureFlag = 0;
	s32 lightmapFlag = 0;
	s32 textureBlend = 0;
	core::stringc textureName;
	core::stringc lightmapName;
};

struct dmfVert
{
	f32 pos[3] = {0, 0, 0};
	f32 tc[2] = {0, 0};
	f32 lc[2] = {0, 0};
};

struct dmfFace
{
	s32 firstVert = 0;
	s32 numVerts = 0;
	s32 materialID = 0;
};

struct dmfLight
{
	f32 pos[3] = {0, 0, 0};
	video::SColorf diffuseColor;
	video::SColorf specularColor;
	f32 radius = 0.0f;
};

struct dmfWaterPlane
{
	s32 waterID = 0;
	s32 numFaces = 0;
	s32 firstFace = 0;
	s32 tileNum[2] = {0, 0};
	f32 waveHeight = 0.0f;
	f32 waveSpeed = 0.0f;
	f32 waveLength = 0.0f;
};

//! Pieces of the text at each occurrence of the divider's first character, each trimmed.
StringList SubdivideString(const core::stringc& text, const core::stringc& divider);
//! Up to eight hexadecimal digits as "%x" reads them.
u32 axtoi(const c8* text);

//! Fills the header; false when line 0 or the version refuses the file, or when the counts
//! and indices of the file point past its lines, materials or vertex lines.
bool GetDMFHeader(const StringList& lines, dmfHeader& header);
bool GetDMFMaterials(const StringList& lines, core::array<dmfMaterial>& materials, s32 materialCount,
					 bool keepLightmapDirectories);
//! The arrays come sized from a header that GetDMFHeader accepted.
bool GetDMFVerticesFaces(const StringList& lines, core::array<dmfVert>& vertices, core::array<dmfFace>& faces);
bool GetDMFLights(const StringList& lines, core::array<dmfLight>& lights);
bool GetDMFWaterPlanes(const StringList& lines, dmfWaterPlane& plane, core::array<dmfVert>& vertices,
					   core::array<dmfFace>& faces);
bool GetDMFWaterMaterials(const StringList& lines, core::array<dmfMaterial>& materials, s32 materialCount);

class CDMFLoader : public IMeshLoader
{
public:
	CDMFLoader(ISceneManager* manager, io::IFileSystem* fs);

	//! True when the name contains ".dmf".
	bool isALoadableFileExtension(const c8* fileName) const override;
	IAnimatedMesh* createMesh(io::IReadFile* file) override;

private:
	ISceneManager* SceneMgr;
	io::IFileSystem* FileSystem;
};

} // namespace scene
} // namespace zad
