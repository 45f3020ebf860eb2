/*
 * Reads a chunked ".my3d" file into a static light-mapped mesh. The header is checked on the first
 * six bytes, then the whole file is read and walked by a CByteCursor, one 16-bit chunk id at a
 * time, with the next id always read ahead in `id`. Materials become MaterialEntry records, with
 * textures loaded by name or decoded from embedded light-map data in readEmbeddedLightmap. Each
 * mesh then appends its unshared vertices to the buffer recorded for its material in
 * MeshBufferEntry, starting a new one when full. Both lists are loader state: createMesh clears
 * them first, and the destructor clears them last.
 */
#include "CMY3DMeshFileLoader.h"

#include "CImageFileHelpers.h"
#include "CMeshBuffer.h"
#include "IAttributes.h"
#include "IFileSystem.h"
#include "IImage.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "SAnimatedMesh.h"
#include "SMesh.h"
#include "os.h"
#include "rle.h"

#include <cstdio>
#include <cstring>

namespace zad
{
namespace scene
{

// Grows with each embedded light map any loader reads, so every such texture is added under a name
// of its own.
u32 CMY3DMeshFileLoader::LightMapIndex = 0;

namespace
{
// Largest file read whole: 256 MiB.
const u64 LARGEST_FILE = 256u << 20;
// Compared with the first four bytes read little-endian.
const u32 MY3D_MAGIC = 0x4D593344;

// Each chunk starts with one of these ids, read as a u16.
enum
{
	MY3D_SCENE_HEADER_ID = 0x1000,
	MY3D_MAT_LIST_ID = 0x2000,
	MY3D_MAT_HEADER_ID = 0x2100,
	MY3D_TEX_FNAME_ID = 0x2101,
	MY3D_TEXDATA_HEADER_ID = 0x2501,
	MY3D_TEXDATA_RLE_HEADER_ID = 0x2502,
	MY3D_MESH_LIST_ID = 0x3000,
	MY3D_MESH_HEADER_ID = 0x3100,
	MY3D_VERTS_ID = 0x3101,
	MY3D_FACES_ID = 0x3102,
	MY3D_TVERTS_ID = 0x3103,
	MY3D_TFACES_ID = 0x3104,
	MY3D_FILE_END_ID = 0xFFFF
};

// Compression and pixel-format ids of embedded texture data, read as u32.
const u32 MY3D_TEXDATA_COMPR_NONE_ID = 0x4E4F4E45;
const u32 MY3D_TEXDATA_COMPR_RLE_ID = 0x20524C45;
const u32 MY3D_TEXDATA_COMPR_SIMPLE_ID = 0x53494D50;
const u32 MY3D_PIXEL_FORMAT_24 = 0x5F32345F;
const u32 MY3D_PIXEL_FORMAT_16 = 0x5F31365F;

struct SMyVertex
{
	core::vector3df Coord;
	core::vector3df Normal;
};

struct SMyFace
{
	u32 A, B, C;
};

void fail(const c8* message)
{
	// Logs only; each caller returns null itself.
	os::Printer::log(message, ELL_ERROR);
}

//! Four 32-bit channels, blue first, of which only the low bytes count.
video::SColor readColor(CByteCursor& in)
{
	u32 c[4] = {0, 0, 0, 0};
	for (u32 i = 0; i < 4; ++i)
		in.u32v(c[i]);
	// The low bytes go in as alpha from c[3], then red, green and blue from c[2], c[1] and c[0].
	return video::SColor(c[3] & 0xFF, c[2] & 0xFF, c[1] & 0xFF, c[0] & 0xFF);
}

bool readMaterialHeader(CByteCursor& in, CMY3DMeshFileLoader::SMyMaterialHeader& h)
{
	// 336 bytes = 256 name + 4 index + 64 for four colours + 4 skipped + 4 transparency + 4
	// texture count.
	if (in.left() < 336)
		return false;
	in.bytes(h.Name, 256);
	// The name is cut to 255 characters so it always ends.
	h.Name[255] = 0;
	in.u32v(h.Index);
	h.AmbientColor = readColor(in);
	h.DiffuseColor = readColor(in);
	h.EmissiveColor = readColor(in);
	h.SpecularColor = readColor(in);
	in.skip(4);
	in.f32v(h.Transparency);
	in.u32v(h.TextureCount);
	return true;
}

//! "name.LightingMap.ext", "LightingMap…" without a dot, or "…_lm.ext".
bool isLightMapName(const core::stringc& name)
{
	// For example "wall.LightingMap.bmp" and "wall_lm.tga" match, as does "LightingMap" with no
	// dot, while "wall.bmp" does not.
	const s32 dot = name.findLast('.');
	const c8* text = name.c_str();
	if (dot < 0)
		return std::strncmp(text, "LightingMap", 11) == 0;
	if (dot >= 11 && std::strncmp(text + dot - 11, "LightingMap", 11) == 0)
		return true;
	return dot >= 3 && std::strncmp(text + dot - 3, "_lm", 3) == 0;
}

//! Bytes of an id, or false at the end of the file.
bool readId(CByteCursor& in, u16& id)
{
	// A false return (the end of the data) ends the chunk walk.
	return in.u16v(id);
}

bool startsWith(const c8* text, const c8* prefix)
{
	return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
} // namespace

// Entries keep the "null" names and null textures unless a texture chunk replaces them.
CMY3DMeshFileLoader::SMyMaterialEntry::SMyMaterialEntry()
	: Header(), Texture1FileName("null"), Texture2FileName("null"), Texture1(nullptr), Texture2(nullptr),
	  MaterialType(video::EMT_SOLID)
{
}

CMY3DMeshFileLoader::CMY3DMeshFileLoader(ISceneManager* manager, io::IFileSystem* fs)
	: SceneManager(manager), FileSystem(fs)
{
	// The file system is grabbed here and dropped in the destructor.
	if (FileSystem)
		FileSystem->addReference();
}

CMY3DMeshFileLoader::~CMY3DMeshFileLoader()
{
	clearLists();
	if (FileSystem)
		FileSystem->drop();
}

bool CMY3DMeshFileLoader::isALoadableFileExtension(const c8* fileName) const
{
	return fileName && std::strstr(fileName, ".my3d") != nullptr;
}

void CMY3DMeshFileLoader::clearLists()
{
	MaterialEntry.clear();
	// The entries keep their buffers alive, so the look-up stays valid after the mesh is gone.
	for (u32 i = 0; i < MeshBufferEntry.size(); ++i)
		MeshBufferEntry[i].MeshBuffer->drop();
	MeshBufferEntry.clear();
	// Only the loader's own lists are emptied; buffers already added to a returned mesh belong to
	// it.
	ChildNodes.clear();
}

const CMY3DMeshFileLoader::SMyMaterialEntry* CMY3DMeshFileLoader::getMaterialEntryByIndex(u32 index) const
{
	// Linear search; with duplicate indices the first entry wins, and null comes back when none
	// matches.
	for (u32 i = 0; i < MaterialEntry.size(); ++i)
		if (MaterialEntry[i].Header.Index == index)
			return &MaterialEntry[i];
	return nullptr;
}

CMeshBuffer<video::S3DVertex2TCoords>* CMY3DMeshFileLoader::getMeshBufferByMaterialIndex(u32 index) const
{
	// Returns the first buffer made for the material, which may be full; createMesh checks its
	// size before using it.
	for (u32 i = 0; i < MeshBufferEntry.size(); ++i)
		if (MeshBufferEntry[i].MaterialIndex == index)
			return MeshBufferEntry[i].MeshBuffer;
	return nullptr;
}

video::ITexture* CMY3DMeshFileLoader::loadTextureWithoutMipMaps(const core::stringc& name)
{
	video::IVideoDriver* driver = SceneManager->getVideoDriver();
	// The mip-map option is saved, turned off for this one texture, then restored, so other
	// textures are unaffected.
	const bool mipMaps = driver->getOption(video::EDO_CREATE_MIP_MAPS);
	driver->setOption(video::EDO_CREATE_MIP_MAPS, false);
	video::ITexture* texture = driver->getTexture(name);
	driver->setOption(video::EDO_CREATE_MIP_MAPS, mipMaps);
	return texture;
}

IAnimatedMesh* CMY3DMeshFileLoader::createMesh(io::IReadFile* file)
{
	// Lists from the previous load are cleared first, even when the file turns out to be null.
	clearLists();
	if (!file)
		return nullptr;
	// The header decides before the file is read whole.
	u8 header[6];
	// Magic, then version 3 as a u16 at offset 4, checked before the whole file is read.
	if (!file->seek(0) || file->read(header, 6) != 6 || video::readLE32(header) != MY3D_MAGIC ||
		video::readLE16(header + 4) != 3)
	{
		fail("Bad MY3D file header, loading failed!");
		return nullptr;
	}
	core::array<u8> bytes;
	if (!readWholeMeshFile(file, bytes, LARGEST_FILE))
	{
		fail("Bad MY3D file header, loading failed!");
		return nullptr;
	}
	// Folder with a trailing slash, used as the prefix for the main textures.
	const core::stringc folder = FileSystem->getFileDir(file->getFileName()) + "/";
	CByteCursor in(bytes.const_pointer(), bytes.size());
	// The six header bytes were already checked.
	in.skip(6);
	video::IVideoDriver* driver = SceneManager->getVideoDriver();
	const auto truncated = []() -> IAnimatedMesh* {
		fail("Unexpected end of MY3D file, loading failed!");
		return nullptr;
	};

	u16 id = 0;
	if (!readId(in, id) || id != MY3D_SCENE_HEADER_ID)
	{
		fail("Cannot find MY3D_SCENE_HEADER_ID, loading failed!");
		return nullptr;
	}
	// 40 bytes = 32 skipped + the two counts.
	if (in.left() < 40)
		return truncated();
	in.skip(32);
	s32 materialCount = 0, meshCount = 0;
	in.s32v(materialCount);
	in.s32v(meshCount);
	if (!readId(in, id) || id != MY3D_MAT_LIST_ID)
	{
		fail("Can not find MY3D_MAT_LIST_ID, loading failed!");
		return nullptr;
	}
	io::IAttributes* parameters = SceneManager->getParameters();
	const core::stringc texturePath = parameters->getAttributeAsString("MY3D_TexturePath");
	// A non-empty MY3D_TexturePath parameter replaces the model folder for light maps and second
	// textures.
	const core::stringc lightMapPath = texturePath.size() ? texturePath : folder;
	// From here on `id` always holds the id of the chunk about to be read.
	if (!readId(in, id))
		return truncated();

	// Materials.
	for (s32 m = 0; m < materialCount; ++m)
	{
		if (id != MY3D_MAT_HEADER_ID)
		{
			fail("Cannot find MY3D_MAT_HEADER_ID, loading failed!");
			return nullptr;
		}
		MaterialEntry.push_back(SMyMaterialEntry());
		SMyMaterialEntry& entry = MaterialEntry.getLast();
		if (!readMaterialHeader(in, entry.Header) || !readId(in, id))
			return truncated();
		bool lightMapSet = false;
		bool mainTextureSet = false;
		// Each texture takes an id and a name at least: a count past that is a broken file.
		if (static_cast<u64>(entry.Header.TextureCount) * 258 > in.left() + 2)
			return truncated();
		for (u32 t = 0; t < entry.Header.TextureCount; ++t)
		{
			c8 name[256];
			// Any other id is taken as embedded light-map data, which starts with a header id of
			// its own.
			if (id == MY3D_TEX_FNAME_ID)
			{
				if (!in.bytes(name, 256))
					return truncated();
				name[255] = 0;
			}
			else
			{
				// A bad embedded image ends the whole load.
				entry.Texture2 = readEmbeddedLightmap(in, name);
				if (!entry.Texture2)
					return nullptr;
				lightMapSet = true;
			}
			const core::stringc textureName(name);
			// The first light-map name becomes Texture2 from the "Lightmaps/" folder; after a
			// light map, later textures only keep the light-map type. A second plain name becomes
			// a reflection layer, and the first plain name becomes Texture1. For example
			// "wall.bmp" then "wall_lm.bmp" give Texture1 from the model folder and a light-map
			// Texture2.
			if (isLightMapName(textureName) && !lightMapSet)
			{
				entry.Texture2FileName = lightMapPath + "Lightmaps/" + textureName;
				// An empty name keeps the path but fetches no texture.
				if (textureName.size())
					entry.Texture2 = loadTextureWithoutMipMaps(entry.Texture2FileName);
				entry.MaterialType = video::EMT_LIGHTMAP_M2;
				lightMapSet = true;
			}
			else if (lightMapSet)
				entry.MaterialType = video::EMT_LIGHTMAP_M2;
			else if (mainTextureSet)
			{
				entry.Texture2FileName = lightMapPath + textureName;
				if (textureName.size())
					entry.Texture2 = driver->getTexture(entry.Texture2FileName);
				entry.MaterialType = video::EMT_REFLECTION_2_LAYER;
			}
			else
			{
				entry.Texture1FileName = folder + textureName;
				if (textureName.size())
					entry.Texture1 = driver->getTexture(entry.Texture1FileName);
				entry.MaterialType = video::EMT_SOLID;
				mainTextureSet = true;
			}
			if (!readId(in, id))
				return truncated();
		}
		// Name prefixes override whatever type the textures chose.
		if (startsWith(entry.Header.Name, "AlphaChannel-"))
			entry.MaterialType = video::EMT_TRANSPARENT_ALPHA_CHANNEL;
		else if (startsWith(entry.Header.Name, "SphereMap-"))
			entry.MaterialType = video::EMT_SPHERE_MAP;
	}

	// Meshes.
	if (id != MY3D_MESH_LIST_ID)
	{
		fail("Can not find MY3D_MESH_LIST_ID, loading failed!");
		return nullptr;
	}
	if (!readId(in, id))
		return truncated();
	// The loop ends at the mesh count or at the first id that is not a mesh header, whichever
	// comes first.
	for (s32 meshRead = 0; meshRead < meshCount && id == MY3D_MESH_HEADER_ID; ++meshRead)
	{
		// 264 = 256 skipped name + material index + channel count.
		if (in.left() < 264)
			return truncated();
		in.skip(256);
		u32 materialIndex = 0;
		s32 channelCount = 0;
		in.u32v(materialIndex);
		in.s32v(channelCount);

		if (!readId(in, id) || id != MY3D_VERTS_ID)
		{
			fail("Can not find MY3D_VERTS_ID, loading failed!");
			return nullptr;
		}
		u32 vertexCount = 0;
		// 40 bytes per vertex: 12 position, 16 skipped, 12 normal; e.g. 1000 vertices need 40000
		// bytes.
		if (!in.u32v(vertexCount) || static_cast<u64>(vertexCount) * 40 > in.left())
			return truncated();
		core::array<SMyVertex> vertices;
		vertices.set_used(vertexCount);
		for (u32 v = 0; v < vertexCount; ++v)
		{
			in.f32v(vertices[v].Coord.X);
			in.f32v(vertices[v].Coord.Y);
			in.f32v(vertices[v].Coord.Z);
			in.skip(16);
			in.f32v(vertices[v].Normal.X);
			in.f32v(vertices[v].Normal.Y);
			in.f32v(vertices[v].Normal.Z);
		}
		if (!readId(in, id) || id != MY3D_FACES_ID)
		{
			fail("Can not find MY3D_FACES_ID, loading failed!");
			return nullptr;
		}
		u32 faceCount = 0;
		if (!in.u32v(faceCount) || static_cast<u64>(faceCount) * 12 > in.left())
			return truncated();
		core::array<SMyFace> faces;
		faces.set_used(faceCount);
		for (u32 f = 0; f < faceCount; ++f)
		{
			in.u32v(faces[f].A);
			in.u32v(faces[f].B);
			in.u32v(faces[f].C);
		}

		core::array<core::vector2df> tVertices[2];
		core::array<SMyFace> tFaces[2];
		// Channels past the second are read over and dropped; only channels 0 and 1 are kept.
		for (s32 n = 0; n < channelCount; ++n)
		{
			c8 message[128];
			u32 count = 0;
			if (!readId(in, id) || id != MY3D_TVERTS_ID)
			{
				std::snprintf(message, sizeof(message), "Can not find MY3D_TVERTS_ID (%d texture channel), loading failed!", n);
				fail(message);
				return nullptr;
			}
			if (!in.u32v(count) || static_cast<u64>(count) * 8 > in.left())
				return truncated();
			if (n < 2)
			{
				tVertices[n].set_used(count);
				for (u32 k = 0; k < count; ++k)
				{
					in.f32v(tVertices[n][k].X);
					in.f32v(tVertices[n][k].Y);
				}
			}
			else
				in.skip(static_cast<u64>(count) * 8);
			if (!readId(in, id) || id != MY3D_TFACES_ID)
			{
				std::snprintf(message, sizeof(message), "Can not find MY3D_TFACES_ID (%d texture channel), loading failed!", n);
				fail(message);
				return nullptr;
			}
			if (!in.u32v(count) || static_cast<u64>(count) * 12 > in.left())
				return truncated();
			if (n < 2)
			{
				tFaces[n].set_used(count);
				for (u32 k = 0; k < count; ++k)
				{
					in.u32v(tFaces[n][k].A);
					in.u32v(tFaces[n][k].B);
					in.u32v(tFaces[n][k].C);
				}
			}
			else
				in.skip(static_cast<u64>(count) * 12);
		}

		// Without an entry the buffer gets a default white material.
		const SMyMaterialEntry* entry = getMaterialEntryByIndex(materialIndex);
		SMeshBufferLightMap* buffer = getMeshBufferByMaterialIndex(materialIndex);
		// Used as the vertex limit when appending to an existing buffer.
		const u32 maxPrimitives = driver->getMaximalPrimitiveCount();
		// Each new buffer is recorded with the material index, so later meshes of the same
		// material append to it.
		const auto newBuffer = [&]() {
			SMeshBufferLightMap* made = new SMeshBufferLightMap();
			video::SMaterial& m = made->Material;
			m.MaterialType = video::EMT_LIGHTMAP_M2;
			m.setFlag(video::EMF_WIREFRAME, false);
			m.setFlag(video::EMF_LIGHTING, false);
			if (entry)
			{
				m.MaterialType = entry->MaterialType;
				// A reflection puts the second texture in slot 0 and the main one in slot 1.
				if (m.MaterialType == video::EMT_REFLECTION_2_LAYER)
				{
					m.setFlag(video::EMF_LIGHTING, true);
					m.setTexture(0, entry->Texture2);
					m.setTexture(1, entry->Texture1);
				}
				else
				{
					m.setTexture(0, entry->Texture1);
					m.setTexture(1, entry->Texture2);
				}
				if (m.MaterialType == video::EMT_TRANSPARENT_ALPHA_CHANNEL)
				{
					m.setFlag(video::EMF_BACK_FACE_CULLING, true);
					m.setFlag(video::EMF_LIGHTING, true);
				}
				else if (m.MaterialType == video::EMT_SPHERE_MAP)
					m.setFlag(video::EMF_LIGHTING, true);
				m.AmbientColor = entry->Header.AmbientColor;
				m.DiffuseColor = entry->Header.DiffuseColor;
				m.EmissiveColor = entry->Header.EmissiveColor;
				m.SpecularColor = entry->Header.SpecularColor;
			}
			else
			{
				m.AmbientColor = video::SColor(0xFFFFFFFFu);
				m.DiffuseColor = video::SColor(0xFFFFFFFFu);
				m.EmissiveColor = video::SColor(0u);
				m.SpecularColor = video::SColor(0u);
			}
			// With transparency, a reflection becomes a lit, back-face-culled transparent
			// reflection; every other type becomes unlit vertex alpha without culling.
			if (entry && entry->Header.Transparency != 0.0f)
			{
				const bool reflection = m.MaterialType == video::EMT_REFLECTION_2_LAYER;
				m.MaterialType = reflection ? video::EMT_TRANSPARENT_REFLECTION_2_LAYER : video::EMT_TRANSPARENT_VERTEX_ALPHA;
				m.setFlag(video::EMF_LIGHTING, reflection);
				m.setFlag(video::EMF_BACK_FACE_CULLING, reflection);
			}
			else if (!m.getTexture(1) && m.MaterialType != video::EMT_TRANSPARENT_ALPHA_CHANNEL &&
					 m.MaterialType != video::EMT_SPHERE_MAP)
			{
				m.MaterialType = video::EMT_SOLID;
				m.setFlag(video::EMF_LIGHTING, true);
			}
			// Until clearLists, the entry holds the loader's reference to the buffer.
			SMeshBufferEntry record = {materialIndex, made};
			MeshBufferEntry.push_back(record);
			return made;
		};
		// A mesh starts a new buffer when there is none yet or when its vertices would pass the
		// driver's limit.
		if (!buffer || static_cast<u64>(vertexCount) + buffer->Vertices.size() > maxPrimitives)
			buffer = newBuffer();

		video::SColor color = buffer->Material.DiffuseColor;
		if (entry && (buffer->Material.MaterialType == video::EMT_TRANSPARENT_VERTEX_ALPHA ||
					  buffer->Material.MaterialType == video::EMT_TRANSPARENT_REFLECTION_2_LAYER))
		{
			// Opacity is 1 - Transparency kept in [0, 1]; the negated test also maps NaN to 0.
			f32 opacity = 1.0f - entry->Header.Transparency;
			if (!(opacity > 0.0f))
				opacity = 0.0f;
			if (opacity > 1.0f)
				opacity = 1.0f;
			const video::SColor& d = entry->Header.DiffuseColor;
			// All four channels are scaled, e.g. Transparency 0.25 turns (255, 200, 100, 50) into
			// (191, 150, 75, 37).
			color = video::SColor(static_cast<u32>(d.getAlpha() * opacity), static_cast<u32>(d.getRed() * opacity),
								  static_cast<u32>(d.getGreen() * opacity), static_cast<u32>(d.getBlue() * opacity));
		}

		const bool twoSided = buffer->Material.MaterialType == video::EMT_TRANSPARENT_ALPHA_CHANNEL;
		// Alpha-channel buffers get each face twice, once per side, so 6 vertices per face.
		const u32 perFace = twoSided ? 6 : 3;
		// Room for the faces, as far as one buffer can hold them.
		const u64 wanted = buffer->Vertices.size() + static_cast<u64>(faceCount) * perFace;
		// The reservation is capped at what one buffer may hold.
		const u32 room = static_cast<u32>(wanted < MAX_MESH_BUFFER_VERTICES ? wanted : MAX_MESH_BUFFER_VERTICES);
		buffer->Vertices.reallocate(room);
		buffer->Indices.reallocate(room);
		// Texture coordinates of a corner: the channel's texture face of the same number names
		// its texture vertex; anything the lists lack reads as zero.
		const auto coords = [&](u32 channel, u32 face, u32 corner) {
			// A missing channel, texture face or texture vertex gives (0, 0).
			if (channel >= static_cast<u32>(channelCount) || face >= tFaces[channel].size())
				return core::vector2df(0.0f, 0.0f);
			const SMyFace& tf = tFaces[channel][face];
			const u32 k = corner == 0 ? tf.A : (corner == 1 ? tf.B : tf.C);
			return k < tVertices[channel].size() ? tVertices[channel][k] : core::vector2df(0.0f, 0.0f);
		};
		for (u32 f = 0; f < faceCount; ++f)
		{
			const SMyFace& face = faces[f];
			// Faces that name no vertex of the mesh are dropped.
			if (face.A >= vertexCount || face.B >= vertexCount || face.C >= vertexCount)
				continue;
			// A face that no longer fits starts a new buffer with the same material setup.
			if (buffer->Vertices.size() + perFace > MAX_MESH_BUFFER_VERTICES)
				buffer = newBuffer();
			// Corners go c, b, a to reverse the winding; cornerOrder names the texture-face
			// corner, so slot 0 takes C's texture coordinates.
			const u32 corners[3] = {face.C, face.B, face.A};
			const u32 cornerOrder[3] = {2, 1, 0};
			for (u32 pass = 0; pass < (twoSided ? 2u : 1u); ++pass)
			{
				for (u32 k = 0; k < 3; ++k)
				{
					// The second, two-sided pass runs a, b, c with the normals turned round.
					const u32 slot = pass == 0 ? k : 2 - k;
					const SMyVertex& source = vertices[corners[slot]];
					video::S3DVertex2TCoords v;
					v.Pos = source.Coord;
					v.Normal = pass == 0 ? source.Normal : -source.Normal;
					v.Color = color;
					v.TCoords = coords(0, f, cornerOrder[slot]);
					v.TCoords2 = coords(1, f, cornerOrder[slot]);
					// Vertices are never shared: each corner gets a new vertex, and its index is
					// its position.
					buffer->Indices.push_back(static_cast<u16>(buffer->Vertices.size()));
					buffer->Vertices.push_back(v);
				}
			}
		}
		// A read past the end sets id to 0, which ends the loop and triggers the end-token
		// warning.
		if (!readId(in, id))
			id = 0;
	}

	SMesh* mesh = new SMesh();
	for (u32 i = 0; i < MeshBufferEntry.size(); ++i)
	{
		MeshBufferEntry[i].MeshBuffer->recalculateBoundingBox();
		mesh->addMeshBuffer(MeshBufferEntry[i].MeshBuffer);
	}
	if (mesh->MeshBuffers.empty())
		mesh->BoundingBox.reset(0.0f, 0.0f, 0.0f);
	else
	{
		mesh->BoundingBox = mesh->MeshBuffers[0]->getBoundingBox();
		for (u32 i = 1; i < mesh->MeshBuffers.size(); ++i)
			mesh->BoundingBox.addInternalBox(mesh->MeshBuffers[i]->getBoundingBox());
	}
	// A missing end id only warns; the mesh is still returned.
	if (id != MY3D_FILE_END_ID)
		os::Printer::log("Loading finished, but can not find MY3D_FILE_END_ID token.", ELL_WARNING);

	SAnimatedMesh* animated = new SAnimatedMesh(EAMT_UNKNOWN);
	animated->addMesh(mesh);
	// The reference from new is dropped once the animated mesh holds the mesh.
	mesh->drop();
	animated->recalculateBoundingBox();
	return animated;
}

video::ITexture* CMY3DMeshFileLoader::readEmbeddedLightmap(CByteCursor& in, c8* name)
{
	u16 id = 0;
	// Reads its own header id after the one createMesh already consumed.
	if (!readId(in, id) || id != MY3D_TEXDATA_HEADER_ID)
	{
		fail("Can not find MY3D_TEXDATA_HEADER_ID, loading failed!");
		return nullptr;
	}
	// 272 = 256 name + compression, format, width and height.
	if (in.left() < 272)
	{
		fail("Image data seems to be corrupted, loading failed!");
		return nullptr;
	}
	in.bytes(name, 256);
	name[255] = 0;
	u32 compression = 0, format = 0, width = 0, height = 0;
	in.u32v(compression);
	in.u32v(format);
	in.u32v(width);
	in.u32v(height);

	// Incremented before the format check, so a failed image still uses up a number.
	++LightMapIndex;
	c8 textureName[64];
	// The texture is added under this numbered name; `name` returns the file's own name for
	// createMesh to classify.
	std::snprintf(textureName, sizeof(textureName), "My3D.Lightmap.%u", LightMapIndex);

	if (format != MY3D_PIXEL_FORMAT_24 && format != MY3D_PIXEL_FORMAT_16)
	{
		c8 message[128];
		std::snprintf(message, sizeof(message), "Unknown format of image data (%s), loading failed!", textureName);
		fail(message);
		return nullptr;
	}
	const u32 pixelBytes = format == MY3D_PIXEL_FORMAT_24 ? 3 : 2;
	// Sizes it rejects fail before anything is allocated.
	if (!video::isImageSizeAccepted(width, height, pixelBytes))
	{
		fail("Image data seems to be corrupted, loading failed!");
		return nullptr;
	}
	// For example 128 x 128 at 3 bytes gives 49152 bytes.
	const u64 pixelCount = static_cast<u64>(width) * height;
	const u64 size = pixelCount * pixelBytes;
	core::array<u8> pixels;

	if (compression == MY3D_TEXDATA_COMPR_NONE_ID)
	{
		if (size > in.left())
		{
			fail("Image data seems to be corrupted, loading failed!");
			return nullptr;
		}
		pixels.set_used(static_cast<u32>(size));
		in.bytes(pixels.pointer(), size);
	}
	else if (compression == MY3D_TEXDATA_COMPR_RLE_ID)
	{
		u32 packedSize = 0, decodedSize = 0;
		if (!readId(in, id) || id != MY3D_TEXDATA_RLE_HEADER_ID)
		{
			fail("Can not find MY3D_TEXDATA_RLE_HEADER_ID, loading failed!");
			return nullptr;
		}
		// The decoded stream must be the picture exactly, and the packed one in the file.
		if (!in.u32v(packedSize) || !in.u32v(decodedSize) || packedSize > in.left() || decodedSize != size ||
			packedSize > 0x7FFFFFFF)
		{
			fail("Error extracting data from RLE compression, loading failed!");
			return nullptr;
		}
		pixels.set_used(static_cast<u32>(size));
		const s32 described = core::rle_decode(in.here(), static_cast<s32>(packedSize), pixels.pointer(),
											   static_cast<s32>(size));
		// The packed bytes are skipped whatever the decoder reported.
		in.skip(packedSize);
		if (described < 0 || static_cast<u64>(described) != size)
		{
			fail("Error extracting data from RLE compression, loading failed!");
			return nullptr;
		}
	}
	else if (compression == MY3D_TEXDATA_COMPR_SIMPLE_ID)
	{
		pixels.set_used(static_cast<u32>(size));
		u64 filled = 0;
		// Runs of one pixel value; the end of the file ends the runs as surely as their sum.
		while (filled < pixelCount)
		{
			u32 count = 0;
			u8 value[3];
			// Each run is a u32 count and one pixel's bytes; a run past the picture or a short
			// read stops the loop, e.g. runs (3, p) and (1, q) fill a 4 x 1 picture.
			if (!in.u32v(count) || filled + count > pixelCount || !in.bytes(value, pixelBytes))
				break;
			for (u32 k = 0; k < count; ++k, ++filled)
				std::memcpy(pixels.pointer() + filled * pixelBytes, value, pixelBytes);
		}
		if (filled != pixelCount)
		{
			fail("Image data seems to be corrupted, loading failed!");
			return nullptr;
		}
	}
	else
	{
		fail("Unknown method of compression image data, loading failed!");
		return nullptr;
	}

	video::IVideoDriver* driver = SceneManager->getVideoDriver();
	// 3-byte pixels become R8G8B8 and 2-byte ones A1R5G5B5; the bytes are copied in file order.
	video::IImage* image = driver->createImage(pixelBytes == 3 ? video::ECF_R8G8B8 : video::ECF_A1R5G5B5,
											   core::dimension2d<s32>(static_cast<s32>(width), static_cast<s32>(height)));
	if (!image)
		return nullptr;
	// A zero-size picture skips the copy but still unlocks.
	if (size)
		std::memcpy(image->lock(), pixels.const_pointer(), static_cast<size_t>(size));
	image->unlock();
	const bool mipMaps = driver->getOption(video::EDO_CREATE_MIP_MAPS);
	driver->setOption(video::EDO_CREATE_MIP_MAPS, false);
	video::ITexture* texture = driver->addTexture(textureName, image);
	driver->setOption(video::EDO_CREATE_MIP_MAPS, mipMaps);
	// The image is dropped once the texture has been added from it.
	image->drop();
	return texture;
}

} // namespace scene
} // namespace zad
