#pragma once
// Every mesh loaded from a file, kept under its lower-cased file name so that the file is read
// once. Entries stay in name order, sorted lazily before a lookup by name.
#include "IMeshCache.h"
#include "zadArray.h"
#include "zadString.h"

namespace zad
{
namespace scene
{

class CMeshCache : public IMeshCache
{
public:
	CMeshCache() {}
	~CMeshCache() override;

	//! Grabs the mesh; the name is lowered. A second entry of the same name is not refused.
	void addMesh(const c8* filename, IAnimatedMesh* mesh) override;
	void removeMesh(const IAnimatedMesh* mesh) override;
	//! Entries are matched by their frame-0 mesh.
	void removeMesh(const IMesh* mesh) override;
	u32 getMeshCount() const override { return Meshes.size(); }
	s32 getMeshIndex(const IAnimatedMesh* mesh) const override;
	s32 getMeshIndex(const IMesh* mesh) const override;
	IAnimatedMesh* getMeshByIndex(u32 index) override;
	//! Sorts first when entries were added; the lookup may so change the indices.
	IAnimatedMesh* getMeshByFilename(const c8* filename) override;
	const c8* getMeshFilename(u32 index) const override;
	const c8* getMeshFilename(const IAnimatedMesh* mesh) const override;
	const c8* getMeshFilename(const IMesh* mesh) const override;
	//! The name is stored as given (not lowered) and the entries are sorted again.
	bool setMeshFilename(u32 index, const c8* filename) override;
	bool setMeshFilename(const IAnimatedMesh* mesh, const c8* filename) override;
	bool setMeshFilename(const IMesh* mesh, const c8* filename) override;
	bool isMeshLoaded(const c8* filename) override;
	void clear() override;
	//! Drops the meshes that only the cache still holds.
	void clearUnusedMeshes() override;

	struct MeshEntry
	{
		MeshEntry() : Mesh(nullptr) {}
		explicit MeshEntry(const c8* name) : Name(name ? name : ""), Mesh(nullptr) {}
		bool operator<(const MeshEntry& other) const { return Name < other.Name; }

		core::stringc Name;
		IAnimatedMesh* Mesh;
	};

private:
	s32 findFrameZeroMesh(const IMesh* mesh) const;
	void eraseEntry(u32 index);

	core::array<MeshEntry> Meshes;
};

} // namespace scene
} // namespace zad
