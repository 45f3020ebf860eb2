#pragma once
// Stencil shadow volumes of the parent node: for every shadow-casting light within twice its
// radius, the faces of the shadow mesh that face the light give their three edges, each
// extruded away from the light into a quad; with the depth-fail method the faces also get a
// front and a back cap. All geometry is in the parent's object space. Working storage only
// grows, so an unchanged mesh and light count allocate nothing per frame.
#include "IShadowVolumeSceneNode.h"
#include "zadArray.h"

namespace zad
{
namespace scene
{

class CShadowVolumeSceneNode : public IShadowVolumeSceneNode
{
public:
	CShadowVolumeSceneNode(const IMesh* shadowMesh, ISceneNode* parent, ISceneManager* mgr, s32 id, bool zfailmethod,
						   f32 infinity);
	~CShadowVolumeSceneNode() override;

	void OnRegisterSceneNode() override;
	void render(void* value) override;
	const core::aabbox3df& getBoundingBox() const override { return Box; }
	ESCENE_NODE_TYPE getType() const override { return ESNT_SHADOW_VOLUME; }

	void setShadowMesh(const IMesh* mesh) override;
	void updateShadowVolumes() override;

	struct SShadowVolume
	{
		core::vector3df* Positions;
		s32 Count;
		s32 Capacity;
	};

	//! The volumes of the last update (for inspection).
	u32 getVolumeCount() const { return static_cast<u32>(VolumesUsed); }
	const SShadowVolume& getVolume(u32 i) const { return Volumes[i]; }

private:
	void createShadowVolume(const core::vector3df& light);
	void createZPassVolume(s32 faceCount, s32& edgeCount, const core::vector3df& light, SShadowVolume* volume,
						   bool caps);
	//! Appends six positions when they fit; a run that does not fit is dropped whole.
	static void addSix(SShadowVolume* volume, const core::vector3df* six);

	core::aabbox3df Box;
	core::array<SShadowVolume> Volumes;
	core::vector3df* SourcePositions;
	// 32-bit indices: renumbering the buffers into one list would wrap 16-bit ones past
	// 65535 vertices.
	u32* SourceIndices;
	u32* EdgeList;
	const IMesh* SourceMesh;
	s32 IndexCapacity;
	s32 PositionCapacity;
	s32 IndexCount;
	s32 PositionCount;
	s32 EdgeCapacity;
	s32 VolumesUsed;
	f32 ExtrusionLength;
	bool UseZFail;
};

} // namespace scene
} // namespace zad
