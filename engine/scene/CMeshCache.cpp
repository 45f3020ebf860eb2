/*
 * Keeps each loaded animated mesh in one array of name/mesh entries. The entry holds a reference
 * that addMesh takes and that eraseEntry or clear releases. Lookups by mesh pointer scan the array
 * in order; the IMesh overloads compare against each entry's frame-0 mesh instead. Lookup by name
 * lowers the key and uses find_sorted. setMeshFilename re-sorts the whole array with heapsort. An
 * index from one call can point at another entry after any add, removal or rename.
 */
#include "CMeshCache.h"

#include "IAnimatedMesh.h"
#include "heapsort.h"

namespace zad
{
namespace scene
{

// Releases the reference held on every remaining mesh.
CMeshCache::~CMeshCache() { clear(); }

void CMeshCache::addMesh(const c8* filename, IAnimatedMesh* mesh)
{
	// The cache holds only real meshes.
	if (!mesh)
		return;
	// Balanced by the drop in eraseEntry or clear, so a cached mesh stays alive while its entry
	// exists.
	mesh->addReference();
	MeshEntry entry(filename);
	// getMeshByFilename lowers its key the same way, so "Box.X" and "box.x" find the same entry.
	entry.Name.lowerCaseAscii();
	entry.Mesh = mesh;
	Meshes.push_back(entry);
}

void CMeshCache::eraseEntry(u32 index)
{
	// The drop must come before erase, which removes the only stored pointer. Entries after index
	// move down by one.
	Meshes[index].Mesh->drop();
	Meshes.erase(index);
}

void CMeshCache::removeMesh(const IAnimatedMesh* mesh)
{
	if (!mesh)
		return;
	const s32 index = getMeshIndex(mesh);
	if (index >= 0)
		eraseEntry(static_cast<u32>(index));
}

void CMeshCache::removeMesh(const IMesh* mesh)
{
	if (!mesh)
		return;
	// An IMesh is matched against the mesh each entry returns for frame 0, not against the
	// animated mesh itself.
	const s32 index = findFrameZeroMesh(mesh);
	if (index >= 0)
		eraseEntry(static_cast<u32>(index));
}

s32 CMeshCache::getMeshIndex(const IAnimatedMesh* mesh) const
{
	for (u32 i = 0; i < Meshes.size(); ++i)
		if (Meshes[i].Mesh == mesh)
			return static_cast<s32>(i);
	return -1;
}

s32 CMeshCache::findFrameZeroMesh(const IMesh* mesh) const
{
	// The first entry whose frame-0 mesh is this pointer wins; -1 when none matches.
	for (u32 i = 0; i < Meshes.size(); ++i)
		if (Meshes[i].Mesh && Meshes[i].Mesh->getMesh(0, 255, -1, -1) == mesh)
			return static_cast<s32>(i);
	return -1;
}

s32 CMeshCache::getMeshIndex(const IMesh* mesh) const { return findFrameZeroMesh(mesh); }

IAnimatedMesh* CMeshCache::getMeshByIndex(u32 index) { return index < Meshes.size() ? Meshes[index].Mesh : nullptr; }

IAnimatedMesh* CMeshCache::getMeshByFilename(const c8* filename)
{
	MeshEntry key(filename);
	key.Name.lowerCaseAscii();
	// find_sorted compares entries with MeshEntry::operator<, that is by Name alone, and gives a
	// negative index when no name is equal.
	const s32 id = Meshes.find_sorted(key);
	return id >= 0 ? Meshes[static_cast<u32>(id)].Mesh : nullptr;
}

const c8* CMeshCache::getMeshFilename(u32 index) const
{
	return index < Meshes.size() ? Meshes[index].Name.c_str() : nullptr;
}

const c8* CMeshCache::getMeshFilename(const IAnimatedMesh* mesh) const
{
	const s32 index = getMeshIndex(mesh);
	return index >= 0 ? Meshes[static_cast<u32>(index)].Name.c_str() : nullptr;
}

const c8* CMeshCache::getMeshFilename(const IMesh* mesh) const
{
	const s32 index = findFrameZeroMesh(mesh);
	return index >= 0 ? Meshes[static_cast<u32>(index)].Name.c_str() : nullptr;
}

bool CMeshCache::setMeshFilename(u32 index, const c8* filename)
{
	if (index >= Meshes.size())
		return false;
	// A null name is stored as the empty string.
	Meshes[index].Name = filename ? filename : "";
	// The renamed entry moves to its place at once, so later lookups by name stay right.
	if (Meshes.size() > 1)
		core::heapsort(Meshes.pointer(), static_cast<s32>(Meshes.size()));
	return true;
}

bool CMeshCache::setMeshFilename(const IAnimatedMesh* mesh, const c8* filename)
{
	const s32 index = getMeshIndex(mesh);
	return index >= 0 && setMeshFilename(static_cast<u32>(index), filename);
}

bool CMeshCache::setMeshFilename(const IMesh* mesh, const c8* filename)
{
	const s32 index = findFrameZeroMesh(mesh);
	return index >= 0 && setMeshFilename(static_cast<u32>(index), filename);
}

bool CMeshCache::isMeshLoaded(const c8* filename) { return getMeshByFilename(filename) != nullptr; }

void CMeshCache::clear()
{
	for (u32 i = 0; i < Meshes.size(); ++i)
		Meshes[i].Mesh->drop();
	Meshes.clear();
}

void CMeshCache::clearUnusedMeshes()
{
	// i advances only when the entry stays, because erase moves the next entry into slot i. With
	// counts [1, 1, 3], slot 0 is erased twice and the loop ends with one entry.
	for (u32 i = 0; i < Meshes.size();)
	{
		// A count of 1 means the reference taken in addMesh is the only one left.
		if (Meshes[i].Mesh->getReferenceCount() == 1)
			eraseEntry(i);
		else
			++i;
	}
}

} // namespace scene
} // namespace zad
