/*
 * The constructor copies each chunk's valid triangles into one index list per chunk and hands them
 * to the root node, which builds the tree recursively: each node moves the triangles lying wholly
 * in one of its eight octants down to a new child and keeps the rest. Each node owns its index
 * lists and children. calculateVisibleIndices then clears and refills one output buffer per input
 * chunk by walking the nodes the frustum may touch, and getIndices exposes those buffers until the
 * next call.
 */
#pragma once
// The triangles of a static mesh sorted into an octree of 16-bit index chunks, so that the
// triangles near a view frustum are gathered by copying whole index runs. Instantiated for the
// three fixed vertex formats; only the position (the first three floats) of a vertex is read.
#include <cstring>

#include "SViewVolume.h"
#include "aabbox3d.h"
#include "os.h"
#include "zadArray.h"

namespace zad
{

// T must have a Pos member holding the vertex position.
template <class T>
class OctTree
{
public:
	struct SMeshChunk
	{
		SMeshChunk() : MaterialId(0)
		{
			Vertices.setAllocationGranularity(1);
			Indices.setAllocationGranularity(1);
		}

		core::array<T> Vertices;
		core::array<u16> Indices;
		s32 MaterialId;
	};

	// Every node holds one of these per input chunk, at the same position, so entry i always
	// refers to the vertices of chunk i.
	struct SIndexChunk
	{
		SIndexChunk() : MaterialId(0) {}

		core::array<u16> Indices;
		s32 MaterialId;
	};

	// Output for one chunk: Capacity is the chunk's input index count and Count the indices
	// written in the last pass.
	struct SVisibleIndices
	{
		u16* Indices;
		s32 Count;
		s32 Capacity;
	};

	class OctTreeNode
	{
	public:
		// Depth is the parent's plus one, so the root, made with 0, has depth 1; nodeCount is the
		// tree's counter, raised once per node made.
		OctTreeNode(u32& nodeCount, u32 parentDepth, const core::array<SMeshChunk>& allmeshdata,
					core::array<SIndexChunk>* indices, s32 minimalPolysPerNode)
			: IndexChunks(nullptr), Depth(parentDepth + 1)
		{
			++nodeCount;
			for (u32 i = 0; i < 8; ++i)
				Children[i] = nullptr;
			build(nodeCount, allmeshdata, indices, minimalPolysPerNode);
		}

		~OctTreeNode()
		{
			delete IndexChunks;
			for (u32 i = 0; i < 8; ++i)
				delete Children[i];
		}

		OctTreeNode(const OctTreeNode&) = delete;
		OctTreeNode& operator=(const OctTreeNode&) = delete;

		void getVisibleIndices(const scene::SViewVolume& frustum, SVisibleIndices* visible) const
		{
			core::vector3df corners[8];
			getCorners(Box, corners);
			// A node whose eight corners all lie in front of one plane is outside the frustum.
			for (u32 p = 0; p < scene::SViewVolume::VF_PLANE_COUNT; ++p)
			{
				bool allOutside = true;
				for (u32 k = 0; k < 8 && allOutside; ++k)
					allOutside = frustum.planes[p].getDistanceTo(corners[k]) > 0.000001f;
				if (allOutside)
					return;
			}
			if (IndexChunks)
			{
				for (u32 i = 0; i < IndexChunks->size(); ++i)
				{
					const core::array<u16>& list = (*IndexChunks)[i].Indices;
					if (list.empty())
						continue;
					// Appending needs no capacity check: each kept triangle sits in exactly one
					// node, so the total copied for chunk i never exceeds its input count.
					SVisibleIndices& out = visible[i];
					memcpy(out.Indices + out.Count, list.const_pointer(), list.size() * sizeof(u16));
					out.Count += static_cast<s32>(list.size());
				}
			}
			// Children lie inside this box, so they are reached only when this node was not
			// culled.
			for (u32 k = 0; k < 8; ++k)
				if (Children[k])
					Children[k]->getVisibleIndices(frustum, visible);
		}

		void getBoundingBoxes(const core::aabbox3df& box, core::array<const core::aabbox3df*>& outBoxes) const
		{
			// Boxes that do not overlap the query end the descent; touching faces count as
			// overlapping.
			if (Box.MinEdge.X > box.MaxEdge.X || Box.MinEdge.Y > box.MaxEdge.Y || Box.MinEdge.Z > box.MaxEdge.Z ||
				Box.MaxEdge.X < box.MinEdge.X || Box.MaxEdge.Y < box.MinEdge.Y || Box.MaxEdge.Z < box.MinEdge.Z)
				return;
			// The pointers stay valid while the tree lives.
			outBoxes.push_back(&Box);
			for (u32 k = 0; k < 8; ++k)
				if (Children[k])
					Children[k]->getBoundingBoxes(box, outBoxes);
		}

