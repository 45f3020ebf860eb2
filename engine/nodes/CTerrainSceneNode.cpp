/*
 * Loads a height field from an image or a RAW file into a full-detail buffer kept in Mesh in grid
 * coordinates. RenderBuffer holds a world-space copy that is scaled, moved and turned about a
 * pivot. A load runs beginLoad, setGridSize, the vertex fill and finishLoad, which smooths,
 * computes normals, copies into RenderBuffer and builds the square patches. Each frame
 * OnRegisterSceneNode picks a level per patch from its squared distance to the camera, or -1
 * outside the view box, once the camera has moved, turned or zoomed enough. It then rewrites
 * RenderBuffer's index list, snapping borders to coarser neighbours. render draws only those
 * indices, in runs when the driver limits a single call.
 */
#include "CTerrainSceneNode.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "CTerrainTriangleSelector.h"
#include "IAttributes.h"
#include "ICameraSceneNode.h"
#include "IFileSystem.h"
#include "IImage.h"
#include "IReadFile.h"
#include "ISceneManager.h"
#include "IVideoDriver.h"
#include "os.h"

namespace zad
{
namespace scene
{

namespace
{
//! Larger height maps are refused: 4097 x 4097 vertices already take 740 MB in two buffers.
const s64 kMaxGridSize = 4097;
const core::aabbox3df kNoPatchBox(-1, -1, -1, 1, 1, 1);
// Degrees per radian, used for the camera's yaw and pitch.
const f32 kRadToDeg = 57.29577951308232f;

//! Rows of the rotation matrix of a unit quaternion.
struct SRotation
{
	explicit SRotation(const core::quaternion& q)
	{
		const f32 x = q.X, y = q.Y, z = q.Z, w = q.W;
		M[0][0] = 1 - 2 * y * y - 2 * z * z;
		M[0][1] = 2 * x * y - 2 * z * w;
		M[0][2] = 2 * x * z + 2 * y * w;
		M[1][0] = 2 * x * y + 2 * z * w;
		M[1][1] = 1 - 2 * x * x - 2 * z * z;
		M[1][2] = 2 * y * z - 2 * x * w;
		M[2][0] = 2 * x * z - 2 * y * w;
		M[2][1] = 2 * y * z + 2 * x * w;
		M[2][2] = 1 - 2 * x * x - 2 * y * y;
	}
	core::vector3df turn(const core::vector3df& p) const
	{
		return core::vector3df(M[0][0] * p.X + M[0][1] * p.Y + M[0][2] * p.Z,
							   M[1][0] * p.X + M[1][1] * p.Y + M[1][2] * p.Z,
							   M[2][0] * p.X + M[2][1] * p.Y + M[2][2] * p.Z);
	}
	//! The transposed matrix, which is the inverse turn.
	core::vector3df turnBack(const core::vector3df& p) const
	{
		return core::vector3df(M[0][0] * p.X + M[1][0] * p.Y + M[2][0] * p.Z,
							   M[0][1] * p.X + M[1][1] * p.Y + M[2][1] * p.Z,
							   M[0][2] * p.X + M[1][2] * p.Y + M[2][2] * p.Z);
	}
	f32 M[3][3];
};

// Both casts rely on every buffer in this file being created with the EVT_2TCOORDS vertex type.
video::S3DVertex2TCoords* verticesOf(IDynamicMeshBuffer* mb)
{
	return static_cast<video::S3DVertex2TCoords*>(mb->getVertexBuffer().getData());
}

const video::S3DVertex2TCoords* verticesOf(const IMeshBuffer* mb)
{
	return static_cast<const video::S3DVertex2TCoords*>(mb->getVertices());
}

//! The upward unit normal of a grid triangle: a height field's triangles all face up, so one
//! winding holds for all of them whatever order they are listed in.
core::vector3df upwardNormal(const core::vector3df& p0, const core::vector3df& p1, const core::vector3df& p2)
{
	core::vector3df n = (p2 - p0).crossProduct(p1 - p0);
	// The flip makes the order of p1 and p2 irrelevant; a degenerate triangle yields a zero vector
	// and adds nothing to a sum.
	if (n.Y < 0)
		n = -n;
	if (n.getLength() > 0)
		n.normalize();
	return n;
}

//! A RAW sample: 8 and 16 bits unsigned (16 little-endian), 32 bits a little-endian float.
f32 rawSample(const u8* bytes, s32 width)
{
	if (width == 1)
		return bytes[0];
	// Example: bytes 0x34 and 0x12 give 0x1234, which is 4660.
	if (width == 2)
		return static_cast<f32>(bytes[0] | (bytes[1] << 8));
	const u32 bits = static_cast<u32>(bytes[0]) | (static_cast<u32>(bytes[1]) << 8) |
					 (static_cast<u32>(bytes[2]) << 16) | (static_cast<u32>(bytes[3]) << 24);
	f32 value;
	memcpy(&value, &bits, sizeof(value));
	// Infinities and not-a-number read as height 0.
	return std::isfinite(value) ? value : 0.0f;
}
} // namespace

// CalcPatchSize is the number of cells a patch spans, one less than its vertices per side. The
// inverted box lets the first point added set both corners.
CTerrainSceneNode::STerrainData::STerrainData(s32 patchSize, s32 maxLOD, const core::vector3df& position,
											  const core::quaternion& rotation, const core::vector3df& scale)
	: Size(0), Position(position), Rotation(rotation), RotationPivot(0, 0, 0), Scale(scale), Center(0, 0, 0),
	  PatchSize(patchSize), CalcPatchSize(patchSize - 1), PatchCount(0), MaxLOD(maxLOD),
	  BoundingBox(99999.9f, 99999.9f, 99999.9f, -99999.9f, -99999.9f, -99999.9f)
{
	LODDistanceThreshold.setAllocationGranularity(1);
}

// The level of detail is a shift count: at least one level, at most 16.
CTerrainSceneNode::CTerrainSceneNode(io::IFileSystem* fs, s32 id, s32 maxLOD, E_TERRAIN_PATCH_SIZE patchSize,
									 const core::vector3df& position, const core::quaternion& rotation,
									 const core::vector3df& scale)
	: ITerrainSceneNode(id, position, rotation, scale),
	  TerrainData(patchSize, maxLOD < 1 ? 1 : (maxLOD > 16 ? 16 : maxLOD), position, rotation, scale),
	  TerrainPatches(nullptr), RenderBuffer(new CDynamicMeshBuffer(video::EVT_2TCOORDS, video::EIT_16BIT)),
	  IndicesToRender(0), FullIndexCount(0), DynamicSelectorUpdate(false), OverrideDistanceThreshold(false),
	  UseDefaultRotationPivot(true), ForceRecalculation(false), OldCameraPosition(-99999.9f, -99999.9f, -99999.9f),
	  OldCameraRotation(-99999.9f, -99999.9f, -99999.9f), OldCameraFOV(0.0f), CameraMovementDelta(10.0f),
	  CameraRotationDelta(1.0f), CameraFOVDelta(0.1f), TCoordScale1(1.0f), TCoordScale2(1.0f), FileSystem(fs)
{
	// The file system is held so deserializeAttributes and clone can reopen the height map by
	// name; it is released in the destructor.
	if (FileSystem)
		FileSystem->addReference();
	// Visibility is decided per patch in preRenderLODCalculations instead.
	setAutomaticCulling(EAC_OFF);
}

CTerrainSceneNode::~CTerrainSceneNode()
{
	delete[] TerrainPatches;
	if (FileSystem)
		FileSystem->drop();
	RenderBuffer->drop();
}

// ---------------------------------------------------------------------------------------------
// Loading

bool CTerrainSceneNode::beginLoad(io::IReadFile* file)
{
	if (!file)
		return false;
	// A new load replaces the full-detail buffer, so from here on a failed load leaves the node
	// with no mesh.
	for (u32 i = 0; i < Mesh.MeshBuffers.size(); ++i)
		Mesh.MeshBuffers[i]->drop();
	Mesh.MeshBuffers.clear();
	return true;
}

bool CTerrainSceneNode::setGridSize(s64 size)
{
	// The check runs on the 64-bit value before the cast to s32, so huge or negative sizes never
	// wrap.
	if (size < 2 || size > kMaxGridSize)
	{
		os::Printer::log("Heightmap size out of range (2 to 4097 samples a side).", ELL_ERROR);
		return false;
	}
	TerrainData.Size = static_cast<s32>(size);
	// Level L steps 2^L vertices, which the patch span must hold.
	s32 limit = 0;
	switch (TerrainData.PatchSize)
	{
	case ETPS_9:
		limit = 3;
		break;
	case ETPS_17:
		limit = 4;
		break;
	case ETPS_33:
		limit = 5;
		break;
	case ETPS_65:
		limit = 6;
		break;
	case ETPS_129:
		limit = 7;
		break;
	default:
		break;
	}
	// Levels run from 0 to MaxLOD - 1, so lowering MaxLOD to the limit keeps the widest step,
	// 2^(limit - 1), inside the span.
	if (limit && TerrainData.MaxLOD > limit)
		TerrainData.MaxLOD = limit;
	// 255 samples a side give 65025 vertices and 16-bit indices; 256 a side give 65536 vertices
	// and need 32-bit ones.
	const video::E_INDEX_TYPE indexType = size * size >= 65535 ? video::EIT_32BIT : video::EIT_16BIT;
	RenderBuffer->getIndexBuffer().setType(indexType);
	return true;
}

bool CTerrainSceneNode::loadHeightMap(io::IReadFile* file, video::SColor vertexColor, s32 smoothFactor)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	// Without a scene manager the driver is null and the load fails.
	return loadHeightMapFrom(driver, file, vertexColor, smoothFactor);
}

bool CTerrainSceneNode::loadHeightMapFrom(video::IVideoDriver* driver, io::IReadFile* file, video::SColor vertexColor,
										  s32 smoothFactor)
{
	if (!beginLoad(file))
		return false;
	const u32 start = os::Timer::getRealTime();
	video::IImage* heightMap = driver ? driver->createImageFromFile(file) : nullptr;
	if (!heightMap)
	{
		os::Printer::log("Unable to load heightmap.", ELL_INFORMATION);
		return false;
	}
	// The name is kept for serializeAttributes and for clone, which reloads the map from it.
	HeightmapFile = file->getFileName() ? file->getFileName() : "";
	const s32 width = heightMap->getDimension().Width;
	const s32 height = heightMap->getDimension().Height;
	// The grid's side comes from the width alone; samples beyond the image's height read as 0.
	if (!setGridSize(width))
	{
		heightMap->drop();
		return false;
	}
	const s32 size = TerrainData.Size;
	CDynamicMeshBuffer* mb = new CDynamicMeshBuffer(video::EVT_2TCOORDS, RenderBuffer->getIndexType());
	mb->getVertexBuffer().set_used(static_cast<u32>(size * size));
	video::S3DVertex2TCoords* vertices = verticesOf(mb);
	// Per-vertex step of the texture coordinates; size is at least 2 here, so there is no division
	// by zero.
	const f32 step = 1.0f / (size - 1);
	f32 fx = 0.0f;
	for (s32 r = 0; r < size; ++r)
	{
		f32 fz = 0.0f;
		for (s32 c = 0; c < size; ++c)
		{
			// Rows run along the image's columns from the right, columns down its rows.
			const s32 px = size - 1 - r;
			const s32 py = c;
			f32 h = 0.0f;
			if (px < width && py < height)
			{
				const video::SColor pixel = heightMap->getPixel(static_cast<u32>(px), static_cast<u32>(py));
				// Weighted luminance: pure white gives about 255 and pure black gives 0.
				h = 0.3f * pixel.getRed() + 0.59f * pixel.getGreen() + 0.11f * pixel.getBlue();
			}
			video::S3DVertex2TCoords& v = vertices[r * size + c];
			// Grid row and column become X and Z; position and scale are applied only in
			// finishLoad.
			v.Pos.set(static_cast<f32>(r), h, static_cast<f32>(c));
			v.Normal.set(0, 1, 0);
			v.Color = vertexColor;
			// The first coordinate runs from 1 down to 0 along rows, and the second from 0 to 1
			// along columns.
			v.TCoords.set(1.0f - fx, fz);
			v.TCoords2 = v.TCoords;
			fz += step;
		}
		fx += step;
	}
	heightMap->drop();
	finishLoad(mb, smoothFactor);
	RenderBuffer->setDirty(EBT_VERTEX_AND_INDEX);
	const u32 end = os::Timer::getRealTime();
	c8 line[128];
	snprintf(line, sizeof(line), "Generated terrain data (%dx%d) in %.4f seconds", size, size, (end - start) / 1000.0f);
	os::Printer::log(line, ELL_INFORMATION);
	return true;
}

bool CTerrainSceneNode::loadHeightMapRAW(io::IReadFile* file, s32 bitsPerPixel, video::SColor vertexColor,
										 s32 smoothFactor)
{
	if (!file)
		return false;
	if (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 32)
	{
		os::Printer::log("Heightmap RAW files hold 8, 16 or 32 bits per pixel.", ELL_ERROR);
		return false;
	}
	beginLoad(file);
	const u32 start = os::Timer::getTime();
	const s32 width = bitsPerPixel / 8;
	const s64 fileSize = file->getSize() > 0 ? file->getSize() : 0;
	// The side is the floor of the square root of the sample count. A 131072-byte 16-bit file
	// holds 65536 samples, so 256 a side; trailing bytes are ignored.
	const s64 size = static_cast<s64>(floorf(sqrtf(static_cast<f32>(fileSize / width))));
	if (!setGridSize(size))
		return false;
	const s32 s = TerrainData.Size;
	CDynamicMeshBuffer* mb = new CDynamicMeshBuffer(video::EVT_2TCOORDS, RenderBuffer->getIndexType());
	mb->getVertexBuffer().reallocate(static_cast<u32>(s * s));
	const f32 step = 1.0f / (s - 1);
	video::S3DVertex2TCoords vertex;
	vertex.Normal.set(0, 1, 0);
	vertex.Color = vertexColor;
	f32 fx = 0.0f;
	for (s32 r = 0; r < s; ++r)
	{
		f32 fz = 0.0f;
		for (s32 c = 0; c < s; ++c)
		{
			u8 bytes[4];
			// A short read drops the new buffer, and beginLoad has already dropped the old one, so
			// the node is left without a mesh.
			if (file->read(bytes, static_cast<u32>(width)) != width)
			{
				os::Printer::log("Error reading heightmap RAW file.", ELL_INFORMATION);
				mb->drop();
				return false;
			}
			vertex.Pos.set(static_cast<f32>(r), rawSample(bytes, width), static_cast<f32>(c));
			vertex.TCoords.set(1.0f - fx, fz);
			vertex.TCoords2 = vertex.TCoords;
			mb->getVertexBuffer().push_back(vertex);
			fz += step;
		}
		fx += step;
	}
	finishLoad(mb, smoothFactor);
	const u32 end = os::Timer::getTime();
	c8 line[128];
	snprintf(line, sizeof(line), "Generated terrain data (%dx%d) in %.4f seconds", s, s, (end - start) / 1000.0f);
	os::Printer::log(line, ELL_INFORMATION);
	return true;
}

void CTerrainSceneNode::finishLoad(CDynamicMeshBuffer* mb, s32 smoothFactor)
{
	// The order matters: normals follow the smoothed heights, and the copy into RenderBuffer takes
	// both.
	smoothTerrain(mb, smoothFactor);
	calculateNormals(mb);
	mb->recalculateBoundingBox();
	Mesh.addMeshBuffer(mb);
	Mesh.BoundingBox = mb->getBoundingBox();

	const u32 count = mb->getVertexCount();
	// RenderBuffer gets one vertex per grid sample, like the full buffer.
	RenderBuffer->getVertexBuffer().set_used(count);
	const video::S3DVertex2TCoords* source = verticesOf(mb);
	video::S3DVertex2TCoords* target = verticesOf(RenderBuffer);
	for (u32 i = 0; i < count; ++i)
	{
		target[i] = source[i];
		// This is the world position without rotation; setRotation below adds the rotation through
		// applyTransformation.
		target[i].Pos = source[i].Pos * TerrainData.Scale + TerrainData.Position;
	}
	// Only the local reference is released; from here on the buffer is reached through Mesh.
	mb->drop();

	// Thresholds depend on scale, and patch data reads RenderBuffer's positions. The pivot is set
	// to the terrain's centre before setRotation turns everything about it.
	calculateDistanceThresholds();
	createPatches();
	calculatePatchData();
	TerrainData.RotationPivot = TerrainData.Center;
	setRotation(TerrainData.Rotation);

	const u64 span = static_cast<u64>(TerrainData.CalcPatchSize > 0 ? TerrainData.CalcPatchSize : 0);
	const u64 patches = static_cast<u64>(TerrainData.PatchCount);
	// This leaves room for every patch at level 0. A 257-sample grid with a span of 16 has 16
	// patches a side, so 16² · 16² · 6 = 393216 indices. The product is computed in 64 bits before
	// the cast.
	FullIndexCount = static_cast<u32>(span * span * patches * patches * 6);
	// The list is sized now so preRenderIndicesCalculations can write through the raw pointer.
	RenderBuffer->getIndexBuffer().set_used(FullIndexCount);
	IndicesToRender = 0;
}

// Each pass replaces a vertex's height by the mean of its four neighbours, in place, so later
// vertices see the values already smoothed in the same pass.
void CTerrainSceneNode::smoothTerrain(IDynamicMeshBuffer* mb, s32 smoothFactor) const
{
	const s32 size = TerrainData.Size;
	// A grid under 3 a side has no interior vertex to smooth.
	if (smoothFactor < 1 || size < 3)
		return;
	video::S3DVertex2TCoords* v = verticesOf(mb);
	for (s32 pass = 0; pass < smoothFactor; ++pass)
		for (s32 r = 1; r < size - 1; ++r)
			for (s32 c = 1; c < size - 1; ++c)
				v[r * size + c].Pos.Y = (v[r * size + c - 1].Pos.Y + v[r * size + c + 1].Pos.Y +
										 v[(r - 1) * size + c].Pos.Y + v[(r + 1) * size + c].Pos.Y) /
										4.0f;
}

// A vertex's normal is the normalised sum of the normals of the grid triangles touching it,
// each cell split along its diagonal from (r, c) to (r + 1, c + 1).
void CTerrainSceneNode::calculateNormals(IDynamicMeshBuffer* mb) const
{
	const s32 size = TerrainData.Size;
	video::S3DVertex2TCoords* v = verticesOf(mb);
	auto p = [&](s32 r, s32 c) -> const core::vector3df& { return v[r * size + c].Pos; };
	for (s32 r = 0; r < size; ++r)
	{
		for (s32 c = 0; c < size; ++c)
		{
			core::vector3df sum(0, 0, 0);
			bool touched = false;
			// Each quadrant around the vertex that exists adds its two triangles, so edge and
			// corner vertices average fewer normals.
			if (r > 0 && c > 0)
			{
				sum += upwardNormal(p(r - 1, c - 1), p(r - 1, c), p(r, c));
				sum += upwardNormal(p(r - 1, c - 1), p(r, c - 1), p(r, c));
				touched = true;
			}
			if (r > 0 && c < size - 1)
			{
				sum += upwardNormal(p(r - 1, c), p(r - 1, c + 1), p(r, c + 1));
				sum += upwardNormal(p(r - 1, c), p(r, c + 1), p(r, c));
				touched = true;
			}
			if (r < size - 1 && c < size - 1)
			{
				sum += upwardNormal(p(r, c + 1), p(r, c), p(r + 1, c + 1));
				sum += upwardNormal(p(r, c + 1), p(r + 1, c + 1), p(r + 1, c));
				touched = true;
			}
			if (r < size - 1 && c > 0)
			{
				sum += upwardNormal(p(r, c - 1), p(r, c), p(r + 1, c));
				sum += upwardNormal(p(r, c - 1), p(r + 1, c), p(r + 1, c - 1));
				touched = true;
			}
			if (!touched)
				continue;
			if (sum.getLength() > 0)
				sum.normalize();
			v[r * size + c].Normal = sum;
		}
	}
}

// ---------------------------------------------------------------------------------------------
// Patches and transformation

void CTerrainSceneNode::createPatches()
{
	const s32 span = TerrainData.CalcPatchSize;
	// Cells beyond the last whole patch belong to no patch. For example, 100 samples with a span
	// of 16 give 6 patches, covering 96 of the 99 cells.
	TerrainData.PatchCount = span > 0 ? (TerrainData.Size - 1) / span : 0;
	delete[] TerrainPatches;
	TerrainPatches = nullptr;
	const s32 n = TerrainData.PatchCount;
	if (n > 0)
		TerrainPatches = new STerrainPatch[n * n];
}

void CTerrainSceneNode::calculatePatchData()
{
	const s32 n = TerrainData.PatchCount;
	const s32 span = TerrainData.CalcPatchSize;
	const s32 size = TerrainData.Size;
	const core::aabbox3df start(999999.9f, 999999.9f, 999999.9f, -999999.9f, -999999.9f, -999999.9f);
	TerrainData.BoundingBox = start;
	const video::S3DVertex2TCoords* v = verticesOf(RenderBuffer);
	for (s32 pr = 0; pr < n; ++pr)
	{
		for (s32 pc = 0; pc < n; ++pc)
		{
			// Patches are stored row by row: pr walks grid rows along X, and pc walks columns
			// along Z.
			STerrainPatch& patch = TerrainPatches[pr * n + pc];
			patch.CurrentLOD = 0;
			patch.BoundingBox = start;
			// The bounds are inclusive, so neighbouring patches share their edge vertices.
			for (s32 row = pr * span; row <= (pr + 1) * span; ++row)
				for (s32 col = pc * span; col <= (pc + 1) * span; ++col)
					patch.BoundingBox.addInternalPoint(v[row * size + col].Pos);
			TerrainData.BoundingBox.addInternalBox(patch.BoundingBox);
			patch.Center = patch.BoundingBox.getCenter();
			// Top and Bottom are the neighbours along rows, Left and Right those along columns;
			// border patches get null.
			patch.Top = pr > 0 ? &TerrainPatches[(pr - 1) * n + pc] : nullptr;
			patch.Bottom = pr < n - 1 ? &TerrainPatches[(pr + 1) * n + pc] : nullptr;
			patch.Right = pc < n - 1 ? &TerrainPatches[pr * n + pc + 1] : nullptr;
			patch.Left = pc > 0 ? &TerrainPatches[pr * n + pc - 1] : nullptr;
		}
	}
	TerrainData.Center = TerrainData.BoundingBox.getCenter();
	// The pivot follows the centre until setRotationPivot sets one.
	if (UseDefaultRotationPivot)
		TerrainData.RotationPivot = TerrainData.Center;
}

// Normals turn with the positions, so lighting follows a turned terrain.
void CTerrainSceneNode::applyTransformation()
{
	if (!Mesh.getMeshBufferCount())
		return;
	const SRotation rotation(TerrainData.Rotation);
	const core::vector3df pivot = TerrainData.RotationPivot;
	// The pivot is remembered so getHeight inverts with the pivot actually applied, even after
	// setRotationPivot changes RotationPivot without reapplying it.
	AppliedPivot = pivot;
	const IMeshBuffer* full = Mesh.getMeshBuffer(0);
	const video::S3DVertex2TCoords* source = verticesOf(full);
	video::S3DVertex2TCoords* target = verticesOf(RenderBuffer);
	const u32 count = core::min_(full->getVertexCount(), RenderBuffer->getVertexCount());
	for (u32 i = 0; i < count; ++i)
	{
		// Scale, move, shift to the pivot, turn, and shift back.
		const core::vector3df p = source[i].Pos * TerrainData.Scale + TerrainData.Position - pivot;
		target[i].Pos = rotation.turn(p) + pivot;
		target[i].Normal = rotation.turn(source[i].Normal);
	}
	// Default thresholds depend on scale, so they are refilled unless they have been overridden.
	calculateDistanceThresholds(true);
	calculatePatchData();
	RenderBuffer->setDirty(EBT_VERTEX);
}

void CTerrainSceneNode::setPosition(const core::vector3df& newpos)
{
	TerrainData.Position = newpos;
	applyTransformation();
	// Makes the next OnRegisterSceneNode redo the levels even if the camera has not moved.
	ForceRecalculation = true;
}

void CTerrainSceneNode::setRotation(const core::quaternion& rotation)
{
	TerrainData.Rotation = rotation;
	applyTransformation();
	ForceRecalculation = true;
}

void CTerrainSceneNode::setScale(const core::vector3df& scale)
{
	TerrainData.Scale = scale;
	applyTransformation();
	ForceRecalculation = true;
}

void CTerrainSceneNode::setRotationPivot(const core::vector3df& pivot)
{
	UseDefaultRotationPivot = false;
	// The pivot is used from the next setPosition, setRotation or setScale on; nothing is moved
	// now.
	TerrainData.RotationPivot = pivot;
}

const core::aabbox3df& CTerrainSceneNode::getBoundingBox(s32 patchX, s32 patchZ) const
{
	if (!hasPatch(patchX, patchZ))
		return kNoPatchBox;
	// patchX selects the row and patchZ the column, matching the order in calculatePatchData.
	return TerrainPatches[patchX * TerrainData.PatchCount + patchZ].BoundingBox;
}

bool CTerrainSceneNode::hasPatch(s32 patchX, s32 patchZ) const
{
	return TerrainPatches && patchX >= 0 && patchZ >= 0 && patchX < TerrainData.PatchCount &&
		   patchZ < TerrainData.PatchCount;
}

video::SMaterial& CTerrainSceneNode::getMaterial(u32 i)
{
	if (i < Mesh.getMeshBufferCount())
		return Mesh.getMeshBuffer(i)->getMaterial();
	return ISceneNode::getMaterial(i);
}

// The exact inverse of applyTransformation: the world point is turned back about the pivot
// that transformation used, then unscaled; the height found is carried forward again.
f32 CTerrainSceneNode::getHeight(f32 x, f32 z) const
{
	if (!Mesh.getMeshBufferCount())
		return 0.0f;
	const SRotation rotation(TerrainData.Rotation);
	// The point is taken at the pivot's height, so only its horizontal position is turned back.
	const core::vector3df local =
		rotation.turnBack(core::vector3df(x, AppliedPivot.Y, z) - AppliedPivot) + AppliedPivot - TerrainData.Position;
	const f32 gx = local.X / TerrainData.Scale.X;
	const f32 gz = local.Z / TerrainData.Scale.Z;
	const s32 size = TerrainData.Size;
	// Also refuses NaN, and values whose floor would not fit an integer.
	if (!(gx >= 0.0f && gz >= 0.0f && gx < static_cast<f32>(size - 1) && gz < static_cast<f32>(size - 1)))
		return -999999.9f;
	const s32 r = static_cast<s32>(floorf(gx));
	const s32 c = static_cast<s32>(floorf(gz));
	// r and c must leave room for the cell's far corner at r + 1, c + 1.
	if (r > size - 2 || c > size - 2)
		return -999999.9f;
	const video::S3DVertex2TCoords* v = verticesOf(Mesh.getMeshBuffer(0));
	const f32 h00 = v[r * size + c].Pos.Y;
	const f32 h11 = v[(r + 1) * size + c + 1].Pos.Y;
	const f32 dx = gx - r;
	const f32 dz = gz - c;
	f32 h;
	// Each cell is split along the diagonal from (r, c) to (r + 1, c + 1), and dx > dz picks the
	// triangle that holds (r + 1, c). Example: h00 = 0, h10 = 4, h11 = 6, dx = 0.5, dz = 0.25
	// gives 0.25 · 2 + 0.5 · 4 = 2.5.
	if (dx > dz)
	{
		const f32 h10 = v[(r + 1) * size + c].Pos.Y;
		h = h00 + dz * (h11 - h10) + dx * (h10 - h00);
	}
	else
	{
		const f32 h01 = v[r * size + c + 1].Pos.Y;
		h = h00 + dx * (h11 - h01) + dz * (h01 - h00);
	}
	const core::vector3df surface =
		core::vector3df(gx, h, gz) * TerrainData.Scale + TerrainData.Position - AppliedPivot;
	// The local surface point is scaled, moved and turned as in applyTransformation, which gives
	// the world height.
	return rotation.turn(surface).Y + AppliedPivot.Y;
}

void CTerrainSceneNode::scaleTexture(f32 scale1, f32 scale2)
{
	TCoordScale1 = scale1;
	TCoordScale2 = scale2;
	const s32 size = TerrainData.Size;
	// The scales are stored even before a load, but coordinates are written only once the grid
	// exists.
	if (size < 2 || RenderBuffer->getVertexCount() < static_cast<u32>(size * size))
		return;
	// Example: scale1 = 4 makes the first coordinates run from 0 to 4 along columns and from 1 to
	// -3 along rows, repeating the texture four times.
	const f32 d1 = scale1 / (size - 1);
	const f32 d2 = scale2 / (size - 1);
	video::S3DVertex2TCoords* v = verticesOf(RenderBuffer);
	const bool twoCoords = RenderBuffer->getVertexType() == video::EVT_2TCOORDS;
	f32 x1 = 0.0f, x2 = 0.0f;
	for (s32 r = 0; r < size; ++r)
	{
		f32 z1 = 0.0f, z2 = 0.0f;
		for (s32 c = 0; c < size; ++c)
		{
			video::S3DVertex2TCoords& vertex = v[r * size + c];
			vertex.TCoords.set(1.0f - x1, z1);
			if (twoCoords)
			{
				// A second scale of 0 copies the first coordinates.
				if (scale2 != 0.0f)
					vertex.TCoords2.set(1.0f - x2, z2);
				else
					vertex.TCoords2 = vertex.TCoords;
			}
			z1 += d1;
			z2 += d2;
		}
		x1 += d1;
		x2 += d2;
	}
	RenderBuffer->setDirty(EBT_VERTEX);
}

// ---------------------------------------------------------------------------------------------
// Level of detail

void CTerrainSceneNode::fillDefaultDistanceThresholds()
{
	// The list is rebuilt from scratch with one entry per level.
	TerrainData.LODDistanceThreshold.clear();
	TerrainData.LODDistanceThreshold.reallocate(static_cast<u32>(TerrainData.MaxLOD));
	const f32 size = static_cast<f32>(TerrainData.PatchSize) * TerrainData.PatchSize * TerrainData.Scale.X *
					 TerrainData.Scale.Z;
	for (s32 i = 0; i < TerrainData.MaxLOD; ++i)
	{
		// Integer division gives factors 1, 2, 4, 5 and 7 for levels 0 to 4. Each is squared and
		// multiplied by the scaled patch area, so it compares with squared distances.
		const f64 factor = i + 1 + i / 2;
		TerrainData.LODDistanceThreshold.push_back(factor * factor * static_cast<f64>(size));
	}
}

void CTerrainSceneNode::calculateDistanceThresholds(bool scalechanged)
{
	(void)scalechanged;
	if (OverrideDistanceThreshold)
		return;
	fillDefaultDistanceThresholds();
}

// Before a load the list is empty: it gets its default thresholds first, so the override has
// a slot to land in and the other levels keep sensible values.
bool CTerrainSceneNode::overrideLODDistance(s32 LOD, f64 newDistance)
{
	// The flag is set before the range check, so even a refused call stops later loads from
	// refilling the defaults.
	OverrideDistanceThreshold = true;
	if (LOD < 0 || LOD >= TerrainData.MaxLOD)
		return false;
	if (TerrainData.LODDistanceThreshold.size() < static_cast<u32>(TerrainData.MaxLOD))
		fillDefaultDistanceThresholds();
	// The distance is stored squared, like the defaults: 100 becomes 10000.
	TerrainData.LODDistanceThreshold[static_cast<u32>(LOD)] = newDistance * newDistance;
	return true;
}

void CTerrainSceneNode::OnRegisterSceneNode()
{
	if (!isVisible() || !SceneManager || !SceneManager->getActiveCamera())
		return;
	// Levels are computed first, then the indices from them; the forced flag is cleared only after
	// both.
	preRenderLODCalculations();
	preRenderIndicesCalculations();
	ISceneNode::OnRegisterSceneNode();
	ForceRecalculation = false;
}

bool CTerrainSceneNode::preRenderLODCalculations()
{
	ICameraSceneNode* camera = SceneManager ? SceneManager->getActiveCamera() : nullptr;
	if (!Mesh.getMeshBufferCount() || !camera)
		return false;
	// Registration happens here, so a node without a mesh or a camera is never drawn.
	SceneManager->registerNodeForRendering(this, &Mesh.getMeshBuffer(0)->getMaterial(), reinterpret_cast<void*>(1),
										   ESNRP_AUTOMATIC);

	const core::vector3df position = camera->getAbsolutePosition();
	const core::vector3df direction = camera->getTarget() - position;
	const f32 fov = camera->getFOV();
	f32 yaw = atan2f(direction.X, direction.Z) * kRadToDeg;
	// Yaw comes from atan2 in -180 to 180 and pitch in -90 to 90, so one add or subtract of 360
	// wraps each into 0 to 360.
	f32 pitch = atan2f(sqrtf(direction.X * direction.X + direction.Z * direction.Z), direction.Y) * kRadToDeg - 90.0f;
	for (f32* angle : {&yaw, &pitch})
	{
		if (*angle < 0.0f)
			*angle += 360.0f;
		else if (*angle >= 360.0f)
			*angle -= 360.0f;
	}
	// Recomputation waits until the camera moves 10 units on an axis, turns 1 degree or zooms by
	// 0.1, unless it is forced.
	const bool changed = ForceRecalculation || fabsf(pitch - OldCameraRotation.X) >= CameraRotationDelta ||
						 fabsf(yaw - OldCameraRotation.Y) >= CameraRotationDelta ||
						 fabsf(position.X - OldCameraPosition.X) >= CameraMovementDelta ||
						 fabsf(position.Y - OldCameraPosition.Y) >= CameraMovementDelta ||
						 fabsf(position.Z - OldCameraPosition.Z) >= CameraMovementDelta ||
						 fabsf(fov - OldCameraFOV) >= CameraFOVDelta;
	// Below every delta the patch levels stay as they were.
	if (!changed)
		return false;
	OldCameraPosition = position;
	OldCameraFOV = fov;
	OldCameraRotation.set(pitch, yaw, 0.0f);

	// Patches are tested against the frustum's axis-aligned box, which is coarser than the frustum
	// itself.
	const core::aabbox3df& view = camera->getViewFrustum()->boundingBox;
	const s32 count = TerrainData.PatchCount * TerrainData.PatchCount;
	// Levels beyond the threshold list are never picked.
	const s32 levels = core::min_(TerrainData.MaxLOD, static_cast<s32>(TerrainData.LODDistanceThreshold.size()));
	for (s32 i = 0; i < count; ++i)
	{
		STerrainPatch& patch = TerrainPatches[i];
		const core::aabbox3df& box = patch.BoundingBox;
		if (box.MaxEdge.X < view.MinEdge.X || box.MaxEdge.Y < view.MinEdge.Y || box.MaxEdge.Z < view.MinEdge.Z ||
			view.MaxEdge.X < box.MinEdge.X || view.MaxEdge.Y < box.MinEdge.Y || view.MaxEdge.Z < box.MinEdge.Z)
		{
			patch.CurrentLOD = -1;
			continue;
		}
		const f64 distance = (patch.Center - position).getLengthSQ();
		patch.CurrentLOD = 0;
		// The highest level whose threshold the squared distance reaches wins. With thresholds
		// 289, 1156 and 4624, a squared distance of 2000 gives level 1.
		for (s32 level = levels - 1; level >= 0; --level)
		{
			if (distance >= TerrainData.LODDistanceThreshold[static_cast<u32>(level)])
			{
				patch.CurrentLOD = level;
				break;
			}
		}
	}
	return true;
}

// Along a border with a coarser neighbour only the neighbour's vertices are used, so both
// patches meet on the same edge and no crack opens.
s32 CTerrainSceneNode::getIndex(s32 patchX, s32 patchZ, s32 patchIndex, u32 vX, u32 vZ) const
{
	const STerrainPatch& patch = TerrainPatches[patchIndex];
	const u32 span = static_cast<u32>(TerrainData.CalcPatchSize);
	// Example: a coarser neighbour at level 2 steps 4 vertices, so vX = 6 snaps back to 4.
	const STerrainPatch* rowNeighbour = vZ == 0 ? patch.Top : (vZ == span ? patch.Bottom : nullptr);
	if (rowNeighbour && rowNeighbour->CurrentLOD > patch.CurrentLOD)
		vX -= vX % (1u << rowNeighbour->CurrentLOD);
	const STerrainPatch* columnNeighbour = vX == 0 ? patch.Left : (vX == span ? patch.Right : nullptr);
	if (columnNeighbour && columnNeighbour->CurrentLOD > patch.CurrentLOD)
		vZ -= vZ % (1u << columnNeighbour->CurrentLOD);
	// Positions past the patch edge are pulled back onto it.
	if (vX >= static_cast<u32>(TerrainData.PatchSize))
		vX = span;
	if (vZ >= static_cast<u32>(TerrainData.PatchSize))
		vZ = span;
	// The caller passes the patch column as patchX and the patch row as patchZ. With Size 257 and
	// span 16, row 1, column 2, vX 3 and vZ 5 give (16 + 5) · 257 + 32 + 3 = 5432.
	return (patchZ * TerrainData.CalcPatchSize + static_cast<s32>(vZ)) * TerrainData.Size +
		   patchX * TerrainData.CalcPatchSize + static_cast<s32>(vX);
}

// Writes two triangles for each step-by-step cell of the patch and returns six times the number of
// cells. For example, a span of 16 at level 2 gives 16 cells and 96 indices.
template <class I>
s32 CTerrainSceneNode::writePatchIndices(I* out, s32 patchIndex, s32 lod) const
{
	const s32 n = TerrainData.PatchCount;
	const s32 pr = patchIndex / n;
	const s32 pc = patchIndex % n;
	const u32 step = 1u << lod;
	const u32 span = static_cast<u32>(TerrainData.CalcPatchSize);
	s32 written = 0;
	for (u32 z = 0; z < span; z += step)
	{
		for (u32 x = 0; x < span; x += step)
		{
			const I a = static_cast<I>(getIndex(pc, pr, patchIndex, x, z));
			const I b = static_cast<I>(getIndex(pc, pr, patchIndex, x + step, z));
			const I c = static_cast<I>(getIndex(pc, pr, patchIndex, x, z + step));
			const I e = static_cast<I>(getIndex(pc, pr, patchIndex, x + step, z + step));
			// Both triangles share the diagonal from a to e and keep one winding.
			out[written++] = c;
			out[written++] = a;
			out[written++] = e;
			out[written++] = e;
			out[written++] = a;
			out[written++] = b;
		}
	}
	return written;
}

void CTerrainSceneNode::preRenderIndicesCalculations()
{
	IndicesToRender = 0;
	if (!TerrainPatches || !Mesh.getMeshBufferCount())
		return;
	const s32 count = TerrainData.PatchCount * TerrainData.PatchCount;
	const bool wide = RenderBuffer->getIndexType() == video::EIT_32BIT;
	void* storage = RenderBuffer->getIndexBuffer().pointer();
	// Patches are appended in order and culled ones add nothing. The total never passes
	// FullIndexCount, the size at level 0.
	for (s32 i = 0; i < count; ++i)
	{
		const s32 lod = TerrainPatches[i].CurrentLOD;
		if (lod < 0)
			continue;
		if (wide)
			IndicesToRender += writePatchIndices(static_cast<u32*>(storage) + IndicesToRender, i, lod);
		else
			IndicesToRender += writePatchIndices(static_cast<u16*>(storage) + IndicesToRender, i, lod);
	}
	RenderBuffer->setDirty(EBT_INDEX);
	if (DynamicSelectorUpdate && TriangleSelector)
	{
		// Only a terrain selector is refreshed, with -1 passed as its level.
		CTerrainTriangleSelector* selector = dynamic_cast<CTerrainTriangleSelector*>(TriangleSelector);
		if (selector)
			selector->setTriangleData(this, -1);
	}
}

void CTerrainSceneNode::render(void* value)
{
	video::IVideoDriver* driver = SceneManager ? SceneManager->getVideoDriver() : nullptr;
	if (!isVisible() || !driver || !SceneManager->getActiveCamera() || !Mesh.getMeshBufferCount())
		return;
	// RenderBuffer already holds world positions, so the world transform is identity.
	driver->setTransform(video::ETS_WORLD, core::matrix4());
	if (!value)
		return;
	driver->setMaterial(Mesh.getMeshBuffer(0)->getMaterial());
	const u32 triangles = static_cast<u32>(IndicesToRender) / 3;
	const u32 perDraw = driver->getMaximalPrimitiveCount();
	// A limit of 0 is taken as no limit.
	if (triangles <= perDraw || perDraw == 0)
	{
		// The used size shrinks to this frame's indices for the draw, then is restored so the
		// storage stays for the next write.
		RenderBuffer->getIndexBuffer().set_used(static_cast<u32>(IndicesToRender));
		driver->drawMeshBuffer(RenderBuffer);
		RenderBuffer->getIndexBuffer().set_used(FullIndexCount);
		return;
	}
	drawInParts(driver, triangles, perDraw);
}

// More triangles than the driver takes in one call (a large terrain close to the camera) go in
// consecutive runs of the index list, each at most the driver's limit. Every run indexes the
// whole vertex list, so the indices stay as they are, 16-bit ones included.
void CTerrainSceneNode::drawInParts(video::IVideoDriver* driver, u32 triangles, u32 perDraw)
{
	const video::E_INDEX_TYPE type = RenderBuffer->getIndexType();
	const u8* indices = static_cast<const u8*>(RenderBuffer->getIndices());
	const u32 indexSize = type == video::EIT_32BIT ? 4 : 2;
	const void* vertices = RenderBuffer->getVertices();
	const u32 vertexStart = RenderBuffer->getVertexIndexStart();
	const u32 vertexEnd = RenderBuffer->getVertexIndexEnd();
	for (u32 first = 0; first < triangles; first += perDraw)
	{
		const u32 count = core::min_(perDraw, triangles - first);
		// Each run starts first · 3 indices in. With a limit of 65535 and 100000 triangles there
		// are two runs, 65535 and 34465, and the second starts at index 196605.
		driver->drawVertexPrimitiveList(vertices, indices + static_cast<u64>(first) * 3 * indexSize, vertexStart,
										vertexEnd, count, RenderBuffer->getVertexType(), EPT_TRIANGLES, type);
	}
}

s32 CTerrainSceneNode::getIndicesForPatch(core::array<u32>& indices, s32 patchX, s32 patchZ, s32 LOD)
{
	if (!hasPatch(patchX, patchZ) || LOD < -1 || LOD >= TerrainData.MaxLOD)
		return -1;
	const s32 n = TerrainData.PatchCount;
	const s32 index = patchX * n + patchZ;
	core::array<s32> saved;
	// Every patch is set to LOD first so no border snaps to a neighbour; the saved levels are
	// restored afterwards.
	if (LOD != -1)
	{
		getCurrentLODOfPatches(saved);
		setCurrentLODOfPatches(LOD);
	}
	const s32 level = TerrainPatches[index].CurrentLOD;
	// -2 is returned when the patch's level is -1, which marks it as not drawn.
	s32 written = -2;
	if (level >= 0)
	{
		const u64 p = static_cast<u64>(TerrainData.PatchSize);
		// The array grows to PatchSize² · 6, more than the span² · 6 needed, and is never shrunk.
		if (indices.size() < p * p * 6)
			indices.set_used(static_cast<u32>(p * p * 6));
		written = writePatchIndices(indices.pointer(), index, level);
	}
	if (LOD != -1)
		setCurrentLODOfPatches(saved);
	return written;
}

void CTerrainSceneNode::getMeshBufferForLOD(IDynamicMeshBuffer& mb, s32 LOD) const
{
	if (!Mesh.getMeshBufferCount())
		return;
	// LOD is clamped into 0 to MaxLOD - 1 rather than refused.
	if (LOD < 0)
		LOD = 0;
	if (LOD >= TerrainData.MaxLOD)
		LOD = TerrainData.MaxLOD - 1;
	const IMeshBuffer* full = Mesh.getMeshBuffer(0);
	const video::S3DVertex2TCoords* v = verticesOf(full);
	mb.getVertexBuffer().reallocate(full->getVertexCount());
	// Vertices are appended untransformed, in grid coordinates.
	for (u32 i = 0; i < full->getVertexCount(); ++i)
		mb.getVertexBuffer().push_back(v[i]);
	mb.getIndexBuffer().setType(RenderBuffer->getIndexType());
	const s32 count = TerrainData.PatchCount * TerrainData.PatchCount;
	// One more than the steps per side, which leaves room for the indices of a single patch.
	const u64 quadsPerPatch = static_cast<u64>(TerrainData.CalcPatchSize >> LOD) + 1;
	mb.getIndexBuffer().reallocate(
		mb.getIndexBuffer().size() + static_cast<u32>(quadsPerPatch * quadsPerPatch * 6 * static_cast<u64>(count)));
	core::array<u32> quads;
	quads.set_used(static_cast<u32>(quadsPerPatch * quadsPerPatch * 6));
	for (s32 i = 0; i < count; ++i)
	{
		// Borders still snap to each patch's current level, which getIndex reads.
		const s32 written = writePatchIndices(quads.pointer(), i, LOD);
		for (s32 k = 0; k < written; ++k)
			mb.getIndexBuffer().push_back(quads[static_cast<u32>(k)]);
	}
}

s32 CTerrainSceneNode::getCurrentLODOfPatches(core::array<s32>& LODs) const
{
	// The list is cleared first, so the result holds exactly one entry per patch.
	LODs.clear();
	const s32 count = TerrainData.PatchCount * TerrainData.PatchCount;
	for (s32 i = 0; i < count; ++i)
		LODs.push_back(TerrainPatches[i].CurrentLOD);
	return static_cast<s32>(LODs.size());
}

void CTerrainSceneNode::setLODOfPatch(s32 patchX, s32 patchZ, s32 LOD)
{
	if (!hasPatch(patchX, patchZ) || LOD < -1 || LOD >= TerrainData.MaxLOD)
		return;
	TerrainPatches[patchX * TerrainData.PatchCount + patchZ].CurrentLOD = LOD;
}

void CTerrainSceneNode::setCurrentLODOfPatches(s32 lod)
{
	// -1 is allowed and marks every patch as not drawn.
	if (lod < -1 || lod >= TerrainData.MaxLOD)
		return;
	const s32 count = TerrainData.PatchCount * TerrainData.PatchCount;
	for (s32 i = 0; i < count; ++i)
		TerrainPatches[i].CurrentLOD = lod;
}

bool CTerrainSceneNode::setCurrentLODOfPatches(const core::array<s32>& lodarray)
{
	const s32 count = TerrainData.PatchCount * TerrainData.PatchCount;
	if (static_cast<s32>(lodarray.size()) != count)
		return false;
	for (s32 i = 0; i < count; ++i)
	{
		const s32 lod = lodarray[static_cast<u32>(i)];
		// Out-of-range entries are clamped, not refused: -5 becomes -1, and MaxLOD becomes MaxLOD
		// - 1.
		TerrainPatches[i].CurrentLOD = lod < -1 ? -1 : (lod >= TerrainData.MaxLOD ? TerrainData.MaxLOD - 1 : lod);
	}
	return true;
}

// ---------------------------------------------------------------------------------------------
// Attributes and copies

void CTerrainSceneNode::serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options) const
{
	ISceneNode::serializeAttributes(out, options);
	out->addString("Heightmap", HeightmapFile.c_str());
	out->addFloat("TextureScale1", TCoordScale1);
	out->addFloat("TextureScale2", TCoordScale2);
}

