/*
 * Loads a version-46 Quake 3 BSP level into three meshes. loadFile checks the header and lump
 * directory, copies the texture, lightmap, vertex, face and mesh-vertex lumps into arrays and
 * registers the shader records. It then runs loadTextures2 to build Lightmap and Tex,
 * constructMesh2 to sort faces into buffers, cleanMeshes and calcBoundingBoxes, in that order:
 * setShaderMaterial indexes Tex and Lightmap while faces are placed. Plain faces fill mesh 0 in a
 * grid keyed by lightmap and texture, and shader faces and billboards fill mesh 1; a buffer is
 * split before it would pass the 16-bit vertex limit. constructMesh, loadTextures and the other
 * curved-surface builders form an older single-grid path, in which loadTextures needs
 * constructMesh's grid first.
 */
#include "CQ3LevelMesh.h"

#include "IFileSystem.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "IImage.h"
#include "IVideoDriver.h"
#include "os.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace zad
{
namespace scene
{

using namespace quake3;

namespace
{
const s32 kBspMagic = 0x50534249; // "IBSP"
const s32 kBspVersion = 46;
// A buffer of more vertices would wrap its 16-bit indices.
const u64 kMaxBufferVertices = MAX_MESH_BUFFER_VERTICES;

//! The box of a mesh without geometry.
const core::aabbox3df kEmptyBox(0, 0, 0, 0, 0, 0);

// Frees an array made by loadRecords and nulls the pointer, so a second call does nothing.
template <class T>
void freeRecords(T*& records)
{
	delete[] records;
	records = nullptr;
}

// Snaps to the nearest whole unit, halves going up: 2.5 gives 3 and -2.5 gives -2.
f32 roundHalfUp(f32 value) { return std::floor(value + 0.5f); }
} // namespace

// Driver is taken from the scene manager, and both it and the file system get a reference here
// that the destructor drops.
CQ3LevelMesh::CQ3LevelMesh(io::IFileSystem* fs, ISceneManager* smgr)
	: PatchTesselation(8), Textures(nullptr), NumTextures(0), LightMaps(nullptr), NumLightMaps(0), Vertices(nullptr),
	  NumVertices(0), Faces(nullptr), NumFaces(0), MeshVerts(nullptr), NumMeshVerts(0), Driver(nullptr),
	  FileSystem(fs), SceneManager(smgr), ParserSource(nullptr), ParserSize(0), ParserIndex(0), TokenKind(0)
{
	// Starts the lump directory at zero before any file is read.
	std::memset(Lumps, 0, sizeof(Lumps));
	Mesh[0] = Mesh[1] = Mesh[2] = nullptr;
	if (SceneManager)
		Driver = SceneManager->getVideoDriver();
	if (Driver)
		Driver->addReference();
	if (FileSystem)
		FileSystem->addReference();
	InitShader();
}

CQ3LevelMesh::~CQ3LevelMesh()
{
	freeRecords(Textures);
	freeRecords(LightMaps);
	freeRecords(Vertices);
	freeRecords(Faces);
	freeRecords(MeshVerts);
	if (Driver)
		Driver->drop();
	if (FileSystem)
		FileSystem->drop();
	for (u32 i = 0; i < 3; ++i)
		if (Mesh[i])
			Mesh[i]->drop();
	ReleaseShader();
	ReleaseEntity();
}

// Frame picks one of the three meshes; any other frame gives null.
IMesh* CQ3LevelMesh::getMesh(s32 frame, s32, s32, s32)
{
	return frame >= 0 && frame < 3 ? Mesh[frame] : nullptr;
}

void CQ3LevelMesh::releaseMesh(s32 index)
{
	if (index < 0 || index > 2 || !Mesh[index])
		return;
	Mesh[index]->drop();
	Mesh[index] = nullptr;
}

// Mesh 0's box, or the zero box before a load has made mesh 0.
const core::aabbox3df& CQ3LevelMesh::getBoundingBox() const
{
	return Mesh[0] ? Mesh[0]->getBoundingBox() : kEmptyBox;
}

void CQ3LevelMesh::setBoundingBox(const core::aabbox3df& box)
{
	if (Mesh[0])
		Mesh[0]->setBoundingBox(box);
}

// ---------------------------------------------------------------------------------------------
// The file

bool CQ3LevelMesh::lumpInsideFile(const tBSPLump& lump, s64 fileSize) const
{
	// Offset and length are widened to 64 bits so their sum cannot wrap. For example, offset 1000
	// with length 200 fails for a 1100-byte file.
	return static_cast<s64>(lump.Offset) + static_cast<s64>(lump.Length) <= fileSize;
}

bool CQ3LevelMesh::loadFile(io::IReadFile* file)
{
	if (!file)
		return false;
	LevelName = file->getFileName();

	tBSPHeader header;
	// The read, the magic and the version are checked together. Any failure logs and returns
	// before a mesh is made.
	if (file->read(&header, sizeof(header)) != static_cast<s32>(sizeof(header)) || header.strID != kBspMagic ||
		header.version != kBspVersion)
	{
		os::Printer::log("Could not load .bsp file, unknown header.", file->getFileName(), ELL_ERROR);
		return false;
	}
	if (file->read(Lumps, sizeof(Lumps)) != static_cast<s32>(sizeof(Lumps)))
	{
		os::Printer::log("Could not load .bsp file, lump directory cut short.", file->getFileName(), ELL_ERROR);
		return false;
	}
	// A lump past the end would leave its records partly unread.
	const E_BSP_LUMP used[] = {kEntities, kTextures, kVertices, kMeshVerts, kShaders, kFaces, kLightmaps};
	// Only the lumps this loader reads are checked; the others may lie anywhere.
	for (E_BSP_LUMP lump : used)
	{
		if (!lumpInsideFile(Lumps[lump], file->getSize()))
		{
			os::Printer::log("Could not load .bsp file, a lump lies past the end of the file.", file->getFileName(),
							 ELL_ERROR);
			return false;
		}
	}

	// Meshes are created only after every check has passed.
	for (u32 i = 0; i < 3; ++i)
		Mesh[i] = new SMesh();
	ReleaseEntity();

	// Each lump read seeks to its own offset, so the order of these reads does not affect what
	// each one reads.
	loadRecords(Lumps[kTextures], file, Textures, NumTextures);
	for (s32 i = 0; i < NumTextures; ++i)
	{
		// The 64-byte name field need not be terminated in the file, so its last byte is forced to
		// 0 before use.
		Textures[i].strName[63] = 0;
		os::Printer::log("Loaded texture", Textures[i].strName, ELL_INFORMATION);
	}
	loadRecords(Lumps[kLightmaps], file, LightMaps, NumLightMaps);
	loadRecords(Lumps[kVertices], file, Vertices, NumVertices);
	loadRecords(Lumps[kFaces], file, Faces, NumFaces);
	loadEntities(Lumps[kEntities], file);
	loadRecords(Lumps[kMeshVerts], file, MeshVerts, NumMeshVerts);
	loadShaders(Lumps[kShaders], file);

	PatchTesselation = 8;
	loadTextures2();
	constructMesh2();
	cleanMeshes();
	calcBoundingBoxes();
	return true;
}

// Allocates Length / sizeof(T) records, rounding down, and zeroes them before reading, so a short
// read leaves zeroed records. For example, a 1000-byte lump of 12-byte records gives 83 records
// and a 996-byte read. A zero length gives a count of 0.
template <class T>
void CQ3LevelMesh::loadRecords(const tBSPLump& lump, io::IReadFile* file, T*& records, s32& count)
{
	const u32 n = lump.Length / sizeof(T);
	count = static_cast<s32>(n);
	records = new T[n];
	const u64 bytes = static_cast<u64>(n) * sizeof(T);
	if (bytes != 0)
		std::memset(static_cast<void*>(records), 0, bytes);
	file->seek(static_cast<s32>(lump.Offset));
	file->read(records, static_cast<u32>(bytes));
}

// Registers each shader record's name in file order, terminating the name the same way as the
// texture names.
void CQ3LevelMesh::loadShaders(const tBSPLump& lump, io::IReadFile* file)
{
	file->seek(static_cast<s32>(lump.Offset));
	const u32 count = lump.Length / sizeof(tBSPShader);
	for (u32 i = 0; i < count; ++i)
	{
		tBSPShader record;
		std::memset(&record, 0, sizeof(record));
		file->read(&record, sizeof(record));
		record.strName[63] = 0;
		getShader(record.strName, true);
	}
}

// ---------------------------------------------------------------------------------------------
// Textures and lightmaps

void CQ3LevelMesh::loadTextures2()
{
	// Without a driver, Lightmap and Tex are left as they were and faces get no textures.
	if (!Driver)
		return;

	Lightmap.clear();
	// One slot beyond the lightmaps is reserved for the null entry pushed after the loop.
	Lightmap.reallocate(static_cast<u32>(NumLightMaps) + 1);
	for (s32 i = 0; i < NumLightMaps; ++i)
	{
		// The number always fits: a long level name is cut instead.
		c8 suffix[32];
		std::snprintf(suffix, sizeof(suffix), ".lightmap.%d", i);
		c8 name[256];
		// Room left for the level name. For example, the 11-character suffix ".lightmap.3" leaves
		// 244 characters.
		const s32 room = static_cast<s32>(sizeof(name) - 1 - std::strlen(suffix));
		std::snprintf(name, sizeof(name), "%.*s%s", room, LevelName.c_str(), suffix);

		// Each lightmap record's imageBits become a 128 x 128 R8G8B8 image. A failed image still
		// pushes null, so indices keep matching lightmap ids.
		video::IImage* image = Driver->createImageFromData(video::ECF_R8G8B8, core::dimension2d<s32>(128, 128),
														   LightMaps[i].imageBits, true, false);
		video::ITexture* texture = nullptr;
		if (image)
		{
			texture = Driver->addTexture(name, image);
			image->drop();
		}
		Lightmap.push_back(texture);
	}
	Lightmap.push_back(nullptr);

	Tex.clear();
	Tex.reallocate(static_cast<u32>(NumTextures) + 1);

	// Every script the texture names lead to is read first, in texture order: that order gives
	// the shader ids.
	for (s32 t = 0; t < NumTextures; ++t)
		getShader(Textures[t].strName, false);

	core::array<video::ITexture*> found;
	for (s32 t = 0; t < NumTextures; ++t)
	{
		STexShader entry;
		core::stringc list;
		const SShader* shader = getShader(Textures[t].strName, false);
		if (shader)
		{
			entry.ShaderID = shader->ID;
			// Group 2 is taken as the first stage. Its map, stripped of its extension, is used
			// when it equals the texture name; a $lightmap stage sends the lookup to group 3's map
			// instead.
			if (shader->GroupList->Groups.size() > 2)
			{
				const core::stringc& map = shader->GroupList->Groups[2].getContent("map");
				const s32 dot = map.findLast('.');
				const core::stringc stageMap = dot < 0 ? map : map.subString(0, dot);
				if (std::strcmp(stageMap.c_str(), Textures[t].strName) == 0)
					list = stageMap;
				else if (stageMap == "$lightmap" && shader->GroupList->Groups.size() > 3)
					list = shader->GroupList->Groups[3].getContent("map");
			}
		}
		else
			list = Textures[t].strName;

		u32 pos = 0;
		getTextures(found, list, pos, FileSystem, Driver);
		// Only the first texture getTextures found is kept.
		entry.Texture = found.empty() ? nullptr : found[0];
		// Only a texture without a shader is warned about.
		if (!entry.Texture && !shader)
			os::Printer::log("Q3: no texture for", Textures[t].strName, ELL_WARNING);
		Tex.push_back(entry);
	}
	// A trailing empty entry, matching the null lightmap above.
	Tex.push_back(STexShader());
}

// ---------------------------------------------------------------------------------------------
// Face materials

s32 CQ3LevelMesh::setShaderMaterial(video::SMaterial& material, const tBSPFace& face) const
{
	material.setMaterialType(video::EMT_SOLID);
	material.setFlag(video::EMF_WIREFRAME, false);
	material.setFlag(video::EMF_LIGHTING, false);
	material.setFlag(video::EMF_BACK_FACE_CULLING, true);
	// All four texture slots are cleared because constructMesh2 passes the same material object
	// for every face.
	for (u32 i = 0; i < 4; ++i)
		material.setTexture(i, nullptr);
	material.setFlag(video::EMF_ZBUFFER, true);
	material.setZBufferFunc(video::ECFN_LESSEQUAL);
	material.setFlag(video::EMF_ZWRITE_ENABLE, true);
	material.setMaterialTypeParam(0.0f);

	s32 shaderState = -1;
	if (face.textureID >= 0 && static_cast<u32>(face.textureID) < Tex.size())
	{
		material.setTexture(0, Tex[static_cast<u32>(face.textureID)].Texture);
		shaderState = Tex[static_cast<u32>(face.textureID)].ShaderID;
	}
	// A valid lightmap switches the type to EMT_LIGHTMAP_M4; lightmapID -1 never passes this test.
	if (face.lightmapID >= 0 && static_cast<u32>(face.lightmapID) < Lightmap.size())
	{
		material.setTexture(1, Lightmap[static_cast<u32>(face.lightmapID)]);
		material.setMaterialType(video::EMT_LIGHTMAP_M4);
	}
	material.setMaterialTypeParam2(static_cast<f32>(shaderState));

	const SShader* shader = getShader(static_cast<u32>(shaderState));
	// A face without a shader keeps only its texture, its lightmap and the defaults.
	if (!shader)
		return shaderState;

	const core::array<SVarGroup>& groups = shader->GroupList->Groups;
	if (groups.size() > 1)
	{
		const SVarGroup& general = groups[1];
		material.setFlag(video::EMF_BACK_FACE_CULLING, isDisabled(general.getContent("cull")));
		// surfaceparm nolightmap removes the lightmap and returns the material to solid.
		if (general.hasVariable("surfaceparm", "nolightmap"))
		{
			material.setMaterialType(video::EMT_SOLID);
			material.setTexture(1, nullptr);
		}
	}
	// Groups 2 and 3, when present, each set the type and parameter, so the later group's blend
	// wins. Within a group, alphafunc is applied after blendfunc.
	for (u32 g = 2; g <= 3 && g < groups.size(); ++g)
	{
		const SVarGroup& stage = groups[g];
		if (stage.getIndex("depthwrite") >= 0)
			material.setFlag(video::EMF_ZWRITE_ENABLE, true);
		SBlendFunc blend;
		getBlendFunc(stage.getContent("blendfunc"), blend);
		getBlendFunc(stage.getContent("alphafunc"), blend);
		material.setMaterialType(blend.Type);
		material.setMaterialTypeParam(blend.Param);
		if (blend.Type == 0)
			shaderState |= 0x20000;
	}
	// Shaders of at most four groups set bit 0x10000 in the result.
	if (groups.size() <= 4)
		shaderState |= 0x10000;
	material.setMaterialTypeParam2(static_cast<f32>(shaderState));
	return shaderState;
}

// ---------------------------------------------------------------------------------------------
// Geometry

void CQ3LevelMesh::copy(video::S3DVertex2TCoords& dest, const tBSPVertex& source, s32 vertexcolor) const
{
	// The file's Y and Z axes are swapped into the engine's, and positions are rounded to whole
	// units.
	dest.Pos.X = roundHalfUp(source.vPosition[0]);
	dest.Pos.Y = roundHalfUp(source.vPosition[2]);
	dest.Pos.Z = roundHalfUp(source.vPosition[1]);

	dest.Normal.X = source.vNormal[0];
	dest.Normal.Y = source.vNormal[2];
	dest.Normal.Z = source.vNormal[1];
	const f32 lengthSq = dest.Normal.X * dest.Normal.X + dest.Normal.Y * dest.Normal.Y + dest.Normal.Z * dest.Normal.Z;
	// A zero normal is left as it is rather than divided by zero.
	if (lengthSq != 0.0f)
	{
		const f32 inv = 1.0f / std::sqrt(lengthSq);
		dest.Normal.X *= inv;
		dest.Normal.Y *= inv;
		dest.Normal.Z *= inv;
	}

	dest.TCoords.X = source.vTextureCoord[0];
	dest.TCoords.Y = source.vTextureCoord[1];
	dest.TCoords2.X = source.vLightmapCoord[0];
	dest.TCoords2.Y = source.vLightmapCoord[1];

	// Colour bytes are scaled by 4 and capped at 255: byte 40 gives 160 and byte 70 gives 255.
	// Without vertex colour the vertex is opaque white.
	if (vertexcolor)
	{
		auto scaled = [](u8 c) -> u32 { return c * 4u > 255u ? 255u : c * 4u; };
		dest.Color.setRed(scaled(source.color[0]));
		dest.Color.setGreen(scaled(source.color[1]));
		dest.Color.setBlue(scaled(source.color[2]));
		dest.Color.setAlpha(scaled(source.color[3]));
	}
	else
		dest.Color = video::SColor(255, 255, 255, 255);
}

// Checks that each range the face names lies inside the loaded arrays, summing in 64 bits so that
// large counts cannot wrap. Texture -1 is accepted, and a billboard needs nothing further.
bool CQ3LevelMesh::faceIsSound(const tBSPFace& face) const
{
	if (face.textureID < -1 || face.textureID >= NumTextures)
		return false;
	if (face.type == BSP_MESH_TYPE_BILLBOARD)
		return true;
	const s64 vertexEnd = static_cast<s64>(face.vertexIndex) + face.numOfVerts;
	if (face.vertexIndex < 0 || face.numOfVerts < 0 || vertexEnd > NumVertices)
		return false;
	if (face.type == BSP_MESH_TYPE_PATCH)
	{
		const s32 w = face.size[0];
		const s32 h = face.size[1];
		// A patch needs at least 3 x 3 control points, and its whole w*h grid must fit. For
		// example, a 5 x 3 patch at vertexIndex 10 needs NumVertices of at least 25.
		return w >= 3 && h >= 3 && static_cast<s64>(face.vertexIndex) + static_cast<s64>(w) * h <= NumVertices;
	}
	const s64 meshEnd = static_cast<s64>(face.meshVertIndex) + face.numMeshVerts;
	// Mesh vertices come in whole triangles, hence the multiple of three.
	if (face.meshVertIndex < 0 || face.numMeshVerts < 0 || meshEnd > NumMeshVerts || face.numMeshVerts % 3 != 0)
		return false;
	// Each mesh vertex names one of the face's own vertices.
	for (s32 k = 0; k < face.numMeshVerts; ++k)
	{
		// Offsets are relative to vertexIndex, so each must be below numOfVerts.
		const s32 offset = MeshVerts[face.meshVertIndex + k];
		if (offset < 0 || offset >= face.numOfVerts)
			return false;
	}
	return true;
}

// Counts the vertices a face will add, so that a buffer with room can be chosen before building. A
// patch makes ((w-1)/2)*((h-1)/2) sub-patches of (PatchTesselation+1)^2 vertices: 5 x 3 at level 8
// gives 2*1*81 = 162. Billboards add 0.
u64 CQ3LevelMesh::faceVertexCount(const tBSPFace& face) const
{
	switch (face.type)
	{
	case BSP_MESH_TYPE_POLYGON:
	case BSP_MESH_TYPE_MESH:
		return static_cast<u64>(face.numOfVerts);
	case BSP_MESH_TYPE_PATCH:
	{
		const u64 side = static_cast<u64>(PatchTesselation) + 1;
		return static_cast<u64>((face.size[0] - 1) / 2) * static_cast<u64>((face.size[1] - 1) / 2) * side * side;
	}
	default:
		return 0;
	}
}

// Appends one face to buffer. Polygons and meshes copy their vertices and turn mesh-vertex offsets
// into indices shifted by the buffer's size; patches are tessellated. constructMesh2 has already
// run faceIsSound and reserved room by faceVertexCount, so the 16-bit indices stay in range.
void CQ3LevelMesh::addFaceGeometry(SMeshBufferLightMap* buffer, s32 faceIndex, s32 takeVertexColor)
{
	const tBSPFace& face = Faces[faceIndex];
	switch (face.type)
	{
	case BSP_MESH_TYPE_POLYGON:
	case BSP_MESH_TYPE_MESH:
	{
		const u32 base = buffer->Vertices.size();
		buffer->Indices.reallocate(buffer->Indices.size() + static_cast<u32>(face.numMeshVerts));
		for (s32 k = 0; k < face.numMeshVerts; ++k)
			buffer->Indices.push_back(static_cast<u16>(base + static_cast<u32>(MeshVerts[face.meshVertIndex + k])));
		buffer->Vertices.reallocate(base + static_cast<u32>(face.numOfVerts));
		for (s32 k = 0; k < face.numOfVerts; ++k)
		{
			video::S3DVertex2TCoords vertex;
			copy(vertex, Vertices[face.vertexIndex + k], takeVertexColor);
			buffer->Vertices.push_back(vertex);
		}
		break;
	}
	case BSP_MESH_TYPE_PATCH:
		createCurvedSurface2(buffer, faceIndex, PatchTesselation, takeVertexColor);
		break;
	default:
		break;
	}
}

// Reuses the buffer getMeshBuffer finds for this material while the added vertices keep it within
// the limit; otherwise a new buffer is appended to mesh 1.
SMeshBufferLightMap* CQ3LevelMesh::shaderBuffer(const video::SMaterial& material, u64 addedVertices)
{
	IMeshBuffer* existing = Mesh[1]->getMeshBuffer(material);
	if (existing && existing->getVertexCount() + addedVertices <= kMaxBufferVertices)
		return static_cast<SMeshBufferLightMap*>(existing);
	// A full buffer is followed by another of the same material; the search from the last
	// buffer finds the newer one first.
	SMeshBufferLightMap* buffer = new SMeshBufferLightMap();
	buffer->Material = material;
	Mesh[1]->addMeshBuffer(buffer);
	buffer->drop();
	return buffer;
}

void CQ3LevelMesh::constructMesh2()
{
	// The grid of (lightmap + 1) x (texture + 1) buffers is made on demand, in slot order at the
	// end; each slot keeps its buffers in order, a further one starting when the present one is
	// full.
	const u64 textureSlots = static_cast<u64>(NumTextures) + 1;
	std::map<u64, std::vector<SMeshBufferLightMap*> > grid;

	video::SMaterial material;
	for (s32 i = 0; i < NumFaces; ++i)
	{
		tBSPFace& face = Faces[i];
		// An out-of-range lightmap id is rewritten to -1 in Faces itself, so every later use sees
		// no lightmap.
		if (face.lightmapID < -1 || face.lightmapID >= NumLightMaps)
			face.lightmapID = -1;
		// Face types outside polygon through billboard are dropped without a log.
		if (face.type < BSP_MESH_TYPE_POLYGON || face.type > BSP_MESH_TYPE_BILLBOARD)
			continue;
		if (!faceIsSound(face))
		{
			c8 number[16];
			std::snprintf(number, sizeof(number), "%d", i);
			os::Printer::log("Q3: face skipped, its ranges lie outside the level's records", number, ELL_WARNING);
			continue;
		}
		const u64 added = faceVertexCount(face);
		// A single face larger than a whole buffer cannot be split across buffers.
		if (added > kMaxBufferVertices)
		{
			os::Printer::log("Q3: patch skipped, more than 65536 vertices", LevelName.c_str(), ELL_WARNING);
			continue;
		}

		const s32 shaderState = setShaderMaterial(material, face);
		const SShader* shader = getShader(static_cast<u32>(shaderState));

		SMeshBufferLightMap* buffer = nullptr;
		s32 takeVertexColor = 1;
		// Billboards and shader faces go to mesh 1, grouped by their full material; all other
		// faces go to mesh 0's grid.
		if (face.type == BSP_MESH_TYPE_BILLBOARD || shader)
			buffer = shaderBuffer(material, added);
		else
		{
			// Vertex colour is stored only when the texture or the lightmap is missing; with both
			// present, the vertices are white.
			takeVertexColor = !material.getTexture(0) || !material.getTexture(1) ? 1 : 0;
			// Lightmap -1 with texture -1 gives slot 0. With 10 textures, lightmap 2 and texture 4
			// give 3*11+5 = 38.
			const u64 slot = static_cast<u64>(face.lightmapID + 1) * textureSlots + static_cast<u64>(face.textureID + 1);
			std::vector<SMeshBufferLightMap*>& list = grid[slot];
			if (list.empty() || list.back()->Vertices.size() + added > kMaxBufferVertices)
				list.push_back(new SMeshBufferLightMap());
			buffer = list.back();
			// The material is set again for each face, so a grid buffer ends with the last face's
			// material.
			buffer->Material = material;
		}
		addFaceGeometry(buffer, i, takeVertexColor);
	}

	for (const auto& slot : grid)
	{
		for (SMeshBufferLightMap* buffer : slot.second)
		{
			Mesh[0]->addMeshBuffer(buffer);
			buffer->drop();
		}
	}
}

// A grid buffer whose texture is missing keeps its geometry (drawn untextured); only buffers
// without triangles go.
void CQ3LevelMesh::cleanMeshes()
{
	for (u32 m = 0; m < 3; ++m)
	{
		if (!Mesh[m])
			continue;
		core::array<IMeshBuffer*>& buffers = Mesh[m]->MeshBuffers;
		u32 i = 0;
		while (i < buffers.size())
		{
			// A buffer is removed when it lacks vertices or lacks indices. The index advances only
			// when nothing was erased.
			if (buffers[i]->getVertexCount() == 0 || buffers[i]->getIndexCount() == 0)
			{
				buffers[i]->drop();
				buffers.erase(i);
			}
			else
				++i;
		}
	}
}

// Recomputes each buffer's box, then unions them starting from the first. A mesh without buffers
// gets the zero box.
void CQ3LevelMesh::calcBoundingBoxes()
{
	for (u32 m = 0; m < 3; ++m)
	{
		if (!Mesh[m])
			continue;
		core::array<IMeshBuffer*>& buffers = Mesh[m]->MeshBuffers;
		for (u32 i = 0; i < buffers.size(); ++i)
			buffers[i]->recalculateBoundingBox();
		if (buffers.empty())
		{
			Mesh[m]->BoundingBox = kEmptyBox;
			continue;
		}
		Mesh[m]->BoundingBox = buffers[0]->getBoundingBox();
		for (u32 i = 1; i < buffers.size(); ++i)
			Mesh[m]->BoundingBox.addInternalBox(buffers[i]->getBoundingBox());
	}
}

// ---------------------------------------------------------------------------------------------
// Curved surfaces: biquadratic Bezier patches, evaluated in double precision

CQ3LevelMesh::S3DVertex2TCoords_64::S3DVertex2TCoords_64()
{
	// Zero position and normal, opaque black colour.
	for (u32 i = 0; i < 3; ++i)
		Pos[i] = Normal[i] = 0.0;
	Color[0] = Color[1] = Color[2] = 0.0f;
	Color[3] = 1.0f;
	TCoords[0] = TCoords[1] = TCoords2[0] = TCoords2[1] = 0.0;
}

// Quadratic Bezier through this, v2 and v3 at d, with weights (1-d)^2, 2d(1-d) and d^2 that sum to
// 1; at d = 0.5 they are 0.25, 0.5 and 0.25. Colour uses the same weights in float with d clamped
// to [0, 1]; the other fields use d unclamped.
CQ3LevelMesh::S3DVertex2TCoords_64 CQ3LevelMesh::S3DVertex2TCoords_64::getInterpolated_quadratic(
	const S3DVertex2TCoords_64& v2, const S3DVertex2TCoords_64& v3, f64 d) const
{
	const f64 inv = 1.0 - d;
	const f64 a = inv * inv;
	const f64 b = 2.0 * d * inv;
	const f64 c = d * d;
	S3DVertex2TCoords_64 out;
	for (u32 i = 0; i < 3; ++i)
	{
		out.Pos[i] = Pos[i] * a + v2.Pos[i] * b + v3.Pos[i] * c;
		out.Normal[i] = Normal[i] * a + v2.Normal[i] * b + v3.Normal[i] * c;
	}
	for (u32 i = 0; i < 2; ++i)
	{
		out.TCoords[i] = TCoords[i] * a + v2.TCoords[i] * b + v3.TCoords[i] * c;
		out.TCoords2[i] = TCoords2[i] * a + v2.TCoords2[i] * b + v3.TCoords2[i] * c;
	}
	f32 t = static_cast<f32>(d);
	t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
	const f32 finv = 1.0f - t;
	for (u32 i = 0; i < 4; ++i)
		out.Color[i] = Color[i] * finv * finv + v2.Color[i] * 2.0f * t * finv + v3.Color[i] * t * t;
	return out;
}

// The axes were already swapped by copy, so they are kept as they are. Positions are rounded, the
// normal renormalised, and colour channels turned into bytes by truncation, so 1.0 gives 255.
void CQ3LevelMesh::S3DVertex2TCoords_64::copyto(video::S3DVertex2TCoords& dest) const
{
	dest.Pos.X = roundHalfUp(static_cast<f32>(Pos[0]));
	dest.Pos.Y = roundHalfUp(static_cast<f32>(Pos[1]));
	dest.Pos.Z = roundHalfUp(static_cast<f32>(Pos[2]));
	dest.Normal.X = static_cast<f32>(Normal[0]);
	dest.Normal.Y = static_cast<f32>(Normal[1]);
	dest.Normal.Z = static_cast<f32>(Normal[2]);
	const f32 lengthSq = dest.Normal.X * dest.Normal.X + dest.Normal.Y * dest.Normal.Y + dest.Normal.Z * dest.Normal.Z;
	if (lengthSq != 0.0f)
	{
		const f32 inv = 1.0f / std::sqrt(lengthSq);
		dest.Normal.X *= inv;
		dest.Normal.Y *= inv;
		dest.Normal.Z *= inv;
	}
	auto channel = [](f32 c) -> u32 { return static_cast<u32>(c * 255.0f) & 0xFF; };
	dest.Color.setRed(channel(Color[0]));
	dest.Color.setGreen(channel(Color[1]));
	dest.Color.setBlue(channel(Color[2]));
	dest.Color.setAlpha(channel(Color[3]));
	dest.TCoords.X = static_cast<f32>(TCoords[0]);
	dest.TCoords.Y = static_cast<f32>(TCoords[1]);
	dest.TCoords2.X = static_cast<f32>(TCoords2[0]);
	dest.TCoords2.Y = static_cast<f32>(TCoords2[1]);
}

// Like the float copy, but positions keep their fractions until copyto rounds them. Colour becomes
// a 0-to-1 float after the same times-4 cap.
void CQ3LevelMesh::copy(S3DVertex2TCoords_64& dest, const tBSPVertex& source, s32 vertexcolor) const
{
	dest.Pos[0] = source.vPosition[0];
	dest.Pos[1] = source.vPosition[2];
	dest.Pos[2] = source.vPosition[1];
	dest.Normal[0] = source.vNormal[0];
	dest.Normal[1] = source.vNormal[2];
	dest.Normal[2] = source.vNormal[1];
	const f64 lengthSq = dest.Normal[0] * dest.Normal[0] + dest.Normal[1] * dest.Normal[1] + dest.Normal[2] * dest.Normal[2];
	if (lengthSq != 0.0)
	{
		const f32 length = std::sqrt(static_cast<f32>(lengthSq));
		const f32 inv = 1.0f / length;
		for (u32 i = 0; i < 3; ++i)
			dest.Normal[i] *= inv;
	}
	dest.TCoords[0] = source.vTextureCoord[0];
	dest.TCoords[1] = source.vTextureCoord[1];
	dest.TCoords2[0] = source.vLightmapCoord[0];
	dest.TCoords2[1] = source.vLightmapCoord[1];
	for (u32 i = 0; i < 4; ++i)
	{
		const u32 scaled = source.color[i] * 4u > 255u ? 255u : source.color[i] * 4u;
		dest.Color[i] = vertexcolor ? static_cast<f32>(scaled) / 255.0f : 1.0f;
	}
}

// One sub-patch: each control column is blended down its rows, then every row of the grid
// across the three columns.
void CQ3LevelMesh::SBezier::tesselate(s32 level)
{
	const u32 side = static_cast<u32>(level) + 1;
	for (u32 k = 0; k < 3; ++k)
		Column[k].set_used(side);
	// step is 1/level, so level 8 samples t = 0, 0.125, ... 1 in nine rows.
	const f64 step = static_cast<f64>(1.0f / static_cast<f32>(level));

	for (u32 j = 0; j < side; ++j)
	{
		const f64 t = j * step;
		for (u32 k = 0; k < 3; ++k)
			Column[k][j] = Control[k].getInterpolated_quadratic(Control[k + 3], Control[k + 6], t);
	}

	// Rows j are outer, so vertex (j, i) lands at base + j*side + i.
	const u32 base = Patch->Vertices.size();
	Patch->Vertices.reallocate(base + side * side);
	for (u32 j = 0; j < side; ++j)
	{
		for (u32 i = 0; i < side; ++i)
		{
			video::S3DVertex2TCoords vertex;
			Column[0][j].getInterpolated_quadratic(Column[1][j], Column[2][j], i * step).copyto(vertex);
			Patch->Vertices.push_back(vertex);
		}
	}

	const u32 cells = static_cast<u32>(level) * static_cast<u32>(level);
	Patch->Indices.reallocate(Patch->Indices.size() + cells * 6);
	if (level < 1)
		return;
	for (u32 r = 0; r < static_cast<u32>(level); ++r)
	{
		for (u32 c = 0; c < static_cast<u32>(level); ++c)
		{
			// e is vertex (row c, column r) and g the vertex a row below it. With side 9 and base
			// 0, the cell r=0, c=1 gives triangles 9, 18, 19 and 9, 19, 10.
			const u16 e = static_cast<u16>(base + r + c * side);
			const u16 g = static_cast<u16>(e + side);
			const u16 triangles[6] = {e, g, static_cast<u16>(g + 1), e, static_cast<u16>(g + 1), static_cast<u16>(e + 1)};
			for (u16 index : triangles)
				Patch->Indices.push_back(index);
		}
	}
}

// Copies the face's w x h control points and tessellates each 3 x 3 sub-patch into a local buffer
// through Bezier. That buffer's vertices and indices are then appended to the target, shifted by
// its size.
void CQ3LevelMesh::createCurvedSurface2(SMeshBufferLightMap* buffer, s32 faceIndex, s32 patchTesselation,
										s32 storevertexcolor)
{
	const tBSPFace& face = Faces[faceIndex];
	const s32 w = face.size[0];
	const s32 h = face.size[1];
	const u32 count = static_cast<u32>(w) * static_cast<u32>(h);

	core::array<S3DVertex2TCoords_64> controls;
	controls.reallocate(count);
	for (u32 k = 0; k < count; ++k)
	{
		S3DVertex2TCoords_64 v;
		copy(v, Vertices[face.vertexIndex + static_cast<s32>(k)], storevertexcolor);
		controls.push_back(v);
	}

	SMeshBufferLightMap patch;
	// Bezier.Patch points at the local buffer only during the loop and is reset to null
	// afterwards.
	Bezier.Patch = &patch;
	const u32 rows = static_cast<u32>((h - 1) / 2);
	const u32 columns = static_cast<u32>((w - 1) / 2);
	for (u32 j = 0; j < rows; ++j)
	{
		for (u32 k = 0; k < columns; ++k)
		{
			for (u32 r = 0; r < 3; ++r)
				for (u32 c = 0; c < 3; ++c)
					Bezier.Control[3 * r + c] = controls[(2 * j + r) * static_cast<u32>(w) + 2 * k + c];
			Bezier.tesselate(patchTesselation);
		}
	}
	Bezier.Patch = nullptr;

	const u32 first = buffer->Vertices.size();
	buffer->Vertices.reallocate(first + patch.Vertices.size());
	for (u32 i = 0; i < patch.Vertices.size(); ++i)
		buffer->Vertices.push_back(patch.Vertices[i]);
	buffer->Indices.reallocate(buffer->Indices.size() + patch.Indices.size());
	for (u32 i = 0; i < patch.Indices.size(); ++i)
		buffer->Indices.push_back(static_cast<u16>(first + patch.Indices[i]));
}

// ---------------------------------------------------------------------------------------------
// The older layout: one grid of buffers with textures set straight on it

void CQ3LevelMesh::createCurvedSurface(SMeshBufferLightMap* buffer, s32 faceIndex)
{
	// Builds a patch for constructMesh by evaluating the surface straight from the control points.
	// Each sub-patch becomes 3 x 3 cells, each of four new vertices and two triangles.
	const tBSPFace& face = Faces[faceIndex];
	const s32 w = face.size[0];
	const s32 h = face.size[1];
	if (w < 3 || h < 3 || !faceIsSound(face))
		return;
	const f64 third = 1.0 / 3.0;
	auto basis = [](f64 t, f64 out[3]) {
		out[0] = (1.0 - t) * (1.0 - t);
		out[1] = 2.0 * t * (1.0 - t);
		out[2] = t * t;
	};
	// The biquadratic surface evaluated straight from the file's control points.
	auto evaluate = [&](s32 row0, s32 column0, f64 u, f64 v) {
		f64 bu[3], bv[3];
		basis(u, bu);
		basis(v, bv);
		f64 pos[3] = {0, 0, 0}, normal[3] = {0, 0, 0}, tc[2] = {0, 0}, lm[2] = {0, 0};
		for (s32 r = 0; r < 3; ++r)
		{
			for (s32 c = 0; c < 3; ++c)
			{
				// Control point (row0 + r, column0 + c) of the w-wide grid.
				const tBSPVertex& cp = Vertices[face.vertexIndex + (row0 + r) * w + column0 + c];
				const f64 k = bv[r] * bu[c];
				for (u32 i = 0; i < 3; ++i)
				{
					pos[i] += k * cp.vPosition[i];
					normal[i] += k * cp.vNormal[i];
				}
				for (u32 i = 0; i < 2; ++i)
				{
					tc[i] += k * cp.vTextureCoord[i];
					lm[i] += k * cp.vLightmapCoord[i];
				}
			}
		}
		video::S3DVertex2TCoords out;
		// Blending happens in file axes; Y and Z are swapped only here, at output.
		out.Pos = core::vector3df(roundHalfUp(static_cast<f32>(pos[0])), roundHalfUp(static_cast<f32>(pos[2])),
								  roundHalfUp(static_cast<f32>(pos[1])));
		out.Normal = core::vector3df(static_cast<f32>(normal[0]), static_cast<f32>(normal[2]), static_cast<f32>(normal[1]));
		out.TCoords = core::vector2df(static_cast<f32>(tc[0]), static_cast<f32>(tc[1]));
		out.TCoords2 = core::vector2df(static_cast<f32>(lm[0]), static_cast<f32>(lm[1]));
		out.Color = video::SColor(255, 255, 255, 255);
		return out;
	};

	for (s32 j = 0; j < (h - 1) / 2; ++j)
	{
		for (s32 k = 0; k < (w - 1) / 2; ++k)
		{
			for (u32 cv = 0; cv < 3; ++cv)
			{
				for (u32 cu = 0; cu < 3; ++cu)
				{
					// Checked for each cell, which adds up to four vertices; once the limit is
					// near, the rest of the patch is not added.
					if (buffer->Vertices.size() + 4 > MAX_MESH_BUFFER_VERTICES)
						return;
					const f64 u = cu * third;
					const f64 v = cv * third;
					const u16 b = static_cast<u16>(buffer->Vertices.size());
					buffer->Vertices.push_back(evaluate(2 * j, 2 * k, u, v));
					buffer->Vertices.push_back(evaluate(2 * j, 2 * k, u, v + third));
					buffer->Vertices.push_back(evaluate(2 * j, 2 * k, u + third, v));
					buffer->Vertices.push_back(evaluate(2 * j, 2 * k, u + third, v + third));
					const u16 cell[6] = {b, static_cast<u16>(b + 1), static_cast<u16>(b + 2), static_cast<u16>(b + 2),
										 static_cast<u16>(b + 1), static_cast<u16>(b + 3)};
					for (u16 index : cell)
						buffer->Indices.push_back(index);
				}
			}
		}
	}
}

void CQ3LevelMesh::createCurvedSurface3(SMeshBufferLightMap* buffer, s32 faceIndex, s32, s32 storevertexcolor)
{
	// Adds the patch's control points as a flat grid without tessellation, two triangles per cell
	// between neighbouring points. A 3 x 3 patch adds 9 vertices and 24 indices. The whole grid is
	// skipped if it would pass the vertex limit.
	const tBSPFace& face = Faces[faceIndex];
	const s32 w = face.size[0];
	const s32 h = face.size[1];
	if (face.type != BSP_MESH_TYPE_PATCH || !faceIsSound(face))
		return;
	const u32 base = buffer->Vertices.size();
	if (static_cast<u64>(base) + static_cast<u64>(w) * static_cast<u64>(h) > MAX_MESH_BUFFER_VERTICES)
		return;
	buffer->Vertices.reallocate(base + static_cast<u32>(w * h));
	for (s32 k = 0; k < w * h; ++k)
	{
		video::S3DVertex2TCoords v;
		copy(v, Vertices[face.vertexIndex + k], storevertexcolor);
		buffer->Vertices.push_back(v);
	}
	buffer->Indices.reallocate(buffer->Indices.size() + static_cast<u32>((w - 1) * (6 * h - 6)));
	for (s32 r = 0; r < h - 1; ++r)
	{
		for (s32 c = 0; c < w - 1; ++c)
		{
			const u32 d = base + static_cast<u32>(r * w + c);
			const u32 cell[6] = {d, d + w, d + w + 1, d, d + w + 1, d + 1};
			for (u32 index : cell)
				buffer->Indices.push_back(static_cast<u16>(index));
		}
	}
}

s32 CQ3LevelMesh::constructMesh()
{
	// Makes the full (lightmaps + 1) x (textures + 1) grid, with slot = (lightmap + 1) * (textures
	// + 1) + (texture + 1), then fills it with polygons and patches. Each triangle gets three new
	// vertices of its own. Returns 0 in every case.
	if (!Mesh[0])
		return 0;
	const u64 slots = (static_cast<u64>(NumLightMaps) + 1) * (static_cast<u64>(NumTextures) + 1);
	// The grid is made whole here; a file whose grid would not fit in memory is left unbuilt.
	if (slots > 0x100000)
	{
		os::Printer::log("Q3: level grid too large for the single-grid builder", LevelName.c_str(), ELL_WARNING);
		return 0;
	}
	// The grid's slots are buffer indices: it replaces whatever mesh 0 held.
	for (u32 i = 0; i < Mesh[0]->MeshBuffers.size(); ++i)
		Mesh[0]->MeshBuffers[i]->drop();
	Mesh[0]->MeshBuffers.clear();
	for (u64 i = 0; i < slots; ++i)
	{
		SMeshBufferLightMap* buffer = new SMeshBufferLightMap();
		buffer->Material.setMaterialType(video::EMT_LIGHTMAP_M4);
		buffer->Material.setFlag(video::EMF_WIREFRAME, false);
		buffer->Material.setFlag(video::EMF_LIGHTING, false);
		Mesh[0]->addMeshBuffer(buffer);
		buffer->drop();
	}
	for (s32 i = 0; i < NumFaces; ++i)
	{
		tBSPFace& face = Faces[i];
		if (face.lightmapID < -1 || face.lightmapID >= NumLightMaps)
			face.lightmapID = -1;
		if ((face.type != BSP_MESH_TYPE_POLYGON && face.type != BSP_MESH_TYPE_PATCH) || !faceIsSound(face))
			continue;
		const u64 slot = static_cast<u64>(face.lightmapID + 1) * (static_cast<u64>(NumTextures) + 1) +
						 static_cast<u64>(face.textureID + 1);
		SMeshBufferLightMap* buffer = static_cast<SMeshBufferLightMap*>(Mesh[0]->getMeshBuffer(static_cast<u32>(slot)));
		if (face.type == BSP_MESH_TYPE_PATCH)
		{
			createCurvedSurface(buffer, i);
			continue;
		}
		for (s32 k = 0; k + 2 < face.numMeshVerts; k += 3)
		{
			// A triangle that would pass the limit ends the rest of that face.
			if (buffer->Vertices.size() + 3 > MAX_MESH_BUFFER_VERTICES)
				break;
			const u16 base = static_cast<u16>(buffer->Vertices.size());
			for (s32 j = 0; j < 3; ++j)
			{
				video::S3DVertex2TCoords v;
				// Vertex colour is off on this path, so every vertex is opaque white.
				copy(v, Vertices[face.vertexIndex + MeshVerts[face.meshVertIndex + k + j]], 0);
				buffer->Vertices.push_back(v);
				buffer->Indices.push_back(static_cast<u16>(base + j));
			}
		}
	}
	return 0;
}

void CQ3LevelMesh::loadTextures()
{
	// Acts only on the grid constructMesh makes, checked by buffer count. Entry 0 of each list is
	// null, matching id -1. A texture is tried as name + .jpg and then name + .tga, and a slot
	// missing either map becomes solid.
	if (!Driver || !Mesh[0])
		return;
	const u32 textureSlots = static_cast<u32>(NumTextures) + 1;
	const u32 lightmapSlots = static_cast<u32>(NumLightMaps) + 1;
	if (Mesh[0]->getMeshBufferCount() != static_cast<u64>(textureSlots) * lightmapSlots)
		return;

	core::array<video::ITexture*> textures;
	textures.push_back(nullptr);
	for (s32 t = 0; t < NumTextures; ++t)
	{
		video::ITexture* texture = nullptr;
		for (const c8* extension : {".jpg", ".tga"})
		{
			const core::stringc name = core::stringc(Textures[t].strName) + extension;
			if (FileSystem && FileSystem->existFile(name))
			{
				texture = Driver->getTexture(name);
				break;
			}
		}
		if (!texture)
			os::Printer::log("Q3: no texmap for texturename ", Textures[t].strName, ELL_WARNING);
		textures.push_back(texture);
	}

	core::array<video::ITexture*> lightmaps;
	lightmaps.push_back(nullptr);
	for (s32 i = 1; i <= NumLightMaps; ++i)
	{
		c8 suffix[32];
		std::snprintf(suffix, sizeof(suffix), ".lightmap.%d", i);
		c8 name[256];
		const s32 room = static_cast<s32>(sizeof(name) - 1 - std::strlen(suffix));
		std::snprintf(name, sizeof(name), "%.*s%s", room, LevelName.c_str(), suffix);
		video::IImage* image = Driver->createImageFromData(video::ECF_R8G8B8, core::dimension2d<s32>(128, 128),
														   LightMaps[i - 1].imageBits, true, false);
		video::ITexture* texture = nullptr;
		if (image)
		{
			texture = Driver->addTexture(name, image);
			image->drop();
		}
		lightmaps.push_back(texture);
	}

	for (u32 l = 0; l < lightmapSlots; ++l)
	{
		for (u32 t = 0; t < textureSlots; ++t)
		{
			video::SMaterial& material = Mesh[0]->getMeshBuffer(l * textureSlots + t)->getMaterial();
			material.setTexture(1, lightmaps[l]);
			material.setTexture(0, textures[t]);
			if ((!lightmaps[l] || !textures[t]) && material.MaterialType != video::EMT_SOLID)
				material.setMaterialType(video::EMT_SOLID);
		}
	}
}

} // namespace scene
} // namespace zad
