/*
 * Loads binary OGRE meshes of serializer versions 1.30 and 1.40 into one static frame. createMesh
 * reads the whole file into Data and picks the byte order from how the first chunk id reads. The
 * chunk readers then walk Data through the shared Cursor, each counting its bytes in a ChunkData
 * so that a sub-chunk is checked against what its parent has left. Every mesh chunk becomes an
 * OgreMesh in Meshes and is composed at once. Each of its submeshes turns into a mesh buffer with
 * one or two texture coordinate sets, taking its material and texture from Materials.
 */
#include "COgreMeshFileLoader.h"

#include "CMeshBuffer.h"
#include "IFileSystem.h"
#include "IReadFile.h"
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
// Chunk ids. Each chunk starts with a 2-byte id and a 4-byte length, k_chunkHeaderSize in all.
const u16 k_header = 0x1000;
const u16 k_mesh = 0x3000;
const u16 k_subMesh = 0x4000;
const u16 k_subMeshOperation = 0x4010;
const u16 k_subMeshBoneAssignment = 0x4100;
const u16 k_subMeshTextureAlias = 0x4200;
const u16 k_geometry = 0x5000;
const u16 k_geometryVertexDeclaration = 0x5100;
const u16 k_geometryVertexElement = 0x5110;
const u16 k_geometryVertexBuffer = 0x5200;
const u16 k_geometryVertexBufferData = 0x5210;
const u16 k_meshBounds = 0x9000;
const u32 k_chunkHeaderSize = 6;

const u16 k_semanticPosition = 1;
const u16 k_semanticNormal = 4;
const u16 k_semanticTextureCoordinates = 7;

// 16-bit indices address this many vertices in one buffer.
const u32 k_maxBufferVertices = 65536;

// Mesh-level chunks that are recognised but not read: they are skipped whole instead of ending the
// mesh.
bool isSkippedMeshChunk(u16 id)
{
	return id == 0x6000 || id == 0x7000 || id == 0x8000 || id == 0xA000 || id == 0xB000;
}

u16 swapped16(u16 v)
{
	// Example: 0x1000 becomes 0x0010, which is how the header id reads when the file's byte order
	// differs from the host's.
	return static_cast<u16>((v >> 8) | (v << 8));
}

u32 swapped32(u32 v)
{
	return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

//! Fills a vertex component from an element of the geometry, wherever the element's buffer
//! holds its floats; components past the element's vertex are never read.
template <class Vertex, class Write>
void fillFromElements(const COgreMeshFileLoader::OgreGeometry& geometry, u16 semantic, u32 floats,
					  std::vector<Vertex>& vertices, Write write)
{
	for (const COgreMeshFileLoader::OgreVertexElement& element : geometry.Elements)
	{
		if (element.Semantic != semantic)
			continue;
		for (const COgreMeshFileLoader::OgreVertexBuffer& buffer : geometry.Buffers)
		{
			if (buffer.BindIndex != element.Source || buffer.Data.empty())
				continue;
			// Offset and VertexSize count floats. An element of 3 floats at offset 6 needs a
			// vertex of at least 9 floats; otherwise this buffer is passed over.
			if (static_cast<u32>(element.Offset) + floats > buffer.VertexSize)
				continue;
			const u64 needed = static_cast<u64>(vertices.size()) * buffer.VertexSize;
			// A buffer too short for every vertex is passed over rather than read past its end.
			// When several buffers match, a later one overwrites what an earlier one wrote.
			if (needed > buffer.Data.size())
				continue;
			for (size_t i = 0; i < vertices.size(); ++i)
				write(vertices[i], element, &buffer.Data[element.Offset + i * buffer.VertexSize]);
		}
	}
}
} // namespace

COgreMeshFileLoader::COgreMeshFileLoader(io::IFileSystem* fileSystem, video::IVideoDriver* driver)
	: FileSystem(fileSystem), Driver(driver), SwapEndian(false), Mesh(nullptr), DroppedTriangles(false), Cursor(0),
	  ScriptCursor(0)
{
	if (FileSystem)
		FileSystem->addReference();
	if (Driver)
		Driver->addReference();
}

