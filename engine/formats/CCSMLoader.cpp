/*
 * Loads ".csm" level files. BinaryFileReader holds the whole file in memory and hands out
 * little-endian values, giving zeros once the bytes run out. The csm record types each load
 * themselves from it in file order: header, groups, visgroups (version 5 only), light maps, meshes
 * with their surfaces, entities and camera. CCSMLoader then turns the parsed CSMFile into an
 * SMesh. Each light map becomes a driver texture named after the file, and each surface becomes
 * one light-mapped buffer that finds its light map again by that name.
 */
#include "CCSMLoader.h"

#include "CMeshBuffer.h"
#include "IAttributes.h"
#include "IImage.h"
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
const E_ANIMATED_MESH_TYPE CSM_MESH_TYPE = static_cast<E_ANIMATED_MESH_TYPE>(8);
// Files above 256 MiB are not read at all; every value from the reader then comes out as zero.
const u64 LARGEST_FILE = 256u << 20;
//! A version, four zero counts and the camera: anything shorter is no level at all.
const s32 SMALLEST_FILE = 40;

//! A count from the file, cut to the records whose smallest size still fits in the bytes left:
//! a huge count in a small file then reads what is there and stops at the end.
u32 boundedCount(s32 count, const csm::BinaryFileReader* reader, u64 smallestRecord)
{
	// Zero and negative counts give no records.
	if (count <= 0)
		return 0;
	// With 100 bytes left and records of at least 12 bytes, a count of 1000000 becomes 100 / 12 =
	// 8.
	const u64 fitting = reader->bytesLeft() / smallestRecord;
	return static_cast<u32>(static_cast<u64>(count) < fitting ? static_cast<u64>(count) : fitting);
}

template <class T>
void deleteAll(core::array<T*>& records)
{
	for (u32 i = 0; i < records.size(); ++i)
		delete records[i];
	records.clear();
}

// For a file named "a.csm", light map 3 is "a.csmLMAP_3". Creation and lookup both build names
// here, so they always agree.
core::stringc lightMapName(const c8* prefix, s32 number)
{
	return core::stringc(prefix) + "LMAP_" + core::stringc(number);
}
} // namespace

