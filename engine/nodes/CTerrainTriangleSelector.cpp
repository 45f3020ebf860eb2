/*
 * Builds one triangle record per terrain patch and answers queries from those records alone.
 * setTriangleData reads each patch's indices from the node and copies the addressed vertex
 * positions into triangles. The three getTriangles overloads all go through collect, which walks
 * the records in row order, tests each patch's box against the query and copies a patch's
 * triangles whole, put through the optional matrix. collect never reads the node, so a change of
 * level or height map is not seen until setTriangleData runs again.
 */
#include "CTerrainTriangleSelector.h"

#include <cmath>

#include "CTerrainSceneNode.h"

namespace zad
{
namespace scene
{

namespace
{
bool boxesOverlap(const core::aabbox3df& a, const core::aabbox3df& b)
{
	// Bounds are inclusive, so boxes that only touch on a face count as overlapping.
	return a.MaxEdge.X >= b.MinEdge.X && a.MinEdge.X <= b.MaxEdge.X && a.MaxEdge.Y >= b.MinEdge.Y &&
		   a.MinEdge.Y <= b.MaxEdge.Y && a.MaxEdge.Z >= b.MinEdge.Z && a.MinEdge.Z <= b.MaxEdge.Z;
}

// Separating-axis test of a segment against a box: the three box axes, then the three cross
// products of the segment's direction with them.
bool segmentCrossesBox(const core::line3df& line, const core::aabbox3df& box)
{
	const core::vector3df middle = (line.start + line.end) * 0.5f;
	core::vector3df d = line.end - line.start;
	const f32 halfLength = d.getLength() * 0.5f;
	// A zero-length segment keeps d at zero, which makes the three cross-product tests pass and
	// leaves a point-in-box test on the box axes.
	if (d.getLength() > 0)
		d.normalize();
	const core::vector3df e = box.getExtent() * 0.5f;
	const core::vector3df t = box.getCenter() - middle;
	// On a box axis the segment reaches halfLength times the matching component of d beyond its
	// middle, so that is added to the box's half extent.
	if (fabsf(t.X) > e.X + halfLength * fabsf(d.X) || fabsf(t.Y) > e.Y + halfLength * fabsf(d.Y) ||
		fabsf(t.Z) > e.Z + halfLength * fabsf(d.Z))
		return false;
	// On axes perpendicular to d the segment projects to a single point, so only the box's
	// projected radius stands on the right.
	if (fabsf(t.Y * d.Z - t.Z * d.Y) > e.Y * fabsf(d.Z) + e.Z * fabsf(d.Y))
		return false;
	if (fabsf(t.Z * d.X - t.X * d.Z) > e.X * fabsf(d.Z) + e.Z * fabsf(d.X))
		return false;
	if (fabsf(t.X * d.Y - t.Y * d.X) > e.X * fabsf(d.Y) + e.Y * fabsf(d.X))
		return false;
	return true;
}
} // namespace

CTerrainTriangleSelector::CTerrainTriangleSelector(ITerrainSceneNode* node, s32 LOD) : SceneNode(node)
{
	setTriangleData(node, LOD);
}

CTerrainTriangleSelector::~CTerrainTriangleSelector() {}

void CTerrainTriangleSelector::setTriangleData(ITerrainSceneNode* node, s32 LOD)
{
	// Cleared first, so a node that is not a terrain, or has no render buffer yet, leaves a
	// selector with no triangles.
	TrianglePatches.TrianglePatchArray.clear();
	TrianglePatches.TotalTriangles = 0;
	TrianglePatches.NumPatches = 0;
	CTerrainSceneNode* terrain = (node && node->getType() == ESNT_TERRAIN) ? static_cast<CTerrainSceneNode*>(node)
																		   : nullptr;
	if (!terrain || !terrain->getRenderBuffer())
		return;
	const s32 n = terrain->getPatchCount();
	TrianglePatches.NumPatches = n * n;
	const IMeshBuffer* render = terrain->getRenderBuffer();
	const video::S3DVertex2TCoords* vertices = static_cast<const video::S3DVertex2TCoords*>(render->getVertices());
	const u32 vertexCount = render->getVertexCount();
	core::array<u32> indices;
	TrianglePatches.TrianglePatchArray.reallocate(static_cast<u32>(n * n));
	for (s32 pr = 0; pr < n; ++pr)
	{
		for (s32 pc = 0; pc < n; ++pc)
		{
			// A record is pushed even for a patch whose index query fails, so record pr * n + pc
			// always belongs to patch (pr, pc) and keeps that patch's box.
			TrianglePatches.TrianglePatchArray.push_back(STerrainPatchTriangles());
			STerrainPatchTriangles& record = TrianglePatches.TrianglePatchArray.getLast();
			record.Box = terrain->getBoundingBox(pr, pc);
			// indices is reused between patches; only the first count entries are read, and a
			// negative count skips the patch.
			const s32 count = terrain->getIndicesForPatch(indices, pr, pc, LOD);
			if (count < 0)
				continue;
			record.Triangles.reallocate(static_cast<u32>(count / 3));
			// Stopping at i + 2 < count drops a trailing incomplete triangle.
			for (s32 i = 0; i + 2 < count; i += 3)
			{
				const u32 a = indices[static_cast<u32>(i)], b = indices[static_cast<u32>(i + 1)],
						  c = indices[static_cast<u32>(i + 2)];
				// A triangle with any index past the vertex count is dropped, so NumTriangles can
				// be below count / 3.
				if (a >= vertexCount || b >= vertexCount || c >= vertexCount)
					continue;
				record.Triangles.push_back(core::triangle3df(vertices[a].Pos, vertices[b].Pos, vertices[c].Pos));
				++record.NumTriangles;
			}
			TrianglePatches.TotalTriangles += static_cast<u32>(record.NumTriangles);
		}
	}
}

void CTerrainTriangleSelector::collect(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
									   E_FILTER filter, const core::aabbox3df* box, const core::line3df* line,
									   const core::matrix4* transform) const
{
	// A negative arraySize makes room negative, and nothing is written.
	const s64 room = core::min_(static_cast<s64>(arraySize), static_cast<s64>(TrianglePatches.TotalTriangles));
	s64 written = 0;
	const core::matrix4 identity;
	const core::matrix4& m = transform ? *transform : identity;
	for (u32 p = 0; p < TrianglePatches.TrianglePatchArray.size(); ++p)
	{
		const STerrainPatchTriangles& record = TrianglePatches.TrianglePatchArray[p];
		// A patch is copied whole or skipped: with room 100 and patches of 60, 60 and 30
		// triangles, the first and third are written, 90 in all.
		if (record.NumTriangles <= 0 || written + record.NumTriangles > room)
			continue;
		// Filtering stops at patch level: every triangle of a patch whose box meets the query is
		// returned, even those outside it, and the query is compared with the stored boxes before
		// any matrix is applied.
		if (filter == EF_BOX && !boxesOverlap(*box, record.Box))
			continue;
		if (filter == EF_LINE && !segmentCrossesBox(*line, record.Box))
			continue;
		for (s32 t = 0; t < record.NumTriangles; ++t)
		{
			core::triangle3df& out = triangles[written++];
			out = record.Triangles[static_cast<u32>(t)];
			// Without a matrix the identity leaves the points unchanged.
			m.transformVect(out.pointA);
			m.transformVect(out.pointB);
			m.transformVect(out.pointC);
		}
	}
	outTriangleCount = static_cast<s32>(written);
}

void CTerrainTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
											const core::matrix4* transform) const
{
	collect(triangles, arraySize, outTriangleCount, EF_ALL, nullptr, nullptr, transform);
}

void CTerrainTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
											const core::aabbox3df& box, const core::matrix4* transform) const
{
	collect(triangles, arraySize, outTriangleCount, EF_BOX, &box, nullptr, transform);
}

void CTerrainTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
											const core::line3df& line, const core::matrix4* transform) const
{
	collect(triangles, arraySize, outTriangleCount, EF_LINE, nullptr, &line, transform);
}

} // namespace scene
} // namespace zad
