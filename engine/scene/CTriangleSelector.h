#pragma once
// The mesh selector: a copy of a mesh's triangles in the node's space, handed out through the
// node's current transformation. The bounding-box selector reuses it with the 12 faces of the
// node's box.
#include "ITriangleSelector.h"
#include "zadArray.h"

namespace zad
{
namespace scene
{
class IMesh;
class IMeshBuffer;
class ISceneNode;

class CTriangleSelector : public ITriangleSelector
{
public:
	//! No triangles; the node is borrowed.
	explicit CTriangleSelector(const ISceneNode* node);
	//! The mesh's triangles; each stored triangle reverses its buffer's index order.
	CTriangleSelector(const IMesh* mesh, const ISceneNode* node);

	s32 getTriangleCount() const override;
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
					  const core::matrix4* transform = nullptr) const override;
	//! The box is not looked at: the answer is every triangle.
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount, const core::aabbox3df& box,
					  const core::matrix4* transform = nullptr) const override;
	//! The segment is not looked at: the answer is every triangle.
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount, const core::line3df& line,
					  const core::matrix4* transform = nullptr) const override;

protected:
	void appendMeshTriangles(const IMesh* mesh);
	void appendBufferTriangles(const IMeshBuffer* buffer);
	//! The node's absolute matrix, or null without a node.
	const core::matrix4* getNodeTransformation() const;
	void writeTransformed(const core::array<core::triangle3df>& source, core::triangle3df* out, s32 arraySize,
						  s32& outTriangleCount, const core::matrix4* transform) const;

	const ISceneNode* SceneNode;
	core::array<core::triangle3df> Triangles;
};

//! The 12 triangles of the node's current bounding box, rebuilt at every query.
class CTriangleBBSelector : public CTriangleSelector
{
public:
	explicit CTriangleBBSelector(const ISceneNode* node);

	s32 getTriangleCount() const override { return 12; }
	//! Without a node nothing is written and the count is 0.
	void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
					  const core::matrix4* transform = nullptr) const override;
	using CTriangleSelector::getTriangles;

private:
	//! Queries are const, but the faces follow the box: one query at a time per selector.
	mutable core::array<core::triangle3df> Faces;
};

} // namespace scene
} // namespace zad