void CTerrainSceneNode::deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options)
{
	const core::stringc name = in->getAttributeAsString("Heightmap");
	f32 scale1 = in->getAttributeAsFloat("TextureScale1");
	f32 scale2 = in->getAttributeAsFloat("TextureScale2");
	// The map is reloaded only for a non-empty name that differs from the loaded one.
	if (name.size() && name != HeightmapFile)
	{
		io::IReadFile* file = FileSystem ? FileSystem->createAndOpenFile(name.c_str()) : nullptr;
		if (file)
		{
			// The reload uses white vertices and no smoothing.
			loadHeightMap(file, video::SColor(255, 255, 255, 255), 0);
			file->drop();
		}
		else
		{
			os::Printer::log("could not open heightmap", name.c_str(), ELL_INFORMATION);
		}
	}
	// A scale of 0, or nearly 0, reads as 1.
	if (fabsf(scale1) <= 0.000001f)
		scale1 = 1.0f;
	if (fabsf(scale2) <= 0.000001f)
		scale2 = 1.0f;
	// Coordinates are rewritten only when a scale really changed.
	if (fabsf(scale1 - TCoordScale1) > 0.000001f || fabsf(scale2 - TCoordScale2) > 0.000001f)
		scaleTexture(scale1, scale2);
	ISceneNode::deserializeAttributes(in, options);
}

