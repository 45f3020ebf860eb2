/*
 * Loads a 3ds model into a static mesh by walking the file's nested chunks. Each chunk is a 16-bit
 * id and a 32-bit length, read over a byte cursor bounded by its parent. createMesh checks the
 * first header, reads the whole file and hands the main chunk to readChunk, which passes materials
 * and objects to their readers; all nesting shares one depth counter. Materials are collected in
 * file order. The vertices, faces, texture coordinates and material groups of each object gather
 * in the loader's fields until composeObject turns them into triangles in one mesh buffer per
 * material, and then cleanUp empties those fields for the next object. Key-frame chunks are only
 * logged.
 */
#include "C3DSMeshFileLoader.h"

#include "CMeshBuffer.h"
#include "IFileSystem.h"
#include "IMeshManipulator.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "SAnimatedMesh.h"
#include "SMesh.h"
#include "os.h"

#include <cstring>

namespace zad
{
namespace scene
{

namespace
{
const E_ANIMATED_MESH_TYPE MESH_TYPE_3DS = static_cast<E_ANIMATED_MESH_TYPE>(5);
// 256 MiB (268435456 bytes), the cap passed to readWholeMeshFile.
const u64 LARGEST_FILE = 256u << 20;
// The length counts these six header bytes too, so a chunk of length 6 has an empty body.
const u32 CHUNK_HEADER_BYTES = 6;
//! Nested chunks of sound files go a few levels deep; a hostile file could nest one per six
//! bytes and exhaust the stack.
const u32 DEEPEST_NESTING = 32;

enum
{
	C3DS_MAIN3DS = 0x4D4D,
	C3DS_VERSION = 0x0002,
	C3DS_EDIT3DS = 0x3D3D,
	C3DS_MESHVERSION = 0x3D3E,
	C3DS_ONEUNIT = 0x0001,
	C3DS_EDIT_MATERIAL = 0xAFFF,
	C3DS_EDIT_OBJECT = 0x4000,
	C3DS_KEYF3DS = 0xB000,

	C3DS_OBJTRIMESH = 0x4100,
	C3DS_TRIVERT = 0x4110,
	C3DS_TRIFACE = 0x4120,
	C3DS_TRIFACEMAT = 0x4130,
	C3DS_TRIUV = 0x4140,

	C3DS_MATNAME = 0xA000,
	C3DS_MATAMBIENT = 0xA010,
	C3DS_MATDIFFUSE = 0xA020,
	C3DS_MATSPECULAR = 0xA030,
	C3DS_MATSHININESS = 0xA040,
	C3DS_MATTRANSPARENCY = 0xA050,
	C3DS_TWO_SIDE = 0xA081,
	C3DS_WIRE = 0xA085,
	C3DS_MATSHADING = 0xA100,
	C3DS_MATTEXMAP = 0xA200,
	C3DS_MATSPECMAP = 0xA204,
	C3DS_MATOPACMAP = 0xA210,
	C3DS_MATREFLMAP = 0xA220,
	C3DS_MATBUMPMAP = 0xA230,
	C3DS_MATMAPFILE = 0xA300,

	C3DS_COL_RGB = 0x0010,
	C3DS_COL_TRU = 0x0011,
	C3DS_COL_LIN_24 = 0x0012,
	C3DS_COL_LIN_F = 0x0013,
	C3DS_PERCENTAGE_I = 0x0030,
	C3DS_PERCENTAGE_F = 0x0031,

