#pragma once
// Meshes kept by name so that each file is loaded once.
#include "IReferenceCounted.h"
#include "zadTypes.h"

namespace zad
{
namespace scene
{
class IAnimatedMesh;
class IMesh;

class IMeshCache : public virtual IReferenceCounted
{
public:
	~IMeshCache() override {}
	//! Keeps the mesh with a reference of its own.
	virtual void addMesh(const c8* filename, IAnimatedMesh* mesh) = 0;
	virtual void removeMesh(const IAnimatedMesh* mesh) = 0;
	virtual void removeMesh(const IMesh* mesh) = 0;
	virtual u32 getMeshCount() const = 0;
	virtual s32 getMeshIndex(const IAnimatedMesh* mesh) const = 0;
	virtual s32 getMeshIndex(const IMesh* mesh) const = 0;
	virtual IAnimatedMesh* getMeshByIndex(u32 index) = 0;
	virtual IAnimatedMesh* getMeshByFilename(const c8* filename) = 0;
	virtual const c8* getMeshFilename(u32 index) const = 0;
	virtual const c8* getMeshFilename(const IAnimatedMesh* mesh) const = 0;
	virtual const c8* getMeshFilename(const IMesh* mesh) const = 0;
	virtual bool setMeshFilename(u32 index, const c8* filename) = 0;
	virtual bool setMeshFilename(const IAnimatedMesh* mesh, const c8* filename) = 0;
	virtual bool setMeshFilename(const IMesh* mesh, const c8* filename) = 0;
	virtual bool isMeshLoaded(const c8* filename) = 0;
	virtual void clear() = 0;
	virtual void clearUnusedMeshes() = 0;
};

} // namespace scene
} // namespace zad
