/*
 * Owns its buffers by reference count: addMeshBuffer grabs each one and the destructor drops them.
 */
#include "SMesh.h"

namespace zad
{
namespace scene
{

SMesh::~SMesh()
{
	for (u32 i = 0; i < MeshBuffers.size(); ++i)
		MeshBuffers[i]->drop();
}

IMeshBuffer* SMesh::getMeshBuffer(const video::SMaterial& material) const
{
	// The scan runs from the last buffer back, so when several buffers share a material, the most
	// recently added one is returned.
	for (s32 i = static_cast<s32>(MeshBuffers.size()) - 1; i >= 0; --i)
		if (material == MeshBuffers[i]->getMaterial())
			return MeshBuffers[i];
	return nullptr;
}

void SMesh::setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newvalue)
{
	for (u32 i = 0; i < MeshBuffers.size(); ++i)
		MeshBuffers[i]->getMaterial().setFlag(flag, newvalue);
}

void SMesh::addMeshBuffer(IMeshBuffer* buffer)
{
	if (!buffer)
		return;
	buffer->addReference();
	MeshBuffers.push_back(buffer);
}

} // namespace scene
} // namespace zad