		const core::aabbox3df& getBox() const { return Box; }
		const core::array<SIndexChunk>* getIndexChunks() const { return IndexChunks; }
		const OctTreeNode* getChild(u32 k) const { return k < 8 ? Children[k] : nullptr; }
		u32 getDepth() const { return Depth; }

		//! Corner k: bit 2 selects the maximum x, bit 0 the maximum y, bit 1 the maximum z.
		static void getCorners(const core::aabbox3df& box, core::vector3df* corners)
		{
			// diag is minus half the extent; e.g. for (0,0,0)-(2,4,6), diag = (-1,-2,-3) and
			// corner 5 is (2,4,0).
			const core::vector3df middle = box.getCenter();
			const core::vector3df diag = middle - box.MaxEdge;
			for (u32 k = 0; k < 8; ++k)
				corners[k].set((k & 4) ? middle.X - diag.X : middle.X + diag.X,
							   (k & 1) ? middle.Y - diag.Y : middle.Y + diag.Y,
							   (k & 2) ? middle.Z - diag.Z : middle.Z + diag.Z);
		}

	private:
		static const core::vector3df& positionOf(const SMeshChunk& chunk, u16 index)
		{
			return chunk.Vertices[index].Pos;
		}

		void build(u32& nodeCount, const core::array<SMeshChunk>& allmeshdata, core::array<SIndexChunk>* indices,
				   s32 minimalPolysPerNode)
		{
			// The box is seeded from the first triangle of the first non-empty chunk; with no
			// triangles at all the list is freed and IndexChunks stays null, which only the root
			// can meet since children are made only with triangles.
			u32 first = 0;
			while (first < indices->size() && (*indices)[first].Indices.empty())
				++first;
			if (first == indices->size())
			{
				delete indices;
				return;
			}
			Box.reset(positionOf(allmeshdata[first], (*indices)[first].Indices[0]));
			// This counts indices, not triangles: under the default 128 a node with 129 indices,
			// 43 triangles, is split.
			s64 totalIndices = 0;
			for (u32 i = 0; i < indices->size(); ++i)
			{
				const core::array<u16>& list = (*indices)[i].Indices;
				totalIndices += list.size();
				for (u32 j = 0; j < list.size(); ++j)
					Box.addInternalPoint(positionOf(allmeshdata[i], list[j]));
			}

			const core::vector3df extent = Box.MaxEdge - Box.MinEdge;
			// Every triangle at one point cannot be divided among octants.
			const bool emptyBox = extent.X <= 0.000001f && extent.Y <= 0.000001f && extent.Z <= 0.000001f;
			if (static_cast<s64>(minimalPolysPerNode) < totalIndices && !emptyBox && Depth < k_maxDepth)
				splitIntoChildren(nodeCount, allmeshdata, *indices, minimalPolysPerNode);
			// Set after the split, which has already moved the children's triangles out of these
			// lists.
			IndexChunks = indices;
		}

		// Each corner's child takes the triangles wholly inside its box, in corner order, so a
		// triangle on a dividing plane goes to the lowest-numbered child holding it.
		void splitIntoChildren(u32& nodeCount, const core::array<SMeshChunk>& allmeshdata,
							   core::array<SIndexChunk>& indices, s32 minimalPolysPerNode)
		{
			core::vector3df corners[8];
			getCorners(Box, corners);
			const core::vector3df middle = Box.getCenter();
			core::array<u16> keep;
			for (u32 k = 0; k < 8; ++k)
			{
				// The box spanned by the centre and corner k is octant k.
				core::aabbox3df childBox(middle);
				childBox.addInternalPoint(corners[k]);
				// Where the floats cannot halve the box any more, its triangles stay here.
				if (childBox.MinEdge == Box.MinEdge && childBox.MaxEdge == Box.MaxEdge)
					continue;
				// Owned by the child made from it, or freed when no triangle falls inside.
				core::array<SIndexChunk>* childIndices = new core::array<SIndexChunk>();
				childIndices->setAllocationGranularity(1);
				childIndices->reallocate(allmeshdata.size());
				bool found = false;
				for (u32 i = 0; i < allmeshdata.size(); ++i)
				{
					childIndices->push_back(SIndexChunk());
					SIndexChunk& target = childIndices->getLast();
					target.MaterialId = allmeshdata[i].MaterialId;
					core::array<u16>& list = indices[i].Indices;
					// keep collects what stays, and replaces the list so that later octants only
					// test the remaining triangles.
					keep.set_used(0);
					for (u32 t = 0; t + 2 < list.size(); t += 3)
					{
						const u16 a = list[t], b = list[t + 1], c = list[t + 2];
						if (inside(childBox, positionOf(allmeshdata[i], a)) &&
							inside(childBox, positionOf(allmeshdata[i], b)) &&
							inside(childBox, positionOf(allmeshdata[i], c)))
						{
							target.Indices.push_back(a);
							target.Indices.push_back(b);
							target.Indices.push_back(c);
							found = true;
						}
						else
						{
							keep.push_back(a);
							keep.push_back(b);
							keep.push_back(c);
						}
					}
					list = keep;
				}
				if (found)
					Children[k] = new OctTreeNode(nodeCount, Depth, allmeshdata, childIndices, minimalPolysPerNode);
				else
					delete childIndices;
			}
		}