COgreMeshFileLoader::~COgreMeshFileLoader()
{
	// The meshes go first, then the references taken in the constructor, then any mesh a load left
	// behind.
	clearMeshes();
	if (FileSystem)
		FileSystem->drop();
	if (Driver)
		Driver->drop();
	if (Mesh)
		Mesh->drop();
}

bool COgreMeshFileLoader::isALoadableFileExtension(const c8* fileName) const
{
	return fileName && std::strstr(fileName, ".mesh") != nullptr;
}

IAnimatedMesh* COgreMeshFileLoader::createMesh(io::IReadFile* file)
{
	// Fewer than two bytes cannot hold the header id.
	if (!file || file->getSize() < 2)
		return nullptr;
	// The whole file in memory: every read below is checked against these bytes.
	std::vector<u8> bytes(static_cast<size_t>(file->getSize()));
	if (file->read(bytes.data(), static_cast<u32>(bytes.size())) != static_cast<s32>(bytes.size()))
		return nullptr;

	u16 id;
	std::memcpy(&id, bytes.data(), 2);
	// The header id decides the byte order. Read as stored, it means native order; read swapped,
	// every later number is swapped. Anything else is not this format.
	if (id != k_header && id != swapped16(k_header))
		return nullptr;
	Data.swap(bytes);
	Cursor = 2;
	SwapEndian = id != k_header;
	ChunkData header;
	// The header chunk has no length field: the version string, up to its newline, follows the id
	// directly.
	if (!readString(header, Version) ||
		(Version != "[MeshSerializer_v1.30]" && Version != "[MeshSerializer_v1.40]"))
	{
		Data.clear();
		return nullptr;
	}

	// Each load stands alone: earlier meshes and earlier scripts' materials are forgotten.
	clearMeshes();
	// Materials is emptied here; loadMaterials refills it for this file.
	Materials.clear();
	if (Mesh)
		Mesh->drop();
	Mesh = new SMesh();
	DroppedTriangles = false;

	// The path must be set before readChunk composes any buffer, because composeMeshBufferMaterial
	// looks for textures beside the mesh file.
	setCurrentlyLoadingPath(file);
	loadMaterials(file);
	readChunk();
	// DroppedTriangles is set by fillIndices while readChunk composes each mesh.
	if (DroppedTriangles)
		os::Printer::log("OGRE submesh has indices past its vertices; those triangles are left out",
						 file->getFileName(), ELL_WARNING);

	SAnimatedMesh* animated = new SAnimatedMesh(EAMT_3DS);
	// Reset first so an empty mesh ends with a zero box; seeded from the first buffer so the
	// origin is not forced into the bounds.
	Mesh->BoundingBox.reset(0, 0, 0);
	for (u32 i = 0; i < Mesh->getMeshBufferCount(); ++i)
	{
		IMeshBuffer* buffer = Mesh->getMeshBuffer(i);
		buffer->recalculateBoundingBox();
		if (i == 0)
			Mesh->BoundingBox = buffer->getBoundingBox();
		else
			Mesh->BoundingBox.addInternalBox(buffer->getBoundingBox());
	}
	animated->addMesh(Mesh);
	animated->recalculateBoundingBox();
	Mesh->drop();
	// Cleared so the destructor does not drop the mesh a second time.
	Mesh = nullptr;
	Data.clear();
	Data.shrink_to_fit();
	return animated;
}

// ---------------------------------------------------------------------------------------------
// Primitive readers

bool COgreMeshFileLoader::readBytes(ChunkData& data, void* out, u32 count)
{
	if (count == 0)
		return true;
	// A short read moves Cursor to the end, so every loop that compares Cursor with Data stops,
	// and data.Read stays unchanged.
	if (bytesLeft() < count)
	{
		Cursor = Data.size();
		return false;
	}
	std::memcpy(out, Data.data() + Cursor, count);
	Cursor += count;
	data.Read += count;
	return true;
}

bool COgreMeshFileLoader::readChunkData(ChunkData& data)
{
	u8 header[k_chunkHeaderSize];
	if (!readBytes(data, header, k_chunkHeaderSize))
		return false;
	// Id first, then length, both swapped together when the file's byte order differs.
	std::memcpy(&data.Id, header, 2);
	std::memcpy(&data.Length, header + 2, 4);
	if (SwapEndian)
	{
		data.Id = swapped16(data.Id);
		data.Length = swapped32(data.Length);
	}
	return true;
}

