#pragma once
// A list of meshes, one per frame.
#include "IMesh.h"

namespace zad
{
namespace scene
{

//! Kind of an animated mesh, given by its creator and passed through unchanged.
enum E_ANIMATED_MESH_TYPE
{
	EAMT_UNKNOWN = 0,
	EAMT_MD2 = 1,
	EAMT_MD3 = 2,
	EAMT_3DS = 5,
	EAMT_OCT = 9,
	EAMT_SKINNED = 10
};

class IAnimatedMesh : public IMesh
{
public:
	virtual u32 getFrameCount() const = 0;
	virtual IMesh* getMesh(s32 frame, s32 detailLevel = 255, s32 startFrameLoop = -1, s32 endFrameLoop = -1) = 0;
	virtual E_ANIMATED_MESH_TYPE getMeshType() const { return EAMT_UNKNOWN; }
	core::stringc getUserProperty() const override { return UserProperty; }

	core::stringc UserProperty;
};

} // namespace scene
} // namespace zad
