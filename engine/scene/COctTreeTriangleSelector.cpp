/*
 * Builds an octree over the mesh triangles that the base selector collected, and answers box and
 * segment queries from it. The constructor copies every triangle into the root, and
 * constructOctTree pushes each one down to the smallest octant that wholly contains it. Queries
 * map the caller's box or segment into mesh space, walk the tree from Root, and write through the
 * output matrix. runQuery sets up the shared SQuery record, whose Written count is the only state
 * shared by the recursive walks and copyTriangle.
 */
#include "COctTreeTriangleSelector.h"

#include <cstdio>

#include "ISceneNode.h"
#include "SceneCollisionMath.h"
#include "os.h"

namespace zad
{
namespace scene
{

namespace
{
//! Halving stops making progress once the box is as small as the float spacing of its
//! coordinates; past this depth a node stays a leaf so that no input can exhaust the stack.
const u32 kMaxOctTreeDepth = 48;

// True only when all three corners lie in the box, so a triangle crossing an octant border fits no
// child.
bool isInside(const core::triangle3df& t, const core::aabbox3df& box)
{
	return box.isPointInside(t.pointA) && box.isPointInside(t.pointB) && box.isPointInside(t.pointC);
}

core::aabbox3df spannedBox(const core::vector3df& a, const core::vector3df& b)
{
	core::aabbox3df box(a);
	box.addInternalPoint(b);
	return box;
}
} // namespace

COctTreeTriangleSelector::SOctTreeNode::SOctTreeNode()
{
	for (u32 i = 0; i < 8; ++i)
		Child[i] = nullptr;
}

COctTreeTriangleSelector::SOctTreeNode::~SOctTreeNode()
{
	for (u32 i = 0; i < 8; ++i)
		delete Child[i];
}

COctTreeTriangleSelector::COctTreeTriangleSelector(const IMesh* mesh, const ISceneNode* node, s32 minimalPolysPerNode)
	: CTriangleSelector(mesh, node), Root(nullptr), NodeCount(0), MinimalPolysPerNode(minimalPolysPerNode)
{
	// An empty mesh leaves Root null, which every query treats as no triangles.
	if (Triangles.empty())
		return;
	const u32 start = os::Timer::getRealTime();
	Root = new SOctTreeNode();
	Root->Triangles = Triangles;
	constructOctTree(Root, 0);
	c8 text[160];
	snprintf(text, sizeof(text), "Needed %ums to create OctTreeTriangleSelector.(%d nodes, %u polys)",
			 os::Timer::getRealTime() - start, NodeCount, Triangles.size());
	os::Printer::log(text, ELL_INFORMATION);
}

COctTreeTriangleSelector::~COctTreeTriangleSelector() { delete Root; }

void COctTreeTriangleSelector::constructOctTree(SOctTreeNode* node, u32 depth)
{
	++NodeCount;
	const core::array<core::triangle3df>& own = node->Triangles;
	// Needs at least one triangle: the root is built only for a non-empty mesh, and a child is
	// recursed into only when it received triangles.
	node->Box.reset(own[0].pointA);
	for (u32 i = 0; i < own.size(); ++i)
	{
		node->Box.addInternalPoint(own[i].pointA);
		node->Box.addInternalPoint(own[i].pointB);
		node->Box.addInternalPoint(own[i].pointC);
	}
	// Leaves are nodes whose box isEmpty reports true, nodes at or below the threshold, and nodes
	// at the depth cap.
	if (node->Box.isEmpty() || static_cast<s32>(own.size()) <= MinimalPolysPerNode || depth >= kMaxOctTreeDepth)
		return;

	const core::vector3df middle = node->Box.getCenter();
	core::vector3df corners[8];
	getBoxCornersInOctreeOrder(node->Box, corners);
	for (u32 k = 0; k < 8; ++k)
	{
		const core::aabbox3df childBox = spannedBox(middle, corners[k]);
		SOctTreeNode* child = new SOctTreeNode();
		core::array<core::triangle3df> kept;
		// Each octant takes the fitting triangles from what the earlier octants left, so a
		// triangle on a shared face goes to the first octant in corner order; the rest stay at
		// this node.
		for (u32 i = 0; i < node->Triangles.size(); ++i)
		{
			const core::triangle3df& t = node->Triangles[i];
			if (isInside(t, childBox))
				child->Triangles.push_back(t);
			else
				kept.push_back(t);
		}
		node->Triangles = kept;
		if (child->Triangles.empty())
		{
			delete child;
			continue;
		}
		node->Child[k] = child;
		constructOctTree(child, depth + 1);
	}
}

core::matrix4 COctTreeTriangleSelector::getWorldToMeshMatrix() const
{
	if (!SceneNode)
		return core::matrix4();
	core::matrix4 m = SceneNode->getAbsoluteTransformation();
	if (!m.getDefinitelyIdentityMatrix())
	{
		core::matrix4 inverse;
		// A singular node matrix is used as it is.
		if (m.getInverse(inverse))
			m = inverse;
	}
	return m;
}

void COctTreeTriangleSelector::copyTriangle(SQuery& query, const core::triangle3df& source) const
{
	transformTriangle(query.Output, source, query.Out[query.Written++]);
}

template <class Search>
void COctTreeTriangleSelector::runQuery(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
										const core::matrix4* transform, const Search& search) const
{
	outTriangleCount = 0;
	if (!Root || !triangles || arraySize <= 0)
		return;
	// Queries are answered in mesh space, because the node boxes are built from untransformed
	// triangles.
	const core::matrix4 toMesh = getWorldToMeshMatrix();
	SQuery query = {triangles, arraySize, 0, makeSelectorOutputMatrix(transform, getNodeTransformation())};
	search(toMesh, query);
	outTriangleCount = query.Written;
}

u32 COctTreeTriangleSelector::roomFor(const SQuery& query, u32 n)
{
	// Never negative: both walks return before copying once Written reaches ArraySize.
	const u32 room = static_cast<u32>(query.ArraySize - query.Written);
	return n > room ? room : n;
}

void COctTreeTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
											const core::aabbox3df& box, const core::matrix4* transform) const
{
	// A world box turned by the inverse matrix is no longer axis-aligned, so the query uses the
	// axis-aligned box around its eight transformed corners, which can only be larger.
	runQuery(triangles, arraySize, outTriangleCount, transform, [&](const core::matrix4& toMesh, SQuery& query) {
		core::vector3df corners[8];
		getBoxCornersInOctreeOrder(box, corners);
		core::vector3df p;
		toMesh.transformVect(p, corners[0]);
		core::aabbox3df localBox(p);
		for (u32 i = 1; i < 8; ++i)
		{
			toMesh.transformVect(p, corners[i]);
			localBox.addInternalPoint(p);
		}
		getTrianglesFromOctTree(Root, query, localBox);
	});
}

void COctTreeTriangleSelector::getTrianglesFromOctTree(const SOctTreeNode* node, SQuery& query,
													   const core::aabbox3df& box) const
{
	if (!node->Box.intersectsWithBox(box) || query.Written >= query.ArraySize)
		return;
	// Node triangles are copied untested; when the output fills mid-node the rest are dropped, and
	// the child calls return at the full check.
	const u32 n = roomFor(query, node->Triangles.size());
	for (u32 i = 0; i < n; ++i)
		copyTriangle(query, node->Triangles[i]);
	for (u32 k = 0; k < 8; ++k)
		if (node->Child[k])
			getTrianglesFromOctTree(node->Child[k], query, box);
}

void COctTreeTriangleSelector::getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
											const core::line3df& line, const core::matrix4* transform) const
{
	runQuery(triangles, arraySize, outTriangleCount, transform, [&](const core::matrix4& toMesh, SQuery& query) {
		core::line3df local;
		toMesh.transformVect(local.start, line.start);
		toMesh.transformVect(local.end, line.end);
		getTrianglesFromOctTree(Root, query, local, spannedBox(local.start, local.end));
	});
}

void COctTreeTriangleSelector::getTrianglesFromOctTree(const SOctTreeNode* node, SQuery& query,
													   const core::line3df& line, const core::aabbox3df& lineBox) const
{
	// The cheap full and box checks come before the exact segment test.
	if (query.Written >= query.ArraySize || !node->Box.intersectsWithBox(lineBox) ||
		!boxMeetsSegment(node->Box, line.start, line.end))
		return;
	const u32 n = roomFor(query, node->Triangles.size());
	for (u32 i = 0; i < n; ++i)
	{
		const core::triangle3df& t = node->Triangles[i];
		// Triangles are filtered only against the segment's bounding box, so some that the segment
		// misses are still returned.
		if (!t.isTotalOutsideBox(lineBox))
			copyTriangle(query, t);
	}
	for (u32 k = 0; k < 8; ++k)
		if (node->Child[k])
			getTrianglesFromOctTree(node->Child[k], query, line, lineBox);
}

} // namespace scene
} // namespace zad
