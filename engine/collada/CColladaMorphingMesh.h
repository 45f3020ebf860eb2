#pragma once
// The mesh of a morph controller: a base mesh and targets of the same layout blended per vertex
// with one weight per target, into driver process buffers attached to a proxy of each base
// buffer at every draw. Positions are always blended; normals when the material is lit.
#include "CColladaMesh.h"
#include "CMeshBufferProxy.h"

namespace zad
{
namespace collada
{

class CColladaMorphingMesh : public scene::IColladaMesh
{
public:
	struct STarget
	{
		//! One reference held; null when nothing could be built for the target.
		scene::IColladaMesh* Mesh;
		f32 Weight;
	};

	//! With perDraw false a driver must be given (blocks kept with each proxy's binding).
	CColladaMorphingMesh(const CColladaDatabase& database, const SController& controller, bool perDraw,
						 video::IVideoDriver* driver);
	~CColladaMorphingMesh() override;

	u32 getMeshBufferCount() const override { return Proxies.size(); }
	scene::IMeshBuffer* getMeshBuffer(u32 i) const override { return i < Proxies.size() ? Proxies[i] : nullptr; }
	scene::IMeshBuffer* getMeshBuffer(const video::SMaterial&) const override { return nullptr; }
	const core::aabbox3df& getBoundingBox() const override;
	void setBoundingBox(const core::aabbox3df&) override {}
	void setMaterialFlag(video::E_MATERIAL_FLAG, bool) override {}
	E_MESH_KIND getType() const override { return ECMK_MORPHING; }
	u32 onPrepareBufferForRendering(E_PREPARE_BUFFER_STEP step, video::IVideoDriver* driver, u32 i) override;
	void releaseProcessBuffer(video::IVideoDriver* driver, u32 i) override;

	//! Blends buffer i into wherever its proxy's positions (and normals) point now.
	void morph(u32 i);

	//! Entry 0 is the base mesh; a weight channel with index k animates entry k + 1.
	core::array<STarget> Targets;

private:
	void instanciateMesh();
	void prepareMorphBuffers(bool perDraw, video::IVideoDriver* driver);

	core::array<CMeshBufferProxy*> Proxies;
	SMorph Morph;
	bool Normalized;
};

} // namespace collada
} // namespace zad
