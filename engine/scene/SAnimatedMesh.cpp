/*
 * Holds one mesh per frame by reference count: addMesh grabs each mesh it stores and the
 * destructor drops them. getMesh picks a frame by index alone, material flags go to every frame,
 * and the box is rebuilt only when recalculateBoundingBox is called.
 */
#include "SAnimatedMesh.h"

namespace zad
{
namespace scene
{

SAnimatedMesh::~SAnimatedMesh()
{
	// Each drop here balances the addReference in addMesh.
	for (u32 i = 0; i < Meshes.size(); ++i)
		Meshes[i]->drop();
}

IMesh* SAnimatedMesh::getMesh(s32 frame, s32 detailLevel, s32 startFrameLoop, s32 endFrameLoop)
{
	(void)detailLevel;
	(void)startFrameLoop;
	(void)endFrameLoop;
	if (Meshes.empty())
		return nullptr;
	return Meshes[static_cast<u32>(frame)];
}

void SAnimatedMesh::setMaterialFlag(video::E_MATERIAL_FLAG flag, bool newvalue)
{
	for (u32 i = 0; i < Meshes.size(); ++i)
		Meshes[i]->setMaterialFlag(flag, newvalue);
}

void SAnimatedMesh::addMesh(IMesh* mesh)
{
	if (!mesh)
		return;
	mesh->addReference();
	Meshes.push_back(mesh);
}

void SAnimatedMesh::recalculateBoundingBox()
{
	if (Meshes.empty())
	{
		Box.reset(0.0f, 0.0f, 0.0f);
		return;
	}
	// The union of all frames' boxes. For example, frame 0 spanning 0..1 and frame 1 spanning 2..3
	// on an axis give 0..3.
	Box = Meshes[0]->getBoundingBox();
	for (u32 i = 1; i < Meshes.size(); ++i)
	{
		Box.addInternalPoint(Meshes[i]->getBoundingBox().MinEdge);
		Box.addInternalPoint(Meshes[i]->getBoundingBox().MaxEdge);
	}
}

} // namespace scene
} // namespace zad