		// Bounds are inclusive, so a vertex on a dividing plane is inside both octants it touches.
		static bool inside(const core::aabbox3df& box, const core::vector3df& p)
		{
			return p.X >= box.MinEdge.X && p.X <= box.MaxEdge.X && p.Y >= box.MinEdge.Y && p.Y <= box.MaxEdge.Y &&
				   p.Z >= box.MinEdge.Z && p.Z <= box.MaxEdge.Z;
		}

		//! Deeper nodes are not split: a bound on the recursion whatever the coordinates.
		static const u32 k_maxDepth = 64;

		core::aabbox3df Box;
		// Null only for a root without triangles.
		core::array<SIndexChunk>* IndexChunks;
		// Null where no child was made: the node was not split, the octant got no triangle or
		// could not be halved.
		OctTreeNode* Children[8];
		u32 Depth;
	};

	//! Builds the tree; the chunks are read only here. Triangles naming a vertex past their
	//! chunk's vertex count, and a trailing part of a triangle, are left out with a log line.
	OctTree(const core::array<SMeshChunk>& meshes, s32 minimalPolysPerNode = 128)
		: Root(nullptr), VisibleIndices(nullptr), VisibleIndexCount(meshes.size()), NodeCount(0)
	{
		// One output buffer per input chunk, sized to that chunk's index count.
		VisibleIndices = new SVisibleIndices[VisibleIndexCount];
		core::array<SIndexChunk>* indexChunks = new core::array<SIndexChunk>();
		indexChunks->setAllocationGranularity(1);
		indexChunks->reallocate(meshes.size());
		u32 refused = 0;
		for (u32 i = 0; i < meshes.size(); ++i)
		{
			const SMeshChunk& chunk = meshes[i];
			VisibleIndices[i].Count = 0;
			VisibleIndices[i].Capacity = static_cast<s32>(chunk.Indices.size());
			VisibleIndices[i].Indices = new u16[chunk.Indices.size() ? chunk.Indices.size() : 1];
			indexChunks->push_back(SIndexChunk());
			SIndexChunk& target = indexChunks->getLast();
			target.MaterialId = chunk.MaterialId;
			target.Indices.reallocate(chunk.Indices.size());
			const u32 vertexCount = chunk.Vertices.size();
			for (u32 t = 0; t < chunk.Indices.size(); t += 3)
			{
				// E.g. 7 indices: triangles at 0 and 3 are kept, the lone index at 6 is refused.
				if (t + 2 >= chunk.Indices.size() || chunk.Indices[t] >= vertexCount ||
					chunk.Indices[t + 1] >= vertexCount || chunk.Indices[t + 2] >= vertexCount)
				{
					++refused;
					continue;
				}
				target.Indices.push_back(chunk.Indices[t]);
				target.Indices.push_back(chunk.Indices[t + 1]);
				target.Indices.push_back(chunk.Indices[t + 2]);
			}
		}
		if (refused)
			os::Printer::log("OctTree: left out triangles with indices past their vertices", ELL_WARNING);
		// The root takes ownership of indexChunks.
		Root = new OctTreeNode(NodeCount, 0, meshes, indexChunks, minimalPolysPerNode);
	}

	~OctTree()
	{
		for (u32 i = 0; i < VisibleIndexCount; ++i)
			delete[] VisibleIndices[i].Indices;
		delete[] VisibleIndices;
		delete Root;
	}

	OctTree(const OctTree&) = delete;
	OctTree& operator=(const OctTree&) = delete;

	// Counts are reset first, since node visits only append.
	void calculateVisibleIndices(const scene::SViewVolume& frustum)
	{
		for (u32 i = 0; i < VisibleIndexCount; ++i)
			VisibleIndices[i].Count = 0;
		Root->getVisibleIndices(frustum, VisibleIndices);
	}

	void getBoundingBoxes(const core::aabbox3df& box, core::array<const core::aabbox3df*>& outBoxes) const
	{
		Root->getBoundingBoxes(box, outBoxes);
	}

	const SVisibleIndices* getIndices() const { return VisibleIndices; }
	u32 getIndexCount() const { return VisibleIndexCount; }
	u32 getNodeCount() const { return NodeCount; }
	const OctTreeNode* getRoot() const { return Root; }

private:
	OctTreeNode* Root;
	SVisibleIndices* VisibleIndices;
	u32 VisibleIndexCount;
	u32 NodeCount;
};

} // namespace zad
