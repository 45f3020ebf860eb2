/*
 * Builds a one-frame mesh from the .oct layout. The layout is a 20-byte header of five
 * little-endian counts, then fixed-size vertex, face, texture, lightmap and light records, in that
 * order. createMesh first checks that the announced sizes fit in the file. It then sorts faces
 * into buffers keyed by lightmap slot and texture slot, and turns the texture table into driver
 * textures and the lightmaps into 128 x 128 images. Finally it sets each buffer's layers and drops
 * the buffers that draw nothing. OCTLoadLights reads the same header and seeks past everything but
 * the light records.
 */
#include "COCTLoader.h"

#include "CMeshBuffer.h"
#include "IFileSystem.h"
#include "IImage.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "SAnimatedMesh.h"
#include "SMesh.h"
#include "os.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace zad
{
namespace scene
{

namespace
{
// Record sizes in bytes; the readers below take each field at a fixed offset. For example, a
// vertex is two texture floats, two lightmap floats and three position floats: 7 x 4 = 28 bytes.
const u32 k_headerSize = 20;
const u32 k_vertexSize = 28;
const u32 k_faceSize = 32;
const u32 k_textureSize = 68;
const u32 k_lightmapSide = 128;
// A lightmap record is a 4-byte slot number followed by 128 x 128 texels of 3 bytes each: 49,152 +
// 4 = 49,156 bytes.
const u32 k_lightmapTexels = k_lightmapSide * k_lightmapSide * 3;
const u32 k_lightmapSize = 4 + k_lightmapTexels;
const u32 k_lightSize = 28;
const u32 k_nameSize = 64;
// 16-bit indices address this many vertices in one buffer.
const u32 k_maxBufferVertices = 65536;

struct SOctVertex
{
	f32 tc[2];
	f32 lc[2];
	f32 pos[3];
};

struct SOctFace
{
	u32 firstVert;
	u32 numVerts;
	s32 textureID;
	s32 lightmapID;
};

struct SOctLight
{
	f32 pos[3];
	f32 color[3];
	u32 intensity;
};

u32 u32At(const u8* p)
{
	// Little-endian whatever the host. The top byte is widened to u32 first, so shifting a byte of
	// 128 or more by 24 does not go through signed int.
	return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<u32>(p[3]) << 24);
}

f32 f32At(const u8* p)
{
	const u32 bits = u32At(p);
	f32 f;
	// The bits are copied into the float rather than the u32 being read as a float.
	std::memcpy(&f, &bits, 4);
	return f;
}

//! Reads exactly count records of size bytes; false on a short read.
bool readRecords(io::IReadFile* file, std::vector<u8>& bytes, u64 count, u32 size)
{
	bytes.assign(static_cast<size_t>(count * size), 0);
	// A count of zero leaves the vector empty and succeeds without touching the file.
	return bytes.empty() || file->read(bytes.data(), static_cast<u32>(bytes.size())) == static_cast<s32>(bytes.size());
}

bool readHeader(io::IReadFile* file, COCTLoader::octHeader& header)
{
	u8 bytes[k_headerSize];
	if (file->read(bytes, k_headerSize) != static_cast<s32>(k_headerSize))
		return false;
	header.numVerts = u32At(bytes);
	header.numFaces = u32At(bytes + 4);
	header.numTextures = u32At(bytes + 8);
	header.numLightmaps = u32At(bytes + 12);
	header.numLights = u32At(bytes + 16);
	return true;
}

//! The bytes the counts announce after the header.
u64 announcedBody(const COCTLoader::octHeader& h)
{
	// Summed in 64 bits, so five counts of up to 2^32 - 1 each give an exact total.
	return static_cast<u64>(h.numVerts) * k_vertexSize + static_cast<u64>(h.numFaces) * k_faceSize +
		   static_cast<u64>(h.numTextures) * k_textureSize + static_cast<u64>(h.numLightmaps) * k_lightmapSize +
		   static_cast<u64>(h.numLights) * k_lightSize;
}

bool fitsInFile(io::IReadFile* file, const COCTLoader::octHeader& h)
{
	// Bytes from the current position to the end. Called right after the header, this guarantees
	// that every later read of an announced count stays inside the file.
	const s64 left = static_cast<s64>(file->getSize()) - file->getPos();
	return left >= 0 && announcedBody(h) <= static_cast<u64>(left);
}

//! Slot of a table id: -1 (or below) is none (0), an id past the table takes the last entry.
u32 slotOf(s32 id, u32 count)
{
	// Slot 0 means none. With a table of 3, id 1 gives slot 2, id 7 is clamped to the last entry
	// and gives slot 3, and id -1 gives 0. An empty table always gives 0.
	if (id < 0 || count == 0)
		return 0;
	return (static_cast<u32>(id) < count ? static_cast<u32>(id) : count - 1) + 1;
}
} // namespace

COCTLoader::COCTLoader(ISceneManager* manager, io::IFileSystem* fileSystem)
	: SceneManager(manager), FileSystem(fileSystem)
{
	if (FileSystem)
		FileSystem->addReference();
}

COCTLoader::~COCTLoader()
{
	if (FileSystem)
		FileSystem->drop();
}

bool COCTLoader::isALoadableFileExtension(const c8* fileName) const
{
	return fileName && std::strstr(fileName, ".oct") != nullptr;
}

IAnimatedMesh* COCTLoader::createMesh(io::IReadFile* file)
{
	if (!file)
		return nullptr;

	octHeader header;
	// Both checks come before any allocation sized by the counts.
	if (!readHeader(file, header) || !fitsInFile(file, header))
	{
		os::Printer::log("OCT file is shorter than its header announces", file->getFileName(), ELL_ERROR);
		return nullptr;
	}

	// record is sized for the largest record, a lightmap, and is reused for the texture records
	// too.
	std::vector<u8> vertexBytes, faceBytes, record(k_lightmapSize);
	if (!readRecords(file, vertexBytes, header.numVerts, k_vertexSize) ||
		!readRecords(file, faceBytes, header.numFaces, k_faceSize))
	{
		os::Printer::log("OCT file could not be read", file->getFileName(), ELL_ERROR);
		return nullptr;
	}

	// Slots that no record fills stay empty: no name, a black lightmap.
	std::vector<c8> names(static_cast<size_t>(header.numTextures) * (k_nameSize + 1), 0);
	std::vector<u8> lightmaps(static_cast<size_t>(header.numLightmaps) * k_lightmapTexels, 0);
	bool badSlot = false;
	for (u32 i = 0; i < header.numTextures; ++i)
	{
		if (file->read(record.data(), k_textureSize) != static_cast<s32>(k_textureSize))
			return nullptr;
		// Each record carries its own slot number, so records may come in any order. A later
		// record for the same slot overwrites the earlier one.
		const u32 slot = u32At(record.data());
		if (slot >= header.numTextures)
		{
			badSlot = true;
			continue;
		}
		// Names sit in 65-byte cells, so the 64 name bytes always get a terminator even when the
		// record fills all of them.
		c8* name = &names[static_cast<size_t>(slot) * (k_nameSize + 1)];
		std::memcpy(name, record.data() + 4, k_nameSize);
		name[k_nameSize] = 0;
	}
	for (u32 i = 0; i < header.numLightmaps; ++i)
	{
		if (file->read(record.data(), k_lightmapSize) != static_cast<s32>(k_lightmapSize))
			return nullptr;
		const u32 slot = u32At(record.data());
		if (slot >= header.numLightmaps)
		{
			badSlot = true;
			continue;
		}
		std::memcpy(&lightmaps[static_cast<size_t>(slot) * k_lightmapTexels], record.data() + 4, k_lightmapTexels);
	}
	if (badSlot)
		os::Printer::log("OCT texture or lightmap record names a slot past its table, ignored", file->getFileName(),
						 ELL_WARNING);

	// One buffer per (lightmap slot, texture slot); a pair whose buffer fills up continues in a
	// new buffer after the grid.
	const u32 textureSlots = header.numTextures + 1;
	// Example: 2 textures and 1 lightmap give textureSlots 3 and a grid of 2 x 3 = 6 buffers.
	// Lightmap slot 1 with texture slot 2 is pair 1 x 3 + 2 = 5, which is also the index of that
	// grid buffer.
	const u32 gridSize = (header.numLightmaps + 1) * textureSlots;
	SMesh* mesh = new SMesh();
	// slotPairOfBuffer maps every buffer, overflow ones included, back to its pair for the
	// texturing pass. currentBuffer holds the index of the buffer each pair is filling now.
	std::vector<u32> slotPairOfBuffer;
	std::vector<u32> currentBuffer(gridSize);
	for (u32 i = 0; i < gridSize; ++i)
	{
		CMeshBuffer<video::S3DVertex2TCoords>* buffer = new CMeshBuffer<video::S3DVertex2TCoords>();
		buffer->Material.setMaterialType(video::EMT_LIGHTMAP);
		buffer->Material.setFlag(video::EMF_LIGHTING, false);
		mesh->addMeshBuffer(buffer);
		buffer->drop();
		slotPairOfBuffer.push_back(i);
		currentBuffer[i] = i;
	}

	bool badFace = false;
	for (u32 f = 0; f < header.numFaces; ++f)
	{
		const u8* r = &faceBytes[static_cast<size_t>(f) * k_faceSize];
		const SOctFace face = {u32At(r), u32At(r + 4), static_cast<s32>(u32At(r + 8)), static_cast<s32>(u32At(r + 12))};
		// Fewer than three corners make no triangle.
		if (face.numVerts < 3)
			continue;
		// A face is skipped when its corners run past the vertex table, or when it has more
		// corners than any one buffer can index.
		if (static_cast<u64>(face.firstVert) + face.numVerts > header.numVerts || face.numVerts > k_maxBufferVertices)
		{
			badFace = true;
			continue;
		}
		const u8* firstVertex = &vertexBytes[static_cast<size_t>(face.firstVert) * k_vertexSize];
		auto vertexAt = [&](u32 i) {
			const u8* v = firstVertex + static_cast<size_t>(i) * k_vertexSize;
			return SOctVertex{{f32At(v), f32At(v + 4)}, {f32At(v + 8), f32At(v + 12)}, {f32At(v + 16), f32At(v + 20), f32At(v + 24)}};
		};

		// Face normal: (V2 - V0) x (V1 - V0), unit length unless degenerate.
		const SOctVertex v0 = vertexAt(0), v1 = vertexAt(1), v2 = vertexAt(2);
		const core::vector3df p0(v0.pos[0], v0.pos[1], v0.pos[2]);
		core::vector3df normal = (core::vector3df(v2.pos[0], v2.pos[1], v2.pos[2]) - p0)
									 .crossProduct(core::vector3df(v1.pos[0], v1.pos[1], v1.pos[2]) - p0);
		// A zero-length cross product, from collinear first corners, is kept as it is rather than
		// divided by zero.
		if (normal.getLengthSQ() != 0.f)
			normal.normalize();

		const u32 textureSlot = slotOf(face.textureID, header.numTextures);
		const u32 pair = slotOf(face.lightmapID, header.numLightmaps) * textureSlots + textureSlot;
		CMeshBuffer<video::S3DVertex2TCoords>* buffer =
			static_cast<CMeshBuffer<video::S3DVertex2TCoords>*>(mesh->getMeshBuffer(currentBuffer[pair]));
		// A face never spans two buffers. When it does not fit, the pair gets a fresh buffer with
		// the grid buffer's material, and later faces of that pair go into it.
		if (buffer->Vertices.size() + face.numVerts > k_maxBufferVertices)
		{
			buffer = new CMeshBuffer<video::S3DVertex2TCoords>();
			buffer->Material = mesh->getMeshBuffer(pair)->getMaterial();
			currentBuffer[pair] = mesh->getMeshBufferCount();
			mesh->addMeshBuffer(buffer);
			buffer->drop();
			slotPairOfBuffer.push_back(pair);
		}

		const u32 base = buffer->Vertices.size();
		for (u32 i = 0; i < face.numVerts; ++i)
		{
			const SOctVertex v = vertexAt(i);
			video::S3DVertex2TCoords out;
			out.Pos = core::vector3df(v.pos[0], v.pos[1], v.pos[2]);
			out.Normal = normal;
			out.Color = video::SColor(0, 255, 255, 255);
			// With no texture, the lightmap coordinates go in the first set, because the texturing
			// pass below moves the lightmap into layer 0 for such buffers.
			if (textureSlot == 0)
			{
				out.TCoords = core::vector2df(v.lc[0], v.lc[1]);
				out.TCoords2 = core::vector2df(0, 0);
			}
			else
			{
				out.TCoords = core::vector2df(v.tc[0], v.tc[1]);
				out.TCoords2 = core::vector2df(v.lc[0], v.lc[1]);
			}
			buffer->Vertices.push_back(out);
		}

		// A convex polygon as a strip between its two ends.
		u32 high = face.numVerts - 1, low = 0;
		// Example with 5 corners (high 4, low 0): the steps give triangles (4,0,1), (4,1,3) and
		// (3,1,2), moving low and high inward in turn until they meet.
		for (u32 step = 0; step + 2 < face.numVerts; ++step)
		{
			const u32 corner = (step % 2 == 0) ? low + 1 : high - 1;
			buffer->Indices.push_back(static_cast<u16>(base + high));
			buffer->Indices.push_back(static_cast<u16>(base + low));
			buffer->Indices.push_back(static_cast<u16>(base + corner));
			if (step % 2 == 0)
				++low;
			else
				--high;
		}
	}
	if (badFace)
		os::Printer::log("OCT face runs past the vertices or past one buffer, skipped", file->getFileName(),
						 ELL_WARNING);

	video::IVideoDriver* driver = SceneManager->getVideoDriver();

	// Texture slot k holds table entry k - 1; names are looked up as given, then beside the file.
	std::vector<video::ITexture*> textures(1, nullptr);
	// The fallback directory is the .oct file's own directory.
	const core::stringc directory = FileSystem->getFileDir(file->getFileName()) + "/";
	for (u32 i = 0; i < header.numTextures; ++i)
	{
		core::stringc path(&names[static_cast<size_t>(i) * (k_nameSize + 1)]);
		for (u32 c = 0; c < path.size(); ++c)
			if (path[c] == '\\')
				path[c] = '/';
		video::ITexture* texture = nullptr;
		// An empty name loads nothing. A path that exists as given is used; otherwise it is taken
		// relative to the .oct file.
		if (driver && path.size())
			texture = driver->getTexture(FileSystem->existFile(path) ? path : directory + path);
		textures.push_back(texture);
	}

	std::vector<video::ITexture*> lightmapTextures(1, nullptr);
	// Without a driver or without lightmaps, the table is still padded to one null entry per
	// lightmap slot, so every slot pair indexes inside it.
	if (driver && header.numLightmaps)
	{
		// Mipmap creation is switched off while the lightmaps are added, and restored afterwards.
		const bool mipMaps = driver->getOption(video::EDO_CREATE_MIP_MAPS);
		driver->setOption(video::EDO_CREATE_MIP_MAPS, false);
		video::IImage* image =
			driver->createImage(video::ECF_R8G8B8, core::dimension2d<s32>(k_lightmapSide, k_lightmapSide));
		for (u32 i = 1; i <= header.numLightmaps; ++i)
		{
			// The texels of one column are stored together, blue first.
			const u8* texels = &lightmaps[static_cast<size_t>(i - 1) * k_lightmapTexels];
			for (u32 x = 0; x < k_lightmapSide; ++x)
				for (u32 y = 0; y < k_lightmapSide; ++y)
				{
					// 384 is 128 texels x 3 bytes, the stride from one column to the next.
					const u8* t = texels + 384 * x + 3 * y;
					image->setPixel(x, y, video::SColor(255, t[2], t[1], t[0]));
				}
			c8 number[16];
			std::snprintf(number, sizeof(number), "%u", i);
			// Lightmap textures are named after the file and their 1-based slot, for example
			// "level.oct.lightmap.2".
			const core::stringc name = core::stringc(file->getFileName()) + ".lightmap." + number;
			lightmapTextures.push_back(image ? driver->addTexture(name.c_str(), image) : nullptr);
		}
		if (image)
			image->drop();
		driver->setOption(video::EDO_CREATE_MIP_MAPS, mipMaps);
	}
	else
		lightmapTextures.resize(header.numLightmaps + 1, nullptr);

	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		const u32 pair = slotPairOfBuffer[b];
		video::SMaterial& material = mesh->getMeshBuffer(b)->getMaterial();
		// pair % textureSlots is the texture slot and pair / textureSlots the lightmap slot. For
		// pair 5 with textureSlots 3, that is texture 2 and lightmap 1.
		video::ITexture* layer0 = textures[pair % textureSlots];
		video::ITexture* layer1 = lightmapTextures[pair / textureSlots];
		// A buffer without a texture shows its lightmap as its only layer.
		if (!layer0)
		{
			layer0 = layer1;
			layer1 = nullptr;
		}
		material.setTexture(0, layer0);
		material.setTexture(1, layer1);
		// With no second layer there is nothing to blend, so such buffers are drawn solid and lit.
		if (!layer1)
		{
			material.setMaterialType(video::EMT_SOLID);
			material.setFlag(video::EMF_LIGHTING, true);
		}
	}

	// Drop buffers that draw nothing, keeping the order of the rest.
	for (u32 b = mesh->getMeshBufferCount(); b-- > 0;)
	{
		// The walk runs backwards, so erasing index b does not shift buffers still to be checked.
		// A buffer stays only with vertices, indices and a first-layer texture.
		IMeshBuffer* buffer = mesh->getMeshBuffer(b);
		if (buffer->getVertexCount() && buffer->getIndexCount() && buffer->getMaterial().getTexture(0))
			continue;
		mesh->MeshBuffers.erase(b);
		buffer->drop();
	}

	// Reset first so a mesh with no buffers left ends with a zero box; seeded from the first
	// buffer so the origin is not forced into the bounds.
	mesh->BoundingBox.reset(0, 0, 0);
	for (u32 b = 0; b < mesh->getMeshBufferCount(); ++b)
	{
		mesh->getMeshBuffer(b)->recalculateBoundingBox();
		if (b == 0)
			mesh->BoundingBox = mesh->getMeshBuffer(b)->getBoundingBox();
		else
			mesh->BoundingBox.addInternalBox(mesh->getMeshBuffer(b)->getBoundingBox());
	}

	SAnimatedMesh* animated = new SAnimatedMesh(EAMT_OCT);
	animated->addMesh(mesh);
	animated->recalculateBoundingBox();
	mesh->drop();
	return animated;
}