// Reads up to a newline, which counts toward data.Read but is not stored. Running out of data
// first returns false, with what was read so far left in out.
bool COgreMeshFileLoader::readString(ChunkData& data, core::stringc& out)
{
	out = "";
	while (Cursor < Data.size())
	{
		const c8 c = static_cast<c8>(Data[Cursor++]);
		++data.Read;
		if (c == '\n')
			return true;
		out.append(c);
	}
	return false;
}

bool COgreMeshFileLoader::readBool(ChunkData& data, bool& out)
{
	u8 b;
	if (!readBytes(data, &b, 1))
		return false;
	out = b != 0;
	return true;
}

bool COgreMeshFileLoader::readShort(ChunkData& data, u16& out)
{
	if (!readBytes(data, &out, 2))
		return false;
	if (SwapEndian)
		out = swapped16(out);
	return true;
}

bool COgreMeshFileLoader::readInt(ChunkData& data, s32& out)
{
	u32 v;
	if (!readBytes(data, &v, 4))
		return false;
	if (SwapEndian)
		v = swapped32(v);
	out = static_cast<s32>(v);
	return true;
}

bool COgreMeshFileLoader::readFloat(ChunkData& data, f32& out)
{
	u32 v;
	if (!readBytes(data, &v, 4))
		return false;
	if (SwapEndian)
		v = swapped32(v);
	std::memcpy(&out, &v, 4);
	return true;
}

bool COgreMeshFileLoader::readVector(ChunkData& data, core::vector3df& out)
{
	return readFloat(data, out.X) && readFloat(data, out.Y) && readFloat(data, out.Z);
}

void COgreMeshFileLoader::skipChunk(ChunkData& data)
{
	// The unread rest of the chunk, clamped to what Data still holds so Cursor never passes its
	// end. The chunk then counts as fully read, so its parent adds the whole Length.
	const u64 rest = data.Length > data.Read ? data.Length - data.Read : 0;
	const u64 step = rest < bytesLeft() ? rest : bytesLeft();
	Cursor += static_cast<size_t>(step);
	data.Read = data.Length;
}

// Example: a parent of Length 100 that has read 40, with a sub-chunk of Length 70, gives 40 + 70 -
// 6 = 104 > 100, so the sub-chunk is rejected. A Length of 5 is rejected outright.
bool COgreMeshFileLoader::fitsIn(const ChunkData& parent, ChunkData& sub)
{
	// A sub-chunk shorter than its header, or longer than what is left of its parent, would
	// make the walk go backwards or past the parent: the parent ends there.
	return sub.Length >= k_chunkHeaderSize && static_cast<u64>(parent.Read) + sub.Length - k_chunkHeaderSize <= parent.Length;
}

// ---------------------------------------------------------------------------------------------
// Chunks

bool COgreMeshFileLoader::readChunk()
{
	// Each top-level chunk must be a mesh chunk at least as long as its header. Anything else, or
	// a failed header read, ends the walk.
	while (Cursor < Data.size())
	{
		ChunkData data;
		if (!readChunkData(data) || data.Id != k_mesh || data.Length < k_chunkHeaderSize)
			break;
		Meshes.emplace_back();
		readObjectChunk(data, Meshes.back());
		// Composed straight away, so Mesh gains the buffers of each mesh in file order.
		composeObject(Meshes.back());
	}
	return true;
}

