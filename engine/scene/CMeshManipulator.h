#pragma once
// The engine's mesh manipulator.
#include <cmath>

#include "IMeshManipulator.h"

namespace zad
{
namespace scene
{

class CMeshManipulator : public IMeshManipulator
{
public:
	void flipSurfaces(IMesh* mesh) const override;
	void setVertexColorAlpha(IMesh* mesh, s32 alpha) const override;
	void setVertexColors(IMesh* mesh, video::SColor color) const override;
	void recalculateNormals(IMesh* mesh, bool smooth = false, bool angleWeighted = false) const override;
	void recalculateNormals(IMeshBuffer* buffer, bool smooth = false, bool angleWeighted = false) const override;
	void scale(IMesh* mesh, const core::vector3df& factor) const override;
	void scale(IMeshBuffer* buffer, const core::vector3df& factor) const override;
	void scaleTCoords(IMesh* mesh, const core::vector2df& factor, u32 level = 1) const override;
	void scaleTCoords(IMeshBuffer* buffer, const core::vector2df& factor, u32 level = 1) const override;
	void transform(IMesh* mesh, const core::matrix4& m) const override;
	void transform(IMeshBuffer* buffer, const core::matrix4& m) const override;
	SMesh* createMeshCopy(IMesh* mesh) const override;
	void makePlanarTextureMapping(IMesh* mesh, f32 resolution = 0.001f) const override;
	SMesh* createMeshWithTangents(IMesh* mesh, bool recalculateNormals = false, bool smooth = false,
								  bool angleWeighted = false) const override;
	SMesh* createMeshWith2TCoords(IMesh* mesh) const override;
	SMesh* createMeshUniquePrimitives(IMesh* mesh) const override;
	SMesh* createMeshWelded(IMesh* mesh, f32 tolerance = 0.000001f) const override;
	s32 getPolyCount(IMesh* mesh) const override;
	s32 getPolyCount(IAnimatedMesh* mesh) const override;
	SAnimatedMesh* createAnimatedMesh(IMesh* mesh, E_ANIMATED_MESH_TYPE type = EAMT_UNKNOWN) const override;

	//! Normal, tangent and binormal of the corner vt1 of the triangle (vt1, vt2, vt3).
	static void calculateTangents(core::vector3df& normal, core::vector3df& tangent, core::vector3df& binormal,
								  const core::vector3df& vt1, const core::vector3df& vt2, const core::vector3df& vt3,
								  const core::vector2df& tc1, const core::vector2df& tc2, const core::vector2df& tc3);
};

//! Geometric rules shared by the manipulator's operations.
namespace meshmath
{
//! v / |v|, or v itself when v·v is 0. Inline: the normal walks call it once per triangle.
inline core::vector3df normalized(const core::vector3df& v)
{
	const f32 lengthSq = v.dotProduct(v);
	if (lengthSq == 0.0f)
		return v;
	return v * (1.0f / std::sqrt(lengthSq));
}
//! normalize((p2 − p0) × (p1 − p0)); zero for a degenerate triangle.
inline core::vector3df faceNormal(const core::vector3df& p0, const core::vector3df& p1, const core::vector3df& p2)
{
	return normalized((p2 - p0).crossProduct(p1 - p0));
}
//! Interior angles in radians at p0, p1, p2. The cosines are clamped to [−1, 1] and a triangle
//! with a zero-length edge gets 0 everywhere, so no angle is ever NaN.
core::vector3df interiorAngles(const core::vector3df& p0, const core::vector3df& p1, const core::vector3df& p2);
} // namespace meshmath

} // namespace scene
} // namespace zad
