/*
 * Builds meshes of simple shapes: sphere, cone, cylinder, arrow, a hilly grid and a heightmap
 * terrain, all as SMeshBuffers of standard vertices with 16-bit indices. Each builder first clamps
 * its counts so vertex indices fit in 16 bits, then fills vertices and triangles. It then adds the
 * buffer to a new SMesh and drops its own reference to it. The mesh box is set last, by
 * recalculateMeshBox, as the union of the buffer boxes. The arrow reuses the cylinder and cone
 * builders; the terrain also cuts one texture per block from an image through the video driver.
 */
#include "CGeometryCreator.h"

#include "CImage.h"
#include "CMeshBuffer.h"
#include "IVideoDriver.h"
#include "SMesh.h"
#include "os.h"

#include <cmath>
#include <cstdio>

namespace zad
{
namespace scene
{

namespace
{
const f32 kTwoPi = 6.2831855f;
const f32 kPi = 3.1415927f;
// Upper bound used by limitSphereSegments on the product of a sphere's two segment counts.
const u32 kSphereMaxProduct = 32767;
// 2t + 2 vertices for a cone, 4t + 2 for a closed cylinder: both stay within 16-bit indices.
const u32 kConeMaxTesselation = (MAX_MESH_BUFFER_VERTICES - 2) / 2;
const u32 kCylinderMaxTesselation = (MAX_MESH_BUFFER_VERTICES - 2) / 4;

//! A tesselation of 0 would leave the index loops without an end.
u32 clampTesselation(u32 t, u32 most)
{
	// For example, 0 becomes 1, and a value over most becomes most.
	if (t < 1)
		return 1;
	return t > most ? most : t;
}

// Unit normal pointing straight out from the Y axis through p, for the sides of cones and
// cylinders.
core::vector3df horizontalNormal(const core::vector3df& p)
{
	core::vector3df n(p.X, 0.0f, p.Z);
	return n.normalize();
}

// With no buffers the box is the origin point. Otherwise it is the union of the buffer boxes, so
// each buffer's own box must be current before this runs.
void recalculateMeshBox(SMesh* mesh)
{
	if (mesh->MeshBuffers.empty())
	{
		mesh->BoundingBox.reset(0.0f, 0.0f, 0.0f);
		return;
	}
	mesh->BoundingBox.reset(mesh->MeshBuffers[0]->getBoundingBox());
	for (u32 i = 1; i < mesh->MeshBuffers.size(); ++i)
		mesh->BoundingBox.addInternalBox(mesh->MeshBuffers[i]->getBoundingBox());
}

//! Recomputes the buffer's box and hands the buffer over to a new mesh.
SMesh* finish(SMeshBuffer* buffer)
{
	buffer->recalculateBoundingBox();
	SMesh* mesh = new SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	recalculateMeshBox(mesh);
	return mesh;
}

void pushTriangle(SMeshBuffer* buffer, u32 a, u32 b, u32 c)
{
	// The cast keeps only the low 16 bits. The callers' clamps keep the indices they pass below
	// that range.
	buffer->Indices.push_back(static_cast<u16>(a));
	buffer->Indices.push_back(static_cast<u16>(b));
	buffer->Indices.push_back(static_cast<u16>(c));
}

//! The segment counts of a sphere: at least 2 each, their product at most 32767.
void limitSphereSegments(u32& px, u32& py)
{
	px = px < 2 ? 2 : px;
	py = py < 2 ? 2 : py;
	if (static_cast<u64>(px) * py <= kSphereMaxProduct)
		return;
	// The smaller count stays and the larger is cut so that (px + 1) · py fits. For example, px =
	// 300, py = 200 gives px = 32767 / 200 − 1 = 162, and 163 × 200 = 32600. px = 100, py = 1000
	// gives py = 32767 / 101 = 324.
	if (px <= py)
		py = kSphereMaxProduct / (px + 1);
	else
		px = py < kSphereMaxProduct ? kSphereMaxProduct / py - 1 : 0;
	// Counts so large that the rule drops the other below 2: keep 2 and fill the rest.
	if (py < 2)
	{
		// For example, px = py = 40000: py becomes 32767 / 40001 = 0, then 2, and px becomes
		// 16382.
		py = 2;
		px = kSphereMaxProduct / py - 1;
	}
	if (px < 2)
	{
		px = 2;
		py = kSphereMaxProduct / (px + 1);
	}
}

// A block of 256 x 256 vertices is the most that 16-bit indices reach.
const s32 kMaxBlockSide = 256;

//! Each corner gets the upward-facing normal of the last triangle that uses it. The corners
//! come in the grids' order (row, next row, next column), so the cross product is taken as
//! (B - A) x (C - A): flat ground lit from above is bright.
void setFaceNormals(SMeshBuffer* buffer)
{
	video::S3DVertex* v = buffer->Vertices.pointer();
	const u16* idx = buffer->Indices.const_pointer();
	const u32 count = buffer->Indices.size();
	// Indices are read three at a time, so an incomplete trailing triple is skipped; a degenerate
	// triangle gets a zero normal.
	for (u32 i = 0; i + 2 < count; i += 3)
	{
		video::S3DVertex& a = v[idx[i]];
		video::S3DVertex& b = v[idx[i + 1]];
		video::S3DVertex& c = v[idx[i + 2]];
		core::vector3df n = (b.Pos - a.Pos).crossProduct(c.Pos - a.Pos);
		if (n.getLengthSQ() != 0)
			n.normalize();
		a.Normal = n;
		b.Normal = n;
		c.Normal = n;
	}
}

s32 clampBlockSide(s32 side, s32 least)
{
	// For example, with least 2, 0 becomes 2 and 1000 becomes 256.
	return side < least ? least : (side > kMaxBlockSide ? kMaxBlockSide : side);
}
} // namespace

IMesh* CGeometryCreator::createSphereMesh(f32 radius, u32 polyCountX, u32 polyCountY)
{
	u32 px = polyCountX;
	u32 py = polyCountY;
	limitSphereSegments(px, py);

	// There are py rings of px + 1 vertices (the extra one a seam copy), then the north and south
	// poles. For example, px = 4, py = 2 gives pitch 5, poles at 10 and 11, 12 vertices and 48
	// indices.
	const u32 pitch = px + 1;
	const u32 north = pitch * py;
	const u32 south = north + 1;
	const u32 lastRing = (py - 1) * pitch;

	SMeshBuffer* buffer = new SMeshBuffer();
	buffer->Vertices.set_used(pitch * py + 2);
	buffer->Indices.set_used(6 * px * py);
	// Indices are written through a raw pointer into storage sized up front, so the loops must
	// emit exactly 6 · px · py entries: 2px(py − 1) band triangles plus 2px cap triangles.
	u16* index = buffer->Indices.pointer();
	auto put = [&index](u32 a, u32 b, u32 c) {
		*index++ = static_cast<u16>(a);
		*index++ = static_cast<u16>(b);
		*index++ = static_cast<u16>(c);
	};

	// Bands between rings.
	for (u32 y = 0; y + 1 < py; ++y)
	{
		for (u32 x = 0; x < px; ++x)
		{
			const u32 c = y * pitch + x;
			put(c + pitch, c, c + 1);
			put(c + pitch, c + 1, c + pitch + 1);
		}
	}
	// Caps, north and south interleaved; the last south triangle closes on the ring's first
	// vertex, not on its seam vertex.
	for (u32 x = 0; x + 1 < px; ++x)
	{
		put(north, x + 1, x);
		put(lastRing + x, lastRing + x + 1, south);
	}
	put(north, px, px - 1);
	put(lastRing + px - 1, lastRing, south);

	const video::SColor color(100, 255, 255, 255);
	const f32 azimuthStep = kTwoPi / static_cast<f32>(px);
	const f32 polarStep = kPi / static_cast<f32>(py);
	f64 b = 0.0;
	video::S3DVertex* vertices = buffer->Vertices.pointer();
	for (u32 y = 0; y < py; ++y)
	{
		// b is raised before use, so ring y lies at polar angle (y + 1) · π / py.
		b += polarStep;
		const f64 sinB = std::sin(b);
		f64 a = 0.0;
		for (u32 x = 0; x < px; ++x)
		{
			video::S3DVertex& v = vertices[y * pitch + x];
			v.Pos.set(static_cast<f32>(radius * std::cos(a) * sinB), static_cast<f32>(radius * std::cos(b)),
					  static_cast<f32>(radius * std::sin(a) * sinB));
			v.Normal = v.Pos;
			v.Normal.normalize();
			v.Color = color;
			v.TCoords.Y = static_cast<f32>(b / kPi);
			// u is computed only on the first ring, from the normal's azimuth, with 0.5 where the
			// normal is vertical. Later rings copy it from the vertex above, so each meridian
			// keeps one u.
			if (y == 0)
			{
				f32 u = 0.5f;
				if (v.Normal.Y != 1.0f && v.Normal.Y != -1.0f)
				{
					f64 q = v.Normal.X / sinB;
					// Clamping keeps rounding from pushing the argument of acos outside [-1, 1].
					q = q < -1.0 ? -1.0 : (q > 1.0 ? 1.0 : q);
					u = static_cast<f32>(std::acos(q) / (2.0 * kPi));
					// acos / 2π covers only 0 to 0.5, so the half with negative Z is mirrored to 1
					// − u to cover the full [0, 1].
					if (v.Normal.Z < 0.0f)
						u = 1.0f - u;
				}
				v.TCoords.X = u;
			}
			else
			{
				v.TCoords.X = vertices[y * pitch + x - pitch].TCoords.X;
			}
			a += azimuthStep;
		}
		video::S3DVertex& seam = vertices[y * pitch + px];
		// The seam vertex copies the ring's first vertex but takes u = 1, so the last column of
		// the texture runs to 1 instead of back to 0.
		seam = vertices[y * pitch];
		seam.TCoords.X = 1.0f;
	}
	vertices[north] = video::S3DVertex(core::vector3df(0, radius, 0), core::vector3df(0, 1, 0), color,
									   core::vector2df(0.5f, 0.0f));
	vertices[south] = video::S3DVertex(core::vector3df(0, -radius, 0), core::vector3df(0, -1, 0), color,
									   core::vector2df(0.5f, 1.0f));

	// The box from the poles and the equator's extremes, not from every vertex.
	buffer->BoundingBox.reset(vertices[south].Pos);
	buffer->BoundingBox.addInternalPoint(vertices[north].Pos);
	buffer->BoundingBox.addInternalPoint(radius, 0.0f, 0.0f);
	buffer->BoundingBox.addInternalPoint(-radius, 0.0f, 0.0f);
	buffer->BoundingBox.addInternalPoint(0.0f, 0.0f, radius);
	buffer->BoundingBox.addInternalPoint(0.0f, 0.0f, -radius);

	SMesh* mesh = new SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	recalculateMeshBox(mesh);
	return mesh;
}

IMesh* CGeometryCreator::createConeMesh(f32 radius, f32 length, u32 tesselation, const video::SColor& colorTop,
										const video::SColor& colorBottom, f32 oblique)
{
	// The rim has 2t vertices at half-step angles, then the apex at 2t and the base centre at 2t +
	// 1. For example, t = 3 gives 8 vertices, 6 side triangles and 6 base triangles.
	const u32 t = clampTesselation(tesselation, kConeMaxTesselation);
	SMeshBuffer* buffer = new SMeshBuffer();
	const f32 step = kTwoPi / static_cast<f32>(t);
	const core::vector2df noTexture(0.0f, 0.0f);
	for (u32 i = 0; i < t; ++i)
	{
		const f32 a = static_cast<f32>(i) * step;
		const f32 angles[2] = {a, a + step / 2.0f};
		for (f32 angle : angles)
		{
			const core::vector3df p(radius * std::cos(angle), 0.0f, radius * std::sin(angle));
			buffer->Vertices.push_back(video::S3DVertex(p, horizontalNormal(p), colorTop, noTexture));
		}
	}
	const u32 apex = 2 * t;
	// The apex sits at (oblique, length, 0), so a non-zero oblique leans the tip along X.
	buffer->Vertices.push_back(
		video::S3DVertex(core::vector3df(oblique, length, 0), core::vector3df(0, 1, 0), colorTop, noTexture));
	for (u32 i = 0; i + 1 < 2 * t; ++i)
		pushTriangle(buffer, i, apex, i + 1);
	// The closing triangle joins the last rim vertex back to vertex 0; the base fan below closes
	// the same way.
	pushTriangle(buffer, 2 * t - 1, apex, 0);

	const u32 centre = 2 * t + 1;
	buffer->Vertices.push_back(
		video::S3DVertex(core::vector3df(0, 0, 0), core::vector3df(0, -1, 0), colorBottom, noTexture));
	for (u32 i = 0; i + 1 < 2 * t; ++i)
		pushTriangle(buffer, centre, i, i + 1);
	pushTriangle(buffer, centre, 2 * t - 1, 0);
	return finish(buffer);
}

IMesh* CGeometryCreator::createCylinderMesh(f32 radius, f32 length, u32 tesselation, const video::SColor& color,
											bool closeTop, f32 oblique)
{
	// Rim vertices come four per step: bottom, then top at the step angle, then the same pair at
	// the half step. Even indices are bottom and odd are top. For example, t = 3: rim 0 to 11,
	// bottom centre 12, top centre 13.
	const u32 t = clampTesselation(tesselation, kCylinderMaxTesselation);
	SMeshBuffer* buffer = new SMeshBuffer();
	// Reserves exactly the rim plus one or two centres.
	buffer->Vertices.reallocate(closeTop ? 4 * t + 2 : 4 * t + 1);

	const f32 q = 1.0f / static_cast<f32>(t);
	const f32 angleStep = kTwoPi * q;
	f32 u = 0.0f;
	for (u32 i = 0; i < t; ++i)
	{
		const f32 a = static_cast<f32>(i) * angleStep;
		const f32 angles[2] = {a, a + kPi * q};
		const f32 us[2] = {u, u + q / 2.0f};
		for (u32 k = 0; k < 2; ++k)
		{
			const core::vector3df bottom(radius * std::cos(angles[k]), 0.0f, radius * std::sin(angles[k]));
			buffer->Vertices.push_back(
				video::S3DVertex(bottom, horizontalNormal(bottom), color, core::vector2df(us[k], 0.0f)));
			// The top rim is shifted by the oblique; its normal is its own position's direction.
			const core::vector3df top(bottom.X + oblique, length, bottom.Z);
			core::vector3df topNormal = top;
			topNormal.normalize();
			buffer->Vertices.push_back(video::S3DVertex(top, topNormal, color, core::vector2df(us[k], 1.0f)));
		}
		u += q;
	}

	// n is the index of the last bottom rim vertex.
	const u32 n = 4 * t - 2;
	// Each pass joins bottom i, top i + 1 and the next pair i + 2, i + 3 into two triangles. The
	// quad after the loop wraps n, n + 1 back to 0, 1.
	for (u32 i = 0; i + 2 <= n; i += 2)
	{
		pushTriangle(buffer, i + 2, i, i + 1);
		pushTriangle(buffer, i + 2, i + 1, i + 3);
	}
	pushTriangle(buffer, 0, n, n + 1);
	pushTriangle(buffer, 0, n + 1, 1);

	const u32 bottomCentre = 4 * t;
	buffer->Vertices.push_back(
		video::S3DVertex(core::vector3df(0, 0, 0), core::vector3df(0, -1, 0), color, core::vector2df(1.0f, 1.0f)));
	// The base fan uses only even (bottom) indices; the top fan below uses only odd ones.
	for (u32 i = 0; i + 2 <= n; i += 2)
		pushTriangle(buffer, bottomCentre, i, i + 2);
	pushTriangle(buffer, bottomCentre, n, 0);

	if (closeTop)
	{
		const u32 topCentre = 4 * t + 1;
		buffer->Vertices.push_back(video::S3DVertex(core::vector3df(oblique, length, 0), core::vector3df(0, 1, 0),
													color, core::vector2df(0.0f, 0.0f)));
		for (u32 i = 1; i + 1 <= n; i += 2)
			pushTriangle(buffer, i, topCentre, i + 2);
		pushTriangle(buffer, n + 1, topCentre, 1);
	}
	return finish(buffer);
}

IMesh* CGeometryCreator::createArrowMesh(u32 tesselationCylinder, u32 tesselationCone, f32 height,
										 f32 cylinderHeight, f32 width0, f32 width1, video::SColor color0,
										 video::SColor color1)
{
	// The shaft is an open cylinder. The cast relies on createCylinderMesh returning the SMesh
	// built by finish.
	SMesh* mesh =
		static_cast<SMesh*>(createCylinderMesh(width0, cylinderHeight, tesselationCylinder, color0, false, 0.0f));
	// The head is a cone of height − cylinderHeight, with color1 at its tip and color0 at its
	// base.
	IMesh* head = createConeMesh(width1, height - cylinderHeight, tesselationCone, color1, color0, 0.0f);
	for (u32 i = 0; i < head->getMeshBufferCount(); ++i)
	{
		IMeshBuffer* buffer = head->getMeshBuffer(i);
		for (u32 v = 0; v < buffer->getVertexCount(); ++v)
			buffer->getPosition(v).Y += cylinderHeight;
		// Lifted buffer boxes are shifted by the same amount rather than recomputed, and the mesh
		// box is rebuilt once all buffers are added.
		core::aabbox3df box = buffer->getBoundingBox();
		box.MinEdge.Y += cylinderHeight;
		box.MaxEdge.Y += cylinderHeight;
		buffer->setBoundingBox(box);
		mesh->addMeshBuffer(buffer);
	}
	head->drop();
	recalculateMeshBox(mesh);
	return mesh;
}

// ---------------------------------------------------------------------------------------------
// Ground meshes: the hill plane and the block-textured terrain.
IMesh* CGeometryCreator::createHillPlaneMesh(const core::dimension2df& tileSize, const core::dimension2du& tileCount,
											 video::SMaterial* material, f32 hillHeight,
											 const core::dimension2df& countHills,
											 const core::dimension2df& textureRepeatCount)
{
	// Tile counts come from callers and scene files: keep the grid within 16-bit indices.
	u32 tilesW = tileCount.Width < MAX_MESH_BUFFER_VERTICES - 1 ? tileCount.Width : MAX_MESH_BUFFER_VERTICES - 1;
	u32 tilesH = tileCount.Height;
	// Largest row count that keeps (tilesW + 1) · (tilesH + 1) within MAX_MESH_BUFFER_VERTICES.
	// The clamp on tilesW keeps the quotient at least 1.
	const u32 mostH = MAX_MESH_BUFFER_VERTICES / (tilesW + 1) - 1;
	if (tilesH > mostH)
	{
		os::Printer::log("Hill plane tile count limited to 65536 vertices", ELL_WARNING);
		tilesH = mostH;
	}
	// Hill counts under 0.01 fall back to one hill.
	const f32 hillsW = countHills.Width >= 0.01f ? countHills.Width : 1.0f;
	const f32 hillsH = countHills.Height >= 0.01f ? countHills.Height : 1.0f;
	const f32 ex = static_cast<f32>(tilesW) * tileSize.Width * 0.5f;
	const f32 ez = static_cast<f32>(tilesH) * tileSize.Height * 0.5f;
	// A zero extent (no tiles, or tiles of no size) has no hills: dividing by it gives NaN.
	const bool hills = hillHeight != 0.0f && ex != 0.0f && ez != 0.0f;
	// Texture step per tile; with no tiles it is 0, so nothing is divided by zero.
	const f32 su = tilesW ? textureRepeatCount.Width / static_cast<f32>(tilesW) : 0.0f;
	const f32 sv = tilesH ? textureRepeatCount.Height / static_cast<f32>(tilesH) : 0.0f;

	SMeshBuffer* buffer = new SMeshBuffer();
	const u32 rows = tilesH + 1;
	buffer->Vertices.reallocate((tilesW + 1) * rows);
	const video::SColor white(255, 255, 255, 255);
	// Vertices are stored column by column (i outer, j inner), so vertex (i, j) sits at i · rows +
	// j. v starts at 1 and falls by sv per row.
	f32 u = 0.0f;
	for (u32 i = 0; i <= tilesW; ++i)
	{
		f32 v = 1.0f;
		for (u32 j = 0; j <= tilesH; ++j)
		{
			const f32 x = static_cast<f32>(i) * tileSize.Width - ex;
			const f32 z = static_cast<f32>(j) * tileSize.Height - ez;
			// Sine along X times cosine along Z. As x runs from −ex to ex, hillsW = 1 gives one
			// full sine period across the width.
			const f32 y = hills ? hillHeight * std::sin(x * hillsW * kPi / ex) * std::cos(z * hillsH * kPi / ez) : 0.0f;
			buffer->Vertices.push_back(
				video::S3DVertex(core::vector3df(x, y, z), core::vector3df(0, 0, 0), white, core::vector2df(u, v)));
			v -= sv;
		}
		u += su;
	}
	buffer->Indices.reallocate(tilesW * tilesH * 6);
	for (u32 i = 0; i < tilesW; ++i)
		for (u32 j = 0; j < tilesH; ++j)
		{
			const u32 c = i * rows + j;
			// For example, with rows = 3 and c = 0, the triangles are 0,1,3 and 1,4,3.
			const u32 tri[6] = {c, c + 1, c + rows, c + 1, c + 1 + rows, c + rows};
			for (u32 k : tri)
				buffer->Indices.push_back(static_cast<u16>(k));
		}
	setFaceNormals(buffer);
	// A null material leaves the buffer's default material.
	if (material)
		buffer->Material = *material;
	return finish(buffer);
}

IMesh* CGeometryCreator::createTerrainMesh(video::IImage* texture, video::IImage* heightmap,
										   const core::dimension2df& stretchSize, f32 maxHeight,
										   video::IVideoDriver* driver,
										   const core::dimension2d<s32>& defaultVertexBlockSize, bool debugBorders)
{
	// Either image missing returns null. A heightmap with no pixels gives a mesh with no buffers
	// and a zero box.
	if (!texture || !heightmap)
		return nullptr;
	SMesh* mesh = new SMesh();
	// Whole seconds of real time go into each texture name, together with the buffer index.
	const u32 seconds = os::Timer::getRealTime() / 1000;
	const core::dimension2d<s32> hm = heightmap->getDimension();
	const core::dimension2d<s32> tx = texture->getDimension();
	if (hm.Width <= 0 || hm.Height <= 0)
	{
		recalculateMeshBox(mesh);
		return mesh;
	}
	// Texture pixels per heightmap pixel, used to cut out each block's part of the texture.
	const f32 rw = static_cast<f32>(tx.Width) / static_cast<f32>(hm.Width);
	const f32 rh = static_cast<f32>(tx.Height) / static_cast<f32>(hm.Height);
	// Grey 255 maps to maxHeight. Grey is the integer mean of red, green and blue.
	const f32 k = maxHeight / 255.0f;

	// A block side under the step's minimum would never advance; one over 256 would overflow
	// 16-bit indices.
	const s32 least = debugBorders ? 1 : 2;
	const s32 blockW = clampBlockSide(defaultVertexBlockSize.Width, least);
	const s32 blockH = clampBlockSide(defaultVertexBlockSize.Height, least);
	// Without debug borders, blocks advance one less than their side, so neighbours share a row or
	// column of vertices and meet without a gap. With debug borders they abut and leave an
	// untriangulated gap. For example, width 128 with side 64 starts blocks at 0, 63 and 126, the
	// last being 2 wide.
	const s32 stepX = debugBorders ? blockW : blockW - 1;
	const s32 stepY = debugBorders ? blockH : blockH - 1;
	const video::SColor white(255, 255, 255, 255);

	for (s32 y = 0; y < hm.Height; y += stepY)
		for (s32 x = 0; x < hm.Width; x += stepX)
		{
			// Edge blocks shrink to what is left. A block only one vertex wide or tall gets
			// vertices but no triangles.
			const s32 w = core::min_(blockW, hm.Width - x);
			const s32 h = core::min_(blockH, hm.Height - y);
			SMeshBuffer* buffer = new SMeshBuffer();
			buffer->setHardwareMappingHint(EHM_STATIC, EBT_VERTEX_AND_INDEX);
			buffer->Vertices.reallocate(static_cast<u32>(w * h));
			for (s32 j = 0; j < h; ++j)
				for (s32 i = 0; i < w; ++i)
				{
					const video::SColor p = heightmap->getPixel(static_cast<u32>(x + i), static_cast<u32>(y + j));
					const s32 grey = (static_cast<s32>(p.getRed()) + static_cast<s32>(p.getGreen()) +
									  static_cast<s32>(p.getBlue())) /
									 3;
					const core::vector3df pos(static_cast<f32>(x + i) * stretchSize.Width,
											  static_cast<f32>(grey) * k,
											  static_cast<f32>(y + j) * stretchSize.Height);
					// Texture coordinates span the block's own texture at texel centres; for
					// example, w = 4 gives u from 0.125 to 0.875.
					const core::vector2df uv((static_cast<f32>(i) + 0.5f) / static_cast<f32>(w),
											 (static_cast<f32>(j) + 0.5f) / static_cast<f32>(h));
					buffer->Vertices.push_back(video::S3DVertex(pos, core::vector3df(0, 0, 0), white, uv));
				}
			for (s32 j = 0; j + 1 < h; ++j)
				for (s32 i = 0; i + 1 < w; ++i)
				{
					const s32 c = j * w + i;
					// The grid here is row-major (j · w + i), unlike the column-major hill plane.
					const s32 tri[6] = {c, c + w, c + 1, c + 1, c + w, c + 1 + w};
					for (s32 t : tri)
						buffer->Indices.push_back(static_cast<u16>(t));
				}
			setFaceNormals(buffer);

			if (buffer->Vertices.size())
			{
				// Block origin and size in texture pixels, floored; a size that floors to 0 makes
				// no texture.
				const core::position2d<s32> origin(static_cast<s32>(std::floor(static_cast<f32>(x) * rw)),
												   static_cast<s32>(std::floor(static_cast<f32>(y) * rh)));
				const core::dimension2d<s32> size(static_cast<s32>(std::floor(static_cast<f32>(w) * rw)),
												  static_cast<s32>(std::floor(static_cast<f32>(h) * rh)));
				c8 name[64];
				std::snprintf(name, sizeof(name), "terrain%u_%u", seconds, mesh->getMeshBufferCount());
				video::ITexture* blockTexture = nullptr;
				if (driver && size.Width > 0 && size.Height > 0)
				{
					video::IImage* cut = new video::CImage(texture, origin, size);
					blockTexture = driver->addTexture(name, cut);
					cut->drop();
				}
				if (blockTexture)
				{
					buffer->Material.setTexture(0, blockTexture);
					c8 line[128];
					std::snprintf(line, sizeof(line), "Generated terrain texture (%dx%d): %s",
								  blockTexture->getSize().Width, blockTexture->getSize().Height, name);
					os::Printer::log(line, ELL_INFORMATION);
				}
				else
				{
					// On failure the buffer stays untextured but is still added to the mesh.
					os::Printer::log("Could not create terrain texture.", name, ELL_ERROR);
				}
			}
			buffer->recalculateBoundingBox();
			mesh->addMeshBuffer(buffer);
			buffer->drop();
		}
	recalculateMeshBox(mesh);
	return mesh;
}

} // namespace scene
} // namespace zad