bool COgreMeshFileLoader::readObjectChunk(ChunkData& data, OgreMesh& mesh)
{
	// The skeletal-animation flag leads the mesh chunk's body.
	if (!readBool(data, mesh.SkeletalAnimation))
		return false;
	while (data.Read < data.Length)
	{
		if (Cursor >= Data.size())
			return true;
		ChunkData sub;
		if (!readChunkData(sub))
			return false;
		const bool known = sub.Id == k_subMesh || sub.Id == k_geometry || isSkippedMeshChunk(sub.Id) || sub.Id == k_meshBounds;
		if (!known || !fitsIn(data, sub))
		{
			// Read again one level up.
			Cursor -= k_chunkHeaderSize;
			data.Read = data.Length;
			return true;
		}
		switch (sub.Id)
		{
		case k_subMesh:
			// A submesh that cannot be read whole is left out.
			mesh.SubMeshes.emplace_back();
			if (!readSubMesh(sub, mesh.SubMeshes.back()))
				mesh.SubMeshes.pop_back();
			break;
		case k_geometry:
			readGeometry(sub, mesh.Geometry);
			break;
		case k_meshBounds:
		{
			core::vector3df minEdge, maxEdge;
			// The bounds are kept only when both corners and the radius have been read.
			if (readVector(sub, minEdge) && readVector(sub, maxEdge) && readFloat(sub, mesh.BBoxRadius))
			{
				mesh.BBoxMinEdge = minEdge;
				mesh.BBoxMaxEdge = maxEdge;
			}
			skipChunk(sub);
			break;
		}
		default:
			skipChunk(sub);
			break;
		}
		// sub.Read includes the sub-chunk's 6 header bytes, so the parent counts the whole
		// sub-chunk.
		data.Read += sub.Read;
	}
	return true;
}

bool COgreMeshFileLoader::readSubMesh(ChunkData& data, OgreSubMesh& subMesh)
{
	s32 count = 0;
	// The body order is: material name, shared-vertices flag, index count, index width, then the
	// indices.
	if (!readString(data, subMesh.Material) || !readBool(data, subMesh.SharedVertices) || !readInt(data, count) ||
		!readBool(data, subMesh.Indices32Bit))
		return false;
	// Index bytes are computed in 64 bits; for example, 300 16-bit indices take 600 bytes. A
	// negative count, or more bytes than the file or the chunk has left, skips the submesh.
	const u64 indexBytes = static_cast<u64>(count < 0 ? 0 : count) * (subMesh.Indices32Bit ? 4 : 2);
	if (count < 0 || indexBytes > bytesLeft() || data.Read + indexBytes > data.Length)
	{
		skipChunk(data);
		return false;
	}
	subMesh.Indices.resize(static_cast<size_t>(count));
	// Indices are copied straight out of Data, each swapped when the byte order differs. The check
	// above covers every byte read here.
	const u8* raw = Data.data() + Cursor;
	for (size_t i = 0; i < subMesh.Indices.size(); ++i)
	{
		if (subMesh.Indices32Bit)
		{
			u32 wide;
			std::memcpy(&wide, raw + 4 * i, 4);
			subMesh.Indices[i] = static_cast<s32>(SwapEndian ? swapped32(wide) : wide);
		}
		else
		{
			u16 narrow;
			std::memcpy(&narrow, raw + 2 * i, 2);
			subMesh.Indices[i] = SwapEndian ? swapped16(narrow) : narrow;
		}
	}
	Cursor += static_cast<size_t>(indexBytes);
	data.Read += static_cast<u32>(indexBytes);

	// A submesh with its own vertices carries a geometry chunk next. When that chunk is not
	// geometry or does not fit, only its header is counted and the walk continues from there.
	if (!subMesh.SharedVertices)
	{
		ChunkData geometry;
		if (!readChunkData(geometry))
			return false;
		if (geometry.Id == k_geometry && fitsIn(data, geometry))
		{
			readGeometry(geometry, subMesh.Geometry);
			data.Read += geometry.Read;
		}
		else
			data.Read += k_chunkHeaderSize;
	}

	while (data.Read < data.Length)
	{
		ChunkData sub;
		if (!readChunkData(sub))
			return false;
		// Bone assignments are recognised, but only skipped.
		const bool known = sub.Id == k_subMeshOperation || sub.Id == k_subMeshBoneAssignment || sub.Id == k_subMeshTextureAlias;
		if (!known || !fitsIn(data, sub))
		{
			Cursor -= k_chunkHeaderSize;
			data.Read = data.Length;
			return true;
		}
		switch (sub.Id)
		{
		case k_subMeshOperation:
			readShort(sub, subMesh.Operation);
			break;
		case k_subMeshTextureAlias:
		{
			OgreTextureAlias alias;
			if (readString(sub, alias.Alias) && readString(sub, alias.Texture))
				subMesh.TextureAliases.push_back(alias);
			break;
		}
		default:
			break;
		}
		// Moves past whatever the case did not read, so sub.Read always ends at its Length.
		skipChunk(sub);
		data.Read += sub.Read;
	}
	return true;
}

