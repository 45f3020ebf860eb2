#pragma once
// Meshes, nodes and an independent segment-triangle reference for the selector and collision
// tests.
#include <cmath>
#include <random>
#include <vector>

#include "CEmptySceneNode.h"
#include "CMeshBuffer.h"
#include "SMesh.h"

namespace selectortest
{
using namespace zad;

//! A mesh of one standard buffer; the caller drops it.
inline scene::SMesh* makeMesh(const std::vector<core::vector3df>& positions, const std::vector<u16>& indices)
{
	scene::SMeshBuffer* buffer = new scene::SMeshBuffer();
	for (const core::vector3df& p : positions)
		buffer->Vertices.push_back(video::S3DVertex(p, core::vector3df(0, 0, 1), video::SColor(0xFFFFFFFF),
													core::vector2df(0, 0)));
	for (u16 i : indices)
		buffer->Indices.push_back(i);
	buffer->recalculateBoundingBox();
	scene::SMesh* mesh = new scene::SMesh();
	mesh->addMeshBuffer(buffer);
	buffer->drop();
	return mesh;
}

//! Triangles listed corner by corner (three positions each, in index order).
inline scene::SMesh* makeTriangleSoup(const std::vector<core::triangle3df>& triangles)
{
	std::vector<core::vector3df> positions;
	std::vector<u16> indices;
	for (const core::triangle3df& t : triangles)
	{
		for (const core::vector3df* p : {&t.pointA, &t.pointB, &t.pointC})
		{
			indices.push_back(static_cast<u16>(positions.size()));
			positions.push_back(*p);
		}
	}
	return makeMesh(positions, indices);
}

//! A flat square floor at height z in the x-y plane, cells x cells, facing +z.
inline scene::SMesh* makeFloor(f32 minXY, f32 maxXY, f32 z, u32 cells)
{
	std::vector<core::vector3df> positions;
	std::vector<u16> indices;
	const f32 step = (maxXY - minXY) / static_cast<f32>(cells);
	for (u32 j = 0; j <= cells; ++j)
		for (u32 i = 0; i <= cells; ++i)
			positions.push_back(core::vector3df(minXY + step * i, minXY + step * j, z));
	const u32 row = cells + 1;
	for (u32 j = 0; j < cells; ++j)
		for (u32 i = 0; i < cells; ++i)
		{
			const u16 a = static_cast<u16>(j * row + i);
			const u16 b = static_cast<u16>(a + 1);
			const u16 c = static_cast<u16>(a + row);
			const u16 d = static_cast<u16>(c + 1);
			// Counter-clockwise seen from above: (p1 - p0) x (p2 - p0) points up.
			for (u16 k : {a, b, d, a, d, c})
				indices.push_back(k);
		}
	return makeMesh(positions, indices);
}

inline std::vector<core::triangle3df> randomTriangles(std::mt19937& rng, u32 count, f32 extent, f32 size)
{
	std::uniform_real_distribution<f32> where(-extent, extent);
	std::uniform_real_distribution<f32> offset(-size, size);
	std::vector<core::triangle3df> out;
	for (u32 i = 0; i < count; ++i)
	{
		const core::vector3df c(where(rng), where(rng), where(rng));
		out.push_back(core::triangle3df(c + core::vector3df(offset(rng), offset(rng), offset(rng)),
										c + core::vector3df(offset(rng), offset(rng), offset(rng)),
										c + core::vector3df(offset(rng), offset(rng), offset(rng))));
	}
	return out;
}

//! Segment-triangle intersection by the barycentric (Moller-Trumbore) method in double
//! precision: the distance from the start, or a negative value when the open segment misses.
inline double referenceHitDistance(const core::line3df& line, const core::triangle3df& t)
{
	const double ox = line.start.X, oy = line.start.Y, oz = line.start.Z;
	const double lx = line.end.X - ox, ly = line.end.Y - oy, lz = line.end.Z - oz;
	const double length = std::sqrt(lx * lx + ly * ly + lz * lz);
	if (length == 0.0)
		return -1.0;
	const double dx = lx / length, dy = ly / length, dz = lz / length;
	const double e1x = t.pointB.X - t.pointA.X, e1y = t.pointB.Y - t.pointA.Y, e1z = t.pointB.Z - t.pointA.Z;
	const double e2x = t.pointC.X - t.pointA.X, e2y = t.pointC.Y - t.pointA.Y, e2z = t.pointC.Z - t.pointA.Z;
	const double px = dy * e2z - dz * e2y, py = dz * e2x - dx * e2z, pz = dx * e2y - dy * e2x;
	const double det = e1x * px + e1y * py + e1z * pz;
	if (std::fabs(det) < 1e-12)
		return -1.0;
	const double inv = 1.0 / det;
	const double sx = ox - t.pointA.X, sy = oy - t.pointA.Y, sz = oz - t.pointA.Z;
	const double u = (sx * px + sy * py + sz * pz) * inv;
	if (u < 0.0 || u > 1.0)
		return -1.0;
	const double qx = sy * e1z - sz * e1y, qy = sz * e1x - sx * e1z, qz = sx * e1y - sy * e1x;
	const double v = (dx * qx + dy * qy + dz * qz) * inv;
	if (v < 0.0 || u + v > 1.0)
		return -1.0;
	const double d = (e2x * qx + e2y * qy + e2z * qz) * inv;
	if (d <= 0.0 || d >= length)
		return -1.0;
	return d;
}

//! The nearest reference hit over all triangles, or a negative value.
inline double referenceNearest(const core::line3df& line, const std::vector<core::triangle3df>& triangles)
{
	double best = -1.0;
	for (const core::triangle3df& t : triangles)
	{
		const double d = referenceHitDistance(line, t);
		if (d >= 0.0 && (best < 0.0 || d < best))
			best = d;
	}
	return best;
}

//! A detached node at a position, with its absolute matrix up to date; the caller drops it.
inline scene::CEmptySceneNode* makeNode(const core::vector3df& position,
										const core::quaternion& rotation = core::quaternion(0, 0, 0, 1),
										const core::vector3df& scale = core::vector3df(1, 1, 1))
{
	scene::CEmptySceneNode* node = new scene::CEmptySceneNode(-1);
	node->setPosition(position);
	node->setRotation(rotation);
	node->setScale(scale);
	node->updateAbsolutePosition(false);
	return node;
}

//! All triangles of a selector, in the order it hands them out.
template <class Selector>
std::vector<core::triangle3df> allTriangles(const Selector& selector)
{
	std::vector<core::triangle3df> out(static_cast<size_t>(selector.getTriangleCount()) + 1);
	s32 count = -1;
	selector.getTriangles(out.data(), static_cast<s32>(out.size()), count);
	out.resize(static_cast<size_t>(count < 0 ? 0 : count));
	return out;
}

inline bool sameTriangle(const core::triangle3df& a, const core::triangle3df& b, f32 tolerance = 0.0001f)
{
	return a.pointA.equals(b.pointA, tolerance) && a.pointB.equals(b.pointB, tolerance) &&
		   a.pointC.equals(b.pointC, tolerance);
}

} // namespace selectortest