namespace csm
{

BinaryFileReader::BinaryFileReader(io::IReadFile* file, bool dropFileWhenDone) : File(file), DropFile(dropFileWhenDone)
{
	// With dropFileWhenDone the reader grabs the file here and drops it in the destructor;
	// otherwise it holds the pointer without a reference.
	if (File && DropFile)
		File->addReference();
	// Only a complete read of the file sets the cursor over its bytes.
	if (File && readWholeMeshFile(File, Data, LARGEST_FILE))
		Bytes = CByteCursor(Data.const_pointer(), Data.size());
}

BinaryFileReader::~BinaryFileReader()
{
	if (File && DropFile)
		File->drop();
}

s32 BinaryFileReader::readBuffer(void* destination, u32 count)
{
	if (!count)
		return 0;
	// Copies what is left, up to count, and zero-fills the rest. Asking for 10 bytes with 4 left
	// copies 4, zeroes 6 and returns 4.
	const u32 present = static_cast<u32>(count < Bytes.left() ? count : Bytes.left());
	Bytes.bytes(destination, present);
	std::memset(static_cast<u8*>(destination) + present, 0, count - present);
	return static_cast<s32>(present);
}

s32 BinaryFileReader::readLong()
{
	// s32v writes nothing on failure, so reading past the end gives 0 rather than an error;
	// readFloat and readByte behave the same way.
	s32 value = 0;
	Bytes.s32v(value);
	return value;
}

f32 BinaryFileReader::readFloat()
{
	f32 value = 0.0f;
	Bytes.f32v(value);
	return value;
}

u8 BinaryFileReader::readByte()
{
	u8 value = 0;
	Bytes.u8v(value);
	return value;
}

core::vector3df BinaryFileReader::readVec3f()
{
	// Separate statements fix the order x, y, z; reads passed as arguments to one call would run
	// in no defined order.
	const f32 x = readFloat();
	const f32 y = readFloat();
	const f32 z = readFloat();
	return core::vector3df(x, y, z);
}

core::vector2df BinaryFileReader::readVec2f()
{
	const f32 x = readFloat();
	const f32 y = readFloat();
	return core::vector2df(x, y);
}

void BinaryFileReader::readString(core::stringc& text)
{
	Bytes.zeroTerminated(text);
}

void color_rgb_t::load(BinaryFileReader* reader)
{
	red = reader->readLong();
	green = reader->readLong();
	blue = reader->readLong();
}

void Group::load(BinaryFileReader* reader)
{
	flags = reader->readLong();
	parentGroup = reader->readLong();
	reader->readString(props);
	color.load(reader);
}

void VisGroup::load(BinaryFileReader* reader)
{
	reader->readString(name);
	flags = reader->readLong();
	color.load(reader);
}

bool LightMap::load(BinaryFileReader* reader)
{
	width = reader->readLong();
	height = reader->readLong();
	// The pixels must all be in the file: sizes are checked in 64 bits before anything is made.
	if (width < 0 || height < 0)
		return false;
	// Four bytes per pixel, so a 1000 by 1000 map needs 4000000 bytes. For any two non-negative
	// s32 values the 64-bit product cannot wrap.
	const u64 size = static_cast<u64>(width) * static_cast<u64>(height) * 4;
	// The bytes left never exceed the 256 MiB file limit, so a size that passes this test also
	// fits the u32 casts below.
	if (size > reader->bytesLeft())
		return false;
	pixelData.set_used(static_cast<u32>(size));
	reader->readBuffer(pixelData.pointer(), static_cast<u32>(size));
	return true;
}

void Vertex::load(BinaryFileReader* reader)
{
	position = reader->readVec3f();
	normal = reader->readVec3f();
	color.load(reader);
	textureCoords = reader->readVec3f();
	lightMapCoords = reader->readVec3f();
}

void Surface::load(BinaryFileReader* reader)
{
	flags = reader->readLong();
	reader->readString(textureName);
	lightMapId = reader->readLong();
	for (u32 i = 0; i < 5; ++i)
		uvOffsetScaleRotation[i] = reader->readFloat();
	const s32 vertexCount = reader->readLong();
	const s32 triangleCount = reader->readLong();
	const s32 lineCount = reader->readLong();
	// A vertex record is at least 60 bytes: four three-float vectors and a colour of three longs.
	// A triangle is 12 bytes and a line is 8.
	const u32 nv = boundedCount(vertexCount, reader, 60);
	vertices.reallocate(nv);
	for (u32 i = 0; i < nv; ++i)
	{
		Vertex v;
		v.load(reader);
		vertices.push_back(v);
	}
	const u32 nt = boundedCount(triangleCount, reader, 12);
	triangles.reallocate(nt);
	for (u32 i = 0; i < nt; ++i)
	{
		Triangle t;
		t.a = reader->readLong();
		t.b = reader->readLong();
		t.c = reader->readLong();
		triangles.push_back(t);
	}
	const u32 nl = boundedCount(lineCount, reader, 8);
	lines.reallocate(nl);
	for (u32 i = 0; i < nl; ++i)
	{
		Line l;
		l.a = reader->readLong();
		l.b = reader->readLong();
		lines.push_back(l);
	}
}

Mesh::~Mesh()
{
	deleteAll(surfaces);
}

void Mesh::load(BinaryFileReader* reader, bool versionFive)
{
	flags = reader->readLong();
	groupId = reader->readLong();
	reader->readString(props);
	color.load(reader);
	position = reader->readVec3f();
	visgroupId = versionFive ? reader->readLong() : 0;
	// The smallest surface is 41 bytes: five longs, five floats, and one zero byte for an empty
	// name.
	const u32 count = boundedCount(reader->readLong(), reader, 41);
	for (u32 i = 0; i < count; ++i)
	{
		Surface* surface = new Surface();
		surface->load(reader);
		surfaces.push_back(surface);
	}
}

void Entity::load(BinaryFileReader* reader)
{
	visgroupId = reader->readLong();
	groupId = reader->readLong();
	reader->readString(props);
	position = reader->readVec3f();
}

void CameraData::load(BinaryFileReader* reader)
{
	position = reader->readVec3f();
	pitch = reader->readFloat();
	yaw = reader->readFloat();
}

void CSMFile::clear()
{
	header.version = 0;
	deleteAll(groups);
	deleteAll(visgroups);
	deleteAll(lightmaps);
	deleteAll(meshes);
	deleteAll(entities);
	cameraData = CameraData();
}

void CSMFile::load(BinaryFileReader* reader)
{
	// Clearing first means a reload keeps no records from an earlier file.
	clear();
	header.load(reader);
	// The smallest group is 21 bytes: two longs, an empty text's zero byte and a three-long
	// colour. A visgroup is 17, a light map header 8 and an entity 21.
	u32 count = boundedCount(reader->readLong(), reader, 21);
	for (u32 i = 0; i < count; ++i)
	{
		Group* group = new Group();
		group->load(reader);
		groups.push_back(group);
	}
	// Only version 5 files carry visgroups, and only their meshes carry a visgroup id.
	if (header.version == 5)
	{
		count = boundedCount(reader->readLong(), reader, 17);
		for (u32 i = 0; i < count; ++i)
		{
			VisGroup* group = new VisGroup();
			group->load(reader);
			visgroups.push_back(group);
		}
	}
	count = boundedCount(reader->readLong(), reader, 8);
	for (u32 i = 0; i < count; ++i)
	{
		LightMap* map = new LightMap();
		if (!map->load(reader))
		{
			// Pixels past the end: the file is cut here, nothing after it is read.
			delete map;
			// The records read so far are kept, while meshes, entities and camera keep their
			// cleared state.
			return;
		}
		lightmaps.push_back(map);
	}
	// 37 bytes is the smallest mesh without a visgroup id; for version 5 this bound is looser than
	// the true record size.
	count = boundedCount(reader->readLong(), reader, 37);
	for (u32 i = 0; i < count; ++i)
	{
		Mesh* mesh = new Mesh();
		mesh->load(reader, header.version == 5);
		meshes.push_back(mesh);
	}
	count = boundedCount(reader->readLong(), reader, 21);
	for (u32 i = 0; i < count; ++i)
	{
		Entity* entity = new Entity();
		entity->load(reader);
		entities.push_back(entity);
	}
	// The camera is read last; when the data has run out, its values are zeros.
	cameraData.load(reader);
}

} // namespace csm