bool COgreMeshFileLoader::readGeometry(ChunkData& data, OgreGeometry& geometry)
{
	if (!readInt(data, geometry.NumVertex))
		return false;
	// A negative vertex count is taken as none, so no vertex data is read for it.
	if (geometry.NumVertex < 0)
		geometry.NumVertex = 0;
	while (data.Read < data.Length)
	{
		ChunkData sub;
		if (!readChunkData(sub))
			return false;
		// A sub-chunk that does not fit ends the geometry, and what is left of the geometry is
		// skipped.
		if (!fitsIn(data, sub))
		{
			skipChunk(data);
			return true;
		}
		if (sub.Id == k_geometryVertexDeclaration)
			readVertexDeclaration(sub, geometry);
		else if (sub.Id == k_geometryVertexBuffer)
			readVertexBuffer(sub, geometry);
		skipChunk(sub);
		data.Read += sub.Read;
	}
	return true;
}

bool COgreMeshFileLoader::readVertexDeclaration(ChunkData& data, OgreGeometry& geometry)
{
	// NumUV counts texture coordinate elements; from two on, composeObject picks the two-set
	// vertex.
	geometry.NumUV = 0;
	while (data.Read < data.Length)
	{
		ChunkData sub;
		if (!readChunkData(sub))
			return false;
		if (!fitsIn(data, sub))
		{
			skipChunk(data);
			return true;
		}
		if (sub.Id == k_geometryVertexElement)
		{
			OgreVertexElement element;
			u16 byteOffset = 0;
			if (readShort(sub, element.Source) && readShort(sub, element.Type) && readShort(sub, element.Semantic) &&
				readShort(sub, byteOffset) && readShort(sub, element.Index))
			{
				// Byte offsets become float offsets, since vertex data is kept as floats: byte 12
				// is float 3.
				element.Offset = static_cast<u16>(byteOffset / 4);
				if (element.Semantic == k_semanticTextureCoordinates)
					++geometry.NumUV;
				geometry.Elements.push_back(element);
			}
		}
		skipChunk(sub);
		data.Read += sub.Read;
	}
	return true;
}

bool COgreMeshFileLoader::readVertexBuffer(ChunkData& data, OgreGeometry& geometry)
{
	OgreVertexBuffer buffer;
	u16 vertexBytes = 0;
	if (!readShort(data, buffer.BindIndex) || !readShort(data, vertexBytes))
		return false;
	// The vertex size in floats: 32 bytes give 8.
	buffer.VertexSize = static_cast<u16>(vertexBytes / 4);

	ChunkData sub;
	if (!readChunkData(sub))
		return false;
	if (sub.Id == k_geometryVertexBufferData && fitsIn(data, sub))
	{
		// Example: 100 vertices of 8 floats need 800 floats, or 3,200 bytes, which must fit both
		// in Data and in the data chunk. Otherwise the buffer is kept with no data, and
		// fillFromElements passes over it.
		const u64 floats = static_cast<u64>(geometry.NumVertex) * buffer.VertexSize;
		if (floats * 4 <= bytesLeft() && sub.Read + floats * 4 <= sub.Length)
		{
			buffer.Data.resize(static_cast<size_t>(floats));
			readBytes(sub, buffer.Data.data(), static_cast<u32>(floats * 4));
			if (SwapEndian)
				for (f32& value : buffer.Data)
				{
					u32 bits;
					std::memcpy(&bits, &value, 4);
					bits = swapped32(bits);
					std::memcpy(&value, &bits, 4);
				}
		}
		skipChunk(sub);
	}
	geometry.Buffers.push_back(std::move(buffer));
	data.Read += sub.Read;
	return true;
}

void COgreMeshFileLoader::clearMeshes()
{
	Meshes.clear();
	Meshes.shrink_to_fit();
}

