/*
 * Reads LMTS binary meshes: a 24-byte header whose tag is checked first, then the whole file in
 * memory, then the tagged TEXT, SUBS and TRIS sections parsed through a byte cursor into the
 * members Header, Textures, Subsets and Triangles. Section sizes and subset ranges are checked
 * before use, so a short or inconsistent file is refused. constructMesh turns each subset into one
 * light-map buffer with flat normals. loadTextures then fills each buffer's two texture layers
 * from the driver. cleanup empties the parsed arrays on failure and after success, so nothing is
 * kept between calls.
 */
#include "CLMTSMeshFileLoader.h"

#include "CByteCursor.h"
#include "CMeshBuffer.h"
#include "IAttributes.h"
#include "IFileSystem.h"
#include "IVideoDriver.h"
#include "SAnimatedMesh.h"
#include "SMesh.h"
#include "os.h"

#include <cstdio>
#include <cstring>

namespace zad
{
namespace scene
{

namespace
{
const E_ANIMATED_MESH_TYPE LMTS_MESH_TYPE = static_cast<E_ANIMATED_MESH_TYPE>(7);
// The limit passed to readWholeMeshFile: 256 << 20 = 268,435,456 bytes.
const u64 LARGEST_FILE = 256u << 20;
const u32 HEADER_BYTES = 24;
// A 256-byte file name plus 16-bit flags.
const u32 TEXTURE_ENTRY_BYTES = 258;
// Offset and count of 4 bytes each, plus two 16-bit entry indices.
const u32 SUBSET_ENTRY_BYTES = 12;
// Three vertices of seven 4-byte floats: 3 * 7 * 4 = 84.
const u32 TRIANGLE_BYTES = 84;

bool readTag(CByteCursor& in, const c8* tag)
{
	c8 bytes[4];
	return in.bytes(bytes, 4) && std::memcmp(bytes, tag, 4) == 0;
}

// Fills values with the position (3), the first texture coordinate (2) and the second (2); false
// as soon as the cursor cannot give a float.
bool readVertex(CByteCursor& in, f32* values)
{
	for (u32 i = 0; i < 7; ++i)
		if (!in.f32v(values[i]))
			return false;
	return true;
}
} // namespace

// Takes a reference on the file system and driver, released in the destructor; Parameters gets no
// reference.
CLMTSMeshFileLoader::CLMTSMeshFileLoader(io::IFileSystem* fs, video::IVideoDriver* driver, io::IAttributes* parameters)
	: FileSystem(fs), Driver(driver), Parameters(parameters)
{
	if (FileSystem)
		FileSystem->addReference();
	if (Driver)
		Driver->addReference();
}

CLMTSMeshFileLoader::~CLMTSMeshFileLoader()
{
	if (Driver)
		Driver->drop();
	if (FileSystem)
		FileSystem->drop();
}

bool CLMTSMeshFileLoader::isALoadableFileExtension(const c8* fileName) const
{
	return fileName && std::strstr(fileName, ".lmts") != nullptr;
}

IAnimatedMesh* CLMTSMeshFileLoader::createMesh(io::IReadFile* file)
{
	if (!file)
		return nullptr;
	// The tag decides before the file is read whole.
	u8 header[HEADER_BYTES];
	if (!file->seek(0) || file->read(header, HEADER_BYTES) != static_cast<s32>(HEADER_BYTES) ||
		std::memcmp(header, "LMTS", 4) != 0)
	{
		os::Printer::log("LMTS ERROR: wrong header magic id!", ELL_ERROR);
		return nullptr;
	}
	core::array<u8> bytes;
	if (!readWholeMeshFile(file, bytes, LARGEST_FILE))
	{
		os::Printer::log("LMTS ERROR: file could not be read whole!", ELL_ERROR);
		return nullptr;
	}
	CByteCursor in(bytes.const_pointer(), bytes.size());
	// Eight fields of 4+4+4+2+2+4+2+2 = 24 bytes, the size checked above.
	in.u32v(Header.MagicID);
	in.u32v(Header.Version);
	in.u32v(Header.HeaderSize);
	in.u16v(Header.TextureCount);
	in.u16v(Header.SubsetCount);
	in.u32v(Header.TriangleCount);
	in.u16v(Header.SubsetSize);
	in.u16v(Header.VertexSize);

	if (!readTag(in, "TEXT"))
	{
		os::Printer::log("LMTS ERROR: wrong texture magic id!", ELL_ERROR);
		return nullptr;
	}
	// Every section must lie whole within the file: a truncated file is refused, not padded.
	const auto truncated = [this]() {
		os::Printer::log("LMTS ERROR: file ends inside a section!", ELL_ERROR);
		cleanup();
		return nullptr;
	};
	// The product is taken in 64 bits so a large count cannot wrap, and checking the whole section
	// first lets the loop read without testing each value.
	if (in.left() < static_cast<u64>(Header.TextureCount) * TEXTURE_ENTRY_BYTES)
		return truncated();
	core::array<u32> kindIndices;
	u32 textureCount = 0;
	u32 lightmapCount = 0;
	Textures.set_used(Header.TextureCount);
	for (u32 i = 0; i < Header.TextureCount; ++i)
	{
		SLMTSTextureEntry& entry = Textures[i];
		in.bytes(entry.Filename, 256);
		// A name that fills its 256 bytes is cut at the last one.
		entry.Filename[255] = 0;
		in.u16v(entry.Flags);
		// kindIndices holds each entry's position among entries of its own kind: flags 0,1,0 give
		// 0,0,1, with two textures and one lightmap.
		kindIndices.push_back((entry.Flags & 1) ? lightmapCount++ : textureCount++);
	}

	if (!readTag(in, "SUBS"))
	{
		os::Printer::log("LMTS ERROR: wrong subset magic id!", ELL_ERROR);
		cleanup();
		return nullptr;
	}
	if (in.left() < static_cast<u64>(Header.SubsetCount) * SUBSET_ENTRY_BYTES)
		return truncated();
	Subsets.set_used(Header.SubsetCount);
	for (u32 i = 0; i < Header.SubsetCount; ++i)
	{
		in.u32v(Subsets[i].Offset);
		in.u32v(Subsets[i].Count);
		in.u16v(Subsets[i].TextID1);
		in.u16v(Subsets[i].TextID2);
	}

	if (!readTag(in, "TRIS"))
	{
		os::Printer::log("LMTS ERROR: wrong triangle magic id!", ELL_ERROR);
		cleanup();
		return nullptr;
	}
	if (in.left() < static_cast<u64>(Header.TriangleCount) * TRIANGLE_BYTES)
		return truncated();
	Triangles.set_used(Header.TriangleCount);
	for (u32 i = 0; i < Header.TriangleCount; ++i)
		for (u32 k = 0; k < 3; ++k)
		{
			f32 values[7];
			readVertex(in, values);
			SLMTSVertex& v = Triangles[i].Vertices[k];
			std::memcpy(v.Position, values, sizeof(v.Position));
			std::memcpy(v.TexCoord1, values + 3, sizeof(v.TexCoord1));
			std::memcpy(v.TexCoord2, values + 5, sizeof(v.TexCoord2));
		}

	// A subset names a run of the triangles that one 16-bit buffer can index.
	for (u32 i = 0; i < Subsets.size(); ++i)
	{
		// The sum is taken in 64 bits so Offset+Count cannot wrap below the triangle count; the
		// vertex limit keeps the u16 indices built in constructMesh from overflowing.
		const u64 end = static_cast<u64>(Subsets[i].Offset) + Subsets[i].Count;
		if (end > Triangles.size() || static_cast<u64>(Subsets[i].Count) * 3 > MAX_MESH_BUFFER_VERTICES)
		{
			os::Printer::log("LMTS ERROR: a subset names triangles the file does not hold!", ELL_ERROR);
			cleanup();
			return nullptr;
		}
	}

	// constructMesh must run before loadTextures, which reaches buffers by subset index.
	SMesh* mesh = new SMesh();
	constructMesh(mesh);
	loadTextures(mesh, textureCount, lightmapCount, kindIndices);
	cleanup();

	SAnimatedMesh* animated = new SAnimatedMesh(LMTS_MESH_TYPE);
	animated->addMesh(mesh);
	animated->recalculateBoundingBox();
	mesh->drop();
	return animated;
}

void CLMTSMeshFileLoader::constructMesh(SMesh* mesh)
{
	for (u32 i = 0; i < Subsets.size(); ++i)
	{
		// One buffer is made per subset, in subset order, so buffer i belongs to Subsets[i].
		SMeshBufferLightMap* buffer = new SMeshBufferLightMap();
		buffer->Material.MaterialType = video::EMT_LIGHTMAP;
		buffer->Material.setFlag(video::EMF_LIGHTING, false);
		mesh->addMeshBuffer(buffer);
		buffer->drop();

		const SLMTSSubsetEntry& subset = Subsets[i];
		buffer->Vertices.reallocate(subset.Count * 3);
		buffer->Indices.reallocate(subset.Count * 3);
		for (u32 t = subset.Offset; t < subset.Offset + subset.Count; ++t)
		{
			// Each triangle gets three new vertices, none shared, so every corner can carry the
			// face's own normal.
			const u16 base = static_cast<u16>(buffer->Vertices.size());
			for (u32 k = 0; k < 3; ++k)
			{
				const SLMTSVertex& source = Triangles[t].Vertices[k];
				video::S3DVertex2TCoords v;
				v.Pos = core::vector3df(source.Position[0], source.Position[1], source.Position[2]);
				v.Color = video::SColor(255, 255, 255, 255);
				v.TCoords = core::vector2df(source.TexCoord1[0], source.TexCoord1[1]);
				v.TCoords2 = core::vector2df(source.TexCoord2[0], source.TexCoord2[1]);
				buffer->Vertices.push_back(v);
			}
			video::S3DVertex2TCoords* corners = &buffer->Vertices[base];
			core::vector3df normal = (corners[2].Pos - corners[0].Pos).crossProduct(corners[1].Pos - corners[0].Pos);
			// A degenerate triangle gives a zero cross product, which is left at zero rather than
			// normalized.
			if (normal.getLength() != 0.0f)
				normal.normalize();
			for (u32 k = 0; k < 3; ++k)
			{
				corners[k].Normal = normal;
				buffer->Indices.push_back(static_cast<u16>(base + k));
			}
		}
	}
	// With no subsets the box is set to the origin instead of being joined from no buffers.
	if (mesh->MeshBuffers.empty())
	{
		mesh->BoundingBox.reset(0.0f, 0.0f, 0.0f);
		return;
	}
	for (u32 i = 0; i < mesh->MeshBuffers.size(); ++i)
	{
		mesh->MeshBuffers[i]->recalculateBoundingBox();
		// The first buffer's box seeds the union, so the mesh's earlier box takes no part.
		if (i == 0)
			mesh->BoundingBox = mesh->MeshBuffers[0]->getBoundingBox();
		else
			mesh->BoundingBox.addInternalBox(mesh->MeshBuffers[i]->getBoundingBox());
	}
}

void CLMTSMeshFileLoader::loadTextures(SMesh* mesh, u32 textureCount, u32 lightmapCount,
									   const core::array<u32>& kindIndices)
{
	// Without a driver or file system the buffers keep EMT_LIGHTMAP and get no textures.
	if (!Driver || !FileSystem)
		return;
	core::array<video::ITexture*> textures;
	core::array<video::ITexture*> lightmaps;
	textures.reallocate(textureCount);
	lightmaps.reallocate(lightmapCount);
	// The path is put in front of each name exactly as given, with no separator added.
	const core::stringc path = Parameters ? Parameters->getAttributeAsString("LMTS_TexturePath") : core::stringc();
	for (u32 i = 0; i < Textures.size(); ++i)
	{
		const core::stringc name = path + Textures[i].Filename;
		video::ITexture* texture = nullptr;
		// A missing file still pushes a null entry, so kindIndices stay aligned with the textures
		// and lightmaps arrays.
		if (FileSystem->existFile(name))
			texture = Driver->getTexture(name);
		else
		{
			c8 message[400];
			std::snprintf(message, sizeof(message), "LMTS WARNING: Texture does not exist: %s", name.c_str());
			os::Printer::log(message, ELL_WARNING);
		}
		((Textures[i].Flags & 1) ? lightmaps : textures).push_back(texture);
	}

	// An entry index names a layer only when the entry is of the layer's kind.
	const u32 count = Header.TextureCount;
	for (u32 i = 0; i < Subsets.size(); ++i)
	{
		video::SMaterial& material = mesh->MeshBuffers[i]->getMaterial();
		const u16 texture = Subsets[i].TextID1;
		const u16 lightmap = Subsets[i].TextID2;
		// Example: with entries of flags 0 and 1, a subset with TextID1 0 and TextID2 1 gets
		// textures[0] and lightmaps[0]; a TextID2 of 0 names a texture entry and sets no layer 1.
		if (texture < count && !(Textures[texture].Flags & 1))
			material.setTexture(0, textures[kindIndices[texture]]);
		if (lightmap < count && (Textures[lightmap].Flags & 1))
			material.setTexture(1, lightmaps[kindIndices[lightmap]]);
		// A subset left without a lightmap layer falls back to a solid material.
		if (!material.getTexture(1))
			material.MaterialType = video::EMT_SOLID;
	}
}

void CLMTSMeshFileLoader::cleanup()
{
	// Called on each failure once the texture tag has matched, and after a mesh has been built.
	Textures.clear();
	Subsets.clear();
	Triangles.clear();
}

} // namespace scene
} // namespace zad
