#pragma once
// A scene node that shows a mesh: access to the mesh and whether it draws with the mesh's own
// materials (read-only) or with materials of its own.
#include "IMesh.h"
#include "ISceneNode.h"

namespace zad
{
namespace scene
{

class IMeshSceneNode : public ISceneNode
{
public:
	IMeshSceneNode(s32 id, const core::vector3df& position, const core::quaternion& rotation,
				   const core::vector3df& scale)
		: ISceneNode(id, position, rotation, scale)
	{
	}

	virtual void setMesh(IMesh* mesh) = 0;
	virtual IMesh* getMesh() = 0;
	virtual void setReadOnlyMaterials(bool readonly) = 0;
	virtual bool isReadOnlyMaterials() const = 0;
};

} // namespace scene
} // namespace zad
