#pragma once
// Source of triangles for collision and picking, handed out in world space (or further through a
// caller's transform). A box or segment query may return more than what meets the box or the
// segment: callers test every returned triangle themselves.
#include "IReferenceCounted.h"
#include "aabbox3d.h"
#include "line3d.h"
#include "matrix4.h"
#include "triangle3d.h"

namespace zad
{
namespace scene
{

class ITriangleSelector : public virtual IReferenceCounted
{
public:
	~ITriangleSelector() override {}

	//! The most triangles one query can return (callers size their arrays with it).
	virtual s32 getTriangleCount() const = 0;

	//! Writes at most arraySize triangles from index 0 and sets outTriangleCount to the number
	//! written. Corners go through the selector's node first, then through transform (may be null).
	virtual void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
							  const core::matrix4* transform = nullptr) const = 0;
	//! The triangles that may lie in a world-space box.
	virtual void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
							  const core::aabbox3df& box, const core::matrix4* transform = nullptr) const = 0;
	//! The triangles that may touch a world-space segment.
	virtual void getTriangles(core::triangle3df* triangles, s32 arraySize, s32& outTriangleCount,
							  const core::line3df& line, const core::matrix4* transform = nullptr) const = 0;
};

} // namespace scene
} // namespace zad