CCSMLoader::CCSMLoader(ISceneManager* manager, io::IFileSystem* fs) : SceneManager(manager), FileSystem(fs) {}

bool CCSMLoader::isALoadableFileExtension(const c8* fileName) const
{
	return fileName && std::strstr(fileName, ".csm") != nullptr;
}

IAnimatedMesh* CCSMLoader::createMesh(io::IReadFile* file)
{
	IMesh* mesh = createCSMMesh(file);
	if (!mesh)
		return nullptr;
	SAnimatedMesh* animated = new SAnimatedMesh(CSM_MESH_TYPE);
	animated->addMesh(mesh);
	mesh->drop();
	animated->recalculateBoundingBox();
	return animated;
}

IMesh* CCSMLoader::createCSMMesh(io::IReadFile* file)
{
	if (!file || file->getSize() < SMALLEST_FILE)
		return nullptr;
	csm::BinaryFileReader reader(file, true);
	csm::CSMFile csmFile;
	csmFile.load(&reader);
	// Textures are sought under the scene manager's "CSM_TexturePath" parameter, which is empty
	// when there are no parameters. The file name becomes the prefix of the light map names.
	io::IAttributes* parameters = SceneManager->getParameters();
	const core::stringc texturePath =
		parameters ? parameters->getAttributeAsString("CSM_TexturePath") : core::stringc();
	return createDozazeviMesh(&csmFile, texturePath, file->getFileName());
}

