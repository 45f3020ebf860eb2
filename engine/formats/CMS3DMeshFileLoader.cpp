/*
 * Builds a skinned mesh from a whole ".ms3d" file held in memory. createMesh makes the
 * CSkinnedMesh in the AnimatedMesh member, and load fills it step by step: vertices, triangles,
 * groups, materials (one buffer each), joints with keys, then the version-4 weights. Parent links
 * follow, then the buffer vertices with sharing and weights, and last the indices group by group.
 * Every array count is checked against the bytes left before it is read. createMesh finalises or
 * drops the mesh and always resets the member, so no mesh stays in the loader between calls.
 */
#include "CMS3DMeshFileLoader.h"

#include "CMeshBuffer.h"
#include "CSkinnedMesh.h"
#include "MeshFileHelpers.h"
#include "IReadFile.h"
#include "IVideoDriver.h"
#include "SMeshFileBytes.h"
#include "os.h"

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace zad
{
namespace scene
{

namespace
{
// One message for every corrupt-data failure, logged through the corrupt lambda in load.
const c8* const MS3D_CORRUPT = "Loading failed. Corrupted data found.";
// Record sizes as load reads them: a vertex is 1 flag + 12 position + 1 bone + 1 byte = 15, a
// triangle is 2 + 6 indices + 36 normals + 12 s + 12 t + 1 + 1 group = 70.
const u32 MS3D_VERTEX_SIZE = 15;
const u32 MS3D_TRIANGLE_SIZE = 70;
// A material is 32 name + 64 colours + 4 shininess + 5 + 128 + 128 = 361; a joint is 1 + 32 + 32 +
// 12 + 12 + 2 + 2 = 93; a key is a time plus a vector, 16.
const u32 MS3D_MATERIAL_SIZE = 361;
const u32 MS3D_JOINT_SIZE = 93;
const u32 MS3D_KEY_SIZE = 16;
// Tolerance for positions and normals in sameVertex; texture coordinates and colour must match
// exactly.
const f32 MS3D_VERTEX_TOLERANCE = 0.000001f;

struct SMS3DVertex
{
	core::vector3df position;
	// Index of the vertex's first joint; the valid lambda treats anything negative or not below
	// the joint count as no joint.
	s8 bone;
};

struct SMS3DTriangle
{
	u16 vertices[3];
	core::vector3df normals[3];
	f32 s[3];
	f32 t[3];
	// Index into groups; a value past them sends the triangle to buffer 0 with a white colour.
	u8 group;
};

struct SMS3DMaterial
{
	// Kept only so that the triangles of this material can carry its diffuse colour in their
	// vertices.
	video::SColor diffuse;
};
} // namespace

//! A group of triangles sharing one material.
struct SGroup
{
	core::stringc Name;
	// Holds triangle indices, each checked against the triangle count when read; the index pass
	// walks them in order.
	core::array<u16> VertexIds;
	// The material byte, with 255 read as material 0.
	u16 MaterialIdx;
};

//! Further bones and their weights (per cent) of one vertex, version 4 only.
struct MS3DVertexWeights
{
	// The second, third and fourth joints of a vertex; weights[0] belongs to the vertex's own
	// bone, weights[1] and weights[2] to boneIds[0] and boneIds[1].
	s8 boneIds[3];
	u8 weights[3];
};

namespace
{
bool readColor(SMeshFileBytes& data, video::SColor& out)
{
	// Four floats in red, green, blue, alpha order, each turned into a byte by colorComponentByte;
	// returns false as soon as the bytes run out.
	f32 c[4];
	for (f32& f : c)
		if (!data.readF32(f))
			return false;
	out = video::SColor(colorComponentByte(c[3]), colorComponentByte(c[0]), colorComponentByte(c[1]), colorComponentByte(c[2]));
	return true;
}

//! The joints' Euler rotation, with the handedness flip of the file's z axis.
void setFlippedEulerRotation(core::matrix4& m, const core::vector3df& euler)
{
	// Negating the xz, zx, yz and zy entries mirrors the rotation across z, so that it agrees with
	// positions whose z is negated.
	m.setRotationRadians(euler);
	m[2] = -m[2];
	m[6] = -m[6];
	m[8] = -m[8];
	m[9] = -m[9];
}

bool sameVertex(const video::S3DVertex& a, const video::S3DVertex& b)
{
	// Used only on vertices that already share an exactKey, so the float comparisons run over a
	// few candidates.
	return core::equals(a.Pos.X, b.Pos.X, MS3D_VERTEX_TOLERANCE) && core::equals(a.Pos.Y, b.Pos.Y, MS3D_VERTEX_TOLERANCE) &&
		   core::equals(a.Pos.Z, b.Pos.Z, MS3D_VERTEX_TOLERANCE) &&
		   core::equals(a.Normal.X, b.Normal.X, MS3D_VERTEX_TOLERANCE) &&
		   core::equals(a.Normal.Y, b.Normal.Y, MS3D_VERTEX_TOLERANCE) &&
		   core::equals(a.Normal.Z, b.Normal.Z, MS3D_VERTEX_TOLERANCE) && a.Color == b.Color &&
		   a.TCoords.X == b.TCoords.X && a.TCoords.Y == b.TCoords.Y;
}

//! Vertices that must match exactly (texture coordinates and colour) share a key, so the
//! search for an equal vertex only looks at those.
u64 exactKey(const video::S3DVertex& v)
{
	u32 u, t;
	// The keys come from the bit patterns, so equal coordinates and colour always give equal keys;
	// different ones may collide, which sameVertex sorts out.
	std::memcpy(&u, &v.TCoords.X, 4);
	std::memcpy(&t, &v.TCoords.Y, 4);
	return (static_cast<u64>(u) * 0x9E3779B97F4A7C15ull) ^ (static_cast<u64>(t) << 21) ^
		   (static_cast<u64>(v.Color.getWord()) * 0xC2B2AE3D27D4EB4Full);
}

//! The buffer a material's vertices go into, with the index of its vertices for sharing.
//! A material whose vertices pass what 16-bit indices reach continues in a further buffer.
struct SBufferFill
{
	// Buffer this material is filling now: its own buffer at first, and a newly created one each
	// time that fills up.
	u32 bufferIndex;
	// Key to vertex index within the current buffer; it is cleared on a buffer switch, because its
	// indices would name vertices of the old buffer.
	std::unordered_multimap<u64, u32> lookup;
};
} // namespace

// AnimatedMesh stays null except while createMesh runs.
CMS3DMeshFileLoader::CMS3DMeshFileLoader(video::IVideoDriver* driver) : Driver(driver), AnimatedMesh(nullptr) {}

bool CMS3DMeshFileLoader::isALoadableFileExtension(const c8* fileName) const
{
	return fileName && std::strstr(fileName, ".ms3d") != nullptr;
}

IAnimatedMesh* CMS3DMeshFileLoader::createMesh(io::IReadFile* file)
{
	// A null file gives null with no log line.
	if (!file)
		return nullptr;
	// load fills this member and never creates or frees it itself.
	AnimatedMesh = new CSkinnedMesh();
	if (load(file))
	{
		// Finalised only once everything is read; the member is cleared before returning so the
		// caller alone owns the mesh.
		AnimatedMesh->finalize();
		CSkinnedMesh* mesh = AnimatedMesh;
		AnimatedMesh = nullptr;
		return mesh;
	}
	// Any failure in load drops the partly built mesh.
	AnimatedMesh->drop();
	AnimatedMesh = nullptr;
	return nullptr;
}

core::stringc CMS3DMeshFileLoader::stripPathFromString(const core::stringc& text, bool returnPath)
{
	return stripMeshFilePath(text, returnPath);
}

bool CMS3DMeshFileLoader::load(io::IReadFile* file)
{
	const c8* fileName = file->getFileName();
	// The whole file is in memory; each later `has` check asks whether enough bytes remain.
	SMeshFileBytes data;
	if (!data.load(file))
	{
		os::Printer::log("Could not read full file. Loading failed", fileName, ELL_ERROR);
		return false;
	}
	// Logs the corrupt message and returns false, so each check can end load with one statement.
	auto corrupt = [fileName]() {
		os::Printer::log(MS3D_CORRUPT, fileName, ELL_ERROR);
		return false;
	};

	c8 magic[10];
	s32 version = 0;
	if (!data.read(magic, 10) || std::memcmp(magic, "MS3D000000", 10) != 0)
	{
		os::Printer::log("Not a valid Milkshape3D Model File. Loading failed", fileName, ELL_ERROR);
		return false;
	}
	// Version 4 alone enables the extras block after the joints.
	if (!data.readS32(version) || (version != 3 && version != 4))
	{
		os::Printer::log("Only Milkshape3D version 3 and 4 (1.3 to 1.8) is supported. Loading failed", fileName,
						 ELL_ERROR);
		return false;
	}

	// Vertices, z negated.
	u16 vertexCount = 0;
	// The whole vertex array is checked at once, e.g. 100 vertices need 1500 bytes, so the reads
	// in the loop need no checks of their own.
	if (!data.readU16(vertexCount) || !data.has(static_cast<u64>(vertexCount) * MS3D_VERTEX_SIZE))
		return corrupt();
	std::vector<SMS3DVertex> vertices(vertexCount);
	for (SMS3DVertex& v : vertices)
	{
		u8 unused;
		data.readU8(unused);
		data.readVector(v.position);
		// z is negated to turn the file's right-handed coordinates into the engine's left-handed
		// ones.
		v.position.Z = -v.position.Z;
		data.readS8(v.bone);
		data.readU8(unused);
	}

	// Triangles, normals' z negated; a corner past the vertices makes the file corrupt.
	u16 triangleCount = 0;
	// For example 10 triangles need 700 bytes before any is read.
	if (!data.readU16(triangleCount) || !data.has(static_cast<u64>(triangleCount) * MS3D_TRIANGLE_SIZE))
		return corrupt();
	std::vector<SMS3DTriangle> triangles(triangleCount);
	for (SMS3DTriangle& t : triangles)
	{
		data.skip(2);
		for (u16& index : t.vertices)
			data.readU16(index);
		for (core::vector3df& n : t.normals)
		{
			data.readVector(n);
			n.Z = -n.Z;
		}
		for (f32& s : t.s)
			data.readF32(s);
		for (f32& tc : t.t)
			data.readF32(tc);
		data.skip(1);
		data.readU8(t.group);
		// Checked after the whole record is read so the cursor stays on record boundaries; any bad
		// corner index ends the load.
		for (u16 index : t.vertices)
			if (index >= vertexCount)
				return corrupt();
	}

	// Groups.
	// A group is at least a flag, its name, a count and its material: a count the bytes left
	// cannot hold is refused before anything is made for it.
	u16 groupCount = 0;
	// Each group takes at least 1 flag + 32 name + 2 count + 1 material = 36 bytes, e.g. 50 groups
	// need 1800 bytes.
	if (!data.readU16(groupCount) || !data.has(static_cast<u64>(groupCount) * (1 + 32 + 2 + 1)))
		return corrupt();
	std::vector<SGroup> groups(groupCount);
	for (SGroup& g : groups)
	{
		u16 count = 0;
		u8 material = 0;
		// A group's own count is then checked for two bytes per triangle plus its material byte.
		if (!data.skip(1) || !data.readFixedString(g.Name, 32) || !data.readU16(count) ||
			!data.has(static_cast<u64>(count) * 2 + 1))
			return corrupt();
		g.VertexIds.reallocate(count);
		for (u16 i = 0; i < count; ++i)
		{
			u16 triangle = 0;
			data.readU16(triangle);
			if (triangle >= triangleCount)
				return corrupt();
			g.VertexIds.push_back(triangle);
		}
		data.readU8(material);
		g.MaterialIdx = material == 255 ? 0 : material;
	}

	// Materials: one buffer each, or one default buffer.
	u16 materialCount = 0;
	// Every material entry is checked for 361 bytes before anything is made for it.
	if (!data.readU16(materialCount) || !data.has(static_cast<u64>(materialCount) * MS3D_MATERIAL_SIZE))
		return corrupt();
	const core::stringc modelPath = stripPathFromString(core::stringc(fileName), true);
	std::vector<SMS3DMaterial> materials(materialCount);
	// With no materials one default buffer is made, so triangles still land in buffer 0.
	if (materialCount == 0)
		AnimatedMesh->createBuffer();
	for (SMS3DMaterial& m : materials)
	{
		if (!data.has(MS3D_MATERIAL_SIZE))
			return corrupt();
		video::SColor ambient, diffuse, specular, emissive;
		f32 shininess = 0.0f;
		core::stringc texture, alphaMap;
		data.skip(32);
		readColor(data, ambient);
		readColor(data, diffuse);
		readColor(data, specular);
		readColor(data, emissive);
		data.readF32(shininess);
		data.skip(4 + 1);
		data.readFixedString(texture, 128);
		data.readFixedString(alphaMap, 128);
		m.diffuse = diffuse;

		SSkinMeshBuffer* buffer = AnimatedMesh->createBuffer();
		video::SMaterial& material = buffer->material;
		material.setMaterialType(video::EMT_SOLID);
		material.setAmbientColor(ambient);
		material.setDiffuseColor(diffuse);
		material.setSpecularColor(specular);
		material.setEmissiveColor(emissive);
		material.setShininess(shininess);
		texture.trim();
		alphaMap.trim();
		// Texture names are taken relative to the model's folder with their own path stripped; the
		// texture goes in slot 0 and the alpha map in slot 2.
		if (Driver && texture.size())
			material.setTexture(0, Driver->getTexture(modelPath + stripPathFromString(texture, false)));
		if (Driver && alphaMap.size())
			material.setTexture(2, Driver->getTexture(modelPath + stripPathFromString(alphaMap, false)));
	}

	// Animation header.
	f32 framesPerSecond = 0.0f;
	u16 jointCount = 0;
	if (!data.readF32(framesPerSecond) || !data.skip(8) || !data.readU16(jointCount))
		return corrupt();
	// The negated test also catches NaN: 0, negative or NaN all become 1.
	if (!(framesPerSecond >= 1.0f))
		framesPerSecond = 1.0f;

	// Joints with their keys.
	core::array<core::stringc> parentNames;
	parentNames.reallocate(jointCount);
	for (u16 j = 0; j < jointCount; ++j)
	{
		core::stringc name, parentName;
		core::vector3df rotation, translation;
		u16 rotationKeys = 0, positionKeys = 0;
		if (!data.has(MS3D_JOINT_SIZE))
			return corrupt();
		data.skip(1);
		data.readFixedString(name, 32);
		data.readFixedString(parentName, 32);
		data.readVector(rotation);
		data.readVector(translation);
		data.readU16(rotationKeys);
		data.readU16(positionKeys);
		// Keys are checked once both counts are known, e.g. 3 rotation and 2 position keys need 80
		// bytes.
		if (!data.has((static_cast<u64>(rotationKeys) + positionKeys) * MS3D_KEY_SIZE))
			return corrupt();

		ISkinnedMesh::SJoint* joint = AnimatedMesh->createJoint();
		joint->name = name;
		setFlippedEulerRotation(joint->localTransform, rotation);
		// The translation goes into elements 12 to 14, with z negated like the vertices.
		joint->localTransform[12] = translation.X;
		joint->localTransform[13] = translation.Y;
		joint->localTransform[14] = -translation.Z;
		// The bind pose, so that a joint with keys of one kind keeps the other part of its
		// bind transform.
		joint->posePosition = joint->localTransform.getTranslation();
		joint->poseRotation = CSkinnedMesh::jointRotationFromMatrix(joint->localTransform);
		joint->poseScale.set(1.0f, 1.0f, 1.0f);
		// Each name is later matched by index with the joints from getAllJoints.
		parentNames.push_back(parentName);

		for (u16 k = 0; k < rotationKeys; ++k)
		{
			f32 time = 0.0f;
			core::vector3df euler;
			data.readF32(time);
			data.readVector(euler);
			core::matrix4 keyMatrix;
			setFlippedEulerRotation(keyMatrix, euler);
			// The stored rotation combines the bind rotation with the key's own, not the key
			// alone; the frame is time times frames per second, e.g. 0.5 s at 24 fps gives frame
			// 12.
			const core::matrix4 r = joint->localTransform * keyMatrix;
			ISkinnedMesh::SRotationKey* key = AnimatedMesh->createRotationKey(joint);
			key->frame = time * framesPerSecond;
			key->rotation = CSkinnedMesh::jointRotationFromMatrix(r);
		}
		for (u16 k = 0; k < positionKeys; ++k)
		{
			f32 time = 0.0f;
			core::vector3df offset;
			data.readF32(time);
			data.readVector(offset);
			ISkinnedMesh::SPositionKey* key = AnimatedMesh->createPositionKey(joint);
			key->frame = time * framesPerSecond;
			// The bind translation is added and z negated after the sum, e.g. offset z 1 with
			// translation z 2 gives -3.
			key->position.set(offset.X + translation.X, offset.Y + translation.Y, -offset.Z - translation.Z);
		}
	}

	// Version 4 extras: comments (skipped), vertex weights, joint extras (checked only).
	std::vector<MS3DVertexWeights> vertexWeights;
	// A version-4 file may end right after the joints; the extras are then skipped.
	if (version == 4 && data.left() > 0)
	{
		s32 subVersion = 0;
		if (!data.readS32(subVersion))
			return corrupt();
		// Four comment blocks, each a count followed by index, length and text entries; a negative
		// length or text past the end is corrupt.
		for (u32 block = 0; block < 4; ++block)
		{
			u32 commentCount = 0;
			if (!data.readU32(commentCount))
				return corrupt();
			for (u32 c = 0; c < commentCount; ++c)
			{
				s32 index = 0, length = 0;
				if (!data.readS32(index) || !data.readS32(length) || length < 0 || !data.skip(static_cast<u64>(length)))
					return corrupt();
			}
		}
		if (data.left() > 0)
		{
			if (!data.readS32(subVersion))
				return corrupt();
			// Subversion 1 records are 3 bone ids and 3 weights; otherwise 4 more bytes follow,
			// which are skipped.
			const u64 recordSize = subVersion == 1 ? 6 : 10;
			if (!data.has(recordSize * vertexCount))
				return corrupt();
			vertexWeights.resize(vertexCount);
			for (MS3DVertexWeights& w : vertexWeights)
			{
				data.read(w.boneIds, 3);
				data.read(w.weights, 3);
				data.skip(recordSize - 6);
			}
		}
		// The joint extras are never read; the data only needs room for 4 + 12 bytes per joint,
		// e.g. 20 joints need 244.
		if (data.left() > 0 && !data.has(4 + 12 * static_cast<u64>(jointCount)))
		{
			os::Printer::log("Loading failed. Corrupted data found", fileName, ELL_ERROR);
			return false;
		}
	}

	// Parents: the first other joint of the recorded name.
	core::array<ISkinnedMesh::SJoint*>& joints = AnimatedMesh->getAllJoints();
	// The first two joints of each name: the first one that is not the joint itself is taken.
	std::unordered_map<std::string, std::pair<s32, s32> > byName;
	for (u32 j = 0; j < joints.size(); ++j)
	{
		// emplace keeps the first index of a name; a repeated name only fills the second slot,
		// once.
		auto it = byName.emplace(std::string(joints[j]->name.c_str()), std::make_pair(static_cast<s32>(j), -1));
		if (!it.second && it.first->second.second < 0)
			it.first->second.second = static_cast<s32>(j);
	}
	for (u32 i = 0; i < joints.size(); ++i)
	{
		const auto it = byName.find(std::string(parentNames[i].c_str()));
		if (it == byName.end())
			continue;
		// A joint whose parent name matches its own takes the other joint of that name; e.g. with
		// two joints named "a", joint 0 whose parent is "a" hangs under joint 1. With no other
		// joint, -1 leaves it without a parent.
		const s32 parent = it->second.first != static_cast<s32>(i) ? it->second.first : it->second.second;
		if (parent >= 0)
			joints[parent]->childJoints.push_back(joints[i]);
	}

	// Buffer vertices, corners in reversed order; equal corners share one vertex.
	core::array<SSkinMeshBuffer*>& buffers = AnimatedMesh->getMeshBuffers();
	// Counted before any overflow buffer is created, so fills is indexed by material buffer.
	const u32 materialBufferCount = buffers.size();
	std::vector<SBufferFill> fills(materialBufferCount);
	for (u32 b = 0; b < materialBufferCount; ++b)
		fills[b].bufferIndex = b;
	// Per triangle, the buffer it went to and its three vertex indices, for the index pass that
	// runs later in group order.
	std::vector<u32> triangleBuffer(triangleCount);
	std::vector<u16> triangleIndices(static_cast<size_t>(triangleCount) * 3);
	const bool haveWeights = !vertexWeights.empty();
	for (u32 t = 0; t < triangleCount; ++t)
	{
		const SMS3DTriangle& tri = triangles[t];
		const bool groupKnown = tri.group < groups.size();
		// An unknown group or a material past the buffers uses buffer 0 and white vertices; so
		// does a file with no materials.
		u32 materialBuffer = groupKnown ? groups[tri.group].MaterialIdx : 0;
		const bool materialKnown = groupKnown && materialBuffer < materialBufferCount;
		if (materialBuffer >= materialBufferCount)
			materialBuffer = 0;
		const video::SColor color =
			materialKnown && materialCount ? materials[materialBuffer].diffuse : video::SColor(0xFFFFFFFFu);

		SBufferFill& fill = fills[materialBuffer];
		// A buffer is never allowed to pass MAX_MESH_BUFFER_VERTICES; the next one takes a copy of
		// its material and becomes the last buffer.
		if (buffers[fill.bufferIndex]->standardVertices.size() + 3 > MAX_MESH_BUFFER_VERTICES)
		{
			// 16-bit indices reach no further: the material continues in a new buffer.
			SSkinMeshBuffer* next = AnimatedMesh->createBuffer();
			next->material = buffers[fill.bufferIndex]->material;
			fill.bufferIndex = buffers.size() - 1;
			fill.lookup.clear();
		}
		SSkinMeshBuffer* buffer = buffers[fill.bufferIndex];
		triangleBuffer[t] = fill.bufferIndex;

		// Corners are read 2, 1, 0 and stored at slots 0, 1, 2, which reverses the winding to
		// match the negated z.
		for (s32 corner = 2; corner >= 0; --corner)
		{
			const SMS3DVertex& source = vertices[tri.vertices[corner]];
			const video::S3DVertex v(source.position, tri.normals[corner], color,
									 core::vector2df(tri.s[corner], tri.t[corner]));
			const u64 key = exactKey(v);
			s64 found = -1;
			auto range = fill.lookup.equal_range(key);
			// The lowest matching index is taken, so the result does not depend on the multimap's
			// order.
			for (auto it = range.first; it != range.second; ++it)
				if (sameVertex(buffer->standardVertices[it->second], v) && (found < 0 || it->second < found))
					found = it->second;
			// Weights are made only for a new vertex; a shared vertex already has them.
			if (found < 0)
			{
				found = buffer->standardVertices.size();
				buffer->standardVertices.push_back(v);
				fill.lookup.emplace(key, static_cast<u32>(found));

				const s32 bone = source.bone;
				const u32 bufferIndex = fill.bufferIndex;
				auto addWeight = [this, bufferIndex, found](s32 jointIndex, f32 influence) {
					SSkinWeight* w = AnimatedMesh->createWeight(AnimatedMesh->getAllJoints()[jointIndex]);
					w->bufferIndex = static_cast<u16>(bufferIndex);
					w->vertexIndex = static_cast<u32>(found);
					w->influence = influence;
				};
				// Joint indices come from s8 values, so only 0 up to the joint count minus one
				// count as joints.
				auto valid = [jointCount](s32 b) { return b >= 0 && b < jointCount; };
				if (!haveWeights)
				{
					if (valid(bone))
						addWeight(bone, 1.0f);
				}
				else
				{
					// Example: bone 0 with 60, boneIds[0] = 1 with 30, boneIds[1] = -1, boneIds[2]
					// = 2 gives joint 0 0.6, joint 1 0.3, and the remainder 0.1 to joint 2.
					const MS3DVertexWeights& w = vertexWeights[tri.vertices[corner]];
					f32 remainder = 1.0f;
					if (valid(bone) && w.weights[0])
					{
						addWeight(bone, w.weights[0] / 100.0f);
						remainder -= w.weights[0] / 100.0f;
					}
					if (valid(w.boneIds[0]) && w.weights[1])
					{
						addWeight(w.boneIds[0], w.weights[1] / 100.0f);
						remainder -= w.weights[1] / 100.0f;
					}
					if (valid(w.boneIds[1]) && w.weights[2])
					{
						addWeight(w.boneIds[1], w.weights[2] / 100.0f);
						remainder -= w.weights[2] / 100.0f;
					}
					if (valid(w.boneIds[2]) && remainder > 0.0f)
						addWeight(w.boneIds[2], remainder);
					if (remainder == 1.0f && valid(bone))
						addWeight(bone, 1.0f);
				}
			}
			// Slot 2 - corner puts the reversed corners in order 0, 1, 2.
			triangleIndices[t * 3 + (2 - corner)] = static_cast<u16>(found);
		}
	}

	// Indices, group by group.
	for (const SGroup& g : groups)
		for (u32 i = 0; i < g.VertexIds.size(); ++i)
		{
			const u32 t = g.VertexIds[i];
			SSkinMeshBuffer* buffer = buffers[triangleBuffer[t]];
			for (u32 c = 0; c < 3; ++c)
				buffer->indices.push_back(triangleIndices[t * 3 + c]);
		}
	return true;
}

} // namespace scene
} // namespace zad