// ---------------------------------------------------------------------------------------------
// Composition

void COgreMeshFileLoader::composeObject(const OgreMesh& mesh)
{
	for (const OgreSubMesh& subMesh : mesh.SubMeshes)
	{
		// Shared submeshes draw from the mesh's geometry, the others from their own.
		const OgreGeometry& geometry = subMesh.SharedVertices ? mesh.Geometry : subMesh.Geometry;
		// Fewer than two coordinate sets use the one-set vertex; two or more use the two-set
		// vertex, which keeps only sets 0 and 1.
		IMeshBuffer* buffer = geometry.NumUV < 2 ? composeMeshBuffer(subMesh.Indices, geometry)
												 : composeMeshBufferLightMap(subMesh.Indices, geometry);
		composeMeshBufferMaterial(buffer, subMesh.Material);
		Mesh->addMeshBuffer(buffer);
		buffer->drop();
	}
}

namespace
{
//! Triangles whose three corners lie among the vertices; the others are left out.
template <class Vertex>
void fillIndices(CMeshBuffer<Vertex>* buffer, const std::vector<s32>& indices, bool& dropped)
{
	const u32 vertexCount = buffer->Vertices.size();
	// Room for whole triangles only: 7 indices reserve 6, and the trailing index is never read.
	buffer->Indices.reallocate(static_cast<u32>(indices.size() - indices.size() % 3));
	for (size_t t = 0; t + 3 <= indices.size(); t += 3)
	{
		bool valid = true;
		// Every corner must be a vertex of this buffer. Since a buffer holds at most 65,536
		// vertices, every index that passes fits in 16 bits.
		for (size_t c = 0; c < 3; ++c)
			valid = valid && indices[t + c] >= 0 && static_cast<u32>(indices[t + c]) < vertexCount;
		if (!valid)
		{
			dropped = true;
			continue;
		}
		for (size_t c = 0; c < 3; ++c)
			buffer->Indices.push_back(static_cast<u16>(indices[t + c]));
	}
}

template <class Vertex>
CMeshBuffer<Vertex>* makeBuffer(const COgreMeshFileLoader::OgreGeometry& geometry, std::vector<Vertex>& vertices)
{
	// Buffers address at most 65,536 vertices; vertices past that cannot be drawn from 16-bit
	// indices and are left out with the triangles that use them.
	const u32 count = static_cast<u32>(geometry.NumVertex) < k_maxBufferVertices ? geometry.NumVertex : k_maxBufferVertices;
	vertices.assign(count, Vertex());
	CMeshBuffer<Vertex>* buffer = new CMeshBuffer<Vertex>();
	return buffer;
}

template <class Vertex> void fillCommon(const COgreMeshFileLoader::OgreGeometry& geometry, std::vector<Vertex>& vertices)
{
	// Every field starts at zero; only the declared elements fill them.
	for (Vertex& v : vertices)
	{
		// Zeroed so that fields no element reaches hold zeros.
		std::memset(static_cast<void*>(&v), 0, sizeof(Vertex));
	}
	fillFromElements(geometry, k_semanticPosition, 3, vertices,
					 [](Vertex& v, const COgreMeshFileLoader::OgreVertexElement&, const f32* f) {
						 v.Pos = core::vector3df(f[0], f[1], f[2]);
						 // White is set only where a position is written; vertices that no
						 // position element reaches keep color 0.
						 v.Color = video::SColor(255, 255, 255, 255);
					 });
	fillFromElements(geometry, k_semanticNormal, 3, vertices,
					 [](Vertex& v, const COgreMeshFileLoader::OgreVertexElement&, const f32* f) {
						 v.Normal = core::vector3df(f[0], f[1], f[2]);
					 });
}
} // namespace