void COCTLoader::OCTLoadLights(io::IReadFile* file, ISceneNode* parent, f32 radius, f32 intensityScale, bool rewind)
{
	if (!file)
		return;
	if (rewind)
		file->seek(0);

	octHeader header;
	if (!readHeader(file, header) || !fitsInFile(file, header))
	{
		os::Printer::log("OCT file is shorter than its header announces", file->getFileName(), ELL_ERROR);
		return;
	}
	// Every record before the lights: vertices, faces, textures and lightmaps. With rewind false,
	// the file must already sit at the start of the header.
	const u64 skip = announcedBody(header) - static_cast<u64>(header.numLights) * k_lightSize;
	std::vector<u8> lights;
	if (!file->seek(static_cast<s32>(skip), true) || !readRecords(file, lights, header.numLights, k_lightSize))
		return;

	for (u32 i = 0; i < header.numLights; ++i)
	{
		const u8* r = &lights[static_cast<size_t>(i) * k_lightSize];
		const SOctLight light = {{f32At(r), f32At(r + 4), f32At(r + 8)}, {f32At(r + 12), f32At(r + 16), f32At(r + 20)}, u32At(r + 24)};
		// Each color channel is scaled by intensity x intensityScale. For example, intensity 2
		// with scale 0.5 leaves the stored color unchanged.
		const f32 scale = static_cast<f32>(light.intensity) * intensityScale;
		// The file's y and z are swapped into the engine's position.
		SceneManager->addLightSceneNode(parent, core::vector3df(light.pos[0], light.pos[2], light.pos[1]),
										video::SColorf(light.color[0] * scale, light.color[1] * scale,
													   light.color[2] * scale, 1.0f),
										radius, -1);
	}
}

} // namespace scene
} // namespace zad