ISceneNode* CTerrainSceneNode::clone()
{
	// The copy reloads the height map by file name rather than sharing this node's buffers;
	// without a name or a file system it stays empty.
	CTerrainSceneNode* copy =
		new CTerrainSceneNode(FileSystem, ID, TerrainData.MaxLOD, static_cast<E_TERRAIN_PATCH_SIZE>(TerrainData.PatchSize),
							  TerrainData.Position, TerrainData.Rotation, TerrainData.Scale);
	copy->cloneMembers(this);
	io::IReadFile* file = (FileSystem && HeightmapFile.size()) ? FileSystem->createAndOpenFile(HeightmapFile.c_str())
															   : nullptr;
	if (file)
	{
		copy->loadHeightMapFrom(SceneManager ? SceneManager->getVideoDriver() : nullptr, file,
								video::SColor(255, 255, 255, 255), 0);
		file->drop();
	}
	// This runs even when no map was loaded, so the copy keeps the texture scales.
	copy->scaleTexture(TCoordScale1, TCoordScale2);
	const u32 shared = core::min_(Mesh.getMeshBufferCount(), copy->Mesh.getMeshBufferCount());
	// Materials are copied over the reloaded buffer and RenderBuffer.
	for (u32 i = 0; i < shared; ++i)
		copy->Mesh.getMeshBuffer(i)->getMaterial() = Mesh.getMeshBuffer(i)->getMaterial();
	copy->RenderBuffer->getMaterial() = RenderBuffer->getMaterial();
	return copy;
}

} // namespace scene
} // namespace zad
