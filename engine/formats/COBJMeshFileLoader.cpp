/*
 * Turns OBJ text into one static mesh with one vertex buffer per material and group. createMesh
 * reads the whole file into memory and handles it line by line, picking the action from the first
 * character. Position, normal and texture lines fill local arrays. Library lines run readMTL and
 * use-material lines run findMtl; both append SObjMtl entries to Materials, which createMesh,
 * readMTL, findMtl and withRoomFor share. Face lines are deduplicated through each material's
 * VertexLookup and fanned into triangles; Materials is emptied by cleanUp at the end of every load
 * and in the destructor.
 */
#include "COBJMeshFileLoader.h"

#include "IAttributes.h"
#include "IFileSystem.h"
#include "IMeshManipulator.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "SAnimatedMesh.h"
#include "SMesh.h"
#include "SceneKindRegistry.h"
#include "fast_atof.h"

#include <cstring>

namespace zad
{
namespace scene
{

namespace
{
// Longest corner component: more digits than any index of a file the loader can hold.
const u32 kIndexTextLength = 16;
// Scratch sizes for words, vector components and single numbers; copyWord cuts longer words to one
// less than these lengths.
const u32 kWordLength = 512;
const u32 kVectorWordLength = 256;
const u32 kNumberWordLength = 16;

// Includes '\n', so goFirstWord has to test for it on its own to stay on the current line.
bool isWhite(c8 c) { return c == ' ' || c == '\f' || c == '\n' || c == '\r' || c == '\t' || c == '\v'; }
bool isDigit(c8 c) { return c >= '0' && c <= '9'; }

bool startsWith(const c8* p, const c8* end, const c8* prefix)
{
	const size_t n = std::strlen(prefix);
	// The remaining-length test keeps strncmp from looking past bufEnd when the buffer is not
	// terminated.
	return static_cast<size_t>(end - p) >= n && std::strncmp(p, prefix, n) == 0;
}

//! A colour channel from a file number: 0 to 1 onto 0 to 255, values outside clamped.
u32 channel(f32 value)
{
	// For example 0.5 gives 127.5, truncated to 127; 1.3 is clamped to 1 and gives 255; -0.2 gives
	// 0.
	const f32 clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
	return static_cast<u32>(static_cast<s32>(clamped * 255.0f));
}

// Numbers compare as numbers (0 equals -0); colours by their word.
bool sameVertex(const video::S3DVertex& a, const video::S3DVertex& b)
{
	// Floats compare with ==, so a NaN component never matches and such vertices are never merged.
	return a.Pos.X == b.Pos.X && a.Pos.Y == b.Pos.Y && a.Pos.Z == b.Pos.Z && a.Normal.X == b.Normal.X &&
		   a.Normal.Y == b.Normal.Y && a.Normal.Z == b.Normal.Z && a.TCoords.X == b.TCoords.X &&
		   a.TCoords.Y == b.TCoords.Y && a.Color.getWord() == b.Color.getWord();
}

// One hashing step: the float's bit pattern is XORed in and the sum multiplied by an odd constant,
// wrapping in unsigned arithmetic.
size_t mixFloat(size_t hash, f32 value)
{
	value += 0.0f; // -0 hashes as 0
	u32 bits;
	std::memcpy(&bits, &value, sizeof(bits));
	return (hash ^ bits) * 0x100000001B3ull;
}
} // namespace

// Must agree with SVertexKeyHash: both treat 0 and -0 alike and compare colour by its 32-bit word.
bool COBJMeshFileLoader::SVertexKey::operator==(const SVertexKey& other) const { return sameVertex(Vertex, other.Vertex); }

size_t COBJMeshFileLoader::SVertexKeyHash::operator()(const SVertexKey& key) const
{
	const video::S3DVertex& v = key.Vertex;
	// Mixes all eight float components in a fixed order, then the colour word, then a final bit
	// mix.
	size_t h = 0xCBF29CE484222325ull;
	for (f32 x : {v.Pos.X, v.Pos.Y, v.Pos.Z, v.Normal.X, v.Normal.Y, v.Normal.Z, v.TCoords.X, v.TCoords.Y})
		h = mixFloat(h, x);
	h = (h ^ v.Color.getWord()) * 0x100000001B3ull;
	// Spread the high bits into the low ones the bucket index is taken from.
	h ^= h >> 33;
	h *= 0xFF51AFD7ED558CCDull;
	return h ^ (h >> 33);
}

// Each material owns a fresh buffer, released by the destructor; the default colours and zero
// shininess hold until a library line overrides them.
COBJMeshFileLoader::SObjMtl::SObjMtl()
	: MeshBuffer(new CMeshBuffer<video::S3DVertex>()), BumpAmount(1.0f), IlluminationModel(0), NeedsNormals(false),
	  Continuation(nullptr)
{
	video::SMaterial& m = MeshBuffer->Material;
	m.setShininess(0.0f);
	m.setAmbientColor(video::SColor(255, 51, 51, 51));
	m.setDiffuseColor(video::SColor(255, 204, 204, 204));
	m.setSpecularColor(video::SColor(255, 255, 255, 255));
}

// Copies names, bump amount, illumination model and the SMaterial only; the clone starts with an
// empty buffer, an empty VertexLookup, no continuation and NeedsNormals false.
COBJMeshFileLoader::SObjMtl::SObjMtl(const SObjMtl& other)
	: MeshBuffer(new CMeshBuffer<video::S3DVertex>()), Name(other.Name), GroupName(other.GroupName),
	  BumpAmount(other.BumpAmount), IlluminationModel(other.IlluminationModel), NeedsNormals(false),
	  Continuation(nullptr)
{
	MeshBuffer->Material = other.MeshBuffer->Material;
}

COBJMeshFileLoader::SObjMtl::~SObjMtl() { MeshBuffer->drop(); }

COBJMeshFileLoader::COBJMeshFileLoader(ISceneManager* smgr, io::IFileSystem* fs) : SceneManager(smgr), FileSystem(fs)
{
	// Holds a reference for the loader's lifetime; the destructor releases it.
	if (FileSystem)
		FileSystem->addReference();
}

COBJMeshFileLoader::~COBJMeshFileLoader()
{
	// Frees any materials still listed before the file system reference is dropped.
	cleanUp();
	if (FileSystem)
		FileSystem->drop();
}

bool COBJMeshFileLoader::isALoadableFileExtension(const c8* fileName) const
{
	// Case-sensitive and matched anywhere in the name; null gives false.
	return fileName && std::strstr(fileName, ".obj");
}

// ---------------------------------------------------------------------------------------------
// Scanners

const c8* COBJMeshFileLoader::goFirstWord(const c8* buf, const c8* bufEnd, bool acrossNewlines)
{
	while (buf != bufEnd && isWhite(*buf))
	{
		// When not crossing lines, the pointer is left on the '\n'; '\r' is skipped as ordinary
		// whitespace.
		if (!acrossNewlines && *buf == '\n')
			break;
		++buf;
	}
	return buf;
}

const c8* COBJMeshFileLoader::goNextWord(const c8* buf, const c8* bufEnd, bool acrossNewlines)
{
	// Skips the current word, then the whitespace after it.
	while (buf != bufEnd && !isWhite(*buf))
		++buf;
	return goFirstWord(buf, bufEnd, acrossNewlines);
}

const c8* COBJMeshFileLoader::goNextLine(const c8* buf, const c8* bufEnd)
{
	// Stops at either line end, then skips every following whitespace character, blank lines
	// included, so the result is the first character of a later non-empty line or bufEnd.
	while (buf != bufEnd && *buf != '\n' && *buf != '\r')
		++buf;
	return goFirstWord(buf, bufEnd, true);
}

u32 COBJMeshFileLoader::copyWord(c8* outBuf, const c8* inBuf, u32 outBufLength, const c8* bufEnd)
{
	// A zero length writes nothing, not even a terminator.
	if (!outBufLength)
		return 0;
	if (!inBuf)
	{
		*outBuf = 0;
		return 0;
	}
	u32 i = 0;
	// A word ends at whitespace, a zero byte or bufEnd.
	while (inBuf + i != bufEnd && inBuf[i] != 0 && !isWhite(inBuf[i]))
		++i;
	// For example with outBufLength 8 a ten-character word copies seven characters plus the
	// terminator; the return value is the copied length.
	const u32 length = i < outBufLength - 1 ? i : outBufLength - 1;
	std::memcpy(outBuf, inBuf, length);
	outBuf[length] = 0;
	return length;
}

core::stringc COBJMeshFileLoader::copyLine(const c8* inBuf, const c8* bufEnd)
{
	if (!inBuf)
		return core::stringc();
	const c8* p = inBuf;
	// The returned text includes a single '\r' or '\n' terminator when one is found.
	while (p != bufEnd && *p != '\n' && *p != '\r')
		++p;
	if (p != bufEnd)
		++p;
	return core::stringc(inBuf, static_cast<u32>(p - inBuf));
}

const c8* COBJMeshFileLoader::goAndCopyNextWord(c8* outBuf, const c8* inBuf, u32 outBufLength, const c8* bufEnd)
{
	// Returns the start of the copied word rather than its end, so the next call skips past it;
	// words are only taken from the current line.
	inBuf = goNextWord(inBuf, bufEnd, false);
	copyWord(outBuf, inBuf, outBufLength, bufEnd);
	return inBuf;
}

const c8* COBJMeshFileLoader::readBool(const c8* bufPtr, bool& tf, const c8* bufEnd)
{
	c8 word[8];
	bufPtr = goAndCopyNextWord(word, bufPtr, 8, bufEnd);
	// Any word except "off", including an empty one, counts as true.
	tf = std::strcmp(word, "off") != 0;
	return bufPtr;
}

const c8* COBJMeshFileLoader::readVec2(const c8* bufPtr, core::vector2df& vec, const c8* bufEnd)
{
	c8 word[kVectorWordLength];
	bufPtr = goAndCopyNextWord(word, bufPtr, kVectorWordLength, bufEnd);
	vec.X = core::fast_atof(word);
	bufPtr = goAndCopyNextWord(word, bufPtr, kVectorWordLength, bufEnd);
	// V is negated.
	vec.Y = -core::fast_atof(word);
	return bufPtr;
}

const c8* COBJMeshFileLoader::readVec3(const c8* bufPtr, core::vector3df& vec, const c8* bufEnd)
{
	c8 word[kVectorWordLength];
	bufPtr = goAndCopyNextWord(word, bufPtr, kVectorWordLength, bufEnd);
	// X is negated for positions and normals, mirroring the model; the face fan reverses its
	// winding to match.
	vec.X = -core::fast_atof(word);
	bufPtr = goAndCopyNextWord(word, bufPtr, kVectorWordLength, bufEnd);
	vec.Y = core::fast_atof(word);
	bufPtr = goAndCopyNextWord(word, bufPtr, kVectorWordLength, bufEnd);
	vec.Z = core::fast_atof(word);
	return bufPtr;
}

const c8* COBJMeshFileLoader::readColor(const c8* bufPtr, video::SColor& color, const c8* bufEnd)
{
	c8 word[kNumberWordLength];
	// Alpha is always set opaque; the three words give red, green and blue in that order.
	color.setAlpha(255);
	bufPtr = goAndCopyNextWord(word, bufPtr, kNumberWordLength, bufEnd);
	color.setRed(channel(core::fast_atof(word)));
	bufPtr = goAndCopyNextWord(word, bufPtr, kNumberWordLength, bufEnd);
	color.setGreen(channel(core::fast_atof(word)));
	bufPtr = goAndCopyNextWord(word, bufPtr, kNumberWordLength, bufEnd);
	color.setBlue(channel(core::fast_atof(word)));
	return bufPtr;
}

// "7", "7/3", "7//2", "7/3/2" or relative "-1/-1/-1".
bool COBJMeshFileLoader::retrieveVertexIndices(const c8* vertexData, s32* idx, const c8* bufEnd, u32 vbsize,
											   u32 vtsize, u32 vnsize)
{
	c8 word[kIndexTextLength];
	std::memset(word, 0, sizeof(word));
	u32 length = 0;
	u32 slot = 0;
	// Relative indices count back from the number of entries read so far for their slot.
	const u32 counts[3] = {vbsize, vtsize, vnsize};

	const c8* p = goFirstWord(vertexData, bufEnd);
	for (; p != bufEnd; ++p)
	{
		const c8 c = *p;
		// Digits and '-' build the current field; any other character that is not a separator is
		// ignored.
		if (isDigit(c) || c == '-')
		{
			if (length + 1 >= kIndexTextLength)
				return false;
			word[length++] = c;
			continue;
		}
		// Only '/', space and the zero byte end a field, so the caller must pass an end pointer
		// that includes the terminator.
		if (c != '/' && c != ' ' && c != 0)
			continue;

		word[length] = 0;
		s64 index = -1;
		// For example "-1" with ten positions read gives 10 - 1 = 9, the last one; "7" gives 6; an
		// empty field as in "7//2" leaves -1.
		const bool relative = word[0] == '-';
		u64 k = 0;
		u32 d = relative ? 1 : 0;
		const u32 digitsStart = d;
		while (isDigit(word[d]))
			k = k * 10 + static_cast<u64>(word[d++] - '0');
		if (relative)
			index = static_cast<s64>(counts[slot]) - static_cast<s64>(k);
		else if (d > digitsStart)
			index = static_cast<s64>(k) - 1;
		// A value outside the s32 range rejects the whole corner.
		if (index < -0x80000000LL || index > 0x7FFFFFFFLL)
			return false;
		idx[slot] = static_cast<s32>(index);
		length = 0;
		std::memset(word, 0, sizeof(word));

		if (c == '/')
		{
			// After the third field a further '/' wraps back to the first slot.
			slot = slot == 2 ? 0 : slot + 1;
			continue;
		}
		// Fields not given become -1, so "7" yields {6, -1, -1}.
		for (u32 s = slot + 1; s < 3; ++s)
			idx[s] = -1;
		return true;
	}
	// Reached only when no terminator was seen; a field still being built is not stored.
	return true;
}

// ---------------------------------------------------------------------------------------------
// Geometry

COBJMeshFileLoader::SObjMtl* COBJMeshFileLoader::withRoomFor(SObjMtl* material, u32 added)
{
	// Faces always go to the newest continuation of a chain.
	while (material->Continuation)
		material = material->Continuation;
	// The corner count is an upper bound, because deduplicated corners add no vertex.
	if (static_cast<u64>(material->MeshBuffer->Vertices.size()) + added <= MAX_MESH_BUFFER_VERTICES)
		return material;
	// The clone keeps the material settings but starts empty; listing it in Materials lets the
	// final loop add it to the mesh and lets cleanUp free it.
	SObjMtl* next = new SObjMtl(*material);
	Materials.push_back(next);
	material->Continuation = next;
	return next;
}

IAnimatedMesh* COBJMeshFileLoader::createMesh(io::IReadFile* file)
{
	if (!file)
		return nullptr;
	const s32 fileSize = file->getSize();
	if (fileSize <= 0)
		return nullptr;

	// Faces before any use-material line go to this default material.
	SObjMtl* currMtl = new SObjMtl();
	Materials.push_back(currMtl);

	core::stringc relPath;
	if (FileSystem)
		relPath = FileSystem->getFileDir(file->getFileName());
	// Without a file system relPath is just "/".
	relPath.append("/");

	c8* const buf = new c8[static_cast<u32>(fileSize)];
	std::memset(buf, 0, static_cast<u32>(fileSize));
	const s32 got = file->read(buf, static_cast<u32>(fileSize));
	// Only the bytes actually read are scanned.
	const c8* const bufEnd = buf + (got > 0 ? got : 0);

	io::IAttributes* parameters = SceneManager ? SceneManager->getParameters() : nullptr;
	// With the attribute set, grpName stays empty, so findMtl matches materials without group.
	const bool useGroups = !(parameters && parameters->getAttributeAsBool("OBJ_IgnoreGroups"));
	core::stringc grpName;

	core::array<core::vector3df> vertexBuffer;
	core::array<core::vector3df> normalsBuffer;
	core::array<core::vector2df> textureCoordBuffer;
	core::array<s32> faceCorners;
	faceCorners.reallocate(32);
	c8 word[kWordLength];

	const c8* bufPtr = buf;
	while (bufPtr != bufEnd)
	{
		// Only the first character decides, so any line starting with 'm' is taken as a material
		// library name.
		switch (bufPtr[0])
		{
		case 'v':
			// Guards the read of the second character.
			if (bufPtr + 1 == bufEnd)
				break;
			if (bufPtr[1] == ' ')
			{
				core::vector3df vec;
				bufPtr = readVec3(bufPtr, vec, bufEnd);
				vertexBuffer.push_back(vec);
			}
			else if (bufPtr[1] == 'n')
			{
				core::vector3df vec;
				bufPtr = readVec3(bufPtr, vec, bufEnd);
				normalsBuffer.push_back(vec);
			}
			else if (bufPtr[1] == 't')
			{
				core::vector2df vec;
				bufPtr = readVec2(bufPtr, vec, bufEnd);
				textureCoordBuffer.push_back(vec);
			}
			break;
		case 'g':
			bufPtr = goAndCopyNextWord(word, bufPtr, kWordLength, bufEnd);
			if (useGroups)
				grpName = word[0] ? word : "default";
			break;
		case 'm':
			bufPtr = goAndCopyNextWord(word, bufPtr, kWordLength, bufEnd);
			readMTL(word, relPath);
			break;
		case 'u':
		{
			bufPtr = goAndCopyNextWord(word, bufPtr, kWordLength, bufEnd);
			SObjMtl* found = findMtl(word, grpName);
			// An unknown material name keeps the current one.
			if (found)
				currMtl = found;
			break;
		}
		case 's':
			// Smoothing groups are read past and ignored.
			bufPtr = goAndCopyNextWord(word, bufPtr, kWordLength, bufEnd);
			break;
		case 'f':
		{
			// target is currMtl or one of its continuations, which share this colour because
			// clones copy the material.
			const video::SColor colour = currMtl->MeshBuffer->Material.DiffuseColor;
			// The face is read in place up to its line end.
			const c8* endPtr = bufPtr;
			while (endPtr != bufEnd && *endPtr != '\n' && *endPtr != '\r')
				++endPtr;

			// Count the corners first, so that the whole face lands in one buffer.
			u32 corners = 0;
			// Stops at a zero byte as well as at the line end.
			for (const c8* p = goNextWord(bufPtr, endPtr); p != endPtr && *p; p = goNextWord(p, endPtr))
				++corners;
			SObjMtl* target = withRoomFor(currMtl, corners);

			faceCorners.set_used(0);
			const c8* linePtr = goNextWord(bufPtr, endPtr);
			while (linePtr != endPtr && *linePtr != 0)
			{
				s32 idx[3] = {-1, -1, -1};
				const u32 length = copyWord(word, linePtr, kWordLength, endPtr);
				// The end pointer includes the terminator so the last field is parsed.
				const bool read = retrieveVertexIndices(word, idx, word + length + 1, vertexBuffer.size(),
														textureCoordBuffer.size(), normalsBuffer.size());
				linePtr = goNextWord(linePtr, endPtr);
				// A corner that names nothing read so far is left out.
				if (!read || idx[0] < 0 || idx[0] >= static_cast<s32>(vertexBuffer.size()) || idx[1] < -1 ||
					idx[1] >= static_cast<s32>(textureCoordBuffer.size()) || idx[2] < -1 ||
					idx[2] >= static_cast<s32>(normalsBuffer.size()))
					continue;

				SVertexKey key;
				key.Vertex.Pos = vertexBuffer[static_cast<u32>(idx[0])];
				key.Vertex.TCoords = idx[1] >= 0 ? textureCoordBuffer[static_cast<u32>(idx[1])] : core::vector2df(0, 0);
				if (idx[2] >= 0)
					key.Vertex.Normal = normalsBuffer[static_cast<u32>(idx[2])];
				else
				{
					key.Vertex.Normal = core::vector3df(0, 0, 0);
					// Normals are recalculated for the whole buffer after reading.
					target->NeedsNormals = true;
				}
				key.Vertex.Color = colour;

				const s32 next = static_cast<s32>(target->MeshBuffer->Vertices.size());
				// For a new key the vertex gets the next index; for a known key the stored index
				// is reused, so equal corners share one vertex within this buffer.
				const auto inserted = target->VertexLookup.emplace(key, next);
				if (inserted.second)
					target->MeshBuffer->Vertices.push_back(key.Vertex);
				faceCorners.push_back(inserted.first->second);
			}

			// A fan around the first corner, wound the other way for the mirrored x.
			for (u32 i = 1; i + 1 < faceCorners.size(); ++i)
			{
				target->MeshBuffer->Indices.push_back(static_cast<u16>(faceCorners[i + 1]));
				target->MeshBuffer->Indices.push_back(static_cast<u16>(faceCorners[i]));
				target->MeshBuffer->Indices.push_back(static_cast<u16>(faceCorners[0]));
			}
			break;
		}
		default:
			break;
		}
		// Every case leaves bufPtr on the line it handled, so this is the only place the loop
		// advances.
		bufPtr = goNextLine(bufPtr, bufEnd);
	}

	SMesh* mesh = new SMesh();
	IMeshManipulator* manipulator = SceneManager ? SceneManager->getMeshManipulator() : nullptr;
	for (u32 m = 0; m < Materials.size(); ++m)
	{
		CMeshBuffer<video::S3DVertex>* buffer = Materials[m]->MeshBuffer;
		// Materials never given a face, such as unused library entries, are left out.
		if (buffer->getIndexCount() == 0)
			continue;
		buffer->recalculateBoundingBox();
		if (Materials[m]->NeedsNormals && manipulator)
			manipulator->recalculateNormals(buffer, false, false);
		if (buffer->Material.MaterialType == video::EMT_PARALLAX_MAP_SOLID && manipulator)
		{
			// A parallax buffer is replaced by the first buffer of a tangent copy; if that copy
			// has no buffer, the material contributes nothing.
			SMesh* single = new SMesh();
			single->addMeshBuffer(buffer);
			IMesh* tangents = manipulator->createMeshWithTangents(single, false, false, false);
			if (tangents && tangents->getMeshBufferCount() > 0)
				mesh->addMeshBuffer(tangents->getMeshBuffer(0));
			if (tangents)
				tangents->drop();
			single->drop();
		}
		else
			mesh->addMeshBuffer(buffer);
	}

	IAnimatedMesh* result = nullptr;
	if (mesh->getMeshBufferCount() > 0)
	{
		// The mesh box is the union of all buffer boxes.
		mesh->BoundingBox = mesh->getMeshBuffer(0)->getBoundingBox();
		for (u32 i = 1; i < mesh->getMeshBufferCount(); ++i)
			mesh->BoundingBox.addInternalBox(mesh->getMeshBuffer(i)->getBoundingBox());
		SAnimatedMesh* animated = new SAnimatedMesh(EAMT_OBJ);
		animated->addMesh(mesh);
		animated->recalculateBoundingBox();
		result = animated;
	}

	delete[] buf;
	// All materials are freed here, so Materials holds entries only during one call; null is
	// returned when no buffer had indices.
	cleanUp();
	mesh->drop();
	return result;
}

// ---------------------------------------------------------------------------------------------
// Material libraries

void COBJMeshFileLoader::readMTL(const c8* fileName, const core::stringc& relPath)
{
	if (!FileSystem)
		return;
	io::IReadFile* mtlReader = nullptr;
	// Tries the name as given, then relative to the OBJ file's directory.
	if (FileSystem->existFile(fileName))
		mtlReader = FileSystem->createAndOpenFile(fileName);
	else
		mtlReader = FileSystem->createAndOpenFile((relPath + fileName).c_str());
	if (!mtlReader)
		return;

	const s32 size = mtlReader->getSize();
	if (size <= 0)
	{
		mtlReader->drop();
		return;
	}
	c8* const buf = new c8[static_cast<u32>(size)];
	const s32 got = mtlReader->read(buf, static_cast<u32>(size));
	const c8* const bufEnd = buf + (got > 0 ? got : 0);

	SObjMtl* currMaterial = nullptr;
	c8 word[kWordLength];
	const c8* bufPtr = buf;
	while (bufPtr != bufEnd)
	{
		// Zero when the line is a single character at the end of the buffer.
		const c8 second = bufPtr + 1 != bufEnd ? bufPtr[1] : 0;
		// A line starting with 'n' opens a new material; the previous one is listed only now, and
		// lines before the first such line are ignored.
		if (bufPtr[0] == 'n')
		{
			if (currMaterial)
				Materials.push_back(currMaterial);
			bufPtr = goAndCopyNextWord(word, bufPtr, kWordLength, bufEnd);
			currMaterial = new SObjMtl();
			currMaterial->Name = word;
		}
		else if (currMaterial)
		{
			video::SMaterial& m = currMaterial->MeshBuffer->Material;
			c8 number[kNumberWordLength];
			switch (bufPtr[0])
			{
			case 'K':
			{
				video::SColor colour;
				switch (second)
				{
				case 'a':
					colour = m.AmbientColor;
					bufPtr = readColor(bufPtr, colour, bufEnd);
					m.setAmbientColor(colour);
					break;
				case 'd':
					colour = m.DiffuseColor;
					bufPtr = readColor(bufPtr, colour, bufEnd);
					// Kd always leaves alpha at 255, so opacity from a d or Tf line only sticks
					// when it comes after Kd.
					colour.setAlpha(255);
					m.setDiffuseColor(colour);
					break;
				case 's':
					colour = m.SpecularColor;
					bufPtr = readColor(bufPtr, colour, bufEnd);
					m.setSpecularColor(colour);
					break;
				case 'e':
					colour = m.EmissiveColor;
					bufPtr = readColor(bufPtr, colour, bufEnd);
					m.setEmissiveColor(colour);
					break;
				default:
					break;
				}
				break;
			}
			case 'N':
				if (second == 's')
				{
					bufPtr = goAndCopyNextWord(number, bufPtr, kNumberWordLength, bufEnd);
					// For example Ns 1000 gives shininess 128.
					m.setShininess(core::fast_atof(number) * 0.128f);
				}
				else if (second == 'i')
					bufPtr = goAndCopyNextWord(word, bufPtr, kWordLength, bufEnd);
				break;
			case 'd':
			case 'T':
			{
				f32 opacity = 0.0f;
				if (bufPtr[0] == 'd')
				{
					bufPtr = goAndCopyNextWord(number, bufPtr, kNumberWordLength, bufEnd);
					opacity = core::fast_atof(number);
				}
				else if (second == 'f')
				{
					f32 sum = 0.0f;
					for (u32 i = 0; i < 3; ++i)
					{
						bufPtr = goAndCopyNextWord(number, bufPtr, kNumberWordLength, bufEnd);
						sum += core::fast_atof(number);
					}
					// For example Tf 0.5 0.5 0.2 gives 0.4 and alpha 102; a T line other than Tf
					// changes nothing.
					opacity = sum / 3.0f;
				}
				else
					break;
				video::SColor diffuse = m.DiffuseColor;
				diffuse.setAlpha(channel(opacity));
				m.setDiffuseColor(diffuse);
				// Transparency is switched on below full opacity and never switched back off.
				if (opacity < 1.0f)
					m.setMaterialType(video::EMT_TRANSPARENT_VERTEX_ALPHA);
				break;
			}
			case 'i':
				bufPtr = goAndCopyNextWord(number, bufPtr, kNumberWordLength, bufEnd);
				currMaterial->IlluminationModel = static_cast<u8>(std::strtol(number, nullptr, 10));
				break;
			case 'b':
			case 'm':
				// Covers bump and every map_ line.
				bufPtr = readTextures(bufPtr, bufEnd, currMaterial, relPath);
				break;
			default:
				break;
			}
		}
		bufPtr = goNextLine(bufPtr, bufEnd);
	}
	if (currMaterial)
		Materials.push_back(currMaterial);

	delete[] buf;
	mtlReader->drop();
}

const c8* COBJMeshFileLoader::readTextures(const c8* bufPtr, const c8* bufEnd, SObjMtl* currMaterial,
										   const core::stringc& relPath)
{
	enum
	{
		DIFFUSE,
		BUMP,
		OPACITY,
		REFLECTION
	} kind = DIFFUSE;
	// Only bump, map_d and map_refl are told apart; every other map line, map_Kd included, sets
	// the first texture.
	if (startsWith(bufPtr, bufEnd, "map_bump") || startsWith(bufPtr, bufEnd, "bump"))
		kind = BUMP;
	else if (startsWith(bufPtr, bufEnd, "map_d"))
		kind = OPACITY;
	else if (startsWith(bufPtr, bufEnd, "map_refl"))
		kind = REFLECTION;

	video::SMaterial& material = currMaterial->MeshBuffer->Material;
	c8 textureNameBuf[kWordLength];
	c8 number[kNumberWordLength];
	bool clamp = false;
	bufPtr = goAndCopyNextWord(textureNameBuf, bufPtr, kWordLength, bufEnd);
	// Each option consumes its own argument words before the next word is examined.
	while (textureNameBuf[0] == '-')
	{
		const c8* option = textureNameBuf;
		if (!std::strncmp(option, "-bm", 3))
		{
			bufPtr = goAndCopyNextWord(number, bufPtr, kNumberWordLength, bufEnd);
			material.setMaterialTypeParam(core::fast_atof(number));
		}
		else if (!std::strncmp(option, "-blendu", 7) || !std::strncmp(option, "-blendv", 7) ||
				 !std::strncmp(option, "-cc", 3))
			bufPtr = goAndCopyNextWord(number, bufPtr, kNumberWordLength, bufEnd);
		else if (!std::strncmp(option, "-clamp", 6))
			bufPtr = readBool(bufPtr, clamp, bufEnd);
		else if (!std::strncmp(option, "-texres", 7) || !std::strncmp(option, "-type", 5))
			bufPtr = goAndCopyNextWord(number, bufPtr, kNumberWordLength, bufEnd);
		else if (!std::strncmp(option, "-mm", 3))
		{
			bufPtr = goAndCopyNextWord(number, bufPtr, kNumberWordLength, bufEnd);
			bufPtr = goAndCopyNextWord(number, bufPtr, kNumberWordLength, bufEnd);
		}
		else if (!std::strncmp(option, "-o", 2) || !std::strncmp(option, "-s", 2) || !std::strncmp(option, "-t", 2))
		{
			// One to three values: the second and third only when they look like numbers; a word
			// that is not taken is examined next.
			bufPtr = goAndCopyNextWord(number, bufPtr, kNumberWordLength, bufEnd);
			// The word after the first value is read into the name buffer and, if it is not a
			// number, is examined next as an option or as the file name.
			bufPtr = goAndCopyNextWord(textureNameBuf, bufPtr, kWordLength, bufEnd);
			if (isDigit(textureNameBuf[0]))
			{
				bufPtr = goAndCopyNextWord(textureNameBuf, bufPtr, kWordLength, bufEnd);
				if (isDigit(textureNameBuf[0]))
					bufPtr = goAndCopyNextWord(textureNameBuf, bufPtr, kWordLength, bufEnd);
			}
			continue;
		}
		bufPtr = goAndCopyNextWord(textureNameBuf, bufPtr, kWordLength, bufEnd);
	}

	// For example "bump 0.5 stone.png" stores 0.5 as the material parameter and takes the next
	// word as the name.
	if (kind == BUMP && isDigit(textureNameBuf[0]))
	{
		material.setMaterialTypeParam(core::fast_atof(textureNameBuf));
		bufPtr = goAndCopyNextWord(textureNameBuf, bufPtr, kWordLength, bufEnd);
	}
	// Backslashes become forward slashes before lookup.
	for (c8* c = textureNameBuf; *c; ++c)
		if (*c == '\\')
			*c = '/';

	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!driver || !FileSystem)
		return bufPtr;
	video::ITexture* texture = nullptr;
	if (FileSystem->existFile(textureNameBuf))
		texture = driver->getTexture(textureNameBuf);
	else
		texture = driver->getTexture((relPath + textureNameBuf).c_str());
	if (!texture)
		return bufPtr;

