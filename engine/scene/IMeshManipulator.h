#pragma once
// Stateless edits, measures and converted copies of meshes and mesh buffers. The video driver
// holds the one instance; callers use its pointer without grabbing it.
#include "IAnimatedMesh.h"
#include "matrix4.h"
#include "vector2d.h"

namespace zad
{
namespace scene
{
class SAnimatedMesh;
class SMesh;

class IMeshManipulator : public virtual IReferenceCounted
{
public:
	//! Swaps the second and third index of every triangle.
	virtual void flipSurfaces(IMesh* mesh) const = 0;
	//! The low 8 bits of alpha become every vertex's alpha.
	virtual void setVertexColorAlpha(IMesh* mesh, s32 alpha) const = 0;
	virtual void setVertexColors(IMesh* mesh, video::SColor color) const = 0;
	virtual void recalculateNormals(IMesh* mesh, bool smooth = false, bool angleWeighted = false) const = 0;
	virtual void recalculateNormals(IMeshBuffer* buffer, bool smooth = false, bool angleWeighted = false) const = 0;
	virtual void scale(IMesh* mesh, const core::vector3df& factor) const = 0;
	virtual void scale(IMeshBuffer* buffer, const core::vector3df& factor) const = 0;
	virtual void scaleMesh(IMesh* mesh, const core::vector3df& factor) const { scale(mesh, factor); }
	//! Level 1: the first texture coordinates; any other level: the second set of type-1 buffers.
	virtual void scaleTCoords(IMesh* mesh, const core::vector2df& factor, u32 level = 1) const = 0;
	virtual void scaleTCoords(IMeshBuffer* buffer, const core::vector2df& factor, u32 level = 1) const = 0;
	virtual void transform(IMesh* mesh, const core::matrix4& m) const = 0;
	virtual void transform(IMeshBuffer* buffer, const core::matrix4& m) const = 0;
	virtual void transformMesh(IMesh* mesh, const core::matrix4& m) const { transform(mesh, m); }
	//! New meshes below belong to the caller; null for a null mesh.
	virtual SMesh* createMeshCopy(IMesh* mesh) const = 0;
	virtual void makePlanarTextureMapping(IMesh* mesh, f32 resolution = 0.001f) const = 0;
	virtual SMesh* createMeshWithTangents(IMesh* mesh, bool recalculateNormals = false, bool smooth = false,
										  bool angleWeighted = false) const = 0;
	virtual SMesh* createMeshWith2TCoords(IMesh* mesh) const = 0;
	virtual SMesh* createMeshUniquePrimitives(IMesh* mesh) const = 0;
	virtual SMesh* createMeshWelded(IMesh* mesh, f32 tolerance = 0.000001f) const = 0;
	virtual s32 getPolyCount(IMesh* mesh) const = 0;
	virtual s32 getPolyCount(IAnimatedMesh* mesh) const = 0;
	//! A new one-frame animated mesh, also for a null mesh (then without frames).
	virtual SAnimatedMesh* createAnimatedMesh(IMesh* mesh, E_ANIMATED_MESH_TYPE type = EAMT_UNKNOWN) const = 0;

	~IMeshManipulator() override {}
};

} // namespace scene
} // namespace zad
