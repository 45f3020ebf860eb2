/*
 * Builds a skinned mesh from a B3D file by walking its nested chunks. load checks the BB3D header
 * and hands each child to a reader by its four-letter tag; each reader works up to chunkEnd of the
 * top entry of chunkStack and pops that entry, and pushChunk refuses a child that overruns its
 * parent. TEXS and BRUS fill textureList and materialList, which later ids index. NODE creates
 * joints and recurses; VRTS appends vertices to baseVertices, TRIS copies them into buffers on
 * first use and records where in vertexToBufferIndex and vertexToBufferId, and BONE weights follow
 * those maps, so they count only after the triangles.
 */
#include "CB3DMeshFileLoader.h"

#include "CMeshBuffer.h"
#include "CSkinnedMesh.h"
#include "MeshFileHelpers.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "os.h"

#include <cmath>
#include <cstring>

namespace zad
{
namespace scene
{

namespace
{
// Texture flag bit for a texture on the second coordinate set; readChunkBRUS then moves that
// texture to slot 1.
const u32 B3D_TEXTURE_SECOND_COORDS = 0x10000;
const u32 B3D_MAX_CHUNK_DEPTH = 256;

bool isTag(const SB3dChunkEntry& entry, const c8* tag)
{
	// Compares exactly four bytes, since chunk tags carry no terminator.
	return std::memcmp(entry.name, tag, 4) == 0;
}
} // namespace

CB3DMeshFileLoader::CB3DMeshFileLoader(ISceneManager* smgr)
	: sceneManager(smgr), mesh(nullptr), file(nullptr), normalsInFile(false), warnTooManyTextures(true)
{
}

bool CB3DMeshFileLoader::isALoadableFileExtension(const c8* fileName) const
{
	// The match is case-sensitive and anywhere in the name: "a.b3d.bak" is accepted, "A.B3D" is
	// not.
	return fileName && std::strstr(fileName, ".b3d") != nullptr;
}

core::stringc CB3DMeshFileLoader::stripPathFromString(const core::stringc& text, bool returnPath)
{
	return stripMeshFilePath(text, returnPath);
}

IAnimatedMesh* CB3DMeshFileLoader::createMesh(io::IReadFile* f)
{
	if (!f)
		return nullptr;
	// The file and mesh are kept as members for the readers and both are cleared again before
	// returning; warnTooManyTextures is reset so its warning appears once per file.
	file = f;
	mesh = new CSkinnedMesh();
	warnTooManyTextures = true;
	const bool loaded = load();
	// The lists and file bytes are freed whatever the outcome; finalize runs only on a mesh that
	// loaded fully, and a failed one is dropped.
	clearLists();
	file = nullptr;
	CSkinnedMesh* result = mesh;
	mesh = nullptr;
	if (loaded)
	{
		result->finalize();
		return result;
	}
	result->drop();
	return nullptr;
}

void CB3DMeshFileLoader::clearLists()
{
	chunkStack.clear();
	materialList.clear();
	textureList.clear();
	vertexToBufferIndex.clear();
	vertexToBufferId.clear();
	baseVertices.clear();
	data = SMeshFileBytes();
	normalsInFile = false;
}

// Logs with the file name and returns false, so readers can end with return fail(...); file must
// be set.
bool CB3DMeshFileLoader::fail(const c8* message)
{
	os::Printer::log(message, file->getFileName(), ELL_ERROR);
	return false;
}

u64 CB3DMeshFileLoader::chunkEnd() const
{
	// A chunk's length includes its 8-byte tag and size, so its end is start plus length.
	const SB3dChunkEntry& top = chunkStack.getLast();
	return top.startposition + top.length;
}

bool CB3DMeshFileLoader::pushChunk(u64 parentEnd)
{
	SB3dChunkEntry entry;
	s32 length = 0;
	// startposition is where the tag begins, and length adds the 8 header bytes to the stored
	// size: a chunk at 100 with size 20 spans 100 to 128 and fails if its parent ends before 128.
	entry.startposition = data.position();
	if (!data.read(entry.name, 4) || !data.readS32(length))
		return fail("B3D Loader: Chunk length out of range");
	// A chunk lies within its parent: a negative length would step back for ever.
	entry.length = static_cast<u64>(length) + 8;
	if (length < 0 || entry.startposition + entry.length > parentEnd)
		return fail("B3D Loader: Chunk length out of range");
	// Each level of nodes is a level of recursion here and in the mesh.
	if (chunkStack.size() >= B3D_MAX_CHUNK_DEPTH)
		return fail("B3D Loader: Chunks nested too deeply");
	chunkStack.push_back(entry);
	return true;
}

bool CB3DMeshFileLoader::skipChunk(const c8* message)
{
	os::Printer::log(message, ELL_INFORMATION);
	// Seeking to the chunk's end and popping it lets the caller's loop go on with the next
	// sibling.
	data.seek(static_cast<s64>(chunkEnd()));
	chunkStack.erase(chunkStack.size() - 1);
	return true;
}

bool CB3DMeshFileLoader::load()
{
	clearLists();
	if (!data.load(file))
		return fail("File is not a b3d file. Loading failed (No header found)");
	SB3dChunkEntry header;
	s32 length = 0;
	if (!data.read(header.name, 4) || !data.readS32(length) || std::memcmp(header.name, "BB3D", 4) != 0)
		return fail("File is not a b3d file. Loading failed (No header found)");
	header.startposition = 0;
	header.length = static_cast<u64>(length) + 8;
	if (length < 0 || header.length > data.size())
		return fail("B3D Loader: Chunk length out of range");
	// The BB3D entry stays on chunkStack for the whole load as the outer bound; clearLists removes
	// it.
	chunkStack.push_back(header);
	s32 version = 0;
	// The version is read only to move past it and is never checked.
	if (!data.readS32(version))
		return fail("B3D Loader: Chunk length out of range");

	// Each top-level child is pushed within the BB3D chunk and popped by the reader it goes to; a
	// false result stops the load.
	while (data.position() < chunkEnd())
	{
		if (!pushChunk(chunkEnd()))
			return false;
		const SB3dChunkEntry& entry = chunkStack.getLast();
		bool ok;
		if (isTag(entry, "TEXS"))
			ok = readChunkTEXS();
		else if (isTag(entry, "BRUS"))
			ok = readChunkBRUS();
		else if (isTag(entry, "NODE"))
			ok = readChunkNODE(nullptr);
		else
			ok = skipChunk("Unknown chunk found in mesh base - skipping");
		if (!ok)
			return false;
	}
	return true;
}

bool CB3DMeshFileLoader::readChunkTEXS()
{
	// Each name becomes the model file's directory plus the name with its own path removed, so
	// textures are looked for next to the model.
	const core::stringc modelPath = stripPathFromString(core::stringc(file->getFileName()), true);
	while (data.position() < chunkEnd())
	{
		SB3dTexture texture;
		core::stringc name;
		data.readCString(name);
		// After the name come 28 bytes: flags and blend as 32-bit integers, then x and y position,
		// x and y scale and angle as floats.
		if (data.position() + 28 > chunkEnd())
			return fail("B3D Loader: Chunk length out of range");
		texture.textureName = modelPath + stripPathFromString(name, false);
		data.readS32(texture.flags);
		data.readS32(texture.blend);
		data.readF32(texture.xPos);
		data.readF32(texture.yPos);
		data.readF32(texture.xScale);
		data.readF32(texture.yScale);
		data.readF32(texture.angle);
		textureList.push_back(texture);
	}
	chunkStack.erase(chunkStack.size() - 1);
	return true;
}

const CB3DMeshFileLoader::SB3dTexture* CB3DMeshFileLoader::textureOf(const SB3dMaterial& material, u32 slot) const
{
	// Null for an empty slot (-1) or an id past textureList.
	const s32 id = material.textures[slot];
	return id >= 0 && static_cast<u32>(id) < textureList.size() ? &textureList[id] : nullptr;
}

bool CB3DMeshFileLoader::readChunkBRUS()
{
	u32 textureCount = 0;
	if (!data.readU32(textureCount) || data.position() > chunkEnd())
		return fail("B3D Loader: Chunk length out of range");
	// Only the first four ids are stored; the rest are read and discarded.
	const u32 used = textureCount > 4 ? 4 : textureCount;
	while (data.position() < chunkEnd())
	{
		core::stringc name;
		data.readCString(name);
		// The ids of a brush lie within its chunk, however many the count asks for.
		if (data.position() + 28 + static_cast<u64>(textureCount) * 4 > chunkEnd())
			return fail("B3D Loader: Chunk length out of range");
		materialList.push_back(SB3dMaterial());
		SB3dMaterial& b = materialList.getLast();
		data.readF32(b.red);
		data.readF32(b.green);
		data.readF32(b.blue);
		data.readF32(b.alpha);
		data.readF32(b.shininess);
		data.readS32(b.blend);
		data.readS32(b.fx);
		for (u32 i = 0; i < used; ++i)
		{
			s32 id = -1;
			data.readS32(id);
			// Through the u32 cast a negative id becomes a large number, so negative ids and ids
			// past the textures read so far both become -1; a TEXS chunk later in the file does
			// not count.
			b.textures[i] = static_cast<u32>(id) < textureList.size() ? id : -1;
		}
		for (u32 i = used; i < textureCount; ++i)
		{
			s32 id = -1;
			data.readS32(id);
			// Warned once per file, and only for ids other than -1.
			if (id != -1 && warnTooManyTextures)
			{
				os::Printer::log("Too many textures used in one material", file->getFileName(), ELL_WARNING);
				warnTooManyTextures = false;
			}
		}

		const SB3dTexture* first = textureOf(b, 0);
		// A first texture meant for the second coordinate set trades places with slot 1.
		if (first && (first->flags & B3D_TEXTURE_SECOND_COORDS))
		{
			const s32 t = b.textures[0];
			b.textures[0] = b.textures[1];
			b.textures[1] = t;
		}
		// Close the gaps: filled slots move to the front in their order.
		for (s32 i = static_cast<s32>(used) - 1; i >= 0; --i)
			for (s32 j = i; j + 1 < static_cast<s32>(used); ++j)
				if (b.textures[j] < 0 && b.textures[j + 1] >= 0)
				{
					// Slots {-1, 3, -1, 5} come out of these passes as {3, 5, -1, -1}.
					b.textures[j] = b.textures[j + 1];
					b.textures[j + 1] = -1;
				}

		video::SMaterial& m = b.material;
		const SB3dTexture* slot0 = textureOf(b, 0);
		const SB3dTexture* slot1 = textureOf(b, 1);
		// Two textures give a lightmap material when the brush is opaque, blend 5 choosing the M2
		// variant, with lighting off; a see-through brush falls back to vertex alpha without depth
		// writes.
		if (slot1)
		{
			if (b.alpha == 1.0f)
			{
				m.setMaterialType(slot1->blend == 5 ? video::EMT_LIGHTMAP_M2 : video::EMT_LIGHTMAP);
				m.setFlag(video::EMF_LIGHTING, false);
			}
			else
			{
				m.setMaterialType(video::EMT_TRANSPARENT_VERTEX_ALPHA);
				m.setFlag(video::EMF_ZWRITE_ENABLE, false);
			}
		}
		else if (slot0)
		{
			// With one texture, flag 2 picks alpha-channel transparency, flag 4 the
			// alpha-reference test and flags 64 or 128 sphere mapping; otherwise the brush alpha
			// chooses solid or vertex alpha.
			if (slot0->flags & 2)
			{
				m.setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL);
				m.setFlag(video::EMF_ZWRITE_ENABLE, false);
			}
			else if (slot0->flags & 4)
				m.setMaterialType(video::EMT_TRANSPARENT_ALPHA_CHANNEL_REF);
			else if (slot0->flags & (64 | 128))
				m.setMaterialType(video::EMT_SPHERE_MAP);
			else if (b.alpha == 1.0f)
				m.setMaterialType(video::EMT_SOLID);
			else
			{
				m.setMaterialType(video::EMT_TRANSPARENT_VERTEX_ALPHA);
				m.setFlag(video::EMF_ZWRITE_ENABLE, false);
			}
		}
		else if (b.alpha == 1.0f)
			m.setMaterialType(video::EMT_SOLID);
		else
		{
			m.setMaterialType(video::EMT_TRANSPARENT_VERTEX_ALPHA);
			m.setFlag(video::EMF_ZWRITE_ENABLE, false);
		}

		// SColor takes alpha first; ambient copies the diffuse colour unless fx bit 1 is set,
		// which gives white ambient and no lighting.
		const video::SColor diffuse(colorComponentByte(b.alpha), colorComponentByte(b.red), colorComponentByte(b.green), colorComponentByte(b.blue));
		m.setDiffuseColor(diffuse);
		if (b.fx & 1)
		{
			m.setAmbientColor(video::SColor(255, 255, 255, 255));
			m.setFlag(video::EMF_LIGHTING, false);
		}
		else
			m.setAmbientColor(diffuse);
		// fx bit 4 turns off Gouraud shading and bit 16 back-face culling.
		if (b.fx & 4)
			m.setFlag(video::EMF_GOURAUD_SHADING, false);
		if (b.fx & 16)
			m.setFlag(video::EMF_BACK_FACE_CULLING, false);
		m.setShininess(b.shininess);
	}
	chunkStack.erase(chunkStack.size() - 1);
	return true;
}

bool CB3DMeshFileLoader::readChunkNODE(ISkinnedMesh::SJoint* parent)
{
	core::stringc name;
	data.readCString(name);
	core::vector3df position, scale;
	f32 w = 1, x = 0, y = 0, z = 0;
	// After the name come 40 bytes: position and scale as three floats each, then rotation as four
	// floats, w first.
	if (data.position() + 40 > chunkEnd())
		return fail("B3D Loader: Chunk length out of range");
	data.readVector(position);
	data.readVector(scale);
	data.readF32(w);
	data.readF32(x);
	data.readF32(y);
	data.readF32(z);

	ISkinnedMesh::SJoint* joint = mesh->createJoint(parent);
	joint->name = name;
	joint->posePosition = position;
	joint->poseScale = scale;
	// The rotation is read w first but passed with w last.
	joint->poseRotation = core::quaternion(x, y, z, w);

	// Scaled first, then rotated, then moved.
	core::matrix4 t;
	t.setTranslation(position);
	core::matrix4 r;
	CSkinnedMesh::makeJointRotationMatrix(joint->poseRotation, r);
	core::matrix4 s;
	s[0] = scale.X;
	s[5] = scale.Y;
	s[10] = scale.Z;
	joint->localTransform = t * r * s;
	// The parent's global transform comes first, so VRTS chunks nested under this node land in
	// mesh space; a root node's global transform is its local one.
	joint->globalTransform = parent ? parent->globalTransform * joint->localTransform : joint->localTransform;

	// Children are read with this joint as parent; ANIM chunks are read here without one.
	while (data.position() < chunkEnd())
	{
		if (!pushChunk(chunkEnd()))
			return false;
		const SB3dChunkEntry& entry = chunkStack.getLast();
		bool ok;
		if (isTag(entry, "NODE"))
			ok = readChunkNODE(joint);
		else if (isTag(entry, "MESH"))
			ok = readChunkMESH(joint);
		else if (isTag(entry, "BONE"))
			ok = readChunkBONE(joint);
		else if (isTag(entry, "KEYS"))
			ok = readChunkKEYS(joint);
		else if (isTag(entry, "ANIM"))
			ok = readChunkANIM();
		else
			ok = skipChunk("Unknown chunk found in node chunk - skipping");
		if (!ok)
			return false;
	}
	chunkStack.erase(chunkStack.size() - 1);
	return true;
}

bool CB3DMeshFileLoader::readChunkMESH(ISkinnedMesh::SJoint* joint)
{
	s32 brushId = -1;
	if (!data.readS32(brushId) || data.position() > chunkEnd())
		return fail("B3D Loader: Chunk length out of range");
	// A bad mesh brush is only warned about; the mesh loads without that material.
	if (brushId != -1 && static_cast<u32>(brushId) >= materialList.size())
	{
		os::Printer::log("B3D Loader: Brush id out of range", file->getFileName(), ELL_WARNING);
		brushId = -1;
	}
	// Reset per mesh, so a mesh whose VRTS lack normals gets generated ones even after an earlier
	// mesh had file normals.
	normalsInFile = false;
	// Triangle ids in this mesh count from the first vertex its own VRTS chunks add.
	const s32 firstVertex = static_cast<s32>(baseVertices.size());

	while (data.position() < chunkEnd())
	{
		if (!pushChunk(chunkEnd()))
			return false;
		const SB3dChunkEntry& entry = chunkStack.getLast();
		bool ok;
		if (isTag(entry, "VRTS"))
			ok = readChunkVRTS(joint);
		else if (isTag(entry, "TRIS"))
		{
			// Each TRIS chunk gets a new buffer, whose index is the last one; the mesh brush goes
			// on first and a TRIS brush may replace it.
			SSkinMeshBuffer* buffer = mesh->createBuffer();
			const u32 bufferIndex = mesh->getMeshBufferCount() - 1;
			if (brushId != -1)
			{
				loadTextures(materialList[brushId]);
				buffer->material = materialList[brushId].material;
			}
			ok = readChunkTRIS(buffer, bufferIndex, firstVertex);
			// Normals are built only when no VRTS record read so far in this mesh carried them,
			// and only for the buffer just filled.
			if (ok && !normalsInFile)
				generateNormals(buffer, firstVertex);
		}
		else
			ok = skipChunk("Unknown chunk found in mesh - skipping");
		if (!ok)
			return false;
	}
	chunkStack.erase(chunkStack.size() - 1);
	return true;
}

void CB3DMeshFileLoader::generateNormals(SSkinMeshBuffer* buffer, s32 firstVertex)
{
	// Every normal is zeroed, each triangle's unit face normal is added to its three corners, and
	// the sums are normalized, so each triangle counts the same whatever its size; a zero-area
	// triangle adds nothing.
	const u32 count = buffer->getVertexCount();
	for (u32 i = 0; i < count; ++i)
		buffer->getVertex(i)->Normal.set(0, 0, 0);
	for (u32 i = 0; i + 2 < buffer->indices.size(); i += 3)
	{
		video::S3DVertex* v0 = buffer->getVertex(buffer->indices[i]);
		video::S3DVertex* v1 = buffer->getVertex(buffer->indices[i + 1]);
		video::S3DVertex* v2 = buffer->getVertex(buffer->indices[i + 2]);
		// Taking v2 - v0 before v1 - v0 sets which side of the triangle the normal faces.
		core::vector3df n = (v2->Pos - v0->Pos).crossProduct(v1->Pos - v0->Pos);
		if (n.getLength() != 0.0f)
			n.normalize();
		v0->Normal += n;
		v1->Normal += n;
		v2->Normal += n;
	}
	for (u32 i = 0; i < count; ++i)
	{
		core::vector3df& n = buffer->getVertex(i)->Normal;
		if (n.getLength() != 0.0f)
			n.normalize();
		// Only base vertices that exist are written back.
		const u64 base = static_cast<u64>(firstVertex) + i;
		if (base < baseVertices.size())
			baseVertices[static_cast<u32>(base)].Normal = n;
	}
}

bool CB3DMeshFileLoader::readChunkVRTS(ISkinnedMesh::SJoint* joint)
{
	s32 flags = 0, sets = 0, setSize = 0;
	if (!data.readS32(flags) || !data.readS32(sets) || !data.readS32(setSize) || data.position() > chunkEnd())
		return fail("B3D Loader: Chunk length out of range");
	// The coords array holds at most two sets of at most three floats.
	if (sets > 2 || setSize > 3 || sets < 0 || setSize < 0)
		return fail("tex_coord_sets or tex_coord_set_size too big");

	// With flags 3 and one set of two floats: 12 + 12 + 16 + 8 = 48 bytes per vertex.
	const u64 recordSize = 12 + ((flags & 1) ? 12 : 0) + ((flags & 2) ? 16 : 0) + static_cast<u64>(sets) * setSize * 4;
	const core::matrix4& m = joint->globalTransform;
	while (data.position() < chunkEnd())
	{
		if (data.position() + recordSize > chunkEnd())
			return fail("B3D Loader: Chunk length out of range");
		core::vector3df position, normal(0, 0, 0);
		// Colour stays opaque white when the records carry none.
		f32 color[4] = {1, 1, 1, 1};
		f32 coords[2][3] = {{0, 0, 0}, {0, 0, 0}};
		data.readVector(position);
		if (flags & 1)
		{
			// One record with a normal marks the whole mesh as having file normals.
			normalsInFile = true;
			data.readVector(normal);
		}
		if (flags & 2)
			for (f32& c : color)
				data.readF32(c);
		for (s32 set = 0; set < sets; ++set)
			for (s32 k = 0; k < setSize; ++k)
				data.readF32(coords[set][k]);

		video::S3DVertex2TCoords v;
		// Positions go through the joint's global transform and normals through its rotation only,
		// so base vertices are in mesh space; a record without a normal keeps a zero one.
		m.transformVect(v.Pos, position);
		m.rotateVect(v.Normal, normal);
		// The floats are in file order red, green, blue, alpha, while SColor takes alpha first.
		v.Color = video::SColor(colorComponentByte(color[3]), colorComponentByte(color[0]), colorComponentByte(color[1]), colorComponentByte(color[2]));
		// Only the first two floats of a set are used; a third is read and dropped.
		if (sets >= 1 && setSize >= 2)
			v.TCoords.set(coords[0][0], coords[0][1]);
		else
			v.TCoords.set(0, 0);
		if (sets == 2 && setSize >= 2)
			v.TCoords2.set(coords[1][0], coords[1][1]);
		else
			v.TCoords2.set(0, 0);
		baseVertices.push_back(v);
		// -1 in both maps means the vertex is in no buffer yet.
		vertexToBufferIndex.push_back(-1);
		vertexToBufferId.push_back(-1);
	}
	chunkStack.erase(chunkStack.size() - 1);
	return true;
}

bool CB3DMeshFileLoader::readChunkTRIS(SSkinMeshBuffer* buffer, u32 bufferIndex, s32 firstVertex)
{
	s32 brushId = -1;
	if (!data.readS32(brushId) || data.position() > chunkEnd())
		return fail("B3D Loader: Chunk length out of range");
	const SB3dMaterial* brush = nullptr;
	if (brushId != -1)
	{
		// A bad TRIS brush only warns, and the buffer keeps whatever material it already had.
		if (static_cast<u32>(brushId) < materialList.size())
		{
			loadTextures(materialList[brushId]);
			buffer->material = materialList[brushId].material;
			brush = &materialList[brushId];
		}
		else
			os::Printer::log("B3D Loader: Brush id out of range", file->getFileName(), ELL_WARNING);
	}
	const SB3dTexture* brushTexture = brush ? textureOf(*brush, 0) : nullptr;

	bool movedVertex = false;
	while (data.position() < chunkEnd())
	{
		if (data.position() + 12 > chunkEnd())
			return fail("B3D Loader: Chunk length out of range");
		s32 ids[3];
		for (s32& id : ids)
		{
			data.readS32(id);
			// Ids are rebased with unsigned arithmetic, so a negative id or a sum past
			// baseVertices fails the check below instead of indexing.
			id = static_cast<s32>(static_cast<u32>(id) + static_cast<u32>(firstVertex));
		}
		u16 corners[3];
		for (u32 c = 0; c < 3; ++c)
		{
			const u32 id = static_cast<u32>(ids[c]);
			if (id >= baseVertices.size())
				return fail("Illegal vertex index found");
			// A vertex already in this buffer is reused; one placed in another buffer is copied
			// again and both maps then point at the new copy, so later BONE weights reach only
			// that copy.
			if (vertexToBufferIndex[id] != -1 && vertexToBufferId[id] == static_cast<s32>(bufferIndex))
			{
				corners[c] = static_cast<u16>(vertexToBufferIndex[id]);
				continue;
			}
			if (vertexToBufferIndex[id] != -1)
				movedVertex = true;
			// 16-bit indices reach no further.
			if (buffer->getVertexCount() >= MAX_MESH_BUFFER_VERTICES)
				return fail("B3D Loader: Too many vertices in one mesh buffer");
			const video::S3DVertex2TCoords& base = baseVertices[id];
			// One vertex with second coordinates switches the whole buffer to two-coordinate
			// vertices.
			if (base.TCoords2.X != 0.0f || base.TCoords2.Y != 0.0f)
				buffer->MoveTo_2TCoords();
			if (buffer->vertexType == video::EVT_STANDARD)
				buffer->standardVertices.push_back(base);
			else
				buffer->twoCoordVertices.push_back(base);
			const u32 index = buffer->getVertexCount() - 1;
			vertexToBufferIndex[id] = static_cast<s32>(index);
			vertexToBufferId[id] = static_cast<s32>(bufferIndex);
			if (brush)
			{
				video::S3DVertex* v = buffer->getVertex(index);
				// Brush alpha replaces only a fully opaque vertex alpha, and the first brush
				// texture's scale multiplies the texture coordinates of each new copy.
				if (v->Color.getAlpha() == 255)
					v->Color.setAlpha(colorComponentByte(brush->alpha));
				if (brushTexture)
				{
					v->TCoords.X *= brushTexture->xScale;
					v->TCoords.Y *= brushTexture->yScale;
				}
			}
			corners[c] = static_cast<u16>(index);
		}
		for (u16 c : corners)
			buffer->indices.push_back(c);
	}
	// Logged once per chunk, however many vertices were copied again.
	if (movedVertex)
		os::Printer::log("B3dMeshLoader: Warning, different meshbuffers linking to the same vertex, this will cause "
						 "problems with animated meshes",
						 ELL_INFORMATION);
	chunkStack.erase(chunkStack.size() - 1);
	return true;
}

bool CB3DMeshFileLoader::readChunkBONE(ISkinnedMesh::SJoint* joint)
{
	while (data.position() < chunkEnd())
	{
		if (data.position() + 8 > chunkEnd())
			return fail("B3D Loader: Chunk length out of range");
		s32 vertexId = 0;
		f32 influence = 0;
		data.readS32(vertexId);
		data.readF32(influence);
		// A weight on a vertex that no triangle placed would pull some other vertex: dropped.
		const u32 id = static_cast<u32>(vertexId);
		if (id >= vertexToBufferIndex.size() || vertexToBufferIndex[id] == -1)
		{
			os::Printer::log("B3dMeshLoader: Weight has bad vertex id (no link to meshbuffer index found)",
							 ELL_INFORMATION);
			continue;
		}
		// The weight addresses the buffer copy recorded last for the vertex.
		SSkinWeight* w = mesh->createWeight(joint);
		w->influence = influence;
		w->vertexIndex = static_cast<u32>(vertexToBufferIndex[id]);
		w->bufferIndex = static_cast<u16>(vertexToBufferId[id]);
	}
	chunkStack.erase(chunkStack.size() - 1);
	return true;
}

bool CB3DMeshFileLoader::readChunkKEYS(ISkinnedMesh::SJoint* joint)
{
	s32 flags = 0;
	if (!data.readS32(flags) || data.position() > chunkEnd())
		return fail("B3D Loader: Chunk length out of range");
	// With flags 7: 4 + 12 + 12 + 16 = 44 bytes per key.
	const u64 recordSize = 4 + ((flags & 1) ? 12 : 0) + ((flags & 2) ? 12 : 0) + ((flags & 4) ? 16 : 0);
	while (data.position() < chunkEnd())
	{
		if (data.position() + recordSize > chunkEnd())
			return fail("B3D Loader: Chunk length out of range");
		s32 frame = 0;
		// All keys of one record share its frame number, stored as a float.
		data.readS32(frame);
		if (flags & 1)
		{
			ISkinnedMesh::SPositionKey* key = mesh->createPositionKey(joint);
			key->frame = static_cast<f32>(frame);
			data.readVector(key->position);
		}
		if (flags & 2)
		{
			ISkinnedMesh::SScaleKey* key = mesh->createScaleKey(joint);
			key->frame = static_cast<f32>(frame);
			data.readVector(key->scale);
		}
		if (flags & 4)
		{
			f32 w = 1, x = 0, y = 0, z = 0;
			data.readF32(w);
			data.readF32(x);
			data.readF32(y);
			data.readF32(z);
			ISkinnedMesh::SRotationKey* key = mesh->createRotationKey(joint);
			key->frame = static_cast<f32>(frame);
			key->rotation = core::quaternion(x, y, z, w);
		}
	}
	chunkStack.erase(chunkStack.size() - 1);
	return true;
}

bool CB3DMeshFileLoader::readChunkANIM()
{
	if (data.position() + 12 > chunkEnd())
		return fail("B3D Loader: Chunk length out of range");
	// The 12 bytes are required but not used; the rest of the chunk is skipped.
	data.skip(12);
	data.seek(static_cast<s64>(chunkEnd()));
	chunkStack.erase(chunkStack.size() - 1);
	return true;
}

void CB3DMeshFileLoader::loadTextures(SB3dMaterial& material)
{
	// Without a scene manager or driver nothing is fetched and the material's slots stay as they
	// were.
	video::IVideoDriver* driver = sceneManager ? sceneManager->getVideoDriver() : nullptr;
	if (!driver)
		return;
	// Option 2 belongs to the texture-depth group, in which switching one on clears the
	// others: the group as it was is put back afterwards.
	const u32 depthBits[] = {video::EDO_TEXTURE_DEPTH_1, video::EDO_TEXTURE_DEPTH_2, video::EDO_TEXTURE_DEPTH_4,
							 video::EDO_TEXTURE_DEPTH_8};
	// If more than one depth option is on, the last one in the list is the one put back.
	u32 depth = 0;
	for (u32 bit : depthBits)
		if (driver->getOption(bit))
			depth = bit;
	driver->setOption(video::EDO_TEXTURE_DEPTH_2, true);
	const bool mipMaps = driver->getOption(video::EDO_CREATE_MIP_MAPS);
	for (u32 i = 0; i < video::MATERIAL_MAX_TEXTURES; ++i)
	{
		const SB3dTexture* texture = textureOf(material, i);
		// A slot that already holds a texture is left alone, so a brush used by several buffers
		// fetches each texture once.
		if (!texture || !texture->textureName.size() || material.material.getTexture(i))
			continue;
		// Flag 8 decides mipmaps for this texture alone; the driver's setting is restored after
		// the loop.
		driver->setOption(video::EDO_CREATE_MIP_MAPS, (texture->flags & 8) != 0);
		video::ITexture* fetched = driver->getTexture(texture->textureName);
		material.material.setTexture(i, fetched);
		if (fetched && (texture->flags & 16))
			fetched->setWrapU(1);
		if (fetched && (texture->flags & 32))
			fetched->setWrapV(1);
	}
	driver->setOption(video::EDO_CREATE_MIP_MAPS, mipMaps);
	// If no depth option was on before, depth 2 is switched off again.
	if (depth)
		driver->setOption(depth, true);
	else
		driver->setOption(video::EDO_TEXTURE_DEPTH_2, false);
}

} // namespace scene
} // namespace zad