	C3DS_KF_HDR = 0xB00A
};

//! The rest of a chunk as text, up to its first zero byte.
core::stringc chunkText(CByteCursor& rest)
{
	core::stringc text;
	rest.zeroTerminated(text);
	rest.skipToEnd();
	return text;
}
//! The log line of a key-frame chunk (their values are read over: the mesh does not move).
const c8* keyframeChunkLine(u16 id)
{
	switch (id)
	{
	case 0xB002: return "Load object tag.";
	case 0xB008: return "Load keyframe segment.";
	case 0xB009: return "Load keyframe current time.";
	case 0xB010: return "Load keyframe node header.";
	case 0xB013: return "Load pivot point.";
	case 0xB014: return "Load bounding box.";
	case 0xB015: return "Load morph smooth.";
	case 0xB020:
	case 0xB021:
	case 0xB022: return "Load track chunk.";
	case 0xB030: return "Load node ID.";
	// Any other id gives null, so unknown key-frame chunks are read over silently.
	default: return nullptr;
	}
}
} // namespace

// Resets to a default, unnamed material. The five slots are the map kinds that readMaterialChunk
// numbers 0 to 4: texture, specular, opacity, reflection and bump.
void C3DSMeshFileLoader::SCurrentMaterial::clear()
{
	material = video::SMaterial();
	name = "";
	for (u32 i = 0; i < 5; ++i)
	{
		fileNames[i] = "";
		strengths[i] = 0.0f;
	}
}

C3DSMeshFileLoader::C3DSMeshFileLoader(ISceneManager* manager, io::IFileSystem* fs)
	: sceneManager(manager), fileSystem(fs), vertexCount(0), faceCount(0), tCoordCount(0), mesh(nullptr), depth(0)
{
	// The reference taken here is released in the destructor.
	if (fileSystem)
		fileSystem->addReference();
}

C3DSMeshFileLoader::~C3DSMeshFileLoader()
{
	cleanUp();
	if (fileSystem)
		fileSystem->drop();
	if (mesh)
		mesh->drop();
}

bool C3DSMeshFileLoader::isALoadableFileExtension(const c8* fileName) const
{
	// The match can fall anywhere in the name and is case-exact: "a.3ds.bak" matches, but "a.3Ds"
	// does not.
	return fileName && (std::strstr(fileName, ".3ds") || std::strstr(fileName, ".3DS"));
}

IAnimatedMesh* C3DSMeshFileLoader::createMesh(io::IReadFile* file)
{
	if (!file)
		return nullptr;
	// The first header decides before the file is read whole: other formats go fast.
	u8 header[CHUNK_HEADER_BYTES];
	// The header is read from offset 0 whatever the file's position, so a file shorter than six
	// bytes is refused.
	if (!file->seek(0) || file->read(header, CHUNK_HEADER_BYTES) != static_cast<s32>(CHUNK_HEADER_BYTES))
		return nullptr;
	CByteCursor headerCursor(header, CHUNK_HEADER_BYTES);
	u16 id = 0;
	s32 length = 0;
	headerCursor.u16v(id);
	headerCursor.s32v(length);
	// A file whose first id is not the main chunk is refused without a log line.
	if (id != C3DS_MAIN3DS)
		return nullptr;
	// The main chunk must at least hold its header and fit in the file: a length of 5, or one past
	// getSize(), is rejected.
	if (length < static_cast<s32>(CHUNK_HEADER_BYTES) || length > file->getSize())
	{
		os::Printer::log("Invalid chunk length in 3ds file.", file->getFileName(), ELL_WARNING);
		return nullptr;
	}
	core::array<u8> bytes;
	if (!readWholeMeshFile(file, bytes, LARGEST_FILE))
		return nullptr;

	// State from an earlier file is dropped, because the chunk readers pass everything to each
	// other through these fields.
	currentMaterial.clear();
	materials.clear();
	cleanUp();
	if (mesh)
		mesh->drop();
	mesh = new SMesh();
	modelFileName = file->getFileName();
	depth = 0;

	ChunkData main;
	main.id = id;
	main.length = length;
	CByteCursor whole(bytes.const_pointer(), bytes.size());
	whole.skip(CHUNK_HEADER_BYTES);
	// The main chunk's cursor starts after its header and is limited to length - 6 bytes, so bytes
	// after the main chunk are never parsed.
	main.rest = whole.take(static_cast<u64>(length) - CHUNK_HEADER_BYTES);
	readChunk(main);

	// Empty buffers go; bump-mapped ones get tangents.
	for (u32 i = 0; i < mesh->MeshBuffers.size();)
	{
		// i advances only when the buffer stays, because erase shifts the next buffer into slot i.
		IMeshBuffer* buffer = mesh->MeshBuffers[i];
		if (buffer->getIndexCount() == 0 || buffer->getVertexCount() == 0)
		{
			mesh->MeshBuffers.erase(i);
			buffer->drop();
			continue;
		}
		IMeshManipulator* manipulator = sceneManager ? sceneManager->getMeshManipulator() : nullptr;
		// Only buffers whose material loadMaterials set to EMT_PARALLAX_MAP_SOLID (a bump map was
		// found) get tangents, and only when a manipulator is available.
		if (buffer->getMaterial().MaterialType == video::EMT_PARALLAX_MAP_SOLID && manipulator)
		{
			SMesh single;
			single.addMeshBuffer(buffer);
			// Tangents are built from a one-buffer mesh so that exactly one buffer comes back; any
			// other count keeps the original buffer.
			SMesh* tangents = manipulator->createMeshWithTangents(&single, false, false, false);
			if (tangents && tangents->getMeshBufferCount() == 1)
			{
				IMeshBuffer* replaced = tangents->getMeshBuffer(0);
				// The replacement gets its own reference before the tangent mesh is dropped,
				// because the slot now holds it.
				replaced->addReference();
				mesh->MeshBuffers[i] = replaced;
				buffer->drop();
				buffer = replaced;
			}
			if (tangents)
				tangents->drop();
		}
		buffer->recalculateBoundingBox();
		++i;
	}
	// An empty mesh gets a box collapsed at the origin; otherwise the box is the union of every
	// buffer's box.
	if (mesh->MeshBuffers.empty())
		mesh->BoundingBox.reset(0.0f, 0.0f, 0.0f);
	else
	{
		mesh->BoundingBox = mesh->MeshBuffers[0]->getBoundingBox();
		for (u32 i = 1; i < mesh->MeshBuffers.size(); ++i)
			mesh->BoundingBox.addInternalBox(mesh->MeshBuffers[i]->getBoundingBox());
	}

	SAnimatedMesh* animated = new SAnimatedMesh(MESH_TYPE_3DS);
	animated->addMesh(mesh);
	animated->recalculateBoundingBox();
	// The loader's reference is released and mesh is nulled, so neither the destructor nor the
	// next createMesh drops it again.
	mesh->drop();
	mesh = nullptr;
	cleanUp();
	materials.clear();
	return animated;
}

bool C3DSMeshFileLoader::readChunkData(ChunkData& parent, ChunkData& child)
{
	// Fewer than six bytes cannot hold a header, so the leftover is consumed and the caller's loop
	// ends.
	if (parent.rest.left() < CHUNK_HEADER_BYTES)
	{
		parent.rest.skipToEnd();
		return false;
	}
	parent.rest.u16v(child.id);
	parent.rest.s32v(child.length);
	// A length under the header would walk backwards for ever; one past the parent would read
	// the parent's neighbours as its own.
	if (child.length < static_cast<s32>(CHUNK_HEADER_BYTES) ||
		static_cast<u64>(child.length) - CHUNK_HEADER_BYTES > parent.rest.left())
	{
		// Example: with 94 bytes left after this header, a length of 100 (a body of 94) passes and
		// 101 fails. The length is checked to be at least 6 before the cast, so the subtraction
		// cannot wrap. After a failure, all later siblings in the parent are dropped.
		os::Printer::log("Invalid chunk length in 3ds file.", modelFileName.c_str(), ELL_WARNING);
		parent.rest.skipToEnd();
		return false;
	}
	child.rest = parent.rest.take(static_cast<u64>(child.length) - CHUNK_HEADER_BYTES);
	return true;
}

void C3DSMeshFileLoader::readChunk(ChunkData& parent)
{
	// The counter is shared with readMaterialChunk and readObjectChunk; at 32 levels, a chunk's
	// children are not read.
	if (depth >= DEEPEST_NESTING)
		return;
	++depth;
	ChunkData data;
	while (readChunkData(parent, data))
	{
		switch (data.id)
		{
		case C3DS_VERSION:
		{
			u16 version = 0;
			// A version other than 3 is logged as an error, but parsing goes on.
			if (data.rest.u16v(version) && version != 3)
				os::Printer::log("3ds file version is other than 3.", ELL_ERROR);
			break;
		}
		case C3DS_EDIT3DS:
			readChunk(data);
			break;
		case C3DS_EDIT_MATERIAL:
		{
			// This stays -1 until a map chunk sets a slot, so a map file name outside any map
			// chunk is dropped.
			s32 mapSlot = -1;
			os::Printer::log("Load material chunk.", ELL_INFORMATION);
			readMaterialChunk(data, mapSlot);
			// Every material chunk appends one record, even an unnamed one; its position becomes
			// its mesh buffer's index in loadMaterials.
			materials.push_back(currentMaterial);
			currentMaterial.clear();
			break;
		}
		case C3DS_EDIT_OBJECT:
		{
			// The zero-terminated name comes first in the body, and the object's subchunks follow
			// it.
			const core::stringc name = readString(data);
			readObjectChunk(data);
			// Each object is built as soon as its chunk ends, so materials from later chunks never
			// reach earlier objects.
			composeObject(name);
			break;
		}
		case C3DS_KEYF3DS:
			readFrameChunk(data);
			break;
		default: // the mesh version, the unit and everything unknown
			break;
		}
	}
	--depth;
}

void C3DSMeshFileLoader::readMaterialChunk(ChunkData& parent, s32& mapSlot)
{
	if (depth >= DEEPEST_NESTING)
		return;
	++depth;
	ChunkData data;
	while (readChunkData(parent, data))
	{
		switch (data.id)
		{
		case C3DS_MATNAME:
		{
			const core::stringc name = chunkText(data.rest);
			// An empty name keeps the previous one.
			if (name.size())
				currentMaterial.name = name;
			break;
		}
		case C3DS_MATAMBIENT:
			currentMaterial.material.AmbientColor = readColorChunk(data, currentMaterial.material.AmbientColor);
			break;
		case C3DS_MATDIFFUSE:
			currentMaterial.material.DiffuseColor = readColorChunk(data, currentMaterial.material.DiffuseColor);
			break;
		case C3DS_MATSPECULAR:
			currentMaterial.material.SpecularColor = readColorChunk(data, currentMaterial.material.SpecularColor);
			break;
		case C3DS_MATSHININESS:
			currentMaterial.material.Shininess = readPercentageChunk(data, currentMaterial.material.Shininess);
			break;
		case C3DS_MATTRANSPARENCY:
		{
			const f32 percentage = readPercentageChunk(data, 0.0f);
			// Zero means opaque and resets to EMT_SOLID. A positive fraction such as 0.5 becomes
			// the parameter that composeObject turns into vertex alpha.
			if (percentage > 0.0f)
			{
				currentMaterial.material.MaterialTypeParam = percentage;
				currentMaterial.material.MaterialType = video::EMT_TRANSPARENT_VERTEX_ALPHA;
			}
			else
				currentMaterial.material.MaterialType = video::EMT_SOLID;
			break;
		}
		case C3DS_TWO_SIDE:
			currentMaterial.material.setFlag(video::EMF_BACK_FACE_CULLING, false);
			break;
		case C3DS_WIRE:
			currentMaterial.material.setFlag(video::EMF_WIREFRAME, true);
			break;
		case C3DS_MATSHADING:
		{
			u16 shading = 0;
			if (!data.rest.u16v(shading))
				break;
			// 0 gives wireframe, 1 flat shading and 2 Gouraud shading; any other value leaves the
			// flags as they are.
			if (shading == 0)
				currentMaterial.material.setFlag(video::EMF_WIREFRAME, true);
			else if (shading == 1)
			{
				currentMaterial.material.setFlag(video::EMF_WIREFRAME, false);
				currentMaterial.material.setFlag(video::EMF_GOURAUD_SHADING, false);
			}
			else if (shading == 2)
			{
				currentMaterial.material.setFlag(video::EMF_WIREFRAME, false);
				currentMaterial.material.setFlag(video::EMF_GOURAUD_SHADING, true);
			}
			break;
		}
		case C3DS_MATTEXMAP:
		case C3DS_MATSPECMAP:
		case C3DS_MATOPACMAP:
		case C3DS_MATREFLMAP:
		case C3DS_MATBUMPMAP:
		{
			switch (data.id)
			{
			case C3DS_MATTEXMAP:
				mapSlot = 0;
				break;
			case C3DS_MATSPECMAP:
				mapSlot = 1;
				break;
			case C3DS_MATOPACMAP:
				mapSlot = 2;
				break;
			case C3DS_MATREFLMAP:
				mapSlot = 3;
				break;
			default:
				mapSlot = 4;
				break;
			}
			// An optional strength comes first; the reflection map never reads one.
			CByteCursor peek = data.rest;
			u16 next = 0;
			if (mapSlot != 3 && peek.u16v(next) && (next == C3DS_PERCENTAGE_I || next == C3DS_PERCENTAGE_F))
				currentMaterial.strengths[mapSlot] = readPercentageChunk(data, 0.0f);
			// The map's subchunks, its file name among them, are read with the slot set. The slot
			// stays set after this chunk ends, so a later file-name chunk lands in the same slot.
			readMaterialChunk(data, mapSlot);
			break;
		}
		case C3DS_MATMAPFILE:
		{
			const core::stringc name = chunkText(data.rest);
			if (mapSlot >= 0)
				currentMaterial.fileNames[mapSlot] = name;
			break;
		}
		default: // map tiling, scales and offsets, and everything unknown
			break;
		}
	}
	--depth;
}

video::SColor C3DSMeshFileLoader::readColorChunk(ChunkData& parent, const video::SColor& previous)
{
	os::Printer::log("Load color chunk.", ELL_INFORMATION);
	ChunkData data;
	if (!readChunkData(parent, data))
		return previous;
	// Only the first subchunk is read. Float colours are fractions scaled by 255 (0.5 gives 127.5
	// before lowByteOfTruncated), and alpha is 255 in both forms.
	if (data.id == C3DS_COL_RGB || data.id == C3DS_COL_LIN_F)
	{
		f32 c[3];
		if (data.rest.f32v(c[0]) && data.rest.f32v(c[1]) && data.rest.f32v(c[2]))
			return video::SColor(255, lowByteOfTruncated(c[0] * 255.0f), lowByteOfTruncated(c[1] * 255.0f),
								 lowByteOfTruncated(c[2] * 255.0f));
		return previous;
	}
	if (data.id == C3DS_COL_TRU || data.id == C3DS_COL_LIN_24)
	{
		u8 c[3];
		if (data.rest.bytes(c, 3))
			return video::SColor(255, c[0], c[1], c[2]);
		return previous;
	}
	// An unknown colour form keeps the previous colour.
	os::Printer::log("Unknown size of color chunk in 3Ds file.", ELL_WARNING);
	return previous;
}

f32 C3DSMeshFileLoader::readPercentageChunk(ChunkData& parent, f32 previous)
{
	os::Printer::log("Load percentage chunk.", ELL_INFORMATION);
	ChunkData data;
	if (!readChunkData(parent, data))
		return previous;
	if (data.id == C3DS_PERCENTAGE_I)
	{
		s16 percent = 0;
		// The integer form is a whole percent, so 75 gives 0.75; the float form is returned as
		// stored.
		return data.rest.s16v(percent) ? percent / 100.0f : previous;
	}
	if (data.id == C3DS_PERCENTAGE_F)
	{
		f32 fraction = 0.0f;
		return data.rest.f32v(fraction) ? fraction : previous;
	}
	os::Printer::log("Unknown percentage chunk in 3Ds file.", ELL_WARNING);
	return previous;
}

void C3DSMeshFileLoader::readObjectChunk(ChunkData& parent)
{
	if (depth >= DEEPEST_NESTING)
		return;
	++depth;
	os::Printer::log("Load object chunk.", ELL_INFORMATION);
	ChunkData data;
	while (readChunkData(parent, data))
	{
		switch (data.id)
		{
		case C3DS_OBJTRIMESH:
			// The trimesh chunk's subchunks are read by this same method, one level deeper.
			readObjectChunk(data);
			break;
		case C3DS_TRIVERT:
			readVertices(data);
			break;
		case C3DS_TRIFACE:
			os::Printer::log("Load indices.", ELL_INFORMATION);
			readIndices(data);
			// Subchunks such as material groups follow the face list inside the face chunk, so the
			// rest of that chunk is parsed again as object subchunks.
			readObjectChunk(data);
			break;
		case C3DS_TRIFACEMAT:
			readMaterialGroup(data);
			break;
		case C3DS_TRIUV:
			readTextureCoords(data);
			break;
		default: // vertex flags, smoothing groups, local axes, colour flag and the unknown
			break;
		}
	}
	--depth;
}

void C3DSMeshFileLoader::readIndices(ChunkData& data)
{
	u16 count = 0;
	// The old faces are cleared first, so a refused list leaves no faces behind.
	indices.clear();
	faceCount = 0;
	if (!data.rest.u16v(count))
		return;
	// Each face is four u16 values (three corner indices and a fourth that composeObject ignores),
	// so 10 faces need 80 bytes after the count.
	if (static_cast<u64>(count) * 8 > data.rest.left())
	{
		os::Printer::log("Invalid size of faces found in 3ds file.", ELL_WARNING);
		data.rest.skipToEnd();
		return;
	}
	indices.set_used(static_cast<u32>(count) * 4);
	for (u32 i = 0; i < indices.size(); ++i)
		data.rest.u16v(indices[i]);
	faceCount = count;
}

bool C3DSMeshFileLoader::readFloatTuples(ChunkData& data, core::array<f32>& out, u32 perEntry, u16& count,
										  const c8* refusal)
{
	// The list fills its chunk exactly; anything else leaves it empty.
	u16 entries = 0;
	out.clear();
	count = 0;
	// Example: 100 vertices of three floats need exactly 1200 bytes after the count; 1199 or 1201
	// leaves the list empty and the count at 0.
	if (!data.rest.u16v(entries) || data.rest.left() != static_cast<u64>(entries) * perEntry * 4)
	{
		os::Printer::log(refusal, ELL_WARNING);
		return false;
	}
	out.set_used(static_cast<u32>(entries) * perEntry);
	for (u32 i = 0; i < out.size(); ++i)
		data.rest.f32v(out[i]);
	count = entries;
	return true;
}

void C3DSMeshFileLoader::readVertices(ChunkData& data)
{
	os::Printer::log("Load vertices.", ELL_INFORMATION);
	readFloatTuples(data, vertices, 3, vertexCount, "Invalid size of vertices found in 3ds file.");
}

void C3DSMeshFileLoader::readTextureCoords(ChunkData& data)
{
	os::Printer::log("Load texture coords.", ELL_INFORMATION);
	readFloatTuples(data, tCoords, 2, tCoordCount, "Invalid size of tcoords found in 3ds file.");
}

void C3DSMeshFileLoader::readMaterialGroup(ChunkData& data)
{
	os::Printer::log("Load material group.", ELL_INFORMATION);
	SMaterialGroup group;
	group.materialName = readString(data);
	u16 count = 0;
	// A missing count stays 0, which gives an empty group.
	data.rest.u16v(count);
	// A count past the chunk keeps the face numbers that are there.
	const u64 present = data.rest.left() / 2;
	// Example: a count of 50 with 60 bytes left keeps 30 faces.
	group.faceCount = static_cast<u16>(count < present ? count : present);
	group.faces.set_used(group.faceCount);
	for (u32 i = 0; i < group.faceCount; ++i)
		data.rest.u16v(group.faces[i]);
	// Groups accumulate until composeObject uses and clears them.
	materialGroups.push_back(group);
}

core::stringc C3DSMeshFileLoader::readString(ChunkData& data)
{
	core::stringc text;
	// Unlike chunkText, this leaves the cursor just after the text, so the caller can read what
	// follows it.
	data.rest.zeroTerminated(text);
	return text;
}

void C3DSMeshFileLoader::readFrameChunk(ChunkData& parent)
{
	// Key-frame data does not change the static mesh: each chunk is only announced.
	os::Printer::log("Load frame chunk.", ELL_INFORMATION);
	ChunkData data;
	// The walk happens only when the first subchunk is the header; the remaining subchunks are
	// then read from a copy of the cursor.
	if (!readChunkData(parent, data) || data.id != C3DS_KF_HDR)
		return;
	os::Printer::log("Load keyframe header.", ELL_INFORMATION);
	u32 nesting = 0;
	core::array<ChunkData> open;
	open.push_back(parent);
	// An explicit stack of cursors replaces recursion. Object-tag chunks are pushed and read into,
	// up to 32 pushes in total, and a cursor is popped once it has no header left.
	while (!open.empty())
	{
		ChunkData& level = open.getLast();
		if (!readChunkData(level, data))
		{
			open.erase(open.size() - 1);
			continue;
		}
		if (data.id == 0xB002 && nesting < DEEPEST_NESTING)
		{
			++nesting;
			open.push_back(data);
		}
		if (const c8* line = keyframeChunkLine(data.id))
			os::Printer::log(line, ELL_INFORMATION);
	}
}

video::ITexture* C3DSMeshFileLoader::findTexture(const core::stringc& fileName)
{
	video::IVideoDriver* driver = sceneManager ? sceneManager->getVideoDriver() : nullptr;
	if (!driver || !fileSystem)
		return nullptr;
	video::ITexture* texture = nullptr;
	// The name is first tried as stored in the file, then as its base name in the model's own
	// directory.
	if (fileSystem->existFile(fileName))
		texture = driver->getTexture(fileName);
	if (!texture)
	{
		const core::stringc beside =
			fileSystem->getFileDir(modelFileName) + "/" + fileSystem->getFileBasename(fileName);
		if (fileSystem->existFile(beside))
			texture = driver->getTexture(beside);
	}
	if (!texture)
		os::Printer::log("Could not load a texture for entry in 3ds file", fileName.c_str(), ELL_WARNING);
	return texture;
}

void C3DSMeshFileLoader::loadMaterials()
{
	if (materials.empty())
		os::Printer::log("No materials found in 3ds file.", ELL_INFORMATION);
	video::IVideoDriver* driver = sceneManager ? sceneManager->getVideoDriver() : nullptr;
	// One buffer is made per material, in the same order, so composeObject finds a group's buffer
	// at its material's index.
	for (u32 i = 0; i < materials.size(); ++i)
	{
		SMeshBuffer* buffer = new SMeshBuffer();
		mesh->addMeshBuffer(buffer);
		video::SMaterial& m = buffer->Material;
		m = materials[i].material;
		const core::stringc* names = materials[i].fileNames;
		if (names[0].size())
			if (video::ITexture* texture = findTexture(names[0]))
				m.setTexture(0, texture);
		// Later maps override earlier ones: an opacity map replaces the diffuse texture on layer 0
		// and makes the material additive.
		if (names[2].size())
			if (video::ITexture* texture = findTexture(names[2]))
			{
				m.setTexture(0, texture);
				m.MaterialType = video::EMT_TRANSPARENT_ADD_COLOR;
			}
		if (names[3].size())
			if (video::ITexture* texture = findTexture(names[3]))
			{
				// A reflection map moves whatever is on layer 0 to layer 1 and takes layer 0
				// itself.
				m.setTexture(1, m.getTexture(0));
				m.setTexture(0, texture);
				m.MaterialType = video::EMT_REFLECTION_2_LAYER;
			}
		if (names[4].size())
			if (video::ITexture* texture = findTexture(names[4]))
			{
				m.setTexture(1, texture);
				// The bump strength is scaled by 10 (a 75 percent chunk gives 7.5); a map without
				// a strength gives 0.
				if (driver)
					driver->makeNormalMapTexture(texture, materials[i].strengths[4] * 10.0f);
				m.MaterialType = video::EMT_PARALLAX_MAP_SOLID;
				m.MaterialTypeParam = 0.035f;
			}
		buffer->drop();
	}
}

void C3DSMeshFileLoader::composeObject(const core::stringc& name)
{
	(void)name;
	// Buffers are made whenever the counts differ, as for the first object of a file with
	// materials, which starts with 0 buffers.
	if (mesh->getMeshBufferCount() != materials.size())
		loadMaterials();

	// Without material groups, every face goes into one group that is matched by name like any
	// other. With no materials either, a default material and its buffer are added.
	if (materialGroups.empty())
	{
		SMaterialGroup group;
		group.faceCount = faceCount;
		group.faces.set_used(faceCount);
		for (u32 i = 0; i < faceCount; ++i)
			group.faces[i] = static_cast<u16>(i);
		materialGroups.push_back(group);
		if (materials.empty())
		{
			SCurrentMaterial fallback;
			fallback.clear();
			materials.push_back(fallback);
			SMeshBuffer* buffer = new SMeshBuffer();
			buffer->Material = fallback.material;
			mesh->addMeshBuffer(buffer);
			buffer->drop();
		}
	}

	video::IVideoDriver* driver = sceneManager ? sceneManager->getVideoDriver() : nullptr;
	// Example: a driver reporting 65535 or more primitives gives 65532, and 30000 gives 29997; 3
	// or fewer give 0, which splits before every face after the first.
	const u32 primitives = driver ? driver->getMaximalPrimitiveCount() : 65535;
	const u32 maxVertices = primitives < 65535 ? (primitives > 3 ? primitives - 3 : 0) : 65532;

	for (u32 g = 0; g < materialGroups.size(); ++g)
	{
		const SMaterialGroup& group = materialGroups[g];
		u32 index = 0;
		// This is a linear search by name, so when names repeat, the first material wins.
		while (index < materials.size() && materials[index].name != group.materialName)
			++index;
		if (index >= materials.size() || index >= mesh->getMeshBufferCount())
		{
			os::Printer::log("Found no matching material for Group in 3ds file.", ELL_WARNING);
			continue;
		}
		SMeshBuffer* buffer = static_cast<SMeshBuffer*>(mesh->MeshBuffers[index]);
		const SCurrentMaterial& material = materials[index];
		video::SColor color = material.material.DiffuseColor;
		if (material.material.MaterialType == video::EMT_TRANSPARENT_VERTEX_ALPHA)
			color.setAlpha(lowByteOfTruncated(material.material.MaterialTypeParam * 255.0f));

		core::vector3df position(0.0f, 0.0f, 0.0f);
		core::vector2df texture(0.0f, 0.0f);
		for (u32 f = 0; f < group.faceCount; ++f)
		{
			const u32 face = group.faces[f];
			// Face numbers past the face list name nothing.
			if (face >= faceCount)
				continue;
			// Example with 65532: a buffer holding 65532 vertices still takes one face (base
			// 65532, last index 65534), and the next face starts a new buffer, so every index fits
			// in a u16.
			if (buffer->Vertices.size() > maxVertices)
			{
				// The new buffer takes the material's place; the full one moves to the end.
				SMeshBuffer* next = new SMeshBuffer();
				next->Material = buffer->Material;
				mesh->addMeshBuffer(next);
				next->drop();
				mesh->MeshBuffers[index] = next;
				mesh->MeshBuffers[mesh->MeshBuffers.size() - 1] = buffer;
				buffer = next;
			}
			const u16 base = static_cast<u16>(buffer->Vertices.size());
			for (u32 k = 0; k < 3; ++k)
			{
				// An out-of-range index repeats the previous corner's position, or the origin at
				// the start of a group; texture coordinates behave the same way.
				const u32 v = indices[face * 4 + k];
				if (v < vertexCount)
					position = core::vector3df(vertices[v * 3], vertices[v * 3 + 2], vertices[v * 3 + 1]);
				if (v < tCoordCount)
					texture = core::vector2df(tCoords[v * 2], 1.0f - tCoords[v * 2 + 1]);
				// Each face gets three fresh vertices, so no vertex is shared between faces and
				// every face's normal is flat.
				buffer->Vertices.push_back(video::S3DVertex(position, core::vector3df(0.0f, 0.0f, 0.0f), color, texture));
			}
			video::S3DVertex* corners = &buffer->Vertices[base];
			core::vector3df normal = (corners[1].Pos - corners[0].Pos).crossProduct(corners[2].Pos - corners[0].Pos);
			// A degenerate triangle keeps a zero normal rather than being divided by a zero
			// length.
			if (normal.getLength() != 0.0f)
				normal.normalize();
			for (u32 k = 0; k < 3; ++k)
				corners[k].Normal = normal;
			// The corners are emitted as 0, 2, 1, reversing their order, because the y/z swap
			// mirrors the model.
			buffer->Indices.push_back(base);
			buffer->Indices.push_back(static_cast<u16>(base + 2));
			buffer->Indices.push_back(static_cast<u16>(base + 1));
		}
	}
	// Only per-object data is cleared; the materials and their buffers stay for the next object.
	cleanUp();
}

void C3DSMeshFileLoader::cleanUp()
{
	vertices.clear();
	indices.clear();
	tCoords.clear();
	materialGroups.clear();
	vertexCount = 0;
	faceCount = 0;
	tCoordCount = 0;
}

} // namespace scene
} // namespace zad