	if (clamp)
	{
		// Both wrap modes are set to 1 only when -clamp was given and not "off".
		texture->setWrapU(1);
		texture->setWrapV(1);
	}
	switch (kind)
	{
	case DIFFUSE:
		material.setTexture(0, texture);
		break;
	case BUMP:
		driver->makeNormalMapTexture(texture, 6.0f);
		material.setTexture(1, texture);
		material.setMaterialType(video::EMT_PARALLAX_MAP_SOLID);
		// This replaces any -bm or leading bump value read above.
		material.setMaterialTypeParam(0.035f);
		break;
	case OPACITY:
		material.setTexture(0, texture);
		material.setMaterialType(video::EMT_TRANSPARENT_ADD_COLOR);
		break;
	case REFLECTION:
		// The reflection texture is loaded but not assigned to the material.
		break;
	}
	// Any loaded texture, the reflection one included, turns the diffuse colour white while its
	// alpha is kept.
	video::SColor diffuse = material.DiffuseColor;
	diffuse.setRed(255);
	diffuse.setGreen(255);
	diffuse.setBlue(255);
	material.setDiffuseColor(diffuse);
	return bufPtr;
}

COBJMeshFileLoader::SObjMtl* COBJMeshFileLoader::findMtl(const core::stringc& mtlName, const core::stringc& grpName)
{
	SObjMtl* candidate = nullptr;
	for (u32 i = 0; i < Materials.size(); ++i)
	{
		// An exact name and group match wins at once; otherwise the last same-named material with
		// no group is remembered.
		if (!(Materials[i]->Name == mtlName))
			continue;
		if (Materials[i]->GroupName == grpName)
			return Materials[i];
		if (Materials[i]->GroupName.size() == 0)
			candidate = Materials[i];
	}
	if (!candidate)
		return nullptr;
	// Cloning gives each pair of material and group its own empty buffer; for example using "wood"
	// under groups "a" and "b" makes two clones.
	SObjMtl* copy = new SObjMtl(*candidate);
	copy->GroupName = grpName;
	Materials.push_back(copy);
	return copy;
}

void COBJMeshFileLoader::cleanUp()
{
	// Continuations are listed in Materials too, so each entry is deleted once here.
	for (u32 i = 0; i < Materials.size(); ++i)
		delete Materials[i];
	Materials.clear();
}

namespace
{
IMeshLoader* makeLoader(ISceneManager* manager, io::IFileSystem* fileSystem, video::IVideoDriver*, io::IAttributes*)
{
	// The driver and attributes are ignored.
	return new COBJMeshFileLoader(manager, fileSystem);
}
} // namespace

void registerOBJStockKinds()
{
	// Registers only when no maker exists yet for this kind, so repeated calls change nothing.
	if (!getMeshLoaderMaker(ESML_OBJ))
		registerMeshLoaderKind(ESML_OBJ, makeLoader);
}

} // namespace scene
} // namespace zad
