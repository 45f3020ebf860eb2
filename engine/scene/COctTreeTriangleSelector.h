#pragma once
// The mesh selector with an octree over its triangles: box and segment queries return only the
// triangles of the tree nodes near the box or the segment. Built once, for the game's floors.
#include "CTriangleSelector.h"

namespace zad
{
namespace scene
{

class COctTreeTriangleSelector : public CTriangleSelector
{
public:
	//! A node is split only while it holds more than minimalPolysPerNode triangles.
	COctTreeTriangleSelector(const IMesh* mesh, const ISceneNode* node, s32 minimalPolysPerNode);
	~COctTreeTriangleSelector() override;

	//! Every triangle of every tree node whose box touches the box (single triangles untested).
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount, const core::aabbox3df& box,
					  const core::matrix4* transform = nullptr) const override;
	//! The triangles of the tree nodes the segment crosses, less those wholly beside its box.
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount, const core::line3df& line,
					  const core::matrix4* transform = nullptr) const override;
	using CTriangleSelector::getTriangles;

	s32 getNodeCount() const { return NodeCount; }

	struct SOctTreeNode
	{
		SOctTreeNode();
		~SOctTreeNode();

		//! Triangles that lie in no single child, in the mesh's space.
		core::array<core::triangle3df> Triangles;
		SOctTreeNode* Child[8];
		//! Bounds of every triangle the node held when built (its own and its descendants').
		core::aabbox3df Box;
	};

	const SOctTreeNode* getRoot() const { return Root; }

private:
	void constructOctTree(SOctTreeNode* node, u32 depth);
	//! Query spaces: the inverse of the node's matrix (mesh space) and the output matrix.
	core::matrix4 getWorldToMeshMatrix() const;

	struct SQuery
	{
		core::triangle3df* Out;
		s32 ArraySize;
		s32 Written;
		core::matrix4 Output;
	};
	//! Appends one triangle through the output matrix.
	void copyTriangle(SQuery& query, const core::triangle3df& source) const;
	//! The common frame of both queries: nothing for an empty tree or output, otherwise
	//! search(worldToMesh, query) fills the output and outTriangleCount receives the count.
	template <class Search>
	void runQuery(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount, const core::matrix4* transform,
				  const Search& search) const;
	//! How many of n triangles still fit in the output.
	static u32 roomFor(const SQuery& query, u32 n);
	void getTrianglesFromOctTree(const SOctTreeNode* node, SQuery& query, const core::aabbox3df& box) const;
	void getTrianglesFromOctTree(const SOctTreeNode* node, SQuery& query, const core::line3df& line,
								 const core::aabbox3df& lineBox) const;

	SOctTreeNode* Root;
	s32 NodeCount;
	s32 MinimalPolysPerNode;
};

} // namespace scene
} // namespace zad
