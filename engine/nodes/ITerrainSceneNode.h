#pragma once
// A square landscape from a height map, cut into patches drawn at a level of detail chosen
// per patch from the camera's distance, with height queries and texture scaling.
#include "ISceneNode.h"
#include "SColor.h"
#include "zadArray.h"

namespace zad
{
namespace io
{
class IReadFile;
}
namespace scene
{
class IMesh;
class IMeshBuffer;
class IDynamicMeshBuffer;

//! Vertices along a patch side.
enum E_TERRAIN_PATCH_SIZE
{
	ETPS_9 = 9,
	ETPS_17 = 17,
	ETPS_33 = 33,
	ETPS_65 = 65,
	ETPS_129 = 129
};

class ITerrainSceneNode : public ISceneNode
{
public:
	ITerrainSceneNode(s32 id, const core::vector3df& position, const core::quaternion& rotation,
					  const core::vector3df& scale)
		: ISceneNode(id, position, rotation, scale)
	{
	}

	using ISceneNode::getBoundingBox;
	//! The box of one patch; the default box for a patch outside the grid.
	virtual const core::aabbox3df& getBoundingBox(s32 patchX, s32 patchZ) const = 0;
	virtual u32 getIndexCount() const = 0;
	virtual IMesh* getMesh() = 0;
	virtual IMeshBuffer* getRenderBuffer() = 0;
	virtual void getMeshBufferForLOD(IDynamicMeshBuffer& mb, s32 LOD = 0) const = 0;
	virtual s32 getIndicesForPatch(core::array<u32>& indices, s32 patchX, s32 patchZ, s32 LOD = 0) = 0;
	virtual s32 getCurrentLODOfPatches(core::array<s32>& LODs) const = 0;
	virtual void setLODOfPatch(s32 patchX, s32 patchZ, s32 LOD = 0) = 0;
	virtual const core::vector3df& getTerrainCenter() const = 0;
	virtual f32 getHeight(f32 x, f32 z) const = 0;
	virtual void setCameraMovementDelta(f32 delta) = 0;
	virtual void setCameraRotationDelta(f32 delta) = 0;
	virtual void setDynamicSelectorUpdate(bool bVal) = 0;
	virtual bool overrideLODDistance(s32 LOD, f64 newDistance) = 0;
	virtual void scaleTexture(f32 scale = 1.0f, f32 scale2 = 0.0f) = 0;
	virtual bool loadHeightMap(io::IReadFile* file, video::SColor vertexColor = video::SColor(255, 255, 255, 255),
							   s32 smoothFactor = 0) = 0;
	virtual bool loadHeightMapRAW(io::IReadFile* file, s32 bitsPerPixel = 16,
								  video::SColor vertexColor = video::SColor(255, 255, 255, 255),
								  s32 smoothFactor = 0) = 0;
};

} // namespace scene
} // namespace zad
