#pragma once
// A node that casts the stencil shadow of its parent from a shadow mesh.
#include "IMesh.h"
#include "ISceneNode.h"

namespace zad
{
namespace scene
{

class IShadowVolumeSceneNode : public ISceneNode
{
public:
	IShadowVolumeSceneNode(ISceneNode* parent, ISceneManager* mgr, s32 id)
		: ISceneNode(parent, mgr, id, core::vector3df(0, 0, 0), core::quaternion(0, 0, 0, 1),
					 core::vector3df(1, 1, 1))
	{
	}

	//! The node holds a reference to the mesh until another one is set.
	virtual void setShadowMesh(const IMesh* mesh) = 0;
	//! Rebuilds one volume per shadow-casting light near the parent.
	virtual void updateShadowVolumes() = 0;
};

} // namespace scene
} // namespace zad