IMesh* CCSMLoader::createDozazeviMesh(csm::CSMFile* csmFile, core::stringc texturePath, const c8* lightMapPrefix)
{
	SMesh* mesh = new SMesh();
	video::IVideoDriver* driver = SceneManager->getVideoDriver();

	for (u32 i = 0; i < csmFile->lightmaps.size(); ++i)
	{
		const csm::LightMap* map = csmFile->lightmaps[i];
		// Maps are numbered from 1, so a surface whose lightMapId is n uses the nth map read.
		const core::stringc name = lightMapName(lightMapPrefix, static_cast<s32>(i + 1));
		os::Printer::log("CCSMLoader loading light map", name.c_str(), ELL_INFORMATION);
		video::IImage* image =
			driver->createImage(video::ECF_A8R8G8B8, core::dimension2d<s32>(map->width, map->height));
		if (!image)
			continue;
		// The file's words and the image's pixels share one byte order: b, g, r, a.
		if (!map->pixelData.empty())
			std::memcpy(image->lock(), map->pixelData.const_pointer(), map->pixelData.size());
		image->unlock();
		driver->addTexture(name.c_str(), image);
		image->drop();
	}

	for (u32 m = 0; m < csmFile->meshes.size(); ++m)
	{
		const csm::Mesh* source = csmFile->meshes[m];
		for (u32 s = 0; s < source->surfaces.size(); ++s)
		{
			const csm::Surface* surface = source->surfaces[s];
			// The path and the name are joined with "/", so an empty path turns "stone.jpg" into
			// "/stone.jpg".
			video::ITexture* texture = driver->getTexture(texturePath + "/" + surface->textureName);
			SMeshBufferLightMap* buffer = new SMeshBufferLightMap();
			buffer->Material.setTexture(0, texture);
			buffer->Material.setTexture(1, driver->getTexture(lightMapName(lightMapPrefix, surface->lightMapId)));
			buffer->Material.setFlag(video::EMF_LIGHTING, false);
			buffer->Material.MaterialType = video::EMT_LIGHTMAP_M4;

			// 16-bit indices reach the first 65536 vertices only.
			const u32 usable = surface->vertices.size() < MAX_MESH_BUFFER_VERTICES ? surface->vertices.size()
																					: MAX_MESH_BUFFER_VERTICES;
			// Vertices past MAX_MESH_BUFFER_VERTICES are dropped, and so is any triangle that uses
			// them.
			buffer->Vertices.reallocate(usable);
			for (u32 v = 0; v < usable; ++v)
			{
				const csm::Vertex& record = surface->vertices[v];
				video::S3DVertex2TCoords vertex;
				vertex.Pos = record.position;
				vertex.Normal = record.normal;
				// The file's colour channels are longs, cut to their low byte by the cast, so 300
				// becomes 44; alpha is always 255.
				vertex.Color = video::SColor(255, static_cast<u8>(record.color.red), static_cast<u8>(record.color.green),
											 static_cast<u8>(record.color.blue));
				// Only x and y of each three-part coordinate are used. The light map v is negated,
				// so 0.25 becomes -0.25.
				vertex.TCoords = core::vector2df(record.textureCoords.X, record.textureCoords.Y);
				vertex.TCoords2 = core::vector2df(record.lightMapCoords.X, 0.0f - record.lightMapCoords.Y);
				buffer->Vertices.push_back(vertex);
			}
			// The winding of every triangle is reversed; triangles naming no vertex are dropped.
			for (u32 t = 0; t < surface->triangles.size(); ++t)
			{
				const csm::Triangle& tri = surface->triangles[t];
				// An index counts only when it names a vertex that was kept in this buffer.
				const auto valid = [usable](s32 i) { return i >= 0 && static_cast<u32>(i) < usable; };
				if (!valid(tri.a) || !valid(tri.b) || !valid(tri.c))
					continue;
				// The indices are written as a, c, b, so the file triangle 0, 1, 2 becomes 0, 2,
				// 1.
				buffer->Indices.push_back(static_cast<u16>(tri.a));
				buffer->Indices.push_back(static_cast<u16>(tri.c));
				buffer->Indices.push_back(static_cast<u16>(tri.b));
			}
			buffer->recalculateBoundingBox();
			mesh->addMeshBuffer(buffer);
			buffer->drop();
		}
	}

	// A mesh with no buffers gets a point box at the origin; otherwise its box is the union of all
	// buffer boxes.
	if (mesh->MeshBuffers.empty())
		mesh->BoundingBox.reset(0.0f, 0.0f, 0.0f);
	else
	{
		mesh->BoundingBox = mesh->MeshBuffers[0]->getBoundingBox();
		for (u32 i = 1; i < mesh->MeshBuffers.size(); ++i)
			mesh->BoundingBox.addInternalBox(mesh->MeshBuffers[i]->getBoundingBox());
	}
	return mesh;
}

} // namespace scene
} // namespace zad