IMeshBuffer* COgreMeshFileLoader::composeMeshBuffer(const std::vector<s32>& indices, const OgreGeometry& geometry)
{
	std::vector<video::S3DVertex> vertices;
	CMeshBuffer<video::S3DVertex>* buffer = makeBuffer(geometry, vertices);
	fillCommon(geometry, vertices);
	fillFromElements(geometry, k_semanticTextureCoordinates, 2, vertices,
					 [](video::S3DVertex& v, const OgreVertexElement& element, const f32* f) {
						 // Only coordinate set 0 goes into the one-set vertex.
						 if (element.Index == 0)
							 v.TCoords = core::vector2df(f[0], f[1]);
					 });
	buffer->Vertices.reallocate(static_cast<u32>(vertices.size()));
	for (const video::S3DVertex& v : vertices)
		buffer->Vertices.push_back(v);
	fillIndices(buffer, indices, DroppedTriangles);
	return buffer;
}

IMeshBuffer* COgreMeshFileLoader::composeMeshBufferLightMap(const std::vector<s32>& indices,
															 const OgreGeometry& geometry)
{
	std::vector<video::S3DVertex2TCoords> vertices;
	CMeshBuffer<video::S3DVertex2TCoords>* buffer = makeBuffer(geometry, vertices);
	fillCommon(geometry, vertices);
	// Each coordinate set is its own element: set 0 and set 1 by the element's index.
	fillFromElements(geometry, k_semanticTextureCoordinates, 2, vertices,
					 [](video::S3DVertex2TCoords& v, const OgreVertexElement& element, const f32* f) {
						 if (element.Index == 0)
							 v.TCoords = core::vector2df(f[0], f[1]);
						 else if (element.Index == 1)
							 v.TCoords2 = core::vector2df(f[0], f[1]);
					 });
	buffer->Vertices.reallocate(static_cast<u32>(vertices.size()));
	for (const video::S3DVertex2TCoords& v : vertices)
		buffer->Vertices.push_back(v);
	fillIndices(buffer, indices, DroppedTriangles);
	return buffer;
}

void COgreMeshFileLoader::composeMeshBufferMaterial(IMeshBuffer* buffer, const core::stringc& materialName)
{
	for (const OgreMaterial& material : Materials)
	{
		// The first material of that name with at least one technique and one pass wins, and only
		// its first pass is used. No match leaves the buffer's default material.
		if (material.Name != materialName || material.Techniques.empty() || material.Techniques[0].Passes.empty())
			continue;
		const OgrePass& pass = material.Techniques[0].Passes[0];
		buffer->getMaterial() = pass.Material;
		if (pass.TextureFilename.size() == 0 || !Driver)
			return;
		// The name is tried as written first. Failing that, its directories are cut off, for
		// example "maps\wall.png" becomes "wall.png", and it is looked for beside the mesh file.
		video::ITexture* texture = Driver->getTexture(pass.TextureFilename);
		if (!texture)
		{
			core::stringc name = pass.TextureFilename;
			const s32 backslash = name.findLast('\\');
			if (backslash >= 0)
				name = name.subString(static_cast<u32>(backslash) + 1, name.size());
			const s32 slash = name.findLast('/');
			if (slash >= 0)
				name = name.subString(static_cast<u32>(slash) + 1, name.size());
			texture = Driver->getTexture(CurrentlyLoadingFromPath + "/" + name);
		}
		buffer->getMaterial().setTexture(0, texture);
		return;
	}
}

void COgreMeshFileLoader::setCurrentlyLoadingPath(io::IReadFile* file)
{
	CurrentlyLoadingFromPath = file->getFileName() ? file->getFileName() : "";
	// "models/ship.mesh" gives "models". A backslash is looked for only when the name has no
	// slash.
	s32 end = CurrentlyLoadingFromPath.findLast('/');
	if (end < 0)
		end = CurrentlyLoadingFromPath.findLast('\\');
	if (end >= 0)
		CurrentlyLoadingFromPath = CurrentlyLoadingFromPath.subString(0, static_cast<u32>(end));
}

core::stringc COgreMeshFileLoader::getTextureFileName(const core::stringc& texture, const core::stringc& model) const
{
	s32 separator = model.findLast('/');
	if (separator < 0)
		separator = model.findLast('\\');
	if (separator < 0)
		return core::stringc();
	// "data/ship.mesh" with "hull.png" gives "data/hull.png". A model path without a separator
	// gives an empty string instead.
	return model.subString(0, static_cast<u32>(separator) + 1) + texture;
}

} // namespace scene
} // namespace zad
