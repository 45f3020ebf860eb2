#pragma once
// A mesh node whose mesh waves like water: the given mesh stays untouched as the rest shape,
// a copy is drawn, and each frame the copy's heights are set from the rest positions and the
// virtual clock, then its normals recomputed.
#include "CMeshSceneNode.h"

namespace zad
{
namespace scene
{

class CWaterSurfaceSceneNode : public CMeshSceneNode
{
public:
	//! Attaches itself to the parent; a wave speed or length of 0 takes 300 or 10.
	CWaterSurfaceSceneNode(f32 waveHeight, f32 waveSpeed, f32 waveLength, IMesh* mesh, ISceneNode* parent,
						   ISceneManager* mgr, s32 id, const core::vector3df& position,
						   const core::quaternion& rotation, const core::vector3df& scale);
	~CWaterSurfaceSceneNode() override;

	void serializeAttributes(io::IAttributes* out, io::SAttributeReadWriteOptions* options = nullptr) const override;
	void deserializeAttributes(io::IAttributes* in, io::SAttributeReadWriteOptions* options = nullptr) override;

	void OnRegisterSceneNode() override;
	ESCENE_NODE_TYPE getType() const override { return ESNT_WATER_SURFACE; }
	//! Replaces the drawn copy; refused (false in the log) when its buffers or vertex counts
	//! differ from the rest shape's, which the animation reads by the same numbers.
	void setMesh(IMesh* mesh) override;

	void animateWaterSurface();

	f32 getWaveHeight() const { return WaveHeight; }
	f32 getWaveSpeed() const { return WaveSpeed; }
	f32 getWaveLength() const { return WaveLength; }
	IMesh* getRestMesh() const { return RestMesh; }

private:
	//! The height of a rest position at time t.
	f32 wave(const core::vector3df& rest, f32 t) const;
	//! Makes Mesh a fresh copy of the mesh now held, which becomes the rest shape.
	void makeCopy(ISceneManager* manager);

	f32 WaveLength;
	f32 WaveSpeed;
	f32 WaveHeight;
	IMesh* RestMesh;
};

} // namespace scene
} // namespace zad
